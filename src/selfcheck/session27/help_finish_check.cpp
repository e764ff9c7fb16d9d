/*
 * Drives the "Help me finish" feature through the real main window and judges it in twelve notes.
 * It first picks memos and songs from the user's own library, then plants part overrides and two
 * pair scores so the resulting ideas can be predicted. The note builders take facts already
 * measured and return a text with a verdict, so the waiting and clicking stay in the coroutine at
 * the end. That coroutine runs its steps in a fixed order, because later ones need the page, the
 * panel or the undo state left by earlier ones. Overrides and pair scores are saved before
 * planting and handed back at both exits that follow.
 */
#include "selfcheck/session27/help_finish_check.h"

#include "analysis/goodbits/could_be.h"
#include "app/memo_menu.h"
#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/connections/connections_model.h"
#include "model/connections/connections_ui.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/finish/finish_model.h"
#include "model/navigation/navigation_model.h"
#include "model/relations/relations_model.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/later_probes.h"
#include "songs/songs_model.h"
#include "study/finish_line.h"
#include "ui/design/environment/film_director.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

const QString kOtherTakes = QStringLiteral("Other takes");

QString hfBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Clicks the middle of the mark; a missing mark is no click.
QCoro::Task<> hfClickMark(const QString &id, QWidget *window)
{
    // A missing mark isn't reported here. The caller sees it when the wait after the click runs
    // out and its note fails.
    const std::optional<QRectF> frame = markFrame(id);
    if (frame && window)
        co_await click(framePoint(*frame, 0.5, 0.5, window), window);
}

bool hfListsMemo(const QList<HelpFinish::Idea> &ideas, const QString &memoID)
{
    return std::any_of(ideas.begin(), ideas.end(), [&](const HelpFinish::Idea &idea) { return idea.memoID == memoID; });
}

// Returns a pointer into `library.songs`, or null when no song fits. It is good only while that
// library lives and its list is unchanged, so callers copy out what they keep.
const HelpFinishLibrary::Song *hfFirstSong(const HelpFinishLibrary &library,
                                           const std::function<bool(const HelpFinishLibrary::Song &)> &fits)
{
    for (const HelpFinishLibrary::Song &song : library.songs)
        if (fits(song))
            return &song;
    return nullptr;
}

// The library as the choice reads it: sidebar order, finished songs and Loose ideas out.
HelpFinishLibrary hfLibraryOf(AppModel &app)
{
    HelpFinishLibrary library;
    SongsModel &songs = app.songs();
    for (const SongsModel::SidebarItem &item : songs.sidebarItems()) {
        if (item.id == SongsModel::looseIdeasID() || app.finish().isFinished(item.id))
            continue;
        const FinishLine::Progress progress = app.finish().finishProgress(item.id);
        // `missing` takes only the pieces that name a part. A song whose remaining pieces name
        // none ends up with an empty list and can't be chosen as the song to finish.
        HelpFinishLibrary::Song song{item.id, songs.memosOfSong(item.id), {}};
        for (const CouldBe::Piece &piece :
             CouldBe::needsLine({progress.partsFound, progress.hasLyrics, progress.hasBestTake}))
            if (piece.part)
                song.missing << *piece.part;
        library.songs << song;
    }
    library.loose = songs.memosOfSong(SongsModel::looseIdeasID());
    // Parts are looked up when the function is called, not when the library is built, so the
    // answer follows the overrides in force at that moment. The captured `app` must outlive the
    // library.
    library.parts = [&app](const Memo &memo) { return app.songParts().parts(memo); };
    return library;
}

} // namespace

