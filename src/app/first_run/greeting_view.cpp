/*
 * Builds the greeting screen and keeps it in step with the model. Clicks and keys end in the same
 * two actions, which call the model; the model's changed signal then runs follow(), which
 * refreshes the texts, the buttons and the later line. The later line has a state of its own, made
 * of its hidden flag and the running fade, and follow() reads both to decide whether a new fade is
 * due.
 */
#include "app/first_run/greeting_view.h"

#include "app/first_run/brand_picture.h"
#include "app/first_run/first_run_heading.h"
#include "app/first_run/first_run_row.h"
#include "app/first_run/ink_text.h"
#include "model/app_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include <qcoro/qcorotask.h>
#include "app/wording.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

GreetingView::GreetingView(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_heading(new FirstRunHeading(QString())), m_buttons(new QWidget),
      m_sort(new BrandButton(QStringLiteral("Sort them into songs"), BrandButton::Style::primary)),
      m_notNow(new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary, true)),
      m_different(new QuietLink(QStringLiteral("Choose a different folder"), 14 * interfaceScale(),
                                QStringLiteral("Go back and pick somewhere else"), QuietLink::accent(), [this] {
                                    // The model is held by a QPointer, which turns null when the
                                    // model is destroyed, so it is looked at on each use.
                                    if (m_model)
                                        m_model->greetingChooseDifferentFolder();
                                })),
      m_message(new InkText(QString(), Face::instrumentSansRegular, 13, 0.75)),
      m_later(new InkText(QString(), Face::instrumentSansMedium, 17))
{
    setObjectName(QStringLiteral("GreetingView"));
    QVBoxLayout *column = makeFirstRunRow(this, new BrandPicture(QStringLiteral("Pile"), 400 * interfaceScale()), 480, 28);
    column->addWidget(m_heading);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sort, 0, Qt::AlignVCenter);
    row->addWidget(m_notNow, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addWidget(m_buttons);
    column->addWidget(m_different, 0, Qt::AlignLeft);
    column->addWidget(m_message);
    column->addWidget(m_later);
    m_sort->setToolTip(QStringLiteral("Sort my memos into songs"));
    m_notNow->setToolTip(QStringLiteral("Look around first. Nothing is sorted until you say so."));
    filmMark(m_sort, "greeting:sort");
    filmMark(m_notNow, "greeting:notnow");
    filmMark(m_different, "greeting:different");
    const auto rescale = [this, row] {
        row->setSpacing(int(std::lround(14 * interfaceScale())));
        m_different->setSize(14 * interfaceScale());
    };
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, rescale);
    rescale();

    const auto sort = [this] {
        // The shortcuts run this too and don't pass through the button, so disabling the button
        // would not stop them: buttonsOn() is asked again here.
        if (m_model && buttonsOn())
            m_model->recentlyDeleted().askAboutRecentlyDeleted();
    };
    const auto notNow = [this] {
        if (m_model && buttonsOn())
            m_model->greetingNotNow();
    };
    connect(m_sort, &QAbstractButton::clicked, this, sort);
    connect(m_notNow, &QAbstractButton::clicked, this, notNow);
    // Return sorts, Escape is "Not now".
    for (const auto &[key, run] : {std::pair{Qt::Key_Return, std::function<void()>(sort)},
                                   std::pair{Qt::Key_Enter, std::function<void()>(sort)},
                                   std::pair{Qt::Key_Escape, std::function<void()>(notNow)}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The keys work only while the focus is in this view or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    }
    m_fade.setDuration(150);
    m_fade.setEasingCurve(easeOut());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setWholeFade(m_later, v.toDouble()); });
    // A fade that is stopped midway does not report finished, so the line is hidden only after a
    // full fade out. Hiding it earlier would cut the fade short.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_fade.endValue().toDouble() == 0)
            m_later->hide();
    });
    // follow() tells from the hidden flag whether the line is shown, so it has to be set before
    // the first call below.
    m_later->hide();
    if (model)
        connect(model, &AppModel::changed, this, &GreetingView::follow);
    follow();
}

void GreetingView::finishMotion()
{
    // Setting the time to the end delivers the last value and then finished, so a fade out also
    // hides the line.
    if (m_fade.state() == QAbstractAnimation::Running)
        m_fade.setCurrentTime(m_fade.duration());
}

bool GreetingView::buttonsOn() const { return !(m_model && m_model->laterMessage()); }

void GreetingView::follow()
{
    if (!m_model)
        return;
    m_heading->setText(foundMemosText(m_model->count(), m_model->importOnly()));
    const std::optional<QString> message = m_model->message();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    m_buttons->setEnabled(buttonsOn());
    const std::optional<QString> later = m_model->laterMessage();
    // When the later message goes, the old words stay in place so that they can still be read
    // while they fade out.
    if (later)
        m_later->setText(*later);
    // The line counts as shown by where it is heading: while fading out it is still unhidden but
    // already counts as gone. isHidden() is asked and not isVisible(), because the whole view may
    // not be on screen yet.
    const bool wasShown = !m_later->isHidden() && !(m_fade.state() == QAbstractAnimation::Running &&
                                                    m_fade.endValue().toDouble() == 0);
    // Nothing to turn round: a fade already heading the right way runs on, however often the model
    // reports a change.
    if (later.has_value() == wasShown)
        return;
    // A fade turned round midway goes on from its present strength. If the line has faded out to
    // 0.4 when a new message comes, it rises from 0.4 to 1 and does not jump to 0 first.
    const double from = m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toDouble()
                                                                      : (wasShown ? 1.0 : 0.0);
    m_fade.stop();
    if (later)
        m_later->show();
    // Out of sight, or with less motion asked for: at once.
    if (!isVisible() || reduceMotion()) {
        // Full strength is put back even when the line is being hidden, so that nothing is left
        // over from a fade stopped halfway.
        setWholeFade(m_later, 1);
        m_later->setVisible(later.has_value());
        return;
    }
    setWholeFade(m_later, from);
    m_fade.setStartValue(from);
    m_fade.setEndValue(later ? 1.0 : 0.0);
    m_fade.start();
}

} // namespace vellory
