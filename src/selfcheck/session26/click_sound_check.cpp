/*
 * Plays memos through the app's real player while a SoundTap collects the output, then lets
 * ClickFinder look for abrupt steps in the samples near the moments of the actions.
 * clickEventScript draws a list of steps, and runClickScript carries it out and hands pieces and
 * event times to the finder. One run with the fades off has to show cuts, which proves the finder
 * can see them; the runs with the fades on, one on each of five memos, have to show none. One
 * seeded generator feeds the draws in turn, so adding or moving a draw changes the times that come
 * after it. A demo through the demo player follows, and at the end the player's test settings are
 * put back.
 */
#include "selfcheck/session26/click_sound_check.h"

#include "devtools/diagnostics/click_finder.h"
#include "devtools/eval/label_choice.h"
#include "model/app_model.h"
#include "model/owned_player.h"
#include "model/study/demo_actions.h"
#include "platform/audio/audio_file.h"
#include "platform/harness_note.h"
#include "platform/uptime.h"
#include "playback/fade_gate.h"
#include "playback/player.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/sound_tap.h"
#include "selfcheck/session26/group1_pieces.h"
#include "songs/songs_model.h"
#include "study/demo_player.h"

#include <charconv>
#include <cmath>

namespace vellory {
namespace {

// The quiet level handed to ClickFinder, the same for the player's runs and the demo's so that
// their cuts are counted alike.
constexpr float kClickQuiet = 0.004f;
// A fixed seed makes the same draws come out again for the same memos, so a cut that was found can
// be looked for again.
constexpr quint64 kClickSeed = 26;

QString clickTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString oneDecimal(double value) { return QString::asprintf("%.1f", value); }

// Turns the tap's pieces into the finder's own type, in the same order and with the start time of
// each kept.
std::vector<ClickFinder::Piece> finderPieces(const QList<TapPiece> &pieces)
{
    std::vector<ClickFinder::Piece> out;
    out.reserve(size_t(pieces.size()));
    for (const TapPiece &piece : pieces)
        out.emplace_back(piece.at, piece.samples);
    return out;
}

// What one run of the script found, with the gate report read at its stop and whether the
// player had a gated source when the seeks began.
struct ClickRun
{
    ClickFinder::Found found;
    QString gateReport;
    bool gatedAtSeeks = false;
};

// Carries out one script and returns what the finder made of it. memo and folder come by value, so
// the coroutine's frame owns them across the pauses; app, player, tap and generator have to
// outlive it.
QCoro::Task<ClickRun> runClickScript(AppModel &app, Player &player, SoundTap &tap, Memo memo, QString folder,
                                     SeededGenerator &generator)
{
    ClickRun run;
    // Drops what the warm-up left in the tap, so the finder gets this script's sound alone.
    tap.clear();
    QList<double> times;
    QStringList labels;
    const QList<ClickStep> script = clickEventScript(generator, clickLatestTime(memo.duration));
    bool seeksBegun = false;
    for (const ClickStep &step : script) {
        // Looked at once, before the first seek, when the start ahead of it has had its 200 ms to
        // get going. A player without a source counts as not gated.
        if (step.action == ClickStep::Action::seek && !seeksBegun) {
            seeksBegun = true;
            run.gatedAtSeeks = player.source() && player.source()->gate.has_value();
        }
        // Asked before the switch below reaches unload(), while the memo is still loaded.
        if (step.action == ClickStep::Action::stop)
            run.gateReport = player.gateReport();
        // Set ahead of the loop and left on for the remaining steps, until it is cleared after the
        // last one.
        if (step.action == ClickStep::Action::setLoop)
            player.staysLoaded = true;
        // Recorded before the action, so the noted moment comes ahead of the change in sound it
        // belongs to.
        if (!step.label.isEmpty())
            recordEvent(step.label, times, labels);
        switch (step.action) {
        case ClickStep::Action::play:
            player.play(memo, folder, step.time);
            break;
        case ClickStep::Action::togglePlay:
            player.togglePlay();
            break;
        case ClickStep::Action::seek:
            player.seek(step.time);
            break;
        case ClickStep::Action::setLoop:
            player.setLoop(TimeRange{step.time, step.time + 0.9});
            break;
        case ClickStep::Action::clearLoop:
            player.setLoop(std::nullopt);
            break;
        case ClickStep::Action::stop:
            player.unload();
            break;
        }
        // The wait follows the action, so waitMs is the gap to the next step; this is how two
        // seeks come 24 ms apart.
        co_await pause(step.waitMs, &app);
    }
    player.staysLoaded = false;
    // Taken after the stop's own wait of 200 ms, so the tail of the last fade is in the samples as
    // well.
    const QList<TapPiece> pieces = tap.takePieces();
    std::vector<double> eventTimes(times.cbegin(), times.cend());
    run.found = ClickFinder::find(finderPieces(pieces), eventTimes, labels, tap.rate(), kClickQuiet);
    co_return run;
}

// A play from 1 s, 700 ms, a pause, 200 ms: the memo loaded before its script.
QCoro::Task<> warmUp(AppModel &app, Player &player, const Memo &memo, const QString &folder)
{
    // Leaves the memo loaded and paused, so the loading isn't part of the script's first start.
    player.play(memo, folder, 1.0);
    co_await pause(700, &app);
    player.togglePlay();
    co_await pause(200, &app);
}

// Each millisecond from 60 ms before the seek as one character of its loudness.
QString oneSeekDump(const QList<TapPiece> &pieces, double seekMoment, double rate)
{
    const std::vector<float> joined = joinedSamples(pieces);
    // The sample index of the moment 60 ms before the seek, counted from the first piece. If that
    // piece began 0.1 s before the seek, at a rate of 48000, this is 0.04 * 48000 = 1920.
    const qint64 start = qint64((seekMoment - 0.06 - pieces.first().at) * rate);
    QString marks;
    // 360 windows of 48 samples, each 1 ms at 48 kHz, reach from 60 ms before the seek to 300 ms
    // after it.
    for (int i = 0; i < 360; ++i) {
        const qint64 from = start + 48 * i;
        // A window outside the tapped sound gives no character at all, so if the tap began late
        // the text starts later than 60 ms before the seek.
        if (from < 0 || from + 48 > qint64(joined.size()))
            continue;
        const float peak = peakLevel(from, from + 47, joined);
        // The limits belong to the louder mark: a peak of 0.05 gives o, and exactly 0.1 gives O.
        marks += peak < 0.0005f ? QLatin1Char('_') : peak < 0.02f ? QLatin1Char('.') : peak < 0.1f ? QLatin1Char('o') : QLatin1Char('O');
    }
    QStringList began;
    for (qsizetype i = 0; i < std::min<qsizetype>(4, pieces.size()); ++i)
        began << QString::asprintf("%.3f", pieces[i].at - seekMoment);
    return QStringLiteral("Click sound test, one seek (each ms from 60 ms before; _ silent, . under 0.02, o under 0.1, "
                          "O louder; the pieces began ") +
           quotedList(began) + QStringLiteral(" s from the seek, ") + QString::number(pieces.size()) +
           QStringLiteral(" pieces of ") + QString::number(pieces.first().samples.size()) + QStringLiteral("): ") +
           marks;
}

} // namespace

// Draws one time from lo to hi, both ends included, and moves the generator on by one draw.
double drawClickTime(SeededGenerator &generator, double lo, double hi)
{
    constexpr quint64 top = quint64(1) << 53;
    // A double holds whole numbers up to 2^53 exactly, so k over 2^53 runs from 0 to 1 without
    // rounding k. With lo 0.5, hi 9 and k at 2^52 the result is 0.5 + 8.5 * 0.5 = 4.75.
    const quint64 k = generator.random(top + 1);
    return lo + (hi - lo) * double(k) * std::ldexp(1.0, -53);
}

// Keeps drawn positions 3 s away from the memo's end, but not below 4: 12 s gives 9, 6 s gives 4,
// and an unknown duration gives 9.
double clickLatestTime(std::optional<double> duration)
{
    if (!duration)
        return 9;
    return *duration - 3 >= 4 ? *duration - 3 : 4;
}

// The same margin with a floor of 1, which stays above the 0.5 that the join places are drawn
// from: 12 s gives 9 and 3.5 s gives 1.
double joinLatestTime(std::optional<double> duration)
{
    if (!duration)
        return 9;
    return *duration - 3 >= 1 ? *duration - 3 : 1;
}

// Builds 64 steps lasting about 7 seconds of waits, using 51 draws: 10 for the starts, 40 for the
// seeks and 1 for the loop. A change to these counts also shifts the later draws and the totals
// the summary expects.
QList<ClickStep> clickEventScript(SeededGenerator &generator, double latest)
{
    using Action = ClickStep::Action;
    QList<ClickStep> script;
    for (int i = 0; i < 10; ++i) {
        script.append({QStringLiteral("start"), Action::play, drawClickTime(generator, 0.5, latest), 160});
        script.append({QStringLiteral("pause"), Action::togglePlay, 0, 90});
    }
    script.append({QStringLiteral("start"), Action::play, 1.0, 200});
    for (int k = 0; k < 40; ++k) {
        // The seeks with k % 4 == 3 wait 24 ms instead of 110, so the one after them, such as k =
        // 4 after k = 3, lands on a fade that may still be running and gets its own label.
        const bool hardAfter = k > 0 && k % 4 == 0;
        script.append({hardAfter ? QStringLiteral("seek 24 ms after another") : QStringLiteral("seek"), Action::seek,
                       drawClickTime(generator, 0.5, latest), k % 4 == 3 ? 24 : 110});
    }
    // The loop starts between 1.0 and 2 s before latest: with latest 9 that is at most 7, and the
    // 0.9 s loop ends by 7.9. The floor of 1.5 keeps the range from turning over when latest is
    // small.
    script.append({QStringLiteral("loop set"), Action::setLoop,
                   drawClickTime(generator, 1.0, std::max(latest - 2.0, 1.5)), 400});
    script.append({QStringLiteral("loop cleared"), Action::clearLoop, 0, 150});
    script.append({QStringLiteral("stop"), Action::stop, 0, 200});
    return script;
}

// Gives the shortest text that reads back as the same float, with ".0" added to whole numbers: 2
// gives "2.0" and 0.00025 gives "0.00025".
QString shortestFloatText(float value)
{
    char buffer[32];
    // Plain decimals from 0.0001 up, as such texts are usually printed; smaller ones with an
    // exponent ("1e-05").
    const bool plain = value == 0 || std::fabs(value) >= 1e-4f;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // The letters n and i keep ".0" off nan and inf, and e keeps it off a number written with an
    // exponent.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

// Runs the stages in order on the app's real player and returns the report's verdict. The early
// returns all come before the tap is installed and the player's settings are changed, so they have
// nothing to restore.
QCoro::Task<bool> session26ClickSoundTest(AppModel &app)
{
    Session24Tests::Checks checks;
    if (!app.folder()) {
        harnessNote(QStringLiteral("Click sound test: no library. Holds: false"));
        co_return false;
    }
    const QString folder = *app.folder();
    QList<Memo> memos;
    for (const Memo &memo : app.songs().allMemos()) {
        // Takes the first five memos that are long enough; one with an unknown duration is passed
        // over. From 12 s up clickLatestTime gives at least 9.
        if (memo.duration && *memo.duration >= 12.0)
            memos.append(memo);
        if (memos.size() == 5)
            break;
    }
    if (memos.size() < 5) {
        harnessNote(QStringLiteral("Click sound test: needs 5 memos of 12 s or more (") + QString::number(memos.size()) +
                    QStringLiteral("). Holds: false"));
        co_return false;
    }
    // The cast is on a pointer, so a player of another type gives null and a note instead of an
    // exception.
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    if (!owned) {
        harnessNote(QStringLiteral("Click sound test: no player to tap. Holds: false"));
        co_return false;
    }
    Player &player = owned->real();

    // Set-up: the output silent, the tap after the varispeed unit, the draws seeded.
    SoundTap tap;
    tap.install(player);
    // Shared by all the stages below, so each one's times depend on how many draws were made
    // before it.
    SeededGenerator generator(kClickSeed);

    // Stage 1: one seek, written out.
    player.play(memos.first(), folder, 2.0);
    co_await pause(900, &app);
    tap.clear();
    // Leaves 200 ms of playing sound in the freshly emptied tap, enough for the 60 ms the dump
    // shows before the seek.
    co_await pause(200, &app);
    const double seekMoment = systemUptime();
    player.seek(6.0);
    // As long as the stretch after the seek that oneSeekDump draws.
    co_await pause(300, &app);
    player.togglePlay();
    co_await pause(200, &app);
    const QList<TapPiece> seekPieces = tap.takePieces();
    if (!seekPieces.isEmpty())
        harnessNote(oneSeekDump(seekPieces, seekMoment, tap.rate()));

    // Stage 2: the control run, fades off.
    player.fadesCuts = false;
    co_await warmUp(app, player, memos.first(), folder);
    const ClickRun control = co_await runClickScript(app, player, tap, memos.first(), folder, generator);
    player.fadesCuts = true;
    harnessNote(QStringLiteral("Click sound test, the first clicks found with the fades off: ") +
                quotedList(control.found.shapes));
    // The condition is turned round here: at least 5 cuts have to be found, since a finder that
    // hears none without fades would make the later zeros worthless.
    checks.note(QStringLiteral("with the fades off (as before): ") + QString::number(control.found.cuts) +
                    QStringLiteral(" cuts at ") + QString::number(control.found.events) +
                    QStringLiteral(" starts, pauses, seeks and loop jumps on one memo, the worst step ") +
                    oneDecimal(control.found.worstAtEvents) + QStringLiteral(" times its surroundings (the cause)"),
                control.found.cuts >= 5);

    // Stage 3: the fades-on runs, one on each memo.
    bool everyMemoGated = true;
    int starts = 0, seeks = 0, events = 0, cuts = 0, inSoundCount = 0, notOwn = 0, places = 0;
    // Starts at full likeness and can only fall, so a run without steps inside sound prints 1.00.
    double leastAlike = 1.0;
    float largestJoin = 0;
    QStringList memoLines;
    QString lastGateReport;
    for (qsizetype n = 0; n < memos.size(); ++n) {
        const Memo &memo = memos[n];
        co_await warmUp(app, player, memo, folder);
        const ClickRun run = co_await runClickScript(app, player, tap, memo, folder, generator);
        everyMemoGated = everyMemoGated && run.gatedAtSeeks;
        // These follow the loops of 10 and 40 in clickEventScript; five memos make the 50 and 200
        // that the summary asks for.
        starts += 10;
        seeks += 40;
        events += run.found.events;
        cuts += run.found.cuts;
        lastGateReport = run.gateReport;
        const double ownWorst = ClickFinder::worstOneSided(memo.url);
        if (!run.found.inSound.empty()) {
            const std::vector<float> recording = ClickFinder::samples48k(memo.url);
            double smallest = 1.0;
            for (const std::vector<float> &piece : run.found.inSound) {
                // A step inside sound may belong to the recording, so it is looked for there. If
                // the file gave no samples the likeness is 0 and the step counts as not the
                // recording's own.
                const double likeness = recording.empty() ? 0.0 : ClickFinder::bestMatch(piece, recording);
                ++inSoundCount;
                if (likeness < 0.9)
                    ++notOwn;
                smallest = std::min(smallest, likeness);
            }
            leastAlike = std::min(leastAlike, smallest);
        }
        // A file that can't be probed adds no places, which makes the check for 50 places fail
        // instead of passing over it.
        if (const auto info = audio::probe(memo.url); info && info->sampleRate > 0) {
            const double rate = info->sampleRate;
            // 5 ms in the file's own samples, such as 240 at 48000.
            const quint32 length = quint32(std::round(rate * 0.005));
            const double latestJoin = joinLatestTime(memo.duration);
            for (int i = 0; i < 10; ++i) {
                const double at = drawClickTime(generator, 0.5, latestJoin);
                // A read that fails gives nothing and isn't counted in places, so it fails that
                // check too instead of passing as a difference of 0.
                if (const std::optional<float> difference =
                        ClickFinder::splitReadDifference(memo.url, qint64(rate * at), length)) {
                    ++places;
                    largestJoin = std::max(largestJoin, *difference);
                }
            }
        }
        memoLines << QStringLiteral("memo ") + QString::number(n + 1) + QStringLiteral(": ") +
                         QString::number(run.found.cuts) + QStringLiteral(" cuts, the biggest step inside sound ") +
                         oneDecimal(run.found.worstInSound) +
                         QStringLiteral(" times its surroundings (the recording's own biggest, measured the same way "
                                        "against one side: ") +
                         oneDecimal(ownWorst) + QLatin1Char(')');
        if (!run.found.shapes.isEmpty())
            harnessNote(QStringLiteral("Click sound test, steps over twice their surroundings with the fades on, memo ") +
                        QString::number(n + 1) + QStringLiteral(": ") + quotedList(run.found.shapes));
    }

    // Stage 4: the summary.
    checks.note(QStringLiteral("the fades are counted in samples (every memo played through a gate of its own: ") +
                    clickTrueFalse(everyMemoGated) + QStringLiteral("; gates made ") +
                    QString::number(FadeGate::madeCount()) + QStringLiteral(", not made ") +
                    QString::number(FadeGate::failedCount()) + QStringLiteral("; the last one's count: ") +
                    lastGateReport + QLatin1Char(')'),
                everyMemoGated);
    checks.note(QString::number(starts) + QStringLiteral(" starts and ") + QString::number(seeks) +
                    QStringLiteral(" seeks on 5 memos (") + QString::number(events) +
                    QStringLiteral(" starts, pauses, seeks, loop jumps and stops in all): ") + QString::number(cuts) +
                    QStringLiteral(" cuts (a step with silence hard against it: sound stopped or started without its "
                                   "fade)"),
                starts == 50 && seeks == 200 && cuts == 0);
    checks.note(QStringLiteral("every step inside sound at any of them that is over twice its surroundings (") +
                    QString::number(inSoundCount) +
                    QStringLiteral(") is the recording's own sound, found again in the recording itself (the least "
                                   "alike: ") +
                    QString::asprintf("%.2f", leastAlike) + QStringLiteral(" of 1; not the recording's own: ") +
                    QString::number(notOwn) + QStringLiteral(") (") + memoLines.join(QStringLiteral("; ")) +
                    QLatin1Char(')'),
                notOwn == 0);
    // Five memos with ten places each have to be read, and the largest difference has to stay
    // under 0.0005; the count keeps an empty comparison from passing.
    checks.note(QStringLiteral("the 5 ms pieces faded by hand join the file exactly: read on their own at ") +
                    QString::number(places) +
                    QStringLiteral(" places they differ from one read across the join by at most ") +
                    shortestFloatText(largestJoin),
                places == 50 && largestJoin < 0.0005f);

    // Stage 5: a demo through the demo player.
    std::optional<Demo> demo;
    for (const Song &song : app.songs().state().songs) {
        const QList<Demo> demos = app.demoActions().demos(song.id);
        if (!demos.isEmpty()) {
            demo = demos.first();
            break;
        }
    }
    if (!demo) {
        // Recorded without a condition, so a library that has no demo doesn't fail the test.
        checks.add(QStringLiteral("no demo in this library to play (the demo player has the same fades)"));
    } else {
        DemoPlayer &demoPlayer = app.demoActions().player();
        SoundTap demoTap;
        demoTap.install(demoPlayer);
        // A named function object that lives in this frame, so the waits below can share it.
        const std::function<bool()> demoPlaying = [&demoPlayer] { return demoPlayer.isPlaying(); };
        demoPlayer.play(*demo, 0);
        co_await waitUntil(10.0, demoPlaying, &app);
        co_await pause(600, &app);
        demoPlayer.pause();
        co_await pause(200, &app);
        // Drops the sound of loading and of the first play, so the finder sees the jumps below and
        // nothing earlier.
        demoTap.clear();
        // Read after the demo has started; 2 s short of its end but at least 2, so a demo of 30 s
        // is drawn up to 28.
        const double latestJump = std::max(demoPlayer.duration() - 2.0, 2.0);
        // Each moment is noted just before its call, here and in the loop, as in the memo script.
        std::vector<double> times{systemUptime()};
        demoPlayer.play(*demo, drawClickTime(generator, 0, latestJump));
        co_await waitUntil(2.0, demoPlaying, &app);
        for (int j = 0;; ++j) {
            co_await pause(150, &app);
            // Each third round pauses before the next play, so some plays start from silence and
            // the others jump while sounding. The moments come to 1 first play, 23 more, 8 pauses
            // and 1 stop, 33 in all, above the 30 the check asks for.
            if (j % 3 == 2) {
                times.push_back(systemUptime());
                demoPlayer.pause();
                co_await pause(100, &app);
                // The last round, 23, is also a pausing one, so the stop comes from a paused
                // player and its 200 ms are tapped before the loop ends.
                if (j == 23) {
                    times.push_back(systemUptime());
                    demoPlayer.stop();
                    co_await pause(200, &app);
                    break;
                }
            }
            times.push_back(systemUptime());
            demoPlayer.play(*demo, drawClickTime(generator, 0, latestJump));
            co_await waitUntil(2.0, demoPlaying, &app);
        }
        const ClickFinder::Found found =
            ClickFinder::find(finderPieces(demoTap.takePieces()), times, {}, demoTap.rate(), kClickQuiet);
        // Taken off the demo player once the pieces and the rate have been read, while demoTap is
        // still alive.
        demoTap.remove(demoPlayer);
        checks.note(QStringLiteral("a demo, ") + QString::number(found.events) +
                        QStringLiteral(" starts, jumps, pauses and a stop: ") + QString::number(found.cuts) +
                        QStringLiteral(" cuts, the biggest step inside sound ") + oneDecimal(found.worstInSound) +
                        QStringLiteral(" times its surroundings"),
                    found.cuts == 0 && found.events >= 30);
    }

    // Stage 6: the report and the restore.
    const bool holds = checks.report(QStringLiteral("Click sound test"));
    tap.remove(player);
    player.fadesCuts = true;
    player.staysLoaded = false;
    player.unload();
    // Comes last, so the memo is unloaded while the output is still silent.
    player.silentForTest = false;
    co_return holds;
}

} // namespace vellory
