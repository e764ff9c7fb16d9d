#pragma once
// The one-time "Which one do you want to finish first?" prompt after the first full listen:
// when it is due, the state of the card and the strip of the picked song.
#include "platform/observable.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class Defaults;

inline constexpr char kPickToFinishDueKey[] = "pickToFinishDue";
inline constexpr char kPickToFinishDoneKey[] = "pickToFinishDone";

struct PickToFinishInputs
{
    bool selfCheckBuild = false;
    bool devPickCard = false; // the launch switch that lets the self-check build ask
    bool owed = false;        // pickToFinishDue
    bool settled = false;     // pickToFinishDone
    int unfinishedSongs = 0;  // unfinished songs holding memos
    bool blocked = false;
};

struct PickToFinishAnswer
{
    bool due = false;
    bool giveUp = false; // settle the prompt for good without showing it
    bool operator==(const PickToFinishAnswer &) const = default;
};

// Due with two or more songs to offer and nothing in the way; with fewer songs and nothing in
// the way the prompt is given up; while something blocks it nothing is decided.
PickToFinishAnswer pickToFinishAnswer(const PickToFinishInputs &in);

// The strip's line: "Blue Tape needs a bridge, an outro and lyrics."; the name alone for an
// empty needs line.
QString finishStripLine(const QString &name, const QString &needs);
bool finishStripLineExamplesHold();
// The strip's words and when the card is due, on built-in inputs.
bool pickToFinishExamplesHold();

// The song Home's "Pick up where you left off" card offers and when each song was last
// worked on, kept in the defaults keys "pickUpSong" and "songsTouched".
class PickUpStore : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kRepeatSeconds = 60;        // a touch this soon after the last is ignored
    static constexpr qint64 kKeepSeconds = 1'209'600;   // touches count for 14 days

    // Reads both keys; prunes and writes nothing. `defaults` must outlive the store.
    explicit PickUpStore(Defaults &defaults);
    // Sets the pick and writes "pickUpSong" (removed for none).
    void pick(const std::optional<QUuid> &songID);
    const std::optional<QUuid> &picked() const { return m_picked; }
    // Records that the song was worked on at `at`, drops touches older than 14 days before it
    // and saves; a repeat within a minute changes nothing.
    void touch(const QUuid &songID, const QDateTime &at);
    const QHash<QUuid, QDateTime> &touched() const { return m_touched; }
    // Puts touches taken earlier back in memory as they were (a self-check's set-up and put-back);
    // saveTouched writes them.
    void setTouched(const QHash<QUuid, QDateTime> &touched);
    void saveTouched();
    // Touches made while the guided tour runs are not recorded; unset, the tour never runs.
    void setTourRunning(std::function<bool()> running) { m_tourRunning = std::move(running); }
    // Forgets both in memory only (tests).
    void reset()
    {
        m_picked.reset();
        m_touched.clear();
        Q_EMIT changed();
    }

    // The pick or the touches changed.
    Q_SIGNAL void changed();

private:
    Defaults &m_defaults;
    std::function<bool()> m_tourRunning;
    std::optional<QUuid> m_picked;
    QHash<QUuid, QDateTime> m_touched;
};

// The card and the strip for the life of the process (never saved).
class PickToFinishState : public QObject
{
    Q_OBJECT
public:
    explicit PickToFinishState(QObject *parent = nullptr) : QObject(parent) {}

    VELLORY_OBSERVED(bool, showing, setShowing, false)
    VELLORY_OBSERVED(std::optional<QUuid>, stripSong, setStripSong)
};

} // namespace vellory
