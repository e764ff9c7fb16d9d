#pragma once
// Shared ground for the tidy tests: a songs model of memos with the recorder's default
// titles, a tidy model with its app hooks answered from fields, a hand-driven clock and
// timer, and captured log lines.
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "model/tidy/tidy_model.h"
#include "model_fixture.h"

namespace vellory::testing {

class TidyModelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        QDir(dataFolder()).removeRecursively();
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        SongNaming::resetSharedForTesting();
        Defaults::shared().setValue("namingScheme", "plainWords");
    }
    void TearDown() override
    {
        tidy.reset();
        songs.reset();
        SongNaming::resetSharedForTesting();
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
        QDir(dataFolder()).removeRecursively();
    }

    // A library of `count` memos with the recorder's default titles (messy names), the
    // first four in a song, the rest in Loose ideas.
    TidyModel &make(int count, const QHash<QString, QString> &titles = {})
    {
        QList<Memo> memos;
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            const QString id = QString("m%1").arg(i, 3, 10, QChar('0'));
            memos.append(memo(id, titles.value(id, QString("New Recording %1").arg(i + 1)), i));
            ids.append(memos.last().id);
        }
        writeState("sort.json", sortOf({song("Velvet Sky", ids.mid(0, 4))}, ids.mid(4)));
        songs = std::make_unique<SongsModel>();
        songs->takeInLibrary(memos);
        TidyModel::Hooks h;
        h.counters = [this] { return counters; };
        h.junkReasons = [this] { return junk; };
        h.tidied = [this] { return tidied; };
        h.setTidied = [this](const TidiedFile &f) { tidied = f; };
        h.namingRevision = [this] { return namingRevision; };
        h.raiseNamingRevision = [this] { ++namingRevision; };
        h.showActionToast = [this](const QString &text, std::optional<QUuid> token) { toasts.append({text, token}); };
        h.rowsOnScreen = [this] { return rows; };
        h.reduceMotion = [this] { return reduceMotion; };
        h.uptimeNs = [this] { return uptime += perCall; };
        h.clearToasts = [this] { toasts.clear(); };
        h.undoFromToast = [this](const QUuid &token) {
            if (!songs->undoIfLatest(token))
                toasts.append({"Something changed since. Ctrl+Z steps back one change at a time.", std::nullopt});
        };
        h.pendingAutoNames = [this] { return pending; };
        h.clearPendingAutoNames = [this] { pending.clear(); };
        tidy = std::make_unique<TidyModel>(*songs, clock, Defaults::shared(), SongNaming::shared(), SongRenames::shared(), std::move(h));
        return *tidy;
    }

    ManualClock clock;
    LogCapture log;
    std::unique_ptr<SongsModel> songs;
    std::unique_ptr<TidyModel> tidy;
    TidyModel::ListenCounters counters;
    QHash<QString, QString> junk;
    TidiedFile tidied;
    int namingRevision = 0;
    QList<std::pair<QString, std::optional<QUuid>>> toasts;
    QHash<QString, int> rows;
    bool reduceMotion = false;
    QSet<QString> pending;
    qint64 uptime = 0;
    qint64 perCall = 1'000'000; // every look at the timer sees 1 ms more
};

} // namespace vellory::testing
