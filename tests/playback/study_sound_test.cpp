/*
 * Checks that study sound values are snapped to steps and limits, and that the remembered sounds
 * file gets the same treatment when loaded. The second test writes the state file by hand and then
 * loads, saves and loads again, so each step relies on the file the one before it left.
 */
#include "playback/study_sound.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vellory;

TEST(StudySound, ClampsOntoStepsAndRange)
{
    struct Case
    {
        double speed, pitch, varispeed;
        StudySound expected;
    };
    // Speeds go to the nearest 0.05 (0.97 to 0.95, 0.976 to 1.0) and pitch to the nearest 0.1.
    // Values out of range stop at the limit, but an infinite varispeed gives the neutral 1.0, not
    // the upper limit.
    const Case cases[] = {
        {0.97, 0.26, 0.97, {0.95f, 0.3f, 0.95f}},
        {0.976, 0.149, 0.976, {1.0f, 0.1f, 1.0f}},
        {0.3, 12.04, 0.3, {0.5f, 12.0f, 0.5f}},
        {2.3, -12.06, 2.3, {2.0f, -12.0f, 2.0f}},
        {3, 20, 0.1, {2.0f, 12.0f, 0.5f}},
        {std::nan(""), std::nan(""), INFINITY, {1.0f, 0.0f, 1.0f}},
    };
    for (const Case &c : cases) {
        const StudySound s = StudySound::clamped(c.speed, c.pitch, c.varispeed);
        EXPECT_FLOAT_EQ(s.speed, c.expected.speed) << c.speed;
        EXPECT_FLOAT_EQ(s.pitch, c.expected.pitch) << c.pitch;
        EXPECT_FLOAT_EQ(s.varispeed, c.expected.varispeed) << c.varispeed;
    }
}

TEST(StudySound, FileIsClampedOnReadingDropsNeutralAndSetsABrokenOneAside)
{
    const QString path = stateFileLocation(QString::fromLatin1(kSoundFileName));
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(R"({"a": {"speed": 3, "pitch": 20, "varispeed": 0.1}, "b": {"speed": 1, "pitch": 0, "varispeed": 1}})");
    }
    RememberedSounds loaded = loadRememberedSounds();
    // The entry "b" holds the neutral values, so it is gone after loading.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.value("a"), (StudySound{2.0f, 12.0f, 0.5f}));

    loaded.insert("c", StudySound{});
    saveRememberedSounds(loaded);
    EXPECT_EQ(loadRememberedSounds().keys(), QStringList{"a"});

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{ not json");
    }
    EXPECT_TRUE(loadRememberedSounds().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path)) << "the broken file is set aside";
    QDir folder(QFileInfo(path).absolutePath());
    EXPECT_EQ(folder.entryList({"sound.json.unreadable-*"}).size(), 1);
}
