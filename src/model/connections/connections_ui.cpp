/*
 * Remembers which connection ids the user has been shown and walks cards off the page in timed
 * steps. beginVisit and noteNew compare the incoming ids with the seen set, publish the unseen
 * ones as new, then let markSeen grow the set and store it. addLeavingCard puts a card in the
 * leaving list and starts a chain in which leavingStep finds the card by id, changes it and
 * schedules the next step. attach has to run before a card leaves, since the steps use the clock
 * and desktop it supplies.
 */
#include "model/connections/connections_ui.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_settings.h"

#include <QVariant>
#include <algorithm>

namespace vellory {

namespace {
const QString kSeenKey = QStringLiteral("connectionsSeen");
// With motion a card is gone 1500 + 170 + 200 = 1870 ms after it was added.
constexpr qint64 kLeavingWaitMs = 1500;
constexpr qint64 kLeavingFadeMs = 170;
constexpr qint64 kLeavingCloseMs = 200;

// A stored list of strings, or nothing for any other shape.
QSet<QString> seenFromStored(const QVariant &stored)
{
    if (!stored.isValid() || (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList))
        return {};
    QSet<QString> ids;
    for (const QVariant &item : stored.toList()) {
        // One item that is not a string discards the whole list: "a" followed by 3 gives an empty
        // set, not a set holding "a".
        if (item.typeId() != QMetaType::QString)
            return {};
        ids.insert(item.toString());
    }
    return ids;
}
} // namespace

void ConnectionsUI::attach(Clock &clock, Defaults &defaults, DesktopSettings &desktop)
{
    assertMainThread();
    m_clock = &clock;
    m_defaults = &defaults;
    m_desktop = &desktop;
    // Assigned directly instead of through setSeen, so loading the stored ids is not told as a
    // change.
    m_seen = seenFromStored(defaults.value(kSeenKey));
}

void ConnectionsUI::beginVisit(const QStringList &ids)
{
    assertMainThread();
    QStringList fresh;
    // This has to come before markSeen, or no id would count as new. With a seen, the ids a, b, b,
    // c give b, c.
    for (const QString &id : ids)
        if (!m_seen.contains(id) && !fresh.contains(id))
            fresh << id;
    // Set even when nothing is fresh, which clears the new ids of the previous visit.
    setNewThisVisit(fresh);
    markSeen(ids);
}

void ConnectionsUI::noteNew(const QStringList &ids)
{
    assertMainThread();
    QStringList fresh;
    for (const QString &id : ids)
        if (!m_seen.contains(id) && !fresh.contains(id))
            fresh << id;
    if (fresh.isEmpty())
        return;
    // Ids that joined earlier in the visit were marked seen then, so they cannot come in a second
    // time here.
    setNewThisVisit(m_newThisVisit + fresh);
    markSeen(fresh);
}

void ConnectionsUI::markSeen(const QStringList &ids)
{
    assertMainThread();
    QSet<QString> grown = m_seen;
    for (const QString &id : ids)
        grown.insert(id);
    if (grown == m_seen)
        return;
    setSeen(grown);
    // Before attach the set grows in memory only, and attach then replaces it with the stored one.
    if (!m_defaults)
        return;
    QStringList stored(grown.cbegin(), grown.cend());
    // A set has no fixed order, so sorting makes equal sets store equal lists.
    std::sort(stored.begin(), stored.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    m_defaults->setValue(kSeenKey, stored);
}

void ConnectionsUI::addLeavingCard(const QString &id, const std::optional<Connection> &connection,
                                   const std::optional<LinkGroup> &group, int index, const QString &message)
{
    assertMainThread();
    QList<LeavingCard> cards = m_leaving;
    // Keeps at most one card per id, which lets the steps look a card up by id alone.
    cards.removeIf([&](const LeavingCard &c) { return c.id == id; });
    cards.append(LeavingCard{id, connection, group, index, message, false, false});
    setLeaving(cards);
    runLeaving(id);
}

std::function<void(const QString &)> &ConnectionsUI::leavingStepHook()
{
    // One hook for the whole process, shared by all instances; callers replace it through the
    // returned reference.
    static std::function<void(const QString &)> hook;
    return hook;
}

void ConnectionsUI::runLeaving(const QString &id)
{
    assertMainThread();
    Q_ASSERT(m_clock);
    Clock &clock = *m_clock;
    clock.schedule(kLeavingWaitMs, [this, id] { leavingStep(id, 1); }, this);
}

// Step 1 follows the first wait, 2 the fade, 3 the close.
void ConnectionsUI::leavingStep(const QString &id, int step)
{
    const auto at = std::find_if(m_leaving.cbegin(), m_leaving.cend(), [&](const LeavingCard &c) { return c.id == id; });
    if (at == m_leaving.cend())
        return;
    const auto removeAll = [this, id] {
        QList<LeavingCard> cards = m_leaving;
        cards.removeIf([&](const LeavingCard &c) { return c.id == id; });
        setLeaving(cards);
    };
    // Acted on in step 1 alone, so a change of the setting does not alter a card that is already
    // fading.
    const bool still = m_reduceMotion ? m_reduceMotion() : m_desktop->reduceMotion();
    Q_ASSERT(m_clock);
    Clock &clock = *m_clock;
    QList<LeavingCard> cards = m_leaving;
    // The position found in m_leaving also fits the copy, which was taken from the same unchanged
    // list.
    LeavingCard &card = cards[at - m_leaving.cbegin()];
    if (step == 1) {
        if (still) {
            removeAll();
            return;
        }
        if (leavingStepHook())
            leavingStepHook()(QStringLiteral("fade"));
        card.fading = true;
        setLeaving(cards);
        clock.schedule(kLeavingFadeMs, [this, id] { leavingStep(id, 2); }, this);
    } else if (step == 2) {
        if (leavingStepHook())
            leavingStepHook()(QStringLiteral("close"));
        card.collapsing = true;
        setLeaving(cards);
        clock.schedule(kLeavingCloseMs, [this, id] { leavingStep(id, 3); }, this);
    } else {
        removeAll();
    }
}

} // namespace vellory
