/*
 * Records a clip as a film: a coroutine steps the scene on a clock that moves by frame number,
 * captures the window after each scene frame's steps, paints it into a reused picture and hands
 * that to an encoder. The smaller functions work out the frame plan, the geometry and the report
 * line, and recordClip joins them. It drives the shared FilmDirector and silences the real player
 * meanwhile, so two films must not run at once. Failures come back as the report text.
 */
#include "devtools/presskit/kit_film.h"

#include "devtools/presskit/kit_model.h"
#include "devtools/presskit/kit_pictures.h"
#include "devtools/window_picture.h"
#include "model/app_model.h"
#include "model/clock_sleep.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/owned_player.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "playback/player.h"
#include "ui/design/environment/film_director.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vellory::Session27Kit {
namespace {

// Rounds to whole milliseconds: 0.0333 s waits 33 ms, and anything under half a millisecond
// returns without a wait.
QCoro::Task<> kitFilmWait(double seconds)
{
    const qint64 ms = qint64(std::llround(seconds * 1000));
    if (ms > 0)
        co_await ClockSleep{Clock::shared(), ms, nullptr};
}

// Called before set-up and again at the start of each scene frame, so a card that comes up during
// a wait is gone before the next frame's steps and capture.
void clearKitCornerCards(AppModel &app)
{
    if (app.cornerCards().cornerCard())
        app.cornerCards().setCornerCard(std::nullopt);
    app.cornerCards().clearWaitingCornerCard();
}

// The real player behind the model's seam; none in tests that give a seam of their own.
Player *realPlayer(AppModel &app)
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

// Where a film is written until it is whole.
QString writingPath(const QString &path) { return path + QStringLiteral(".writing"); }

} // namespace

const FilmLayout &uprightFilm()
{
    static const FilmLayout layout{1080, 1920, 980, 1200, 30, 300, 1010};
    return layout;
}

const FilmLayout &wideFilm()
{
    static const FilmLayout layout{1920, 1080, 1280, 720, 180, 96, 1560};
    return layout;
}

// A text such as "4" gives 4; 0.5, a word or NaN gives 0, which kitFilmPlan takes as no slowing.
double kitSlowFor(const QVariant &stored)
{
    bool number = false;
    const double slow = stored.toDouble(&number);
    return number && slow >= 1 ? slow : 0;
}

// With 450 scene frames the fade starts at frame 435 with 1/15, reaches 1 at 449 and is held there
// through the tail by the min. A scene under 15 frames starts partway: with 10, frame 0 already
// has 6/15.
double KitFilmPlan::tailOpacity(int i) const
{
    if (tailFrames <= 0 || i < sceneFrames - 15)
        return 0;
    return std::min(double(i - (sceneFrames - 15) + 1) / 15, 1.0);
}

// Frame counts are cut, not rounded: 1.99 s is 59.7 frames and gives 59; a negative length gives
// 0. A slow of 4 gives each scene frame 4/30 s, about 0.133, with half of that to settle.
KitFilmPlan kitFilmPlan(double sceneSeconds, std::optional<double> tailSeconds, double slow)
{
    KitFilmPlan plan;
    plan.sceneFrames = std::max(0, int(std::trunc(sceneSeconds * kKitFps)));
    plan.tailFrames = tailSeconds ? std::max(0, int(std::trunc(*tailSeconds * kKitFps))) : 0;
    plan.settleSeconds = std::max(slow >= 1 ? slow / kKitFps * 0.5 : 0.05, 0.01);
    plan.budgetSeconds = slow >= 1 ? slow / kKitFps : 0.1;
    return plan;
}

FilmSettings kitFilmSettings(const FilmLayout &layout)
{
    FilmSettings s;
    s.width = int(layout.canvasWidth);
    s.height = int(layout.canvasHeight);
    s.fps = kKitFps;
    s.bitRate = 9'000'000;
    s.bt709 = true;
    return s;
}

// In the upright film a 1960 by 2400 capture comes out 1010 wide and about 1236.7 high, the same
// as one of 980 by 1200. An empty picture gets height 0 instead of a division by zero.
QRectF filmPictureRect(const FilmLayout &layout, QSize picture)
{
    const double height = picture.width() > 0 ? layout.pictureWidth * picture.height() / picture.width() : 0;
    return QRectF(layout.pictureLeft, layout.pictureTop, layout.pictureWidth, height);
}

