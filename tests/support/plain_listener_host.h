#pragma once
// A listener host for tests and benchmarks that run the Listener without the app model: it
// keeps the given order, knows no library (the run counts its own memos) and lets every
// report pass. Tests override what they watch.
#include "analysis/listening/listener_host.h"

namespace vellory::test {

struct PlainListenerHost : ListenerHost
{
    QList<Memo> heavyOrder(const QList<Memo> &memos) override { return memos; }
    void onListened(const QString &, const QString &) override {}
    void onQuickFinished() override {}
    void onHeavyProgress() override {}
    void onFinished() override {}
    int libraryCount() override { return 0; }
    std::optional<QStringList> libraryIDs() override { return std::nullopt; }
    void announce(const QString &) override {}
};

} // namespace vellory::test
