/*
 * Decides whether the application is drawn light or dark, and carries out the change with a
 * crossfade. The stored choice, the desktop's preference and the hour feed appearanceIsDark; a
 * user's choice goes through changeAppearance, while a timer and desktop changes go through
 * recheckAutoAppearance, which may put the switch off. Both lay pictures of the old windows on top
 * before applying the new colours. Window dressing runs alongside, recolouring title-barred
 * windows as they show, activate or change appearance. The state is in file-level globals without
 * locks, for use on the GUI thread.
 */
#include "ui/design/tokens/appearance.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_settings.h"
#include "ui/design/environment/windows.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace vellory {

namespace {

std::function<QDateTime()> g_clock;
std::function<SystemStyle()> g_systemStyle;
std::vector<std::function<bool()>> g_waitChecks;
std::function<void(QWidget *)> g_mainWindowDressing;
int g_lastCrossfadeCount = 0;
int g_autoSwitchCount = 0;
bool g_holdAutoSwitch = false;
bool g_watching = false;
// Clears itself when the application deletes the watcher, so a later stop does not delete it
// twice.
QPointer<QObject> g_dressingWatch; // the application's event filter while dressing is on
QMetaObject::Connection g_redressOnChange;

const char kRecolourKey[] = "recolour";

QDateTime appearanceNow() { return g_clock ? g_clock() : Clock::shared().now(); }

SystemStyle systemStyleNow() { return g_systemStyle ? g_systemStyle() : systemAppearanceStyle(); }

// Before anything is applied this counts as light.
bool drawnDark() { return AppAppearance::shared().applied().value_or(false); }

// A still picture of the window as it was, laid over it and faded out.
class CrossfadeCover : public QWidget
{
public:
    CrossfadeCover(QWidget *window, const QPixmap &picture, double duration) : QWidget(window), m_picture(picture)
    {
        setObjectName(QString::fromLatin1(kRecolourKey));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        m_fade.setStartValue(1.0);
        m_fade.setEndValue(0.0);
        // Takes seconds and gives the animation milliseconds: 0.3 becomes 300.
        m_fade.setDuration(int(duration * 1000));
        m_fade.setEasingCurve(easeInEaseOut());
        QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toDouble();
            update();
        });
        QObject::connect(&m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        m_fade.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        // Draws into the full rectangle rather than at the picture's own size, so a high-density
        // grab still covers the same area.
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    QVariantAnimation m_fade;
    double m_opacity = 1;
};

void dressAllWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        dressWindow(window);
}

// Shows and activations of windows, the moments a window is dressed.
class DressingWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast below relies on the isWidgetType test, since an application-wide filter also
        // sees objects that are not widgets.
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                dressWindow(widget);
        }
        // Lets the event go on to its receiver; returning true would swallow shows and
        // activations.
        return false;
    }
};

} // namespace

SystemStyle systemAppearanceStyle()
{
    // A desktop that states no preference gives {false, false}, which leaves Auto to the hour.
    const std::optional<bool> dark = DesktopSettings::shared().prefersDark();
    return SystemStyle{dark.has_value(), dark.value_or(false)};
}

void setAppearanceClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }
void setSystemStyleSource(std::function<SystemStyle()> source) { g_systemStyle = std::move(source); }

// A fixed choice wins over everything, then a desktop preference, then the hour. Without a
// preference, 06:59 is dark, 07:00 light, 18:59 light and 19:00 dark. The hour is read as given,
// so the caller must convert to local time first.
bool appearanceIsDark(AppearanceChoice choice, const QDateTime &localDate, SystemStyle system)
{
    switch (choice) {
    case AppearanceChoice::light: return false;
    case AppearanceChoice::dark: return true;
    case AppearanceChoice::auto_: break;
    }
    if (system.switchesAutomatically)
        return system.dark;
    const int hour = localDate.time().hour();
    return hour < 7 || hour >= 19;
}

bool appearanceIsDarkNow()
{
    const AppearanceChoice choice = storedAppearanceChoice();
    // A fixed choice is answered without asking the clock or the desktop.
    if (choice != AppearanceChoice::auto_)
        return choice == AppearanceChoice::dark;
    return appearanceIsDark(choice, appearanceNow().toLocalTime(), systemStyleNow());
}

