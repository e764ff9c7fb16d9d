#pragma once
// A scripted film scene: a set-up, timed steps that move the drawn pointer and do what a
// click would, and a tear-down. The recorder and the live playback both take it.
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;
class FilmDirector;

struct FilmScene
{
    struct Step
    {
        double at = 0; // film seconds
        std::function<void(AppModel &, FilmDirector &)> run;
    };

    QString name;
    QString file; // base name of the video and the poster
    double seconds = 0;
    double posterAt = 0;
    std::optional<QRectF> crop; // window points, origin top left; none films the window
    std::function<void(AppModel &)> setUp;
    QList<Step> steps;
    std::function<void(AppModel &)> tearDown;
};

// The steps by time; equal times keep their listed order.
QList<FilmScene::Step> stepsInTimeOrder(const QList<FilmScene::Step> &steps);

// devFilmBitRate: 1,150,000 when below 1 (unset), else at least 400,000.
qint64 filmBitRate();
qint64 filmBitRateFor(qint64 stored);
// devFilmSlow: 4 when not above 0 (unset), else at least 1.
double filmSlowFactor();
double filmSlowFactorFor(double stored);

// The film's numbers from the devFilm settings.
struct FilmSettings
{
    int width = 1600;
    int height = 1000;
    int fps = 60;
    qint64 bitRate = 1150000;
    double slow = 4;
    double scale() const { return width / 1280.0; }        // film pixels per window point
    double pointerFactor() const { return width / 1600.0; } // pointer size
    double frameBudgetSeconds() const { return slow / fps; }
    double settleSeconds = 0.02;
    // The stream's colour tagged (and converted) as BT.709: primaries, transfer and matrix.
    // Off for the developer film, whose files keep the encoder's untagged default.
    bool bt709 = false;
    int fadeFrames = 20;
    int keyFrameInterval() const { return 2 * fps; }
    int frameCount(double seconds) const;
};

// From stored values (unset reads as 0).
FilmSettings filmSettingsFor(qint64 width, qint64 fps, qint64 bitRate, double slow);
FilmSettings filmSettings();

} // namespace vellory
