/*
 * Keeps at most one card up and takes it down by a timer, by closing, or by switching the cards
 * off. Each path goes through setCurrent, which signals only when the card differs. The timer
 * handle is shared state: it is cancelled before a new card and on destruction.
 */
#include "songs/big_change_cards.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/observable.h"

namespace vellory {

namespace {
const QString kOffKey = QStringLiteral("bigChangeCardsOff");
}

BigChangeCards::BigChangeCards(Clock &clock, Defaults &defaults, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults)
{
}

BigChangeCards::~BigChangeCards() { m_clock.cancel(m_hide); }

bool BigChangeCards::switchedOff() const { return m_defaults.boolValue(kOffKey); }

void BigChangeCards::setCurrent(const std::optional<Card> &card)
{
    setIfChanged(this, m_current, card, &BigChangeCards::currentChanged);
}

void BigChangeCards::show(const QString &text, std::optional<QUuid> token)
{
    assertMainThread();
    const Card card{QUuid::createUuid(), text, token};
    // Stops the previous card's timer, which would otherwise cut into the new card's 8000 ms.
    m_clock.cancel(m_hide);
    setCurrent(card);
    m_shown.append(text);
    m_hide = m_clock.schedule(
        kShownMs,
        [this, id = card.id] {
            // The id is compared so that a late timer clears only its own card, even when two
            // cards have the same text.
            m_hide = 0;
            if (m_current && m_current->id == id)
                setCurrent(std::nullopt);
        },
        this);
}

void BigChangeCards::close()
{
    assertMainThread();
    m_clock.cancel(m_hide);
    m_hide = 0;
    setCurrent(std::nullopt);
}

void BigChangeCards::dontShowAgain()
{
    assertMainThread();
    m_defaults.setValue(kOffKey, true);
    close();
}

} // namespace vellory
