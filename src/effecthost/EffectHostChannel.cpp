#include "effecthost/EffectHostChannel.h"

#include "customeffects/EffectHostMessages.h"
#include "effecthost/EffectOverlay.h"
#include "platform/linux/X11Overlay.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

EffectHostChannel::EffectHostChannel(int input, int output, EffectOverlay& overlay, QObject* parent)
    : QObject(parent)
    , input_(input)
    , output_(output)
    , overlay_(overlay)
    , notifier_(new QSocketNotifier(input, QSocketNotifier::Read, this)) {
    ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
    connect(notifier_, &QSocketNotifier::activated, this, &EffectHostChannel::readInput);
    connect(&overlay_, &EffectOverlay::ready, this, [this] { send(EffectHostMessages::ready()); });
    connect(&overlay_, &EffectOverlay::failed, this,
            [this](const QString& message) { send(EffectHostMessages::failed(message)); });
    alive_.setInterval(aliveInterval);
    // Also while nothing shows (its screens may have gone): the tray program hears from a live process.
    connect(&alive_, &QTimer::timeout, this, [this] { send(EffectHostMessages::alive()); });
    alive_.start();
}

EffectHostChannel::~EffectHostChannel() = default;

void EffectHostChannel::readInput() {
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(input_, buffer, sizeof buffer);
        if (count > 0) {
            pending_.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count == 0) {
            // The tray program closed its end, or is gone.
            finish();
            return;
        }
        break; // EAGAIN: everything there was has been read
    }
    qsizetype end;
    while (notifier_->isEnabled() && (end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        handle(line);
    }
    if (pending_.size() > EffectHostMessages::maximumLineBytes) {
        finish();
    }
}

void EffectHostChannel::handle(const QByteArray& line) {
    const std::optional<EffectHostMessages::Message> message = EffectHostMessages::parse(line);
    if (!message) {
        finish();
        return;
    }
    switch (message->kind) {
    case EffectHostMessages::Kind::show:
        overlay_.show(message->show);
        break;
    case EffectHostMessages::Kind::state:
        overlay_.update(message->state);
        break;
    case EffectHostMessages::Kind::hide:
        overlay_.hide();
        // The tray program puts its own windows up once these are gone from the screens.
        X11Overlay::sync();
        send(EffectHostMessages::hidden());
        break;
    default:
        break;
    }
}

void EffectHostChannel::send(const QByteArray& line) {
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t count =
            ::write(output_, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // Nobody reads any more.
            finish();
            return;
        }
        written += count;
    }
}

void EffectHostChannel::finish() {
    notifier_->setEnabled(false);
    alive_.stop();
    overlay_.hide();
    QCoreApplication::exit(0);
}
