/*
 * Checks rules of the app against fixed samples and reports each answer as one counted line. The
 * functions that take a rule as an argument fall back to the app's own when the argument is empty,
 * so a caller can hand in a different rule and have the same samples judge it. session27Examples()
 * pairs claims with lambdas, and runSession27Examples() calls them in list order and passes the
 * answers to the verdict functions. This code keeps no state between checks, but
 * logoBoxExamplesHold() also writes a harness note, and tourCardExamplesHold() depends on the
 * current interface scale.
 */
#include "selfcheck/examples/session27_examples.h"

#include "analysis/listening/listen_progress.h"
#include "analysis/stems/give_way.h"
#include "app/top_bar/top_bar.h"
#include "app/window_frame.h"
#include "model/home/home_self_check.h"
#include "model/import/import_texts.h"
#include "model/song_facts.h"
#include "playback/hear_as_song.h"
#include "platform/harness_note.h"
#include "selfcheck/examples/verdict_lines.h"
#include "study/help_finish.h"
#include "study/pick_to_finish.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme_examples.h"
#include "ui/guide/guide_doc.h"
#include "ui/memos/listening_pill.h"
#include "ui/memo/memo_screen_layout.h"
#include "ui/tour/tour_geometry.h"
#include "ui/wrapped/wrapped_pictures.h"

#include <cmath>

