#pragma once
// Playing and sharing: memos played and jumped through, the one song exporter and the export
// asked for, the copies made for sharing, and a song's memos played as one run of its parts (the one hearing session over
// the demo player, the takes each part could be heard by and the steps chosen from them).
// Main thread only; changed() tells every change of the session and of the fields.
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "platform/observable.h"
#include "playback/hear_as_song.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorofwd.h>
#include <vector>

namespace vellory {

class Clock;
class Defaults;
class DemoPlayer;
class Exporter;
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
    // The app's player: the real one in the app, an in-memory one in tests.
    virtual PlayerSeam &player() = 0;
    // The demo player a run is heard through; none unless the app's player is the real one.
    virtual DemoPlayer *demoPlayer() = 0;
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
    // A memo started playing: the play log's entry.
    virtual void logSongPlay(const Memo &memo) = 0;
    // A memo is played: a new one is marked seen now (true), an old one is left as it is.
    virtual bool markSeenIfNew(const QString &memoID) = 0;
    // Whether the songs screen is up with memos on it (the export sheet opens only there).
    virtual bool exportPossible() const = 0;
    // Closes the narrow window's panel first, then calls `then`; false when there was none.
    virtual bool closePanelIfNarrow(std::function<void()> then) = 0;
    // A short line in the corner, for a few seconds.
    virtual void showToast(const QString &text) = 0;
};

class PlayingModel : public QObject
{
    Q_OBJECT

public:
    // Makes the song exporter. Every argument must outlive the model.
    using ConvertToM4A = std::function<bool(const QString &from, const QString &to, const QDateTime &date)>;
    PlayingModel(Clock &clock, Defaults &defaults, SongsModel &songs, ConvertToM4A convertToM4A, PlayingLinks &links,
                 QObject *parent = nullptr);
    ~PlayingModel() override;

    // The hearing session or an observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    // The new memo played last, shown as new until another memo plays.
    VELLORY_OBSERVED(std::optional<QString>, newlyPlayed, setNewlyPlayed)

public:
    // ---- export ----
    // The one song exporter; its phase opens the export sheet.
    Exporter &songExporter() const { return *m_exporter; }
    // The export sheet is open or working: the exporter's phase is anything but idle.
    bool exportOpen() const;

    // ---- playing and sharing (playing_model_play.cpp) ----
    std::optional<Memo> playingMemo() const;
    void play(const Memo &memo);
    void play(const Memo &memo, double from);
    void togglePlay();
    // Where a jump to the next or the previous chapter of the loaded memo lands; none when it
    // has no chapter to go to (nothing loaded, chapters off, none ahead).
    std::optional<double> chapterJumpTarget(bool forward) const;
    bool jumpChapter(bool forward);
    void seekPlaying(double fraction);
    void askExport(const std::optional<QUuid> &song);
    QCoro::Task<QStringList> shareCopies(QList<Memo> memos);
    // The share folder of the last shareCopies call.
    const QString &lastShareFolder() const { return m_shareFolder; }

    // ---- hearing a song as one run (playing_model_hear.cpp) ----
    // The one hearing session, over the demo player; none unless the player is the real one.
    HearSession *hearSession();
    bool isHearing() const;
    void stopHearing();
    // Starts hearing the song, or pauses and resumes it when it is the song being heard; says so
    // when every recording its run would play is damaged.
    void hearAsSong(const QUuid &songID);
    // Nothing for an id that is no song of the sort state, or under two steps.
    std::optional<std::vector<HearAsSong::Step>> hearAsSongSteps(const QUuid &songID);
    HearAsSong::TakesByPart hearAsSongTakes(const QUuid &songID);

private:
    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    ConvertToM4A m_convertToM4A;
    PlayingLinks &m_links;
    Exporter *m_exporter; // a child of the model, made with it
    QString m_shareFolder;
    std::shared_ptr<HearSession> m_hear;
    DemoPlayer *m_hearPlayer = nullptr;
};

} // namespace vellory
