/*
 * Swaps a button for a heading as the song's finished state changes. A click or a menu choice runs
 * its action and then refresh(), which asks isFinished again, so the control shows the answer and
 * not the click. refresh() compares that answer with the state it last showed to decide whether
 * the heading animates in. showEntrance() draws each step through an effect on the heading and
 * removes it at the end.
 */
#include "ui/finish/finished_control.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/menu_entry.h"

#include <QAction>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace vellory {

namespace {

// The press's spring: response 0.4 s, damping fraction 1 (no overshoot), from rest. It is
// within 0.1 % of its end by 0.6 s.
constexpr double kFinishedSpringResponse = 0.4;
constexpr int kFinishedSpringMs = 600;

// Critically damped step response, with w0 = 2π / 0.4, about 15.7 per second. Half way, t is 0.3 s
// and the value is already about 0.949. At progress 1 the formula would give about 0.9992, so
// exactly 1 is returned: showEntrance() drops its effect only from 1 up.
qreal finishedSpringCurve(qreal progress)
{
    if (progress >= 1)
        return 1.0;
    const double w0 = 2 * M_PI / kFinishedSpringResponse;
    const double t = progress * kFinishedSpringMs / 1000.0;
    return 1 - (1 + w0 * t) * std::exp(-w0 * t);
}

} // namespace

FinishedControl::FinishedControl(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_mark = new BrandButton(QStringLiteral("Mark finished"), BrandButton::Style::primary, true, this);
    m_mark->setToolTip(QStringLiteral("This song is done"));
    row->addWidget(m_mark);
    m_finished = new PixelHeading(QStringLiteral("Finished."), 28 * interfaceScale(), this);
    m_finished->setObjectName(QStringLiteral("FinishedHeading"));
    markAsHeading(m_finished);
    row->addWidget(m_finished);
    row->addStretch();
    connect(m_mark, &QAbstractButton::clicked, this, [this] {
        if (m_actions.markFinished)
            m_actions.markFinished();
        refresh();
    });
    // Shared by the right-click menu and the screen reader action, so both run the same steps.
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
    // Without an isFinished callback the song counts as not finished.
    const bool finished = m_actions.isFinished && m_actions.isFinished();
    m_mark->setVisible(!finished);
    m_finished->setVisible(finished);
    m_finished->setColour(accentInk());
    // Animates only on a change to finished while on screen. The refresh() in the constructor runs
    // before the control is visible, so a song that is already finished appears at full size. A
    // repeated refresh() while finished enters neither branch and lets a running entrance play on.
    if (finished && !m_shownFinished && !reduceMotion() && isVisible()) {
        // Grows from 0.96 about its centre while it fades in, on the press's spring.
        showEntrance(0);
        auto *entrance = new QVariantAnimation(m_finished);
        entrance->setDuration(kFinishedSpringMs);
        QEasingCurve spring;
        spring.setCustomType(finishedSpringCurve);
        entrance->setEasingCurve(spring);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        nameFade(entrance, m_finished, true);
        connect(entrance, &QVariantAnimation::valueChanged, m_finished, [this](const QVariant &v) { showEntrance(v.toDouble()); });
        entrance->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (!finished || reduceMotion()) {
        // The entrance is found as a direct child of the heading, and stopping it also deletes it.
        // It must stop before showEntrance(1), or its next step would put the effect back.
        for (auto *running : m_finished->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly))
            running->stop();
        showEntrance(1);
    }
    m_shownFinished = finished;
}

void FinishedControl::showEntrance(double progress)
{
    if (progress >= 1) {
        // Setting a null effect makes Qt delete the installed one, so the effect is looked up on
        // the heading each time and no pointer to it is kept.
        m_finished->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = dynamic_cast<GrowFadeEffect *>(m_finished->graphicsEffect());
    if (!effect) {
        effect = new GrowFadeEffect(m_finished);
        m_finished->setGraphicsEffect(effect);
    }
    // At progress 0.5 the scale is 0.96 + 0.04 * 0.5 = 0.98 and the opacity 0.5.
    effect->scale = kEntranceScale + (1 - kEntranceScale) * progress;
    effect->opacity = progress;
    effect->update();
}

std::pair<double, double> FinishedControl::entranceScaleAndFade() const
{
    if (const auto *effect = dynamic_cast<const GrowFadeEffect *>(m_finished->graphicsEffect()))
        return {effect->scale, effect->opacity};
    return {1, 1};
}

} // namespace vellory
