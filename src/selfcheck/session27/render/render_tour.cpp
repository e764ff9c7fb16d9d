/*
 * Walks the guided tour stop by stop and saves a picture of the main window at each. tourPictures
 * starts the tour, gives each card time through waitForCard and leaves each stop through moveOn
 * until the tour stops running. The first call in the process walks the tour once without pictures
 * before the pictured walk. At the end it closes the sheet and player that may be up and shows
 * Home again.
 */
#include "selfcheck/session27/render/render_tour.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session27/render/render_picture.h"
#include "model/tour/tour_state.h"

#include <QDir>
#include <cmath>

namespace vellory::Session27Render {
namespace {

bool &tourWarmedUp()
{
    static bool warmed = false;
    return warmed;
}

QString tourStopName(TourState::Stop stop)
{
    // Indexed by the value of Stop without a range test, so the names must stay in the enum's
    // order and a new stop needs a name here.
    static const char *names[] = {"songs", "song", "memo", "keep", "drag", "connections", "sounds", "all", "sortSwitch"};
    return QString::fromLatin1(names[int(stop)]);
}

bool cardReady(TourState &tour, const AppModel &app)
{
    return tour.running() && tour.shown() && !tour.pending && tour.placeIsShowing(app);
}

// At most 100 looks, 50 ms apart, until the card is ready or the tour stops.
QCoro::Task<> waitForCard(TourState &tour, AppModel &app)
{
    // 100 looks of 50 ms give up after about 5 seconds and report nothing, so the caller goes on
    // with or without a card.
    for (int look = 0; look < 100; ++look) {
        if (cardReady(tour, app) || !tour.running())
            co_return;
        co_await pause(50);
    }
}

// The last stop ends as skipped (no going Home, no sheet); any other goes on.
void moveOn(TourState &tour)
{
    if (tour.index() + 1 == tour.stops().size())
        tour.end(false);
    else
        tour.next();
}

} // namespace

QString tourPictureName(int number, const QString &stop, const QString &theme, double width)
{
    return QStringLiteral("tour-") + QString::number(number) + QLatin1Char('-') + stop + QLatin1Char('-') + theme +
           QLatin1Char('-') + QString::number(qint64(std::trunc(width))) + QStringLiteral(".png");
}

QCoro::Task<int> tourPictures(AppModel &app, QString theme, double width, QString folder, int count)
{
    TourState &tour = app.tour();
    app.navigation().showTab(AppTab::home);
    co_await pause(400);
    if (!tourWarmedUp()) {
        tourWarmedUp() = true;
        tour.start(app);
        if (tour.running()) {
            for (int step = 0; tour.running() && step < 12; ++step) {
                co_await waitForCard(tour, app);
                co_await pause(500);
                moveOn(tour);
            }
        }
        co_await pause(600);
    }
    tour.start(app);
    for (int n = 1; tour.running() && n <= 12; ++n) {
        co_await waitForCard(tour, app);
        co_await pause(900);
        const std::optional<TourState::Stop> stop = tour.currentStop();
        // Without a current stop the number serves as the label too, as in tour-3-3-dark-1920.png.
        const QString label = stop ? tourStopName(*stop) : QString::number(n);
        if (picture(QStringLiteral("main"), QDir(folder).filePath(tourPictureName(n, label, theme, width))))
            ++count;
        moveOn(tour);
    }
    // The tour is still running here only when the limit of 12 cards was used up.
    if (tour.running())
        tour.end(false);
    co_await pause(600);
    if (app.navigation().showingWhatHappened())
        app.navigation().setShowingWhatHappened(false);
    if (app.showingBigPlayer()) {
        app.setShowingBigPlayer(false);
        app.study().closeMemoStudy();
    }
    app.navigation().showTab(AppTab::home);
    co_await pause(500);
    co_return count;
}

} // namespace vellory::Session27Render
