#pragma once
#include "ui/import/import_button.h"
#include "model/app_model.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

namespace vellory {

class AppMenuButton;
class HomeButton;
class LogoButton;
class SettingsCog;
class TabPicker;

// What reached the bar's own background of the main window (its object name holds
// "main"): every press, those that came while the window could move, and the window moves
// they asked for. The counts only grow. While `movesHeld` is set (a self-check's press in
// flight) a move is counted but not started, so probing never moves the window.
struct TopBarPressWatch
{
    qint64 reachedBar = 0;
    qint64 reachedWhileMovable = 0;
    qint64 moveStarts = 0;
    bool movesHeld = false;
};
TopBarPressWatch &topBarPressWatch();

// The strip across the top of the main window (56 × scale high): the logo, and on
// the songs screen the Home button and tabs centred in the window with the trailing
// group (listening pill, import button, cog, and the app-menu button at the very end)
// at the right. It adapts to its width:
// the logo drops its wordmark, the trailing group steps down through four forms and
// the tabs turn tight. Pressing where no control is moves the window.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    explicit TopBar(AppModel *model, QWidget *parent = nullptr);

    enum class TrailingForm { full, shortPill, ring, ringNoLabel };
    enum class PillSize { full, shortPill, ring };

    bool centred() const;
    bool tight() const { return m_tight; }
    std::optional<TrailingForm> trailingForm() const;
    std::optional<double> ringWidth() const { return m_ringWidth; }
    int groupWidth() const { return m_groupWidth; }

    LogoButton *logo() const { return m_logo; }
    HomeButton *homeButton() const { return m_home; }
    TabPicker *tabs() const { return m_tabs; }
    SettingsCog *cog() const { return m_cog; }
    AppMenuButton *appMenu() const { return m_appMenu; }
    QWidget *listeningPill() const { return m_pill; }
    ImportButton *importButton() const { return m_import; }

    // The logo's frame in the window (empty until first laid out), the last tight
    // flag of the centred layout and whether the last trailing form is off screen.
    static QRect logoFrame;
    static bool lastTight;
    static bool lastFormGone;
    static bool tightEstimateHolds();
    // The tabs' next tight flag: whether the trailing group's ring form (`ringWidth` points at
    // scale 1) no longer fits beside the untight centre group in a bar `width` wide.
    static bool tabsTight(double width, double groupWidth, double ringWidth, bool tight, double scale);

    // The natural width of each trailing form at the current scale.
    static int trailingWidth(TrailingForm form);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void relayout();

signals:
    // A double click where no control is: the window's title-bar action.
    void titleBarDoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where a press on the bar's background armed a move: the window manager is asked to move
    // the window once the pointer has gone a drag's distance from it with the button held.
    std::optional<QPointF> m_moveFrom;
    void layoutOnce(bool &tightChanged);
    void recomputeTight();
    void placeTrailing(TrailingForm form, int right);

    QPointer<AppModel> m_model;
    LogoButton *m_logo;
    HomeButton *m_home;
    TabPicker *m_tabs;
    QWidget *m_pill;
    ImportButton *m_import;
    SettingsCog *m_cog;
    AppMenuButton *m_appMenu;

    int m_width = -1;
    int m_groupWidth = -1;
    double m_scale = 0;
    bool m_tight = false;
    std::optional<double> m_ringWidth;
    std::optional<TrailingForm> m_form;
    // Whether the pill said it shows at the last layout of the centred bar: only a change of
    // that fades it (the whole bar coming or going does not).
    std::optional<bool> m_pillShown;
};

// The launch examples of the tight rule at the current interface scale: the tabs tighten once
// the ring form no longer fits beside them, and widening back to an exact fit loosens them.
bool topBarFitExamplesHold();

} // namespace vellory
