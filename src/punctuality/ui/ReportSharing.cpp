#include "punctuality/ui/ReportSharing.h"

#include "common/PrivateFiles.h"
#include "common/XdgPaths.h"
#include "platform/linux/DesktopServices.h"
#include "platform/linux/PortalShareTargets.h"
#include "punctuality/ReportImage.h"
#include "punctuality/ui/ReportCardModel.h"
#include "punctuality/ui/SaveImageDialog.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QQuickItemGrabResult>
#include <QTimer>
#include <cmath>

namespace {

SystemServices* installedServices = nullptr;
ShareTargets* installedTargets = nullptr;

SystemServices& services() {
    if (installedServices) {
        return *installedServices;
    }
    static DesktopServices desktop;
    return desktop;
}

ShareTargets& targets() {
    if (installedTargets) {
        return *installedTargets;
    }
    static PortalShareTargets portals(QDBusConnection::sessionBus(), PortalShareTargets::startDetached,
                                      SaveImageDialog::open);
    return portals;
}

// A mail attachment outlives the mail program reading it, so it goes to the cache folder, where the next
// picture of the same name replaces it.
QString writeAttachment(const QByteArray& png, const QString& fileName) {
    const QString folder = XdgPaths::wendrelCacheFolder() + QStringLiteral("/share");
    PrivateFiles::makeFolder(XdgPaths::wendrelCacheFolder());
    PrivateFiles::makeFolder(folder);
    const QString path = QDir(folder).filePath(fileName);
    if (!PrivateFiles::save(path, png).isEmpty()) {
        qWarning().noquote() << "Wendrel: the picture for the mail could not be written to" << path;
        return {};
    }
    return path;
}

} // namespace

void ReportSharing::useDesktop(SystemServices* services, ShareTargets* targets) {
    installedServices = services;
    installedTargets = targets;
}

ReportSharing::ReportSharing(QObject* parent)
    : QObject(parent) {}

ReportSharing::~ReportSharing() = default;

void ReportSharing::setModel(ReportCardModel* model) {
    if (model == model_) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &ReportCardModel::changed, this, &ReportSharing::refreshImage);
    }
    emit modelChanged();
    refreshImage();
}

void ReportSharing::setCard(QQuickItem* card) {
    if (card == card_) {
        return;
    }
    card_ = card;
    emit cardChanged();
    refreshImage();
}

void ReportSharing::refreshImage() {
    grab_.reset();
    if (!image_.isNull()) {
        image_ = QImage();
        emit imageChanged();
    }
    // Taken on the next turn of the event loop, once the card has laid out the new report.
    QTimer::singleShot(0, this, [this] { withImage({}); });
}

void ReportSharing::withImage(std::function<void()> action) {
    if (!image_.isNull()) {
        if (action) {
            action();
        }
        return;
    }
    if (action) {
        waiting_.push_back(std::move(action));
    }
    if (grab_ || !card_ || !card_->window() || card_->width() <= 0 || card_->height() <= 0) {
        return;
    }
    const QSize pixels(static_cast<int>(std::ceil(card_->width() * ReportImage::scale)),
                       static_cast<int>(std::ceil(card_->height() * ReportImage::scale)));
    grab_ = card_->grabToImage(pixels);
    if (!grab_) {
        return;
    }
    const QQuickItemGrabResult* grab = grab_.data();
    connect(grab, &QQuickItemGrabResult::ready, this, [this, grab] {
        if (grab_.data() != grab) {
            return;
        }
        image_ = grab->image();
        grab_.reset();
        emit imageChanged();
        std::vector<std::function<void()>> actions;
        actions.swap(waiting_);
        for (const auto& waitingAction : actions) {
            waitingAction();
        }
    });
}

void ReportSharing::copyImage() {
    withImage([this] {
        ReportImage::copy(image_, services());
        flashCopied();
    });
}

void ReportSharing::copyForEmail() {
    withImage([this] {
        if (!model_ || !model_->value()) {
            return;
        }
        ReportImage::copyRich(image_, *model_->value(), model_->nowInstant(), services());
        flashCopied();
    });
}

void ReportSharing::sendByEmail() {
    withImage([this] {
        if (!model_ || !model_->value()) {
            return;
        }
        const QString path = writeAttachment(ReportImage::png(image_), model_->imageFileName());
        if (!path.isEmpty()) {
            targets().composeEmail(model_->caption(), path);
        }
    });
}

void ReportSharing::saveImage() {
    withImage([this] {
        if (model_ && model_->value()) {
            targets().saveFile(ReportImage::png(image_), model_->imageFileName());
        }
    });
}

void ReportSharing::flashCopied() {
    setCopied(true);
    // Each copy ends its own confirmation, so a second copy shows it only until the first one's end.
    QTimer::singleShot(copiedMilliseconds, this, [this] { setCopied(false); });
}

void ReportSharing::setCopied(bool copied) {
    if (copied == copied_) {
        return;
    }
    copied_ = copied;
    emit copiedChanged();
}
