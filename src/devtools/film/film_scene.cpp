/*
 * Puts a scene's steps in playing order and turns the stored devFilm values into the numbers a
 * film is made with. Stored values that read as 0, as unset ones do, fall back to defaults, and
 * the floors are applied here.
 */
#include "devtools/film/film_scene.h"

#include "platform/defaults.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QList<FilmScene::Step> stepsInTimeOrder(const QList<FilmScene::Step> &steps)
{
    QList<FilmScene::Step> out = steps;
    std::stable_sort(out.begin(), out.end(), [](const FilmScene::Step &a, const FilmScene::Step &b) { return a.at < b.at; });
    return out;
}

qint64 filmBitRateFor(qint64 stored) { return stored < 1 ? 1150000 : std::max<qint64>(stored, 400000); }

qint64 filmBitRate() { return filmBitRateFor(Defaults::shared().integerValue(QStringLiteral("devFilmBitRate"))); }

double filmSlowFactorFor(double stored) { return !(stored > 0) ? 4.0 : std::max(stored, 1.0); }

double filmSlowFactor() { return filmSlowFactorFor(Defaults::shared().doubleValue(QStringLiteral("devFilmSlow"))); }

int FilmSettings::frameCount(double seconds) const
{
    // Part frames are dropped, and a negative or NaN length gives 0.
    const double frames = seconds * fps;
    return frames > 0 ? int(std::trunc(frames)) : 0;
}

FilmSettings filmSettingsFor(qint64 width, qint64 fps, qint64 bitRate, double slow)
{
    FilmSettings s;
    if (width == 2400) {
        s.width = 2400;
        s.height = 1500;
    }
    s.fps = fps < 1 ? 60 : int(fps);
    s.bitRate = filmBitRateFor(bitRate);
    s.slow = filmSlowFactorFor(slow);
    const bool slowRate = fps >= 1 && fps <= 30;
    // Needs fps and slow set above, since the budget is slow / fps: with everything unset 4 / 60 ×
    // 0.3 gives 0.02 s, while 30 fps gives 4 / 30 × 0.55, about 0.073 s.
    s.settleSeconds = std::max(0.01, s.frameBudgetSeconds() * (slowRate ? 0.55 : 0.3));
    s.fadeFrames = fps >= 1 ? int(fps / 3) : 20;
    return s;
}

FilmSettings filmSettings()
{
    const Defaults &d = Defaults::shared();
    // The bit rate and slow factor come through their own readers, already held to their floors.
    return filmSettingsFor(d.integerValue(QStringLiteral("devFilmWidth")), d.integerValue(QStringLiteral("devFilmFps")),
                           filmBitRate(), filmSlowFactor());
}

} // namespace vellory
