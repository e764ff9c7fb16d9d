#pragma once
#include "model/app_model.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

namespace vellory {

class MainCommands;
class RootView;

// The main window frame the app saved when it was last left ("mainWindowFrame"), in screen
// points with the origin top left; none when there is none or it is not a frame of at
// least 1 by 1.
std::optional<QRect> savedMainWindowFrame();

// The one main window ("main", 1280 by 820): the root view, the app's commands with
// their shortcuts, and its own frame. It draws no system title bar unless the
// "nativeWindowFrame" switch is on: the top bar moves it, a 6-pixel edge band resizes
// it, and its close, minimise and maximise buttons sit in the bar's left corner. Its frame
// and floating size are remembered; on Wayland only the size comes back.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(AppModel *model, QWidget *parent = nullptr);

    RootView *rootView() const { return m_root; }
    MainCommands *commands() const { return m_commands; }
    bool frameless() const { return m_frameless; }

    // The launch placement: the saved frame (or the centred one) now, and again as
    // the window settles; nothing is saved until then.
    void restoreAtLaunch();
    void applyRestoredFrame();
    void settleFrame();
    bool frameSettled() const { return m_settled; }
    // The title-bar double click and the maximise dot: minimise, nothing, or maximise and back.
    void performDoubleClickAction();
    // "Minimize", "None" or anything else (fill); the tests and self-checks set it.
    static void setDoubleClickActionOverride(std::optional<QString> action);
    static std::optional<QString> doubleClickActionOverride();
    enum class DoubleClickAction { fill, minimise, nothing };
    // What the title-bar double click does under a setting's text.
    static DoubleClickAction doubleClickActionFor(const QString &setting);
    qint64 doubleClickCount() const { return m_doubleClicks; }
    // The frame a double click that filled the window goes back to; the self-checks clear it
    // so a fill has nothing older to return to.
    const std::optional<QRect> &frameBeforeFill() const { return m_beforeFill; }
    void clearFrameBeforeFill() { m_beforeFill.reset(); }

    // The resize edges a point of the window lies in (6-pixel band), or none.
    Qt::Edges edgesAt(const QPoint &pos) const;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void frameChanged();
    void saveFrame();
    void saveFloatingSize();
    void addWindowButtons();
    // The third dot offers what a press does now: maximise, or restore a window that fills.
    void followFillDot();
    QRect usableArea() const;
    // Moves (where the desktop lets it) and sizes the window to a frame.
    void placeFrame(const QRect &target);

    QPointer<AppModel> m_model;
    RootView *m_root;
    MainCommands *m_commands;
    bool m_frameless;
    bool m_settled = false;
    bool m_restoring = false;
    qint64 m_floatingGeneration = 0;
    qint64 m_doubleClicks = 0;
    std::optional<QRect> m_beforeFill;
    QWidget *m_fillDot = nullptr;
};

// The header's double click follows its setting (fill and back, minimise, nothing), on
// made-up frames: no window is touched.
bool headerDoubleClickExamplesHold();

} // namespace vellory
