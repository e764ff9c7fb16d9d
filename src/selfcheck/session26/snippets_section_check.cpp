/*
 * Runs one song's Snippets section from empty to played: a page with only an older demo, three
 * cards, a new order, a built demo and Play all. The song's snippets and demos are first replaced
 * in the marks file by a single prepared demo, and the page is opened again after changes so that
 * its marks can be read afresh. The order set by moving a card is the order expected of the shelf,
 * of the built demo's blocks and of Play all. What the check made is collected in two lists of
 * ids, from which the cleanup works after undoing its steps.
 */
#include "selfcheck/session26/snippets_section_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "platform/audio/audio_file.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/scrolling.h"
#include "selfcheck/session26/group1_pieces.h"
#include "selfcheck/session26/part_d_routines.h"
#include "songs/songs_model.h"
#include "study/demo_edits.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace vellory {
namespace {

QString shelfTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The form a song's id takes in the mark names and in a demo's songID here: capitals, without
// braces. The mark names are looked up by this text, so another form would find no frame.
QString shelfSongText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Keeps the order of the list, which the checks compare as well as the ids themselves.
QList<QUuid> shelfSnippetIDs(const QList<Snippet> &snippets)
{
    QList<QUuid> ids;
    for (const Snippet &snippet : snippets)
        ids.append(snippet.id);
    return ids;
}

QList<QUuid> shelfDemoIDs(const QList<Demo> &demos)
{
    QList<QUuid> ids;
    for (const Demo &demo : demos)
        ids.append(demo.id);
    return ids;
}

// Opens the song's page with focus, lets it settle and scrolls it to its end.
QCoro::Task<> openAndSettle(AppModel &app, const QUuid &songID)
{
    app.openSong(songID, true);
    co_await pause(900, &app);
    // The window is asked for after the pause, and a missing window or page scroll area just skips
    // the scrolling.
    if (QWidget *window = mainWindowForTests())
        if (QAbstractScrollArea *area = pageScrollView(window)) {
            QCoro::Task<double> scrolled = scrollToEnd(area);
            co_await std::move(scrolled);
        }
    co_await pause(300, &app);
}

// The demo player plays `demo` within 500 ms of a press on its card.
QCoro::Task<bool> demoPlaysFromCard(AppModel &app, DemoPlayer &player, const Demo &demo)
{
    player.togglePlay(demo);
    co_await pause(500, &app);
    // Looked at once, at the end of the pause and before the stop. The demo must be the one asked
    // for, since another demo playing would also make isPlaying true.
    const bool plays = player.isPlaying() && player.current() == demo.id;
    player.stop();
    co_return plays;
}

} // namespace

// The caller starts its stretch at 1.0. An unknown length ends it at 3.0, a length under 3.5 s at
// 2.5, a 4 s memo at 3.0, and anything from 5 s up at 4.0. The middle cases meet at 3.5 s, where
// both give 2.5.
double snippetStretchEnd(std::optional<double> duration)
{
    if (!duration)
        return 3.0;
    if (*duration - 2.0 < 1.5)
        return 2.5;
    return std::min(*duration - 2.0, 3.0) + 1.0;
}

// Afterwards the given demo is the song's only one. Snippets go if they were cut from one of the
// song's memos or lie on its shelf, so a snippet from another song's memo that was put on this
// shelf goes too. Other songs' demos stay.
void resetSongMarks(MarksFile &file, const QList<Memo> &memos, const QUuid &songID, const Demo &demo)
{
    QSet<QString> memoIDs;
    for (const Memo &memo : memos)
        memoIDs.insert(memo.id);
    const QString text = shelfSongText(songID);
    file.snippets.removeIf([&](const Snippet &snippet) {
        return memoIDs.contains(snippet.memoID) || (snippet.shelf && *snippet.shelf == text);
    });
    // Compared without regard to case, so a song id stored in small letters is matched as well.
    file.demos.removeIf([&](const Demo &d) { return d.songID.compare(text, Qt::CaseInsensitive) == 0; });
    file.demos.append(demo);
}

// A block without a snippet is left out, so the list can be shorter than the blocks. When compared
// with an expected order, such a block makes the comparison fail.
QList<QUuid> demoSnippetIDs(const Demo &demo)
{
    QList<QUuid> ids;
    for (const DemoBlock &block : demo.blocks)
        if (block.snippetID)
            ids.append(*block.snippetID);
    return ids;
}

QStringList millisecondTexts(const QList<double> &seconds)
{
    QStringList texts;
    // An overlap keeps its minus sign: -0.03 becomes "-30 ms".
    for (double s : seconds)
        texts << QString::asprintf("%.0f ms", s * 1000.0);
    return texts;
}

