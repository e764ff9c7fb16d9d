/*
 * Drives simulated drags of files from outside over the main window and notes whether the hint,
 * its tag and the drop behave as claimed. The check first hovers without letting go, over empty
 * page space, a song's card, the Loose ideas card and the other tabs; a second phase then drops
 * four recordings and takes drops back through their toasts. One run object carries the current
 * drag, the place in the toast history and the claims through both phases. Order matters: the last
 * drop reuses the first file and needs its earlier undo to have taken that memo out of the song.
 * The window can go away during a wait, so it is looked at again before further use.
 */
#include "selfcheck/session24/drop_hint_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/connections/connections_ui.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/windows/windows_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/outside_drag.h"
#include "selfcheck/session24/drop_hint_notes.h"
#include "songs/songs_model.h"
#include "ui/design/motion/motion.h"
#include "ui/home/home_view.h"
#include "ui/songs/song_card.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace vellory {
namespace {

const QString kDropHintTitle = QStringLiteral("Drop hint test");

// QUuid's text is lower case, so it is raised here to give the form the card marks are looked up
// by: "card:" and the id without braces.
QString dropHintCardMark(const QUuid &song)
{
    return QStringLiteral("card:") + song.toString(QUuid::WithoutBraces).toUpper();
}

// The class name of the widget the drag is over now; none when nothing took it.
std::optional<QString> dropHintTakenBy(const OutsideDragRun &drag)
{
    if (!drag.target())
        return std::nullopt;
    // The meta-object names the nearest class that declares Q_OBJECT, whatever the static type of
    // the pointer.
    return QString::fromLatin1(drag.target()->metaObject()->className());
}

// The recordings' folder: outside the app's private folder, whose files a drop leaves out as
// the app's own, yet made fresh with a name no one else can have taken (mode 0700), and
// removed without following links.
class DropHintFolder
{
public:
    DropHintFolder()
    {
        // QTemporaryDir replaces the XXXXXX with characters that make the name unique, so two runs
        // in the same second still get separate folders.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/s24-drophint-") +
                          QString::number(QDateTime::currentSecsSinceEpoch()) + QStringLiteral("-XXXXXX"));
        // m_path stays empty here, and that is how ok(), filePath() and the destructor know there
        // is no folder.
        if (!dir.isValid())
            return;
        // Without this the folder would be deleted as soon as the constructor's local `dir` goes
        // out of scope. Removing it is the destructor's job from here on.
        dir.setAutoRemove(false);
        m_path = dir.path();
    }
    ~DropHintFolder()
    {
        if (!m_path.isEmpty())
            removeTreeNoFollow(m_path);
    }
    // A copy would own the same folder, and the first of the two to go would remove it under the
    // other.
    DropHintFolder(const DropHintFolder &) = delete;
    DropHintFolder &operator=(const DropHintFolder &) = delete;

    bool ok() const { return !m_path.isEmpty(); }
    // With no folder the answer is empty, because QDir of an empty path means the working
    // directory and the file would land there.
    QString filePath(const QString &name) const { return m_path.isEmpty() ? QString() : QDir(m_path).filePath(name); }

private:
    QString m_path;
};

// State shared by the hover part and the drop phase. It lives in session24DropHintTest's coroutine
// frame, so helpers may hold it by reference while that coroutine awaits them.
struct DropHintRun
{
    DropHintRun(AppModel &model, QWidget *mainWindow) : app(model), window(mainWindow) {}

    AppModel &app;
    // Turns null when the window is destroyed. Test it after a co_await before using the window
    // again.
    QPointer<QWidget> window;
    Session24Tests::Checks checks;
    // Filled in step with `names`, so one index means the same recording in both. The drops refer
    // to recordings by position, 0 to 3.
    QStringList files;
    QStringList names;
    QUuid song;
    QString songName;
    std::unique_ptr<OutsideDragRun> drag;
    // Length of the toast history at the last markToasts(). The toast questions start from here,
    // so with 5 toasts already in the history the next one is the first that counts, and an
    // earlier drop's message can't satisfy a later wait.
    qsizetype toastMark = 0;

