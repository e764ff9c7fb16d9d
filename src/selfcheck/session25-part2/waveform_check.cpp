/*
 * Checks that a waveform bar keeps the same outline whether or not it counts as played. The test
 * loads one memo's peaks and small waveform, turns them into bar heights and draws those off
 * screen at a series of playheads. Each picture becomes a list of opacities, divided by what its
 * bars were drawn at, so it can be compared pixel by pixel with a picture where nothing is played.
 * Bars drawn in joint paths go through the same comparison and must show a difference. Drawing and
 * division have to agree on bar spacing and on which bars are played.
 */
#include "selfcheck/session25-part2/waveform_check.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "playback/peaks.h"
#include "playback/waveform_overview.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace vellory {
namespace {

// Full cover of an unplayed bar is 0.35 × 255 = 89.25 steps of 8-bit opacity, so one step grows to
// about 0.0112 after the division. 2/119 is one and a half such steps: a rounding error of one
// step passes, while two steps (0.0224) count as a difference.
constexpr float kShapeSlack = 0.016806724f; // the single-precision value nearest 2/119
constexpr int kPlayheads = 20;

struct WaveView
{
    QString name;
    double start;
    double length;
};

// Starts and lengths are in seconds. The test's memos run over 20 s, so the 5 second view ends
// inside the recording: for 21 s it covers 10.5 to 15.5.
QList<WaveView> waveViewsOf(double d)
{
    return {{QStringLiteral("Fit"), 0, d}, {QStringLiteral("a quarter"), 0.3 * d, 0.25 * d},
            {QStringLiteral("5 seconds"), 0.5 * d, 5}};
}

// Loads one after the other and reports no result: when a wait runs out, the caller notices
// because the memo has no entry in the stores.
QCoro::Task<> loadPeaksAndWaveform(AppModel &app, const Memo &memo)
{
    // The callback shares ownership of the flag, because a load can finish after the wait has
    // given up and this coroutine's locals are gone.
    auto peaksDone = std::make_shared<bool>(false);
    PeakStore::shared().load(memo, [peaksDone] { *peaksDone = true; });
    const auto peaksReady = [peaksDone] { return *peaksDone; };
    co_await waitUntil(120, peaksReady);
    auto waveDone = std::make_shared<bool>(false);
    app.waveforms().loadWaveform(memo, false, {}, [waveDone] { *waveDone = true; });
    const auto waveReady = [waveDone] { return *waveDone; };
    co_await waitUntil(120, waveReady);
}

} // namespace

std::optional<Memo> longestMemoOver20Seconds(const QList<Memo> &newestFirst)
{
    std::optional<Memo> longest;
    // The strict comparison keeps the first of equally long memos. Memos without a duration are
    // skipped, so `longest`, once set, has a duration to read.
    for (const Memo &memo : newestFirst)
        if (memo.duration && *memo.duration > 20 && (!longest || *memo.duration > *longest->duration))
            longest = memo;
    return longest;
}

std::vector<float> waveViewBars(const Peaks *peaks, const std::vector<float> *waveform, double duration,
                                double start, double length)
{
    if (peaks)
        return peaks->columns(kWaveBarCount, start, length);
    if (!waveform || duration <= 0)
        return {};
    const auto n = qint64(waveform->size());
    std::vector<float> bars(kWaveBarCount, 0.0f);
    for (int i = 0; i < kWaveBarCount; ++i) {
        // Maps the bar's left edge from seconds to a sample index. With 1000 samples in 100 s, a
        // view from 50 s lasting 5 s puts bar 0 at sample 500 and bar 1 at 500.1, which is also
        // 500.
        const auto a = qint64(std::floor(((double(i) / kWaveBarCount) * length + start) / duration * double(n)));
        // The end is exclusive and at least one past the start, so a closely zoomed bar still
        // reads one sample. Without that, the range could be empty and the largest element would
        // be read from past its end.
        const qint64 b = std::max(a + 1, qint64(std::floor(((double(i + 1) / kWaveBarCount) * length + start) /
                                                           duration * double(n))));
        // A stretch wholly outside the recording leaves the bar at 0; one partly outside is cut to
        // the samples that exist.
        if (a < n && b > 0)
            bars[i] = *std::max_element(waveform->begin() + std::max<qint64>(a, 0), waveform->begin() + std::min(b, n));
    }
    return bars;
}

