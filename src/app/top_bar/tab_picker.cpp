/*
 * Draws the page tabs and lays them out in a row inside one outlined field. Each TabButton works
 * out its own size from its label, badge and tightness; TabPicker adds those sizes up for its hint
 * and places the buttons by them. A model change reaches both: the buttons repaint and renew their
 * spoken names, and the picker moves them, since a new badge count can change a width. Selection
 * and badge count are read from the model when needed and not stored.
 */
#include "app/top_bar/tab_picker.h"

#include "ui/design/controls/tabular_text.h"

#include "app/top_bar/bar_colours.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {
namespace {

QFont labelFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }

QFont badgeFont()
{
    return appFont(Face::instrumentSansSemiBold, 11 * interfaceScale());
}

} // namespace

TabButton::TabButton(AppModel *model, AppTab tab, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_tab(tab)
{
    setObjectName(QStringLiteral("tab:") + label(tab));
    filmMark(this, objectName().toUtf8().constData());
    setAccessibleName(label(tab));
    setUpPlainControl(this, {.help = help(tab),
                             .ringRadius = 8,
                             .hovered =
                                 [this](bool lit) {
                                     // Each pointer change starts from the look now shown: leaving
                                     // when the fade has reached 0.4 runs it from 0.4 back to 0 in
                                     // 90 ms. With motion reduced the value is set directly, after
                                     // the stop, so no old fade can write over it.
                                     m_hovering = lit;
                                     m_hoverFade.stop();
                                     if (reduceMotion()) {
                                         m_hoverShown = lit ? 1 : 0;
                                         update();
                                         return;
                                     }
                                     m_hoverFade.setStartValue(m_hoverShown);
                                     m_hoverFade.setEndValue(lit ? 1.0 : 0.0);
                                     m_hoverFade.start();
                                 },
                             .hoverOnPage = true,
                             .action =
                                 [this] {
                                     if (m_model)
                                         m_model->navigation().showTab(m_tab);
                                 }});
    m_hoverFade.setDuration(90);
    m_hoverFade.setEasingCurve(easeOut());
    connect(&m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverShown = value.toDouble();
        update();
    });
    if (model)
        connect(model, &AppModel::changed, this, [this] {
            updateGeometry();
            update();
            refreshAccessibleName();
        });
    refreshAccessibleName();
}

void TabButton::refreshAccessibleName()
{
    // Heard as its content: the label, then the badge ("3 unanswered").
    const qint64 count = badgeCount();
    setAccessibleName(count > 0 ? label(m_tab) + QStringLiteral(", ") + QString::number(count) + QStringLiteral(" unanswered")
                                : label(m_tab));
    // The page shown now is heard as the selected tab.
    setAccessibleSelected(this, selected());
}

// The text also goes into the object name, as in "tab:Songs", and into the width of the button, so
// a change of wording changes those too.
QString TabButton::label(AppTab tab)
{
    switch (tab) {
    case AppTab::songs: return QStringLiteral("Songs");
    case AppTab::connections: return QStringLiteral("Connections");
    case AppTab::heard: return QStringLiteral("Sounds");
    case AppTab::all: return QStringLiteral("All");
    case AppTab::home: break;
    }
    return QStringLiteral("Home");
}

QString TabButton::help(AppTab tab)
{
    switch (tab) {
    case AppTab::songs: return QStringLiteral("Show your songs");
    case AppTab::connections: return QStringLiteral("Old ideas that sound like they belong together");
    case AppTab::heard: return QStringLiteral("Show the sounds I heard");
    case AppTab::all: return QStringLiteral("Show every memo");
    case AppTab::home: break;
    }
    return QStringLiteral("Go Home");
}

void TabButton::finishMotion()
{
    if (m_hoverFade.state() == QAbstractAnimation::Running)
        m_hoverFade.setCurrentTime(m_hoverFade.duration());
}

bool TabButton::selected() const { return m_model && m_model->tab() == m_tab; }

void TabButton::setTight(bool tight)
{
    if (m_tight == tight)
        return;
    m_tight = tight;
    updateGeometry();
    update();
}

// Only the Connections tab has a badge, and a negative count from the model is treated as 0.
qint64 TabButton::badgeCount() const
{
    if (m_tab != AppTab::connections || !m_model)
        return 0;
    return std::max<qint64>(0, m_model->windows().shownConnections());
}

// Adds 6 points of padding on each side of the digits. A result of 0 stands for no badge, and
// sizeHint and paintEvent then leave out the gap before it as well.
double TabButton::badgeWidth() const
{
    const qint64 count = badgeCount();
    if (count == 0)
        return 0;
    return tabularAdvance(QFontMetricsF(badgeFont()), QString::number(count)) + 12 * interfaceScale();
}