    void note(const DropHintNote &n) { checks.note(n.text, n.holds); }
    OutsideDrop &drop() const { return app.windows().outsideDrop(); }
    DropOverlayState &overlay() const { return app.windows().dropOverlay(); }
    QRectF pageArea() const { return drop().pageArea(); }
    const QStringList &history() const { return app.cornerCards().toastHistory(); }
    QStringList toasts() const { return toastsSince(history(), toastMark); }
    void markToasts() { toastMark = history().size(); }
    bool addedToSong() const { return toastsSayAddedTo(songName, history(), toastMark); }
    bool toastsInclude(const QString &text) const { return toasts().contains(text); }
    // Searches afresh on each call and is empty until the recording's memo is found, which is what
    // lets the waits below use it as a sign of arrival. An index out of range searches for an
    // empty name.
    QString memoOf(int index) const
    {
        const std::optional<Memo> memo = memoOriginallyTitled(names.value(index), app.songs());
        return memo ? memo->id : QString();
    }
    // The id is empty while a memo hasn't arrived; that counts as not listed, without asking the
    // song.
    bool songLists(const QString &memoID) const { return !memoID.isEmpty() && songContains(song, memoID, app.songs()); }
    bool looseLists(const QString &memoID) const
    {
        return !memoID.isEmpty() && app.songs().state().looseIDs.contains(memoID);
    }
    bool inLibrary(const QString &memoID) const
    {
        // Held in a local so that both iterators belong to the same list.
        const QList<Memo> all = app.songs().allMemos();
        return std::any_of(all.cbegin(), all.cend(), [&memoID](const Memo &memo) { return memo.id == memoID; });
    }
    // Empty both when no toast action is there and when the action carries no token.
    std::optional<QUuid> actionToken() const
    {
        const std::optional<ToastAction> action = app.connectionsUI().toastAction();
        return action ? action->token : std::nullopt;
    }
    std::optional<QString> actionText() const
    {
        const std::optional<ToastAction> action = app.connectionsUI().toastAction();
        return action ? std::optional<QString>(action->text) : std::nullopt;
    }
    // Does nothing without a token; the note that follows an undo then shows that the memo didn't
    // move.
    void undo(const std::optional<QUuid> &token)
    {
        if (token)
            app.cornerCards().undoFromToast(*token);
    }
    // A new drag of one file over the window, moved to a content point.
    void startDrag(int file, QPointF at)
    {
        // The new drag is built before the old one is destroyed, since the assignment happens
        // last. A file index out of range gives an empty path.
        drag = std::make_unique<OutsideDragRun>(QStringList{files.value(file)}, window.data());
        drag->move(at);
    }
    void endHover()
    {
        // Ends the hover without a drop. The drag object stays until startDrag replaces it.
        if (drag)
            drag->leave();
    }
};

// Both stay false when the drag never reached its target. `taken` is what the drop itself
// returned; `arrived` says whether the awaited result came in time, so a drop can be taken and
// still not arrive.
struct DropHintLanding
{
    bool taken = false;
    bool arrived = false;
};

// Moves the drag to `point` until a drop there would do `wanted`, as a user waits for the tag
// before letting go: the page may still be laying itself out after the last change, so the
// point is found again at every look. A drag that never gets there is noted with what it did.
QCoro::Task<bool> dropHintAim(DropHintRun &run, std::function<std::optional<QPointF>()> point,
                              OutsideDrop::Effect wanted, QString where)
{
    // Capturing by reference works because the lambda and the parameters live in this coroutine's
    // frame until the wait ends.
    const auto aimed = [&run, &point, &wanted] {
        const std::optional<QPointF> at = point();
        if (!at || !run.drag)
            return false;
        // Moving is part of each look: the effect is read straight after the drag has been put on
        // the point's latest position.
        run.drag->move(*at);
        return run.drop().effect() == wanted;
    };
    const bool there = co_await waitUntil(10, aimed);
    // Reaching the target isn't noted, since the caller makes its own claim about what follows.
    if (!there)
        run.checks.note(QStringLiteral("the drag comes over ") + where + QStringLiteral(" before it is let go (effect ") +
                            dropHintEffectText(run.drop().effect()) + QLatin1Char(')'),
                        false);
    co_return there;
}

