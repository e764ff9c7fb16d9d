// The Part D check's frame and the two places where it could reach past its own work: the
// one song's export goes into a folder of our own (a link planted in the shared temporary
// folder, or inside ours, leads nowhere), and the removal step's undos stop at the user's
// own newest step.
#include "model/model_fixture.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/session26/part_d_check.h"
#include "selfcheck/session26/part_d_steps.h"
#include "study/memo_marks.h"
#include "model/study/study_actions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class PartDCheck : public ModelTest
{
protected:
    template <class T> std::optional<T> drive(QCoro::Task<T> task)
    {
        std::optional<T> out;
        [](std::optional<T> &result, QCoro::Task<T> t) -> QCoro::Task<> { result = co_await std::move(t); }(
            out, std::move(task));
        for (int i = 0; i < 400 && !out; ++i)
            clock.advance(50);
        return out;
    }
};

TEST_F(PartDCheck, WithoutASongOfThreeMemosItIsTheOneLineAndNothingChanges)
{
    AppModel &model = make({memo("a", "A", 1), memo("b", "B", 2), memo("c", "C", 3)},
                           sortOf({song("One", {"a", "b"}), song("Two", {"c"})}));
    const MarksFile before = model.study().marks().file();
    EXPECT_EQ(drive(session26PartDTest(model)), std::optional<bool>(false));
    EXPECT_FALSE(log.lines().filter("Part D test: needs a window and a song with three memos. Holds: false").isEmpty());
    EXPECT_EQ(model.study().marks().file(), before);
    EXPECT_FALSE(model.songs().canUndo());
}

TEST_F(PartDCheck, TheExportFolderIsOursAndALinkIsNeverFollowed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = outside.filePath(QStringLiteral("keep.m4a"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    // A link waiting under the name a predictable export folder would take.
    const QString guessed =
        QDir(QDir::tempPath()).filePath(QStringLiteral("s26-export-") + QString::number(QDateTime::currentSecsSinceEpoch()));
    const bool planted = QFile::link(outside.path(), guessed);

    const Result<QString> made = makeExportFolder();
    ASSERT_TRUE(made.ok());
    const QString folder = made.value();
    EXPECT_NE(QFileInfo(folder).canonicalFilePath(), QFileInfo(outside.path()).canonicalFilePath());
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_TRUE(folder.startsWith(privateTempRoot()));

    // What the export wrote, and a link inside our folder to the user's files.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Porch Light")));
    QFile take(QDir(folder).filePath(QStringLiteral("Porch Light/take 1.m4a")));
    ASSERT_TRUE(take.open(QIODevice::WriteOnly));
    take.close();
    QFile hidden(QDir(folder).filePath(QStringLiteral("Porch Light/.tmp")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    ASSERT_TRUE(QFile::link(outside.path(), QDir(folder).filePath(QStringLiteral("elsewhere"))));

    const ExportedFiles found = exportedFiles(folder);
    EXPECT_EQ(found.files, 1);
    ASSERT_EQ(found.folders.size(), 1);
    EXPECT_EQ(QFileInfo(found.folders.first()).fileName(), QStringLiteral("Porch Light"));

    EXPECT_TRUE(removeTreeNoFollow(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(victim)) << "the user's file behind the link is still there";
    if (planted)
        QFile::remove(guessed);
}

TEST_F(PartDCheck, TheUndosStopAtTheUsersOwnStep)
{
    SongsModel &songs = make({memo("a", "A", 1)}).songs();
    const QSet<QString> ids = memoIDSet(songs);
    const struct
    {
        const char *what;
        QSet<QString> found;
        int checkSteps;
        int undone;
    } cases[] = {
        {"the memos never come back to what was found", {QStringLiteral("gone")}, 2, 2},
        {"the memos are as found from the start", ids, 2, 0},
        {"the check made no step", {QStringLiteral("gone")}, 0, 0},
        {"more steps than the limit", {QStringLiteral("gone")}, 10, 8},
    };
    for (const auto &c : cases) {
        QStringList undone;
        songs.pushUndoAction([&undone] { undone << QStringLiteral("user"); });
        const UndoFloor floor(songs);
        for (int i = 0; i < c.checkSteps; ++i)
            songs.pushUndoAction([&undone] { undone << QStringLiteral("check"); });
        EXPECT_EQ(drive(undoBackToFound(songs, floor, c.found, 8)), std::optional<int>(c.undone)) << c.what;
        EXPECT_FALSE(undone.contains(QStringLiteral("user"))) << c.what;
        EXPECT_EQ(undone.size(), c.undone) << c.what;
        floor.undoToFloor(songs);
        songs.undo(); // the user's own, taken back by the test only
    }
}

} // namespace
} // namespace vellory::testing
