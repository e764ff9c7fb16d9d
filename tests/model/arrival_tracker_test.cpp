// New recordings while the app runs: a file still being written is followed until it has
// been quiet for 2 s, then the library is read once; the words about it.
#include "model/arrivals/arrival_texts.h"
#include "model/arrivals/arrival_tracker.h"
#include "model/arrivals/arrivals_model.h"
#include "model_fixture.h"
#include "platform/logger.h"

#include <QTemporaryDir>
#include "support/eventually.h"
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

TEST(ArrivalTrackerTest, FixedExamplesHold)
{
    EXPECT_TRUE(arrivalTrackerExamplesHold());
    EXPECT_TRUE(newRecordingTextExamplesHold());
}

TEST(ArrivalTrackerTest, LooksAtOneFile)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto at = [&](double s) { return t0.addMSecs(qint64(s * 1000)); };
    const auto one = [](const ArrivalTracker::Update &u) {
        return u.settled.isEmpty() ? (u.unsettled.isEmpty() ? "none" : "unsettled") : "settled";
    };
    const QString name = QStringLiteral("take.m4a");
    // Stamped in the future: unsettled until 2 s after that stamp.
    ArrivalTracker future;
    EXPECT_STREQ(one(future.update({{name, 10, at(3)}}, at(0))), "unsettled");
    EXPECT_STREQ(one(future.update({{name, 10, at(3)}}, at(4.5))), "unsettled");
    EXPECT_STREQ(one(future.update({{name, 10, at(3)}}, at(5))), "settled");
    // A size change restarts the wait from the look that saw it.
    ArrivalTracker growing;
    growing.update({{name, 10, at(-60)}}, at(0));
    EXPECT_STREQ(one(growing.update({{name, 10, at(-60)}}, at(0.5))), "settled");
    EXPECT_STREQ(one(growing.update({{name, 20, at(-60)}}, at(1))), "unsettled");
    EXPECT_STREQ(one(growing.update({{name, 20, at(-60)}}, at(2.5))), "unsettled");
    EXPECT_STREQ(one(growing.update({{name, 20, at(-60)}}, at(3))), "settled");
    // Gone and back: seen for the first time again, passed-over mark forgotten.
    growing.passOver({{name, 20, at(-60)}});
    growing.update({}, at(4));
    EXPECT_TRUE(growing.seen().isEmpty());
    EXPECT_STREQ(one(growing.update({{name, 20, at(-60)}}, at(5))), "unsettled");
}

TEST(ArrivalTrackerTest, ListsAudioFilesTheLibraryDoesNotHold)
{
    QTemporaryDir dir;
    for (const char *name : {"A.M4A", ".hidden.m4a", "notes.txt", "held.m4a", "b.flac"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.m4a"));
    QStringList names;
    LogCapture log;
    for (const ArrivalFile &file : listArrivalFiles({dir.path()}, {QStringLiteral("held.m4a")}))
        names.append(file.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{".hidden.m4a", "A.M4A", "b.flac"}));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Listing an arrivals folder, access granted: true")});
}

TEST_F(ModelTest, ArrivalLoopReadsOnceWhenANewFileStopsChanging)
{
    QTemporaryDir recordings;
    clock.setNow(QDateTime::currentDateTimeUtc());
    library.memos = {memo("a", "A")};
    AppModel &m = make({}, sortOf({}, {"a"}));
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    m.setScreen(Screen::songs);
    const int readsBefore = library.reads;

    QFile file(recordings.filePath("New Recording.m4a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // Quiet is counted from the file's own time, which a loaded machine puts well past the clock's
    // start: the clock starts again there, so the looks count only the quiet.
    clock.setNow(QFileInfo(file).lastModified().toUTC());
    Memo arrived = memo("new", "New Recording");
    arrived.url = recordings.filePath("New Recording.m4a");
    library.memos.append(arrived);
    m.arrivals().pokeArrivals();
    // Half-second looks: the file is read only once it has been quiet for 2 s.
    int looks = 0;
    while (library.reads == readsBefore && looks < 12) {
        // One look lists the folder and then waits on the clock.
        ASSERT_TRUE(test::eventually([&] { return m.arrivals().arrivalLooks() == looks + 1; }));
        ++looks;
        clock.advance(500);
    }
    ASSERT_TRUE(test::eventually([&] { return library.reads == readsBefore + 1; }));
    EXPECT_GE(looks, 4);
    EXPECT_LE(looks, 6);
    EXPECT_TRUE(m.songs().memos().contains("new"));
    // Quiet looks after that, and the loop ends on its own.
    for (int i = 0; i < 6 && m.arrivals().arrivalLoopRunning(); ++i) {
        const int seen = m.arrivals().arrivalLooks();
        clock.advance(500);
        ASSERT_TRUE(test::eventually(
            [&] { return m.arrivals().arrivalLooks() > seen || !m.arrivals().arrivalLoopRunning(); }));
    }
    EXPECT_FALSE(m.arrivals().arrivalLoopRunning());
    EXPECT_EQ(library.reads, readsBefore + 1);
}

} // namespace
} // namespace vellory::testing
