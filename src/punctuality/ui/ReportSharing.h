#pragma once

#include "punctuality/ui/ReportCardModel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

class ShareTargets;
class SystemServices;
class QQuickItemGrabResult;

// The report card's sharing: takes the picture of the share card once the card is laid out, and copies
// it (alone, or with the mail-ready texts), mails it or saves it. `copied` is true for 1.5 seconds after
// each copy. The desktop it talks to is the real one unless a test installs others.
class ReportSharing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReportCardModel* model READ model WRITE setModel NOTIFY modelChanged)
    // The share card to take the picture of, laid out at its own size.
    Q_PROPERTY(QQuickItem* card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool imageReady READ imageReady NOTIFY imageChanged)
public:
    static constexpr int copiedMilliseconds = 1500;

    // Makes every ReportSharing use these instead of the real desktop (null: the real desktop again).
    static void useDesktop(SystemServices* services, ShareTargets* targets);

    explicit ReportSharing(QObject* parent = nullptr);
    ~ReportSharing() override;

    ReportCardModel* model() const { return model_; }
    void setModel(ReportCardModel* model);
    QQuickItem* card() const { return card_; }
    void setCard(QQuickItem* card);
    bool copied() const { return copied_; }
    bool imageReady() const { return !image_.isNull(); }
    QImage image() const { return image_; }

    Q_INVOKABLE void copyImage();
    Q_INVOKABLE void copyForEmail();
    Q_INVOKABLE void sendByEmail();
    Q_INVOKABLE void saveImage();
    // Takes the picture again, as when the report changes.
    Q_INVOKABLE void refreshImage();

signals:
    void modelChanged();
    void cardChanged();
    void copiedChanged();
    void imageChanged();

private:
    // Runs `action` with the picture, taking it first when there is none yet.
    void withImage(std::function<void()> action);
    void flashCopied();
    void setCopied(bool copied);

    QPointer<ReportCardModel> model_;
    QPointer<QQuickItem> card_;
    QImage image_;
    QSharedPointer<QQuickItemGrabResult> grab_;
    std::vector<std::function<void()>> waiting_;
    bool copied_ = false;
};