std::function<std::optional<QPointF>()> dropHintMiddleOf(const QString &mark)
{
    // The mark is captured by value because the returned function outlives the argument. The frame
    // is looked up at each call, so a card that moves is followed.
    return [mark]() -> std::optional<QPointF> {
        const std::optional<QRectF> frame = markFrame(mark);
        return frame ? std::optional<QPointF>(frame->center()) : std::nullopt;
    };
}

// One drop on a card as every such drop of the check makes it: the toasts marked, a drag of
// one file brought over the card until the card is its target, the drop, then the wait for
// its arrival.
QCoro::Task<DropHintLanding> dropHintDropOn(DropHintRun &run, int file, QString mark, OutsideDrop::Effect wanted,
                                            QString where, std::function<bool()> arrival)
{
    // Must come before the drop, so that `arrival` judges this drop's toasts and not those of the
    // one before.
    run.markToasts();
    const std::optional<QPointF> start = dropHintMiddleOf(mark)();
    // A mark without a frame yet starts the drag at the origin; the aiming below moves it once the
    // card is found.
    run.startDrag(file, start.value_or(QPointF(0, 0)));
    DropHintLanding landing;
    // Gives up without letting go, so the file isn't added in some other place.
    if (!co_await dropHintAim(run, dropHintMiddleOf(mark), wanted, where)) {
        run.endHover();
        co_return landing;
    }
    landing.taken = run.drag->drop();
    landing.arrived = co_await waitUntil(30, arrival);
    co_return landing;
}

// The id is taken by value: the coroutine keeps its own copy across the wait, whatever becomes of
// the caller's string.
QCoro::Task<bool> dropHintLabelsFor(DropHintRun &run, QString memoID)
{
    // An empty id can't become labelled, so the wait then runs to its limit and gives false.
    const auto labelled = [&run, &memoID] { return !memoID.isEmpty() && listenerHasLabels(memoID, run.app); };
    co_return co_await waitUntil(120, labelled);
}

