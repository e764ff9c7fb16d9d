#pragma once
// Shared ground for the app model tests: a fresh data folder and settings, a hand-driven
// clock, captured log lines, and a model over a small sort.
#include "library/memo.h"
#include "model/app_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/json_codec.h"
#include "store/state_file.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/memos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QUuid &id, std::ostream *os) { *os << id.toString().toStdString(); }

namespace vellory::testing {

using test::memo;
using test::minute;

inline QUuid songID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")), name);
}

inline Song song(const QString &name, const QStringList &memoIDs)
{
    return Song{songID(name), name, {}, memoIDs, std::nullopt};
}

inline SortState sortOf(const QList<Song> &songs, const QStringList &loose = {})
{
    SortState s;
    s.songs = songs;
    s.looseIDs = loose;
    s.rulesVersion = kCurrentRulesVersion;
    return s;
}

inline QString dataFolder() { return QFileInfo(sortFileLocation()).path(); }

inline void writeData(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(stateFileLocation(name)).path());
    QFile f(stateFileLocation(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readData(const QString &name)
{
    QFile f(stateFileLocation(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool dataExists(const QString &name) { return QFileInfo::exists(stateFileLocation(name)); }

template <class T>
void writeState(const QString &name, const T &value)
{
    writeData(name, *encodeStateJson(value));
}

// Services that answer from memory: a library read, a scan, a recently-deleted count.
struct FakeLibrary
{
    QList<Memo> memos;
    std::optional<QString> readError;
    int audioFiles = 0;
    std::optional<QString> scanError;
    int deleted = 0;
    int reads = 0;

    AppServices services()
    {
        AppServices s = AppServices::standard();
        s.readLibrary = [this](const QString &, const QSet<QString> &) -> Result<MemoLibrary::LoadResult> {
            ++reads;
            if (readError)
                return Result<MemoLibrary::LoadResult>::fail(*readError);
            MemoLibrary::LoadResult r;
            r.memos = memos;
            return r;
        };
        s.scanFolder = [this](const QString &) -> Result<FolderScan> {
            if (scanError)
                return Result<FolderScan>::fail(*scanError);
            FolderScan scan;
            for (int i = 0; i < audioFiles; ++i)
                scan.audioFiles.push_back({QStringLiteral("/r/%1.m4a").arg(i), {}, {}, 10});
            if (audioFiles > 0)
                scan.audioExtensions.insert(QStringLiteral("m4a"), audioFiles);
            return scan;
        };
        s.countRecentlyDeleted = [this](const QString &) { return deleted; };
        s.stemsAvailable = [] { return true; };
        s.warmStemModel = [] {}; // no model is loaded for a library in memory
        s.stemFilesExist = [](const QString &) { return true; };
        s.stemsAreOutdated = [](const QString &, const QString &) { return false; };
        return s;
    }
};

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(dataFolder()).removeRecursively();
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
    }
    void TearDown() override
    {
        app.reset();
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
        QDir(dataFolder()).removeRecursively();
    }

    // A model whose songs model took in these memos over this saved sort.
    AppModel &make(const QList<Memo> &memos = {}, const std::optional<SortState> &saved = std::nullopt)
    {
        if (saved)
            writeState(QStringLiteral("sort.json"), *saved);
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(),
                                         nextListener ? std::move(nextListener) : std::make_unique<test::FakeListener>(),
                                         nextPlayer ? std::move(nextPlayer) : std::make_unique<test::FakePlayer>(), AppStores::process());
        if (!memos.isEmpty())
            app->songs().takeInLibrary(memos);
        return *app;
    }

    // A drop's closing lines wait on the clock, at most half an hour, for the connections
    // round: let them end so nothing is left waiting when the test does.
    void finishDropClosingLines() { clock.advance(30 * 60 * 1000); }

    ManualClock clock;
    LogCapture log;
    FakeLibrary library;
    // What the next make() hands the model; in-memory ones unless the test set its own.
    std::unique_ptr<ListenerSeam> nextListener;
    std::unique_ptr<PlayerSeam> nextPlayer;
    std::unique_ptr<AppModel> app;
};

} // namespace vellory::testing