namespace vellory {
namespace {

// Doubles are compared within this slack because a worked out value and its literal can differ in
// the last bits: 3 * 3.3 is not exactly 9.9.
constexpr double kExampleSlack = 1e-9;

} // namespace

bool chipCountExample()
{
    // The quick counts are full at 6 of 6 while nothing heavy is finished, so the first reading
    // must be 0: a count that included the quick pass would fail here. update() has to follow each
    // change of the fields, since done is read straight after it.
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    progress.total = 6;
    progress.soundsDone = progress.soundsTotal = 6;
    progress.keysDone = progress.keysTotal = 6;
    progress.heavyTotal = 6;
    progress.update();
    const int first = progress.done;
    // One split finished and another halfway, with heavyDone still 0, so only the partial amount
    // can lift the count above 0.
    progress.heavyPartial = 1.5;
    progress.update();
    const int split = progress.done;
    // The partial amount is cleared before the six are counted as done; left at 1.5, it would
    // stand beside a full heavyDone and no longer describe a finished pass.
    progress.heavyPartial = 0;
    progress.heavyDone = 6;
    progress.update();
    return first == 0 && split > 0 && progress.done == 6;
}

bool chipVisibilityExamplesHold(const std::function<bool(const ListenProgress &, bool paused)> &shows)
{
    // Both arms of the conditional must have one type, which is why the plain function is wrapped
    // in the same std::function as the argument.
    const auto rule = shows ? shows : std::function<bool(const ListenProgress &, bool)>(&listeningPillShows);
    // Sets the phase alone and leaves the other fields as a new ListenProgress has them, so the
    // answers turn on the phase and the paused flag.
    const auto at = [](ListenProgress::Phase phase) {
        ListenProgress p;
        p.phase = phase;
        return p;
    };
    using P = ListenProgress::Phase;
    // Work going on shows, held back it hides, idle never shows, and a finished run stays.
    return !rule(at(P::Idle), false) && rule(at(P::Quick), false) && rule(at(P::Heavy), false) &&
           !rule(at(P::Heavy), true) && rule(at(P::Done), true) && rule(at(P::Done), false);
}

bool tourGlowLookHolds(const TourGlowLook &look)
{
    const auto near = [](double a, double b) { return std::abs(a - b) <= kExampleSlack; };
    // The claim speaks of whole amounts and the look stores halves: a blur radius of 7 gives the
    // 14 point blur, and 1200 ms one way gives the 2.4 s there and back. The time is compared
    // exactly, the other numbers within the slack.
    return near(look.edgeWidth, 2) && near(look.edgeOpacity, 0.6) && near(2 * look.blurRadius, 14) &&
           near(look.dimmest, 0.55) && near(look.brightest, 1.0) && 2 * look.oneWayMs == 2400 && near(look.still, 0.8);
}

bool giveWayWaitExamplesHold(const std::function<double(double)> &waitBudget)
{
    const std::function<double(double)> rule = waitBudget ? waitBudget : std::function<double(double)>(&GiveWay::waitBudget);
    // Windows whose three lengths fall below 1.5 s, on it, inside, on 10 s and above it.
    const struct
    {
        // Each wait is three windows held between 1.5 and 10 seconds: 0.1 gives 0.3 and is raised
        // to 1.5, 0.6 gives 1.8 and stays, 4.0 gives 12 and is cut to 10. The rows at 0.5 and 10.0
        // / 3 land on the two limits themselves.
        double window, wait;
    } samples[] = {{0.1, 1.5}, {0.5, 1.5}, {0.6, 1.8}, {2.0, 6.0}, {3.3, 9.9}, {10.0 / 3, 10.0}, {4.0, 10.0}, {12.0, 10.0}};
    for (const auto &sample : samples)
        if (std::abs(rule(sample.window) - sample.wait) > kExampleSlack)
            return false;
    return true;
}

bool pageColumnExamplesHold(const std::function<double(double, double)> &sideMargin)
{
    const std::function<double(double, double)> rule =
        sideMargin ? sideMargin : std::function<double(double, double)>([](double width, double scale) { return pageSideMargin(width, scale); });
    // A laptop's width, 1512 where the 28 point sides just hold the widest column, one point
    // past it, a width whose column would pass 1456 with 28 point sides, and larger scales.
    const struct
    {
        // The side is 28 times the scale until the column would be too wide, then half of what is
        // left over, taken up to a whole point. At scale 1, (1513 - 1456) / 2 is 28.5 and 29 is
        // expected; 1800 leaves exactly 172. At 1.3 the widest column is 1892.8, so 2560 leaves
        // 333.6 and expects 334, while 1600 at 1.2 stays at 28 * 1.2 = 33.6.
        double width, scale, side;
    } samples[] = {{1280, 1.0, 28},  {1512, 1.0, 28},   {1513, 1.0, 29},    {1800, 1.0, 172},
                   {1600, 1.2, 33.6}, {1965, 1.3, 37},  {2560, 1.3, 334}};
    for (const auto &sample : samples) {
        const double side = rule(sample.width, sample.scale);
        if (std::abs(side - sample.side) > kExampleSlack)
            return false;
        // Holds the table to the two limits as well, so a row changed to a wrong number cannot
        // pass just because the rule agrees with it. For 2560 at 1.3 the column is 2560 - 668 =
        // 1892, under 1892.8.
        if (side < 28 * sample.scale - kExampleSlack || sample.width - 2 * side > 1456 * sample.scale + kExampleSlack)
            return false;
    }
    return true;
}

bool smallestWindowExamplesHold(const std::function<QSize(double, const std::optional<QRect> &)> &smallest)
{
    using Rule = std::function<QSize(double, const std::optional<QRect> &)>;
    const Rule rule = smallest ? smallest : Rule([](double scale, const std::optional<QRect> &usable) {
        return InterfaceScale::minimumWindowSize(scale, usable);
    });
    const QRect large(0, 25, 2560, 1415);
    const QRect laptop(0, 25, 1280, 800);
    const QRect small(0, 0, 1024, 768);
    // Growing with the scale on a large screen; on smaller ones the largest scales would pass
    // the usable area (the height keeps 32 points for the title bar).
    const struct
    {
        // The base size is 980 by 608, scaled and rounded to the nearest point: 608 * 0.9 = 547.2
        // gives 547 and 608 * 1.2 = 729.6 gives 730. The laptop at 1.3 would need a height of 790,
        // but 800 - 32 leaves 768. The small screen at 1.3 is cut both ways, to 1024 and to 768 -
        // 32 = 736.
        double scale;
        QRect usable;
        QSize size;
    } samples[] = {{0.9, large, {882, 547}},  {1.0, large, {980, 608}},   {1.2, large, {1176, 730}},
                   {1.3, large, {1274, 790}}, {1.0, laptop, {980, 608}},  {1.3, laptop, {1274, 768}},
                   {1.0, small, {980, 608}},  {1.3, small, {1024, 736}}};
    for (const auto &sample : samples) {
        const QSize size = rule(sample.scale, sample.usable);
        // Besides matching its row, the size must fit the usable area, so the table cannot ask for
        // a window larger than the screen. The origin of the area plays no part in this
        // comparison.
        if (size != sample.size || size.width() > sample.usable.width() || size.height() > sample.usable.height() - 32)
            return false;
    }
    return true;
}

bool logoBoxExamplesHold(const std::function<std::optional<LogoBoxSpread>(const QString &name)> &spread)
{
    const auto spreadOf = [&](const QString &name) { return spread ? spread(name) : logoBoxSpread(name); };
    const std::optional<LogoBoxSpread> bar = spreadOf(QStringLiteral("Logo"));
    const std::optional<LogoBoxSpread> large = spreadOf(QStringLiteral("LogoLarge"));
    if (!bar || !large)
        return false;
    // Cuts to whole pixels for the note only. The verdict below uses the full values, so a spread
    // of 1.4 is written as 1 and still fails.
    const auto whole = [](double pixels) { return QString::number(qint64(std::trunc(pixels))); };
    // Written before the verdict is known, so the numbers stand in the notes on a failure too.
    // When either spread is missing the function has already returned false and no note appears.
    exampleNote(QStringLiteral("Logo boxes: every accent against blue, the top bar logo's ") + QString::number(bar->copies) +
                QStringLiteral(" copies differ by at most ") + whole(bar->largest) +
                QStringLiteral(" px, the large logo's ") + QString::number(large->copies) + QStringLiteral(" by ") +
                whole(large->largest) + QStringLiteral(" px"));
    // The copy counts are part of the rule: without them, a comparison that found no copies at all
    // could pass with a spread of 0.
    return large->copies >= 1 && bar->copies > 2 && bar->largest <= 1 && large->largest <= 1;
}

bool tourCardExamplesHold(const TourCardPlacement &centre)
{
    // The margin and the card's half width grow with the scale, while the window and the card
    // heights given here are fixed. The limits below therefore shift with the scale the app is
    // running at.
    const double s = interfaceScale();
    const auto place = [&](const std::optional<QRectF> &spot, bool last, double cardHeight) {
        const QSizeF window(980, 608);
        return centre ? centre(spot, last, window, cardHeight, s) : tourCardCentre(spot, last, window, cardHeight, s);
    };
    const double margin = 16 * s, halfWidth = 180 * s;
    // No spot and last set: the centre must be half of 980 by 608, which is 490 by 304, at
    // whatever scale.
    const QPointF middle = place(std::nullopt, true, 200);
    if (std::abs(middle.x() - 490) > kExampleSlack || std::abs(middle.y() - 304) > kExampleSlack)
        return false;
    // The spot ends at 590 in a window 608 high, so a card 180 high cannot go below it. Half the
    // height, 90, is taken off and added to test both edges: at scale 1 the centre must lie
    // between 106 and 502.
    const QPointF below = place(QRectF(300, 420, 300, 170), false, 180);
    if (below.y() - 90 < margin - kExampleSlack || below.y() + 90 > 608 - margin + kExampleSlack)
        return false;
    // The spot's middle is at x 60, and a card centred there would stick out on the left. At scale
    // 1 the centre must be at 16 + 180 = 196 or more; only the left edge is tested.
    const QPointF edge = place(QRectF(0, 90, 120, 60), false, 180);
    if (edge.x() - halfWidth < margin - kExampleSlack)
        return false;
    return tourRingClipExamples(s);
}

bool importWordsExamplesHold(const std::function<QString(int count)> &foundSoFar)
{
    // importTextExamplesHold() is also an entry of Session 26's list, so a failure in it shows up
    // in both sessions. It runs only once the count line has matched.
    const QString line = foundSoFar ? foundSoFar(7) : foundSoFarLine(7);
    return line == QStringLiteral("Found 7 so far") && importTextExamplesHold();
}

// The checks run when a lambda is called, not when the list is made. Where a row joins two checks
// with &&, the second is skipped once the first fails, so one false line can stand for either. A
// new rule needs its claim and check in the place where its line should appear.
QList<Session27Example> session27Examples()
{
    return {
        {QStringLiteral("splitting gives way: the wait between windows is 3 windows long, 1.5 s at least and 10 s at most "
                        "(examples)"),
         [] { return giveWayWaitExamplesHold(); }},
        {QStringLiteral("the chip shows only while there is work, and the count moves with a split"),
         [] { return chipVisibilityExamplesHold() && chipCountExample(); }},
        {QStringLiteral("Auto's scale: 1.0 to 1600 points, a straight line to 1.3 at 2560, steps of 0.05, never more"),
         [] { return InterfaceScale::autoRuleHolds(); }},
        {QStringLiteral("the first window: 80% of the usable screen, centred, 1280 by 820 at least where it fits"),
         [] { return windowPlaceExamplesHold(); }},
        {QStringLiteral("the page column: 28 points a side on a laptop, wider sides past 1512, never over 1456 times the "
                        "scale"),
         [] { return pageColumnExamplesHold(); }},
        {QStringLiteral("the memo screen's box is as tall as what's in it, three rows at least, 40% at most"),
         [] { return memoScreenLayoutExamplesHold(1.0); }},
        {QStringLiteral("the smallest window grows with the scale and never past the screen"),
         [] { return smallestWindowExamplesHold(); }},
        {QStringLiteral("the guide's search finds sections by every word typed, shortcuts included, and each shortcut is "
                        "listed once (examples)"),
         [] { return guideExamplesHold(); }},
        {QStringLiteral("dark theme: what sits on the background is 6 lighter and what floats is 10 lighter; text, faint "
                        "text and every accent are 4.5:1 or better on each; light is unchanged"),
         [] { return darkThemeExamplesHold(); }},
        {QStringLiteral("Hear it as a song: the parts in song order, each once, by the starred take, else the best found, "
                        "else the newest; off under 2 parts (examples)"),
         [] { return HearAsSong::examplesHold(); }},
        {QStringLiteral("Help me finish: loose ideas first, then memos from other songs, best first, with the words it "
                        "uses (examples)"),
         [] { return helpFinishExamplesHold(); }},
        {QStringLiteral("Home's big card: which song it shows, its line, and the new memos column's words (examples)"),
         [] { return homeTopSelfCheck(); }},
        {QStringLiteral("a song's Info: how many memos, how long together, first and last dates, keys, tempos and where "
                        "its memos live (examples)"),
         [] { return SongFacts::examplesHold(); }},
        {QStringLiteral("the tour's glow (a 2 point edge at 60%, a 14 point blur, 55% to 100% over 2.4 s, 80% when still, "
                        "inside the page) and its cards (in the window, the last in the middle) (examples)"),
         [] { return tourGlowLookHolds(tourGlowLook()) && tourCardExamplesHold(); }},
        {QStringLiteral("the top bar: when the ring alone no longer fits beside the tabs, the tabs tighten (examples)"),
         [] { return topBarFitExamplesHold(); }},
        {QStringLiteral("the import sheet's words while it searches, and when nothing is found (examples)"),
         [] { return importWordsExamplesHold(); }},
        {QStringLiteral("the logo's drawn box is the same in every accent as in blue, to the pixel, in each of its copies "
                        "(top bar and large)"),
         [] { return logoBoxExamplesHold(); }},
        {QStringLiteral("pick a song to finish: the strip's words, and when the card shows (examples)"),
         [] { return pickToFinishExamplesHold(); }},
        {QStringLiteral("Wrapped for stories: with Hide song names no song is named and every number stays; the safe "
                        "areas; the numbered file names (examples)"),
         [] { return wrappedStoryExamplesHold(); }},
    };
}

void runSession27Examples()
{
    for (const Session27Example &example : session27Examples()) {
        // Session27Example has no measured flag or reason, so a row without a check always gets
        // the same skip reason. No heading is written before the lines.
        if (example.check)
            reportSelfTest(example.claim, example.check());
        else
            reportSkipped(example.claim, QString::fromLatin1(kNotBuiltHere));
    }
}

} // namespace vellory
