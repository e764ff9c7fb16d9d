#pragma once
// The Songs page as a whole: the one colour each song shows (picked, previewed or handed out
// automatically), the grid's orders, the memo that plays for a song, stepping into a song's
// page and its settings, the naming of a just-made song, combining and breaking up, the count
// line, the sound mix, where a memo stands in its song, and what a fresh sort carries from the
// old songs to the new. Main thread only; changed() tells every change of an observed field.
#include "analysis/connections/connection.h"
#include "library/memo.h"
#include "model/app_enums.h"
#include "model/model_records.h"
#include "model/page_key.h"
#include "platform/observable.h"
#include "songs/song_colour.h"
#include "songs/songs_model.h"
#include "study/finish_line.h"
#include "study/progress_file.h"

#include <QDateTime>
#include <QHash>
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
#include <utility>

namespace vellory {

class Clock;
class Defaults;
class NotesModel;
class SongMemoSorts;
class SongNaming;
enum class NamingScheme;

using PreviewColours = QMap<QUuid, SongColour>; // song id -> colour shown in a preview

// What the area reads of the rest of the app and asks it to do; the app model answers.
class SongsPageLinks
{
public:
    virtual ~SongsPageLinks() = default;
    // The tab in front: stored as it is (no page change), or gone to as the tab bar does.
    virtual AppTab tab() const = 0;
    virtual void storeTab(AppTab tab) = 0;
    virtual void setTab(AppTab tab) = 0;
    virtual bool showingSongPage() const = 0;
    virtual void setShowingSongPage(bool showing) = 0;
    virtual void backFromSongPage() = 0;
    virtual void openSong(const QUuid &songID, bool focus) = 0;
    // The song's page is the page in front.
    virtual bool songPageInFront(const QUuid &songID) const = 0;
    // A sheet, a menu or the connections intro covers the pages: a song's settings stay shut.
    virtual bool songSettingsBlocked() const = 0;
    // Leaving for a song: the memo screen closes, the detail and the ticks clear.
    virtual void leaveForSong() = 0;
    // The tab a just-made song came from, once: taking it forgets it.
    virtual std::optional<AppTab> takeNewSongCameFrom() = 0;
    // The detail panel closes.
    virtual void clearDetail() = 0;
    // Song naming styles changed: names shown through them are worked out again.
    virtual void raiseNamingRevision() = 0;
    virtual void showActionToast(const QString &text, const QUuid &token) = 0;
    // The big-change card: for a step already taken (its undo token), or around `change`.
    virtual void tellBigChange(const QString &text, const std::optional<QUuid> &token) = 0;
    virtual void withBigChangeCard(const QString &text, const std::function<void()> &change) = 0;
    virtual QStringList labels(const Memo &memo) const = 0;
    // The best takes: the starred memos, and the song's picks (memo id by part name).
    virtual QSet<QString> starredMemoIDs() = 0;
    virtual QMap<QString, QString> bestTakePicks(const QUuid &songID) = 0;
    // Finishing songs: done or not, how far along, and the songs closest to done.
    virtual bool isFinished(const QUuid &songID) const = 0;
    virtual FinishLine::Progress finishProgress(const QUuid &songID) = 0;
    virtual QList<std::pair<QUuid, FinishLine::Progress>> closestToDone() = 0;
    // The remove row: the screen shown, the page in front, and tick selection under way.
    virtual Screen screen() const = 0;
    virtual PageKey currentPage() const = 0;
    virtual bool ticking() const = 0;
    virtual void setTicking(bool ticking) = 0;
    // Memos leave the good bits (which keeps the removed set).
    virtual void dropFromGoodBits(const QStringList &memoIDs) = 0;
    // Their blocks leave every demo; gives what puts the demos' former marks back (nothing
    // when no demo used them).
    virtual std::function<void()> dropFromDemos(const QSet<QString> &memoIDs) = 0;
    // After the removed set changed: the junk reasons and the map are worked out again.
    virtual void refreshJunkReasons() = 0;
    virtual void refreshMap() = 0;
    // What a fresh sort carries to the new songs: the kept connections' answers, the notes, the
    // finished marks in the progress file (judged by the finish rule over a progress not yet
    // in place).
    virtual const ConnectionsFile &connectionsFile() const = 0;
    virtual void setConnectionsFile(const ConnectionsFile &file) = 0;
    virtual NotesModel &notes() = 0;
    virtual const ProgressFile &progressFile() const = 0;
    virtual void setProgressFile(const ProgressFile &progress) = 0;
    virtual bool isFinishedWith(const ProgressFile &progress, const QUuid &songID) const = 0;
};

class SongsPageModel : public QObject
{
    Q_OBJECT

public:
    // Reads the song sort from `defaults`, songstyle.json and autocolours.json. Every argument
    // must outlive the model.
    SongsPageModel(Clock &clock, Defaults &defaults, SongsModel &songs, SongNaming &naming, SongsPageLinks &links,
                   QObject *parent = nullptr);
    ~SongsPageModel() override;

