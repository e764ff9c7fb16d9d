#pragma once
// Made-up sung words and a songs model to hang them on, for the lyrics, hook and search tests.
#include "analysis/listening/heard_word.h"
#include "library/memo.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/memos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>
#include <memory>

namespace vellory::lyrics_testing {

// "Take <id>", a minute long.
inline Memo memo(const QString &id, int minutes) { return test::memo(id, QStringLiteral("Take ") + id, minutes, 60.0); }

inline QUuid songID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")), name);
}

// One line per text, each made like the self-checks make theirs.
inline QList<HeardLine> sung(const QStringList &texts)
{
    QList<HeardLine> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append(HeardLine::example(texts[i], 10.0 * double(i)));
    return lines;
}

inline void writeDataFile(const QString &name, const QByteArray &bytes)
{
    const QString location = stateFileLocation(name);
    QDir().mkpath(QFileInfo(location).absolutePath());
    QFile f(location);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A fresh data folder, and a songs model over the given songs, loose memos and memos.
class LyricsTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(dataFolder()).removeRecursively(); }
    void TearDown() override
    {
        model.reset();
        QDir(dataFolder()).removeRecursively();
    }

    SongsModel &songs(const QList<Memo> &memos, const QList<Song> &songList, const QStringList &loose = {})
    {
        SortState state;
        state.songs = songList;
        state.looseIDs = loose;
        state.rulesVersion = kCurrentRulesVersion;
        writeDataFile(QStringLiteral("sort.json"), *encodeStateJson(state));
        model = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
        model->takeInLibrary(memos);
        return *model;
    }

    ManualClock clock;
    std::unique_ptr<SongsModel> model;
};

} // namespace vellory::lyrics_testing
