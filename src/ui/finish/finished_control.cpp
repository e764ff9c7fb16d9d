#include "ui/finish/finished_control.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/menu_entry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVariantAnimation>

namespace vellory {

FinishedControl::FinishedControl(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_mark = new BrandButton(QStringLiteral("Mark finished"), BrandButton::Style::primary, true, this);
    m_mark->setToolTip(QStringLiteral("This song is done"));
    row->addWidget(m_mark);
    m_finished = new PixelHeading(QStringLiteral("Finished."), 28 * interfaceScale(), this);
    markAsHeading(m_finished);
    row->addWidget(m_finished);
    row->addStretch();
    connect(m_mark, &QAbstractButton::clicked, this, [this] {
        if (m_actions.markFinished)
            m_actions.markFinished();
        refresh();
    });
    const auto unmark = [this] {
        if (m_actions.markNotFinished)
            m_actions.markNotFinished();
        refresh();
    };
    BrandMenuCatcher::attach(m_finished, [unmark](QPointF) {
        return BrandMenuItems{BrandMenuItem::action(QStringLiteral("Mark not finished"),
                                                    BrandIcon::symbol(QStringLiteral("flag.slash"), IconMove::none), unmark)};
    });
    // The named action screen readers offer on the heading.
    auto *action = new QAction(QStringLiteral("Mark not finished"), m_finished);
    connect(action, &QAction::triggered, this, unmark);
    m_finished->addAction(action);
    refresh();
}

void FinishedControl::refresh()
{
    const bool finished = m_actions.isFinished && m_actions.isFinished();
    m_mark->setVisible(!finished);
    m_finished->setVisible(finished);
    m_finished->setColour(Tint::shared().accentColour().resolve(isDarkAppearance(this)));
    if (finished && !m_shownFinished && !reduceMotion() && isVisible()) {
        // Comes in from clear; the slight growth is left to the fade's ease.
        auto *fade = new QVariantAnimation(m_finished);
        fade->setDuration(400);
        fade->setEasingCurve(easeOut());
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        connect(fade, &QVariantAnimation::valueChanged, m_finished, [this](const QVariant &v) { setWholeFade(m_finished, v.toDouble()); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (!finished) {
        setWholeFade(m_finished, 1);
    }
    m_shownFinished = finished;
}

} // namespace vellory