// Uses the picture's own left, top and width, so the pointer lands on the spot it points at in the
// window. In the wide film 1560 / 1280 gives 1.21875 pixels a point and a unit of about 1.52.
FilmPointerPlace kitPointerPlace(const FilmLayout &layout)
{
    const double k = layout.windowWidth > 0 ? layout.pictureWidth / layout.windowWidth : 1;
    return {QPointF(layout.pictureLeft, layout.pictureTop), k, 1.25 * k};
}

// The whole frame is painted again each time, since it still holds the one before. The tail goes
// last, so it fades in over window and pointer alike, and is stretched to the full canvas whatever
// its proportions.
void drawKitFrame(QImage &frame, const QImage &backdrop, const QImage &window, const FilmDirector &director,
                  const FilmLayout &layout, bool sceneFrame, const QImage &tail, double tailOpacity)
{
    QPainter painter(&frame);
    const QRectF whole(0, 0, frame.width(), frame.height());
    if (!backdrop.isNull())
        painter.drawImage(whole, backdrop);
    else
        painter.fillRect(whole, paper());
    if (!window.isNull()) {
        drawFramed(painter, window, filmPictureRect(layout, window.size()), 20);
        if (sceneFrame)
            drawFilmPointer(painter, director, kitPointerPlace(layout));
    }
    if (!tail.isNull() && tailOpacity > 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(tailOpacity);
        QImage plain = tail;
        plain.setDevicePixelRatio(1);
        painter.drawImage(whole, plain);
        painter.setOpacity(1);
    }
}

// A film the encoder finished still counts as failed when frames were skipped, as written then
// falls short of total. A KB here is 1000 bytes.
QString kitFilmReport(int written, int total, qint64 bytes, int late, const FilmLayout &layout, bool finished,
                      const QString &error)
{
    if (finished && written == total)
        return QStringLiteral("%1 of %2 frames, %3 s, %4 KB, %5 late, %6 by %7")
            .arg(written)
            .arg(total)
            .arg(QString::asprintf("%.1f", double(total) / kKitFps))
            .arg(bytes / 1000)
            .arg(late)
            .arg(qint64(layout.canvasWidth))
            .arg(qint64(layout.canvasHeight));
    return QStringLiteral("FAILED: %1 of %2 frames, %3")
        .arg(written)
        .arg(total)
        .arg(error.isEmpty() ? QStringLiteral("no error given") : error);
}

