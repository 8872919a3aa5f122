#pragma once

#include <QByteArray>
#include <QString>

// Where a report's picture can be sent from the report card: a new mail, or a file the user picks.
// Implemented against the desktop in platform/linux; neither reports a failure to the user.
class ShareTargets {
public:
    virtual ~ShareTargets() = default;

    // Opens a new mail in the user's mail program with `body` as its text and the file attached.
    virtual void composeEmail(const QString& body, const QString& attachmentPath) = 0;
    // Asks the user where to save, suggesting `suggestedName`, and writes `bytes` there.
    virtual void saveFile(const QByteArray& bytes, const QString& suggestedName) = 0;
};
