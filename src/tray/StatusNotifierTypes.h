#pragma once

#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

// One image of a StatusNotifierItem's icon (D-Bus "(iiay)"): its size in pixels and its pixels as ARGB32
// in network byte order, row after row.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray data;

    static StatusNotifierPixmap fromImage(const QImage& image);
    QImage toImage() const;
};

// The item's tooltip (D-Bus "(sa(iiay)ss)"): an icon by name or images, a title and a description.
struct StatusNotifierToolTip {
    QString iconName;
    QList<StatusNotifierPixmap> icon;
    QString title;
    QString description;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

// Makes the types known to Qt D-Bus; before an object using them is exported or a reply is read.
void registerStatusNotifierTypes();

Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)
