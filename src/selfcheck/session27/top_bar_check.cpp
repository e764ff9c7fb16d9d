/*
 * Drives the main window through a series of widths at three interface sizes and judges the top
 * bar's marks at each. The coroutine sets the scale and frame, waits for the marks to appear, then
 * hands their rectangles to measureTopBar, which does the judging without touching the window. A
 * TopBarSeries carries the reference rectangles and the furthest stage reached from one width to
 * the next, so a series has to run from widest to narrowest and each scale needs a fresh one. The
 * check borrows shared settings, flags and the listening pill, and puts them back after the
 * report.
 */
#include "selfcheck/session27/top_bar_check.h"

#include "analysis/listening/listen_progress.h"
#include "app/top_bar/top_bar.h"
#include "app/window_frame.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/build_flow_probes.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/import/import_button.h"
#include "ui/memos/listening_pill.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

const QString kBarSizeKey = QStringLiteral("interfaceSize");
// The logo, tabs and listening chip are left out: their widths may differ from the reference
// without a failure.
const QStringList kBarFixedWidth = {QStringLiteral("import"), QStringLiteral("cog"), QStringLiteral("home")};

QString barWhole(double value) { return QString::number(qint64(std::trunc(value))); }

const char *barStageWord(int stage)
{
    static const char *words[] = {"words", "short", "ring", "ring, tight tabs", "no Import word"};
    return words[std::clamp(stage, 0, 4)];
}

// The height follows the width: at scale 1 a width of 1000 gives 620, and 1500 gives 843.75,
// rounded to 844. The repaint is immediate, so drawing doesn't wait for the event loop.
void setBarFrame(QWidget *window, const QRect &found, int w, double f)
{
    const QScreen *screen = window->screen();
    const int top = screen ? screen->availableGeometry().top() : found.top();
    window->setGeometry(found.left(), top, w, int(std::lround(topBarFrameHeight(w, f))));
    window->repaint();
}

// Marks without a frame are left out of the result, not entered as empty rectangles; measureTopBar
// relies on that to list what is missing.
QHash<QString, QRectF> barMarksNow()
{
    QHash<QString, QRectF> marks;
    for (const QString &id : topBarMarkIDs())
        if (const std::optional<QRectF> frame = markFrame(id))
            marks.insert(id, *frame);
    return marks;
}

bool allBarMarks()
{
    return std::all_of(topBarMarkIDs().cbegin(), topBarMarkIDs().cend(), [](const QString &id) { return markExists(id); });
}

// `value` is the factor expected once `choice` has been stored; the check waits for exactly this
// number.
struct BarScale
{
    InterfaceScale::Choice choice;
    const char *name;
    double value;
};

} // namespace

QList<int> topBarWidths(double f)
{
    const int smallest = int(std::lround(980 * f));
    QList<int> widths{smallest};
    // Whole-number division finds the next hundred strictly above the smallest width, so no width
    // comes twice: 980 starts the loop at 1000, and scale 0.9 gives 882, then 900. Scale 1.2 gives
    // five widths: 1176, 1200, 1300, 1400 and 1500.
    for (int w = (smallest / 100 + 1) * 100; w <= 1500; w += 100)
        widths << w;
    return widths;
}

double topBarFrameHeight(double w, double f) { return std::max(620 * f, 0.5625 * w); }

const QStringList &topBarMarkIDs()
{
    static const QStringList ids = {QStringLiteral("logo"),      QStringLiteral("home"),   QStringLiteral("tabs"),
                                    QStringLiteral("listening"), QStringLiteral("import"), QStringLiteral("cog")};
    return ids;
}

