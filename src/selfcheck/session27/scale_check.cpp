#include "selfcheck/session27/scale_check.h"

#include "app/window_frame.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/interface_scale.h"

#include <QDateTime>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

const QString kSizeKey = QStringLiteral("interfaceSize");

double scaleUptime() { return double(Clock::shared().elapsedMs()) / 1000.0; }
QString scaleWholeNumber(double value) { return QString::number(qint64(value)); }

// The window at `width` points wide and 0.5625 of that high, its left edge where it was and
// its top at the top of the usable screen; drawn at once when `redraw`. A step's resize is
// left to draw in its own time: a whole-window paint before the 100 ms pause would push the
// look at the old scale past the settle it is meant to come before.
void setScaleFrame(QWidget *window, const QRect &found, double width, bool redraw)
{
    const QScreen *screen = window->screen();
    const int top = screen ? screen->availableGeometry().top() : found.top();
    window->setGeometry(found.left(), top, int(std::lround(width)), int(std::lround(width * 0.5625)));
    if (redraw)
        window->repaint();
}

struct ScaleRow
{
    double width;
    double expected;
};

struct ScaleTab
{
    AppTab tab;
    const char *name;
};

struct ScaleSetting
{
    InterfaceScale::Choice choice;
    double expected;
};

} // namespace

QString scaleText(double scale) { return listingSeconds(scale); }

bool scaleStepHolds(const ScaleStep &step)
{
    if (step.now != step.expected)
        return false;
    if (step.before != step.expected)
        return step.settleSeconds >= 0.14 && step.settleSeconds <= 0.45 && step.at100 == step.before && step.added == 1;
    return step.added == 0;
}

QString scaleStepItem(const ScaleStep &step)
{
    QString item = scaleWholeNumber(step.width) + QStringLiteral(": ") + scaleText(step.now);
    if (step.before != step.expected)
        item += QStringLiteral(" after ") + QString::number(qint64(step.settleSeconds * 1000)) + QStringLiteral(" ms");
    if (!scaleStepHolds(step))
        item += QStringLiteral(" WRONG");
    return item;
}

FlowNote scaleStepNote(const ScaleStep &step)
{
    return {QStringLiteral("Auto at ") + scaleWholeNumber(step.width) + QStringLiteral(" points wide settles on ") +
                scaleText(step.expected) + QStringLiteral(", once, 150 ms after the resize"),
            scaleStepHolds(step)};
}

FlowNote scaleDragNote(double now, double at100, double before, double settleSeconds, qsizetype added)
{
    return {QStringLiteral("it settles once, 150 ms after the drag ends"),
            now == 1.3 && at100 == before && settleSeconds >= 0.14 && settleSeconds < 0.5 && added == 1};
}

FlowNote scaleTabNote(const QString &name, bool markFound, bool shows)
{
    return {QStringLiteral("at 1.3, a click on the ") + name + QStringLiteral(" tab opens it"), markFound && shows};
}

FlowNote scaleSettingNote(const QString &name, double expected, double now, double seenSeconds, bool savedIsChoice)
{
    return {QStringLiteral("Interface size ") + name + QStringLiteral(" takes effect at once (") + scaleText(expected) +
                QLatin1Char(')'),
            now == expected && seenSeconds < 0.1 && savedIsChoice};
}

FlowNote scaleLargeNote(double minWidth, double minHeight, double visibleWidth, double visibleHeight)
{
    return {QStringLiteral("at Large the smallest window is 1.2 times as big, and fits the screen"),
            std::abs(minWidth - std::min(visibleWidth, 1176.0)) <= 1 && visibleWidth >= minWidth &&
                visibleHeight + 1 >= minHeight + 32};
}

FlowNote scaleRestoreNote(double now, double width)
{
    return {QStringLiteral("back at its own size on Auto, the scale is what that width gives"),
            now == InterfaceScale::autoScale(width)};
}

