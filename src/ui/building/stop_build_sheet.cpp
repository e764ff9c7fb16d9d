/*
 * Asks whether to abandon a running build and hands the answer to the first-run model. The
 * constructor lays out the two texts and two buttons, then ties clicks and the Return keys to the
 * model; after that the sheet keeps no state of its own. Neither answer closes the sheet here: the
 * model is told, and nothing else happens in this class.
 */
#include "ui/building/stop_build_sheet.h"

#include "model/firstrun/first_run_model.h"
#include "ui/building/building_parts.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {
// Design units become whole pixels, halves rounding away from zero: at a scale of 1.25, 26 gives
// 32.5 and so 33.
int px(double design) { return int(std::lround(design * interfaceScale())); }
} // namespace

StopBuildSheet::StopBuildSheet(FirstRunModel &model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_stop(new BrandButton(QStringLiteral("Stop building"), BrandButton::Style::secondary, true)),
      m_keep(new BrandButton(QStringLiteral("Keep going"), BrandButton::Style::primary, true))
{
    setObjectName(QStringLiteral("StopBuildView"));
    setAccessibleName(QStringLiteral("Stop building? Nothing will be saved."));
    setFixedWidth(px(420));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(px(26), px(26), px(26), px(26));
    column->setSpacing(px(14));
    auto *title = new BuildText(QStringLiteral("Stop building?"), Face::instrumentSansBold, 20);
    title->setWraps(true);
    markAsHeading(title);
    auto *line = new BuildText(QStringLiteral("Nothing will be saved."), Face::instrumentSansRegular, 14);
    line->setWraps(true);
    column->addWidget(title);
    column->addWidget(line);
    column->addSpacing(px(6));
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(10));
    row->addStretch(1);
    row->addWidget(m_stop, 0, Qt::AlignVCenter);
    row->addWidget(m_keep, 0, Qt::AlignVCenter);
    column->addWidget(buttons);

    m_stop->setToolTip(
        QStringLiteral("Stop, and keep nothing of what's been built so far. Your recordings aren't touched."));
    m_keep->setToolTip(QStringLiteral("Carry on building"));
    filmMark(m_stop, "stopbuild:stop");
    filmMark(m_keep, "stopbuild:keep");
    // The model is held by reference and used from these clicks, so it has to outlive the sheet.
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_model.answerStopBuild(true); });
    const auto keepGoing = [this] { m_model.setAskingStopBuild(false); };
    connect(m_keep, &QAbstractButton::clicked, this, keepGoing);
    // Return is "Keep going"; Escape closes the sheet, which clears the question too.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
        // The context limits both to times when the focus is inside the sheet.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, keepGoing);
    }
    // Starting the focus here means Space, which presses the focused button, carries on too.
    m_keep->setFocus();
}

void StopBuildSheet::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), Theme::paper.in(this)); }

} // namespace vellory
