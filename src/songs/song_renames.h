#pragma once
// Former song names (songrenames.json) and the open offer to carry a song's new name into
// its memos' names. One shared store on the main thread.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

// False for a name whose words, lower-cased and run together, hold fewer than 3 characters,
// and for "New song" (the default name of a new song).
bool isWorthRemembering(const QString &name);

// The words of `run` (lower-cased) stand, as a run and in order, among the words of `name`.
bool containsWordRun(const QString &run, const QString &name);

class SongRenames : public QObject
{
    Q_OBJECT
public:
    // One open offer; compared field by field.
    struct Ask
    {
        QUuid id;
        QUuid songID;
        QString oldName; // the song's name before the rename
        QString newName; // after it, trimmed
        int count = 0;   // memo names that would follow, counted when the offer was made
        bool operator==(const Ask &) const = default;
    };

    static SongRenames &shared();
    // Tests: forget the shared store; the next use reads songrenames.json again.
    static void resetSharedForTesting();

    // Song id (upper-case UUID text) -> former names, oldest first.
    const QMap<QString, QStringList> &former() const { return m_former; }
    QStringList formerNames(const QUuid &songID) const;
    // Keeps a name worth remembering once (ignoring case), as the newest, and saves.
    void remember(const QUuid &songID, const QString &formerName);
    // Puts the song's former names back to `names` (none: forgets the song) and saves;
    // the other songs' names stay as they are.
    void setFormerNames(const QUuid &songID, const QStringList &names);

    const std::optional<Ask> &asking() const { return m_asking; }
    void setAsking(const std::optional<Ask> &ask);

Q_SIGNALS:
    void formerChanged();
    void askingChanged();

private:
    SongRenames();

    QMap<QString, QStringList> m_former;
    std::optional<Ask> m_asking;
};

} // namespace vellory
