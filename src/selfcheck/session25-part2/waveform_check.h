#pragma once
// Session 25's waveform check: the longest memo's bars drawn off screen in three views and
// both appearances, with nothing played and at 20 playheads, compared in shape once each
// pixel's opacity is divided out; the bars drawn in one path per colour are the control.
#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QPainter;

namespace vellory {

class AppModel;
struct Memo;
struct Peaks;

inline constexpr int kWaveBarCount = 483;
inline constexpr double kWaveCanvasWidth = 1450;
inline constexpr double kWaveCanvasHeight = 290;
inline constexpr double kUnplayedOpacity = 0.35;

// The memo the check takes: the longest over 20 s, the newest among equals (the list is
// newest first); none when no memo qualifies.
std::optional<Memo> longestMemoOver20Seconds(const QList<Memo> &newestFirst);

// A view's bars: the peaks' columns when there are peaks, else the small waveform's largest
// sample in each bar's stretch, else none.
std::vector<float> waveViewBars(const Peaks *peaks, const std::vector<float> *waveform, double duration,
                                double start, double length);

struct WaveInks
{
    QColor played;   // the accent
    QColor unplayed; // the ink, opacity 0.35 applied when drawn
};
// The theme's colours: the accent and the ink (14, 20, 48 light; 245, 238, 221 dark).
WaveInks waveInks(bool dark);

// Draws the bars on a canvas `height` points high at interface scale `scale`: bar i at
// x = 3 i, 2 s wide, at least 2 s high, centred; played when its left edge is left of
// `playhead` (-1: nothing played). The new way fills each bar by itself; the old way adds
// them to one path per colour and fills the unplayed path, then the played one.
void drawWaveBars(QPainter &painter, bool oldWay, const std::vector<float> &bars, double height, double playhead,
                  double scale, const WaveInks &inks);
// The canvas, 1450 by 290 points at ratio 2 (2900 by 580 pixels), premultiplied, clear.
QImage renderWavePicture(const std::vector<float> &bars, double playhead, bool oldWay, double scale,
                         const WaveInks &inks);

// Each pixel's opacity (0 … 1), row after row.
std::vector<float> alphaValues(const QImage &image);
// The opacity divided by what the pixel's bar is drawn at: 1 for a played bar (its 6-pixel
// column starts left of the playhead), 0.35 for an unplayed one.
std::vector<float> shapeValues(const std::vector<float> &alphas, int width, double playhead);
// How many positions differ by more than 2/119; -1 for lists of unequal length or empty.
int shapeDifference(const std::vector<float> &a, const std::vector<float> &b);

QCoro::Task<bool> session25WaveTest(AppModel &app);

} // namespace vellory
