/*
 * Drives the guided tour through the live main window and judges it by what is drawn, by the
 * marks' frames and by the tour's own state. The small functions ending in Holds decide whether a
 * set of measurements passes; the coroutine at the end gathers those measurements and notes each
 * verdict in one Checks object, whose report is the result. The order of its steps matters:
 * brightness is read before the tour starts, scrolling is tried while the first stop is up, and
 * the popups are opened by hand once the tour is over. It works on the app's real settings, so the
 * values it changes are kept first and written back at the end.
 */
#include "selfcheck/session26/tour26_check.h"

#include "app/window_registry.h"
#include "devtools/diagnostics/scroll_views.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/listening/listening_model.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "platform/defaults.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/tour/tour_geometry.h"
#include "model/tour/tour_state.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

using Stop = TourState::Stop;

QString tourTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString stopName(std::optional<Stop> stop)
{
    if (!stop)
        return QStringLiteral("none");
    // Indexed by the enum's number, so these names must stay in the order of TourState::Stop. A
    // stop added there needs its name at the same place here, or the lookup gives the wrong name
    // or reads past the array.
    static const char *names[] = {"songs", "song", "memo", "keep", "drag", "connections", "sounds", "all", "sortSwitch"};
    return QString::fromLatin1(names[int(*stop)]);
}

// The brightness (0 to 1) of the window's drawn content at a point measured from its top left.
std::optional<double> windowBrightness(QWidget *window, QPointF at)
{
    if (!window)
        return std::nullopt;
    // The grab draws the window with its child widgets, so the dimming is measured only as far as
    // it is drawn inside this window.
    const QImage picture = window->grab().toImage();
    if (picture.isNull() || window->width() < 1)
        return std::nullopt;
    // A grab can hold more pixels than the window has points. With a picture 2560 wide for a
    // window 1280 wide this is 2, and the point (8, 812) is read at pixel (16, 1624).
    const double perPoint = double(picture.width()) / std::max(window->width(), 1);
    const QPoint pixel(int(at.x() * perPoint), int(at.y() * perPoint));
    // A point outside the picture gives no reading rather than a colour that was never drawn.
    if (!picture.rect().contains(pixel))
        return std::nullopt;
    const QColor colour = picture.pixelColor(pixel);
    // A plain mean of the three channels is enough here: black laid over at 30% multiplies each
    // channel by 0.7, so the mean falls to 0.7 of itself whatever the colour was.
    return (colour.redF() + colour.greenF() + colour.blueF()) / 3.0;
}

std::optional<QRectF> songCardFrame(const QUuid &songID)
{
    // Qt writes a QUuid in lower case, while the marks are looked up with the id in capitals and
    // without braces. The text must match exactly for the card to be found.
    return markFrame(QStringLiteral("card:") + songID.toString(QUuid::WithoutBraces).toUpper());
}

bool tourCardShowing(const TourState &tour) { return tour.shown() && markFrame(QStringLiteral("tour:card")).has_value(); }

} // namespace

bool tourCardWidthHolds(double width) { return std::fabs(width - 360.0) <= 1.0; }

bool tourDimmingHolds(std::optional<double> outsideBefore, std::optional<double> outsideDuring,
                      std::optional<double> insideBefore, std::optional<double> insideDuring)
{
    // A missing outside reading becomes 0 and fails the 0.2 floor, which is tested first and so
    // also keeps the division away from zero. From 0.80 to 0.56 the ratio is 0.70 and passes; from
    // 0.80 to 0.60 it is 0.75 and fails. Missing inside readings fail too, as both are tested
    // before they are read.
    const double before = outsideBefore.value_or(0), during = outsideDuring.value_or(0);
    return before > 0.2 && std::fabs(during / before - 0.7) < 0.03 && insideBefore && insideDuring &&
           std::fabs(*insideBefore - *insideDuring) < 0.02;
}

bool tourNextHolds(bool onSong, bool fadedIn, bool fadedOut, qsizetype movesAdded,
                   const std::optional<std::pair<double, double>> &lastMove, bool reduceMotion)
{
    // Exactly one move may be added: none means no change of stop was recorded, and two means more
    // than the one Next took place. The test for lastMove also guards the reads below.
    if (!onSong || !fadedIn || movesAdded != 1 || !lastMove)
        return false;
    // With Reduce Motion there may be no hidden moment to catch, so fadedOut is not asked for.
    if (reduceMotion)
        return lastMove->first == 0;
    return fadedOut && std::fabs(lastMove->first - 0.12) < 1e-9 && std::fabs(lastMove->second - 0.18) < 1e-9;
}