    // Any observed field of the area changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    VELLORY_OBSERVED_CUSTOM(SongSort, songSort, setSongSort, SongSort::recent)
    VELLORY_OBSERVED(SongStyles, songStyles, setSongStyles)
    VELLORY_OBSERVED(PreviewColours, previewColours, setPreviewColours)
    // The remove question up, with the memos it would take out.
    VELLORY_OBSERVED(std::optional<RemoveRequest>, removeRequest, setRemoveRequest)
    // The song menus: a just-made song waiting for its first name.
    VELLORY_OBSERVED(std::optional<QUuid>, newSongToName, setNewSongToName)

public:
    // ---- colours (songs_page_model_colours.cpp) ----
    // The one colour a song shows: the user's pick, else its automatic colour, handed out in
    // turn on first ask and kept in autocolours.json (saved on one serial queue, newest last).
    SongColour songColour(const QUuid &songID);
    // Waits until every autocolours.json save asked for so far has landed (quit, tests).
    static void waitForColourSaves();
    const AutoColourFile &autoColours() const { return m_autoColours; }
    // A preview's colour, else the colour picked for the song (or for an orphan of its name).
    std::optional<SongColour> pickedColour(const QUuid &songID) const;
    void setPickedColour(const std::optional<SongColour> &colour, const QUuid &songID);
    QHash<QString, SongColour> pickedColoursByMemo() const;

    // ---- song actions (songs_page_model_actions.cpp) ----
    // The memo that plays for a song: a best-take pick (Chorus, Verse, then the other keys
    // in text order), else the newest starred memo, else the newest memo.
    std::optional<Memo> bestTake(const QUuid &songID);
    // Opens a song's page without asking for keyboard focus.
    void goToSong(const QUuid &songID);
    // Where Back returns to: the song's name (cut at 18 characters), or the tab's name.
    QString backPlaceName() const;
    // Ends the naming of a just-made song: an empty name throws an empty song away and goes
    // back to the tab it came from (true); anything else keeps it (false).
    bool finishNamingNewSong(const QUuid &songID, const QString &name);
    // "Songs combined." / "Song broken up." with their undo, through the big-change card.
    void combineSongs(const QUuid &songID, const QUuid &into);
    void breakUpSong(const QUuid &songID);
    // "No memos yet", or "3 memos · 2 Mar to 9 Apr"; `dayRange` writes the two days. While some
    // of the song's memos are out of sight (the Voice Memos list unread), says so instead.
    QString songCountLine(const QUuid &songID,
                          const std::function<QString(const QDateTime &, const QDateTime &)> &dayRange);
    // What the song still needs ("Needs a bridge and lyrics."), as its card and page say it;
    // nothing while some of its memos are out of sight, whose parts aren't known to be missing.
    QString songNeedsLine(const QUuid &songID);
    // At most three unfinished songs to finish next, nearly done ones first.
    QList<std::pair<QUuid, FinishLine::Progress>> songsToFinishNext();
    // Opens a song's settings panel, on its page (opened with focus first when another shows);
    // nothing while input is blocked or for an id that names no song.
    void openSongSettings(const QUuid &songID);
    // A song's own naming style (none: follow the app's), as one undoable step with its toast;
    // renames no memo. Nothing for an id that names no song or for the style it has.
    void setNamingStyle(const std::optional<NamingScheme> &style, const QUuid &songID);
    // The songs (never Loose ideas) in the grid's order.
    QList<SongsModel::SidebarItem> orderedSongs(SongSort sort);
    // The song page's gear tells its area when it comes on screen and when it leaves; a settings
    // open waiting for that gear goes on at once.
    void gearShown(const QUuid &songID, bool onScreen);
    bool gearOnScreen(const QUuid &songID) const { return m_gearsOnScreen.contains(songID); }
    // Each song's order of the memos inside its page's sections (the defaults key read on
    // first use).
    SongMemoSorts &memoSorts();
    // A song's closeness to done, 0 to 1.
    double songCloseness(const QUuid &songID);
    // How often each sound label was heard across a song's memos, most first ("Not sure" left out).
    QList<std::pair<QString, int>> soundMix(const QUuid &songID) const;
    void moveMemo(const QString &memoID, const QUuid &songID);
    // The 1-based place of a memo in its song (or in Loose ideas) and the song.
    std::pair<int, std::optional<QUuid>> songAndPosition(const QString &memoID) const;

    // ---- the song menus' remove row (songs_page_model_remove.cpp) ----
    // Keeps the ids of memos still in the app; on the songs screen either raises the remove
    // question (when "askBeforeRemoving" is on) or removes them at once.
    void removeOrAsk(const QSet<QString> &memoIDs);
    // Takes the memos out of the app (never off the disk) as one undoable step with a toast
    // for one or two memos and a big-change card for more or for a whole song.
    void removeFromApp(const QStringList &memoIDs);

    // ---- after a fresh sort (songs_page_model_carry.cpp) ----
    // Old song id to the current song that inherits it, as the carry rules match them.
    QHash<QUuid, QUuid> matchOldSongs(const QList<Song> &oldSongs, bool skipSameName) const;
    // The "Not the same" answers and the songs' "not this" marks follow the old songs' ids.
    void carrySongIDs(const QList<Song> &oldSongs);
    // Carries what belongs to a song (notes, colour, finished mark, naming style) to its new song.
    void carrySongExtras(const QList<Song> &oldSongs);

private:
    std::optional<QString> adoptedStyleKey(const QUuid &songID) const;
    void openPanelIfInFront(const QUuid &songID);

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    SongNaming &m_naming;
    SongsPageLinks &m_links;
    AutoColourFile m_autoColours;
    QSet<QUuid> m_gearsOnScreen;
    std::unique_ptr<SongMemoSorts> m_memoSorts;
    // The song whose settings wait for its gear to come on screen, and that wait's round.
    std::optional<QUuid> m_gearWait;
    quint64 m_gearWaitRound = 0;
};

} // namespace vellory