// Steps 18 to 36: the drops, their toasts and undos. Ends by returning; the caller reports.
QCoro::Task<> dropHintDropPhase(DropHintRun &run)
{
    AppModel &app = run.app;
    const QString cardMark = dropHintCardMark(run.song);
    // Nothing has been dropped yet, so returning here leaves the library as it was.
    if (!markFrame(cardMark) || !run.window)
        co_return;
    const OutsideDrop::Effect onSong = OutsideDrop::Effect::onSong(run.song);
    const QString songsCard = run.songName + QStringLiteral("'s card");

    // On the song's card.
    const auto onCardArrived = [&run] { return !run.memoOf(0).isEmpty() && run.addedToSong(); };
    // Arrival needs both the memo and a toast that names the song; either alone keeps the wait
    // going.
    const DropHintLanding onCard = co_await dropHintDropOn(run, 0, cardMark, onSong, songsCard, onCardArrived);
    const QString memo1 = run.memoOf(0);
    // Read now, because the wait for labels below can be long and the toast action may no longer
    // be this drop's by then.
    std::optional<QUuid> token = run.actionToken();
    run.note(dropHintOnCardNote(run.songName, onCard.taken, onCard.arrived, run.songLists(memo1), run.actionText(),
                                token.has_value()));
    run.note(dropHintOneToastNote(run.songName, run.toasts()));
    // Waited for before the undo, so the note can tell whether the memo is still in the song once
    // it has been listened to.
    const bool labelled = co_await dropHintLabelsFor(run, memo1);
    run.note(dropHintListenedNote(labelled, run.songLists(memo1)));
    run.undo(token);
    co_await pause(300);
    // Undoing a drop on a song should move the memo to Loose ideas, not out of the library, so
    // both lists are asked.
    run.note(dropHintOutOfSongNote(run.songLists(memo1), run.looseLists(memo1)));

    // On the song's open page.
    app.openSong(run.song, true);
    co_await pause(900);
    if (!run.window)
        co_return;
    // Centred, 40 above the bottom edge: a page area from (0, 0) to (1000, 800) gives (500, 760).
    // The area is read at each call, as the layout may still be settling.
    const auto lowOnPage = [&run]() -> std::optional<QPointF> {
        const QRectF area = run.pageArea();
        return QPointF(area.center().x(), area.bottom() - 40);
    };
    run.startDrag(1, *lowOnPage());
    // The tag is waited for only once the song is the target. The note below is made either way,
    // with what was seen.
    if (co_await dropHintAim(run, lowOnPage, onSong, run.songName + QStringLiteral("'s open page")))
        co_await waitUntil(2, [&run] { return run.drop().tagShownAtMs.has_value(); });
    // Describes the hover, so it has to be read before the drop.
    run.note(dropHintSongPageNote(run.songName, run.song, run.drop().effect(), run.overlay().isShowing(),
                                  run.drop().tagShownAtMs.has_value()));
    saveSnapshot(QStringLiteral("s24-drop-on-song-page"), false);
    run.markToasts();
    const bool pageTaken = run.drag->drop();
    const auto onPageArrived = [&run] { return !run.memoOf(1).isEmpty() && run.addedToSong(); };
    const bool pageArrived = co_await waitUntil(30, onPageArrived);
    const QString memo2 = run.memoOf(1);
    run.note(dropHintFiledThereNote(run.songName, pageTaken, pageArrived, run.songLists(memo2)));
    // The answer isn't needed; the wait lets the listening to this memo finish, or reach its
    // limit, before the next drop.
    co_await dropHintLabelsFor(run, memo2);

    // On Loose ideas, undone out of the library, then dropped again.
    app.navigation().showTab(AppTab::home);
    co_await pause(900);
    if (!run.window)
        co_return;
    const QString looseMark = QStringLiteral("tile:loose");
    // Loose ideas counts as a song with an id of its own, so the same effect serves for it.
    const OutsideDrop::Effect intoLoose = OutsideDrop::Effect::onSong(SongsModel::looseIdeasID());
    const QString looseCard = QStringLiteral("the Loose ideas card");
    std::optional<QRectF> loose = co_await bringMarkIntoDropPage(run.app, looseMark, run.window);
    if (!loose) {
        // A missing card is a failed claim, but the phase goes on with the drop on empty page
        // space.
        run.checks.note(QStringLiteral("the Loose ideas card is on Home"), false);
    } else {
        const QString addedToLoose = QStringLiteral("Added to Loose ideas.");
        const auto onLooseArrived = [&run, &addedToLoose] {
            return !run.memoOf(2).isEmpty() && run.toastsInclude(addedToLoose);
        };
        const DropHintLanding onLoose = co_await dropHintDropOn(run, 2, looseMark, intoLoose, looseCard, onLooseArrived);
        const QString memo3 = run.memoOf(2);
        token = run.actionToken();
        run.note(dropHintOnLooseNote(onLoose.taken, onLoose.arrived, run.looseLists(memo3), token.has_value()));
        co_await dropHintLabelsFor(run, memo3);
        run.undo(token);
        co_await pause(300);
        // Unlike the undo on a song's card, this one should take the memo out of the app: listed
        // among the removed ids and gone from the library.
        run.note(dropHintOutOfAppNote(!memo3.isEmpty() && app.songs().removedIDs().contains(memo3),
                                      run.inLibrary(memo3)));
        if (!run.window)
            co_return;
        // Looked up again, because the waits since the first drop give Home time to change its
        // layout.
        loose = co_await bringMarkIntoDropPage(run.app, looseMark, run.window);
        if (loose) {
            // The same file should bring back the same memo, so arrival is the old id leaving the
            // removed ones, together with a new toast.
            const auto backArrived = [&run, &memo3, &addedToLoose] {
                return !run.app.songs().removedIDs().contains(memo3) && run.toastsInclude(addedToLoose);
            };
            const DropHintLanding again = co_await dropHintDropOn(run, 2, looseMark, intoLoose, looseCard, backArrived);
            run.note(dropHintLooseAgainNote(again.taken, again.arrived, !memo3.isEmpty() && run.inLibrary(memo3),
                                            run.toasts()));
        }
    }

    // On empty page space.
    if (!run.window)
        co_return;
    run.markToasts();
    // Just inside the top left corner, where no card is expected: an area starting at (0, 60)
    // gives (12, 70).
    const auto nearTopLeft = [&run]() -> std::optional<QPointF> {
        const QRectF area = run.pageArea();
        return QPointF(area.left() + 12, area.top() + 10);
    };
    run.startDrag(3, *nearTopLeft());
    co_await dropHintAim(run, nearTopLeft, OutsideDrop::Effect::page(), QStringLiteral("empty page space"));
    // Copied before the drop, so the note tells which effect the file was let go under.
    const std::optional<OutsideDrop::Effect> effectBefore = run.drop().effect();
    const bool spaceTaken = run.drag->drop();
    const QString oneAdded = QStringLiteral("1 added.");
    const auto spaceArrived = [&run, &oneAdded] { return !run.memoOf(3).isEmpty() && run.toastsInclude(oneAdded); };
    const bool spaceCame = co_await waitUntil(30, spaceArrived);
    run.note(dropHintOnPageNote(effectBefore, spaceTaken, spaceCame, run.toasts()));
    co_await dropHintLabelsFor(run, run.memoOf(3));
    co_await pause(1500);
    app.navigation().showTab(AppTab::home);
    co_await pause(900);

    // The first file again, already in the library, on the song's card.
    if (!run.window)
        co_return;
    // Asked for again, since the memo has been through a drop and an undo since it was first
    // found.
    const QString memo1Now = run.memoOf(0);
    const std::optional<QRectF> cardNow = co_await bringMarkIntoDropPage(run.app, cardMark, run.window);
    // The memo must be outside the song first; otherwise half of the arrival test below would be
    // true before the drop.
    if (!cardNow || run.songLists(memo1Now)) {
        run.checks.note(
            QStringLiteral("the song's card is on Home and the first dropped memo is outside the song"), false);
        co_return;
    }
    const auto refiled = [&run, &memo1Now] { return run.songLists(memo1Now) && run.addedToSong(); };
    const DropHintLanding refile = co_await dropHintDropOn(run, 0, cardMark, onSong, songsCard, refiled);
    token = run.actionToken();
    const QString title = memoTitle(memo1Now.isEmpty() ? std::nullopt : std::optional<QString>(memo1Now), app.songs());
    const QList<Memo> all = app.songs().allMemos();
    // Counts memos by title to tell refiling from a second import: one means the existing memo was
    // used, two that another was added.
    const qsizetype copies =
        std::count_if(all.cbegin(), all.cend(), [&title](const Memo &memo) { return memo.title == title; });
    run.note(dropHintAlreadyInNote(run.songName, refile.taken, refile.arrived, token.has_value(), copies, run.toasts()));
    run.undo(token);
    co_await pause(300);
    // The undo should return the memo to where it was before this drop, outside the song and in
    // Loose ideas.
    run.note(dropHintPutBackNote(run.songLists(memo1Now), run.looseLists(memo1Now)));
}

} // namespace