// Picks everything the run works on, or nothing at all if one piece is lacking, so callers never
// get half-filled fixtures. The result holds copies and may outlive the library it was read from.
std::optional<HelpFinishFixtures> chooseHelpFinishFixtures(const HelpFinishLibrary &library)
{
    const HelpFinishLibrary::Song *song = hfFirstSong(library, [](const HelpFinishLibrary::Song &s) {
        return !s.missing.isEmpty() && s.memos.size() >= 2;
    });
    if (!song)
        return std::nullopt;
    // The loose idea must have no part yet, so that the part it shows later comes from the planted
    // override.
    const auto loose = std::find_if(library.loose.begin(), library.loose.end(),
                                    [&](const Memo &memo) { return library.parts(memo).isEmpty(); });
    // Two memos are needed here: one to be offered for the missing part, and a different one to be
    // the keeper under "Show me more".
    const HelpFinishLibrary::Song *other = hfFirstSong(library, [&](const HelpFinishLibrary::Song &s) {
        return s.id != song->id && s.memos.size() >= 2;
    });
    if (loose == library.loose.end() || !other)
        return std::nullopt;
    HelpFinishFixtures fixtures;
    fixtures.song = song->id;
    fixtures.part = song->missing.first();
    fixtures.looseMemo = *loose;
    fixtures.otherSong = other->id;
    fixtures.songMemo = song->memos.first();
    // The first memo is only the fallback; the loop prefers one with no part or already with the
    // missing part. With Chorus missing and memos tagged Verse, nothing, Chorus, the second
    // becomes `otherMemo` and the first becomes the keeper.
    fixtures.otherMemo = other->memos.first();
    for (const Memo &memo : other->memos) {
        const QStringList parts = library.parts(memo);
        if (parts.isEmpty() || parts.contains(fixtures.part)) {
            fixtures.otherMemo = memo;
            break;
        }
    }
    for (const Memo &memo : other->memos)
        if (memo.id != fixtures.otherMemo.id) {
            fixtures.keeper = memo;
            break;
        }
    // Taken before anything is planted or moved. The Add note compares the part after Undo with
    // this, so a memo that had the part must still have it, and one that hadn't must not.
    fixtures.otherMemoHadPart = library.parts(fixtures.otherMemo).contains(fixtures.part);
    return fixtures;
}

QString keeperPartFor(const QString &part)
{
    // Gives the first main part that differs from `part`: for main parts A, B it answers B for A,
    // and A for anything else. Empty if no main part differs.
    for (const QString &name : FinishLine::mainParts())
        if (name != part)
            return name;
    return {};
}

QMap<QString, QString> plantedOverrides(const QMap<QString, QString> &saved, const HelpFinishFixtures &fixtures,
                                        const QStringList &otherMemoParts)
{
    // Starts from a copy of the saved overrides, so memos outside the fixtures keep theirs. Only
    // the loose memo is given the missing part outright.
    QMap<QString, QString> overrides = saved;
    overrides.insert(fixtures.looseMemo.id, fixtures.part);
    // Reached only when the choice fell back to the first memo because each memo of the other song
    // has some other part. Memos with no part, or with the right one, are left as they are.
    if (!otherMemoParts.isEmpty() && !otherMemoParts.contains(fixtures.part))
        overrides.insert(fixtures.otherMemo.id, kOtherTakes);
    // A different part should keep the keeper out of the missing part's section and leave it for
    // "Show me more", which the section and more notes both test.
    overrides.insert(fixtures.keeper.id, keeperPartFor(fixtures.part));
    return overrides;
}

LaterNote helpFinishSectionNote(const HelpFinishIdeas &ideas, const HelpFinishFixtures &fixtures,
                                const QString &songName, const QHash<QString, Memo> &memos)
{
    // With no sections the pointer stays null, the listed lines are empty and the note fails
    // instead of reading a section that isn't there.
    const HelpFinishIdeas::Section *section = ideas.parts.isEmpty() ? nullptr : &ideas.parts.first();
    const QStringList lines = section ? ideaLines(section->ideas, memos) : QStringList();
    const QString text = QStringLiteral("for ") + songName + QStringLiteral(", which needs ") + fixtures.part.toLower() +
                         QStringLiteral(": loose ideas first, then memos from other songs (") + textListLiteral(lines) +
                         QStringLiteral("), at most 3");
    bool holds = section && section->part == fixtures.part && !section->ideas.isEmpty();
    if (holds) {
        const QList<HelpFinish::Idea> &list = section->ideas;
        // The planted loose memo may stand anywhere, since other loose ideas can rank above it,
        // but the planted outside memo must be last. Loose, loose, other holds; other, loose fails
        // because its first idea comes from a song.
        holds = !list.first().from && hfListsMemo(list, fixtures.looseMemo.id) &&
                list.last().memoID == fixtures.otherMemo.id && list.last().from == std::optional(fixtures.otherSong) &&
                list.size() <= 3 && !hfListsMemo(list, fixtures.keeper.id);
    }
    return {text, holds};
}

LaterNote helpFinishMoreNote(const HelpFinishIdeas &ideas, const HelpFinishFixtures &fixtures,
                             const QHash<QString, Memo> &memos)
{
    const QString text = QStringLiteral("\"Show me more\" holds what else fits, best first (") +
                         textListLiteral(ideaTitles(ideas.more, memos)) + QStringLiteral("), at most 5");
    // The keeper must lead the list, and neither memo already offered in the section may appear
    // again.
    const bool holds = !ideas.more.isEmpty() && ideas.more.first().memoID == fixtures.keeper.id &&
                       ideas.more.size() <= 5 && !hfListsMemo(ideas.more, fixtures.otherMemo.id) &&
                       !hfListsMemo(ideas.more, fixtures.looseMemo.id);
    return {text, holds};
}

