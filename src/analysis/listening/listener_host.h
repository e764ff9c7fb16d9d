#pragma once
#include "library/memo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellory {

// What the Listener asks of the app model, which implements it and outlives the
// Listener. Every call comes on the main thread.
class ListenerHost
{
public:
    virtual ~ListenerHost() = default;

    // The heavy memos in the order they should be worked on.
    virtual QList<Memo> heavyOrder(const QList<Memo> &memos) = 0;
    // A stage ("sounds", "key and tempo", …) kept a result for a memo.
    virtual void onListened(const QString &memoID, const QString &stage) = 0;
    // The quick part of a run is over.
    virtual void onQuickFinished() = 0;
    // Every 30th heavy memo, while more remain.
    virtual void onHeavyProgress() = 0;
    // A run ended (or a start found nothing to do).
    virtual void onFinished() = 0;
    // How many memos the library holds, and their ids; nothing known gives the run's own.
    virtual int libraryCount() = 0;
    virtual std::optional<QStringList> libraryIDs() = 0;
    // Read out to screen-reader users ("All in." when a run ends with nothing queued).
    virtual void announce(const QString &text) = 0;
};

} // namespace vellory
