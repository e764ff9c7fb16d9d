/*
 * Lays out and paints the bar that holds the logo, Home button, tabs, listening pill, import
 * button, cog and menu button, and lets its background drag the window. A change of model, scale,
 * size or position leads to relayout, which repeats layoutOnce while the tabs' tightness changes.
 * One pass centres Home and the tabs as a group, takes the free width on one side as the limit,
 * picks the widest trailing form that fits it and then decides whether the tabs must be tight.
 * Outside the centred layout only the logo stays.
 */
#include "app/top_bar/top_bar.h"
#include "ui/memos/listening_pill.h"
#include "ui/import/import_button.h"

#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/tab_picker.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

namespace vellory {

// Shared by every bar: the values are those of the bar laid out last, with logoFrame in window
// coordinates.
QRect TopBar::logoFrame;
bool TopBar::lastTight = false;
bool TopBar::lastFormGone = true;

namespace {

// Rounds each length to whole pixels on its own, so 14 at scale 1.25 is 17.5 and becomes 18.
int barScaled(double design) { return int(std::lround(design * interfaceScale())); }

// Natural widths of the listening pill and import button at scale 1. They stand in
// for the real controls until their own subsystems land.
double pillDesignWidth(TopBar::PillSize size)
{
    // trailingWidth measures with these numbers and placeTrailing sets them as the widget's width,
    // so the form chosen is the form drawn.
    switch (size) {
    case TopBar::PillSize::full: return 168;
    case TopBar::PillSize::shortPill: return 112;
    case TopBar::PillSize::ring: break;
    }
    return 36;
}
double importDesignWidth(bool labelled) { return labelled ? 96 : 36; }
// The app-menu button after the cog: a 6-point gap and its 28-point square.
constexpr double kAppMenuDesignWidth = 6 + 28;

TopBar::PillSize pillFor(TopBar::TrailingForm form)
{
    switch (form) {
    case TopBar::TrailingForm::full: return TopBar::PillSize::full;
    case TopBar::TrailingForm::shortPill: return TopBar::PillSize::shortPill;
    default: return TopBar::PillSize::ring;
    }
}

QString pillName(TopBar::PillSize size)
{
    switch (size) {
    case TopBar::PillSize::full: return QStringLiteral("ListeningPill");
    case TopBar::PillSize::shortPill: return QStringLiteral("ListeningPill (short)");
    case TopBar::PillSize::ring: break;
    }
    return QStringLiteral("ListeningPill (ring)");
}

} // namespace

// The model must not be null, since the pill takes it by reference, although the logo, Home, tabs
// and cog allow for null.
TopBar::TopBar(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_logo(new LogoButton(model, this)), m_home(new HomeButton(model, this)),
      m_tabs(new TabPicker(model, this)), m_pill(new ListeningPill(*model, this)),
      m_import(new ImportButton(model, this)), m_cog(new SettingsCog(model, this)),
      m_appMenu(new AppMenuButton(this))
{
    setObjectName(QStringLiteral("topbar"));
    registerBarSymbols();
    // The pill keeps its clicks: pressing it never moves the window.
    m_pill->setAttribute(Qt::WA_NoMousePropagation);
    connect(model, &AppModel::changed, this, &TopBar::relayout);
    // A progress the self-checks force shows the pill without the model changing.
    if (auto *pill = qobject_cast<ListeningPill *>(m_pill))
        connect(pill, &ListeningPill::shownChanged, this, &TopBar::relayout);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        relayout();
        update();
    });
}

bool TopBar::tightEstimateHolds()
{
    const double s = interfaceScale();
    return 48 * s == 8 * (14 * s - 8 * s);
}

bool TopBar::centred() const
{
    return m_model && m_model->screen() == Screen::songs && !m_model->isLoadingSongs();
}

std::optional<TopBar::TrailingForm> TopBar::trailingForm() const { return centred() ? m_form : std::nullopt; }

int TopBar::trailingWidth(TrailingForm form)
{
    // At scale 1 this gives 368 for full, 312 for shortPill, 236 for ring and 176 for ringNoLabel.
    // The 14 and 18 are the margins before and after the controls, the 10 the gap before the cog's
    // 28.
    const double design = 14 + pillDesignWidth(pillFor(form)) + importDesignWidth(form != TrailingForm::ringNoLabel) + 10
                          + 28 + kAppMenuDesignWidth + 18;
    return barScaled(design);
}

QSize TopBar::sizeHint() const { return QSize(barScaled(1280), barScaled(56)); }
QSize TopBar::minimumSizeHint() const { return QSize(0, barScaled(56)); }

void TopBar::resizeEvent(QResizeEvent *) { relayout(); }

bool TopBar::event(QEvent *event)
{
    // A move leaves the layout as it is but can shift logoFrame, which only a layout pass renews.
    if (event->type() == QEvent::Move || event->type() == QEvent::ParentChange)
        relayout();
    return QWidget::event(event);
}

