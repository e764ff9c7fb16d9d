/*
 * Waits for the model to fall idle, runs a full connections check and judges its result and the
 * showing order against two lists kept in the defaults. The outcome decides whether those lists
 * are written for the next launch or removed.
 */
#include "selfcheck/session20/order_check.h"

#include "model/app_model.h"
#include "model/connections/connections_model.h"
#include "model/relations/relations_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session20/session20_rules.h"

#include <QPointer>

namespace vellory {

// Takes both a string list and a list of variants. One item that isn't text rejects the whole
// value, while an empty list gives an empty list, not none.
std::optional<QStringList> storedTextList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList out;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

QCoro::Task<bool> session20OrderTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    ConnectionsModel &connections = model.relations().connections();
    int idleInARow = 0;
    // Six idle looks in a row, 500 ms apart, end the wait; one busy look starts the count again.
    // After 120 looks, about a minute, the test goes on regardless.
    for (int look = 0; look < 120; ++look) {
        const bool idle = app && app->listener().isIdle() && connections.connectionChecks() == 0;
        idleInARow = idle ? idleInARow + 1 : 0;
        co_await pause(500);
        if (idleInARow >= 6)
            break;
    }
    // Checked after each wait, since the connections reference is unusable once the model is gone.
    if (!app)
        co_return false;
    co_await connections.checkConnections();
    if (!app)
        co_return false;
    const QList<Connection> afresh = connections.lastFullCheck();
    QStringList showing;
    for (const Connection &c : connections.shownConnections())
        showing << c.id;
    Defaults &defaults = Defaults::shared();
    const QString afreshKey = QString::fromLatin1(kOrderAfreshKey);
    const QString showingKey = QString::fromLatin1(kOrderShowingKey);
    const OrderOutcome outcome = orderOutcome(afresh, showing, storedTextList(defaults.value(afreshKey)),
                                              storedTextList(defaults.value(showingKey)));
    for (const QString &note : outcome.notes)
        harnessNote(note);
    // Removing both keys makes the next launch a first one again.
    if (outcome.secondLaunch) {
        defaults.remove(afreshKey);
        defaults.remove(showingKey);
    } else {
        QStringList afreshIDs;
        for (const Connection &c : afresh)
            afreshIDs << c.id;
        defaults.setValue(afreshKey, afreshIDs);
        defaults.setValue(showingKey, showing);
    }
    co_return outcome.holds;
}

} // namespace vellory