void applyAppAppearance()
{
    if (!qApp)
        return;
    AppAppearance::shared().apply(appearanceIsDarkNow());
}

// Must run before the new colours are applied, because it grabs the windows as they look now.
// Returns how many windows were covered.
int crossfadeWindows(double duration)
{
    if (reduceMotion() || !qApp) {
        g_lastCrossfadeCount = 0;
        return 0;
    }
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden and minimised windows, panels and windows up to 200 wide change without a fade;
        // one 201 wide gets a cover.
        if (!window->isVisible() || window->isMinimized() || isPanel(window) || window->width() <= 200)
            continue;
        // A new fade replaces one still running.
        delete window->findChild<CrossfadeCover *>(QString::fromLatin1(kRecolourKey), Qt::FindDirectChildrenOnly);
        // The old cover is gone by now, so the grab shows the window itself and not a half-faded
        // picture.
        new CrossfadeCover(window, window->grab(), duration);
        ++count;
    }
    g_lastCrossfadeCount = count;
    return count;
}

// Does nothing when the choice is saved in its own text and already drawn, so picking the same
// item twice causes no fade. Unlike the automatic switch, it does not wait for anything.
void changeAppearance(AppearanceChoice choice)
{
    Defaults &defaults = Defaults::shared();
    const QString key = QStringLiteral("appearance");
    const QString stored = defaults.stringValue(key);
    bool change = choice != appearanceChoiceFromStoredText(stored);
    // The same choice can still need saving: an empty text reads as light, so picking light then
    // writes it down explicitly.
    if (!change)
        change = !defaults.contains(key) || stored.isEmpty() || stored != storedText(choice);
    // The choice is saved as it should be, but the drawn colours may lag, as when Auto's switch
    // has been put off; picking Auto again then applies it at once.
    if (!change) {
        const bool wanted = appearanceIsDark(choice, appearanceNow().toLocalTime(), systemStyleNow());
        change = drawnDark() != wanted;
    }
    if (!change)
        return;
    // The order matters: pictures of the old look first, then the saved choice, then the colours,
    // which are worked out from what is saved.
    crossfadeWindows(0.12);
    defaults.setValue(key, storedText(choice));
    applyAppAppearance();
}

bool appearanceSwitchMustWait()
{
    if (g_holdAutoSwitch)
        return true;
    // A held button may mean a drag or a press under way, which a change of colours would disturb.
    if (qApp && QGuiApplication::mouseButtons() != Qt::NoButton)
        return true;
    for (const auto &check : g_waitChecks) {
        if (check())
            return true;
    }
    return false;
}

// Checks are only ever added, so whatever one captures must stay valid for as long as rechecks
// run.
void addAppearanceSwitchWaitCheck(std::function<bool()> check) { g_waitChecks.push_back(std::move(check)); }

// Returns true when nothing is left to do, either because the colours already match or because
// they were just switched, and false when the switch was put off.
bool recheckAutoAppearance()
{
    if (storedAppearanceChoice() != AppearanceChoice::auto_)
        return true;
    if (appearanceIsDarkNow() == drawnDark())
        return true;
    if (appearanceSwitchMustWait()) {
        // Tries again in 2 s, going through all the tests afresh. If the user has picked a fixed
        // choice by then, or the colours already match, the retry ends there.
        Clock::shared().schedule(2000, [] { recheckAutoAppearance(); }, qApp);
        return false;
    }
    ++g_autoSwitchCount;
    crossfadeWindows(0.3);
    applyAppAppearance();
    return true;
}

void startAppearanceWatch()
{
    // A second call would start a second chain of ticks and a second connection, so only the first
    // one counts.
    if (g_watching)
        return;
    g_watching = true;
    // Reschedules itself: a 30 s tick for the life of the process.
    static std::function<void()> tick = [] {
        recheckAutoAppearance();
        Clock::shared().schedule(30000, tick, qApp);
    };
    // The first check comes after 30 s or at a desktop change, not at once, so the starting
    // appearance has to be applied separately.
    Clock::shared().schedule(30000, tick, qApp);
    QObject::connect(&DesktopSettings::shared(), &DesktopSettings::changed, qApp, [] { recheckAutoAppearance(); });
}

void setMainWindowDressing(std::function<void(QWidget *)> prepare) { g_mainWindowDressing = std::move(prepare); }