// Cards come in the order closestCards() gives them, which matters because dropHintSong takes the
// first. No window or no Home view gives an empty list.
QList<QUuid> homeSongCardIDs(QWidget *window)
{
    QList<QUuid> ids;
    const HomeView *home = window ? window->findChild<HomeView *>() : nullptr;
    if (!home)
        return ids;
    for (const SongCard *card : home->closestCards())
        ids.append(card->songID());
    return ids;
}

// A card on Home wins over the songs' own order: cards B, A with songs A, B give B. Empty when
// both lists are.
std::optional<QUuid> dropHintSong(const QList<QUuid> &homeCards, const QList<QUuid> &sortSongs)
{
    if (!homeCards.isEmpty())
        return homeCards.first();
    if (!sortSongs.isEmpty())
        return sortSongs.first();
    return std::nullopt;
}

// Returns false without the check's report when the window is missing or goes away while hovering,
// or when the cards or recordings it needs aren't there. Otherwise the answer is that of the
// report on the claims.
QCoro::Task<bool> session24DropHintTest(AppModel &app)
{
    QWidget *mainWindow = mainWindowForTests();
    if (!mainWindow)
        co_return false;
    DropHintRun run(app, mainWindow);
    // Sized before any frame or pixel is read, because the points used below come from the
    // laid-out page.
    resizeMainWindow(1280, 820);
    app.navigation().showTab(AppTab::home);
    co_await pause(900);
    if (!run.window)
        co_return false;

    // Lives until this coroutine ends, so the files outlast the drops; the first one is dropped a
    // second time near the end.
    DropHintFolder folder;
    const int seed = dropHintSeed(QDateTime::currentSecsSinceEpoch());
    for (const DropHintRecording &recording : dropHintRecordings(seed)) {
        const QString file = folder.filePath(recording.name + QStringLiteral(".m4a"));
        // File and name are added together, and only once the tone is written. A failure would
        // shift the later positions, which the test for four files below catches.
        if (folder.ok() && writeTestTone(file, recording.seconds, recording.hertz)) {
            run.files << file;
            run.names << recording.name;
        }
    }

    QList<QUuid> sortSongs;
    for (const Song &song : app.songs().state().songs)
        sortSongs << song.id;
    const std::optional<QUuid> song = dropHintSong(homeSongCardIDs(run.window), sortSongs);
    const std::optional<QRectF> card = song ? markFrame(dropHintCardMark(*song)) : std::nullopt;
    const std::optional<QRectF> looseTile = markFrame(QStringLiteral("tile:loose"));
    if (run.files.size() < 4 || !card || !looseTile) {
        harnessNote(QStringLiteral("Drop hint test: no card on Home, or the recordings couldn't be made. Holds: false"));
        co_return false;
    }
    run.song = *song;
    run.songName = app.songs().songName(run.song);
    // Two probe points on the card's centre line, one just above its top edge and one just inside.
    // For a top at 200 they lie at 199 and 200.5. Their colours are taken before the drag starts,
    // as the base for the lift note.
    const QPointF above(card->center().x(), card->top() - 1);
    const QPointF inside(card->center().x(), card->top() + 0.5);
    const std::optional<QColor> aboveBefore = pixelColour(run.window, above.x(), above.y());
    const std::optional<QColor> insideBefore = pixelColour(run.window, inside.x(), inside.y());

    // Away from any card, near the page's top left corner.
    QRectF area = run.pageArea();
    run.startDrag(0, QPointF(area.left() + 12, area.top() + 10));
    co_await pause(250);
    if (!run.window)
        co_return false;
    run.note(dropHintReachedNote(dropHintTakenBy(*run.drag), run.overlay().targeted()));
    const auto countedOne = [&run] { return run.overlay().count() == 1; };
    // The count is waited for, as it may come later than the hover itself.
    const bool countWasOne = co_await waitUntil(3, countedOne);
    run.note(dropHintPageNote(run.drop().effect(), run.overlay().isShowing(), countWasOne, run.overlay().line()));
    saveSnapshot(QStringLiteral("s24-drop-page"), false);

    // Over the song's card.
    const qint64 pointerAtMs = OutsideDrop::clockMs();
    // The clock is read just before this move, so the time the tag appeared can be measured from
    // the pointer's arrival.
    run.drag->move(card->center());
    const auto tagShown = [&run] { return run.drop().tagShownAtMs.has_value(); };
    co_await waitUntil(1, tagShown);
    run.note(dropHintCardNote(run.songName, run.song, run.drop().effect(), run.drop().tagShownAtMs, pointerAtMs,
                              run.overlay().isShowing()));
    run.note(dropHintPointerNote(run.drop().pointer(), *card));
    co_await pause(250);
    if (!run.window)
        co_return false;
    // Compares the two probe points with their colours from before the drag; the reduced-motion
    // setting goes along, as it bears on how the card may lift.
    run.note(dropHintLiftNote(aboveBefore, insideBefore, pixelColour(run.window, above.x(), above.y()),
                              pixelColour(run.window, inside.x(), inside.y()), reduceMotion()));
    saveSnapshot(QStringLiteral("s24-drop-on-card"), false);

    // Over the Loose ideas card, then away.
    const std::optional<QRectF> loose = co_await bringMarkIntoDropPage(run.app, QStringLiteral("tile:loose"), run.window);
    if (!run.window)
        co_return false;
    if (!loose) {
        run.checks.note(QStringLiteral("the Loose ideas card could be brought into view"), false);
        // The drag is still over the window here and has to leave, or the wait below for the hint
        // to clear would run to its limit.
        run.endHover();
        co_await pause(200);
    } else {
        const OutsideDrop::Effect onLoose = OutsideDrop::Effect::onSong(SongsModel::looseIdeasID());
        // Reaching the card comes first; then the overlay gets time to go, since it may still be
        // showing from before.
        if (co_await dropHintAim(run, dropHintMiddleOf(QStringLiteral("tile:loose")), onLoose,
                                 QStringLiteral("the Loose ideas card")))
            co_await waitUntil(3, [&run] { return !run.overlay().isShowing(); });
        run.note(dropHintLooseNote(run.drop().effect(), run.overlay().isShowing()));
        saveSnapshot(QStringLiteral("s24-drop-on-loose"), false);
        run.endHover();
        co_await pause(200);
    }
    // The effect, the targeted state and the overlay may clear at different moments, so the wait
    // asks for the three together.
    co_await waitUntil(3, [&run] {
        return !run.drop().effect() && !run.overlay().targeted() && !run.overlay().isShowing();
    });
    run.note(dropHintLeftNote(run.drop().effect(), run.overlay().targeted(), run.overlay().isShowing()));

    // The other tabs keep the hint small; All keeps the big effect.
    const struct
    {
        AppTab tab;
        const char *name;
    } tabs[] = {{AppTab::songs, "Songs"}, {AppTab::connections, "Connections"}, {AppTab::heard, "Sounds"}};
    for (const auto &tab : tabs) {
        app.navigation().showTab(tab.tab);
        co_await pause(700);
        if (!run.window)
            co_return false;
        // Read again for each tab, as the page area may differ between them. The drag starts near
        // the top right corner, 14 in and 8 down: a right edge at 1000 gives x 986.
        area = run.pageArea();
        run.startDrag(0, QPointF(area.right() - 14, area.top() + 8));
        co_await pause(200);
        co_await waitUntil(3, [&run] {
            return run.drop().effect() == OutsideDrop::Effect::page() && run.overlay().targeted() &&
                   !run.overlay().isShowing();
        });
        run.note(dropHintTabNote(QString::fromLatin1(tab.name), run.drop().effect(), run.overlay().targeted(),
                                 run.overlay().isShowing()));
        // The drag leaves before the next tab is shown, so a hint seen there belongs to that tab's
        // own drag.
        run.endHover();
        co_await pause(150);
    }
    app.navigation().showTab(AppTab::all);
    co_await pause(700);
    if (!run.window)
        co_return false;
    // On this tab the middle of the page is enough, since the big effect is expected for the page
    // as a whole.
    run.startDrag(0, run.pageArea().center());
    co_await pause(300);
    co_await waitUntil(3, [&run] {
        return run.drop().effect() == OutsideDrop::Effect::big() && run.overlay().isShowing() && run.overlay().targeted();
    });
    run.note(dropHintAllTabNote(run.overlay().line(), dropHintTakenBy(*run.drag), run.drop().effect(),
                                run.overlay().isShowing(), run.overlay().targeted()));
    saveSnapshot(QStringLiteral("s24-drop-all-tab"), false);
    run.endHover();
    co_await pause(300);
    // The drop phase looks for the song's card straight away and ends if it has no frame, so Home
    // must be showing and settled first.
    app.navigation().showTab(AppTab::home);
    co_await pause(900);

    co_await dropHintDropPhase(run);
    // Reached even when the drop phase returned early; the claims noted up to then are reported.
    co_return run.checks.report(kDropHintTitle);
}

} // namespace vellory
