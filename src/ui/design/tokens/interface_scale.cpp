#include "ui/design/tokens/interface_scale.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "ui/design/environment/windows.h"
#include "ui/design/interaction/kept_typing.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

const int kChangeLogSize = 200;
const qint64 kSettleDelayMs = 150;

// The main window's resizes, screen moves and activations.
class MainWindowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        InterfaceScale::WindowEvent kind;
        switch (event->type()) {
        case QEvent::Resize: kind = InterfaceScale::WindowEvent::resized; break;
        case QEvent::ScreenChangeInternal: kind = InterfaceScale::WindowEvent::changedScreen; break;
        case QEvent::WindowActivate: kind = InterfaceScale::WindowEvent::becameMain; break;
        default: return false;
        }
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            InterfaceScale::shared().windowChanged(static_cast<QWidget *>(watched), kind);
        return false;
    }
};

// Widgets read the scale when they are measured, and a layout keeps what it measured until one
// of its widgets says its size changed. After a change of scale every widget says so, open
// pages and hidden ones alike, so each layout measures again at the new size: the pages shown
// are laid out anew at once, the others when they come back.
void remeasureEveryWidget()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (QWidget *widget : QApplication::allWidgets())
        widget->updateGeometry();
}

} // namespace

const QList<InterfaceScale::Choice> &InterfaceScale::allChoices()
{
    static const QList<Choice> all{Choice::auto_, Choice::small, Choice::standard, Choice::large};
    return all;
}

QString InterfaceScale::storedText(Choice choice)
{
    switch (choice) {
    case Choice::auto_: return QStringLiteral("auto");
    case Choice::small: return QStringLiteral("small");
    case Choice::standard: return QStringLiteral("default");
    case Choice::large: return QStringLiteral("large");
    }
    return {};
}

QString InterfaceScale::title(Choice choice)
{
    switch (choice) {
    case Choice::auto_: return QStringLiteral("Auto");
    case Choice::small: return QStringLiteral("Small");
    case Choice::standard: return QStringLiteral("Default");
    case Choice::large: return QStringLiteral("Large");
    }
    return {};
}

InterfaceScale::Choice InterfaceScale::choiceFromStoredText(const QString &text)
{
    for (Choice c : allChoices()) {
        if (text == storedText(c))
            return c;
    }
    return Choice::auto_;
}

InterfaceScale::InterfaceScale() : m_lastChoice(currentChoice()), m_forced(forcedScale()) {}

InterfaceScale &InterfaceScale::shared()
{
    static InterfaceScale *instance = new InterfaceScale;
    return *instance;
}

double interfaceScale() { return InterfaceScale::shared().value(); }

InterfaceScale::Choice InterfaceScale::currentChoice()
{
    return choiceFromStoredText(Defaults::shared().stringValue(QStringLiteral("interfaceSize")));
}

std::optional<double> InterfaceScale::forcedScale()
{
    if (!isSelfCheckBuild())
        return std::nullopt;
    bool ok = false;
    const double forced = Defaults::shared().value(QStringLiteral("devInterfaceScale")).toDouble(&ok);
    return ok && forced > 0 ? std::optional<double>(forced) : std::nullopt;
}

double InterfaceScale::autoScale(double width)
{
    if (width <= 1600)
        return 1.0;
    const double w = std::min(width, 2560.0);
    // raw = (w − 1600) × 0.3 / 960 + 1, rounded to twentieths; raw × 20 written out
    // so the step edges (1680, 1840, …) land exactly.
    const double twentieths = 20 + (w - 1600) / 160;
    return std::min(1.3, std::round(twentieths) / 20);
}

double InterfaceScale::targetScale() const
{
    if (m_forced)
        return *m_forced;
    switch (currentChoice()) {
    case Choice::small: return 0.9;
    case Choice::standard: return 1.0;
    case Choice::large: return 1.2;
    case Choice::auto_: break;
    }
    double width;
    if (m_widthForTest) {
        width = *m_widthForTest;
    } else {
        const QWidget *window = visibleMainWindow();
        if (!window)
            return m_value;
        width = window->frameGeometry().width();
    }
    return autoScale(width);
}

void InterfaceScale::settle()
{
    if (m_soon) {
        Clock::shared().cancel(m_soon);
        m_soon = 0;
    }
    const double target = targetScale();
    if (target == m_value)
        return;
    m_value = target;
    m_changes.append(Change{Clock::shared().now(), target});
    while (m_changes.size() > kChangeLogSize)
        m_changes.removeFirst();
    // Views made again at the new size take a field being typed in with them: the typing goes
    // on in the one made in its place.
    QWidget *typingIn = QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr;
    KeptTyping kept(typingIn);
    emit valueChanged(target);
    kept.giveTo(typingIn);
    remeasureEveryWidget();
}

bool InterfaceScale::mainWindowDragging() const
{
    // The desktop does not say when a resize drag is under way; a drag is a burst of
    // resizes, which the delayed settle already folds into one.
    return m_draggingForTest.value_or(false);
}

void InterfaceScale::settleSoon()
{
    if (m_soon)
        Clock::shared().cancel(m_soon);
    m_soon = Clock::shared().schedule(kSettleDelayMs, [this] {
        m_soon = 0;
        if (!mainWindowDragging())
            settle();
    }, this);
}

void InterfaceScale::windowChanged(QWidget *window, WindowEvent event)
{
    if (!window || window != visibleMainWindow())
        return;
    if (event == WindowEvent::resized && mainWindowDragging())
        return; // the end of the drag brings its own event
    settleSoon();
}

void InterfaceScale::settingsChanged()
{
    const Choice choice = currentChoice();
    if (choice == m_lastChoice)
        return;
    m_lastChoice = choice;
    settle();
}

void InterfaceScale::start()
{
    if (m_started)
        return;
    m_started = true;
    if (qApp)
        qApp->installEventFilter(new MainWindowWatch(qApp)); // the application owns its watcher
    connect(&Defaults::shared(), &Defaults::changed, this, [this] { settingsChanged(); });
    settle();
}

QSize InterfaceScale::minimumWindowSize() const
{
    const QWidget *window = visibleMainWindow();
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return minimumWindowSize(m_value, screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
}

QSize InterfaceScale::minimumWindowSize(double scale, const std::optional<QRect> &usable)
{
    const int width = int(std::round(980 * scale));
    const int height = int(std::round(608 * scale));
    if (!usable)
        return QSize(width, height);
    return QSize(std::min(width, usable->width()), std::min(height, usable->height() - 32));
}

bool InterfaceScale::autoRuleHolds()
{
    double before = 0;
    for (int width = 900; width <= 4000; width += 7) {
        const double scale = autoScale(width);
        if (scale < 1.0 || scale > 1.3 || scale < before)
            return false;
        if (std::abs(scale * 20 - std::round(scale * 20)) > 1e-9)
            return false;
        // 1.0 up to 1600, then the nearest step to the line up to 1.3 at 2560.
        const double line = 1.0 + (std::clamp(double(width), 1600.0, 2560.0) - 1600) * 0.3 / 960;
        if (std::abs(scale - line) > 0.025 + 1e-9)
            return false;
        if ((width <= 1600 && scale != 1.0) || (width >= 2560 && scale != 1.3))
            return false;
        before = scale;
    }
    return true;
}

} // namespace vellory