// Runs at each show and activation, so it must be cheap to repeat, and so must the main window's
// own dressing, which is called each time.
void dressWindow(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    // The name test is case-sensitive. It comes before the title bar test, so a main window
    // without a title bar is still prepared.
    if (window->objectName().contains(QLatin1String("main")) && g_mainWindowDressing)
        g_mainWindowDressing(window);
    if (!hasTitleBar(window))
        return;
    const QColor page = Theme::paper.in(window);
    // Setting a palette sends change events through the window, so one already in the page colour
    // is left alone.
    if (window->palette().color(QPalette::Window) == page)
        return;
    QPalette palette = window->palette();
    // Once set on the window, this role no longer follows the application's palette, which is why
    // windows are dressed again when the appearance changes.
    palette.setColor(QPalette::Window, page);
    window->setPalette(palette);
}

void startWindowDressing()
{
    // Windows already on show send no further Show event, so they are dressed here; the filter
    // handles those that come later.
    dressAllWindows();
    if (g_dressingWatch || !qApp)
        return;
    g_dressingWatch = new DressingWatch(qApp); // the application owns its watcher
    qApp->installEventFilter(g_dressingWatch);
    g_redressOnChange = QObject::connect(&AppAppearance::shared(), &AppAppearance::changed, qApp, [] { dressAllWindows(); });
}

void stopWindowDressing()
{
    delete g_dressingWatch.data(); // a filter's object going takes the filter with it
    // Without this, appearance changes would go on dressing windows, and a restart would add a
    // second connection. Windows already dressed keep their palette.
    QObject::disconnect(g_redressOnChange);
}

// Checks the hour's edges, the desktop's preference winning over the hour (dark at 09:00, light at
// 21:00), fixed choices ignoring both, and the reading of stored texts and titles.
bool appearanceExamplesHold()
{
    struct Example
    {
        AppearanceChoice choice;
        int hour;
        int minute;
        SystemStyle system;
        bool dark;
    };
    const SystemStyle fixed{false, false};
    const Example examples[] = {
        {AppearanceChoice::auto_, 6, 59, fixed, true},
        {AppearanceChoice::auto_, 7, 0, fixed, false},
        {AppearanceChoice::auto_, 18, 59, fixed, false},
        {AppearanceChoice::auto_, 19, 0, fixed, true},
        {AppearanceChoice::auto_, 12, 0, fixed, false},
        {AppearanceChoice::auto_, 21, 0, fixed, true},
        {AppearanceChoice::auto_, 9, 0, {true, true}, true},
        {AppearanceChoice::auto_, 21, 0, {true, false}, false},
        {AppearanceChoice::light, 23, 0, fixed, false},
        {AppearanceChoice::dark, 12, 0, fixed, true},
    };
    for (const Example &e : examples) {
        // UTC is harmless here: only the hour is read, with no conversion, so the result is the
        // same in every time zone.
        const QDateTime date(QDate(2026, 11, 22), QTime(e.hour, e.minute), Qt::UTC);
        if (appearanceIsDark(e.choice, date, e.system) != e.dark)
            return false;
    }
    const struct
    {
        const char *text;
        AppearanceChoice choice;
    } texts[] = {{"light", AppearanceChoice::light}, {"dark", AppearanceChoice::dark},   {"auto", AppearanceChoice::auto_},
                 {"system", AppearanceChoice::auto_}, {"matchMac", AppearanceChoice::auto_}, {"", AppearanceChoice::light}};
    for (const auto &t : texts) {
        if (appearanceChoiceFromStoredText(QString::fromLatin1(t.text)) != t.choice)
            return false;
    }
    return title(AppearanceChoice::light) == QLatin1String("Light") && title(AppearanceChoice::dark) == QLatin1String("Dark")
        && title(AppearanceChoice::auto_) == QLatin1String("Auto");
}

int lastCrossfadeCount() { return g_lastCrossfadeCount; }
// Counts automatic switches carried out; postponed ones and the user's own changes are not
// included.
int autoSwitchCount() { return g_autoSwitchCount; }
// Holds back only the automatic switch, which keeps retrying every 2 s until released.
void setHoldAutoSwitchForTest(bool hold) { g_holdAutoSwitch = hold; }

} // namespace vellory
