/*
 * Drives the live Home page through a fixed sequence and turns what it reads into notes, each a
 * text and a verdict. The coroutines act on the app and gather mark frames into plain records; the
 * note functions further down judge those records from their arguments alone. One Home27Run
 * carries the saved state, the song order and the collected checks from step to step. Order
 * matters: the user's state is saved before anything is emptied, the big card's song is settled
 * before the cards are read, and both exits after the saving go through hcPutBack.
 */
#include "selfcheck/session27/home_check.h"

#include "app/window_frame.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/new_since_list.h"
#include "model/finish/finish_model.h"
#include "model/home/home_texts.h"
#include "model/home/pick_up.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/later_probes.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/home/pick_up_card.h"
#include "ui/home/side_or_under.h"

#include <QDateTime>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

QString hcBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// Cuts toward zero without rounding, so 212.9 is written as 212. Only note texts use it; the
// verdicts compare the full values.
QString hcWhole(double value) { return QString::number(qint64(std::trunc(value))); }
// QUuid prints its hex digits in lower case, so the upper-casing is part of the id: a mark
// published under another spelling would be read as a missing card. Only the UUID is changed, the
// "card:" prefix stays in lower case.
QString hcCardMark(const QUuid &song) { return QStringLiteral("card:") + song.toString(QUuid::WithoutBraces).toUpper(); }

// Filled by position in home27Check, with the last three fields starting empty, so adding or
// moving a field means changing that list as well.
struct Home27Run
{
    Session24Tests::Checks checks;
    AppModel &model;
    // Turns null if the window is destroyed during one of the waits, which is why its users test
    // it first.
    QPointer<QWidget> window;
    QRect savedFrame;
    std::optional<QUuid> savedPicked;
    QHash<QUuid, QDateTime> savedTouched;
    NewMemosFile savedNewMemos;
    QSet<QString> madeNew; // the memos this run marked arrived
    // In closeness order. Indexes 0 to 3 are used without further tests once home27Check has seen
    // at least four songs.
    QList<QUuid> openSongs;
    // The song offered with nothing picked or touched. The closest songs and the menu are both
    // asked for with this value, so they describe the same card.
    std::optional<QUuid> bigCardSong;
};

// Leaves neither a pick nor a touched song to outrank closeness, so the card falls back to the
// closest song. It runs again after the three readings in home27Check, so the touch and the pick
// made there don't reach the later steps.
void hcEmptyPickUp(PickUpStore &store)
{
    store.pick(std::nullopt);
    store.setTouched({});
    store.saveTouched();
}

// Needed at every exit once the run has been set up, since it also turns off the two global
// switches that home27Check turns on. The new-memo marks are merged with the file as it stands
// now, while the pick-up state is simply replaced by the saved one.
void hcPutBack(Home27Run &run)
{
    PickUpStore &store = run.model.finish().pickUpStore();
    store.pick(run.savedPicked);
    store.setTouched(run.savedTouched);
    store.saveTouched();
    NewMemos &marks = run.model.newMemos();
    marks.store(newMemosPutBack(run.savedNewMemos, marks.file(), run.madeNew));
    run.model.arrivals().newSinceList().setIds({});
    hoverHolds().forgetMarksOnDisappear = false;
    framesUnconstrained() = false;
    if (run.window)
        run.window->setGeometry(run.savedFrame);
}

QString hcSongName(AppModel &app, const std::optional<QUuid> &song)
{
    if (!song)
        return QStringLiteral("none");
    if (*song == SongsModel::looseIdeasID())
        return QStringLiteral("Loose ideas");
    return app.songs().songName(*song);
}

// Closes the detail, the big player and the song page before switching tabs, so that none of them
// is still open when marks are read. The answer of the wait is not used: if the card never
// appears, the later readings find no mark and their notes fail. The pause after it lets the
// layout come to rest before frames are measured.
QCoro::Task<> showHomeAndSettle(AppModel &app)
{
    app.setDetail(std::nullopt);
    if (app.showingBigPlayer()) {
        app.setShowingBigPlayer(false);
        app.study().closeMemoStudy();
    }
    if (app.showingSongPage())
        app.setShowingSongPage(false);
    app.navigation().showTab(AppTab::home);
    co_await waitForMark(QStringLiteral("home:pickup"), 3);
    co_await pause(500);
}

