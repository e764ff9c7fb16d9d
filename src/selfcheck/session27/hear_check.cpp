/*
 * Checks hearing a song's parts one after another, from the choice of takes to the buttons that
 * start and stop it. Pure functions judge the header button, the joins of the rendered sound and
 * the take a part should have; a coroutine picks a song from the library, gathers their inputs and
 * then clicks through the song page, the playing bar and Home. It works on the app's live marks
 * and stars, so it saves both at the start, and puts them back after the step that changes them
 * and again in its closing step. The app and its window are held in guarded pointers, because
 * either can go away during a wait.
 */
#include "selfcheck/session27/hear_check.h"

#include "analysis/listening/listener.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/finish/finish_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/playing/playing_model.h"
#include "model/relations/relations_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/guide_hear_probes.h"
#include "songs/songs_model.h"
#include "study/demo_player.h"
#include "study/hear_session.h"
#include "study/memo_marks.h"
#include "study/pick_to_finish.h"
#include "ui/design/environment/film_director.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {

// The strict comparison keeps the first row on a tie: counts of 3, 5 and 5 give the second row.
std::optional<QUuid> hearSongChoice(const QList<std::pair<QUuid, int>> &partCounts)
{
    if (partCounts.isEmpty())
        return std::nullopt;
    std::pair<QUuid, int> kept = partCounts.first();
    for (const auto &row : partCounts)
        if (row.second > kept.second)
            kept = row;
    return kept.first;
}

HearNote hearButtonNote(const HearButtonFacts &f)
{
    // From the button's right edge to the next one's left edge, cut to whole points: a button from
    // 200 to 290.5 with the next at 300 gives 9.
    const int gap = int(std::trunc(f.next.left() - (f.hear.left() + f.hear.width())));
    const QString text = QStringLiteral("the button is in the header beside the next one (") + QString::number(gap) +
                         QStringLiteral(" points apart); it plays through the bar, which says \"") + f.sessionName +
                         QStringLiteral("\" and the part playing (") + f.partPlaying + QStringLiteral(")");
    // A missing button arrives as an empty rectangle, which the width test turns down. Centres
    // less than 2 points apart count as one row. The first block has to be the one playing, so no
    // index at all fails, as does a later block.
    const bool holds = f.hear.width() > 0 && std::abs(f.hear.center().y() - f.next.center().y()) < 2 && gap >= 4 &&
                       gap <= 16 && f.started && f.blockIndex == 0 &&
                       f.sessionName == HearAsSong::demoName(f.songName) && f.barWords && f.plainBarGone;
    return {text, holds};
}

// Compares the render with block starts worked out anew from the step lengths, then measures the
// overlaps the render's own starts lead to.
HearNote hearJoinsNote(const DemoAudio::Rendered &render, const std::vector<HearAsSong::Step> &steps,
                       const std::vector<double> &silences)
{
    const std::vector<double> lengths = stepLengths(steps);
    const std::vector<double> expected = DemoAudio::blockStarts(lengths);
    const std::vector<double> crossfades = joinOverlaps(render.starts, lengths);
    // Equal sizes are asked for first, so that each start is compared with the block of the same
    // step. The loop stops at the first one that is off by 2 ms or more.
    bool holds = render.starts.size() == steps.size() && render.missing == 0;
    for (size_t i = 0; holds && i < render.starts.size(); ++i)
        holds = i < expected.size() && std::abs(render.starts[i] - expected[i]) < 0.002;
    // An overlap of 31 ms passes; blocks laid end to end give 0 and fail.
    for (double crossfade : crossfades)
        holds = holds && std::abs(crossfade - 0.03) < 0.002;
    // `max_element` gives the end of an empty list, which must not be read, so without silences
    // there is nothing to judge here.
    if (!silences.empty())
        holds = holds && *std::max_element(silences.begin(), silences.end()) <= 0.4;
    // The length is the left channel's samples at 48000 a second, in whole seconds: 4,824,000
    // samples read as 100 s.
    const QString text = QStringLiteral("the joins: ") + textListLiteral(joinMillisecondTexts(crossfades)) +
                         QStringLiteral(" crossfades, the silence across each ") +
                         textListLiteral(joinMillisecondTexts(silences)) + QStringLiteral(", ") +
                         QString::number(qint64(render.left.size() / 48000)) +
                         QStringLiteral(" s in all, no part missing");
    return {text, holds};
}

