#pragma once

#include "customeffects/CustomEffect.h"
#include "customeffects/EffectChoice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class CustomEffectStore;
class Settings;
class SystemServices;

// The state behind the custom effects window: the effects in the folder, the one being edited, the
// script in the editor, and the message line. Every action of the window is one call here; the window
// only shows the state. Edits are kept in `draft` until saved; choosing another effect discards them,
// and `modified` tells the window to mark its title while there are any.
class CustomEffectsModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList effectRows READ effectRows NOTIFY effectsChanged)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool modified READ isModified NOTIFY modifiedChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(int errorLine READ errorLine NOTIFY errorChanged)
    Q_PROPERTY(QString status READ statusText NOTIFY statusChanged)

public:
    using FailureHandler = std::function<void(const QString& message)>;
    // Runs the rehearsal of an alert with the effect on the screens; calls the handler if it fails.
    using Preview = std::function<void(const EffectChoice& choice, FailureHandler onFailure)>;

    static constexpr const char* previewIdPrefix = "preview-";

    // What a new effect starts with: a glowing frame in the alert colour.
    static QString scriptTemplate();
    // The draft of clipboard text: the code inside a fenced block when there is one, trimmed, ending in
    // one line break.
    static QString scriptFromPastedText(const QString& text);
    // The line a runtime message names ("… (line 12)"), or 0.
    static int lineNamedBy(const QString& message);

    // Lists the store's effects and opens the first, if any. The references must outlive the model.
    CustomEffectsModel(CustomEffectStore& store, Settings& settings, SystemServices& services,
                       Preview preview, QObject* parent = nullptr);

    const QList<CustomEffect>& effects() const { return effects_; }
    const std::optional<QString>& selectedId() const { return selectedId_; }
    bool hasSelection() const { return selectedId_.has_value(); }
    const QString& draft() const { return draft_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<QString>& status() const { return status_; }
    // "New effect" without a selection, else the selected effect's name.
    QString title() const;
    // Whether the draft differs from what was last opened, saved or started from.
    bool isModified() const { return draft_ != opened_; }
    int errorLine() const { return error_ ? lineNamedBy(*error_) : 0; }

    // Opens the effect with this identifier (none: nothing), discarding unsaved edits, with the message
    // of its last failure in this run.
    void select(const std::optional<QString>& id);
    Q_INVOKABLE void selectEffect(const QString& id) { select(id); }
    Q_INVOKABLE void newEffect();
    void setDraft(const QString& draft);
    Q_INVOKABLE void pasteFromClipboard();
    // Rehearses the draft on the screens under a fresh identifier, so that every preview gets a new page.
    Q_INVOKABLE void runPreview();
    Q_INVOKABLE void save();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void copyPrompt();
    Q_INVOKABLE void revealFolder();
    // Reads the effects from the store again.
    Q_INVOKABLE void reload();

signals:
    void effectsChanged();
    void selectionChanged();
    void titleChanged();
    void draftChanged();
    void modifiedChanged();
    void errorChanged();
    void statusChanged();
    // Another script is in the draft now (an effect was selected or a new one started), so the edit
    // history of the previous one no longer applies.
    void opened();

private:
    QVariantList effectRows() const;
    QString selectedIdText() const { return selectedId_.value_or(QString()); }
    QString errorText() const { return error_.value_or(QString()); }
    QString statusText() const { return status_.value_or(QString()); }

    // select() without telling of a new script.
    void load(const std::optional<QString>& id);
    // Each setter notifies only on a change; notifyDerived() then tells of a new title or modified mark.
    void setEffects(QList<CustomEffect> effects);
    void setSelectedId(const std::optional<QString>& id);
    void setDraftAndOpened(const QString& draft, const QString& opened);
    void setError(const std::optional<QString>& error);
    void setStatus(const std::optional<QString>& status);
    void notifyDerived();
    const CustomEffect* find(const QString& id) const;

    CustomEffectStore& store_;
    Settings& settings_;
    SystemServices& services_;
    Preview preview_;

    QList<CustomEffect> effects_;
    std::optional<QString> selectedId_;
    QString draft_;
    // The text the draft started from: the stored source, the template, or nothing.
    QString opened_;
    std::optional<QString> error_;
    std::optional<QString> status_;
    QString shownTitle_;
    bool shownModified_ = false;
};
