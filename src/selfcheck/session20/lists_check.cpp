/*
 * Drives the main window through its pages in a fixed order and measures on each where the last
 * row or the empty page's line ends up. The two measuring coroutines wait for the page to settle,
 * read the frame marks, write a result line and fold their verdict into one shared flag, which
 * becomes the test's answer. Pages with content come first, then a paused memo brings up the
 * player bar, then the empty pages run with and without it. Each step leaves model state behind
 * that the next relies on or clears, so the order matters, and the kept connections file goes back
 * at the end.
 */
#include "selfcheck/session20/lists_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/relations/relations_model.h"
#include "model/listening/listening_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/scrolling.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session20/session20_rules.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/interface_scale.h"
#include "model/memolist/memo_list_model.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vellory {
namespace {

// Read afresh at each use, so the wanted gap follows the scale in force: 24 points at a scale of
// 1.25 are 30.
double listScale() { return InterfaceScale::shared().value(); }

// Measures the gap between the last row and the bottom of the visible list once it is scrolled to
// its end. A missing list, mark or window counts as a failure and ends only this measurement, so
// the pages after it are still measured. The flag is a reference into the caller's frame, so the
// caller has to await this call.
QCoro::Task<> measureListEnd(QString name, QString mark, QPointer<QWidget> window, bool &holds, double wanted)
{
    co_await pause(1100);
    QAbstractScrollArea *list = window ? pageScrollView(window) : nullptr;
    if (!list) {
        harnessNote(QStringLiteral("Lists test, ") + name + QStringLiteral(": no list on the page"));
        holds = false;
        co_return;
    }
    // Scrolling suspends the coroutine, and the page may be rebuilt meanwhile; the guarded pointer
    // turns null then, where the raw one would dangle.
    QPointer<QAbstractScrollArea> area = list;
    const double range = co_await scrollToEnd(list);
    // The mark is read only after the scroll, since the rows' frame moves with it.
    const std::optional<QRectF> rows = markFrame(mark);
    if (!rows || !area || !window) {
        harnessNote(QStringLiteral("Lists test, ") + name + QStringLiteral(": its rows weren't found"));
        holds = false;
        co_return;
    }
    const QRectF frame = visibleFrame(area, window);
    // With the visible area ending at 800 and the rows at 776 the gap is 24, which meets a wanted
    // 24 at scale 1.
    const ListEndReading reading = listEndReading(name, range, frame.bottom() - rows->bottom(), wanted);
    holds = holds && reading.holds;
    harnessNote(reading.line);
}

// Reads where an empty page's line sits against the page area. The reading is also told whether a
// memo is loaded, taken from the model and not from the label in the name.
QCoro::Task<> measureEmptyLine(QString name, bool &holds, AppModel &model)
{
    // The mark is dropped before the wait so that a frame left by an earlier empty page can't pass
    // for this one; the line has to be marked again within the 1200 ms.
    FrameMarks::shared().removeMark(QStringLiteral("empty:line"));
    co_await pause(1200);
    const std::optional<QRectF> line = markFrame(QStringLiteral("empty:line"));
    const std::optional<QRectF> area = markFrame(QStringLiteral("page:area"));
    if (!line || !area) {
        harnessNote(QStringLiteral("Lists test, empty ") + name + QStringLiteral(": no line on the page"));
        holds = false;
        co_return;
    }
    const ListEndReading reading = emptyLineReading(name, *line, *area, model.playing().playingMemo().has_value());
    holds = holds && reading.holds;
    harnessNote(reading.line);
}

void clearTicksAndPanel(AppModel &model)
{
    model.memoListArea().clearTicks();
    model.setDetail(std::nullopt);
}

// Replaces only the connections in the current file; whatever else the file holds is written back
// as it was.
void setConnectionsList(AppModel &model, const QList<Connection> &connections)
{
    ConnectionsFile file = model.relations().connectionsFile();
    file.connections = connections;
    model.relations().setConnectionsFile(file);
}

} // namespace

