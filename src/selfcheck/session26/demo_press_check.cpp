/*
 * Presses the demo builder on songs from the songs model in three stages, notes what came of it,
 * and puts the library back. The first two stages call buildDemo and the third findDemoTakes; the
 * answers are read from the shared DemoBuilds through a PressReadings for the song. The starting
 * state is copied before the first change, because the last note compares the song ids and the
 * whole marks file with it. Each stage takes its begun count as a difference, so an earlier
 * stage's builds don't count in a later one. The waits are awaited, which lets the app run between
 * presses.
 */
#include "selfcheck/session26/demo_press_check.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session26/group1_pieces.h"
#include "songs/songs_model.h"
#include "study/marks_file.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"

#include <QSet>

namespace vellory {
namespace {

QString pressTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The id without braces and in capitals, the form a demo's songID is compared with below.
QString songText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The build state of one song, as the check reads it between presses.
struct PressReadings
{
    // A reference, so each reading is the builder's state at that moment and none is kept; the
    // DemoBuilds must outlive this struct.
    DemoBuilds &builds;
    QUuid song;
    int cards() const { return builds.progress().contains(song) ? 1 : 0; }
    bool hasCard() const { return builds.progress().contains(song); }
    bool busy() const { return builds.isBusy(song); }
    // Gives nullopt when the song has no entry, which keeps "no message" apart from an empty one.
    std::optional<QString> message() const
    {
        const auto found = builds.message().constFind(song);
        return found == builds.message().cend() ? std::nullopt : std::optional<QString>(*found);
    }
    // Const although it clears the message: it writes through the reference and leaves the struct
    // itself as it was.
    void dropMessage() const { builds.setMessage(song, std::nullopt); }
};

void makePressSnippet(AppModel &app, const Memo &memo, double start, double end)
{
    app.study().makeSnippet(memo, start, end, std::nullopt);
    // No snippet is left in renaming when the presses begin.
    app.study().study().setRenamingSnippet(std::nullopt);
}

// One press at once, then twenty looks 100 ms apart with a press after each of the first
// nineteen: 21 presses; whether a card was seen at any look.
QCoro::Task<bool> pressTwentyOneTimes(AppModel &app, const PressReadings &song, const std::function<void()> &press)
{
    // This press and the nineteen in the loop are twenty; the caller's own press just before the
    // call brings its total to 21. `press` and `song` are held by reference across the pauses, so
    // the caller keeps both alive until the task is done.
    press();
    bool cardSeen = song.hasCard();
    for (int i = 0; i < 20; ++i) {
        co_await pause(100, &app);
        cardSeen = cardSeen || song.hasCard();
        // The last look has no press after it, so the final press still gets its 100 ms to bring
        // up a card.
        if (i < 19) {
            press();
            cardSeen = cardSeen || song.hasCard();
        }
    }
    co_return cardSeen;
}

} // namespace

QCoro::Task<bool> session26DemoPressTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    DemoActions &demos = app.demoActions();
    DemoBuilds &builds = demos.builds();
    MemoMarks &marks = app.study().marks();

    const MarksFile marksBefore = marks.file();
    const QList<QUuid> idsBefore = songIDList(songs);
    // Taken before the first edit, so the undos at the end stop here. The calls to be undone are
    // six at most: the demo edit, two snippets, the snippet removal, one snippet and the new song.
    // At one step apiece that stays under kDemoPressMostUndos.
    const UndoFloor floor(songs);
    // The demos the presses built: no undo step holds them, so the put-back takes them out.
    QSet<QUuid> builtDemos;
    QList<Song> candidates;
    for (const Song &song : songs.state().songs)
        if (songs.memosOfSong(song.id).size() >= 2)
            candidates.append(song);

