#pragma once
// The shared view state of the Connections page and the app-wide action toast. The app
// model owns the one instance; views watch its signals. Setting an equal value notifies
// nobody. Main thread only.
#include "analysis/connections/connection.h"
#include "analysis/connections/link_records.h"
#include "model/toast_action.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class Clock;
class Defaults;
class DesktopSettings;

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
    // Every connection id the user has been shown on the page, kept in "connectionsSeen".
    VELLORY_OBSERVED(QSet<QString>, seen, setSeen)
    // The ids new in this visit of the page, in the page's order.
    VELLORY_OBSERVED(QStringList, newThisVisit, setNewThisVisit)

public:
    // Reads "connectionsSeen" (a value that is not a list of strings reads as empty); the
    // clock times the leaving cards; `desktop` answers Reduce Motion. All must outlive this
    // object.
    void attach(Clock &clock, Defaults &defaults, DesktopSettings &desktop);

    // The page came on screen showing `ids` in this order: those not seen yet become this
    // visit's new ones, and all of them count as seen.
    void beginVisit(const QStringList &ids);
    // The shown list changed while the page is open: unseen ids join the new ones at the end.
    void noteNew(const QStringList &ids);
    // Adds the ids to the seen set and writes it whole, sorted; nothing when all are known.
    void markSeen(const QStringList &ids);

    // Replaces any card with the same id by a new one at the end, neither fading nor
    // collapsing, and starts its way out (runLeaving).
    void addLeavingCard(const QString &id, const std::optional<Connection> &connection,
                        const std::optional<LinkGroup> &group, int index, const QString &message);
    // The card's way out, found again by id at every step: 1.5 s, then fading; 0.17 s
    // later collapsing; 0.2 s later gone. With Reduce Motion gone after 1.5 s. A card
    // that went meanwhile ends it quietly.
    void runLeaving(const QString &id);
    // Told "fade" and "close" as those steps begin (the self-check harness listens).
    static std::function<void(const QString &step)> &leavingStepHook();
    // Reduce Motion as the leaving steps read it (the desktop's setting unless replaced).
    void setReduceMotion(std::function<bool()> reduceMotion) { m_reduceMotion = std::move(reduceMotion); }

private:
    void leavingStep(const QString &id, int step);
    Clock *m_clock = nullptr;
    Defaults *m_defaults = nullptr;
    DesktopSettings *m_desktop = nullptr;
    std::function<bool()> m_reduceMotion;
};

} // namespace vellory
