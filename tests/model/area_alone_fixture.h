#pragma once
// What every test of one area of the app model on its own starts from: its own clock,
// settings on a throw-away file, a bare songs model, and the data folder emptied before and
// after each test. No app model is made.
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {

class AreaAloneTest : public ::testing::Test
{
protected:
    // A test's own SetUp calls this first and stops on its fatal failure.
    void SetUp() override
    {
        ASSERT_TRUE(settingsFolder.isValid());
        QDir(dataFolder()).removeRecursively();
    }
    void TearDown() override { QDir(dataFolder()).removeRecursively(); }
    // Where the state files (sort.json and the rest) are kept.
    static QString dataFolder() { return QFileInfo(sortFileLocation()).path(); }

    QTemporaryDir settingsFolder;
    ManualClock clock;
    Defaults defaults{settingsFolder.filePath(QStringLiteral("settings.ini"))};
    SongsModel songs{clock, &SongNaming::shared, &SongRenames::shared};
};

} // namespace vellory::testing