LaterNote helpFinishHeaderNote(const HelpFinishHeader &header)
{
    const QRectF button = header.button.value_or(QRectF());
    // The gap runs from the button's right edge to Sort's left edge: a button at 100 that is 90
    // wide, with Sort at 198, gives 8. It is -1 without Sort, and negative if Sort lies to the
    // left, so both fail the range. The text shows it cut to a whole number while the test uses
    // the full value, so 16.5 prints as 16 and still fails.
    const double gap = header.sort ? header.sort->left() - (button.left() + button.width()) : -1;
    const QString text = QStringLiteral("\"Help me finish\" is in the song's header beside Sort (") +
                         QString::number(qint64(std::trunc(gap))) + QStringLiteral(" points apart), with ") +
                         QString::number(header.waiting) +
                         QStringLiteral(" waiting; the line under it is plain words (") +
                         QString::number(header.chips) + QStringLiteral(" chips)");
    bool holds = header.button && button.width() > 0 && header.sort;
    if (holds) {
        const double middles = std::abs(button.center().y() - header.sort->center().y());
        holds = middles < 2 && gap >= 4 && gap <= 16;
    }
    // `waiting` is counted from the computed ideas, not read off the page; the page only proves
    // that a count mark is up.
    holds = holds && header.countShown && header.waiting >= 1 && header.chips == 0 && header.needsShown;
    return {text, holds};
}

LaterNote helpFinishRowsNote(bool opened, const std::optional<QRectF> &looseRow, const std::optional<QRectF> &otherRow,
                             const QString &songName, const QString &otherSongName)
{
    const QString text = QStringLiteral("it opens the side panel \"Bits that could fit ") + songName +
                         QStringLiteral("\", the loose idea's row above the one from ") + otherSongName;
    // Tops grow downwards, so the larger top is the lower row. Both rows must have been found, or
    // the note fails.
    return {text, opened && looseRow && otherRow && otherRow->top() > looseRow->top()};
}

LaterNote helpFinishNothingNote(const QList<HelpFinishIdeas::Section> &sections, const QString &part, bool marksShown)
{
    const QList<HelpFinishIdeas::Section> empty = sectionsWithoutIdeas(sections);
    QStringList names;
    for (const HelpFinishIdeas::Section &section : empty)
        names << section.part;
    // Quotes the line for the first empty part. If each part has ideas, the wanted part stands in
    // so the text still has something to quote; the verdict rests on `marksShown` alone.
    const QString line = HelpFinish::nothingYetText(names.isEmpty() ? part : names.first());
    return {QStringLiteral("a part with nothing says so (") + textListLiteral(names) + QStringLiteral(": \"") + line +
                QStringLiteral("\")"),
            marksShown};
}

LaterNote helpFinishAddNote(const HelpFinishAdd &add, const HelpFinishFixtures &fixtures, const QString &songName,
                            const QString &otherSongName)
{
    const QString text = QStringLiteral("\"Add to ") + songName + QStringLiteral("\" moves it in as the ") +
                         fixtures.part.toLower() + QStringLiteral(" (") + hfBool(add.moved) + QStringLiteral(", ") +
                         hfBool(add.hasPart) + QStringLiteral(") and says \"") + add.toast +
                         QStringLiteral("\"; Undo puts it back (") + hfBool(add.undone) + QStringLiteral(")");
    // The toast must match to the final full stop, naming the song the memo came from. The last
    // term compares the part after Undo with what the memo had before the run.
    const bool holds = add.moved && add.hasPart &&
                       add.toast == QStringLiteral("Moved from ") + otherSongName + QLatin1Char('.') && add.hadToken &&
                       add.undone && add.partNow == fixtures.otherMemoHadPart;
    return {text, holds};
}

LaterNote helpFinishNotThisNote(bool hidden, bool rowGone, bool inMore)
{
    // `inMore` isn't printed, so a failed note that reads true for both values failed because the
    // memo turned up under "Show me more".
    return {QStringLiteral("\"Not this one\" hides it for this song (") + hfBool(hidden) + QStringLiteral(", row gone ") +
                hfBool(rowGone) + QStringLiteral("), and it isn't under Show me more either"),
            hidden && rowGone && !inMore};
}

bool undoRunStep(SongsModel &songs, const UndoFloor &runFloor)
{
    // Stops at the floor taken when the run began, so a click that made no step can't cost the
    // user one of their own. Returns whether a step was undone.
    if (runFloor.reached(songs))
        return false;
    songs.undo();
    return true;
}