WaveInks waveInks(bool dark)
{
    return {Tint::shared().accentColour().resolve(dark), dark ? QColor(245, 238, 221) : QColor(14, 20, 48)};
}

void drawWaveBars(QPainter &painter, bool oldWay, const std::vector<float> &bars, double height, double playhead,
                  double scale, const WaveInks &inks)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor unplayed = inks.unplayed;
    unplayed.setAlphaF(float(kUnplayedOpacity));
    QPainterPath playedPath, unplayedPath;
    playedPath.setFillRule(Qt::WindingFill);
    unplayedPath.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < bars.size(); ++i) {
        const double h = std::max(double(bars[i]) * height, 2 * scale);
        const QRectF rect(3.0 * double(i), (height - h) / 2, 2 * scale, h);
        // The left edge alone decides, so a bar is never part played. At playhead 69.05, bars 0 to
        // 23 are played, the last starting at 69; at -1 not even bar 0 is.
        const bool played = rect.x() < playhead;
        if (oldWay) {
            (played ? playedPath : unplayedPath).addRoundedRect(rect, 1, 1);
            continue;
        }
        // Each bar is filled alone, so its outline is never part of a path whose contents change
        // as the playhead moves.
        QPainterPath bar;
        bar.setFillRule(Qt::WindingFill);
        bar.addRoundedRect(rect, scale, scale);
        painter.fillPath(bar, played ? inks.played : unplayed);
    }
    if (oldWay) {
        painter.fillPath(unplayedPath, unplayed);
        painter.fillPath(playedPath, inks.played);
    }
}