// The clip, layout, path and parts are taken by value because they are needed after the first
// wait, when the caller's own may be gone. The app is a reference and must live until the task
// ends.
QCoro::Task<QString> recordClip(Clip clip, FilmLayout layout, AppModel &app, QString path, KitFilmParts parts)
{
    // The earlier film stays in place until this one is whole.
    const QString writing = writingPath(path);
    QFile::remove(writing);
    std::unique_ptr<FilmEncoder> encoder = parts.makeEncoder ? parts.makeEncoder() : nullptr;
    if (!encoder)
        co_return QStringLiteral("no writer");
    // Opened before the director, the player or the app is touched, so the early returns have
    // nothing to put back.
    if (std::optional<QString> failed = encoder->open(writing, kitFilmSettings(layout))) {
        encoder.reset();
        QFile::remove(writing);
        co_return *failed == QLatin1String("no write") ? QStringLiteral("no writer") : *failed;
    }
    const std::function<QImage()> capture = parts.capture ? parts.capture : std::function<QImage()>(captureMainWindowImage);
    const QSize size = layout.canvas();
    QImage backdrop = kitCanvas(size);
    if (!backdrop.isNull()) {
        QPainter painter(&backdrop);
        paintBackdrop(painter, size.width(), size.height(), 40);
    }
    // One picture per film, drawn over for every frame.
    QImage frame = kitCanvas(size);

    FilmDirector &director = FilmDirector::shared();
    director.resetForScene();
    Player *player = realPlayer(app);
    // Remembered, so a player that was already silent stays silent after the film.
    const bool wasSilent = player && player->silentForTest;
    if (player)
        player->silentForTest = true;
    director.from = director.pointerPoint();
    director.to = QPointF(0.5 * layout.windowWidth, 0.55 * layout.windowHeight);
    director.moveStart = director.now;
    director.moveLength = 0;
    clearKitCornerCards(app);
    if (clip.scene.setUp)
        clip.scene.setUp(app);
    co_await kitFilmWait(1.8);

    const double slow = kitSlowFor(parts.slow ? *parts.slow : Defaults::shared().switchValue(QStringLiteral("devKitSlow")));
    const KitFilmPlan plan = kitFilmPlan(clip.scene.seconds, clip.tail ? std::optional<double>(clip.tail->seconds) : std::nullopt,
                                         slow);
    // In time order, so the frame loop need only look at the first step and take it off when due.
    QList<FilmScene::Step> pending = stepsInTimeOrder(clip.scene.steps);
    const QImage tail = clip.tail ? clip.tail->picture : QImage();
    const QString poster = QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
    Clock &clock = Clock::shared();
    QImage window;
    int written = 0;
    int late = 0;
    bool failed = false;
    // Tail frames skip the steps, the capture and the waits, and reuse the last window picture.
    for (int i = 0; i < plan.total(); ++i) {
        const qint64 startMs = clock.elapsedMs();
        const bool sceneFrame = i < plan.sceneFrames;
        if (sceneFrame) {
            // Film time comes from the frame number, not the wall clock: frame 45 is at 1.5 s
            // however long the earlier ones took.
            director.now = double(i) / kKitFps;
            clearKitCornerCards(app);
            // Several due steps run in one frame. With 450 scene frames the last time is 449 / 30,
            // about 14.97 s, so a step set at 15 s does not run.
            while (!pending.isEmpty() && pending.first().at <= director.now) {
                const FilmScene::Step step = pending.takeFirst();
                if (step.run)
                    step.run(app, director);
            }
            co_await kitFilmWait(plan.settleSeconds);
            const QImage captured = capture();
            if (!captured.isNull())
                window = captured;
        }
        // An undrawn frame goes in as nothing: the count shows it.
        if (frame.isNull())
            continue;
        drawKitFrame(frame, backdrop, window, director, layout, sceneFrame, tail, plan.tailOpacity(i));
        // A refused frame leaves the loop, not the function, so the tear-down and restoring below
        // still run.
        if (!encoder->append(frame, i)) {
            failed = true;
            break;
        }
        ++written;
        if (i == plan.posterFrame())
            writePicture(frame, poster);
        // The time taken includes the settle wait. With a budget of 0.1 s, a frame done in 0.07
        // waits 0.03 more, while one that took 0.12 is counted late and goes straight on.
        if (sceneFrame) {
            const double elapsed = double(clock.elapsedMs() - startMs) / 1000;
            if (elapsed > plan.budgetSeconds)
                ++late;
            if (plan.budgetSeconds - elapsed > 0)
                co_await kitFilmWait(plan.budgetSeconds - elapsed);
        }
    }
    const bool finished = !failed && encoder->finish();
    // Read before the encoder is destroyed, which in turn comes before its file is moved or
    // removed.
    const QString writerError = encoder->failure();
    encoder.reset();

    if (clip.scene.tearDown)
        clip.scene.tearDown(app);
    hoverHolds().filmHold = false;
    if (player)
        player->silentForTest = wasSilent;
    director.setHoverSong(std::nullopt);
    co_await kitFilmWait(1.2);

    // The count is checked too, because a frame that could not be drawn is skipped without an
    // encoder error.
    const bool whole = finished && written == plan.total();
    // Moved over the earlier film in one step; a film that failed never replaces it.
    if (whole && std::rename(QFile::encodeName(writing).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(writing);
        co_return kitFilmReport(written, plan.total(), 0, late, layout, false, QStringLiteral("the film couldn't be moved in"));
    }
    if (!whole)
        QFile::remove(writing);
    const QFileInfo info(path);
    co_return kitFilmReport(written, plan.total(), whole && info.exists() ? info.size() : 0, late, layout, finished,
                            writerError);
}

} // namespace vellory::Session27Kit
