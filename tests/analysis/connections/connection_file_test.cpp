/*
 * Covers what is kept when the connections file is loaded, how connection ids are built and split
 * again, and how fair test reports are saved in a folder. The load rules run on a real file in a
 * temporary folder, because a bad file being set aside shows only as the file leaving its place.
 * The id tests rest on one format, the kind and then two sorted ends with bars between them.
 */
#include "analysis/connections/connection.h"
#include "analysis/connections/fair_test.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The memos stand as B then A while the id has them sorted, and both songs are absent; the record
// still has to load.
const char *const kConnection =
    R"({"id":"memoToMemo|A|B","kind":"memoToMemo","memoA":"B","memoB":"A","score":0.5,"reasons":[],"when":"","monthsApart":0})";

struct Loaded
{
    ConnectionsFile file;
    bool setAside = false;
};

Loaded load(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString location = dir.filePath("connections.json");
    QFile f(location);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    Loaded out{readConnectionsFile(bytes, location), false};
    // Has to be asked here: dir deletes the folder on return, and after that the file would be
    // gone in every case.
    out.setAside = !QFile::exists(location);
    return out;
}

// An older version loses its connections, keeps its notTheSame answers and stays in place. In
// version 5 one bad record or list sets the whole file aside and empties the connections, yet the
// answers are still rescued; text that is not JSON leaves none. The version reads 5 in all rows.
TEST(ConnectionsFile, LoadRules)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int connections;
        QStringList notTheSame;
        bool settled;
        bool setAside;
    } cases[] = {
        {"version 5 whole", QByteArray(R"({"version":5,"connections":[)") + kConnection + R"(],"notTheSame":["x"],"settled":["a"]})",
         1, {"x"}, true, false},
        {"version 4 keeps only the answers", QByteArray(R"({"version":4,"connections":[)") + kConnection + R"(],"notTheSame":["x","y"]})",
         0, {"x", "y"}, false, false},
        {"no songA still reads", QByteArray(R"({"version":5,"connections":[)") + kConnection + R"(],"notTheSame":[]})", 1, {}, false,
         false},
        {"a connection without monthsApart: set aside, answers kept",
         R"({"version":5,"connections":[{"id":"x","kind":"memoToMemo","memoA":"a","memoB":"b","score":1,"reasons":[],"when":""}],"notTheSame":["keep|me"]})",
         0, {"keep|me"}, false, true},
        {"an unknown kind is a bad record too",
         R"({"version":5,"connections":[{"id":"x","kind":"memoToBand","memoA":"a","memoB":"b","score":1,"reasons":[],"when":"","monthsApart":0}],"notTheSame":["k"]})",
         0, {"k"}, false, true},
        {"a wrongly typed settled list", R"({"version":5,"connections":[],"notTheSame":["k"],"settled":"no"})", 0, {"k"}, false,
         true},
        {"not JSON", "{oops", 0, {}, false, true},
    };
    for (const Case &c : cases) {
        const Loaded loaded = load(c.bytes);
        EXPECT_EQ(loaded.file.version, 5) << c.name;
        EXPECT_EQ(loaded.file.connections.size(), c.connections) << c.name;
        EXPECT_EQ(loaded.file.notTheSame, c.notTheSame) << c.name;
        EXPECT_EQ(loaded.file.settled.has_value(), c.settled) << c.name;
        EXPECT_EQ(loaded.setAside, c.setAside) << c.name;
    }
}

TEST(ConnectionsFile, IdsSortTheirEndsAndWriteNoAbsentSong)
{
    EXPECT_EQ(Connection::makeID(Connection::memoToMemo, "B", "A"), "memoToMemo|A|B");
    EXPECT_EQ(Connection::makeID(Connection::memoToMemo, "A", "B"), "memoToMemo|A|B");
    Connection c;
    c.kind = Connection::memoToSong;
    // Given in lower case, but the JSON must carry it in upper case.
    c.songB = QUuid("{00000000-0000-0000-0000-0000000000aa}");
    const QByteArray json = *encodeStateJson(c);
    EXPECT_FALSE(json.contains("songA"));
    EXPECT_TRUE(json.contains("00000000-0000-0000-0000-0000000000AA"));
}

// A memo id may hold a bar itself, so each bar after the kind is a possible split, and both halves
// must be known memos. In lyric|a|b|x the split a + b|x fails because b|x is unknown, which leaves
// a|b + x.
TEST(MemoPairOfID, ReadsTheOneSplitWhoseHalvesAreMemos)
{
    const QSet<QString> memos{"a", "a|b", "c", "b|c", "x"};
    struct Case
    {
        QString id;
        std::optional<MemoPair> pair;
    } cases[] = {
        {"memoToMemo|a|x", MemoPair{"a", "x"}},
        {"lyric|a|b|x", MemoPair{"a|b", "x"}},
        {"memoToMemo|a|b|c", std::nullopt}, // a + b|c and a|b + c: two readings
        {"memoToSong|a|00000000-0000-0000-0000-0000000000AA", std::nullopt},
        {"memoToMemo|a|gone", std::nullopt},
        {"memoToMemo|", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(memoPairOfID(c.id, memos), c.pair) << c.id.toStdString();
}

TEST(FairTestFiles, DatedCopiesKeepOnlyTheNewest)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("eval");
    FairTest::Report report;
    // Five saves a second apart with three to keep: the copies of seconds 0 and 1 go. The undated
    // fairtest.json comes on top of the three and holds the last report.
    for (int k = 0; k < 5; ++k) {
        report.date = QDateTime(QDate(2026, 3, 1), QTime(18, 4, k), Qt::UTC);
        EXPECT_EQ(FairTest::save(report, folder, 3), std::nullopt);
    }
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"fairtest-2026-03-01T18-04-02Z.json", "fairtest-2026-03-01T18-04-03Z.json",
                                  "fairtest-2026-03-01T18-04-04Z.json", "fairtest.json"}));
    QFile latest(QDir(folder).filePath("fairtest.json"));
    ASSERT_TRUE(latest.open(QIODevice::ReadOnly));
    const std::optional<FairTest::Report> back = FairTest::decode(latest.readAll());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, report);
}

TEST(FairTestFiles, FolderThatCannotBeMadeIsAnError)
{
    QTemporaryDir dir;
    // A plain file already holds the folder's name, so the folder cannot be created. An empty
    // return means success, so a value is the error.
    QFile blocker(dir.filePath("eval"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    EXPECT_TRUE(FairTest::save(FairTest::Report{}, dir.filePath("eval"), 20).has_value());
}

} // namespace
} // namespace vellory