// Expects a settled Home page with the pick-up state emptied and bigCardSong set, because the big
// card must be showing the first open song for these readings to fit together.
QCoro::Task<> checkHomeCards(Home27Run &run)
{
    AppModel &app = run.model;
    HomeCardsRow row;
    row.closest = closestSongs(app, run.bigCardSong);
    // A song whose card has no mark adds no frame, so cardFrames can be shorter than closest; the
    // note asks for three of both and so catches a card that is not drawn.
    for (const QUuid &song : row.closest)
        if (const std::optional<QRectF> frame = markFrame(hcCardMark(song)))
            row.cardFrames << *frame;
    row.big = markFrame(QStringLiteral("home:pickup")).value_or(QRectF());
    row.seeAllShown = markExists(QStringLiteral("home:seeall"));
    row.bigSongCard = markFrame(hcCardMark(run.openSongs.first()));
    row.seeAllTitle = seeAllSongsText(app.songs().state().songs.size());
    const LaterNote rowNote = homeCardsRowNote(row, run.openSongs);
    run.checks.note(rowNote.text, rowNote.holds);

    // Kept in the order of row.closest, because the menu's titles are compared with these position
    // by position.
    QStringList expected;
    for (const QUuid &song : row.closest)
        expected << (song == SongsModel::looseIdeasID() ? QStringLiteral("Loose ideas") : app.songs().songName(song));
    const LaterNote menu = homeMenuNote(menuItemTitles(pickAnotherSongMenu(app, run.bigCardSong)), expected,
                                        markExists(QStringLiteral("home:pickup:menu")));
    run.checks.note(menu.text, menu.holds);

    // The line is built again from the memo count and the progress, not read off the card; only
    // the three buttons are looked up on the page.
    const QUuid first = run.openSongs.first();
    const QString line =
        songStatusLine(int(app.songs().memosOfSong(first).size()), app.finish().finishProgress(first));
    const LaterNote lineNote = homeLineNote(line, markExists(QStringLiteral("home:pickup:hear")),
                                            markExists(QStringLiteral("home:pickup:help")),
                                            markExists(QStringLiteral("home:pickup:open")));
    run.checks.note(lineNote.text, lineNote.holds);
    co_return;
}

// The height with nothing new has to be measured before the memos are marked, and it relies on
// home27Check having emptied the list beforehand.
QCoro::Task<> checkNewMemosColumn(Home27Run &run)
{
    AppModel &app = run.model;
    NewMemosColumn column;
    column.before = markFrame(QStringLiteral("home:new")).value_or(QRectF());
    const QList<Memo> inSong = app.songs().memosOfSong(run.openSongs.at(1));
    const QList<Memo> loose = app.songs().memosOfSong(SongsModel::looseIdeasID());
    if (inSong.isEmpty() || loose.size() < 2) {
        run.checks.note(QStringLiteral("a memo in a song and two loose ones to call new"), false);
        co_return;
    }
    const Memo songMemo = inSong.first();
    const QList<Memo> looseTwo{loose.at(0), loose.at(1)};
    const QStringList ids{songMemo.id, looseTwo.at(0).id, looseTwo.at(1).id};
    // Gathered before markArrived, because afterwards hasArrival could no longer tell the run's
    // marks from earlier ones.
    for (const QString &id : ids)
        if (!app.newMemos().hasArrival(id))
            run.madeNew.insert(id);
    app.newMemos().markArrived(ids, QDateTime::currentDateTimeUtc());
    column.rowsShown = co_await waitUntil(3, [&] { return newRowsShown(songMemo.id, looseTwo); });
    co_await pause(300);
    column.after = markFrame(QStringLiteral("home:new")).value_or(QRectF());
    // Only loose memos that look like a song count as offered, and Add buttons are counted among
    // those alone. With none offered, 0 equals 0 and that part of the note holds.
    for (const Memo &memo : looseTwo)
        if (app.relations().looksLikeSong(memo.id)) {
            ++column.offered;
            if (markExists(QStringLiteral("home:new:add:") + memo.id))
                ++column.adds;
        }
    const LaterNote note = newMemosColumnNote(column);
    run.checks.note(note.text, note.holds);

    // Marks the memo as seen in place of playing it, then waits, so that a row dropped in answer
    // to the change would be gone by the time it is looked for.
    app.newMemos().markSeen({songMemo.id});
    co_await pause(500);
    run.checks.note(QStringLiteral("a new memo that has been played keeps its row until the app is next opened"),
                    markExists(QStringLiteral("home:new:row:") + songMemo.id) && !app.newMemos().isUnseen(songMemo.id));
}

