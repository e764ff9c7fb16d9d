/*
 * Measures how far the reported playhead is from the sound that comes out, then how much a loop's
 * join dips in level. session25PlayheadTest writes and imports the two recordings and runs the
 * steps on one player and one tap, so they have to stay one after another. Each setting's readings
 * and tapped sound go through playheadOffsets, and playheadNote judges the settings against the
 * first. The tone is looped with and without the blend, and loopNote judges the result. The last
 * steps put the player's settings back and remove the bursts memo.
 */
#include "selfcheck/session25-part1/playhead_check.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "model/owned_player.h"
#include "model/takes/goodbits_model.h"
#include "platform/harness_note.h"
#include "playback/player.h"
#include "playback/time_range.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/session25-part1/probes.h"
#include "model/playing/playing_model.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace vellory {
namespace {

constexpr double kLoudPeak = 0.1;
// Counted in windows of about 1 ms. At the highest rate tried, 2, the 460 ms of silence between
// bursts still lasts 230 ms, while a short dip inside a burst is too brief to pass for a new
// onset.
constexpr int kQuietWindowsBefore = 100;
constexpr int kLoopWindow = 96;
constexpr double kLoopFrom = 5.0;
constexpr double kLoopTo = 5.511931818181818; // 225.25 periods of 440 Hz: the ends a quarter apart

// Has to run on the same clock as the pieces' times, because playheadOffsets puts a piece's time
// into a line fitted on these readings.
double playheadHostNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<double> middleOf(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: of four, the third.
    return values.at(values.size() / 2);
}

QCoro::Task<> waitForPlaying(const Player &player)
{
    co_await waitUntil(3, [&player] { return player.isPlaying(); });
}

QCoro::Task<PlayheadHeard> measureSetting(Player &player, SoundTap &tap, PlayheadSetting setting)
{
    player.setSound(setting.speed, setting.pitch, setting.varispeed);
    // 1.2 lies in the silence between the bursts at 1.0 and 1.5. Even at rate 2, the 3.6 s that
    // follow reach only about 8.4 s, inside the shortest bursts recording of 20 s.
    player.seek(1.2);
    co_await pause(600);
    tap.clear();
    QList<PlayheadReading> readings;
    const double start = playheadHostNow();
    while (playheadHostNow() - start < 3.0) {
        // The clock is read right before the playhead so that the pair describes one moment; a
        // wait between the two would show up as a false offset.
        const double host = playheadHostNow();
        readings << PlayheadReading{host, player.liveTime()};
        co_await pause(5);
    }
    const QList<TapPiece> pieces = tap.takePieces();
    co_return PlayheadHeard{playheadOffsets(readings, pieces, tap.rate()), player.latencyReport()};
}

struct LoopJoin
{
    int timesRound = 0;
    double figure = -99;
};

QCoro::Task<LoopJoin> measureLoopJoin(bool blend, Player &player, AppModel &app, Memo tone, SoundTap &tap)
{
    player.fadesLoops = blend;
    app.playing().play(tone, kLoopFrom);
    co_await waitForPlaying(player);
    player.setLoop(TimeRange{kLoopFrom, kLoopTo});
    // Lets the start of playback pass before the tap is cleared, so that a soft start isn't taken
    // for the quietest window.
    co_await pause(400);
    tap.clear();
    LoopJoin out;
    double last = player.liveTime();
    // Fifty waits of 40 ms watch for about 2 s. The loop lasts about 0.512 s, so close to four
    // laps fit, and loopNote asks for three.
    for (int i = 0; i < 50; ++i) {
        co_await pause(40);
        const double now = player.liveTime();
        if (loopLapped(last, now))
            ++out.timesRound;
        last = now;
    }
    // Taken before the loop is cleared and the player unloaded, so the stop stays out of the
    // figure.
    const std::vector<float> samples = joinedSamples(tap.takePieces());
    player.setLoop(std::nullopt);
    player.unload();
    out.figure = loopQuietestFigure(samples);
    player.fadesLoops = true;
    co_return out;
}

} // namespace