    // Without such a song the check fails on this note, but the third stage and the put-back still
    // run.
    if (candidates.isEmpty()) {
        checks.note(QStringLiteral("a song with two memos was found"), false);
    } else {
        // Stage 1: a song that can build, pressed 20 times.
        const Song pressSong = candidates.first();
        const PressReadings s{builds, pressSong.id};
        // The song's demos go first: one left from before could answer a press with "already
        // built", and this stage expects exactly one build to begin. The edit is given `songs` so
        // that undo can take it back.
        marks.edit([&](MarksFile &file) {
            file.demos.removeIf([&](const Demo &demo) {
                return demo.songID.compare(songText(pressSong.id), Qt::CaseInsensitive) == 0;
            });
        }, songs);
        // A build needs two snippets. With fewer, one is added on each of the first two memos, so
        // a song that had one ends with three.
        if (app.study().snippetsForSong(pressSong.id).size() < 2) {
            const QList<Memo> memos = songs.memosOfSong(pressSong.id);
            for (qsizetype i = 0; i < std::min<qsizetype>(2, memos.size()); ++i) {
                const Memo &memo = memos[i];
                // Starts a fifth of the way in, counting a short memo as 4 seconds: 60 s gives 12
                // to 14, 3 s gives 0.8 to 2.8, and an unknown duration also gives 0.8 to 2.8.
                const double start = memo.duration ? 0.2 * std::max(*memo.duration, 4.0) : 0.8;
                makePressSnippet(app, memo, start, start + 2.0);
            }
        }
        app.navigation().showTab(AppTab::songs);
        app.openSong(pressSong.id, true);
        co_await pause(700, &app);

        // New demos are told by id and not by a change in the count, so the put-back knows exactly
        // which ones to take out.
        QSet<QUuid> demosBefore;
        for (const Demo &demo : demos.demos(pressSong.id))
            demosBefore.insert(demo.id);
        const int begunBefore = builds.begun;
        int mostCards = 0;
        bool busySeen = false;
        for (int i = 0; i < 20; ++i) {
            demos.buildDemo(pressSong.id);
            // Read right after the press and again after the pause, to catch both a card that
            // comes up at once and one that comes a little later. Twenty rounds of 100 ms make the
            // 2 s.
            mostCards = std::max(mostCards, s.cards());
            busySeen = busySeen || s.busy();
            co_await pause(100, &app);
            mostCards = std::max(mostCards, s.cards());
            busySeen = busySeen || s.busy();
        }
        const std::function<bool()> idle = [&s] { return !s.busy(); };
        // The demos are listed only after this wait, since a build may outlast the last press.
        const bool nothingBuilding = co_await waitUntil(8.0, idle, &app);
        QList<Demo> made;
        for (const Demo &demo : demos.demos(pressSong.id))
            if (!demosBefore.contains(demo.id)) {
                made.append(demo);
                builtDemos.insert(demo.id);
            }
        const std::optional<QString> message = s.message();
        const int begun = builds.begun - begunBefore;
        // The size is tested first, so first() is never called on an empty list. The message must
        // match word for word with the new demo's own name in it, so a demo called "Take" needs
        // "Take is already built from these."
        const bool alreadyBuilt =
            made.size() == 1 && message == made.first().name + QStringLiteral(" is already built from these.");
        checks.note(QStringLiteral("a song with ") + QString::number(app.study().snippetsForSong(pressSong.id).size()) +
                        QStringLiteral(" snippets, Build a demo pressed 20 times in 2 s: builds running at once never "
                                       "over 1 (") +
                        QString::number(builds.mostAtOnce) + QStringLiteral("), building cards never over 1 (") +
                        QString::number(mostCards) + QStringLiteral("), builds begun ") + QString::number(begun) +
                        QStringLiteral(", demos made ") + QString::number(made.size()) + QStringLiteral(" (then: ") +
                        message.value_or(QStringLiteral("no message")) + QStringLiteral("), nothing still building ") +
                        pressTrueFalse(nothingBuilding) + QStringLiteral(", the button said Building while it ran ") +
                        pressTrueFalse(busySeen),
                    builds.mostAtOnce <= 1 && mostCards <= 1 && made.size() == 1 && begun == 1 && nothingBuilding &&
                        busySeen && alreadyBuilt);
        // With a single candidate the next stage uses this same song, and an old message must not
        // pass for its answer.
        s.dropMessage();

        // Stage 2: a song of one snippet.
        const Song oneSong = candidates.size() >= 2 ? candidates[1] : candidates.first();
        const QList<Memo> oneMemos = songs.memosOfSong(oneSong.id);
        if (!oneMemos.isEmpty()) {
            const PressReadings t{builds, oneSong.id};
            // Every snippet goes before the one is added, so the song has exactly one, even when
            // the first stage has just given it some.
            marks.edit([&](MarksFile &file) { removeSongSnippets(file, oneSong.id, app); }, songs);
            makePressSnippet(app, oneMemos.first(), 1.0, 3.0);
            app.openSong(oneSong.id, true);
            co_await pause(600, &app);

            const qsizetype demoCount = demos.demos(oneSong.id).size();
            const int begunBefore2 = builds.begun;
            t.dropMessage();
            // Pressed here and not in the helper, so the answer can be read before anything is
            // awaited; that is what "at once" means in the note.
            demos.buildDemo(oneSong.id);
            const QString refusal = QString::fromUtf8(DemoActions::kTwoOrMore);
            const bool saysAtOnce = t.message() == refusal && !t.hasCard();
            const std::function<void()> build = [&demos, &oneSong] { demos.buildDemo(oneSong.id); };
            const bool cardSeen = co_await pressTwentyOneTimes(app, t, build);
            const bool tip = markFrame(QStringLiteral("demos:tip")).has_value();
            const int begun2 = builds.begun - begunBefore2;
            // A difference, so demos the song already had don't matter.
            const qsizetype madeCount = demos.demos(oneSong.id).size() - demoCount;
            checks.note(QStringLiteral("a song with 1 snippet, 21 presses: it says \"") +
                            t.message().value_or(QStringLiteral("nothing")) + QStringLiteral("\" at once (") +
                            pressTrueFalse(saysAtOnce) + QStringLiteral("), the tip shows under the heading (") +
                            pressTrueFalse(tip) + QStringLiteral("), never a building card (") +
                            pressTrueFalse(!cardSeen) + QStringLiteral("), no build begun (") + QString::number(begun2) +
                            QStringLiteral("), no demo made (") + QString::number(madeCount) + QLatin1Char(')'),
                        saysAtOnce && !cardSeen && markFrame(QStringLiteral("demos:tip")).has_value() && begun2 == 0 &&
                            madeCount == 0);
            t.dropMessage();
        }
    }