// Keeps the saved top left corner and sets a fixed height, so that two readings differ in width
// alone. The window's own width is read back after the pause, since a minimum size can hold it
// wider than was asked.
QCoro::Task<HomeLayoutReading> readHomeLayout(QWidget *window, int width, QRect from)
{
    if (window)
        window->setGeometry(from.left(), from.top(), width, 820);
    co_await pause(900);
    const QRectF column = markFrame(QStringLiteral("home:new")).value_or(QRectF());
    const QRectF closest = markFrame(QStringLiteral("home:closest")).value_or(QRectF());
    const QRectF big = markFrame(QStringLiteral("home:pickup")).value_or(QRectF());
    const double shownWidth = window ? window->width() : 0;
    co_return homeLayoutReading(column, closest, big, shownWidth, InterfaceScale::shared().value());
}

QCoro::Task<> checkHomeLayout(Home27Run &run)
{
    const HomeLayoutReading at1400 = co_await readHomeLayout(run.window, 1400, run.savedFrame);
    const HomeLayoutReading at1000 = co_await readHomeLayout(run.window, 1000, run.savedFrame);
    // Read after the second reading, so it is the width the window really took when asked for
    // 1000. The saved frame comes back straight afterwards, and "Open song" is then tried at the
    // user's own size.
    const int width = run.window ? run.window->width() : 0;
    const LaterNote note = homeLayoutNote(at1400, at1000, width);
    run.checks.note(note.text, note.holds);
    if (run.window)
        run.window->setGeometry(run.savedFrame);
}

} // namespace

LaterNote bigCardSongNote(const std::optional<QUuid> &a, const std::optional<QUuid> &b, const std::optional<QUuid> &c,
                          const QList<QUuid> &openSongs, const QString &nameOfA)
{
    const QString text = QStringLiteral("the big card's song: the closest to finished (") + nameOfA +
                         QStringLiteral("), then one opened in the last 14 days, then the one picked");
    // The size test comes first and guards the indexes. An empty optional never equals a filled
    // one, so a missing answer fails the note.
    const bool holds = openSongs.size() >= 4 && a == std::optional(openSongs.at(0)) &&
                       b == std::optional(openSongs.at(2)) && c == std::optional(openSongs.at(3));
    return {text, holds};
}

LaterNote homeCardsRowNote(const HomeCardsRow &row, const QList<QUuid> &openSongs)
{
    const QString text = QStringLiteral("under it \"Songs closest to finished\" has 3 cards, never the big card's "
                                        "song, and \"") +
                         row.seeAllTitle + QStringLiteral("\" at the right");
    const bool firstAmong = !openSongs.isEmpty() && row.closest.contains(openSongs.first());
    // all_of is true for an empty list, so the verdict also needs the count of three frames.
    const bool below = std::all_of(row.cardFrames.begin(), row.cardFrames.end(),
                                   [&](const QRectF &card) { return card.top() > row.big.bottom(); });
    // The frame must lie wholly inside the big card to count as the big card's own mark; one that
    // sticks out is taken for a separate card.
    const bool ownCard = row.bigSongCard && !row.big.contains(*row.bigSongCard);
    const bool holds = row.closest.size() == 3 && !firstAmong && row.cardFrames.size() == 3 && below &&
                       row.seeAllShown && !ownCard;
    return {text, holds};
}