// Compares the render's length with the blocks laid end to end, and finds the space at each join.
// Without a render the spaces stay empty, which demoSoundHolds turns down.
DemoSoundMeasure measureDemoSound(const std::optional<DemoAudio::Rendered> &render, const QList<DemoBlock> &blocks)
{
    DemoSoundMeasure measure;
    QList<qint64> lengths;
    qint64 expected = 0;
    for (const DemoBlock &block : blocks) {
        lengths.append(qint64(std::round((block.end - block.start) * DemoAudio::kRate)));
        expected += lengths.last();
    }
    // Each join takes 1440 samples off, as neighbours overlap there. Three blocks of 100000
    // samples are expected to give 300000 - 2880 = 297120. The max keeps an empty list from adding
    // samples.
    expected -= 1440 * std::max<qsizetype>(0, blocks.size() - 1);
    if (!render)
        return measure;
    // Only the left channel's length is measured.
    measure.difference = std::llabs(qint64(render->left.size()) - expected);
    // A block the render could not read has no start of its own: the joins stop there.
    if (blocks.size() < 2 || qsizetype(render->starts.size()) < blocks.size())
        return measure;
    // The end comes from the rounded sample count, not from the block's times, so it is on the
    // same grid as the render.
    double end = double(lengths.first()) / DemoAudio::kRate;
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        const double start = render->starts[size_t(i)];
        // Negative when the next block starts before the last one ends: an end at 3.00 s and a
        // start at 2.97 s give -0.03.
        measure.spaces.append(start - end);
        end = start + double(lengths[i]) / DemoAudio::kRate;
    }
    return measure;
}

// Two spaces mean a demo of exactly three blocks, as built from the check's three snippets. The
// length may be off by up to 6 samples either way.
bool demoSoundHolds(const DemoSoundMeasure &measure)
{
    if (measure.difference > 6 || measure.spaces.size() != 2)
        return false;
    // Compared in whole tenths of a millisecond, so -31 ms and +5 ms computed in seconds
    // are not lost to rounding.
    return std::all_of(measure.spaces.cbegin(), measure.spaces.cend(), [](double space) {
        // A space of -0.031 s becomes -310 and passes, -0.0312 becomes -312 and fails, and 0.005
        // becomes 50 and still passes.
        const double tenths = std::round(space * 10000.0);
        return tenths >= -310 && tenths <= 50;
    });
}

namespace {

// The check's own steps undone, newest first, down to its floor; then what no step holds taken
// out: the demos and snippets it made. Marks that really came meanwhile stay where a copy of
// the whole file saved back would drop them.
void putBackOwnMarks(SongsModel &songs, MemoMarks &marks, const UndoFloor &floor, const QSet<QUuid> &ownDemos,
                     const QList<QUuid> &ownSnippets)
{
    // The undo must come first: the file is copied after it, so that what the steps restored is in
    // the copy saved below.
    undoOwnSteps(songs, floor, kSnippetsSectionMostUndos, [] { return false; });
    MarksFile left = marks.file();
    left.demos.removeIf([&](const Demo &demo) { return ownDemos.contains(demo.id); });
    left.snippets.removeIf([&](const Snippet &snippet) { return ownSnippets.contains(snippet.id); });
    // Nothing is written when the undo already took everything out.
    if (!(left == marks.file()))
        marks.save(left);
}

} // namespace