QCoro::Task<bool> session27ScaleTest(AppModel &app)
{
    Session24Tests::Checks checks;
    const auto note = [&checks](const FlowNote &n) { checks.note(n.text, n.holds); };
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    const QPointer<AppModel> alive(&app);
    InterfaceScale &scale = InterfaceScale::shared();
    Defaults &defaults = Defaults::shared();
    const QRect found = window->geometry();
    const QVariant foundSetting = defaults.contains(kSizeKey) ? defaults.value(kSizeKey) : QVariant();
    defaults.remove(kSizeKey);
    framesUnconstrained() = true;
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::home);
    setScaleFrame(window, found, 1512, true);
    co_await pause(500);
    if (!alive || !window)
        co_return false;
    note({QStringLiteral("Auto at 1512 points wide is 1.0"),
          scale.value() == 1.0 && InterfaceScale::currentChoice() == InterfaceScale::Choice::auto_});

    const ScaleRow rows[] = {{1700, 1.05}, {1920, 1.1}, {2240, 1.2}, {2560, 1.3},
                             {3200, 1.3},  {1600, 1.0}, {2560, 1.3}, {1512, 1.0}};
    QStringList widthItems;
    for (const ScaleRow &row : rows) {
        ScaleStep step;
        step.width = row.width;
        step.expected = row.expected;
        step.before = scale.value();
        const qsizetype changesBefore = scale.changes().size();
        const double resizedAt = scaleUptime();
        setScaleFrame(window, found, row.width, false);
        co_await pause(100);
        if (!alive || !window)
            co_return false;
        step.at100 = scale.value();
        co_await waitUntil(1.5, [&] { return scale.value() == row.expected; });
        if (!alive || !window)
            co_return false;
        step.added = scale.changes().size() - changesBefore;
        if (step.added > 0) {
            const QDateTime now = Clock::shared().now();
            step.settleSeconds =
                double(now.msecsTo(scale.changes().constLast().at)) / 1000.0 + (scaleUptime() - resizedAt);
        }
        co_await pause(300);
        if (!alive || !window)
            co_return false;
        step.now = scale.value();
        step.added = scale.changes().size() - changesBefore;
        widthItems << scaleStepItem(step);
        note(scaleStepNote(step));
    }
    checks.add(QStringLiteral("Auto, width by width: ") + widthItems.join(QStringLiteral("; ")));

    scale.setDraggingForTest(true);
    const double beforeDrag = scale.value();
    const qsizetype changesBeforeDrag = scale.changes().size();
    setScaleFrame(window, found, 1512, false);
    for (int i = 1; i <= 8; ++i) {
        co_await pause(60);
        if (!alive || !window)
            co_return false;
        setScaleFrame(window, found, 1512 + 131 * i, false);
    }
    co_await pause(60);
    co_await pause(500);
    if (!alive || !window)
        co_return false;
    note({QStringLiteral("no change while the window is being dragged from 1512 to 2560"),
          scale.value() == beforeDrag && scale.changes().size() == changesBeforeDrag});
    scale.setDraggingForTest(false);
    const double dragEnd = scaleUptime();
    scale.windowChanged(window, InterfaceScale::WindowEvent::endedLiveResize);
    co_await pause(100);
    if (!alive || !window)
        co_return false;
    const double dragAt100 = scale.value();
    co_await waitUntil(1.5, [&] { return scale.value() == 1.3; });
    const double settledAt = scaleUptime();
    co_await pause(300);
    if (!alive || !window)
        co_return false;
    scale.setDraggingForTest(std::nullopt);
    note(scaleDragNote(scale.value(), dragAt100, beforeDrag, settledAt - dragEnd,
                       scale.changes().size() - changesBeforeDrag));
    checks.add(QStringLiteral("after the drag: ") + scaleText(scale.value()) + QStringLiteral(", ") +
               QString::number(qint64((settledAt - dragEnd) * 1000)) + QStringLiteral(" ms after it ended"));

    const ScaleTab tabs[] = {{AppTab::all, "All"},
                             {AppTab::songs, "Songs"},
                             {AppTab::connections, "Connections"},
                             {AppTab::heard, "Sounds"},
                             {AppTab::all, "All"}};
    for (const ScaleTab &tab : tabs) {
        co_await pause(450);
        if (!alive || !window)
            co_return false;
        const std::optional<QPointF> point =
            co_await waitForMarkPoint(QStringLiteral("tab:") + QString::fromLatin1(tab.name), window, 3);
        if (!alive || !window)
            co_return false;
        if (point)
            co_await click(*point, window);
        const bool shows = co_await waitUntil(2, [&] { return alive && app.tab() == tab.tab; });
        if (!alive || !window)
            co_return false;
        note(scaleTabNote(QString::fromLatin1(tab.name), point.has_value(), shows));
    }
    {
        const std::optional<QPointF> cog = markPoint(QStringLiteral("cog"), window);
        const std::optional<QPointF> songs = markPoint(QStringLiteral("tab:Songs"), window);
        if (cog && songs)
            checks.add(QStringLiteral("at 1.3 in a ") + QString::number(window->frameGeometry().width()) +
                       QStringLiteral(" window: the Songs tab at x ") + scaleWholeNumber(songs->x()) +
                       QStringLiteral(", the cog ") + scaleWholeNumber(window->width() - cog->x()) +
                       QStringLiteral(" from the right edge"));
    }

    const ScaleSetting settings[] = {{InterfaceScale::Choice::small, 0.9},
                                     {InterfaceScale::Choice::standard, 1.0},
                                     {InterfaceScale::Choice::large, 1.2},
                                     {InterfaceScale::Choice::auto_, 1.3}};
    QStringList settingItems;
    for (const ScaleSetting &setting : settings) {
        const double setAt = scaleUptime();
        defaults.setValue(kSizeKey, InterfaceScale::storedText(setting.choice));
        co_await waitUntil(1, [&] { return scale.value() == setting.expected; });
        const double seenAt = scaleUptime();
        if (!alive || !window)
            co_return false;
        const QString name = InterfaceScale::title(setting.choice);
        settingItems << name + QLatin1Char(' ') + scaleText(scale.value()) + QStringLiteral(" in ") +
                            QString::number(qint64((seenAt - setAt) * 1000)) + QStringLiteral(" ms");
        note(scaleSettingNote(name, setting.expected, scale.value(), seenAt - setAt,
                              InterfaceScale::currentChoice() == setting.choice));
        co_await pause(250);
    }
    checks.add(QStringLiteral("the setting: ") + settingItems.join(QStringLiteral("; ")));
    defaults.setValue(kSizeKey, QStringLiteral("large"));
    note({QStringLiteral("the choice is kept (read back from the saved settings)"),
          defaults.stringValue(kSizeKey) == QLatin1String("large") &&
              InterfaceScale::currentChoice() == InterfaceScale::Choice::large});
    co_await pause(300);
    if (!alive || !window)
        co_return false;
    const QSize smallest = window->minimumSize();
    const QScreen *screen = window->screen();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    note(scaleLargeNote(smallest.width(), smallest.height(), visible.width(), visible.height()));
    checks.add(QStringLiteral("at Large: smallest content ") + QString::number(smallest.width()) + QStringLiteral(" by ") +
               QString::number(smallest.height()) + QStringLiteral(", screen ") + QString::number(visible.width()) +
               QStringLiteral(" by ") + QString::number(visible.height()));

    if (foundSetting.isValid())
        defaults.setValue(kSizeKey, foundSetting);
    else
        defaults.remove(kSizeKey);
    framesUnconstrained() = false;
    window->setGeometry(found);
    window->repaint();
    co_await pause(600);
    if (!alive || !window)
        co_return false;
    note(scaleRestoreNote(scale.value(), window->frameGeometry().width()));
    co_return checks.report(QStringLiteral("Scale test"));
}

} // namespace vellory
