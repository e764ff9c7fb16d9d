#pragma once
// Playing a song's memos as one run of its parts: the one hearing session over the real memo
// player, the takes each part could be heard by and the steps chosen from them. Main thread
// only; changed() tells every change of the session.
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "playback/hear_as_song.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class HearSession;
class Player;
class PlayerSeam;
class SongsModel;
struct Snippet;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class PlayingLinks
{
public:
    virtual ~PlayingLinks() = default;
    // The app's player now: the launch swaps the in-memory one for the real one.
    virtual PlayerSeam &player() = 0;
    // The Voice Memos Recordings folder, when known.
    virtual std::optional<QString> folder() const = 0;
    // The best takes: the starred memos, and the song's picks (memo id by part name).
    virtual QSet<QString> starredMemoIDs() = 0;
    virtual QMap<QString, QString> bestTakePicks(const QUuid &songID) = 0;
    // The memo's chapter marks and the parts its title names.
    virtual QList<Chapter> chapters(const Memo &memo) const = 0;
    virtual QStringList parts(const Memo &memo) const = 0;
    // The memo's overview levels, loaded or else read from their file; none when neither has them.
    virtual std::optional<std::vector<float>> overview(const QString &memoID) = 0;
    virtual QList<Snippet> snippetsForSong(const QUuid &songID) = 0;
    // Closes the memo screen and its study, when the memo screen is up.
    virtual void closeMemoScreen() = 0;
    // The song was worked on now (the pick-up card's record).
    virtual void touchPickUp(const QUuid &songID) = 0;
};

class PlayingModel : public QObject
{
    Q_OBJECT

public:
    // Every argument must outlive the model.
    PlayingModel(SongsModel &songs, PlayingLinks &links, QObject *parent = nullptr);
    ~PlayingModel() override;

    // The hearing session changed.
    Q_SIGNAL void changed();

    // ---- hearing a song as one run (playing_model_hear.cpp) ----
    // The one hearing session, over the real memo player; none while the player is in memory.
    HearSession *hearSession();
    bool isHearing() const;
    void stopHearing();
    // Starts hearing the song, or pauses and resumes it when it is the song being heard.
    void hearAsSong(const QUuid &songID);
    // Nothing for an id that is no song of the sort state, or under two steps.
    std::optional<std::vector<HearAsSong::Step>> hearAsSongSteps(const QUuid &songID);
    HearAsSong::TakesByPart hearAsSongTakes(const QUuid &songID);

private:
    SongsModel &m_songs;
    PlayingLinks &m_links;
    std::shared_ptr<HearSession> m_hear;
    Player *m_hearPlayer = nullptr;
};

} // namespace vellory