void measureTopBar(int w, double f, const QHash<QString, QRectF> &marks, bool tabsTight, bool importWord,
                   TopBarSeries &series)
{
    QStringList missing;
    for (const QString &id : topBarMarkIDs())
        if (!marks.contains(id))
            missing << id;
    // Returns before the reference or the last stage is touched, so an incomplete bar can't become
    // the measure for narrower widths. Such a width gets a failure but no summary.
    if (!missing.isEmpty()) {
        series.failures << QString::number(w) + QStringLiteral(": missing ") + textListLiteral(missing);
        return;
    }
    if (!series.reference)
        series.reference = marks;
    const QHash<QString, QRectF> &reference = *series.reference;
    const double chip = marks.value(QStringLiteral("listening")).width();
    // The stage is read from the chip's width, with tight tabs or a lost Import word taking
    // precedence. At scale 1, with a reference chip 210 wide, 150 is stage 1 and 36 is stage 2;
    // tight tabs make it 3 whatever the chip's width. A difference under 0.5 counts as unchanged.
    const bool ring = chip < 40 * f;
    int stage = 0;
    if (tabsTight || !importWord)
        stage = importWord ? 3 : 4;
    else if (ring)
        stage = 2;
    else if (std::abs(chip - reference.value(QStringLiteral("listening")).width()) >= 0.5)
        stage = 1;

    QStringList problems;
    // `limit` is the right edge of what has been passed so far, starting at 78 × f. Going through
    // the marks from left to right, each may start at most 2.5 before it: a logo ending at 160
    // lets the next mark start at 157.5. This needs topBarMarkIDs to stay in visual order.
    double limit = 78 * f;
    for (const QString &id : topBarMarkIDs()) {
        const QRectF frame = marks.value(id);
        if (frame.left() < limit - 2.5)
            problems << id + QStringLiteral(" starts ") + barWhole(frame.left()) +
                            QStringLiteral(", over what is left of it (") + barWhole(limit) + QLatin1Char(')');
        limit = frame.right();
    }
    // After the loop the limit is the last mark's right edge, which is the cog's.
    if (limit > w + 0.5)
        problems << QStringLiteral("the cog ends at ") + barWhole(limit) + QStringLiteral(", past the window");
    for (const QString &id : topBarMarkIDs()) {
        const QRectF now = marks.value(id), then = reference.value(id);
        // The chip changes its content as it gives way, so its height gets more slack than the
        // others'.
        const double allowance = id == QLatin1String("listening") ? 1.5 * f : 0.5;
        if (std::abs(now.height() - then.height()) > allowance)
            problems << id + QStringLiteral(" is ") + listingSeconds(now.height()) + QStringLiteral(" high, not ") +
                            listingSeconds(then.height());
        if (kBarFixedWidth.contains(id) && std::abs(now.width() - then.width()) > 0.5)
            problems << id + QStringLiteral(" is ") + listingSeconds(now.width()) + QStringLiteral(" wide, not ") +
                            listingSeconds(then.width());
    }
    if (stage == 4)
        problems << QStringLiteral("Import lost its word");
    if (tabsTight && !ring)
        problems << QStringLiteral("the tabs tightened before the chip was its ring alone");
    // Skipping a stage or staying at one is accepted; falling back is not. After stage 2, a
    // narrower width at stage 1 fails.
    if (stage < series.lastStage)
        problems << QStringLiteral("it gave way out of order (step ") + QString::number(stage) + QStringLiteral(" after ") +
                        QString::number(series.lastStage) + QLatin1Char(')');
    // Keeps the furthest stage, so one step back doesn't lower the bar for the widths that follow.
    series.lastStage = std::max(series.lastStage, stage);
    series.summaries << QString::number(w) + QStringLiteral(": ") + QString::fromLatin1(barStageWord(stage));
    if (!problems.isEmpty())
        series.failures << QString::number(w) + QStringLiteral(": ") + problems.join(QStringLiteral(", "));
}

QString topBarScaleNoteText(const QString &name, double f, const QList<int> &widths, const QStringList &failures)
{
    QString text = name + QStringLiteral(" (") + listingSeconds(f) + QStringLiteral("), ") +
                   QString::number(widths.size()) + QStringLiteral(" widths from ") +
                   QString::number(widths.isEmpty() ? 0 : widths.first()) +
                   QStringLiteral(" to 1500: nothing clipped, squashed or wrapped");
    if (!failures.isEmpty())
        text += QLatin1Char(' ') + textListLiteral(failures);
    return text;
}

QString topBarScaleLine(const QString &name, double f, const QStringList &summaries)
{
    // Summaries were added widest first, so a reversed copy reads narrowest first.
    QStringList ascending = summaries;
    std::reverse(ascending.begin(), ascending.end());
    return name + QLatin1Char(' ') + listingSeconds(f) + QStringLiteral(": ") + ascending.join(QStringLiteral("; "));
}

