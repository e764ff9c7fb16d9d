#pragma once
// Shared ground for the tidy tests: a songs model of memos with the recorder's default
// titles, a tidy model with its app links answered from fields, a hand-driven clock and
// timer, and captured log lines.
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "model/tidy/tidy_model.h"
#include "model_fixture.h"
#include "support/fake_tidy_links.h"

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
        songs = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
        songs->takeInLibrary(memos);
        links.songs = songs.get();
        tidy = std::make_unique<TidyModel>(*songs, clock, Defaults::shared(), SongNaming::shared(), SongRenames::shared(), links);
        return *tidy;
    }

    ManualClock clock;
    LogCapture log;
    std::unique_ptr<SongsModel> songs;
    std::unique_ptr<TidyModel> tidy;
    test::FakeTidyLinks links;
};

} // namespace vellory::testing