QCoro::Task<bool> helpFinishCheck(AppModel &app)
{
    // Held as a QPointer because the window could be destroyed during any of the many suspensions;
    // it then reads as null and the click helper does nothing.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Help finish test");
    const QMap<QString, QString> savedOverrides = app.songParts().partOverrides();
    const PairTable savedScores = app.relations().connections().pairScores();
    // Later steps read a missing mark as a missing view, for instance when a row should be gone,
    // so marks mustn't outlive their views.
    hoverHolds().forgetMarksOnDisappear = true;
    SongsModel &songs = app.songs();
    const UndoFloor runFloor(songs);

    const std::optional<HelpFinishFixtures> chosen = chooseHelpFinishFixtures(hfLibraryOf(app));
    if (!chosen) {
        checks.note(QStringLiteral("a song missing a part, a loose idea and another song to try it on"), false);
        const bool result = checks.report(title);
        undoHelpFinishSetup(app, savedOverrides, savedScores);
        co_return result;
    }
    const HelpFinishFixtures fx = *chosen;
    const QString songName = songs.songName(fx.song);
    const QString otherSongName = songs.songName(fx.otherSong);

    // The memo's current parts are read as an argument, before the new overrides take effect;
    // afterwards they would already reflect the planting.
    app.songParts().setPartOverrides(plantedOverrides(app.songParts().partOverrides(), fx, app.songParts().parts(fx.otherMemo)));
    app.setNamingRevision(app.namingRevision() + 1);
    // Both planted scores are against the same memo of the song to finish, with the offered memo
    // just ahead of the keeper.
    plantPairScore(fx.otherMemo.id, fx.songMemo.id, app, 0.97);
    plantPairScore(fx.keeper.id, fx.songMemo.id, app, 0.96);
    // Dropped after planting and before asking, so the ideas are worked out from the planted
    // values. `ideas` is then a snapshot that the header and empty-part notes reuse.
    app.finish().dropHelpFinishCache();
    const HelpFinishIdeas ideas = app.finish().helpFinishIdeas(fx.song);

    const LaterNote section = helpFinishSectionNote(ideas, fx, songName, songs.memos());
    checks.note(section.text, section.holds);
    const LaterNote more = helpFinishMoreNote(ideas, fx, songs.memos());
    checks.note(more.text, more.holds);

    // Marks of views gone before the run are no answer for this page.
    for (const QString &id : {QStringLiteral("helpfinish:button"), QStringLiteral("helpfinish:heading"),
                              QStringLiteral("home:pickup:help")})
        FrameMarks::shared().removeMark(id);
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    app.openSong(fx.song, false);
    // The wait's result isn't used: if the button never appears, its frame stays empty and the
    // header note fails.
    co_await waitForMark(QStringLiteral("helpfinish:button"), 4);
    co_await pause(700);

    // Note 3: the header.
    HelpFinishHeader header;
    header.button = markFrame(QStringLiteral("helpfinish:button"));
    header.sort = markFrame(QStringLiteral("sort:song"));
    header.countShown = markExists(QStringLiteral("helpfinish:count"));
    header.needsShown = markExists(QStringLiteral("song:needs"));
    header.chips = int(needsMarkIDs(FrameMarks::shared().names()).size());
    header.waiting = partIdeaCount(ideas.parts);
    const LaterNote headerNote = helpFinishHeaderNote(header);
    checks.note(headerNote.text, headerNote.holds);

    // Note 4: the panel's rows.
    co_await hfClickMark(QStringLiteral("helpfinish:button"), window);
    const QUuid song = fx.song;
    // The lambda's captures live in the coroutine's frame, so they are still there each time the
    // wait resumes and asks again.
    const bool opened = co_await waitUntil(2, [&] { return helpFinishPanelOpen(app, song); });
    co_await pause(700);
    // Row marks are named by part and then memo, so the prefix for Chorus is
    // "helpfinish:row:Chorus:" with the memo's ID after it.
    const QString rowOf = QStringLiteral("helpfinish:row:") + fx.part + QLatin1Char(':');
    const LaterNote rows = helpFinishRowsNote(opened, markFrame(rowOf + fx.looseMemo.id), markFrame(rowOf + fx.otherMemo.id),
                                              songName, otherSongName);
    checks.note(rows.text, rows.holds);

    // Note 5: parts with nothing.
    const LaterNote nothing =
        helpFinishNothingNote(ideas.parts, fx.part, nothingMarksShown(sectionsWithoutIdeas(ideas.parts)));
    checks.note(nothing.text, nothing.holds);

    // Note 6: play.
    const QString suffixLoose = fx.part + QLatin1Char(':') + fx.looseMemo.id;
    const QString suffixOther = fx.part + QLatin1Char(':') + fx.otherMemo.id;
    co_await hfClickMark(QStringLiteral("helpfinish:play:") + suffixLoose, window);
    const QString looseID = fx.looseMemo.id;
    const bool played = co_await waitUntil(2, [&] { return playerHasMemo(app, looseID); });
    // Unloaded only after the result is taken, so playback doesn't run on into the next steps.
    app.player().unload();
    checks.note(QStringLiteral("play plays it"), played);

    // Note 7: Add, then Undo from the toast.
    co_await hfClickMark(QStringLiteral("helpfinish:add:") + suffixOther, window);
    const QString otherID = fx.otherMemo.id;
    const QUuid otherSong = fx.otherSong;
    HelpFinishAdd add;
    add.moved = co_await waitUntil(2, [&] { return songContains(song, otherID, songs); });
    // The toast and the part are read after the move is seen and before Undo, which changes what
    // they would say.
    add.toast = app.cornerCards().toast().value_or(QString());
    add.hasPart = app.songParts().parts(fx.otherMemo).contains(fx.part);
    const std::optional<ToastAction> action = app.connectionsUI().toastAction();
    const std::optional<QUuid> token = action ? action->token : std::nullopt;
    add.hadToken = token.has_value();
    // Without a token nothing is undone, and `hadToken` fails the note even if the memo is found
    // in its old song because it never moved.
    if (token)
        app.cornerCards().undoFromToast(*token);
    add.undone = co_await waitUntil(2, [&] { return songContains(otherSong, otherID, songs); });
    add.partNow = app.songParts().parts(fx.otherMemo).contains(fx.part);
    const LaterNote addNote = helpFinishAddNote(add, fx, songName, otherSongName);
    checks.note(addNote.text, addNote.holds);
    co_await pause(600);

    // Note 8: Not this one, then its undo (only a step this run made).
    co_await hfClickMark(QStringLiteral("helpfinish:notthis:") + suffixOther, window);
    const bool hidden = co_await waitUntil(2, [&] { return memoNotOffered(app, song, otherID); });
    co_await pause(500);
    const bool rowGone = !markExists(rowOf + fx.otherMemo.id);
    // Ideas are worked out afresh after hiding. The model is asked because the panel's "Show me
    // more" hasn't been opened yet.
    app.finish().dropHelpFinishCache();
    const bool inMore = hfListsMemo(app.finish().helpFinishIdeas(fx.song).more, fx.otherMemo.id);
    const LaterNote notThis = helpFinishNotThisNote(hidden, rowGone, inMore);
    checks.note(notThis.text, notThis.holds);
    undoRunStep(songs, runFloor);
    app.finish().dropHelpFinishCache();
    co_await pause(700);

    // Note 9: Show me more.
    co_await hfClickMark(QStringLiteral("helpfinish:more"), window);
    const QString keeperID = fx.keeper.id;
    const bool moreShown = co_await waitUntil(2, [&] { return moreRowShown(keeperID); });
    checks.note(QStringLiteral("\"Show me more\" lists what else fits"), moreShown);

    // Note 10: Escape, taken even with no key window.
    const bool savedKeys = keysWithoutKeyWindow();
    keysWithoutKeyWindow() = true;
    postKeyPress(53, QString(QChar(27)), window);
    const bool closed = co_await waitUntil(2, [&] { return noDetailPanel(app); });
    checks.note(QStringLiteral("Esc closes the panel, and the song stays open"),
                closed && songPageOpen(app, fx.song));

    // Note 11: a memo's menu, as a list outside any song shows it.
    checks.note(QStringLiteral("a memo's right click menu still has \"What fits this?\""),
                hasWhatFitsItem(memoMenuItems(app, fx.songMemo, std::nullopt, false)));

    // Note 12: Home's Help me finish.
    app.finish().pickUpStore().pick(fx.song);
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await waitForMark(QStringLiteral("home:pickup:help"), 3);
    co_await pause(600);
    co_await hfClickMark(QStringLiteral("home:pickup:help"), window);
    const bool homeOpened =
        co_await waitUntil(2, [&] { return helpFinishOnSongPage(app, song, songs); });
    app.finish().pickUpStore().pick(std::nullopt);
    checks.note(QStringLiteral("Home's \"Help me finish\" opens the song with the panel"), homeOpened);

    const bool result = checks.report(title);
    keysWithoutKeyWindow() = savedKeys;
    undoHelpFinishSetup(app, savedOverrides, savedScores);
    co_return result;
}

} // namespace vellory