QCoro::Task<bool> session20ListsTest(AppModel &model)
{
    QPointer<QWidget> window = mainWindowForTests();
    // Nothing has been changed yet, so leaving here needs no putting back.
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    bool holds = true;
    clearTicksAndPanel(model);
    SongsModel &songs = model.songs();
    SongsPageModel &pages = model.songsPage();
    const QString rowsMark = QStringLiteral("list:rows");

    // Skipped when no song is found.
    if (const std::optional<Song> song = fullestSong(songs.state().songs)) {
        model.openSong(song->id, true);
        co_await measureListEnd(QStringLiteral("a song (") + QString::number(song->memoIDs.size()) + QStringLiteral(" memos)"),
                                rowsMark, window, holds, 24 * listScale());
    }
    pages.goToSong(SongPages::looseIdeasID());
    co_await measureListEnd(QStringLiteral("Loose ideas"), rowsMark, window, holds, 24 * listScale());
    // With no junk reasons this page has no rows to measure; its empty form is measured further
    // down.
    if (!model.goodBitsModel().junkReasons().isEmpty()) {
        pages.goToSong(SongPages::nothingPageID());
        const qsizetype junk = model.goodBitsModel().junkReasons().size();
        co_await measureListEnd(QStringLiteral("Probably nothing (") + QString::number(junk) + QStringLiteral(" memos)"),
                                rowsMark, window, holds, 24 * listScale());
    }
    // Only the first label that isn't a part is opened; the break ends the walk after one
    // measurement.
    for (const LabelCount &row : model.listening().labelCounts()) {
        if (row.isPart)
            continue;
        model.memoListArea().setActiveFilters({row.label});
        model.memoListArea().setSearch({});
        model.setTab(AppTab::all);
        co_await measureListEnd(QStringLiteral("the Sounds list (") + QString::number(row.count) + QStringLiteral(" memos)"),
                                rowsMark, window, holds, 24 * listScale());
        break;
    }
    // The label filter has to go before the next measurement, or All would show the filtered rows.
    model.memoListArea().setActiveFilters({});
    model.setTab(AppTab::all);
    co_await measureListEnd(QStringLiteral("All (") + QString::number(songs.allMemos().size()) + QStringLiteral(" memos)"),
                            rowsMark, window, holds, 24 * listScale());
    // Ticking one memo brings up the selection bar, so the wanted gap grows by 64 points: 24 + 64
    // = 88 at scale 1, 110 at 1.25. The tick is cleared afterwards, or the pages that follow would
    // be measured with the bar still up.
    if (const QStringList onScreen = MemoTicks::of(model).listOnScreen(); !onScreen.isEmpty()) {
        MemoTicks::of(model).toggleTick(onScreen.first());
        co_await measureListEnd(QStringLiteral("All, with the selection bar up"), rowsMark, window, holds,
                                24 * listScale() + 64 * listScale());
        clearTicksAndPanel(model);
    }
    model.setTab(AppTab::home);
    co_await measureListEnd(QStringLiteral("Home (Latest and the rest)"), QStringLiteral("home:content"), window, holds,
                            24 * listScale());
    model.setTab(AppTab::heard);
    co_await measureListEnd(QStringLiteral("Sounds"), QStringLiteral("heard:content"), window, holds, 24 * listScale());
    model.setTab(AppTab::songs);
    co_await measureListEnd(QStringLiteral("Songs"), QStringLiteral("songs:content"), window, holds, 24 * listScale());

    // Taken before the list is replaced and put back after the last round; a new early return in
    // between would leave the test's connections in the library.
    const ConnectionsFile keptConnections = model.relations().connectionsFile();
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    // The connections the frames check found, when it ran earlier in this process; else none.
    setConnectionsList(model, framesKeptConnections() ? framesKeptConnections()->connections : QList<Connection>());
    seedFramesConnections(model);
    model.setTab(AppTab::connections);
    co_await measureListEnd(QStringLiteral("Connections"), QStringLiteral("connections:cards"), window, holds,
                            24 * listScale());

    model.setTab(AppTab::all);
    co_await pause(900);
    const QList<Memo> all = songs.allMemos();
    if (!all.isEmpty()) {
        // Playing and then pausing leaves the memo loaded, which the first round of the empty
        // pages below relies on for its player bar.
        model.playing().play(all.first());
        co_await pause(250);
        // Toggled only while it plays, because a toggle on a stopped player would work the other
        // way.
        if (model.player().playing())
            model.playing().togglePlay();
        model.setTab(AppTab::all);
        co_await measureListEnd(QStringLiteral("All, with the player bar showing"), rowsMark, window, holds,
                                24 * listScale());
    }

    // The order of the two labels matters: the first round uses the memo loaded above, and the
    // second unloads it, with nothing here loading one again.
    for (const QString &label : {QStringLiteral("with the player bar"), QStringLiteral("without the player bar")}) {
        if (label == QLatin1String("without the player bar")) {
            model.player().unload();
            co_await pause(600);
        }
        // Emptied just for this measurement and restored straight after it, before the next page
        // opens.
        const JunkReasons keptJunk = model.goodBitsModel().junkReasons();
        model.goodBitsModel().setJunkReasons({});
        pages.goToSong(SongPages::nothingPageID());
        co_await measureEmptyLine(QStringLiteral("Probably nothing, ") + label, holds, model);
        model.goodBitsModel().setJunkReasons(keptJunk);
        model.memoListArea().setSearch(QStringLiteral("zzqqxx no such memo"));
        model.setTab(AppTab::all);
        co_await measureEmptyLine(QStringLiteral("All with nothing matching, ") + label, holds, model);
        model.memoListArea().setSearch({});
        // The Connections page needs an empty list to show its line; the seeded ones return right
        // after, and the library's own only after the loop.
        setConnectionsList(model, {});
        model.setTab(AppTab::connections);
        co_await measureEmptyLine(QStringLiteral("Connections, ") + label, holds, model);
        seedFramesConnections(model);
        // Counted so that the undo below runs only if a song was really added: 12 before and 13
        // after means one undo. Without the comparison, an undo could take back some earlier
        // change.
        const qsizetype songsBefore = songs.state().songs.size();
        model.windows().makeNewSong();
        co_await measureEmptyLine(QStringLiteral("song, ") + label, holds, model);
        // The rename and the naming request for the new song are ended before the undo removes it,
        // so neither is left pointing at a song that is gone.
        songs.setRenamingSongID(std::nullopt);
        model.songsPage().setNewSongToName(std::nullopt);
        if (songs.state().songs.size() > songsBefore)
            songs.undo();
        model.backFromSongPage();
        co_await pause(500);
    }
    // Restores the whole file as kept, not just its list of connections.
    model.relations().setConnectionsFile(keptConnections);
    model.setTab(AppTab::home);
    // Drops the stay-on-top flag so the window no longer floats above others once the test ends.
    // Either pointer can be null, the window because it may have closed during the waits.
    if (window && window->windowHandle())
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
    co_return holds;
}

} // namespace vellory
