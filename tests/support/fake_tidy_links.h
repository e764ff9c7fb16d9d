#pragma once
// What tidy names read of the app, answered from fields, with the toasts they showed and a
// timer that moves on by `perCall` at every look (the steady one when 0).
#include "model/tidy/tidy_model.h"
#include "songs/songs_model.h"

namespace vellory::test {

class FakeTidyLinks final : public TidyLinks
{
public:
    TidyModel::ListenCounters counters() const override { return listen; }
    QHash<QString, QString> junkReasons() const override { return junk; }
    TidiedFile tidied() const override { return kept; }
    void setTidied(const TidiedFile &file) override { kept = file; }
    int namingRevision() const override { return naming; }
    void raiseNamingRevision() override { ++naming; }
    void showActionToast(const QString &text, std::optional<QUuid> token) override { toasts.append({text, token}); }
    QHash<QString, int> rowsOnScreen() const override { return rows; }
    bool reduceMotion() const override { return motionReduced; }
    qint64 uptimeNs() const override { return perCall ? uptime += perCall : TidyModel::steadyNs(); }
    void clearToasts() override { toasts.clear(); }
    // Undoes on `songs` as the app's toast does; nothing happens without them.
    void undoFromToast(const QUuid &token) override
    {
        if (songs && !songs->undoIfLatest(token))
            toasts.append({"Something changed since. Ctrl+Z steps back one change at a time.", std::nullopt});
    }
    QSet<QString> pendingAutoNames() const override { return pending; }
    void clearPendingAutoNames() override { pending.clear(); }

    SongsModel *songs = nullptr;
    TidyModel::ListenCounters listen;
    QHash<QString, QString> junk;
    TidiedFile kept;
    int naming = 0;
    QList<std::pair<QString, std::optional<QUuid>>> toasts;
    QHash<QString, int> rows;
    bool motionReduced = false;
    QSet<QString> pending;
    mutable qint64 uptime = 0;
    qint64 perCall = 1'000'000; // every look at the timer sees 1 ms more
};

} // namespace vellory::test
