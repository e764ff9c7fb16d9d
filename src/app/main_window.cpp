/*
 * Puts the root view in the app's main window, draws the window's own dots when it goes without
 * the native frame, and keeps its place and size across runs. Showing it applies the saved frame
 * several times over, and until the last try marks the window settled no frame is saved. From then
 * on a move or resize goes through frameChanged, which saves a fitting frame at once and the
 * floating size after a rest. Double clicks on the title bar or logo and the third dot share one
 * path that fills the screen, goes back, minimises or does nothing.
 */
#include "app/main_window.h"
#include "app/marking_root.h"
#include "platform/eval_clock.h"

#include "app/main_commands.h"
#include "app/menu_bar_state.h"
#include "app/root_view.h"
#include "app/settings_window.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "app/window_frame.h"
#include "app/window_registry.h"
#include "platform/defaults.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace vellory {
namespace {

// Shared by the whole process. While it is empty, a double click reads as an empty setting, which
// means fill.
std::optional<QString> g_doubleClickOverride;

const QString kFrameKey = QStringLiteral("mainWindowFrame");
const QString kFloatingKey = QStringLiteral("mainWindowFloatingSize");
// Pixels along each side that resize a frameless window: at 1280 wide, x 0 to 5 is the left edge
// and 1274 to 1279 the right.
constexpr int kEdgeBand = 6;

bool onWayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

std::optional<QSize> savedFloating() { return parseSizeText(Defaults::shared().stringValue(kFloatingKey)); }

// Close, minimise and zoom, drawn as three small dots in the bar's left corner.
class WindowButton : public QAbstractButton
{
public:
    WindowButton(const QString &name, QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(name);
        setAccessibleName(name);
        setToolTip(name);
        // A click on a dot leaves the keyboard focus where it was, so a text field being edited
        // keeps it.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = Theme::ink.in(this);
        ink.setAlphaF(underMouse() ? 0.9 : 0.45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

std::optional<QRect> savedMainWindowFrame() { return parseFrameText(Defaults::shared().stringValue(kFrameKey)); }

MainWindow::MainWindow(AppModel *model, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_root(new RootView(model, this)),
      m_frameless(!Defaults::shared().boolValue(QStringLiteral("nativeWindowFrame")))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vellory"));
    // Set before the window is first shown, as changing window flags on a shown widget hides it.
    if (m_frameless)
        setWindowFlag(Qt::FramelessWindowHint);
    setCentralWidget(m_root);
    // The commands take this window as their parent, and Close window finds the window to close
    // through that parent.
    m_commands = new MainCommands(model, &MenuBarState::shared(), this);
    connect(m_commands, &MainCommands::settingsAsked, this, [] { showSettingsWindow(); });
    connect(m_commands, &MainCommands::guideAsked, this, [] { windowOpener()(QStringLiteral("guide")); });
    m_root->topBar()->appMenu()->setCommands(m_commands->actions());
    setMinimumSize(InterfaceScale::shared().minimumWindowSize());
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this,
            [this] { setMinimumSize(InterfaceScale::shared().minimumWindowSize()); });
    // A starting size that holds until showEvent applies the restored frame.
    resize(1280, 820);
    connect(m_root->topBar(), &TopBar::titleBarDoubleClicked, this, &MainWindow::performDoubleClickAction);
    m_root->topBar()->logo()->installEventFilter(this);
    if (m_frameless)
        addWindowButtons();
    // The marking mode: its screen in place of the root view, which is never shown, so none
    // of its launch hooks run.
    if (labelPairsIsOn())
        if (QWidget *marking = makeMarkingRoot(model, this)) {
            // setCentralWidget deletes the central widget it replaces, so the root view is taken
            // out first. It must live on: eventFilter and followFillDot still reach into it or its
            // bar. Giving it this window as parent again has it deleted with the window.
            takeCentralWidget();
            m_root->setParent(this);
            m_root->hide();
            setCentralWidget(marking);
        }
}

void MainWindow::addWindowButtons()
{
    TopBar *bar = m_root->topBar();
    const struct
    {
        const char *name;
        std::function<void()> run;
    } buttons[] = {{"Close", [this] { close(); }},
                   {"Minimise", [this] { showMinimized(); }},
                   {"Maximise", [this] { performDoubleClickAction(); }}};
    // The dots start 20 pixels apart, at x 14, 34 and 54.
    int x = 14;
    for (const auto &b : buttons) {
        auto *button = new WindowButton(QString::fromUtf8(b.name), bar);
        button->setGeometry(x, 22, 12, 12);
        connect(button, &QAbstractButton::clicked, this, b.run);
        x += 20;
        // Overwritten on each pass, so it ends on the last dot, Maximise. That dot must stay last
        // in the table for followFillDot to relabel the right one.
        m_fillDot = button;
    }
    followFillDot();
}

void MainWindow::followFillDot()
{
    // With the native frame no dots are made, and there is nothing to relabel.
    if (!m_fillDot)
        return;
    // The frame is compared as well as the state, because placeFrame can fill the screen without
    // the window counting as maximised.
    const bool fills = isMaximized() || isFullScreen() || framesNearlyEqual(frameGeometry(), usableArea());
    const QString offer = fills ? QStringLiteral("Restore") : QStringLiteral("Maximise");
    m_fillDot->setToolTip(offer);
    m_fillDot->setAccessibleName(offer);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The native window exists by now, which it need not in the constructor. Installing the same
    // filter again on a later show doesn't double it.
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
    // A later show comes here too, but once the window has settled applyRestoredFrame leaves its
    // frame alone.
    restoreAtLaunch();
}

// Two edges together make a corner: in a 1280 by 820 window, (3, 816) gives left and bottom. A
// maximised, full-screen or natively framed window has no edges to drag.
Qt::Edges MainWindow::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (!m_frameless || isMaximized() || isFullScreen())
        return edges;
    if (pos.x() < kEdgeBand)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kEdgeBand)
        edges |= Qt::RightEdge;
    if (pos.y() < kEdgeBand)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kEdgeBand)
        edges |= Qt::BottomEdge;
    return edges;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root->topBar()->logo() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on the logo acts like one on a title bar, and the click still reaches the logo.
        performDoubleClickAction();
        return false;
    }
    // Watching the native window sees the mouse before the child widgets do, so the edge band
    // works even where they cover it.
    if (watched == windowHandle() && m_frameless) {
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const Qt::Edges edges = edgesAt(mouse->position().toPoint());
            if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
                windowHandle()->setCursor(Qt::SizeFDiagCursor);
            else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
                windowHandle()->setCursor(Qt::SizeBDiagCursor);
            else if (edges & (Qt::LeftEdge | Qt::RightEdge))
                windowHandle()->setCursor(Qt::SizeHorCursor);
            else if (edges)
                windowHandle()->setCursor(Qt::SizeVerCursor);
            else
                windowHandle()->unsetCursor();
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const Qt::Edges edges = edgesAt(mouse->position().toPoint());
            // The press is swallowed once the system has taken up the resize. If it declines, the
            // press goes on to whatever lies under it.
            if (mouse->button() == Qt::LeftButton && edges && windowHandle()->startSystemResize(edges))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QRect MainWindow::usableArea() const
{
    if (QScreen *s = screen())
        return s->availableGeometry();
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return frameGeometry();
}

void MainWindow::restoreAtLaunch()
{
    // The window manager may still move or size the window after it shows, so the frame is applied
    // now and again at each delay. With a saved frame the last try comes at 200 ms, without one at
    // 1200 ms, and that one settles the window.
    const bool hadSaved = savedMainWindowFrame().has_value();
    applyRestoredFrame();
    const QList<int> delays = hadSaved ? QList<int>{0, 50, 200} : QList<int>{0, 50, 200, 600, 1200};
    for (int i = 0; i < delays.size(); ++i) {
        const bool last = i == delays.size() - 1;
        QTimer::singleShot(delays[i], this, [this, last] {
            applyRestoredFrame();
            if (last)
                settleFrame();
        });
    }
}

void MainWindow::applyRestoredFrame()
{
    // A window the window manager maximised as it opened stays so: the saved frame is no reason to undo it.
    if (m_settled || isFullScreen() || isMaximized() || framesUnconstrained())
        return;
    QList<QRect> screens;
    for (QScreen *s : QGuiApplication::screens())
        screens << s->availableGeometry();
    const QRect target = restoredMainWindowFrame(savedMainWindowFrame(), screens, usableArea());
    // Moving and resizing can deliver their events within the call, and saveFrame must not take
    // those for the user's changes.
    m_restoring = true;
    // The window manager places windows itself on Wayland: only the size comes back.
    if (!onWayland() && frameGeometry().topLeft() != target.topLeft())
        move(target.topLeft());
    // resize() takes the size without the window's frame, so the frame's share comes off first: a
    // 1300 by 850 frame around 1280 by 820 and a target of 1300 by 900 give 1280 by 870.
    if (frameGeometry().size() != target.size())
        resize(target.size() - (frameGeometry().size() - size()));
    m_restoring = false;
}

void MainWindow::settleFrame()
{
    m_settled = true;
    // A frame a check set past the screen is no size to float back to.
    if (!framesUnconstrained())
        saveFloatingSize();
}

void MainWindow::saveFrame()
{
    // A maximised frame is saved too, but not a full-screen one, nor one narrower than 979.
    if (!m_settled || m_restoring || isFullScreen() || frameGeometry().width() < 979)
        return;
    Defaults::shared().setValue(kFrameKey, frameText(frameGeometry()));
}

void MainWindow::saveFloatingSize()
{
    if (isFullScreen() || !screen())
        return;
    const QRect visible = usableArea();
    const QRect frame = frameGeometry();
    if (looksTiled(frame, visible))
        return;
    // A frame within 12 pixels of filling the area both ways is no floating size: in 1440 by 875,
    // 1430 by 865 is passed over and 1100 by 700 is kept.
    if (frame.width() >= visible.width() - 12 && frame.height() >= visible.height() - 12)
        return;
    if (frame.width() >= 979)
        Defaults::shared().setValue(kFloatingKey, sizeText(frame.size()));
}

void MainWindow::frameChanged()
{
    followFillDot();
    saveFrame();
    if (!m_settled)
        return;
    // Only the last of a burst of changes saves the floating size, once the window has rested.
    const qint64 generation = ++m_floatingGeneration;
    const QRect noted = frameGeometry();
    QTimer::singleShot(400, this, [this, generation, noted] {
        if (generation == m_floatingGeneration && frameGeometry() == noted)
            saveFloatingSize();
    });
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    frameChanged();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    frameChanged();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A window closed before it has settled saves nothing here, so the frame kept from the last
    // run stands.
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MainWindow::setDoubleClickActionOverride(std::optional<QString> action) { g_doubleClickOverride = std::move(action); }

std::optional<QString> MainWindow::doubleClickActionOverride() { return g_doubleClickOverride; }

MainWindow::DoubleClickAction MainWindow::doubleClickActionFor(const QString &setting)
{
    // The match is exact, case included; an empty or unknown setting falls through to fill.
    if (setting == QStringLiteral("Minimize"))
        return DoubleClickAction::minimise;
    if (setting == QStringLiteral("None"))
        return DoubleClickAction::nothing;
    return DoubleClickAction::fill;
}

// Checks the rules on fixed rectangles and needs no window, so it gives the same answer on any
// screen.
bool headerDoubleClickExamplesHold()
{
    using Action = MainWindow::DoubleClickAction;
    const QRect usable(0, 25, 1440, 875);
    const QRect floating(200, 150, 1100, 700);
    // Fill: a floating window fills the usable area; a second double click puts it back.
    const bool fillsAndBack = fillToggleTarget(floating, usable, std::nullopt, std::nullopt) == usable
        && fillToggleTarget(usable, usable, floating, std::nullopt) == floating;
    return fillsAndBack && MainWindow::doubleClickActionFor(QString()) == Action::fill
           && MainWindow::doubleClickActionFor(QStringLiteral("Maximize")) == Action::fill
           && MainWindow::doubleClickActionFor(QStringLiteral("Minimize")) == Action::minimise
           && MainWindow::doubleClickActionFor(QStringLiteral("None")) == Action::nothing;
}

void MainWindow::performDoubleClickAction()
{
    if (isFullScreen() || QApplication::activeModalWidget())
        return;
    // Counts double clicks that got past the guard, those whose action is nothing included.
    ++m_doubleClicks;
    const DoubleClickAction action = doubleClickActionFor(g_doubleClickOverride.value_or(QString()));
    if (action == DoubleClickAction::minimise) {
        showMinimized();
        return;
    }
    if (action == DoubleClickAction::nothing)
        return;
    const QRect visible = usableArea();
    // The window manager maximises and restores: moved and sized by hand, a window that fills
    // the screen is one the manager neither knows as maximised nor gives back.
    if (isMaximized()) {
        // The manager may take a moment to restore the window, so its frame is judged 100 ms
        // later, against the usable area as it is then.
        showNormal();
        // A window that opened filling the screen has no smaller frame of its own: once the
        // manager has put it back, it takes its floating frame.
        QTimer::singleShot(100, this, [this] {
            const QRect visible = usableArea();
            if (!isMaximized() && framesNearlyEqual(frameGeometry(), visible))
                placeFrame(fillToggleTarget(visible, visible, m_beforeFill, savedFloating()));
        });
        return;
    }
    const QRect frame = frameGeometry();
    // Filling the area without being maximised, the window has no state to restore, so it is
    // placed by hand from the frame noted before filling and the saved floating size.
    if (framesNearlyEqual(frame, visible)) {
        placeFrame(fillToggleTarget(frame, visible, m_beforeFill, savedFloating()));
        return;
    }
    // Noted before maximising, since afterwards frameGeometry() may already be the filled one.
    m_beforeFill = frame;
    showMaximized();
    // With no window manager to answer, the window fills the usable area by itself.
    QTimer::singleShot(300, this, [this] {
        const QRect visible = usableArea();
        if (isMaximized() && !framesNearlyEqual(frameGeometry(), visible)) {
            // The maximised state is dropped first, so that the next double click takes the branch
            // for a window filled by hand and can bring it back.
            setWindowState(windowState() & ~Qt::WindowMaximized);
            placeFrame(visible);
        }
    });
}

void MainWindow::placeFrame(const QRect &target)
{
    // Read before the move, to get the frame's share of the size. On Wayland the place is left to
    // the window manager and just the size is set.
    const QRect frame = frameGeometry();
    if (!onWayland())
        move(target.topLeft());
    resize(target.size() - (frame.size() - size()));
}

} // namespace vellory
