/*
 * Walks the guided tour from start to last card at two window sizes and judges the card and glow
 * at each stop. For each stop the coroutine waits for the card to settle, copies what is on show
 * into a TourStopLook, and lets tourStopProblems judge that copy without reaching back into the
 * tour. The problems and headings of a pass then go into one note about the stops and one about
 * the last card. The tour is the app's own, so a tour already running is ended before a pass, and
 * the state found is handed to restoreAfterTour after the report.
 */
#include "selfcheck/session27/tour27_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/tour_looking_probes.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

using Stop = TourState::Stop;

const QString kTourCardMark = QStringLiteral("tour:card");
// Compared letter for letter, so rewording the tour's last line means changing it here too.
const QString kTourLastLine = QStringLiteral("Want new recordings put in the right song and named your way?");

QString tourWhole(double value) { return QString::number(qint64(std::trunc(value))); }
QString tourFlag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The window at `width` by `height`, its left edge where it was found and its top at the
// top of its screen's usable area (the found frame stands in without a screen).
void setTourFrame(QWidget *window, const QRect &found, int width, int height)
{
    const QScreen *screen = window->screen();
    const int top = screen ? screen->availableGeometry().top() : found.top();
    window->setGeometry(found.left(), top, width, height);
    window->repaint();
}

} // namespace

QString tourStopCaseName(Stop stop)
{
    // Indexed by the enum's value: the words must keep the order of TourState::Stop, and a stop
    // added there needs a word here or the index runs past the array.
    static const char *names[] = {"songs", "song", "memo", "keep", "drag", "connections", "sounds", "all", "sortSwitch"};
    return QString::fromLatin1(names[int(stop)]);
}

QStringList tourStopProblems(const TourStopLook &look)
{
    QStringList problems;
    // The margin grows with the interface scale, with half a point of tolerance. At scale 1 in a
    // 980 by 640 window, the card must lie between 15.5 and 964.5 across and between 15.5 and
    // 624.5 down.
    const double m = 16 * look.scale;
    const QRectF &card = look.card;
    const double W = look.width, H = look.height;
    if (card.left() < m - 0.5 || card.top() < m - 0.5 || card.right() > W - m + 0.5 || card.bottom() > H - m + 0.5)
        problems << QStringLiteral("the card (") + tourWhole(card.left()) + QStringLiteral(", ") + tourWhole(card.top()) +
                        QStringLiteral(", ") + tourWhole(card.width()) + QStringLiteral(" by ") + tourWhole(card.height()) +
                        QStringLiteral(") isn't 16 points inside the ") + tourWhole(W) + QStringLiteral(" by ") +
                        tourWhole(H) + QStringLiteral(" window");
    // Spot keys decide which rule applies: a stop that has them must have a glow, and one without
    // them must have its card in the middle of the window.
    if (!look.spotKeys.isEmpty()) {
        if (!look.ring) {
            problems << QStringLiteral("nothing is lit");
        } else {
            const QRectF &ring = *look.ring;
            const bool memoScreen = look.stop == Stop::memo || look.stop == Stop::keep;
            // On the memo and keep stops the glow may reach up to the window's own margin;
            // elsewhere it must also stay below a strip of 76 × scale. At scale 1 its top edge may
            // be no higher than 15.5 or 91.5 respectively.
            const double top = memoScreen ? 0 : 76 * look.scale;
            if (ring.left() < m - 0.5 || ring.right() > W - m + 0.5 || ring.top() < top + m - 0.5 ||
                ring.bottom() > H - m + 0.5)
                problems << QStringLiteral("the glow (") + tourWhole(ring.left()) + QStringLiteral(", ") +
                                tourWhole(ring.top()) + QStringLiteral(", ") + tourWhole(ring.width()) +
                                QStringLiteral(" by ") + tourWhole(ring.height()) + QStringLiteral(") would be cut off");
            // The card is shrunk by 4 on each side, so edges that touch or barely overlap pass. A
            // glow at least half the window's height is exempt: in a window 640 high, one of 320
            // may lie under the card.
            const QRectF inner = card.adjusted(4, 4, -4, -4);
            if (ring.intersects(inner) && ring.height() < H / 2)
                problems << QStringLiteral("the card is over what it points at");
        }
    } else {
        const QPointF middle = card.center();
        if (std::abs(middle.x() - W / 2) > 1 || std::abs(middle.y() - H / 2) > 1)
            problems << QStringLiteral("the card's middle is ") + tourWhole(middle.x()) + QStringLiteral(", ") +
                            tourWhole(middle.y()) + QStringLiteral(", not the window's");
    }
    if (look.stop == Stop::drag) {
        // The copy has to appear in either case, but it must slide exactly when Reduce Motion is
        // off. Sliding with it on fails, and so does standing still with it off.
        if (!(look.copyRan && look.copySlid == !look.reduceMotion))
            problems << QStringLiteral("the row's copy didn't show (") + tourFlag(look.copyRan) +
                            QStringLiteral(") or slid when it shouldn't (") + tourFlag(look.copySlid) +
                            QStringLiteral(", Reduce Motion ") + tourFlag(look.reduceMotion) + QStringLiteral(")");
        if (!look.showingSongPage || look.showingBigPlayer)
            problems << QStringLiteral("not on the song's page");
    }
    return problems;
}