void TopBar::relayout()
{
    // A change of tight changes the group width, which may change the forms; it settles in a pass or two.
    for (int pass = 0; pass < 3; ++pass) {
        bool tightChanged = false;
        layoutOnce(tightChanged);
        if (!tightChanged)
            break;
    }
    update();
}

void TopBar::layoutOnce(bool &tightChanged)
{
    const double s = interfaceScale();
    const int barHeight = barScaled(56);
    const bool wasTight = m_tight;
    bool measuredChanged = false;

    const int width = this->width();
    if (width != m_width) {
        m_width = width;
        measuredChanged = true;
    }
    if (s != m_scale) {
        m_scale = s;
        measuredChanged = true;
    }

    const bool isCentred = centred();
    for (QWidget *w : std::initializer_list<QWidget *>{m_home, m_tabs, m_import, m_cog, m_appMenu})
        w->setVisible(isCentred);
    // The pill shows only while listening makes progress or has just finished, and fades in
    // and out as it comes and goes (easing out over 0.3 s).
    const auto *pill = qobject_cast<ListeningPill *>(m_pill);
    const bool pillShown = isCentred && (!pill || pill->shown());
    // A fade needs an earlier state in the centred layout; on entering it m_pillShown is empty,
    // and the pill comes or goes at once.
    const bool pillFades = isCentred && m_pillShown && *m_pillShown != pillShown;
    m_pillShown = isCentred ? std::optional<bool>(pillShown) : std::nullopt;
    fadeShown(m_pill, pillShown, pillFades ? this : nullptr, 1, ControlPace{300, easeOut()});
    m_logo->setCentred(isCentred);

    const QSize logoFull(LogoButton::naturalWidth(true), barScaled(30));
    const auto placeLogo = [&](int offered) {
        // The word is kept only if margin, full logo and a 14-point gap fit in what is offered.
        // setWordmark comes before sizeHint, whose width depends on it.
        const bool wordmark = barScaled(80) + logoFull.width() + barScaled(14) <= offered;
        m_logo->setWordmark(wordmark);
        const QSize size = m_logo->sizeHint();
        m_logo->setGeometry(barScaled(80), (barHeight - size.height()) / 2, size.width(), size.height());
        const QRect inWindow(m_logo->mapTo(window(), QPoint(0, 0)), m_logo->size());
        logoFrame = inWindow;
    };

    if (!isCentred) {
        placeLogo(width - barScaled(8));
        return;
    }

    m_tabs->setTight(m_tight);
    const QSize home = m_home->sizeHint();
    const QSize tabs = m_tabs->sizeHint();
    const int group = home.width() + barScaled(12) + tabs.width();
    if (group != m_groupWidth) {
        m_groupWidth = group;
        measuredChanged = true;
    }
    // The same room counts on both sides because the group is centred. A 1000-wide bar with a
    // 500-wide group leaves 250 at scale 1: full and shortPill are too wide, ring at 236 fits.
    const int side = std::max(0, (width - group) / 2);
    placeLogo(side);

    const int groupLeft = (width - group) / 2;
    m_home->setGeometry(groupLeft, (barHeight - home.height()) / 2, home.width(), home.height());
    m_tabs->setGeometry(groupLeft + home.width() + barScaled(12), (barHeight - tabs.height()) / 2, tabs.width(), tabs.height());
    lastTight = m_tight;

    TrailingForm form = TrailingForm::ringNoLabel;
    for (TrailingForm f : {TrailingForm::full, TrailingForm::shortPill, TrailingForm::ring})
        if (trailingWidth(f) <= side) {
            form = f;
            break;
        }
    const bool wasLast = m_form == TrailingForm::ringNoLabel;
    m_form = form;
    placeTrailing(form, width);

    if (form == TrailingForm::ring) {
        // Kept in points at scale 1, because tabsTight multiplies it by the scale again.
        const double ring = trailingWidth(form) / s;
        if (m_ringWidth != ring) {
            m_ringWidth = ring;
            measuredChanged = true;
        }
    }
    if (form == TrailingForm::ringNoLabel && !wasLast) {
        lastFormGone = false;
        // Until the ring form has fitted once, tabsTight has no width to compare, so the tabs are
        // tightened as a trial. At scale 1, width 940 and group 500 leave 220, less than 236;
        // tight, the group is 452 and leaves 244, so the next pass fits the ring and measures it.
        if (!m_ringWidth)
            m_tight = true;
    } else if (form != TrailingForm::ringNoLabel && wasLast) {
        lastFormGone = true;
    }
    if (measuredChanged)
        recomputeTight();
    tightChanged = m_tight != wasTight;
}

void TopBar::recomputeTight()
{
    if (!m_ringWidth)
        return;
    m_tight = tabsTight(m_width, m_groupWidth, *m_ringWidth, m_tight, interfaceScale());
}

