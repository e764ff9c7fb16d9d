/*
 * Checks that the notes found in memos survive being written to melody.json and read back, and
 * that incomplete JSON is refused. One test goes through the file on disk and looks at the raw
 * JSON as well as the loaded value; the other decodes bytes directly, with no file involved.
 */
#include "analysis/features/pitch_note.h"
#include "store/state_file.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(MelodyFile, SavesAndLoadsThroughTheStateStore)
{
    MelodyFile file;
    // The values are start, length, pitch and strength, in that order. The pitch has a fraction so
    // that rounding to whole semitones would show.
    file.memos["memo-1"] = {{0.5, 0.25, 60.25, 0.8}, {1.0, 0.5, 62.0, 0.6}};
    file.memos["memo-2"] = {};
    saveStateFile(file, "melody.json");

    QFile saved(stateFileLocation("melody.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(saved.readAll()).object();
    EXPECT_EQ(root.value("version").toInt(), 1);
    const QJsonObject note = root.value("memos").toObject().value("memo-1").toArray().first().toObject();
    EXPECT_EQ(note.keys(), (QStringList{"length", "pitch", "start", "strength"}));
    EXPECT_EQ(note.value("pitch").toDouble(), 60.25);

    EXPECT_EQ(loadStateFile<MelodyFile>("melody.json"), file);
}

// Every key of a note is required: a note without its strength makes the file unreadable.
TEST(MelodyFile, ANoteMissingAKeyIsUnreadable)
{
    const QByteArray broken = R"({"version": 1, "memos": {"m": [{"start": 0, "length": 1, "pitch": 60}]}})";
    const QByteArray fine = R"({"version": 1, "memos": {"m": [{"start": 0, "length": 1, "pitch": 60, "strength": 0.5}]}})";
    EXPECT_FALSE(decodeStateJson<MelodyFile>(broken).ok());
    // The version is required as well, even when there are no memos to read.
    EXPECT_FALSE(decodeStateJson<MelodyFile>(R"({"memos": {}})").ok());
    auto decoded = decodeStateJson<MelodyFile>(fine);
    // Stops the test here on failure, since the next line reads the decoded value.
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(decoded->memos.value("m"), (std::vector<PitchNote>{{0, 1, 60, 0.5}}));
}

} // namespace
} // namespace vellory