QSize TabButton::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(labelFont());
    double width = metrics.horizontalAdvance(label(m_tab));
    if (const double badge = badgeWidth(); badge > 0)
        width += 6 * s + badge;
    // Tight saves 6 points a side, 12 a tab: at scale 1 a label 40 wide without a badge gives 68
    // loose and 56 tight. TopBar's fit sums count on these same 14 and 8, so change both together.
    width += 2 * (m_tight ? 8 : 14) * s;
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height() + 12 * s)));
}

bool TabButton::hitButton(const QPoint &pos) const
{
    // Matches the rounded shape that paintEvent fills, so a press in a cut-off corner misses the
    // tab.
    return continuousRoundedRect(QRectF(rect()), 8 * interfaceScale()).contains(pos);
}

void TabButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Tint::shared().accentColour().in(this);
    const QColor paper = Theme::paper.in(this);
    // A change of selection is not eased; the hover look is.
    QColor fill = accent;
    // Hover counts only while the tab is not selected: halfway in, the fill's opacity is 0.05 and
    // the text's 0.86.
    if (!selected())
        fill.setAlphaF(0.10 * m_hoverShown);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 8 * s), fill);

    QColor text = Theme::ink.in(this);
    if (selected())
        text = paper;
    else
        text.setAlphaF(0.72 + 0.28 * m_hoverShown);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // Must be the same padding as in sizeHint, or label and badge would not fit the width asked
    // for there.
    const double side = (m_tight ? 8 : 14) * s;
    painter.setFont(font);
    painter.setPen(text);
    const QRectF labelBox(side, 0, metrics.horizontalAdvance(label(m_tab)), height());
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft, label(m_tab));

    if (const double badge = badgeWidth(); badge > 0) {
        const QFont digits = badgeFont();
        const double badgeHeight = QFontMetricsF(digits).height() + 2 * s;
        const QRectF pill(labelBox.right() + 6 * s, (height() - badgeHeight) / 2, badge, badgeHeight);
        // The badge swaps the tab's colours, so it stands out on the accent fill of a selected tab
        // and on the plain field alike. Half the height as radius gives it round ends.
        painter.fillPath(continuousRoundedRect(pill, badgeHeight / 2), selected() ? paper : accent);
        painter.setFont(digits);
        painter.setPen(selected() ? accent : paper);
        drawTabularIn(painter, pill, Qt::AlignHCenter, QString::number(badgeCount()));
    }
}

TabPicker::TabPicker(AppModel *model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabs"));
    filmMark(this, "tabs");
    // The list's order is the order on screen. Home has no button here, so button() returns null
    // for it.
    for (AppTab tab : {AppTab::songs, AppTab::connections, AppTab::heard, AppTab::all})
        m_buttons.append(new TabButton(model, tab, this));
    if (model)
        connect(model, &AppModel::changed, this, [this] {
            // The layout is redone directly because resizeEvent comes only when the picker's own
            // size changes, while a badge can change the widths inside it.
            updateGeometry();
            relayout();
        });
}

void TabPicker::setTight(bool tight)
{
    if (m_tight == tight)
        return;
    m_tight = tight;
    for (TabButton *button : m_buttons)
        button->setTight(tight);
    updateGeometry();
    relayout();
}

TabButton *TabPicker::button(AppTab tab) const
{
    for (TabButton *button : m_buttons)
        if (button->tab() == tab)
            return button;
    return nullptr;
}

QSize TabPicker::sizeHint() const
{
    const double s = interfaceScale();
    int width = 0, height = 0;
    for (TabButton *button : m_buttons) {
        const QSize hint = button->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
    }
    // Three gaps of 2 points and 4 at each end: 14 more than the tabs at scale 1.
    width += int(std::lround(2 * s * (m_buttons.size() - 1) + 8 * s));
    return QSize(width, height + int(std::lround(8 * s)));
}

void TabPicker::relayout()
{
    const double s = interfaceScale();
    // The running position stays unrounded, so rounding does not add up from tab to tab. At scale
    // 1.25 with tabs 60 wide they start at 5, 68 (from 67.5) and 130.
    double x = 4 * s;
    for (TabButton *button : m_buttons) {
        const QSize hint = button->sizeHint();
        button->setGeometry(int(std::lround(x)), (height() - hint.height()) / 2, hint.width(), hint.height());
        x += hint.width() + 2 * s;
    }
}

void TabPicker::resizeEvent(QResizeEvent *) { relayout(); }

void TabPicker::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 12 * s), barFieldColour().in(this));
    strokeInside(painter, QRectF(rect()), 12 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