LaterNote homeMenuNote(const QStringList &titles, const QStringList &expectedNames, bool menuShown)
{
    const QString text = QStringLiteral("the card's menu: ") + textListLiteral(titles);
    // Six titles are expected: the heading, three songs at 1 to 3, one at 4 that is not compared,
    // and "See all songs" last. The loop stops at the first mismatch, and value() gives an empty
    // string when fewer than three names are expected, so a short list fails without an index out
    // of range.
    bool holds = !titles.isEmpty() && titles.first() == QStringLiteral("Pick another song") &&
                 titles.last() == QStringLiteral("See all songs") && titles.size() == 6;
    for (int i = 0; holds && i < 3; ++i)
        holds = titles.at(i + 1) == expectedNames.value(i);
    return {text, holds && menuShown};
}

LaterNote homeLineNote(const QString &line, bool hearShown, bool helpShown, bool openShown)
{
    return {QStringLiteral("its line: \"") + line + QStringLiteral("\", with three buttons"),
            hearShown && helpShown && openShown && line.contains(QStringLiteral("memos."))};
}

LaterNote newMemosColumnNote(const NewMemosColumn &column)
{
    const QString text = QStringLiteral("with nothing new the column says so (") + hcWhole(column.before.height()) +
                         QStringLiteral(" tall); with 3 new memos it says \"") + newSinceSummary(3, 1) +
                         QStringLiteral("\" and has a row each (") + hcWhole(column.after.height()) +
                         QStringLiteral(" tall), with Add on the ") + QString::number(column.offered) +
                         QStringLiteral(" that are offered a song");
    // A missing mark has height 0 and fails at once. The growth must be more than 100: from 120
    // tall, 220 fails and 221 holds. The summary in the text is made from the fixed counts, not
    // read from the column.
    const bool holds = column.before.height() > 0 && column.rowsShown &&
                       column.after.height() > column.before.height() + 100 && column.adds == column.offered;
    return {text, holds};
}

HomeLayoutReading homeLayoutReading(const QRectF &column, const QRectF &closest, const QRectF &big, double windowWidth,
                                    double scale)
{
    HomeLayoutReading reading;
    reading.beside = column.left() >= big.right() && big.top() > column.top();
    reading.under = column.top() >= closest.bottom() && column.left() < big.left() + 1;
    // The page's margins are 28 a side and grow with the scale: at scale 1.25 they take 70,
    // leaving 930 of a 1000 wide window. The column's own maximum width caps the result.
    const double room = std::min(homeColumnWidth(scale), windowWidth - 2 * 28 * scale);
    reading.room = room >= SideOrUnder::sideBySideFrom(scale);
    return reading;
}

LaterNote homeLayoutNote(const HomeLayoutReading &at1400, const HomeLayoutReading &at1000, int width)
{
    const QString text = QStringLiteral("at 1400 wide the new memos column sits beside the cards (") +
                         hcBool(at1400.beside) + QStringLiteral("); at 1000 it drops under the song cards (") +
                         hcBool(at1000.under) + QStringLiteral("), and the window is no wider for it (") +
                         QString::number(width) + QStringLiteral(")");
    // The position and the computed room must agree at both widths, so a column that drops down
    // while there is room beside the cards fails too. The exact 1000 shows that the content did
    // not hold the window wider.
    return {text, at1400.beside && at1400.room && at1000.under && !at1000.room && width == 1000};
}

LaterNote homeOpenSongNote(const HomeOpenSong &open)
{
    const QString where = open.button ? hcWhole(open.button->center().x()) + QStringLiteral(", ") +
                                            hcWhole(open.button->center().y())
                                      : QStringLiteral("nowhere");
    const QString text = QStringLiteral("\"Open song\" opens the song (") + hcBool(open.showing) + QStringLiteral(", ") +
                         hcBool(open.selectedIsD) + QStringLiteral(", button at ") + where +
                         QStringLiteral("), and it stays the one to pick up");
    // The page, the selection and the button's place appear in the text only; the wait's answer, a
    // known song and its touch decide.
    return {text, open.opened && open.d && open.touched};
}