bool TopBar::tabsTight(double width, double groupWidth, double ringWidth, bool tight, double scale)
{
    // Adds back the 48 points (eight tab sides at 6 each) that tight tabs have lost, so the answer
    // is the same whichever state the tabs are in and they do not flip back and forth. Width and
    // group are in pixels, the ring width in points at scale 1, and an exact fit is not tight.
    const double untight = groupWidth + (tight ? 8 * (14 * scale - 8 * scale) : 0);
    const double room = std::max(0.0, (width - untight) / 2);
    return ringWidth * scale > room;
}

// In the last case the room is (990 - 500) / 2 = 245: a ring of 200 fits at scale 1 but needs 250
// at 1.25.
bool topBarFitExamplesHold()
{
    const double s = interfaceScale();
    // A 200 point ring form beside a 500 point centre group, in bars of these widths.
    const bool untightAtRoom = !TopBar::tabsTight(1000 * s, 500 * s, 200, false, s);
    const bool tightens = TopBar::tabsTight(880 * s, 500 * s, 200, false, s);
    // Tight, the group is 48 points narrower; back at an exact fit the tabs loosen again.
    const bool loosens = !TopBar::tabsTight(900 * s, 452 * s, 200, true, s);
    // A larger scale asks for more room in the same bar.
    const bool scaleTightens = !TopBar::tabsTight(990, 500, 200, false, 1.0) && TopBar::tabsTight(990, 500, 200, false, 1.25);
    return untightAtRoom && tightens && loosens && scaleTightens;
}

void TopBar::placeTrailing(TrailingForm form, int right)
{
    const int barHeight = barScaled(56);
    const PillSize pill = pillFor(form);
    const bool labelled = form != TrailingForm::ringNoLabel;
    const int pillHeight = barScaled(32);
    // Works from left to right. In a 1300-wide bar at scale 1 the full form starts at 946, import
    // at 1114, the cog's place at 1220 and the menu at 1254, which ends at 1282, 18 from the edge.
    // The pill's place is kept while it is hidden, so the other controls stay put.
    int x = right - trailingWidth(form) + barScaled(14);
    m_pill->setObjectName(pillName(pill));
    if (auto *real = qobject_cast<ListeningPill *>(m_pill))
        real->setSize(pill == PillSize::full ? ListeningPill::Size::full
                      : pill == PillSize::shortPill ? ListeningPill::Size::shortPill : ListeningPill::Size::ring);
    m_pill->setGeometry(x, (barHeight - pillHeight) / 2, barScaled(pillDesignWidth(pill)), pillHeight);
    x += m_pill->width();
    m_import->setObjectName(labelled ? QStringLiteral("ImportButton") : QStringLiteral("ImportButton (no label)"));
    m_import->setShowsLabel(labelled);
    m_import->setGeometry(x, (barHeight - pillHeight) / 2, barScaled(importDesignWidth(labelled)), pillHeight);
    x += m_import->width() + barScaled(10);
    // The cog's 32 × scale square overhangs its 28 × scale layout box by 2 × scale each side.
    const QSize cog = m_cog->sizeHint();
    m_cog->setGeometry(x - barScaled(2), (barHeight - cog.height()) / 2, cog.width(), cog.height());
    x += barScaled(28) + barScaled(6);
    const QSize menu = m_appMenu->sizeHint();
    m_appMenu->setGeometry(x, (barHeight - menu.height()) / 2, menu.width(), menu.height());
}

void TopBar::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.fillRect(rect(), Theme::paper.in(this));
    painter.fillRect(QRectF(0, height() - 2 * s, width(), 2 * s), Theme::ink.in(this));
}

TopBarPressWatch &topBarPressWatch()
{
    static TopBarPressWatch watch;
    return watch;
}

void TopBar::mousePressEvent(QMouseEvent *event)
{
    // Only the bar's own background moves the window; a press that reached here from a
    // control it covers stays put.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    TopBarPressWatch &watch = topBarPressWatch();
    const bool main = window()->objectName().contains(QLatin1String("main"));
    QWindow *handle = window()->windowHandle();
    if (main) {
        ++watch.reachedBar;
        if (handle && !window()->isFullScreen())
            ++watch.reachedWhileMovable;
    }
    // moveStarts rises at the press itself, before any drag, and also when movesHeld keeps the
    // move from being noted.
    if (handle) {
        if (main)
            ++watch.moveStarts;
        // Asked for at the press, a move that a plain click never ends is left to the next
        // click, which then drags the window along.
        if (!watch.movesHeld)
            m_moveFrom = event->globalPosition();
    }
    event->accept();
}

void TopBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_moveFrom || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // With a drag distance of 10, a pointer moved 6 across and 3 down counts 9 and waits.
    if ((event->globalPosition() - *m_moveFrom).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, so one press asks for at most one system move.
    m_moveFrom.reset();
    if (QWindow *handle = window()->windowHandle())
        handle->startSystemMove();
}

void TopBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_moveFrom.reset();
    event->ignore();
}

void TopBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double click here and not to mousePressEvent, so that press
    // does not set m_moveFrom.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        emit titleBarDoubleClicked();
}

} // namespace vellory
