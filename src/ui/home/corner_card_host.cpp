#include "ui/home/corner_card_host.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/windows/windows_model.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/home/corner_card_frame.h"

#include <cmath>

namespace vellory {

CornerCardHost::CornerCardHost(AppModel &model, Neighbours &neighbours, QWidget *parent)
    : QWidget(parent), m_model(model), m_neighbours(neighbours)
{
    setObjectName(QStringLiteral("CornerCardHost"));
    hide();
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setShown(v.toDouble()); });
    connect(&m_motion, &QVariantAnimation::finished, this, [this] {
        if (!m_wanted)
            hide();
    });
    connect(&model, &AppModel::changed, this, &CornerCardHost::follow);
    // The toast's action can go on its own, with the toast's text left standing.
    connect(&model.connectionsUI(), &ConnectionsUI::toastActionChanged, this, &CornerCardHost::follow);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        m_for.reset(); // made again at the new scale
        follow();
    });
    follow();
}

bool CornerCardHost::cardShows() const
{
    const bool actionToast = m_model.cornerCards().toast().has_value() && m_model.connectionsUI().toastAction().has_value();
    // The connections intro's dim covers the page as a sheet does, and the corner stack lies
    // above the page: a card left up would stand undimmed and live in the dim's corner while the
    // intro waits for its answer, so the intro hides it too.
    return m_model.screen() == Screen::songs && !m_model.windows().pageOrIntroCovered() && !m_neighbours.dragShelfUp()
           && !m_neighbours.tourRunning() && !actionToast && m_model.cornerCards().cornerCard().has_value();
}

void CornerCardHost::follow()
{
    const bool wanted = cardShows();
    const std::optional<CornerCard> card = m_model.cornerCards().cornerCard();
    const bool changedCard = card && card != m_for;
    if (changedCard) {
        delete m_card;
        m_card = card->kind == CornerCard::Kind::done ? static_cast<QWidget *>(new DoneCard(m_model, card->count, this))
                                                      : m_neighbours.connectionsCard(card->count, this);
        m_for = card;
        // A card made while the host already shows is not shown along with it.
        m_card->show();
        layOut();
    }
    if (wanted == m_wanted && !(wanted && changedCard))
        return;
    m_wanted = wanted;
    m_sliding = !reduceMotion();
    m_motion.stop();
    m_motion.setStartValue(changedCard && wanted ? 0.0 : m_shown);
    m_motion.setEndValue(wanted ? 1.0 : 0.0);
    // Reduced motion only fades, quickly; otherwise the soft spring glides it in from the right.
    m_motion.setDuration(m_sliding ? kSoftSpringMs : 120);
    m_motion.setEasingCurve(m_sliding ? softSpring() : easeOut());
    nameFade(&m_motion, m_card, wanted);
    if (wanted)
        show();
    m_motion.start();
}

void CornerCardHost::layOut()
{
    if (!m_card)
        return;
    const int above = int(std::lround(10 * interfaceScale()));
    // A card's fixed width wins over its content's hint, or the host would cut the card off
    // on the right.
    const QSize hint = m_card->sizeHint().isValid() ? m_card->sizeHint() : m_card->size();
    const QSize size = hint.expandedTo(m_card->minimumSize()).boundedTo(m_card->maximumSize());
    setFixedSize(size.width(), size.height() + above);
    m_card->resize(size);
    m_card->move(slideOffset(), above);
}

int CornerCardHost::slideOffset() const
{
    return m_sliding ? int(std::lround((1 - m_shown) * width())) : 0;
}

void CornerCardHost::setShown(double value)
{
    m_shown = value;
    if (m_card) {
        setWholeFade(m_card, value);
        m_card->move(slideOffset(), m_card->y());
    }
}

void CornerCardHost::finishMotion()
{
    if (m_motion.state() == QAbstractAnimation::Running)
        m_motion.setCurrentTime(m_motion.duration());
}

} // namespace vellory
