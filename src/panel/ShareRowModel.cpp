#include "panel/ShareRowModel.h"

#include "common/SystemServices.h"
#include "common/TimerSource.h"
#include "punctuality/WendrelLinks.h"

QString ShareRowModel::message() {
    return QStringLiteral(
               "Always joining meetings a few minutes late? \U0001F6A8 Try Wendrel: it lights up your "
               "screen before every meeting and gets you in on time. Download it here: ") +
           WendrelLinks::download().toString();
}

ShareRowModel::ShareRowModel(SystemServices& services, TimerSource& timers, QObject* parent)
    : QObject(parent)
    , services_(services)
    , timers_(timers) {}

ShareRowModel::~ShareRowModel() = default;

QString ShareRowModel::title() const {
    return copied_ ? QStringLiteral("Copied link ✓") : QStringLiteral("Share Wendrel with a late colleague");
}

QString ShareRowModel::symbol() const {
    return copied_ ? QStringLiteral("checkmark") : QStringLiteral("paperplane.fill");
}

QString ShareRowModel::tint() const {
    return copied_ ? QStringLiteral("green") : QStringLiteral("pink");
}

QString ShareRowModel::tooltip() const {
    return QStringLiteral("Copies a short message with the download link");
}

void ShareRowModel::press() {
    services_.writeClipboard(ClipboardItem::text(message()));
    setCopied(true);
    // All resets wait equally long, so they fire in the order of the presses: the ones that have fired are
    // the oldest, and are dropped here rather than inside their own action.
    resets_.erase(resets_.begin(), resets_.begin() + firedResets_);
    firedResets_ = 0;
    resets_.push_back(timers_.after(confirmationSeconds, [this] {
        ++firedResets_;
        setCopied(false);
    }));
}

void ShareRowModel::setCopied(bool copied) {
    if (copied_ == copied) {
        return;
    }
    copied_ = copied;
    emit copiedChanged();
}