// With a and b unseen at the start, b, c and x unseen now, and x the check's own, the result is b,
// c: a was seen meanwhile, c is new since, and x was not unseen before. A check's memo that was
// unseen at the start returns to the list even if the run marked it seen.
NewMemosFile newMemosPutBack(const NewMemosFile &saved, const NewMemosFile &now, const QSet<QString> &checkIDs)
{
    NewMemosFile back = now;
    for (const QString &id : checkIDs) {
        if (const auto was = saved.arrived.constFind(id); was != saved.arrived.constEnd())
            back.arrived.insert(id, *was);
        else
            back.arrived.remove(id);
    }
    // The saved order first, for what was unseen then and is still (or again, for the check's
    // own memos) unseen; then what became unseen since.
    QStringList unseen;
    for (const QString &id : saved.unseen)
        if (checkIDs.contains(id) || now.unseen.contains(id))
            unseen << id;
    for (const QString &id : now.unseen)
        if (!checkIDs.contains(id) && !unseen.contains(id))
            unseen << id;
    back.unseen = unseen;
    return back;
}

QCoro::Task<bool> home27Check(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    PickUpStore &store = app.finish().pickUpStore();
    // Reads the pick, the touched songs and the marks before the lines below empty them; taken
    // later, the put-back would store the emptied state.
    Home27Run run{{}, app, window, window->geometry(), store.picked(), store.touched(), app.newMemos().file(), {}, {}, {}};
    const QString title = QStringLiteral("Home 27 test");
    framesUnconstrained() = true;
    hoverHolds().forgetMarksOnDisappear = true;
    hcEmptyPickUp(store);
    app.arrivals().newSinceList().setIds({});

    run.openSongs = unfinishedSongsByCloseness(app);
    if (run.openSongs.size() < 4) {
        run.checks.note(QStringLiteral("four open songs to try it on (") + QString::number(run.openSongs.size()) +
                            QLatin1Char(')'),
                        false);
        run.checks.report(title);
        hcPutBack(run);
        co_return run.checks.holds;
    }
    co_await showHomeAndSettle(app);

    // Each reading builds on the one before. With open songs S0 to S3, nothing set gives S0,
    // touching S2 gives S2, and picking S3 while S2 is still touched gives S3, which shows that a
    // pick outranks a touch and a touch outranks closeness.
    const std::optional<QUuid> a = pickUpSong(app);
    run.bigCardSong = a;
    store.touch(run.openSongs.at(2), QDateTime::currentDateTimeUtc());
    const std::optional<QUuid> b = pickUpSong(app);
    store.pick(run.openSongs.at(3));
    const std::optional<QUuid> c = pickUpSong(app);
    hcEmptyPickUp(store);
    const LaterNote bigCard = bigCardSongNote(a, b, c, run.openSongs, hcSongName(app, a));
    run.checks.note(bigCard.text, bigCard.holds);

    co_await showHomeAndSettle(app);
    co_await checkHomeCards(run);
    co_await checkNewMemosColumn(run);
    co_await checkHomeLayout(run);
    co_await showHomeAndSettle(app);
    co_await pause(600);

    HomeOpenSong open;
    // Read before the click, because opening a song is expected to touch it. The touched songs
    // were emptied earlier, so a touch found afterwards was made since then.
    open.d = pickUpSong(app);
    if (const std::optional<QRectF> button = markFrame(QStringLiteral("home:pickup:open")))
        co_await click(framePoint(*button, 0.5, 0.5, window), window);
    const std::optional<QUuid> d = open.d;
    open.opened = co_await waitUntil(2, [&] { return songPageOpen(app, d); });
    open.showing = app.showingSongPage();
    open.selectedIsD = app.songs().selectedSongID() == open.d;
    // Looked up again after the click, so the text says "nowhere" when Home's button is no longer
    // marked; that alone does not fail the note.
    open.button = markFrame(QStringLiteral("home:pickup:open"));
    open.touched = open.d && pickUpTouched(*open.d, store);
    const LaterNote openNote = homeOpenSongNote(open);
    run.checks.note(openNote.text, openNote.holds);

    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    run.checks.report(title);
    hcPutBack(run);
    co_return run.checks.holds;
}

} // namespace vellory