QString fadeTimesText(const std::pair<double, double> &move)
{
    // The cast cuts the fraction off, so the tiny addition keeps a product that lands a hair under
    // a whole number, such as 119.99999999999999, from reading as 119.
    return QString::number(qint64(move.first * 1000.0 + 1e-9)) + QStringLiteral(" ms out, ") +
           QString::number(qint64(move.second * 1000.0 + 1e-9)) + QStringLiteral(" ms in");
}

QList<int> roundedPoints(const QList<double> &values)
{
    QList<int> out;
    // For the report's text only; the verdict uses the unrounded values. A gap of 1.4 points reads
    // as 1 and still fails the limit of 1.0.
    for (double v : values)
        out << int(std::round(v));
    return out;
}

// Finds the two words in capitals that the stops loop puts into its list when a stop's text is
// wrong or a popup is up. The match is case-sensitive.
bool hasWrongOrPopup(const QStringList &read)
{
    return std::any_of(read.cbegin(), read.cend(), [](const QString &entry) {
        return entry.contains(QLatin1String("WRONG")) || entry.contains(QLatin1String("POPUP"));
    });
}

QCoro::Task<bool> session26TourTest(AppModel &app)
{
    Session24Tests::Checks checks;
    // The window can be destroyed while the coroutine waits, so this pointer clears itself and is
    // tested again after waits before the window is used.
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    TourState &tour = app.tour();
    Defaults &defaults = Defaults::shared();
    const QStringList popupKeys{QStringLiteral("connectionsBannerHidden"), QStringLiteral("soundsIntroSeen")};
    QList<std::optional<QVariant>> savedKeys;
    for (const QString &key : popupKeys) {
        // An empty optional records that the key was not stored at all, so that it can be removed
        // again instead of being left behind with a value. Both keys are then set to false, so the
        // popups count as not yet seen: the tour has to hold them back, and opening the tabs by
        // hand later has to bring them up.
        savedKeys << (defaults.contains(key) ? std::optional<QVariant>(defaults.value(key)) : std::nullopt);
        defaults.setValue(key, false);
    }
    const bool tidyAtStart = defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
    // Kept apart from the value, because a bool alone can't tell a stored false from a key that
    // was never set.
    const bool tidyStored = defaults.contains(QStringLiteral("keepNewMemosTidy"));
    resizeMainWindow(1280, 820);
    app.backFromSongPage();
    app.navigation().showTab(AppTab::songs);
    co_await pause(700, &app);
    if (!window)
        co_return false;

    // Eight points in from the left and bottom edges, away from the cards. The same point is read
    // before and during the tour, so the page must not move or change size between the two
    // readings.
    const QPointF outside(8, window->height() - 8);
    const std::optional<double> outsideBefore = windowBrightness(window, outside);
    std::optional<Song> biggest;
    qsizetype most = 0;
    // Takes the song with the most memos, the first one on a tie. Songs without memos never win,
    // so a library with none leaves no inside point and the dimming check fails. The inside
    // reading only means something if the tour puts its ring around this same card.
    for (const Song &song : app.songs().state().songs) {
        const qsizetype count = app.songs().memosOfSong(song.id).size();
        if (count > most) {
            most = count;
            biggest = song;
        }
    }
    std::optional<QPointF> inside;
    if (biggest)
        if (const std::optional<QRectF> card = songCardFrame(biggest->id))
            inside = QPointF(card->center().x(), card->top() + 30);
    const std::optional<double> insideBefore = inside ? windowBrightness(window, *inside) : std::nullopt;
    tour.start(app);
    const std::function<bool()> cardShowing = [&tour] { return tourCardShowing(tour); };
    co_await waitUntil(2.0, cardShowing, &app);
    co_await pause(500, &app);

    // Everything below reads the ring or moves on from this stop, so a tour that didn't start
    // properly gets one failed note, is ended, and the check stops here.
    if (!tour.running() || tour.currentStop() != Stop::songs || !tour.ring || !window) {
        checks.note(QStringLiteral("the tour starts on Your songs with its ring (") + stopName(tour.currentStop()) +
                        QStringLiteral(", ring ") + tourTrueFalse(tour.ring.has_value()) + QLatin1Char(')'),
                    false);
        tour.end(false);
        co_return checks.report(QStringLiteral("Tour 26 test"));
    }

    // The card.
    const QRectF cardFrame = markFrame(QStringLiteral("tour:card")).value_or(QRectF());
    const std::optional<QRectF> heading = markFrame(QStringLiteral("tour:heading"));
    const std::optional<QRectF> line = markFrame(QStringLiteral("tour:line"));
    // The width is cut to whole points in the text but judged unrounded: 359.6 reads as 359 and
    // passes. A card with no mark has an empty frame, whose width of 0 fails.
    checks.note(QStringLiteral("the card is ") + QString::number(qint64(cardFrame.width())) +
                    QStringLiteral(" wide with a heading (\"") + tour.heading() + QStringLiteral("\") above one line (\"") +
                    tour.line() + QStringLiteral("\")"),
                tourCardWidthHolds(cardFrame.width()) && heading && line && heading->bottom() <= line->top() + 1 &&
                    tour.heading() == QLatin1String("Your songs"));

    // The dimming.
    const std::optional<double> outsideDuring = windowBrightness(window, outside);
    const std::optional<double> insideDuring = inside ? windowBrightness(window, *inside) : std::nullopt;
    const double before = outsideBefore.value_or(0), during = outsideDuring.value_or(0);
    // In the text, −1 stands for an inside point with no reading, and the percentage is 0 when
    // there was no brightness before to compare with.
    checks.note(QString::asprintf("the page away from the ring is dimmed to 30%% black (brightness %.3f to %.3f: %.0f%% of "
                                  "what it was; 70%% is 30%% black); inside the ring it is not dimmed (%.3f before, "
                                  "%.3f in the tour)",
                                  before, during, before > 0 ? 100.0 * during / before : 0.0, insideBefore.value_or(-1),
                                  insideDuring.value_or(-1)),
                tourDimmingHolds(outsideBefore, outsideDuring, insideBefore, insideDuring));

    // The ring follows its card as the page scrolls. Only a list the user sees is the page:
    // the pages a stack is not showing keep theirs, and scrolling one moves nothing here.
    QAbstractScrollArea *page = nullptr;
    for (QAbstractScrollArea *area : scrollViews(window, true)) {
        // The first shown list with more than 40 points of scroll is taken as the page; with less
        // there is too little movement to test the ring against.
        if (area->verticalScrollBar()->maximum() > 40) {
            page = area;
            break;
        }
    }
    qsizetype movesBefore = tour.moves.size();
    if (!page) {
        checks.add(QStringLiteral("the Songs page doesn't scroll at this size with this library: the ring's place comes "
                                  "from the layout's own anchor (no scroll to follow)"));
    } else {
        QPointer<QAbstractScrollArea> held(page);
        QScrollBar *bar = page->verticalScrollBar();
        const int y0 = bar->value();
        // What is left to scroll below the starting place, not the whole length of the page.
        const int range = bar->maximum() - y0;
        QList<double> apart;
        const double s = InterfaceScale::shared().value();
        const int offsets[] = {20, 45, 80, 30, 0};
        for (int offset : offsets) {
            // The list may be rebuilt during a wait, and its scroll bar goes with it, so the bar
            // is touched only while the list lives. Offsets stop at the end of the page: with 50
            // points left they become 20, 45, 50, 30 and 0, which ends back at the start.
            if (held)
                bar->setValue(y0 + std::min(range, offset));
            co_await pause(60, &app);
            // A step with no ring, song or card frame gives no sample. At least three of the five
            // steps must give one for the check to pass.
            if (!window || !tour.ring || !tour.songID())
                continue;
            const std::optional<QRectF> card = songCardFrame(*tour.songID());
            if (!card)
                continue;
            const bool big = app.showingBigPlayer();
            const QSizeF size = window->size();
            // The area the ring may cover depends on the player: the big one, the small one when a
            // memo is playing, or none. The expected ring is the card's frame clipped to that
            // area, worked out afresh at each step. If nothing of the card is left the expected
            // frame is empty, and a ring still drawn shows up as a large gap.
            const QRectF area = tourSpotArea(big, app.windows().playingMemoID().has_value() && !big, size, s);
            const QRectF expected = tourRingClip(*card, 0, area, s).value_or(QRectF());
            apart << std::max({std::fabs(tour.ring->top() - expected.top()), std::fabs(tour.ring->left() - expected.left()),
                               std::fabs(tour.ring->bottom() - expected.bottom())});
        }
        if (held)
            bar->setValue(y0 + range);
        co_await pause(300, &app);
        // Stays true when the page has 300 points or less to scroll, since the card might not
        // leave the view, and when the ring is already gone. Otherwise the ring must be out of
        // sight and the tour's card must have lost its mark.
        bool hidden = true;
        if (range > 300 && tour.ring && window) {
            if (tourSpotIsVisible(*tour.ring, window->size(), s))
                hidden = false;
            else
                hidden = !markFrame(QStringLiteral("tour:card")).has_value();
        }
        if (held)
            bar->setValue(y0);
        co_await pause(300, &app);
        const bool returned = tour.ring.has_value();
        const QList<int> rounded = roundedPoints(apart);
        // Reads −1 in the report when there were no samples. The unrounded maximum is then 0, so
        // it is the need for three samples that makes the check fail.
        const int largestRounded = rounded.isEmpty() ? -1 : *std::max_element(rounded.cbegin(), rounded.cend());
        const double largest = apart.isEmpty() ? 0 : *std::max_element(apart.cbegin(), apart.cend());
        checks.note(QStringLiteral("as the page scrolls the ring stays on its card (apart by at most ") +
                        QString::number(largestRounded) + QStringLiteral(" points over ") +
                        QString::number(apart.size()) +
                        QStringLiteral(" scrolls); scrolled out of view the ring hides (") + tourTrueFalse(hidden) +
                        QStringLiteral(", the page can scroll ") + QString::number(range) +
                        QStringLiteral(" points) and scrolled back it returns (") + tourTrueFalse(returned) +
                        QLatin1Char(')'),
                    apart.size() >= 3 && returned && hidden && largest <= 1.0);
        // Counted again after the scrolling, so that moves added by the ring hiding and returning
        // are not taken for the one that Next makes.
        movesBefore = tour.moves.size();
    }
    tour.next();

    // Next: a fade out, the song, a fade in.
    const std::function<bool()> faded = [&tour] { return !tour.shown(); };
    const std::function<bool()> onSong = [&tour] { return tour.currentStop() == Stop::song; };
    const std::function<bool()> back = [&tour] { return tour.shown() && tour.ring.has_value(); };
    // The waits follow the order of the move. The ring is still shown when Next has just been
    // called, so waiting for its return first would succeed before the fade had begun.
    const bool fadedOut = co_await waitUntil(0.5, faded, &app);
    const bool reachedSong = co_await waitUntil(1.0, onSong, &app);
    const bool fadedIn = co_await waitUntil(2.0, back, &app);
    const bool reduce = reduceMotion();
    const std::optional<std::pair<double, double>> lastMove =
        tour.moves.isEmpty() ? std::nullopt : std::optional<std::pair<double, double>>(tour.moves.last());
    checks.note(QStringLiteral("Next: the ring and card fade out (") + tourTrueFalse(fadedOut) +
                    QStringLiteral("), the app goes to the song (") + tourTrueFalse(reachedSong) +
                    QStringLiteral("), and they fade in there (") + tourTrueFalse(fadedIn) + QStringLiteral("); asked for ") +
                    (lastMove ? fadeTimesText(*lastMove) : QStringLiteral("nothing")) +
                    (reduce ? QStringLiteral(" (Reduce Motion is on: no fade)") : QString()),
                tourNextHolds(reachedSong, fadedIn, fadedOut, tour.moves.size() - movesBefore, lastMove, reduce));

    // The stops.
    QStringList read;
    const std::function<bool()> shown = [&tour] { return tour.shown(); };
    std::optional<QString> sound;
    // The first label in the tally goes into the expected words; with no labels the words are made
    // without one.
    if (const QStringList tally = app.listening().labelTally(app.songs().allMemos()); !tally.isEmpty())
        sound = tally.first();
    // Starts at the second stop, since the first was checked above and Next has already been
    // called. The limit of ten entries ends the loop if the tour never does.
    while (tour.running() && tour.currentStop() && read.size() < 10) {
        co_await waitUntil(2.0, shown, &app);
        const std::optional<Stop> stop = tour.currentStop();
        if (!stop)
            break;
        read << QString::number(tour.index() + 1) + QLatin1Char(' ') + tour.heading();
        const QString songName = tour.songID() ? app.songs().songName(*tour.songID()) : QString();
        const TourState::Words words = TourState::words(*stop, songName, sound);
        // The text on show must match the words built here for this stop, song and sound. A
        // mismatch adds an entry of its own, which also puts the count of entries out.
        if (tour.heading() != words.heading || tour.line() != words.line)
            read << QStringLiteral("WRONG at ") + stopName(stop);
        if ((*stop == Stop::connections || *stop == Stop::sounds) && app.navigation().intro().kindUp)
            read << QStringLiteral("POPUP during the tour at ") + stopName(stop);
        if (*stop == Stop::sortSwitch) {
            const bool mark = markFrame(QStringLiteral("tour:keeptidy")).has_value();
            const bool tidy = defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
            checks.note(QStringLiteral("the last stop has the switch on its card, off to begin with (") +
                            tourTrueFalse(mark) + QStringLiteral(", ") + tourTrueFalse(tidy) + QLatin1Char(')'),
                        mark && !tidy);
        }
        tour.next();
        co_await pause(700, &app);
    }
    // One entry per stop except the first, so a tour of nine stops must give 8. A stop skipped or
    // read twice changes the count.
    checks.note(QStringLiteral("the stops read ") + quotedList(read),
                !hasWrongOrPopup(read) && read.size() == tour.stops().size() - 1);

    // The end.
    const bool enough = app.firstRun().enoughForWhatHappened();
    // When there is enough to show, this waits for the sheet to open; when there is not, having no
    // sheet up is what is expected.
    const std::function<bool()> asExpected = [&app, enough] { return app.navigation().showingWhatHappened() == enough; };
    const bool sheetAsExpected = co_await waitUntil(3.0, asExpected, &app);
    checks.note(QStringLiteral("after the last stop the tour ends (") + tour.lastEnd + QLatin1Char(')') +
                    (enough ? QStringLiteral(" and Wrapped opens (") + tourTrueFalse(app.navigation().showingWhatHappened()) +
                                  QLatin1Char(')')
                            : QString()),
                !tour.running() && sheetAsExpected && tour.lastEnd == QLatin1String("done"));
    // The sheet is put away, with time to close, before the tabs are opened by hand.
    app.navigation().setShowingWhatHappened(false);
    co_await pause(900, &app);

    // The popups, the first time each tab is opened by hand.
    QStringList popups;
    const std::function<bool()> introUp = [&app] { return app.navigation().intro().kindUp.has_value(); };
    const std::pair<const char *, AppTab> tabs[] = {{"Connections", AppTab::connections}, {"Sounds", AppTab::heard}};
    for (const auto &[name, tab] : tabs) {
        // Going to Home first makes each visit a fresh opening of the tab, both for the first
        // showing and for the second visit that must stay quiet.
        app.navigation().showTab(AppTab::home);
        co_await pause(400, &app);
        app.navigation().showTab(tab);
        const bool up = co_await waitUntil(2.0, introUp, &app);
        popups << QString::fromLatin1(name) + (up ? QStringLiteral(": shown") : QStringLiteral(": not shown"));
        if (app.navigation().intro().close)
            app.navigation().intro().close();
        co_await pause(500, &app);
        app.navigation().showTab(AppTab::home);
        co_await pause(300, &app);
        app.navigation().showTab(tab);
        co_await pause(700, &app);
        // Looked at once after a fixed pause, because here the popup is expected not to come. One
        // that does come adds an entry and is closed, so it can't stay up over the next tab's
        // turn.
        if (app.navigation().intro().kindUp) {
            popups << QString::fromLatin1(name) + QStringLiteral(" shown a second time");
            if (app.navigation().intro().close)
                app.navigation().intro().close();
            co_await pause(400, &app);
        }
    }
    // The whole list must match, so the order of the tabs above matters, and an extra entry for a
    // second showing fails the check.
    checks.note(QStringLiteral("after the tour, each popup shows the first time its tab is opened by hand, and once only: ") +
                    quotedList(popups),
                popups == QStringList({QStringLiteral("Connections: shown"), QStringLiteral("Sounds: shown")}));

    // Goes by position, so savedKeys must have been filled in the order of popupKeys.
    for (qsizetype i = 0; i < popupKeys.size(); ++i) {
        if (savedKeys[i])
            defaults.setValue(popupKeys[i], *savedKeys[i]);
        else
            defaults.remove(popupKeys[i]);
    }
    // Written back as found: a switch the user never set is left unset.
    if (tidyStored)
        defaults.setValue(QStringLiteral("keepNewMemosTidy"), tidyAtStart);
    else
        defaults.remove(QStringLiteral("keepNewMemosTidy"));
    app.navigation().showTab(AppTab::home);
    co_return checks.report(QStringLiteral("Tour 26 test"));
}

} // namespace vellory
