#pragma once
// Which songs were played here and when (the newest 60 plays), so a recording made while a
// song played can go with it. Kept in plays.json in the data folder, saved on a queue of its
// own: an open of a memo logs a play, and a save's sync to disk would hold up that open's first
// frame. Main thread only.
#include "store/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <memory>
#include <tuple>
#include <utility>

class QObject;

namespace vellory {

class SerialQueue;

class PlayLog
{
public:
    struct Play
    {
        QString song; // upper-case UUID text
        QDateTime at;
        bool operator==(const Play &) const = default;
        static auto jsonMembers()
        {
            return std::tuple(json::member("at", &Play::at), json::member("song", &Play::song));
        }
    };
    static constexpr int kKept = 60;
    static constexpr double kRepeatSeconds = 60;

    // Reads plays.json; an unreadable file is set aside and the log starts empty. The app
    // model makes its one log on first use.
    PlayLog();
    // Saves still queued are written before the log goes, and as the app quits.
    ~PlayLog();
    PlayLog(const PlayLog &) = delete;
    PlayLog &operator=(const PlayLog &) = delete;

    // Records a play and saves, unless the newest play is the same song started less than a
    // minute before `at`. A date before that play is a new play (the clock stepped back).
    void add(const QUuid &song, const QDateTime &at);
    const QList<Play> &plays() const { return m_plays; }
    // Replaces every play and saves (a self-check puts back the plays it kept).
    void setPlays(const QList<Play> &plays);
    // The plays whose song reads as a UUID, oldest first.
    QList<std::pair<QUuid, QDateTime>> songPlays() const;
    // Returns once every save asked for so far is on disk.
    void waitForSaves();

private:
    void save();

    QList<Play> m_plays;
    std::unique_ptr<SerialQueue> m_saves;
    std::unique_ptr<QObject> m_quitWatch; // the app's quit waits for the saves while the log lives
};

} // namespace vellory
