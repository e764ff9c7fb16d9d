/*
 * Records a scene as a video and a poster picture, one frame at a time. Each pass of the loop sets
 * the director's film time, runs the steps now due, waits for the window to settle, captures it,
 * composes the frame and hands it to the encoder under its index. Film time comes from that index
 * alone, so a slow capture makes the recording take longer but leaves the film's speed as it was.
 * The shared director carries the pointer and hover state between the steps and the drawing, so
 * only one scene can run at a time.
 */
#include "devtools/film/film_recorder.h"

#include "app/window_registry.h"
#include "devtools/window_picture.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/clock_sleep.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "ui/design/environment/film_director.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

// Rounds to whole milliseconds; anything under half a millisecond becomes 0 and does not suspend.
QCoro::Task<> filmPause(double seconds)
{
    const qint64 ms = qint64(std::llround(seconds * 1000));
    if (ms > 0)
        co_await ClockSleep{Clock::shared(), ms, nullptr};
}

void clearCornerCards(AppModel &app)
{
    if (app.cornerCards().cornerCard())
        app.cornerCards().setCornerCard(std::nullopt);
    app.cornerCards().clearWaitingCornerCard();
}

QString filmSummary(int written, int frames, double seconds, qint64 bytes, const FilmSettings &s, double slowestMs,
                    int overBudget)
{
    return QStringLiteral("%1 of %2 frames, %3 s, %4 KB, %5 frames a second, slowest frame %6 ms at %7x slow (%8 frames "
                          "took longer than their %9 ms)")
        .arg(written)
        .arg(frames)
        .arg(QString::asprintf("%.1f", seconds))
        .arg(bytes / 1000)
        .arg(s.fps)
        .arg(qint64(slowestMs))
        .arg(QString::asprintf("%.0f", s.slow))
        .arg(overBudget)
        .arg(qint64(s.frameBudgetSeconds() * 1000));
}

} // namespace

QString filmFolder() { return QDir(dataFolder()).filePath(QStringLiteral("Film")); }

void drawFilmPointer(QPainter &painter, const FilmDirector &director, const FilmPointerPlace &place)
{
    if (!director.pointerShows)
        return;
    const double k = place.unit;
    const QPointF at = place.origin + director.pointerPoint() * place.scale;
    double radius = 13 * k;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring grows and fades for 0.45 s of film time: at age 0.225, u is 0.5, so its radius is
    // 28 units and its opacity 0.375. The dot itself shrinks from 13 to 10 units for the first
    // 0.14 s.
    if (director.clickedAt) {
        const double age = director.now - *director.clickedAt;
        if (age >= 0 && age < 0.45) {
            const double u = age / 0.45;
            QColor ring(35, 64, 255);
            ring.setAlphaF(0.75 * (1 - u));
            painter.setPen(QPen(ring, 3.5 * k));
            painter.setBrush(Qt::NoBrush);
            const double r = (13 + 30 * u) * k;
            painter.drawEllipse(at, r, r);
            if (age < 0.14)
                radius = 10 * k;
        }
    }
    // A soft shadow 3 below, then the dot and its dark edge.
    QColor shadow(14, 20, 48);
    // Three discs, the largest first, overlap so that the shadow is darkest near the dot and thins
    // out 8 units beyond it.
    for (int i = 3; i >= 1; --i) {
        shadow.setAlphaF(0.35 / 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        const double r = radius + i * 8 * k / 3;
        painter.drawEllipse(at + QPointF(0, 3 * k), r, r);
    }
    QColor dot(251, 247, 236);
    dot.setAlphaF(0.92);
    painter.setBrush(dot);
    painter.drawEllipse(at, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(14, 20, 48), 2.5 * k));
    painter.drawEllipse(at, radius, radius);
    painter.restore();
}

QImage composeFilmFrame(const QImage &window, const QImage &first, double fade, const FilmScene &scene,
                        const FilmDirector &director, const FilmSettings &s)
{
    QImage frame(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(245, 238, 221));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF place(0, 0, s.width, s.height);
    if (scene.crop && scene.crop->width() > 0) {
        // The crop's left and bottom edges sit on the frame's; its width fills the film.
        const double k = s.width / scene.crop->width();
        // With a frame 1280 by 800 and a crop from x 200, 640 wide, with its bottom at 700, k is 2
        // and the picture is placed at (-400, -600). Window point (200, 700) then lands on the
        // frame's bottom-left corner.
        const double top = s.height - k * scene.crop->bottom();
        place = QRectF(-k * scene.crop->left(), top, k * 1280, k * 800);
    }
    const auto drawPicture = [&](const QImage &picture) {
        QImage plain = picture;
        // Works on a copy, so the caller's picture keeps its own ratio while this one is drawn by
        // its raw pixels.
        plain.setDevicePixelRatio(1);
        painter.drawImage(place, plain);
    };
    drawPicture(window);
    if (!scene.crop)
        drawFilmPointer(painter, director, {QPointF(0, 0), s.scale(), s.pointerFactor()});
    // Drawn after the pointer, so the pointer fades out too. At a fade of 1 only the first picture
    // is left, which lets the film loop without a jump.
    if (fade > 0 && !first.isNull()) {
        painter.setOpacity(fade);
        drawPicture(first);
        painter.setOpacity(1);
    }
    painter.end();
    return frame;
}

