/*
 * Plays a generated 440 Hz tone through the real player, taps the sound that comes out, and checks
 * how fast the memo's time passes and which frequency is heard as the sliders move. The
 * sound...Note functions hold the limits and build the report lines from plain numbers, while
 * session24SoundTest drives the player and feeds them. The steps share one player and run in
 * order: they set the sliders they need, and the last ones rely on the tone being loaded again.
 * SoundPutBack restores the player at the end.
 */
#include "selfcheck/session24/sound_check.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/owned_player.h"
#include "platform/harness_note.h"
#include "playback/player.h"
#include "playback/study_sound.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/kit/fixtures.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"

#include <QDateTime>
#include <charconv>
#include <chrono>
#include <cmath>

namespace vellory {
namespace {

QString soundTwoDecimals(double value) { return QString::asprintf("%.2f", value); }
// Cuts the fraction off, so 439.9 prints as 439. The verdicts use the full value, so a printed
// figure can look slightly further off than what was judged.
QString soundWhole(double value) { return QString::number(qint64(std::trunc(value))); }
QString soundTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A steady clock, so a change to the computer's time of day can't shift the delays measured from
// it.
double soundHostSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The tone's own biggest step: 0.25 of full scale at 440 Hz and 48 kHz.
const float kToneStep = float(0.25 * 2 * M_PI * 440 / 48000);

SoundNote soundEntriesNote(const QString &opening, const QStringList &entries, bool allGood)
{
    return {opening + QStringLiteral(" (") + entries.join(QStringLiteral("; ")) + QLatin1Char(')'), allGood};
}

bool soundPlays(const Player &player, const QString &memoID)
{
    return player.currentID() == memoID && player.isPlaying();
}

// Asks for live time past 0.05 s as well, so a player that says it plays but hasn't moved yet
// doesn't count.
bool soundPlaysLive(const Player &player, const QString &memoID)
{
    return soundPlays(player, memoID) && player.liveTime() > 0.05;
}

// Takes the tap off and puts the player's flags back however the check ends.
class SoundPutBack
{
public:
    // Keeps references only, so the tap and the player must outlive this object. Nothing is
    // changed until install() is called.
    SoundPutBack(SoundTap &tap, Player &player) : m_tap(tap), m_player(player) {}
    ~SoundPutBack() { undo(); }
    // A copy would have its own installed flag and remove the tap a second time.
    SoundPutBack(const SoundPutBack &) = delete;
    SoundPutBack &operator=(const SoundPutBack &) = delete;

