#pragma once
// Song parts: the part each memo is taken to be (chosen by hand and kept in parts.json, else
// read from its title), a song's memos sectioned by part, Loose ideas split while arrivals
// wait, and taking one of the user's own parts out of every menu. Main thread only; observed
// fields tell their signal only when the value really changed, and every one of them also
// tells changed().
#include "model/parts/part_records.h"
#include "platform/observable.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class SongsModel;
class YourParts;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class PartsLinks
{
public:
    virtual ~PartsLinks() = default;
    // New recordings waiting until their listening lets them be filed.
    virtual const QSet<QString> &arrivals() const = 0;
    // A part chosen or put back: names shown through parts are worked out again.
    virtual void raiseNamingRevision() = 0;
    // Shows the action toast with `text`, its Undo taking back the step of `token`.
    virtual void showActionToast(const QString &text, const QUuid &token) = 0;
    // The store of the user's own parts, asked for each time: it is read on first use.
    virtual YourParts &yourParts() = 0;
};

class PartsModel : public QObject
{
    Q_OBJECT

public:
    // Reads parts.json. Every argument must outlive the model.
    PartsModel(SongsModel &songs, PartsLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    VELLORY_OBSERVED(PartOverrides, partOverrides, setPartOverrides)

public:
    QStringList parts(const Memo &memo) const;
    QList<MemoSection> memosByPart(const QList<Memo> &memos, const QSet<QString> &starred = {}) const;
    // Loose ideas split in two while new recordings wait to be sorted (`arrivals`): "Not sorted
    // yet" with the waiting ones, then "Loose ideas" with the rest; none when none of `memos` waits.
    std::optional<QList<MemoSection>> looseIdeasSections(const QList<Memo> &memos) const;
    void setPart(const QString &typed, const QSet<QString> &memoIDs);
    // Writes the memo parts as they are to "parts.json".
    void savePartOverrides() const;
    QStringList customParts(const std::optional<QUuid> &songID) const;
    void partsFollowRename(const Memo &before, const QString &newName);

    // ---- your parts (the app menus' part rows) ----
    // Takes a part name out of every part menu as one undoable step with an action toast;
    // nothing (no step, no toast) when that changes nothing.
    void takePartOut(const QString &name);

private:
    SongsModel &m_songs;
    PartsLinks &m_links;
};

} // namespace vellory
