/*
 * Builds the card's heading, sentence and button, and handles the two ways of dismissing it. Both
 * go through closeCard, which clears the model's corner card and then leaves a delayed callback on
 * the model's clock. The button's path also switches tabs afterwards.
 */
#include "ui/connections/connections_nudge_card.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "ui/connections/connection_rules.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QLabel>
#include <QPointer>

namespace vellory {

namespace {
constexpr qint64 kNudgeWaitingAfterMs = 2000;
} // namespace

ConnectionsNudgeCard::ConnectionsNudgeCard(AppModel &model, int count, std::function<void()> showWaiting, QWidget *parent)
    : CornerCardFrame(QStringLiteral("Close"), [this] { closeCard(); }, parent), m_model(model),
      m_showWaiting(std::move(showWaiting))
{
    setObjectName(QStringLiteral("ConnectionsNudgeCard"));
    const double s = interfaceScale();
    // The count is turned into text here only, so a card already showing keeps the number it was
    // made with.
    auto *heading = new PixelHeading(connectionsFoundText(count), 22 * s, this);
    heading->setColour(accentInk());
    heading->setAccessibleName(connectionsFoundText(count));
    markAsHeading(heading);
    addContent(heading);
    auto *line = new QLabel(QStringLiteral("Old ideas that sound like they belong together."), this);
    line->setFont(appFont(Face::instrumentSansRegular, 14 * s));
    line->setWordWrap(true);
    addContent(line);
    m_look = new BrandButton(QStringLiteral("Take a look"), BrandButton::Style::primary, false, this);
    m_look->setAccessibleName(QStringLiteral("Take a look"));
    m_look->setToolTip(QStringLiteral("Open Connections"));
    // The cast drops the fraction: at a scale of 1.2 the gap is 4.8, so 4.
    addContent(m_look, int(4 * s));
    connect(m_look, &QAbstractButton::clicked, this, &ConnectionsNudgeCard::takeALook);
}

void ConnectionsNudgeCard::closeCard()
{
    assertMainThread();
    m_model.cornerCards().setCornerCard(std::nullopt);
    // The lambda holds its own copy of the callback and has the model as context, so the delayed
    // call reads nothing from this card. An empty callback is skipped.
    m_model.clock().schedule(kNudgeWaitingAfterMs, [show = m_showWaiting] {
        if (show)
            show();
    }, &m_model);
}

void ConnectionsNudgeCard::takeALook()
{
    assertMainThread();
    // Closing may take this card away with it.
    AppModel &model = m_model;
    closeCard();
    // Uses the local reference because m_model is a member of the card.
    model.navigation().showTab(AppTab::connections);
}

} // namespace vellory