    // Stage 3: a new song the finder can't fill.
    QSet<QString> snippetMemos;
    // Read after the first two stages, so the memos they cut snippets from are passed over too. A
    // song made of a memo with no snippet gives the finder nothing to start with.
    for (const Snippet &snippet : marks.file().snippets)
        snippetMemos.insert(snippet.memoID);
    std::optional<Memo> free;
    for (const Memo &memo : songs.allMemos())
        if (!snippetMemos.contains(memo.id)) {
            free = memo;
            break;
        }
    // When every memo has a snippet, or no song could be made, this stage adds no note.
    if (free) {
        if (const auto madeSong = songs.makeSong({free->id})) {
            const QUuid newSong = madeSong->first;
            const PressReadings n{builds, newSong};
            const int begunBefore3 = builds.begun;
            demos.findDemoTakes(newSong);
            const QString refusal = QString::fromUtf8(DemoActions::kNotEnoughParts);
            const bool saysAtOnce = n.message() == refusal && !n.hasCard();
            const std::function<void()> find = [&demos, &newSong] { demos.findDemoTakes(newSong); };
            const bool cardSeen = co_await pressTwentyOneTimes(app, n, find);
            // A little longer before the counts, so that something the last press set off late is
            // still seen.
            co_await pause(300, &app);
            const int begun3 = builds.begun - begunBefore3;
            const qsizetype snippetCount = app.study().snippetsForSong(newSong).size();
            checks.note(QStringLiteral("a song the finder can't fill, Find my best takes pressed 21 times: it says \"") +
                            n.message().value_or(QStringLiteral("nothing")) + QStringLiteral("\" at once (") +
                            pressTrueFalse(saysAtOnce) + QStringLiteral("), never a card (") + pressTrueFalse(!cardSeen) +
                            QStringLiteral("), nothing begun (") + QString::number(begun3) +
                            QStringLiteral("), no snippet made (") + QString::number(snippetCount) + QLatin1Char(')'),
                        !cardSeen && saysAtOnce && begun3 == 0 && snippetCount == 0 && !n.busy());
            n.dropMessage();
        }
    }

    // The song page is left before the undos change songs and marks beneath it.
    app.backFromSongPage();
    // The put-back: the check's own steps (the new song, its snippets and its marks edits),
    // newest first, down to its floor; then the demos it built. Marks that really came
    // meanwhile stay where a copy of the whole file saved back would drop them.
    undoOwnSteps(songs, floor, kDemoPressMostUndos, [] { return false; });
    // Done after the undos, which may themselves change the demos. `left` starts from the file as
    // it is now and loses only the ids built here, and it is saved only if that changed something.
    if (!builtDemos.isEmpty()) {
        MarksFile left = marks.file();
        left.demos.removeIf([&](const Demo &demo) { return builtDemos.contains(demo.id); });
        if (!(left == marks.file()))
            marks.save(left);
    }
    co_await pause(300, &app);
    // Holds only if the song order and the whole marks file equal the copies from the start, so a
    // mark that arrived meanwhile stays and makes this note fail.
    checks.note(QStringLiteral("the library is as it was found (") + QString::number(songs.state().songs.size()) +
                    QStringLiteral(" songs, ") + QString::number(marks.file().snippets.size()) +
                    QStringLiteral(" snippets, ") + QString::number(marks.file().demos.size()) +
                    QStringLiteral(" demos)"),
                songIDList(songs) == idsBefore && marks.file() == marksBefore);
    co_return checks.report(QStringLiteral("Demo press test"));
}

} // namespace vellory
