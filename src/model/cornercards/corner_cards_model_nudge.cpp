// The once-in-a-lifetime invitation to look at the connections found.
#include "model/cornercards/corner_cards_model.h"

#include "platform/clock.h"
#include "platform/defaults.h"

#include <QPointer>

namespace vellory {

namespace {
// The wait in seconds when the devNudgeAfter switch gives no usable number.
constexpr double kNudgeAfterSeconds = 30;
const QString kNudgedKey = QStringLiteral("connectionsNudged");

// "devNudgeAfter" when it reads as a number above 0 (a launch switch arrives as text).
double nudgeWaitSeconds(const QVariant &value)
{
    bool ok = false;
    // A text "12.5" gives 12.5, while "abc", "0", "-3" and a value that isn't set fall back to 30.
    const double seconds = value.typeId() == QMetaType::QString ? value.toString().toDouble(&ok) : value.toDouble(&ok);
    return ok && seconds > 0 ? seconds : kNudgeAfterSeconds;
}
} // namespace

bool CornerCardsModel::nudgeListeningIdle() const
{
    return m_defaults.boolValue(QStringLiteral("firstListenFinished")) && m_links.listenerIdle();
}

void CornerCardsModel::scheduleConnectionsNudge()
{
    // A timer other than 0 means a wait is already running, so repeated calls don't stack a second
    // one.
    if (m_nudgeTimer != 0 || m_defaults.boolValue(kNudgedKey) || !nudgeListeningIdle()
        || m_links.shownConnectionsCount() == 0)
        return;
    const double wait = nudgeWaitSeconds(m_defaults.switchValue(QStringLiteral("devNudgeAfter")));
    m_nudgeTimer = m_clock.schedule(qint64(wait * 1000), [self = QPointer<CornerCardsModel>(this)] {
        if (!self)
            return;
        // Cleared before the checks, so when one of them fails a later call can start a new wait.
        self->m_nudgeTimer = 0;
        const int count = self->m_links.shownConnectionsCount();
        // The conditions are asked again because they may have changed during the wait.
        if (self->m_links.screen() == Screen::songs && self->m_links.tab() != AppTab::connections
            && self->nudgeListeningIdle() && count > 0 && !self->m_defaults.boolValue(kNudgedKey))
            self->showCornerCard(CornerCard{CornerCard::Kind::connections, count});
    }, this);
}

} // namespace vellory
