#pragma once
// The shared view state of the Connections page and the app-wide action toast. The app
// model owns the one instance; views watch its signals. Setting an equal value notifies
// nobody.
#include "analysis/connections/connection.h"
#include "analysis/connections/link_records.h"
#include "model/toast_action.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

// A pending question whether to fold whole songs into one.
struct MergeQuestion
{
    QStringList ids;       // memo ids
    QList<QUuid> sources;  // song ids
    QUuid target;
    std::optional<Connection> connection;
    QStringList sourceNames;
    QString targetName;
    bool operator==(const MergeQuestion &) const = default;
};

// A connection card on its way off the Connections page.
struct LeavingCard
{
    QString id;
    std::optional<Connection> connection;
    std::optional<LinkGroup> group;
    int index = 0; // its place in the shown list
    QString message;
    bool fading = false;
    bool collapsing = false;
    bool operator==(const LeavingCard &) const = default;
};

class ConnectionsUI : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    VELLORY_OBSERVED(std::optional<ToastAction>, toastAction, setToastAction)
    VELLORY_OBSERVED(std::optional<MergeQuestion>, mergeQuestion, setMergeQuestion)
    VELLORY_OBSERVED(QList<LeavingCard>, leaving, setLeaving)

public:
    // Replaces any card with the same id by a new one at the end, neither fading nor
    // collapsing. The page takes it away once it has faded.
    void addLeavingCard(const QString &id, const std::optional<Connection> &connection,
                        const std::optional<LinkGroup> &group, int index, const QString &message)
    {
        QList<LeavingCard> cards = m_leaving;
        cards.removeIf([&](const LeavingCard &c) { return c.id == id; });
        cards.append(LeavingCard{id, connection, group, index, message, false, false});
        setLeaving(cards);
    }
};

} // namespace vellory