QList<PlayheadSetting> playheadSettings(bool sweep)
{
    // The first entry is playheadNote's baseline, so its place matters. Pitch has no part in
    // rate(): the last of these runs at 0.5 x 0.8 = 0.4.
    QList<PlayheadSetting> settings{
        {QStringLiteral("as recorded"), 1, 0, 1},
        {QStringLiteral("pitch 5 up"), 1, 5, 1},
        {QStringLiteral("pitch 3 down"), 1, -3, 1},
        {QStringLiteral("half speed"), 0.5f, 0, 1},
        {QStringLiteral("half speed, 3 down, varispeed 0.8x"), 0.5f, -3, 0.8f},
    };
    if (sweep)
        settings += QList<PlayheadSetting>{
            {QStringLiteral("speed 0.75"), 0.75f, 0, 1},       {QStringLiteral("speed 1.5"), 1.5f, 0, 1},
            {QStringLiteral("speed 2"), 2, 0, 1},              {QStringLiteral("varispeed 0.8"), 1, 0, 0.8f},
            {QStringLiteral("varispeed 1.5"), 1, 0, 1.5f},     {QStringLiteral("varispeed 0.6"), 1, 0, 0.6f},
            {QStringLiteral("pitch 5, varispeed 1.5"), 1, 5, 1.5f},
        };
    return settings;
}

QList<double> playheadOffsets(const QList<PlayheadReading> &readings, const QList<TapPiece> &pieces, double rate)
{
    if (readings.size() < 21 || pieces.isEmpty() || !(rate > 0))
        return {};
    // Fits a least-squares line, playhead = slope * host + intercept, which gives the playhead at
    // a burst's time even when that falls between two readings, and evens out their jitter.
    double meanHost = 0, meanHead = 0;
    for (const PlayheadReading &r : readings) {
        meanHost += r.host;
        meanHead += r.playhead;
    }
    meanHost /= double(readings.size());
    meanHead /= double(readings.size());
    double sxx = 0, sxy = 0;
    for (const PlayheadReading &r : readings) {
        sxx += (r.host - meanHost) * (r.host - meanHost);
        sxy += (r.playhead - meanHead) * (r.host - meanHost);
    }
    if (!(sxx > 0))
        return {};
    const double slope = sxy / sxx;
    const double intercept = meanHead - slope * meanHost;
    const qsizetype window = std::max<qsizetype>(1, qsizetype(rate / 1000));
    QList<double> offsets;
    // Carries on from one piece to the next, so a silence split over two pieces counts whole.
    // Starting at zero means a burst already sounding in the first window gives no offset.
    int quiet = 0;
    for (const TapPiece &piece : pieces) {
        const qsizetype frames = qsizetype(piece.samples.size());
        for (qsizetype first = 0; first + window <= frames; first += window) {
            float peak = 0;
            for (qsizetype i = first; i < first + window; ++i)
                peak = std::max(peak, std::abs(piece.samples[size_t(i)]));
            if (peak <= kLoudPeak) {
                ++quiet;
                continue;
            }
            if (quiet >= kQuietWindowsBefore) {
                const double head = slope * (piece.at + double(first) / rate) + intercept;
                // Bursts start at 1.0, 1.5, 2.0 and so on, and the nearest start is taken. A head
                // of 2.512 gives round(3.024) = 3, so the burst is 2.5 and the offset 12 ms.
                // Offsets therefore stay within 250 ms either way.
                const double burst = std::round((head - 1.0) * 2) * 0.5 + 1.0;
                offsets << (head - burst) * 1000;
            }
            quiet = 0;
        }
    }
    return offsets;
}

PlayheadNote playheadNote(const QList<PlayheadSetting> &settings, const QList<PlayheadHeard> &heard)
{
    QList<std::optional<double>> realTime;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        // A heard list shorter than the settings gives an empty entry here, which counts as
        // nothing heard.
        const std::optional<double> middle = middleOf(heard.value(i).offsets);
        // Offsets are in recording time, so they are divided by the rate: at 0.4, a middle of -6
        // ms is -15 ms in real time. Against a baseline of 2 ms that becomes a deviation of -17.
        realTime << (middle ? std::optional(*middle / settings.at(i).rate()) : std::nullopt);
    }
    const double baseline = realTime.isEmpty() ? 0 : realTime.first().value_or(0);
    QStringList lines;
    double worst = 0;
    bool allHeard = true;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        const PlayheadHeard h = heard.value(i);
        const double deviation = realTime.at(i) ? *realTime.at(i) - baseline : 0;
        worst = std::max(worst, std::abs(deviation));
        allHeard = allHeard && h.offsets.size() > 2;
        lines << settings.at(i).name + QStringLiteral(": ") + burstSummary(h.offsets) + QStringLiteral(", ") +
                     QString::number(qint64(std::round(deviation))) + QStringLiteral(" ms off in real time [") +
                     h.latency + QLatin1Char(']');
    }
    // The limit applies to the unrounded figure: 20.4 prints as 20 ms but doesn't hold.
    return {QStringLiteral("the playhead against what comes out (positive is ahead), put against as recorded: ") +
                quotedList(lines) + QStringLiteral("; the most it is off is ") +
                QString::number(qint64(std::round(worst))) + QStringLiteral(" ms"),
            allHeard && worst <= 20};
}