FlowNote tourStopsNote(double width, double height, const QStringList &visited, const QStringList &failures,
                       const QList<Stop> &stops)
{
    QString text = QStringLiteral("at ") + tourWhole(width) + QStringLiteral(" by ") + tourWhole(height) +
                   QStringLiteral(": ") + QString::number(visited.size()) +
                   QStringLiteral(" stops, Drag it out after Keep the good bits; every card 16 points inside the "
                                  "window, the last in its middle; every glow inside the page (") +
                   visited.join(QStringLiteral("; ")) + QLatin1Char(')');
    if (!failures.isEmpty())
        text += QLatin1Char(' ') + textListLiteral(failures);
    const qsizetype keep = stops.indexOf(Stop::keep);
    // indexOf gives -1 for a stop that isn't there. Without the test `keep >= 0` below, a tour
    // lacking the keep stop but opening with drag would pass, since 0 is -1 + 1.
    const qsizetype drag = stops.indexOf(Stop::drag);
    // A stop whose card was missing adds nothing to `visited`, so the count comparison catches it
    // as well as the failure list.
    const bool holds = visited.size() == stops.size() && stops.size() > 7 && keep >= 0 && drag == keep + 1 &&
                       failures.isEmpty();
    return {text, holds};
}

FlowNote tourLastCardNote(std::optional<Stop> current, const QString &line, bool switchShown)
{
    // An empty `current` equals no stop, so a tour that has already ended fails here.
    return {QStringLiteral("the last card says \"") + line +
                QStringLiteral("\" with the switch \"Sort and name new memos for me\""),
            current == Stop::sortSwitch && line == kTourLastLine && switchShown};
}