// Works the take out apart from the app's own choice, so that the two can be compared. Each rule
// is reached only when the one before gives nothing: with three memos, the oldest starred and the
// middle one picked, the starred one wins; without the star it is the picked one, and without
// either the newest.
std::optional<QString> expectedTakeID(const QList<Memo> &partMemos, const QSet<QString> &starred,
                                      const QHash<QString, QString> &picks, const QString &part)
{
    // Several of a part's memos can be starred; the newest of them is then the answer.
    QList<Memo> stars;
    for (const Memo &memo : partMemos)
        if (starred.contains(memo.id))
            stars << memo;
    if (const auto star = newestMemoID(stars))
        return star;
    // A pick counts only if its memo is among this part's memos; otherwise the choice falls
    // through to the newest.
    if (const auto pick = memoByLookup(partMemos, picks, part))
        return pick->id;
    return newestMemoID(partMemos);
}

namespace {

// The chapter step takes its label from here: the first name the song does not have yet. A song
// with all six leaves none, and that step's note then fails.
const QStringList &hearPartNames()
{
    static const QStringList names{QStringLiteral("Intro"), QStringLiteral("Verse"),  QStringLiteral("Pre chorus"),
                                   QStringLiteral("Chorus"), QStringLiteral("Bridge"), QStringLiteral("Outro")};
    return names;
}

QString hearList(const QStringList &items) { return textListLiteral(items); }

QString hearTruth(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString hearMemoTitle(const SongsModel &songs, const QString &id)
{
    const auto memo = songs.memos().constFind(id);
    return memo == songs.memos().constEnd() ? QStringLiteral("?") : memo->title;
}

// The song's memos (oldest first) whose parts include the part.
QList<Memo> hearPartMemos(AppModel &app, const QUuid &song, const QString &part)
{
    QList<Memo> memos;
    for (const Memo &memo : app.songs().memosOfSong(song))
        if (app.songParts().parts(memo).contains(part))
            memos << memo;
    return memos;
}

// The takes are grouped by part, so this size is the number of different parts and not of takes.
int hearPartCount(AppModel &app, const QUuid &song) { return int(app.playing().hearAsSongTakes(song).size()); }

// Clicks the mark's middle; nothing when the mark is missing.
QCoro::Task<bool> clickHearMark(const QString &mark, QWidget *window)
{
    // The callers go by what they wait for afterwards and not by this result, so a missing mark
    // shows up as a wait that runs out.
    const std::optional<QRectF> frame = markFrame(mark);
    if (!frame || !window)
        co_return false;
    co_await click(framePoint(*frame, 0.5, 0.5, window), window);
    co_return true;
}

} // namespace

// Runs from computed results to real clicks, all on one song. The steps that change stars or
// chapters put them back themselves, since the playing further down works from the same stars and
// marks.
QCoro::Task<bool> session27HearTest(AppModel &app)
{
    Session24Tests::Checks checks;
    const QPointer<QWidget> window = mainWindowForTests();
    // Leaves before anything has been changed, so there is nothing to put back.
    if (!window)
        co_return false;
    // `app` is a reference and can't tell that its object is gone; this pointer can, and is tested
    // after waits before the reference is used.
    const QPointer<AppModel> alive(&app);
    // Stars can be saved and given back only through this type of listener. With another one both
    // saved lists stay empty and `giveStarsBack` does nothing.
    auto *owned = dynamic_cast<OwnedListener *>(&app.listener());
    const std::optional<QStringList> savedStarred = owned ? owned->real().keptBestTakes().starred : std::nullopt;
    const std::optional<QStringList> savedRemoved = owned ? owned->real().keptBestTakes().removed : std::nullopt;
    MemoMarks &marks = app.study().marks();
    // Held by value, so edits to the live marks don't reach it; the chapter step and `finish` both
    // save it back whole.
    const MarksFile savedMarks = marks.file();
    DemoPlayer &demoPlayer = app.demoActions().player();
    const bool savedSilent = demoPlayer.silentForTest;
    demoPlayer.silentForTest = true;
    hoverHolds().forgetMarksOnDisappear = true;
    // Called right after the take swap and again in `finish`, each time with the lists saved at
    // the start.
    const auto giveStarsBack = [&] {
        if (auto *listener = dynamic_cast<OwnedListener *>(&app.listener()))
            listener->real().setBestTakeStars(savedStarred, savedRemoved);
    };
    // The put-back, then the verdict.
    const auto finish = [&]() -> bool {
        // The verdict is reported even when the app has gone; only the put-back is skipped then.
        const bool verdict = checks.report(QStringLiteral("Hear test"));
        if (!alive)
            return verdict;
        // The session is stopped before the player's flag is set back, so that the flag does not
        // change under a session still playing.
        if (HearSession *session = app.playing().hearSession())
            session->stop();
        app.demoActions().player().silentForTest = savedSilent;
        giveStarsBack();
        app.study().marks().save(savedMarks);
        hoverHolds().forgetMarksOnDisappear = false;
        app.setDetail(std::nullopt);
        app.navigation().showTab(AppTab::home);
        return verdict;
    };

    // The song: the first row with the most parts, Loose ideas left out.
    QList<std::pair<QUuid, int>> rows;
    for (const SongsModel::SidebarItem &item : app.songs().sidebarItems())
        if (item.id != SongsModel::looseIdeasID())
            rows.append({item.id, hearPartCount(app, item.id)});
    const std::optional<QUuid> chosen = hearSongChoice(rows);
    const std::optional<std::vector<HearAsSong::Step>> firstSteps =
        chosen ? app.playing().hearAsSongSteps(*chosen) : std::nullopt;
    // Three steps are the least the later clicks need: Next is pressed twice and has to reach
    // blocks 1 and 2.
    if (!firstSteps || firstSteps->size() < 3) {
        checks.note(QStringLiteral("a song with three parts to hear"), false);
        co_return finish();
    }
    const QUuid song = *chosen;
    const QString songName = app.songs().songName(song);
    // A copy, because the session's own steps take its place once the playing has begun.
    std::vector<HearAsSong::Step> steps = *firstSteps;
    QStringList parts;
    for (const HearAsSong::Step &step : steps)
        parts << step.part;

    // Order.
    {
        // A set loses order and repeats, and `partOrder` gives the order back. Verse, Chorus,
        // Verse would be 3 parts against 2 in the set, and fail.
        const QSet<QString> set(parts.begin(), parts.end());
        checks.note(songName + QStringLiteral(" plays ") + hearList(parts) + QStringLiteral(" in song order, each part once"),
                    HearAsSong::partOrder(set) == parts && set.size() == parts.size());
    }

    // Takes.
    {
        // The stars saved at the start are still the live ones at this point, so the expected
        // takes can be worked out from them.
        const QStringList starredList = savedStarred.value_or(QStringList());
        const QSet<QString> starred(starredList.begin(), starredList.end());
        QHash<QString, QString> picks;
        const auto songPicks = app.relations().takesModel().bestTakePicksOfSong(song);
        for (auto it = songPicks.constBegin(); it != songPicks.constEnd(); ++it)
            picks.insert(it.key(), it.value());
        bool every = true;
        QStringList lines;
        for (const HearAsSong::Step &step : steps) {
            lines << stepLine(step, app.songs().memos());
            // After one mismatch the comparing stops, but the lines go on, so the report still
            // names each part's take.
            if (every) {
                const QList<Memo> partMemos = hearPartMemos(app, song, step.part);
                const std::optional<QString> expected = expectedTakeID(partMemos, starred, picks, step.part);
                every = expected && *expected == step.memoID;
            }
        }
        // Stands when no part has two memos: the swap can't be tried then, and the note fails with
        // this text.
        QString swapText = QStringLiteral("no part with two takes");
        bool swapHolds = false;
        for (const HearAsSong::Step &step : steps) {
            const QList<Memo> partMemos = hearPartMemos(app, song, step.part);
            if (partMemos.size() < 2)
                continue;
            // The first memo of the part that is not its present take, so that a changed answer
            // can be told from the old one.
            const auto other = std::find_if(partMemos.begin(), partMemos.end(),
                                            [&](const Memo &memo) { return memo.id != step.memoID; });
            if (other == partMemos.end())
                break;
            app.relations().takesModel().setStarred(true, {other->id});
            const auto again = app.playing().hearAsSongSteps(song);
            bool names = false;
            if (again)
                for (const HearAsSong::Step &next : *again)
                    if (next.part == step.part)
                        names = next.memoID == other->id;
            swapHolds = again.has_value() && names;
            // Given back as soon as the new steps are read, so that the steps further down use the
            // takes the song had before.
            giveStarsBack();
            swapText = QStringLiteral("the ") + step.part.toLower() + QStringLiteral(" was \"") +
                       hearMemoTitle(app.songs(), step.memoID) + QStringLiteral("\"; with \"") + other->title +
                       QStringLiteral("\" starred it is that one (") + hearTruth(swapHolds) + QLatin1Char(')');
            // One part is enough, so the loop ends with the first swap tried.
            break;
        }
        checks.note(QStringLiteral("each part by its take: one you starred, else the best take found, else the newest (") +
                        hearList(lines) + QStringLiteral("); ") + swapText,
                    every && swapHolds);
    }

    // Chapter.
    {
        std::optional<Memo> cut;
        // Only a memo of known length, 12 s or more, will do. That leaves at least 6 s after the
        // cut: 12 s is cut at 6 and 13 s at 7.
        for (const Memo &memo : app.songs().memosOfSong(song))
            if (memo.duration && *memo.duration >= 12) {
                cut = memo;
                break;
            }
        std::optional<QString> label;
        // A name the song does not have yet, so that a step with that name has to come from the
        // chapter made here.
        for (const QString &name : hearPartNames())
            if (!parts.contains(name)) {
                label = name;
                break;
            }
        QString detail = QStringLiteral("no memo to cut");
        bool holds = false;
        if (cut && label) {
            // A whole second prints without loss as an integer in the text below: 25 s gives 12.5,
            // which is rounded to 13.
            const double half = std::round(*cut->duration * 0.5);
            marks.edit(
                [&](MarksFile &file) { file.chapters = setTwoChapters(file.chapters, cut->id, *label, half); },
                app.songs());
            const auto again = app.playing().hearAsSongSteps(song);
            std::optional<HearAsSong::Step> found;
            if (again)
                for (const HearAsSong::Step &step : *again)
                    if (step.part == *label)
                        found = step;
            // The start has to be exactly the cut. The chapter made here is the memo's last, so
            // its step has to run to the memo's end, with less than 10 ms of difference allowed.
            holds = found && found->memoID == cut->id && found->start == half &&
                    std::abs(found->end - *cut->duration) < 0.01;
            // Put back before the marks are read again, both for the list of demos and for the
            // playing.
            marks.save(savedMarks);
            detail = QStringLiteral("a chapter called ") + *label + QStringLiteral(" from ") +
                     QString::number(qint64(half)) + QStringLiteral(" s in \"") + cut->title + QStringLiteral("\" plays ") +
                     (found ? stepSpanText(*found) : QStringLiteral("nothing"));
        }
        checks.note(QStringLiteral("a part that is a chapter of a longer memo plays that chapter's span: ") + detail, holds);
    }

    // Fewer than two parts.
    {
        std::optional<std::pair<QUuid, int>> few;
        for (const auto &row : rows)
            if (row.second < 2) {
                few = row;
                break;
            }
        bool holds;
        // Two things have to hold: a library song with fewer than two parts, if there is one,
        // gives no steps, and neither does a made-up table with a single Chorus take of 9 s.
        // Without such a song the made-up table alone decides.
        if (few && app.playing().hearAsSongSteps(few->first)) {
            holds = false;
        } else {
            HearAsSong::TakesByPart one;
            one[QStringLiteral("Chorus")] = {HearAsSong::Take{QStringLiteral("a"), 0, 9, QDateTime::currentDateTime(),
                                                              false, false}};
            holds = !HearAsSong::steps(one).has_value();
        }
        checks.note(QStringLiteral("with fewer than 2 different parts it is off (") +
                        (few ? app.songs().songName(few->first) : QStringLiteral("no such song here")) +
                        QStringLiteral("), and the tip is \"") + QString::fromUtf8(HearAsSong::kTip) +
                        QLatin1Char('"'),
                    holds);
    }

    // Through the button.
    const QList<Demo> demosBefore = marks.file().demos;
    // Clears the detail and goes to the Songs tab first, so that the song's page opens from the
    // same place each time.
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    app.openSong(song, false);
    co_await waitUntil(4, [] { return markExists(QStringLiteral("hear:button")); });
    co_await pause(700);
    if (!alive || !window)
        co_return false;
    const QRectF hearFrame = markFrame(QStringLiteral("hear:button")).value_or(QRectF());
    // The neighbour is the help-to-finish button when it is there, else the sort button; an empty
    // rectangle stands in when neither has a mark.
    const QRectF nextFrame =
        markFrame(QStringLiteral("helpfinish:button")).value_or(markFrame(QStringLiteral("sort:song")).value_or(QRectF()));
    co_await clickHearMark(QStringLiteral("hear:button"), window);
    // Asked anew on each poll, since there may be no session before the click takes hold and the
    // app may go while waiting. The session and the player both have to agree.
    const auto hearing = [&] {
        const HearSession *session = alive ? app.playing().hearSession() : nullptr;
        return session && session->isHearing() && app.demoActions().player().isPlaying();
    };
    const bool started = co_await waitUntil(6, [&] { return hearing() && markExists(QStringLiteral("hearbar:root")); });
    co_await pause(500);
    if (!alive || !window)
        co_return false;
    // Fetched only after the waits, and it may still be null, hence the tests at each use below.
    HearSession *session = app.playing().hearSession();
    if (session && !session->steps().empty())
        steps = session->steps();
    {
        HearButtonFacts facts;
        facts.hear = hearFrame;
        facts.next = nextFrame;
        facts.started = started;
        facts.blockIndex = demoPlayer.currentBlockIndex();
        facts.songName = songName;
        facts.sessionName = session && session->demo() ? session->demo()->name : QString();
        facts.partPlaying = QStringLiteral("none");
        // The index is tested for a value and for its range before it is used: the cast would turn
        // a negative one into a huge number.
        if (facts.blockIndex && session && *facts.blockIndex >= 0 && size_t(*facts.blockIndex) < session->steps().size())
            facts.partPlaying = session->steps()[size_t(*facts.blockIndex)].part;
        facts.barWords = markExists(QStringLiteral("hearbar:title")) && markExists(QStringLiteral("hearbar:part"));
        // Only one bar may show: the hearing bar takes the place of the plain one.
        facts.plainBarGone = !markExists(QStringLiteral("bar:root"));
        const HearNote note = hearButtonNote(facts);
        checks.note(note.text, note.holds);
    }

    // The sound and its joins.
    if (const std::shared_ptr<const DemoAudio::Rendered> render = demoPlayer.lastRendered()) {
        // A plain line for the reader. Silence inside a take is not judged; the verdict below uses
        // only the silence across the joins.
        checks.add(QStringLiteral("the longest silence inside a take: ") +
                   joinMillisecondTexts({HearAsSong::longestSilence(render->left, render->right, 48000, 0.003f)}).first());
        // The session's own steps, so that each block's length comes from the step that was
        // played; the earlier list serves only when there is no session.
        const std::vector<HearAsSong::Step> heard = session ? session->steps() : steps;
        const std::vector<double> silences =
            HearAsSong::silenceAtJoins(render->left, render->right, render->starts, 48000, 0.003f);
        const HearNote note = hearJoinsNote(*render, heard, silences);
        checks.note(note.text, note.holds);
    } else {
        checks.note(QStringLiteral("the sound was made"), false);
    }

    // Next and Previous.
    {
        // The index alone is not enough, since a player that stopped on that block could still
        // report it; it has to be playing as well.
        const auto atBlock = [&](int index) {
            return alive && app.demoActions().player().isPlaying() &&
                   app.demoActions().player().currentBlockIndex() == index;
        };
        // From block 0, two presses of Next give 1 and then 2, and Previous gives 1 again. Each
        // press waits for its block before the next, or a press that did nothing could not be told
        // from one that worked.
        co_await clickHearMark(QStringLiteral("hearbar:next"), window);
        const bool first = co_await waitUntil(3, [&] { return atBlock(1); });
        co_await clickHearMark(QStringLiteral("hearbar:next"), window);
        const bool second = co_await waitUntil(3, [&] { return atBlock(2); });
        co_await clickHearMark(QStringLiteral("hearbar:previous"), window);
        const bool back = co_await waitUntil(3, [&] { return atBlock(1); });
        if (!alive || !window)
            co_return false;
        checks.note(QStringLiteral("Next goes to the next part (") + hearTruth(first) + QStringLiteral(", ") +
                        hearTruth(second) + QStringLiteral(") and Previous back a part (") + hearTruth(back) +
                        QLatin1Char(')'),
                    first && second && back);
    }

    // The end, and nothing saved.
    session = app.playing().hearSession();
    if (session && session->demo()) {
        // Copied out of the session, so that the replay does not depend on the session keeping its
        // demo.
        const Demo demo = *session->demo();
        // Plays only the last 0.4 s instead of the whole song: a 60 s render starts at 59.6, and
        // one shorter than 0.4 s starts at 0 and not at a negative place.
        demoPlayer.play(demo, std::max(demoPlayer.duration() - 0.4, 0.0));
        const bool stopped = co_await waitUntil(4, [&] { return alive && !app.demoActions().player().isPlaying(); });
        if (!alive || !window)
            co_return false;
        // The whole list is compared with the one read before the button was pressed, so a changed
        // demo fails as well as an added one.
        const QList<Demo> demosNow = app.study().marks().file().demos;
        checks.note(QStringLiteral("it stops at the end (") + hearTruth(stopped) + QStringLiteral("), and nothing is saved (") +
                        QString::number(demosNow.size()) + QStringLiteral(" demos, as before)"),
                    stopped && demosNow == demosBefore && noSavedHearDemo(app.demoActions().demos(song)));
    }

    // Stop.
    app.playing().hearAsSong(song);
    // The step before left the player stopped, so the song is started again, this time through the
    // model, to give Stop something to end.
    co_await waitUntil(4, [&] { return alive && app.demoActions().player().isPlaying(); });
    if (!alive || !window)
        co_return false;
    co_await clickHearMark(QStringLiteral("hearbar:close"), window);
    // The session and the player both have to stop; one of them still running fails the note.
    const bool ended = co_await waitUntil(2, [&] {
        return alive && !app.playing().isHearing() && !app.demoActions().player().isPlaying();
    });
    // The bar gets a little longer to go than the sound, before its mark is looked for.
    co_await pause(400);
    if (!alive || !window)
        co_return false;
    checks.note(QStringLiteral("the bar's Stop ends it and the bar goes"), ended && !markExists(QStringLiteral("hearbar:root")));

    // Home.
    app.finish().pickUpStore().pick(song);
    // The song is picked before Home is shown, so that Home's button is there for this song.
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await waitUntil(3, [] { return markExists(QStringLiteral("home:pickup:hear")); });
    co_await pause(600);
    if (!alive || !window)
        co_return false;
    co_await clickHearMark(QStringLiteral("home:pickup:hear"), window);
    // The session has to belong to the picked song, so another song starting to play does not
    // pass.
    const bool homePlays = co_await waitUntil(6, [&] {
        const HearSession *now = alive ? app.playing().hearSession() : nullptr;
        return now && now->isHearing() && now->songID() == song && app.demoActions().player().isPlaying();
    });
    if (!alive || !window)
        co_return false;
    // The pick is not among the things `finish` puts back, so it is cleared here.
    app.finish().pickUpStore().pick(std::nullopt);
    checks.note(QStringLiteral("Home's \"Hear it as a song\" plays it too"), homePlays);

    co_return finish();
}

} // namespace vellory