QCoro::Task<bool> topBarCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    // The window can be destroyed during any wait below. QPointer then turns null, which is why it
    // is tested again after the pauses.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Defaults &defaults = Defaults::shared();
    const QRect found = window->geometry();
    // An absent key is remembered as absent, so that the end can remove it again instead of
    // storing a value the user never chose.
    const std::optional<QVariant> savedSize =
        defaults.contains(kBarSizeKey) ? std::optional<QVariant>(defaults.value(kBarSizeKey)) : std::nullopt;
    // These two flags are shared state and are reset near the end. An early return added between
    // here and there would leave them set, along with the test pill and the changed size.
    framesUnconstrained() = true;
    hoverHolds().forgetMarksOnDisappear = true;
    // Fixed progress figures keep the chip's content from changing during the run, so a new chip
    // width can be put down to the bar's layout.
    ListenProgress pill;
    pill.phase = ListenProgress::Phase::Heavy;
    pill.done = 139;
    pill.total = 245;
    pill.fraction = 0.57;
    PillForTest::shared().set(pill);
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);

    const BarScale scales[] = {{InterfaceScale::Choice::small, "Small", 0.9},
                               {InterfaceScale::Choice::standard, "Default", 1.0},
                               {InterfaceScale::Choice::large, "Large", 1.2}};
    QStringList scaleLines;
    std::function<bool()> everyMark = [] { return allBarMarks(); };
    for (const BarScale &scale : scales) {
        if (!window)
            break;
        defaults.setValue(kBarSizeKey, InterfaceScale::storedText(scale.choice));
        std::function<bool()> inForce = [value = scale.value] { return InterfaceScale::shared().value() == value; };
        co_await waitUntil(1, inForce);
        // The scale is read back instead of taken from the table: if the wait runs out, widths and
        // tolerances still follow the scale in force.
        const double f = InterfaceScale::shared().value();
        const QList<int> widths = topBarWidths(f);
        TopBarSeries series;
        // Goes backwards through the ascending list, since the first complete width becomes the
        // reference and the stages may only rise as the window narrows.
        for (auto w = widths.crbegin(); w != widths.crend() && window; ++w) {
            setBarFrame(window, found, *w, f);
            co_await pause(700);
            if (!window)
                break;
            if (co_await waitUntil(1.5, everyMark)) {
                co_await pause(200);
            } else {
                // A one-point nudge gives a bar that missed its layout a fresh one.
                window->setGeometry(window->x(), window->y(), *w - 1, window->height());
                co_await pause(400);
                if (!window)
                    break;
                // The nudge made the window one narrower, but the marks are judged against `*w`,
                // so the full width must return first. Marks still absent after this wait are
                // reported as missing by measureTopBar.
                setBarFrame(window, found, *w, f);
                co_await waitUntil(2, everyMark);
                co_await pause(200);
            }
            if (!window)
                break;
            const TopBar *bar = window->findChild<TopBar *>();
            // With no bar to ask, the word counts as shown, so that an absent bar isn't reported
            // as Import losing its word.
            const bool importWord = !bar || bar->importButton()->showsLabel();
            measureTopBar(*w, f, barMarksNow(), TopBar::lastTight, importWord, series);
        }
        const QString name = QString::fromLatin1(scale.name);
        scaleLines << topBarScaleLine(name, f, series.summaries);
        checks.note(topBarScaleNoteText(name, f, widths, series.failures), series.failures.isEmpty());
    }
    checks.add(scaleLines.join(QStringLiteral(" | ")));
    // The result is kept while everything is put back, so a failed check restores as much as a
    // passed one.
    const bool holds = checks.report(QStringLiteral("Top bar test"));

    PillForTest::shared().set(std::nullopt);
    hoverHolds().forgetMarksOnDisappear = false;
    framesUnconstrained() = false;
    if (savedSize)
        defaults.setValue(kBarSizeKey, *savedSize);
    else
        defaults.remove(kBarSizeKey);
    if (window) {
        window->setGeometry(found);
        window->repaint();
    }
    co_return holds;
}

} // namespace vellory