QCoro::Task<bool> tour27Check(AppModel &app)
{
    Session24Tests::Checks checks;
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    TourState &tour = app.tour();
    const QRect found = window->geometry();
    const QString tidyKey = QStringLiteral("keepNewMemosTidy");
    // Empty when the setting was never stored, which keeps "not set" apart from a stored false
    // when it is handed to restoreAfterTour.
    const std::optional<bool> keepTidy =
        Defaults::shared().contains(tidyKey) ? std::optional<bool>(Defaults::shared().boolValue(tidyKey)) : std::nullopt;
    hoverHolds().forgetMarksOnDisappear = true;
    const bool reduce = reduceMotion();

    const QList<std::pair<int, int>> sizes = {{980, 640}, {1512, 900}};
    for (const auto &[passWidth, passHeight] : sizes) {
        if (!window)
            break;
        // Both passes must start from the same place: no tour running, no detail open, the big
        // player closed and the home tab showing. The second pass would otherwise begin where the
        // first one's tour had led.
        if (tour.running())
            tour.end(false);
        app.setDetail(std::nullopt);
        if (app.showingBigPlayer()) {
            app.setShowingBigPlayer(false);
            app.study().closeMemoStudy();
        }
        app.navigation().showTab(AppTab::home);
        setTourFrame(window, found, passWidth, passHeight);
        co_await pause(900);
        if (!window)
            break;
        // Read from the window after the pause, since it may not have taken the size asked for.
        // Cards and glows are judged against this real size, while the note names the requested
        // one.
        const double W = window->width(), H = window->height();
        // The count may already be above zero, for instance from the first pass, so the drag stop
        // looks for a rise above this baseline and not for any run at all.
        const int ghostBaseline = tour.ghostRuns;
        tour.start(app);

        QStringList visited, failures;
        int steps = 0;
        TourState *watched = &tour;
        std::function<bool()> settled = [watched] { return tourCardSettled(*watched); };
        while (tour.running() && tour.currentStop()) {
            // The outcome of the wait isn't used: a card that doesn't settle in time is still
            // measured, and its position then shows in the problems.
            co_await waitUntil(3, settled);
            co_await pause(700);
            const std::optional<Stop> stop = tour.currentStop();
            const std::optional<QRectF> card = markFrame(kTourCardMark);
            if (!card) {
                failures << (stop ? tourStopCaseName(*stop) : QStringLiteral("none")) + QStringLiteral(": no card");
                // Steps on after a missing card, so that one bad stop doesn't keep the later ones
                // from being judged.
                tour.next();
            } else {
                TourStopLook look;
                look.card = *card;
                look.width = W;
                look.height = H;
                look.scale = InterfaceScale::shared().value();
                look.stop = stop;
                look.spotKeys = tour.spotKeys();
                look.ring = tour.ring;
                look.reduceMotion = reduce;
                if (stop == Stop::drag) {
                    std::function<bool()> copied = [watched, ghostBaseline] {
                        return watched->ghostRuns > ghostBaseline;
                    };
                    look.copyRan = co_await waitUntil(2, copied);
                    // Read after the wait, so that it tells of the copy that has just run and not
                    // of an earlier one.
                    look.copySlid = tour.ghostSlid;
                    look.showingSongPage = app.showingSongPage();
                    look.showingBigPlayer = app.showingBigPlayer();
                }
                const QStringList problems = tourStopProblems(look);
                const QString heading = tour.heading();
                visited << QString::number(tour.index() + 1) + QStringLiteral(" of ") +
                               QString::number(tour.stops().size()) + QLatin1Char(' ') + heading;
                if (!problems.isEmpty())
                    failures << heading + QStringLiteral(": ") + problems.join(QStringLiteral(", "));
                // Leaves without calling next(), so the tour still stands on its last card when
                // the note below reads its stop, line and switch.
                if (tour.index() + 1 == tour.stops().size())
                    break;
                const int noted = tour.index();
                tour.next();
                // Waits for the index to change, because the old card is already settled and could
                // otherwise be measured again as the next stop.
                std::function<bool()> moved = [watched, noted] { return watched->index() != noted; };
                co_await waitUntil(2, moved);
            }
            if (!tour.running())
                break;
            // A ceiling for a tour that doesn't move on: `before` is 11 on the twelfth trip round,
            // which is the last one allowed.
            const int before = steps++;
            if (!tour.currentStop() || before >= 11)
                break;
        }
        const FlowNote stopsNote = tourStopsNote(passWidth, passHeight, visited, failures, tour.stops());
        checks.note(stopsNote.text, stopsNote.holds);
        // Must come before the tour is ended below, since it reads the live tour and the switch's
        // mark on screen.
        const FlowNote lastNote =
            tourLastCardNote(tour.running() ? tour.currentStop() : std::nullopt, tour.line(),
                             markFrame(QStringLiteral("tour:keeptidy")).has_value());
        checks.note(lastNote.text, lastNote.holds);
        tour.end(false);
        co_await pause(500);
    }

    // Reported before the restoring, so the outcome is settled while the window and the setting go
    // back. The window may be null by now if it was closed during a pass.
    const bool holds = checks.report(QStringLiteral("Tour 27 test"));
    restoreAfterTour(tour, keepTidy, window, found);
    co_return holds;
}

} // namespace vellory
