#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// An HTTP server on 127.0.0.1 that answers every GET with the status and body the test sets, or, when
// silent, accepts the connection and never answers.
class TinyHttpServer : public QObject {
public:
    TinyHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    // Stops listening: later requests are refused.
    void close() { server_.close(); }

    int status = 200;
    QByteArray body;
    // Extra header lines, each ending in "\r\n".
    QByteArray headers;
    bool silent = false;
    // When above 0, the body goes out one byte per this many milliseconds.
    int trickleMilliseconds = 0;
    int requests = 0;

private:
    void answer(QTcpSocket* socket) {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n")) {
            return;
        }
        buffers_.remove(socket);
        ++requests;
        if (silent) {
            return;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" + headers;
        response += "Content-Type: text/calendar\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n";
        socket->write(response);
        if (trickleMilliseconds > 0) {
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, rest = body]() mutable {
                socket->write(rest.left(1));
                rest.remove(0, 1);
                if (rest.isEmpty()) {
                    socket->disconnectFromHost();
                }
            });
            timer->start(trickleMilliseconds);
            return;
        }
        socket->write(body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
