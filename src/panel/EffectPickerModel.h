#pragma once

#include "customeffects/CustomEffect.h"
#include "customeffects/EffectChoice.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <functional>

class CustomEffectStore;
class Settings;

// The alert effect picker of the settings section: its entries (the random entry, one section per
// bucket, and a "Custom" section while there are custom effects), the summary of the current
// selection, and the previews. Choosing an entry stores it under "alertEffect" and previews it at once.
// The custom effects are read when the model is made and again whenever they change.
//
// Its rows are the entries, with the roles "section" (empty for the random entry), "name", "value" (the
// text stored) and "startsSection" (the first entry of a titled section).
class EffectPickerModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    // The entry that matches the selection; -1 when none does (a custom effect whose file is gone).
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    // That entry's name; empty when none matches.
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY selectionChanged)
    Q_PROPERTY(bool mainScreenOnly READ mainScreenOnly WRITE setMainScreenOnly NOTIFY mainScreenOnlyChanged)

public:
    struct Entry {
        QString section;
        QString name;
        QString value;

        bool operator==(const Entry&) const = default;
    };
    enum Role { SectionRole = Qt::UserRole + 1, NameRole, ValueRole, StartsSectionRole };
    using Preview = std::function<void(const EffectChoice& choice)>;
    // An index below `size`, drawn uniformly at random.
    using RandomIndex = std::function<qsizetype(qsizetype size)>;

    static constexpr const char* customSection = "Custom";

    EffectPickerModel(Settings& settings, const CustomEffectStore& store, Preview preview,
                      std::function<void()> openCustomEffects, QObject* parent = nullptr);

    // The random pick's source; the system's random generator unless set.
    void setRandomIndex(RandomIndex randomIndex) { randomIndex_ = std::move(randomIndex); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<Entry> entryList() const { return entries_; }
    QString selection() const;
    int selectedIndex() const;
    QString selectedName() const;
    QString summary() const;
    bool mainScreenOnly() const;
    void setMainScreenOnly(bool mainScreenOnly);
    const QList<CustomEffect>& customs() const { return customs_; }

    // What a preview of the selection text shows: for "random" a uniform pick from the pool (the
    // default effect when it is empty), else the choice the text names.
    EffectChoice previewChoice(const QString& text) const;

    // Stores the entry's value and previews it, also when it was already selected.
    Q_INVOKABLE void choose(const QString& value);
    // The play button: previews the current selection.
    Q_INVOKABLE void previewSelection();
    Q_INVOKABLE void openCustomEffects();
    // Reads the custom effects again.
    void reloadCustoms();

signals:
    // After the rows were reset to new entries.
    void entriesChanged();
    void selectionChanged();
    void mainScreenOnlyChanged();

private:
    QList<Entry> makeEntries() const;

    Settings& settings_;
    const CustomEffectStore& store_;
    Preview preview_;
    std::function<void()> openCustomEffects_;
    RandomIndex randomIndex_;
    QList<CustomEffect> customs_;
    QList<Entry> entries_;
};
