#pragma once
// The press kit's film writer: runs a clip's scene frame by frame on the film clock,
// captures the main window after each frame's steps, frames it on the kit backdrop with the
// scripted pointer, fades a tail picture in, and encodes H.264 High at 30 frames a second,
// 9 Mbit/s, BT.709, key frames every 60. The film is written beside its place and moved in
// only when every frame went in, so a failing film leaves the earlier one whole. Main
// thread; one task that lets the event loop run in its waits.
#include "devtools/film/film_encoder.h"
#include "devtools/film/film_recorder.h"
#include "devtools/film/film_scene.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {
class AppModel;
class FilmDirector;
} // namespace vellory

namespace vellory::Session27Kit {

struct FilmLayout
{
    double canvasWidth = 1080;
    double canvasHeight = 1920;
    double windowWidth = 980; // points, set on the window beforehand
    double windowHeight = 1200;
    double pictureLeft = 30;  // frame pixels from the left
    double pictureTop = 300;  // frame pixels from the top
    double pictureWidth = 1010;
    QSize canvas() const { return QSize(int(canvasWidth), int(canvasHeight)); }
};
const FilmLayout &uprightFilm(); // 1080 × 1920, a 980 × 1200 window drawn 1010 wide at 30, 300
const FilmLayout &wideFilm();    // 1920 × 1080, a 1280 × 720 window drawn 1560 wide at 180, 96

struct Tail
{
    QImage picture;
    double seconds = 0;
};

struct Clip
{
    QString file; // without extension
    FilmScene scene;
    std::optional<Tail> tail;
};

inline constexpr int kKitFps = 30;

// devKitSlow: a number of at least 1, else unset (0).
double kitSlowFor(const QVariant &stored);

// A film's frame numbers and pacing.
struct KitFilmPlan
{
    int sceneFrames = 0;
    int tailFrames = 0;
    double settleSeconds = 0.05; // after the steps, before the capture
    double budgetSeconds = 0.1;  // wall-clock time a scene frame is given
    int total() const { return sceneFrames + tailFrames; }
    int posterFrame() const { return sceneFrames / 2; }
    // The tail's opacity in frame i: rising over the last 15 scene frames, 0 without a tail.
    double tailOpacity(int i) const;
};
KitFilmPlan kitFilmPlan(double sceneSeconds, std::optional<double> tailSeconds, double slow);

// The encoder's numbers for a kit film of the layout's size.
FilmSettings kitFilmSettings(const FilmLayout &layout);

// Where the window picture goes in a frame (top-left origin): at the layout's left and top,
// its width, its height in the picture's proportions.
QRectF filmPictureRect(const FilmLayout &layout, QSize picture);
// The pointer over the window picture: frame pixels per point, a unit of 1.25 of them.
FilmPointerPlace kitPointerPlace(const FilmLayout &layout);

// One frame drawn over `frame` (the film's reused picture): the backdrop, the framed window
// picture (radius 20) with the pointer on scene frames, the tail at `tailOpacity`.
void drawKitFrame(QImage &frame, const QImage &backdrop, const QImage &window, const FilmDirector &director,
                  const FilmLayout &layout, bool sceneFrame, const QImage &tail, double tailOpacity);

// "450 of 450 frames, 15.0 s, 2113 KB, 3 late, 1080 by 1920" when every frame went in and
// the file is finished; else "FAILED: 88 of 90 frames, " and the error, or "no error given".
QString kitFilmReport(int written, int total, qint64 bytes, int late, const FilmLayout &layout, bool finished,
                      const QString &error = {});

struct KitFilmParts
{
    std::function<std::unique_ptr<FilmEncoder>()> makeEncoder = makeH264FilmEncoder;
    // A null picture keeps the last one; none captures the main window.
    std::function<QImage()> capture;
    // The stored devKitSlow; none reads the switch.
    std::optional<QVariant> slow;
};

// Films the clip into `path` (".mp4"; its poster beside it as ".png") and gives the report
// line: the summary, "FAILED: …", or the encoder's set-up failure ("no writer", "no input",
// "could not start: …"). Never throws.
QCoro::Task<QString> recordClip(Clip clip, FilmLayout layout, AppModel &app, QString path, KitFilmParts parts = {});

} // namespace vellory::Session27Kit