QImage renderWavePicture(const std::vector<float> &bars, double playhead, bool oldWay, double scale,
                         const WaveInks &inks)
{
    QImage image(int(kWaveCanvasWidth * 2), int(kWaveCanvasHeight * 2), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Set before the painter starts, so drawing is in points and 1450 by 290 fills all 2900 by 580
    // pixels.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawWaveBars(painter, oldWay, bars, kWaveCanvasHeight, playhead, scale, inks);
    // Ends painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

std::vector<float> alphaValues(const QImage &image)
{
    // Guarantees 32-bit pixels, which the cast of each row to QRgb below relies on.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<float> alphas;
    alphas.reserve(size_t(pixels.width()) * size_t(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            alphas.push_back(float(qAlpha(row[x])) / 255.0f);
    }
    return alphas;
}

std::vector<float> shapeValues(const std::vector<float> &alphas, int width, double playhead)
{
    std::vector<float> shapes(alphas.size());
    if (width <= 0)
        return shapes;
    for (size_t k = 0; k < alphas.size(); ++k) {
        const int column = int(k % size_t(width));
        const double barX = (column / 6) * 3.0; // six pixels a bar at ratio 2
        // The test must match the one in drawWaveBars, or a bar is divided by the wrong opacity.
        // Pixel column 13 belongs to bar 2, which starts at 6 points; unplayed, its alpha of 89
        // gives 89/255/0.35, about 0.997. This holds while a bar stays inside its 3 point step,
        // that is up to scale 1.5.
        shapes[k] = barX < playhead ? alphas[k] / 1.0f : alphas[k] / float(kUnplayedOpacity);
    }
    return shapes;
}

int shapeDifference(const std::vector<float> &a, const std::vector<float> &b)
{
    // Lists that can't be compared give -1, not 0, so they are not mistaken for a match.
    if (a.size() != b.size() || a.empty())
        return -1;
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += std::abs(a[i] - b[i]) > kShapeSlack;
    return differ;
}

QCoro::Task<bool> session25WaveTest(AppModel &app)
{
    Session24Tests::Checks checks;
    const std::optional<Memo> chosen = longestMemoOver20Seconds(app.songs().allMemos());
    if (!chosen) {
        harnessNote(QStringLiteral("Waveform test: no memo longer than 20 seconds. Holds: false"));
        co_return false;
    }
    const Memo memo = *chosen;
    // The test pauses many times and the model may be destroyed meanwhile, so this is looked at
    // after each wait before going on.
    QPointer<AppModel> alive(&app);
    co_await loadPeaksAndWaveform(app, memo);
    if (!alive)
        co_return false;
    const double d = *memo.duration;
    const auto peaksEntry = PeakStore::shared().ready().constFind(memo.id);
    const bool hasPeaks = peaksEntry != PeakStore::shared().ready().constEnd();
    const auto waveEntry = app.waveforms().waveforms().constFind(memo.id);
    const bool hasWave = waveEntry != app.waveforms().waveforms().constEnd();
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    checks.note(memo.title + QStringLiteral(" (") + QString::number(qint64(std::trunc(d))) +
                    QStringLiteral(" s) has its peaks (") + flag(hasPeaks) + QStringLiteral(") and small waveform (") +
                    flag(hasWave) + QStringLiteral(")"),
                hasPeaks && hasWave);
    // Copied before the drawing loop pauses, so later changes to the stores can't alter the bars
    // halfway through.
    const Peaks peaks = hasPeaks ? *peaksEntry : Peaks{};
    const Waveform wave = hasWave ? *waveEntry : Waveform{};
    // Read once, so a change of interface scale during a pause can't make two pictures differ.
    const double scale = InterfaceScale::shared().value();

    int oldMade = 0;
    int oldDiffered = 0;
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const WaveInks inks = waveInks(dark);
        for (const WaveView &view : waveViewsOf(d)) {
            const QString drawnFailed = view.name + QLatin1Char(' ') + theme + QStringLiteral(": drawn");
            const std::vector<float> bars =
                waveViewBars(hasPeaks ? &peaks : nullptr, hasWave ? &wave : nullptr, d, view.start, view.length);
            if (int(bars.size()) != kWaveBarCount) {
                checks.note(drawnFailed, false);
                continue;
            }
            const QImage still = renderWavePicture(bars, -1, false, scale, inks);
            if (still.isNull()) {
                checks.note(drawnFailed, false);
                continue;
            }
            const std::vector<float> s0 = shapeValues(alphaValues(still), still.width(), -1);
            // Counts pixels more than half covered. Two blank pictures would compare as equal, so
            // the note below also asks for more than 1000 of these.
            const auto drawn = std::count_if(s0.begin(), s0.end(), [](float v) { return v > 0.5f; });
            int made = 0;
            int largest = 0;
            for (int k = 1; k <= kPlayheads; ++k) {
                // Dividing by 21 keeps the playheads off both ends: they run from about 69.05 to
                // 1380.95, so every picture has played and unplayed bars.
                const double p = k * kWaveCanvasWidth / 21;
                const QImage now = renderWavePicture(bars, p, false, scale, inks);
                // A picture that can't be made isn't counted in `made`, which then falls short of
                // 20 and fails the view's note.
                if (now.isNull())
                    continue;
                ++made;
                const int difference = shapeDifference(s0, shapeValues(alphaValues(now), now.width(), p));
                // A failed comparison becomes the largest possible difference, since -1 would
                // vanish in the maximum.
                largest = std::max(largest, difference < 0 ? INT_MAX : difference);
                const QImage old = renderWavePicture(bars, p, true, scale, inks);
                if (old.isNull())
                    continue;
                ++oldMade;
                oldDiffered += shapeDifference(s0, shapeValues(alphaValues(old), old.width(), p)) != 0;
                co_await pause(0); // the interface keeps drawing between pictures
                if (!alive)
                    co_return false;
            }
            checks.note(view.name + QStringLiteral(", ") + theme + QStringLiteral(": ") +
                            QString::number(kWaveBarCount) + QStringLiteral(" bars, ") + QString::number(drawn) +
                            QStringLiteral(" pixels drawn not playing; at 20 playheads the most pixels that differ "
                                           "in shape is ") +
                            QString::number(largest),
                        made == kPlayheads && largest == 0 && drawn > 1000);
        }
    }
    checks.add(QStringLiteral("drawn the old way (one path for every played bar), the shapes differ from the not "
                              "playing picture at ") +
               QString::number(oldDiffered) + QStringLiteral(" of ") + QString::number(oldMade) +
               QStringLiteral(" playheads: the test sees the wedge"));
    // The control: if no joint-path picture differed, the zeros above would prove nothing. Three
    // views, two themes and 20 playheads give at most 120 chances.
    checks.note(QStringLiteral("the old way is caught at one playhead or more"), oldDiffered > 0);
    co_return checks.report(QStringLiteral("Waveform test"));
}

} // namespace vellory