double loopQuietestFigure(const std::vector<float> &samples)
{
    std::vector<double> levels;
    for (size_t first = 0; first + kLoopWindow <= samples.size(); first += kLoopWindow) {
        double sum = 0;
        for (size_t i = first; i < first + kLoopWindow; ++i)
            sum += double(samples[i]) * double(samples[i]);
        levels.push_back(std::sqrt(sum / kLoopWindow));
    }
    if (levels.empty())
        return -99;
    std::sort(levels.begin(), levels.end());
    // The floor keeps zero out of log10 and out of the divisor. A quietest window of 0.1 against a
    // middle one of 0.2 gives about -6 dB.
    return 20 * std::log10(std::max(0.000001, levels.front()) / std::max(0.000001, levels[levels.size() / 2]));
}

PlayheadNote loopNote(int timesRound, double blendedFigure, double plainFigure)
{
    // The unblended figure is only printed for comparison and has no part in whether the note
    // holds.
    return {QStringLiteral("a loop of a steady tone whose ends don't meet: %1 times round, its quietest 2 ms is %2 dB "
                           "from the usual (no blend at the join: %3 dB)")
                .arg(timesRound)
                .arg(QString::asprintf("%.1f", blendedFigure), QString::asprintf("%.1f", plainFigure)),
            timesRound >= 3 && blendedFigure > -1.5};
}

QCoro::Task<bool> session25PlayheadTest(AppModel &model)
{
    const QString couldNot = QStringLiteral("Playhead test: the bursts couldn't be made or brought in. Holds: false");
    // The model may go away while an import is awaited, so this pointer is checked after each one.
    QPointer<AppModel> app(&model);
    auto *owned = dynamic_cast<OwnedPlayer *>(&model.player());
    FixtureFolder folder(QStringLiteral("s25-playhead-"));
    const qint64 stamp = QDateTime::currentSecsSinceEpoch();
    const QString n = QString::number(stamp % 1000);
    const QString burstsTitle = QStringLiteral("Bursts ") + n;
    const QString burstsFile = folder.filePath(burstsTitle + QStringLiteral(".wav"));
    if (!owned || !folder.ok() || !writeBursts(burstsFile, double(stamp % 977) / 100 + 20)) {
        harnessNote(couldNot);
        co_return false;
    }
    const std::optional<Memo> bursts = co_await importFixtureAndWait(burstsFile, burstsTitle, model);
    if (!app || !bursts) {
        harnessNote(couldNot);
        co_return false;
    }
    Player &player = owned->real();
    Session24Tests::Checks checks;
    SoundTap tap;
    tap.install(player); // mutes the player for the check

    app->playing().play(*bursts, 1.0);
    co_await waitForPlaying(player);
    const QList<PlayheadSetting> settings = playheadSettings(selfCheckSwitchOn(QStringLiteral("devPlayheadSweep")));
    QList<PlayheadHeard> heard;
    for (const PlayheadSetting &setting : settings) {
        const PlayheadHeard one = co_await measureSetting(player, tap, setting);
        heard << one;
    }
    const PlayheadNote playhead = playheadNote(settings, heard);
    checks.note(playhead.text, playhead.holds);
    // The last setting would otherwise stay in force while the tone is measured.
    player.unload();
    player.setSound(1, 0, 1);

    const QString toneTitle = QStringLiteral("Steady tone ") + n + QStringLiteral(" b");
    const QString toneFile = folder.filePath(toneTitle + QStringLiteral(".wav"));
    std::optional<Memo> tone;
    if (writeSteadyTone(toneFile, double(stamp % 911) / 100 + 30, 440))
        tone = co_await importFixtureAndWait(toneFile, toneTitle, *app);
    if (!app)
        co_return false;
    if (!tone) {
        checks.note(QStringLiteral("a steady tone was brought in for the loop"), false);
    } else {
        const LoopJoin blended = co_await measureLoopJoin(true, player, *app, *tone, tap);
        const LoopJoin plain = co_await measureLoopJoin(false, player, *app, *tone, tap);
        const PlayheadNote loop = loopNote(blended.timesRound, blended.figure, plain.figure);
        checks.note(loop.text, loop.holds);
        app->goodBitsModel().removeMemos({tone->id});
    }

    const bool holds = checks.report(QStringLiteral("Playhead test"));
    tap.remove(player);
    player.unload();
    player.setSound(1, 0, 1);
    player.silentForTest = false;
    player.fadesLoops = true;
    app->goodBitsModel().removeMemos({bursts->id});
    co_return holds;
}

} // namespace vellory
