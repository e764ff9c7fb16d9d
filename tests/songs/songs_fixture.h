#pragma once
// Shared ground for the songs tests: a fresh data folder, a hand-driven clock, captured log
// lines, and small makers of memos and songs.
#include "library/memo.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/json_codec.h"
#include "store/state_file.h"
#include "support/memo_ids.h"
#include "support/memos.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace vellory::testing {

using test::memo;
using test::minute;

// A song with an id that follows from its name, so tests can name it again.
inline QUuid songID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")), name);
}

inline Song song(const QString &name, const QStringList &memoIDs, const QStringList &keys = {},
                 std::optional<bool> keepEmpty = std::nullopt)
{
    return Song{songID(name), name, keys, memoIDs, keepEmpty};
}

inline SortState sort(const QList<Song> &songs, const QStringList &loose = {},
                      std::optional<int> rulesVersion = kCurrentRulesVersion)
{
    SortState s;
    s.songs = songs;
    s.looseIDs = loose;
    s.rulesVersion = rulesVersion;
    return s;
}

inline QByteArray readData(const QString &name)
{
    QFile f(stateFileLocation(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool dataExists(const QString &name) { return QFileInfo::exists(stateFileLocation(name)); }

inline void writeData(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(stateFileLocation(name)).path());
    QFile f(stateFileLocation(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline void writeSort(const SortState &state) { writeData(QStringLiteral("sort.json"), *encodeStateJson(state)); }

inline std::optional<SortState> savedSort()
{
    if (!dataExists(QStringLiteral("sort.json")))
        return std::nullopt;
    return decodeStateJson<SortState>(readData(QStringLiteral("sort.json"))).value();
}

class SongsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(dataFolder()).removeRecursively();
        Clock::setShared(&clock);
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
    }
    void TearDown() override
    {
        model.reset();
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
        Clock::setShared(nullptr);
        QDir(dataFolder()).removeRecursively();
    }

    // A model that took in these memos over this saved sort (nothing saved: a sort from
    // scratch). The undo history starts empty.
    SongsModel &takeIn(const QList<Memo> &memos, const std::optional<SortState> &saved = std::nullopt)
    {
        if (saved)
            writeSort(*saved);
        model = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
        model->takeInLibrary(memos);
        return *model;
    }

    const Song *find(const QString &name) const
    {
        for (const Song &s : model->state().songs)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    ManualClock clock;
    LogCapture log;
    std::unique_ptr<SongsModel> model;
};

} // namespace vellory::testing