    void install()
    {
        m_tap.install(m_player);
        m_installed = true;
    }
    // May be called more than once: the test calls it at its end and the destructor calls it
    // again. The installed flag keeps the tap from being removed twice. The player's flags are set
    // to fixed values, not to what they were before install.
    void undo()
    {
        if (m_installed)
            m_tap.remove(m_player);
        m_installed = false;
        m_player.silentForTest = false;
        m_player.staysLoaded = false;
        m_player.fadesLoops = true;
    }

private:
    SoundTap &m_tap;
    Player &m_player;
    bool m_installed = false;
};

} // namespace

// Gives the shortest text that reads back as the same float, with ".0" added to whole numbers: 2
// becomes "2.0", -12 becomes "-12.0" and 0.75 stays as it is. Text with an "e" is an exponent and
// text with an "n" is nan or inf, so those get no ending.
QString soundSliderText(float value)
{
    char text[32];
    // to_chars writes no terminating zero, so the length has to come from the end pointer.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    QString out = error == std::errc() ? QString::fromLatin1(text, int(end - text)) : QString::number(value);
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')) && !out.contains(QLatin1Char('n')))
        out += QStringLiteral(".0");
    return out;
}

// The tightest pitch limit here: 4.4 Hz is 1% of 440. A reading of 437 Hz at 1.03x holds, while
// 445 Hz fails.
SoundNote soundAsRecordedNote(const TimeAndPitch &m)
{
    return {QStringLiteral("as recorded: the memo's time passes at ") + soundTwoDecimals(m.timeRate) +
                QStringLiteral("x and ") + soundWhole(m.frequency) + QStringLiteral(" Hz comes out"),
            std::abs(m.timeRate - 1) <= 0.04 && std::abs(m.frequency - 440) <= 4.4};
}

// The time limit grows with the speed, 4% of it: 0.02 either way at 0.5x and 0.08 at 2x. The pitch
// must stay within 13.2 Hz, 3% of 440, at all speeds. One bad entry fails the whole note, but all
// entries are still listed.
SoundNote soundSpeedNote(const SoundMeasures &bySpeed)
{
    QStringList entries;
    bool good = true;
    for (const auto &[s, m] : bySpeed) {
        entries << soundSliderText(s) + QStringLiteral("x: time ") + soundTwoDecimals(m.timeRate) + QStringLiteral("x, ") +
                       soundWhole(m.frequency) + QStringLiteral(" Hz");
        good = good && std::abs(m.timeRate - s) <= 0.04 * s && std::abs(m.frequency - 440) <= 13.2;
    }
    return soundEntriesNote(QStringLiteral("speed moves the time and leaves the pitch"), entries, good);
}

SoundNote soundPitchNote(const SoundMeasures &byPitch)
{
    QStringList entries;
    bool good = true;
    for (const auto &[p, m] : byPitch) {
        // Twelve semitones double the frequency: +12 expects 880 Hz, -12 expects 220 and +2 about
        // 493.9, printed as 493. The limit is 3% of the expected value, so 26.4 Hz at 880.
        const double f = 440 * std::pow(2.0, double(p) / 12);
        entries << soundSliderText(p) + QStringLiteral(": ") + soundWhole(m.frequency) + QStringLiteral(" Hz for ") +
                       soundWhole(f) + QStringLiteral(", time ") + soundTwoDecimals(m.timeRate) + QLatin1Char('x');
        good = good && std::abs(m.timeRate - 1) <= 0.04 && std::abs(m.frequency - f) <= 0.03 * f;
    }
    return soundEntriesNote(QStringLiteral("pitch moves the pitch and leaves the time"), entries, good);
}

SoundNote soundVarispeedNote(const SoundMeasures &byVarispeed)
{
    QStringList entries;
    bool good = true;
    for (const auto &[v, m] : byVarispeed) {
        // Varispeed scales time and pitch by the same factor: 0.5x expects half the rate and 220
        // Hz, and 0.85x expects 374 Hz.
        const double f = 440 * double(v);
        entries << soundSliderText(v) + QStringLiteral("x: time ") + soundTwoDecimals(m.timeRate) + QStringLiteral("x, ") +
                       soundWhole(m.frequency) + QStringLiteral(" Hz for ") + soundWhole(f);
        good = good && std::abs(m.timeRate - v) <= 0.04 * v && std::abs(m.frequency - f) <= 0.03 * f;
    }
    return soundEntriesNote(QStringLiteral("varispeed moves both"), entries, good);
}

SoundNote soundAllThreeNote(const TimeAndPitch &m)
{
    // Speed and varispeed multiply for time, 1.5 x 0.8 = 1.2. Speed leaves the pitch alone, so the
    // frequency is 440 Hz raised two semitones to 493.9, times 0.8, or about 395.1. The limits
    // come to 4% of the rate and 3% of the frequency. All of these belong to the sliders set in
    // session24SoundTest and must change with them.
    const double rate = double(1.5f * 0.8f);
    const double tolerance = 0.04800000071525574;
    const double f = 395.1066410048993;
    return {QStringLiteral("all three at once (speed 1.5x, pitch +2, varispeed 0.8x): time ") +
                soundTwoDecimals(m.timeRate) + QStringLiteral("x for ") + soundTwoDecimals(rate) + QStringLiteral("x, ") +
                soundWhole(m.frequency) + QStringLiteral(" Hz for ") + soundWhole(f),
            std::abs(m.timeRate - rate) <= tolerance && std::abs(m.frequency - f) <= 11.853199230146979};
}

// An empty list fails. Delays from -40 to 100 hold, both ends included, so a change timed slightly
// before the slider's moment still passes: 35, 60 and -5 hold, and a single 101 fails the note.
SoundNote soundChangeHeardNote(const QList<int> &delaysMs)
{
    QStringList values;
    bool good = !delaysMs.isEmpty();
    for (int ms : delaysMs) {
        values << QString::number(ms);
        good = good && ms >= -40 && ms <= 100;
    }
    return {QStringLiteral("a change is heard within 100 ms (pitch up an octave, varispeed doubled, pitch again: [") +
                values.join(QStringLiteral(", ")) +
                QStringLiteral("] ms from the slider to the first cycle at the new pitch, before the speakers' own delay)"),
            good};
}

// At normal speed a loop of about 0.51 s fits some 4.7 times into 2.4 s, so asking for more than 2
// leaves room for a slow start. The step limit of about 0.036 is two and a half times the tone's
// own 0.0144.
SoundNote soundLoopNote(const LoopMeasure &loop)
{
    return {QStringLiteral("a half second loop whose ends don't meet, as recorded: ") + QString::number(loop.timesRound) +
                QStringLiteral(" times round in 2.4 s, always inside it, and the biggest step between samples is ") +
                QString::asprintf("%.3f", double(loop.biggestStep)) + QStringLiteral(" (the tone's own is ") +
                QString::asprintf("%.3f", double(kToneStep)) + QLatin1Char(')'),
            loop.timesRound > 2 && loop.alwaysInside && double(loop.biggestStep) < 0.0359974130988121};
}

// The control for the loop check, with the sense reversed: a small step fails here. If the click
// at an unfaded join weren't seen, a low figure in soundLoopNote would prove nothing.
SoundNote soundUnfadedLoopNote(float biggestStep)
{
    return {QStringLiteral("the same loop with the fade at its join switched off: the biggest step is ") +
                QString::asprintf("%.3f", double(biggestStep)) + QStringLiteral(", a click (so the measure can tell)"),
            biggestStep > 0.15f};
}

SoundNote soundMovedLoopsNote(const LoopMeasure &atDouble, const LoopMeasure &atHalf)
{
    const float most = 0.12f;
    return {QStringLiteral("looping with the sliders moved: at 2x ") + QString::number(atDouble.timesRound) +
                QStringLiteral(" times round, biggest step ") + QString::asprintf("%.3f", double(atDouble.biggestStep)) +
                QStringLiteral("; at 0.5x, 3 down and varispeed 0.8x ") + QString::number(atHalf.timesRound) +
                QStringLiteral(" times round, biggest step ") + QString::asprintf("%.3f", double(atHalf.biggestStep)) +
                QStringLiteral(". Always inside the loop"),
            atDouble.timesRound > 5 && atHalf.timesRound > 0 && atDouble.biggestStep < most &&
                atHalf.biggestStep < most && atDouble.alwaysInside && atHalf.alwaysInside};
}

// The window reaches further forward than back because playback moves on before the reading. After
// a seek to 12.0, live times from 11.98 to 12.35 hold.
bool soundScrubLanded(double place, bool playing, double liveTime)
{
    return playing && liveTime >= place - 0.02 && liveTime <= place + 0.35;
}

SoundNote soundScrubNote(bool allLanded, double timeRate)
{
    return {QStringLiteral("scrubbing to four places while it plays at half speed, 3 up: each lands and plays on, and "
                           "the time still passes at ") +
                soundTwoDecimals(timeRate) + QLatin1Char('x'),
            allLanded && std::abs(timeRate - 0.5) <= 0.02};
}

SoundNote soundVoiceSwitchNote(const QString &title, bool playing, double t1, double t2, double t3)
{
    return {QStringLiteral("Voice only and No voice at half speed (") + title +
                QStringLiteral("): the place carries across each switch (") + soundTwoDecimals(t1) +
                QStringLiteral(" s, ") + soundTwoDecimals(t2) + QStringLiteral(" s, ") + soundTwoDecimals(t3) +
                QStringLiteral(" s) and it plays on"),
            playing && t1 + 0.1 < t2 && t2 < t1 + 0.4 && t2 + 0.1 < t3 && t3 < t2 + 0.4};
}

SoundNote soundSlidersKeptNote(const StudySound &before, const StudySound &after)
{
    // These repeat the values session24SoundTest sets just before this note, so the two places
    // must be changed together.
    const StudySound set{0.75f, -2.0f, 1.1f};
    return {QStringLiteral("closing the memo screen leaves the sliders as they are (") + soundTrueFalse(before == set) +
                QStringLiteral("); opening it again changes nothing (") + soundTrueFalse(after == set) +
                QLatin1Char(')'),
            before == set && after == set};
}

QCoro::Task<bool> session24SoundTest(AppModel &app)
{
    const QString title = QStringLiteral("Sound test");
    const QString couldNot = QStringLiteral("Sound test: the tone couldn't be made or brought in. Holds: false");
    // The tap needs the real Player behind the app's player interface. With another implementation
    // the cast gives null, and the check ends with its failure line.
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    if (!owned) {
        harnessNote(couldNot);
        co_return false;
    }
    Player &player = owned->real();
    Session24Tests::Checks checks;

    FixtureFolder folder(QStringLiteral("s24-sound-"));
    // The clock's seconds vary both title and length from run to run. For t = 1234567 the title
    // ends in 567 and the tone lasts 40 + 616 / 100 = 46.16 s; the length stays between 40 and
    // 49.76 s.
    const qint64 t = QDateTime::currentSecsSinceEpoch();
    const QString toneTitle = QStringLiteral("Steady tone ") + QString::number(t % 1000);
    const QString file = folder.filePath(toneTitle + QStringLiteral(".wav"));
    const double seconds = 40 + double(t % 977) / 100;
    if (!folder.ok() || !writeSteadyTone(file, seconds, 440)) {
        harnessNote(couldNot);
        co_return false;
    }
    const std::optional<Memo> arrived = co_await importFixtureAndWait(file, toneTitle, app);
    if (!arrived) {
        harnessNote(couldNot);
        co_return false;
    }
    const Memo tone = *arrived;

    // The tap is declared first so that it is destroyed last, after putBack has taken it off the
    // player. Both come after the early returns, which therefore leave the player's flags alone.
    SoundTap tap;
    SoundPutBack putBack(tap, player);
    putBack.install();

    app.playing().play(tone);
    const bool started = co_await waitUntil(4, [&player] { return player.isPlaying() && player.liveTime() > 0.05; });
    const std::optional<qint64> startMs = player.lastStartMs();
    checks.note(QStringLiteral("the tone plays (the audio hardware took ") +
                    (startMs ? QString::number(*startMs) + QStringLiteral(" ms") : QStringLiteral("no time")) +
                    QStringLiteral(" to start, off the main thread)"),
                started && player.currentID() == tone.id);

    // Measured before this check moves a slider.
    const SoundNote recorded = soundAsRecordedNote(co_await measureTimeAndPitch(tap, player));
    checks.note(recorded.text, recorded.holds);

    SoundMeasures bySpeed;
    // setSound takes speed, pitch in semitones and varispeed, with 1, 0, 1 as neutral. These three
    // loops move one value at a time, so a wrong reading points to a single slider.
    for (float s : {0.5f, 0.75f, 1.5f, 2.0f}) {
        player.setSound(s, 0, 1);
        bySpeed.append({s, co_await measureTimeAndPitch(tap, player)});
    }
    const SoundNote speed = soundSpeedNote(bySpeed);
    checks.note(speed.text, speed.holds);

    SoundMeasures byPitch;
    for (float p : {-12.0f, -5.0f, 2.0f, 12.0f, 0.5f}) {
        player.setSound(1, p, 1);
        byPitch.append({p, co_await measureTimeAndPitch(tap, player)});
    }
    const SoundNote pitch = soundPitchNote(byPitch);
    checks.note(pitch.text, pitch.holds);

    SoundMeasures byVarispeed;
    for (float v : {0.5f, 0.85f, 1.5f, 2.0f}) {
        player.setSound(1, 0, v);
        byVarispeed.append({v, co_await measureTimeAndPitch(tap, player)});
    }
    const SoundNote varispeed = soundVarispeedNote(byVarispeed);
    checks.note(varispeed.text, varispeed.holds);

    player.setSound(1.5, 2, 0.8);
    const SoundNote allThree = soundAllThreeNote(co_await measureTimeAndPitch(tap, player));
    checks.note(allThree.text, allThree.holds);

    player.setSound(1, 0, 1);
    // Gives the neutral sound time to settle, so the first change starts from 440 Hz.
    co_await pause(700);
    // The three steps all end at 880 Hz, by twelve semitones or by doubled varispeed.
    const double steps[3][3] = {{1, 12, 1}, {1, 0, 2}, {1, 12, 1}};
    QList<int> delays;
    for (int i = 0; i < 3; ++i) {
        // Emptied before the start time is taken, so old sound doesn't mix with the pieces that
        // are searched for the new pitch.
        tap.clear();
        const double t0 = soundHostSeconds();
        player.setSound(steps[i][0], steps[i][1], steps[i][2]);
        co_await pause(500);
        const QList<TapPiece> pieces = tap.takePieces();
        delays << millisecondsToNewPitch(pieces, tap.rate(), t0);
        // Goes back to neutral between steps, or the next change would have no new pitch to find.
        // After the last step the sliders are reset below instead.
        if (i < 2) {
            player.setSound(1, 0, 1);
            co_await pause(700);
        }
    }
    const SoundNote heard = soundChangeHeardNote(delays);
    checks.note(heard.text, heard.holds);
    player.setSound(1, 0, 1);

    const double loopFrom = 5.0;
    // The loop holds 225.25 cycles of 440 Hz, so its end is a quarter cycle out of step with its
    // start. For a tone that starts at zero, the join would jump from the 0.25 peak to 0, well
    // over the 0.15 the unfaded check asks for. A whole number of cycles would join smoothly and
    // hide a missing fade.
    const double loopTo = 5.511931818181818;
    const SoundNote loop = soundLoopNote(co_await measureLoop(player, tap, 1, 0, 1, loopFrom, loopTo));
    checks.note(loop.text, loop.holds);
    player.fadesLoops = false;
    const LoopMeasure unfaded = co_await measureLoop(player, tap, 1, 0, 1, loopFrom, loopTo);
    // Back on before the next measurements, which expect a faded join.
    player.fadesLoops = true;
    const SoundNote click = soundUnfadedLoopNote(unfaded.biggestStep);
    checks.note(click.text, click.holds);
    const LoopMeasure atDouble = co_await measureLoop(player, tap, 2, 0, 1, loopFrom, loopTo);
    const LoopMeasure atHalf = co_await measureLoop(player, tap, 0.5, -3, 0.8, loopFrom, loopTo);
    const SoundNote moved = soundMovedLoopsNote(atDouble, atHalf);
    checks.note(moved.text, moved.holds);

    player.setSound(0.5, 3, 1);
    bool allLanded = true;
    // The places jump both forwards and back, and all lie inside the tone, which is at least 40 s
    // long.
    for (double place : {12.0, 30.0, 3.0, 21.5}) {
        player.seek(place);
        co_await pause(220);
        // A miss is remembered but doesn't stop the loop, so the remaining places are still tried.
        allLanded = soundScrubLanded(place, player.isPlaying(), player.liveTime()) && allLanded;
    }
    const SoundNote scrub = soundScrubNote(allLanded, (co_await measureTimeAndPitch(tap, player)).timeRate);
    checks.note(scrub.text, scrub.holds);

    std::optional<Memo> pick;
    // Takes the first other memo with stems and a known duration over 6 s. The duration is tested
    // for presence before it is read. The tone itself is the fallback, without a length test since
    // it is long enough.
    for (const Memo &memo : app.songs().allMemos())
        if (memo.id != tone.id && app.listening().hasStems(memo.id) && memo.duration && *memo.duration > 6) {
            pick = memo;
            break;
        }
    if (!pick && app.listening().hasStems(tone.id))
        pick = tone;
    if (!pick) {
        checks.add(QStringLiteral("no memo in this library has been split into voice and music, so Voice only with "
                                  "the sliders wasn't played"));
    } else {
        const QString pickID = pick->id;
        if (!soundPlays(player, pickID))
            app.playing().play(*pick);
        co_await waitUntil(3, [&player, &pickID] { return soundPlaysLive(player, pickID); });
        // Moves the tone to a fixed place well away from both ends.
        if (pickID == tone.id)
            player.seek(8.0);
        player.setSound(0.5, 0, 1);
        co_await pause(300);
        // Read just before the mode changes, and the next two after a pause in the new mode, so
        // both gaps span a switch.
        const double t1 = player.liveTime();
        player.setMode(StemMode::voice);
        co_await pause(400);
        const double t2 = player.liveTime();
        player.setMode(StemMode::music);
        co_await pause(400);
        const double t3 = player.liveTime();
        player.setMode(StemMode::normal);
        const SoundNote voice = soundVoiceSwitchNote(pick->title, player.isPlaying(), t1, t2, t3);
        checks.note(voice.text, voice.holds);
        const QString toneID = tone.id;
        // The steps below need the tone loaded: they recall its sound, seek by its length and
        // compare its ID.
        if (!soundPlays(player, toneID))
            app.playing().play(tone);
        co_await waitUntil(3, [&player, &toneID] { return soundPlays(player, toneID); });
    }

    player.setSound(0.75, -2, 1.1);
    // A loop left on would keep playback from reaching the end in the last steps.
    if (player.loop())
        player.setLoop(std::nullopt);
    // Both readings are compared with the set values, not just with each other, so a recall that
    // restored something else shows up.
    const StudySound before = player.sound();
    player.recallSound(tone.id);
    const SoundNote sliders = soundSlidersKeptNote(before, player.sound());
    checks.note(sliders.text, sliders.holds);

    player.setSound(1, 0, 1);
    // With this flag on, reaching the end must leave the memo loaded at time 0; the second run
    // below turns it off and expects the player to be empty.
    player.staysLoaded = true;
    // At neutral speed the last 0.7 s play out well within the wait that follows.
    player.seek(player.length() - 0.7);
    const bool stopped = co_await waitUntil(4, [&player] { return !player.isPlaying(); });
    checks.note(QStringLiteral("on the memo screen, a memo that plays to its end stops and waits at its start, still "
                               "loaded"),
                stopped && player.currentID() == tone.id && player.currentTime() == 0);

    player.staysLoaded = false;
    // Started again because the player stopped at the end of the previous step, and the seek has
    // to happen during playback.
    app.playing().play(tone);
    co_await waitUntil(3, [&player] { return player.isPlaying(); });
    player.seek(player.length() - 0.7);
    const bool putAway = co_await waitUntil(4, [&player] { return !player.currentID(); });
    checks.note(QStringLiteral("anywhere else it is put away at its end, as before"), putAway && !player.isPlaying());

    checks.skip(QStringLiteral("the slider values tidy themselves and the readouts' sums hold"),
                QString::fromLatin1(kNothingMeasured));

    const bool result = checks.report(title);
    // The tap comes off while the player is still loaded. The player then lets go of the tone
    // before it is removed from the library, so no memo is deleted while it is in use.
    putBack.undo();
    app.player().unload();
    app.songsPage().removeFromApp({tone.id});
    co_return result;
}

} // namespace vellory