// The scene and parts are taken by value because the task outlives the call; the app is a
// reference and must live until the task ends.
QCoro::Task<QString> recordFilmScene(FilmScene scene, AppModel &app, FilmRecorderParts parts)
{
    const FilmSettings s = filmSettings();
    const QString folder = parts.folder.isEmpty() ? filmFolder() : parts.folder;
    const QString video = QDir(folder).filePath(scene.file + QStringLiteral(".mp4"));
    const QString poster = QDir(folder).filePath(scene.file + QStringLiteral(".png"));
    QFile::remove(video);
    std::unique_ptr<FilmEncoder> encoder = parts.makeEncoder();
    // A failed open returns before the director or the app is touched, so there is nothing to tear
    // down.
    if (const std::optional<QString> failed = encoder->open(video, s))
        co_return *failed;
    const std::function<QImage()> capture = parts.capture ? parts.capture : std::function<QImage()>(captureMainWindowImage);

    FilmDirector &director = FilmDirector::shared();
    director.resetForScene();
    clearCornerCards(app);
    if (parts.bringMainToFront) {
        parts.bringMainToFront();
    } else if (QWidget *main = mainWindowForTests()) {
        main->raise();
        main->activateWindow();
    }
    if (scene.setUp)
        scene.setUp(app);
    co_await filmPause(1.5);

    const int frames = s.frameCount(scene.seconds);
    const int fadeStart = frames - s.fadeFrames;
    const double budgetMs = s.frameBudgetSeconds() * 1000;
    QList<FilmScene::Step> pending = stepsInTimeOrder(scene.steps);
    QImage first;
    int written = 0;
    int overBudget = 0;
    double slowestMs = 0;
    bool writeFailed = false;
    Clock &clock = Clock::shared();
    for (int i = 0; i < frames && !writeFailed; ++i) {
        const qint64 startMs = clock.elapsedMs();
        director.now = double(i) / s.fps;
        clearCornerCards(app);
        // A step runs on the first frame at or after its time: at 25 frames a second, one at 0.5
        // waits for frame 13 (0.52), as frame 12 is 0.48. Several due together run in time order.
        while (!pending.isEmpty() && pending.first().at <= director.now) {
            const FilmScene::Step step = pending.takeFirst();
            if (step.run)
                step.run(app, director);
        }
        co_await filmPause(s.settleSeconds);
        const QImage window = capture();
        // The steps of a skipped frame have already run and are not repeated. The next frame still
        // goes in under its own index, so later pictures keep their film times.
        if (window.isNull())
            continue;
        if (first.isNull())
            first = window;
        // With 100 frames and 10 of fade, frame 90 gets 0.1 and frame 99 gets 1.0, so the last
        // frame is fully the first picture.
        const double fade = i >= fadeStart && s.fadeFrames > 0 ? double(i - fadeStart + 1) / s.fadeFrames : 0.0;
        const QImage frame = composeFilmFrame(window, first, fade, scene, director, s);
        // Only a frame the encoder took counts; its first failure ends the film.
        if (!encoder->append(frame, i)) {
            writeFailed = true;
            break;
        }
        ++written;
        // Half a frame either side picks the nearest frame: 2.6 at 30 frames a second is frame 78.
        // A poster time at or past the end takes the last frame before the fade instead.
        const bool posterFrame = std::abs(double(i) / s.fps - scene.posterAt) < 0.5 / s.fps ||
                                 (i == fadeStart - 1 && scene.posterAt >= scene.seconds);
        if (posterFrame)
            frame.save(poster, "PNG");
        const double tookMs = double(clock.elapsedMs() - startMs);
        slowestMs = std::max(slowestMs, tookMs);
        if (tookMs > budgetMs)
            ++overBudget;
        if (budgetMs - tookMs > 0)
            co_await filmPause((budgetMs - tookMs) / 1000);
    }

    // Called after a failed append as well. The encoder is then released before the file's size is
    // read for the summary.
    if (!encoder->finish())
        writeFailed = true;
    encoder.reset();
    if (scene.tearDown)
        scene.tearDown(app);
    hoverHolds().filmHold = false;
    director.setHoverSong(std::nullopt);
    co_await filmPause(1.0);
    if (writeFailed)
        co_return QStringLiteral("write failed");
    const QFileInfo info(video);
    co_return filmSummary(written, frames, scene.seconds, info.exists() ? info.size() : 0, s, slowestMs, overBudget);
}

} // namespace vellory