QCoro::Task<bool> session26SnippetsSectionTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    StudyActions &study = app.study();
    MemoMarks &marks = study.marks();
    DemoActions &demos = app.demoActions();
    // Kept only for the comparison at the very end; it is never saved back.
    const MarksFile saved = marks.file();
    // Taken before the first edit, so that replacing the song's marks counts among the steps to
    // undo.
    const UndoFloor floor(songs);

    std::optional<Song> song;
    QList<Memo> memos;
    for (const Song &candidate : songs.state().songs) {
        // Overwritten for each candidate, so after the break it holds the memos of the chosen
        // song, the first with three or more.
        memos = songs.memosOfSong(candidate.id);
        if (memos.size() >= 3) {
            song = candidate;
            break;
        }
    }
    if (!song) {
        harnessNote(QStringLiteral("Snippets section test: needs a song with three memos. Holds: false"));
        co_return false;
    }
    const QUuid songID = song->id;
    const QString text = shelfSongText(songID);

    Demo before;
    before.id = QUuid::createUuid();
    before.songID = text;
    before.name = QStringLiteral("Demo 1");
    before.made = QDateTime::currentDateTimeUtc();
    // Two stretches of 2 s, from the first two memos. They carry no snippet id, so this demo
    // stands for one made without the shelf, and demoSnippetIDs gives an empty list for it.
    for (qsizetype i = 0; i < 2; ++i)
        before.blocks.append({QUuid::createUuid(), memos[i].id, 0.5, 2.5, QStringLiteral("Verse"), std::nullopt});
    // From here until putBackOwnMarks the song's earlier snippets and demos are out of the marks
    // file.
    marks.edit([&](MarksFile &file) { resetSongMarks(file, memos, songID, before); }, songs);
    const QString sectionMark = QStringLiteral("snippets:section:") + text;
    const QString shelfMark = QStringLiteral("snippets:shelf:") + text;
    const QString demosMark = QStringLiteral("demos:section:") + text;
    // Frames noted on an earlier visit are dropped before the page is opened, as an old one would
    // pass for something shown now.
    forgetMarks({sectionMark, shelfMark, demosMark});

    app.backFromSongPage();
    app.navigation().showTab(AppTab::songs);
    co_await pause(300, &app);
    co_await openAndSettle(app, songID);

    const bool section = markFrame(sectionMark).has_value();
    const bool noShelf = !markFrame(shelfMark).has_value();
    const bool demosShown = markFrame(demosMark).has_value();
    const QList<Demo> demosNow = demos.demos(songID);
    checks.note(QStringLiteral("with no snippets: one section (") + shelfTrueFalse(section) + QStringLiteral("), no cards (") +
                    shelfTrueFalse(noShelf) + QStringLiteral("), the demo made before shows below (") +
                    shelfTrueFalse(demosShown) + QStringLiteral(", ") + QString::number(demosNow.size()) +
                    QStringLiteral(" demos)"),
                section && noShelf && demosShown && shelfDemoIDs(demosNow) == QList<QUuid>{before.id});

    // Holds the ids in the order made. A snippet that could not be made is missing from it, and
    // the size is tested before anything is read by index.
    QList<QUuid> made;
    for (qsizetype i = 0; i < 3; ++i) {
        if (const std::optional<QUuid> id =
                study.makeSnippet(memos[i], 1.0, snippetStretchEnd(memos[i].duration), std::nullopt))
            made.append(*id);
        study.study().setRenamingSnippet(std::nullopt);
    }
    // The demos moved down when the cards came, so their frame from the first visit can't be used.
    // The page is left and opened again to get a new one.
    forgetMarks({demosMark});
    app.backFromSongPage();
    co_await pause(300, &app);
    co_await openAndSettle(app, songID);

    const std::optional<QRectF> shelf = markFrame(shelfMark);
    const std::optional<QRectF> demosSection = markFrame(demosMark);
    const bool inOrder = shelfSnippetIDs(study.snippetsForSong(songID)) == made;
    // The defaults only give the sentence something to compare. The verdict asks for both frames
    // as well, so a missing section fails whatever the numbers say.
    const double shelfBottom = shelf ? shelf->bottom() : 1.0;
    const double demosTop = demosSection ? demosSection->top() : 0.0;
    checks.note(QStringLiteral("with 3 snippets: the cards show in the order made (") + shelfTrueFalse(inOrder) +
                    QStringLiteral("), and the demos sit below them (") + shelfTrueFalse(shelfBottom <= demosTop) +
                    QLatin1Char(')'),
                inOrder && shelf && demosSection && demosTop >= shelfBottom);

    QSet<QUuid> ownDemos{before.id};
    // The steps below read made[2], so with fewer than three the marks are put back and the check
    // ends here.
    if (made.size() != 3) {
        putBackOwnMarks(songs, marks, floor, ownDemos, made);
        co_return checks.report(QStringLiteral("Snippets section test"));
    }

    // Snippets made as A, B, C are expected as C, A, B once the third is moved to the first one's
    // place.
    const QList<QUuid> expectedOrder{made[2], made[0], made[1]};
    study.moveSnippet(made[2], made[0], songID);
    co_await pause(300, &app);
    checks.note(QStringLiteral("a card moved to the front: the shelf's order is the new one"),
                shelfSnippetIDs(study.snippetsForSong(songID)) == expectedOrder);

    // The build goes on after this call, so its busy state is watched for up to 20 s. The wait's
    // own result is not used; the number of demos decides.
    demos.buildDemo(songID);
    const std::function<bool()> built = [&demos, &songID] { return !demos.builds().isBusy(songID); };
    co_await waitUntil(20.0, built, &app);
    const QList<Demo> afterBuild = demos.demos(songID);
    DemoPlayer &player = demos.player();
    if (afterBuild.size() != 2) {
        // A failed build may have left a message for the song, which is put into the line to show
        // why there is no second demo.
        const auto message = demos.builds().message().constFind(songID);
        checks.note(QStringLiteral("Build a demo made a second demo (") + QString::number(afterBuild.size()) +
                        QStringLiteral("; ") +
                        (message == demos.builds().message().cend() ? QStringLiteral("no message") : *message) +
                        QLatin1Char(')'),
                    false);
    } else {
        const Demo fresh = afterBuild.last();
        // Noted as soon as it is known, so the cleanup takes the demo out even if its deletion
        // further down fails.
        ownDemos.insert(fresh.id);
        QCoro::Task<std::optional<DemoAudio::Rendered>> rendering = demos.renderDemo(fresh);
        const std::optional<DemoAudio::Rendered> render = co_await std::move(rendering);
        const DemoSoundMeasure measure = measureDemoSound(render, fresh.blocks);
        const bool blocksInOrder = demoSnippetIDs(fresh) == expectedOrder;
        checks.note(QStringLiteral("Build a demo made \"") + fresh.name +
                        QStringLiteral("\" (the song had Demo 1) from the snippets in the order shown (") +
                        shelfTrueFalse(blocksInOrder) + QStringLiteral("); its sound is ") +
                        QString::number(measure.difference) +
                        QStringLiteral(" samples from its snippets end to end less a 30 ms crossfade at each join; the "
                                       "space between one snippet's end and the next one's start at each join: ") +
                        quotedList(millisecondTexts(measure.spaces)) + QStringLiteral(" (never over 5 ms)"),
                    fresh.name == QLatin1String("Demo 2") && blocksInOrder && demoSoundHolds(measure));

        // The demo's card.
        player.silentForTest = true;
        const bool plays = co_await demoPlaysFromCard(app, player, fresh);
        demos.edits().renameDemo(fresh.id, QStringLiteral("Rough mix"));
        // Looked up again by id, because fresh is a copy and still has the old name.
        const std::optional<Demo> renamed = demos.demo(fresh.id);
        const bool renames = renamed && renamed->name == QLatin1String("Rough mix");
        // The export goes into a fresh private folder, never a guessable name in the shared
        // temporary folder, and leaves with everything in it, links removed as links.
        bool exports = false;
        if (const Result<QString> folder = makeTempFolder(QStringLiteral("s26-demo-"))) {
            QCoro::Task<std::optional<QString>> exporting = demos.exportDemo(fresh, songID, *folder);
            const std::optional<QString> file = co_await std::move(exporting);
            // The file has to be there, end in wav and be readable as audio. This is asked before
            // the folder is removed.
            exports = file && QFileInfo(*file).suffix() == QLatin1String("wav") && bool(audio::probe(*file));
            removeTreeNoFollow(*folder);
        }
        // Deleted last of the card's actions, since the ones before it need the demo.
        demos.edits().deleteDemo(fresh.id);
        const bool deletes = !demos.demo(fresh.id).has_value();
        checks.note(QStringLiteral("the demo's card: plays (") + shelfTrueFalse(plays) + QStringLiteral("), renames (") +
                        shelfTrueFalse(renames) + QStringLiteral("), exports as a WAV (") + shelfTrueFalse(exports) +
                        QStringLiteral("), deletes (") + shelfTrueFalse(deletes) + QLatin1Char(')'),
                    plays && renames && exports && deletes);

        // The demo made before.
        const bool earlierPlays = co_await demoPlaysFromCard(app, player, before);
        player.silentForTest = false;
        checks.note(QStringLiteral("the demo made before this session is still there and plays (") +
                        shelfTrueFalse(earlierPlays) + QLatin1Char(')'),
                    earlierPlays && demos.demo(before.id).has_value());
    }

    // Play all.
    player.silentForTest = true;
    demos.playAllSnippets(study.snippetsForSong(songID));
    const std::function<bool()> playing = [&player] { return player.isPlaying(); };
    co_await waitUntil(3.0, playing, &app);
    // Read before the stop, while the snippets are still loaded as a demo. With nothing loaded the
    // list stays empty and the comparison fails.
    const std::optional<Demo> loaded = player.currentDemo();
    const QList<QUuid> played = loaded ? demoSnippetIDs(*loaded) : QList<QUuid>{};
    player.stop();
    player.silentForTest = false;
    checks.note(QStringLiteral("Play all plays them in the order shown (") + shelfTrueFalse(played == expectedOrder) +
                    QLatin1Char(')'),
                played == expectedOrder);

    // Has to come before the final comparison, which looks for the marks file as it was at the
    // start. The build's message is cleared separately.
    putBackOwnMarks(songs, marks, floor, ownDemos, made);
    demos.builds().setMessage(songID, std::nullopt);
    app.backFromSongPage();
    co_await pause(300, &app);
    checks.note(QStringLiteral("the library is as it was found"), marks.file() == saved);
    co_return checks.report(QStringLiteral("Snippets section test"));
}

} // namespace vellory
