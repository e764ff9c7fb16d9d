// lyrics.json: what is kept, how it reads back, and what the app reads of it.
#include "analysis/listening/lyrics_file.h"
#include "lyrics_test_support.h"
#include "platform/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vellory::lyrics_testing {
namespace {

using LyricsFileTest = LyricsTest;

// Builds a lyrics file by hand, so a test can give it another version or leave out a key, which
// saving a LyricsFile would not allow. Memo "a" holds one line of one word; "b" and "c" are
// present but empty, so a full read gives three memos.
QByteArray lyricsJson(int version, bool withLocale = true, bool withNotThat = true)
{
    QJsonObject top{{"version", version},
                    {"memos", QJsonObject{{"a", QJsonArray{QJsonObject{{"words", QJsonArray{QJsonObject{
                                                 {"text", "Hold"}, {"start", 1.0}, {"end", 1.3}, {"confidence", 0.9}}}}}}},
                                          {"b", QJsonArray{}},
                                          {"c", QJsonArray{}}}}};
    if (withLocale)
        top.insert("locale", "en_US");
    if (withNotThat)
        top.insert("notThat", QJsonObject{{"my song", QJsonArray{"holding on", "holding on"}}});
    return QJsonDocument(top).toJson();
}

QString fileName() { return QString::fromLatin1(LyricsFile::kFileName); }

TEST_F(LyricsFileTest, SavesEveryKeyAndReadsTheSameStoreBack)
{
    LyricsFile lyrics;
    lyrics.locale = "en_US";
    lyrics.memos.insert("memo:1", sung({"hold on, I'm coming", "when the night comes"}));
    lyrics.memos.insert("memo:2", {});
    // The same hook is turned down twice on purpose: the list must come back with both entries,
    // not folded into one.
    lyrics.notThat.insert("my song", {"holding on", "holding on"});
    lyrics.save();

    EXPECT_EQ(LyricsFile::load(), lyrics);
    QFile f(stateFileLocation(fileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
    // QJsonObject gives its keys in alphabetical order, so this compares the whole set: an extra
    // key fails as much as a missing one.
    EXPECT_EQ(top.keys(), (QStringList{"locale", "memos", "notThat", "version"}));
    EXPECT_EQ(top["version"].toInt(), 1);
    const QJsonObject word = top["memos"]["memo:1"][0]["words"][0].toObject();
    EXPECT_EQ(word.keys(), (QStringList{"confidence", "end", "start", "text"}));
    EXPECT_EQ(top["memos"]["memo:2"].toArray().size(), 0) << "heard, and nothing usable sung";

    lyrics.locale.reset();
    lyrics.save();
    // Closing and opening again makes the second read start at the top of what the second save
    // wrote.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QJsonDocument::fromJson(f.readAll()).object().contains("locale")) << "absent, never null";
}

TEST_F(LyricsFileTest, MissingOrUnreadableFilesStartFresh)
{
    EXPECT_EQ(LyricsFile::load(), LyricsFile{}) << "no file yet";

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool setAside;
    };
    // Only the locale may be absent. One bad value is enough to reject the whole file: in the
    // third row the start is the text "1" instead of a number, and no part of the memo is kept.
    const Case cases[] = {
        {"without locale reads fine", lyricsJson(1, false, true), false},
        {"without notThat is unreadable as a whole", lyricsJson(1, true, false), true},
        {"a word with a text for a time", QByteArray(R"({"version":1,"memos":{"a":[{"words":[{"text":"x","start":"1","end":2,"confidence":1}]}]},"notThat":{}})"), true},
        {"not JSON", "lyrics", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a file set aside by the case before would
        // otherwise be counted among those left.
        QDir(dataFolder()).removeRecursively();
        writeDataFile(fileName(), c.bytes);
        // Capturing starts just before the load, so the single line expected below can only come
        // from reading the file.
        LogCapture log;
        const LyricsFile loaded = LyricsFile::load();
        const QStringList left = QDir(dataFolder()).entryList(QDir::Files);
        if (c.setAside) {
            EXPECT_EQ(loaded, LyricsFile{});
            // One file in all means the unreadable one was renamed rather than copied, and that
            // loading did not write a fresh lyrics.json in its place.
            ASSERT_EQ(left.size(), 1);
            EXPECT_TRUE(left.first().startsWith("lyrics.json.unreadable-")) << left.first().toStdString();
            EXPECT_EQ(log.lines().size(), 1);
        } else {
            EXPECT_FALSE(loaded.locale);
            // The two memos with empty lists count too: an empty list is a result, not a missing
            // entry.
            EXPECT_EQ(loaded.memos.size(), 3);
            EXPECT_EQ(left, QStringList{"lyrics.json"});
        }
    }
}

TEST_F(LyricsFileTest, AnotherVersionHearsEveryMemoAgainButKeepsLocaleAndTurnedDownHooks)
{
    // Saved files carry version 1, so 2 stands for any other version. The file is well formed, so
    // it is read in part instead of being set aside.
    writeDataFile(fileName(), lyricsJson(2));
    const LyricsFile loaded = LyricsFile::load();
    EXPECT_TRUE(loaded.memos.isEmpty());
    EXPECT_EQ(loaded.locale, "en_US");
    EXPECT_EQ(loaded.notThat.value("my song"), (QStringList{"holding on", "holding on"}));
}

TEST_F(LyricsFileTest, WordsHeardAfterAnOldFileSurviveTheNextLaunch)
{
    // An old file is read, a memo is heard and saved; the next launch must keep that memo
    // rather than see the old version again and empty everything.
    writeDataFile(fileName(), lyricsJson(2));
    // The loaded store must already carry the current version. If it kept the 2 from the file,
    // save() would write 2 again and the next load would drop memo "d".
    LyricsFile lyrics = LyricsFile::load();
    lyrics.memos.insert("d", sung({"a new line"}));
    lyrics.save();

    const LyricsFile nextLaunch = LyricsFile::load();
    EXPECT_EQ(nextLaunch.version, LyricsFile::kVersion);
    EXPECT_EQ(nextLaunch.memos.value("d"), sung({"a new line"}));
    EXPECT_EQ(nextLaunch.notThat, lyrics.notThat);
}

// An empty answer has three separate causes here: stems are not available, the memo was heard
// without words, or the memo has no entry at all. The caller gets the same empty list for each.
TEST_F(LyricsFileTest, HeardLinesAreEmptyWithoutStemsOrWithoutWords)
{
    LyricsFile lyrics;
    lyrics.memos.insert("sung", sung({"hold on"}));
    lyrics.memos.insert("silent", {});
    EXPECT_EQ(heardLines(lyrics, "sung", true), sung({"hold on"}));
    EXPECT_TRUE(heardLines(lyrics, "sung", false).isEmpty()) << "stems cannot be made on this computer";
    EXPECT_TRUE(heardLines(lyrics, "silent", true).isEmpty());
    EXPECT_TRUE(heardLines(lyrics, "never heard", true).isEmpty());
}

TEST_F(LyricsFileTest, CountsMemosThatSingWordsWithTheVocalsLabel)
{
    // With no songs given, all six memos are loose. Each id names the one thing that sets its memo
    // apart in the count.
    SongsModel &model = songs({memo("vocals", 1), memo("lower", 2), memo("humming", 3), memo("removed", 4),
                               memo("quiet", 5), memo("both", 6)},
                              {}, {"vocals", "lower", "humming", "removed", "quiet", "both"});
    model.setRemovedIDs({"removed"});
    const QHash<QString, QStringList> labels{{"vocals", {"Guitar", "Vocals"}}, {"lower", {"vocals"}},
                                             {"humming", {"Humming"}},          {"removed", {"Vocals"}},
                                             {"quiet", {"Vocals"}},             {"both", {"Humming", "Vocals"}}};
    LyricsFile lyrics;
    for (const char *id : {"vocals", "lower", "humming", "removed", "both"})
        lyrics.memos.insert(id, sung({"la la la"}));
    // "quiet" has the right label but no words, so the label alone must not be enough.
    lyrics.memos.insert("quiet", {});
    auto labelsOf = [&](const Memo &m) { return labels.value(m.id); };

    // Only "vocals" and "both" count: another label beside "Vocals" does no harm. "lower" fails
    // because the label is compared with its capital letter, "humming" lacks it, "removed" is
    // taken out of the library, and "quiet" has no lines.
    EXPECT_EQ(countMemosWithLyrics(model, labelsOf, [&](const QString &id) { return heardLines(lyrics, id, true); }), 2);
    EXPECT_EQ(countMemosWithLyrics(model, labelsOf, [&](const QString &id) { return heardLines(lyrics, id, false); }), 0);
}

} // namespace
} // namespace vellory::lyrics_testing
