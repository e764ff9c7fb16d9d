// The stem dump on a small library: which memos go in (the current model's unfailed records
// with both files), the rows of a stem (a zero-length window measured over 1 s, -120 where no
// level came), a stem no classifier read left out, newest first, and the file and line.
#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "platform/work_pool.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "selfcheck/session25-part1/stem_dump.h"
#include "support/fake_listener.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using DumpWindows = QList<SoundLabeler::Window>;

class Session25StemDump : public SelfCheckLaunchTest
{
protected:
    // Keeps a record for the memo and writes the files asked for. It needs the app, so make() has
    // to come first.
    void stems(const QString &id, const StemRecord &record, bool voice = true, bool music = true)
    {
        test::fake(app->listener()).keptStems().insert(id, record);
        QDir().mkpath(stemFolder(id));
        for (const auto &[has, path] : {std::pair{voice, stemVoiceURL(id)}, std::pair{music, stemMusicURL(id)}})
            if (has) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("x");
            }
    }
    static StemRecord current() { return StemRecord{QString::fromLatin1(kStemModelID), 30}; }
    // Runs the dump to its end; the readers answer from the tables below.
    bool run()
    {
        std::optional<bool> result;
        // The fixture is passed as a parameter because the lambda is gone before the coroutine
        // ends.
        [](Session25StemDump *self, std::optional<bool> &out) -> QCoro::Task<> {
            out = co_await session25StemDump(*self->app, self->readers);
        }(this, result);
        // Each turn gives the worker threads up to 5 ms and then delivers waiting events on this
        // thread, where the coroutine can go on. The 2000 turns limit the waiting for the pool to
        // about ten seconds, so a dump that hangs fails the test instead of blocking it.
        for (int i = 0; i < 2000 && !result; ++i) {
            workPool().waitForDone(5);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }
    // A missing file gives an empty list, which the tests catch by checking the size before they
    // look at an entry.
    QJsonArray dumped() const
    {
        QFile f(QDir(dataFolder()).filePath("eval/stemdump.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value("memos").toArray();
    }
    StemDumpReaders readers{
        [](const QString &path) -> std::optional<DumpWindows> {
            if (path.contains("unreadable") && path.endsWith("music.m4a"))
                return std::nullopt;
            // The second window has length 0, the case in which the dump has to choose a length
            // itself.
            return DumpWindows{{0, {{"Vocals", 0.75}}, 0.975}, {0.5, {{"Guitar", 0.5}}, 0}};
        },
        [](const QString &path, const DumpWindows &windows) -> std::optional<std::vector<double>> {
            if (path.contains("unmeasured"))
                return std::nullopt;
            // The level names the length it was measured over.
            return std::vector<double>{-10.0 - windows.at(0).length, -10.0 - windows.at(1).length};
        }};
};

TEST_F(Session25StemDump, OnlyTheCurrentModelsWholeUnfailedSplitsGoInNewestFirst)
{
    // The numbers set the order: "new" with 5 comes before "old" with 1. Of the three others each
    // breaks one condition, namely the model, the failed flag or the second file, and their
    // numbers lie between, so one let in by mistake would land between the two.
    make({memo("old", "Old", 1), memo("new", "New", 5), memo("other", "Other", 4), memo("failed", "Failed", 3),
          memo("voiceonly", "Voice only", 2)});
    QDir().mkpath(QDir(dataFolder()).filePath("eval"));
    stems("old", current());
    stems("new", current());
    StemRecord other = current();
    other.model = "another-model-2";
    stems("other", other);
    StemRecord failed = current();
    failed.failed = true;
    stems("failed", failed);
    stems("voiceonly", current(), true, false);

    EXPECT_TRUE(run());
    const QJsonArray memos = dumped();
    ASSERT_EQ(memos.size(), 2);
    EXPECT_EQ(memos.at(0)["id"].toString(), "new");
    EXPECT_EQ(memos.at(1)["id"].toString(), "old");
    EXPECT_EQ(memos.at(0)["duration"].toDouble(), 30);
    EXPECT_EQ(count("Stem dump: 2 memos written. Holds: true"), 1);
}

TEST_F(Session25StemDump, RowsMeasureAZeroLengthWindowOverASecondAndMarkMissingLevels)
{
    // The second memo has no length of its own. Its record carries the same 30 as the others, so
    // the 0 expected below shows that the duration isn't taken from the record.
    make({memo("unmeasured", "Quiet", 1), memo("unreadable", "Odd", 2, std::nullopt)});
    QDir().mkpath(QDir(dataFolder()).filePath("eval"));
    stems("unmeasured", current());
    stems("unreadable", current());
    EXPECT_TRUE(run());
    const QJsonArray memos = dumped();
    ASSERT_EQ(memos.size(), 2);

    const QJsonObject odd = memos.at(0).toObject();
    EXPECT_EQ(odd["duration"].toDouble(), 0) << "no length known";
    EXPECT_FALSE(odd.contains("music")) << "a stem no classifier read";
    const QJsonArray voice = odd["voice"].toArray();
    ASSERT_EQ(voice.size(), 2);
    // A row holds the start, the length, the level and the sounds with their confidence. The level
    // reader answers -10 minus the length it was given, here -10.975.
    EXPECT_EQ(voice.at(0).toArray(), (QJsonArray{0, 0.975, -10.975, QJsonObject{{"Vocals", 0.75}}}));
    // The level of -11 proves that the reader was given a length of 1 and not 0, which would have
    // answered -10.
    EXPECT_EQ(voice.at(1).toArray(), (QJsonArray{0.5, 1, -11, QJsonObject{{"Guitar", 0.5}}}));

    const QJsonArray quiet = memos.at(1)["music"].toArray();
    ASSERT_EQ(quiet.size(), 2);
    // The rows stay in the dump when no level could be measured; only their level is replaced.
    EXPECT_EQ(quiet.at(0).toArray().at(2), QJsonValue(-120));
    EXPECT_EQ(quiet.at(1).toArray().at(2), QJsonValue(-120));
}

TEST_F(Session25StemDump, NothingToDumpWritesAnEmptyListAndFails)
{
    // The memo has no kept split, so the list stays empty. The file is written all the same, as
    // compact JSON without a line end, and only the result tells of the failure.
    make({memo("a", "A", 1)});
    QDir().mkpath(QDir(dataFolder()).filePath("eval"));
    EXPECT_FALSE(run());
    QFile f(QDir(dataFolder()).filePath("eval/stemdump.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{\"memos\":[]}");
    EXPECT_EQ(count("Stem dump: 0 memos written. Holds: false"), 1);
}

TEST_F(Session25StemDump, WithoutTheEvalFolderNothingIsWrittenAndTheLineStands)
{
    // Unlike the other tests this one doesn't make the eval folder first. The result still counts
    // the memo collected, whether or not the file could be written.
    make({memo("a", "A", 1)});
    stems("a", current());
    EXPECT_TRUE(run());
    // The closing line makes the eval folder for the notes, after the write was given up.
    EXPECT_FALSE(QFileInfo::exists(QDir(dataFolder()).filePath("eval/stemdump.json")));
    EXPECT_EQ(count("Stem dump: 1 memos written. Holds: true"), 1);
}

} // namespace
} // namespace vellory::testing
