/*
 * Runs the style store on a manual clock with a classifier that blocks on a semaphore, so a test
 * decides both when time passes and when a memo's classification may finish. Results land through
 * the event loop, so a test has to let it run before it looks at them. What is in memory is read
 * from the store's kept profiles and what is on disk by loading the state file again, which shows
 * when a save took place. The tests share that file's location, so its folder is removed before
 * and after each of them.
 */
#include "analysis/listening/styles.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class StylesTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(QFileInfo(path()).absolutePath()).removeRecursively(); }
    void TearDown() override
    {
        gate.release(1000); // no classification is left waiting
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
    }

    static QString path() { return stateFileLocation(QStringLiteral("styles.json")); }
    // Gives -1 when the file can't be loaded, which keeps "nothing saved" apart from a saved store
    // with no memos, which gives 0.
    static qsizetype savedCount()
    {
        const auto file = loadStateFile<StyleFile>(QStringLiteral("styles.json"));
        return file ? file->memos.size() : -1;
    }
    static void write(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static Memo memo(int i, std::optional<double> duration = 60.0)
    {
        Memo m;
        m.id = QStringLiteral("memo-%1").arg(i);
        m.url = QStringLiteral("/memos/%1.m4a").arg(i);
        m.duration = duration;
        return m;
    }
    static QList<Memo> memos(int count)
    {
        QList<Memo> list;
        for (int i = 0; i < count; ++i)
            list.append(memo(i));
        return list;
    }

    // Each classification waits for the test to let it through, so the pass moves one memo
    // at a time. The memo "/memos/3.m4a" cannot be classified.
    Styles::Classifier classifier()
    {
        // The closure uses the fixture's semaphore and counter, so the fixture must outlive the
        // calls. The count goes up after the gate, so it tells how many classifications were let
        // through, not how many are waiting.
        return [this](const QString &url) -> std::optional<StyleSound> {
            gate.acquire();
            asked.fetchAndAddRelaxed(1);
            // The slash keeps the match to one memo: "/memos/13.m4a" ends in "3.m4a" but not in
            // "/3.m4a".
            if (url.endsWith("/3.m4a"))
                return std::nullopt;
            return StyleSound{{{"guitar", 0.5}}, {{"guitar", 0.4}}, std::nullopt};
        };
    }
    // Lets one classification through, then runs the event loop until its result is kept. The 5000
    // ms are real time and don't move the manual clock. The expected size counts profiles that
    // were there before the pass too.
    static void hear(Styles &styles, QSemaphore &gate, qsizetype kept)
    {
        gate.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return styles.kept.size() == kept; }, 5000));
    }

    ManualClock clock;
    QSemaphore gate;
    // Atomic because classifications run off the test's thread, which reads the count.
    QAtomicInt asked = 0;
};

TEST_F(StylesTest, LoadsOnlyItsOwnVersion)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        qsizetype memos;
        bool fileStays;
    };
    // A file of another version is ignored but left in place, whereas one of this version that
    // can't be read is moved out of the way. The profiles are loaded by the constructor, so each
    // case writes its file first.
    const Case cases[] = {
        {"version 1", R"({"version": 1, "memos": {"a": {"mean": {"speech": 0.5}, "share": {}, "faint": ""}}})", 1, true},
        {"another version", R"({"version": 2, "memos": {"a": {"mean": {}, "share": {}}}})", 0, true},
        {"a profile without shares", R"({"version": 1, "memos": {"a": {"mean": {}}}})", 0, false},
    };
    for (const Case &c : cases) {
        write(c.bytes);
        Styles styles(clock, classifier());
        EXPECT_EQ(styles.kept.size(), c.memos) << c.name;
        EXPECT_EQ(QFile::exists(path()), c.fileStays) << c.name;
    }
    write(cases[0].bytes);
    // An empty faint label in the file must come back as present and empty; an absent one would
    // not equal QString().
    EXPECT_EQ(Styles(clock, classifier()).kept.value("a").faint, QString());
}

TEST_F(StylesTest, SavesAreDebouncedAndBumpsComeASecondLater)
{
    Styles styles(clock, classifier());
    QSignalSpy revisions(&styles, &Styles::revisionChanged);
    for (int i = 0; i < 5; ++i)
        styles.bumpSoon();
    clock.advance(999);
    EXPECT_EQ(revisions.count(), 0);
    clock.advance(1);
    EXPECT_EQ(revisions.count(), 1) << "one raise for the burst";
    EXPECT_EQ(styles.revision(), 1);

    styles.kept.insert("a", StyleSound{{{"piano", 0.3}}, {}, std::nullopt});
    // The calls come at 0, 1000 and 2000 ms and the loop ends at 3000. Counted from the first call
    // the save would be due by then, but each call starts the 3 seconds anew, so it is due at
    // 5000: 1999 ms more bring 4999, and the last one writes the file.
    for (int i = 0; i < 3; ++i) {
        styles.scheduleSave();
        clock.advance(1000);
    }
    clock.advance(1999);
    EXPECT_FALSE(QFile::exists(path()));
    clock.advance(1);
    EXPECT_EQ(savedCount(), 1) << "3 seconds after the last call";
}

TEST_F(StylesTest, ThePassHearsMemosWithoutProfilesOneByOne)
{
    Styles styles(clock, classifier());
    styles.kept.insert("memo-0", StyleSound{});
    // Of memo-0 to memo-26 the first has a profile already, which leaves 26 to hear. The two added
    // next are skipped for their length, one under a second and one unknown.
    QList<Memo> list = memos(27);
    list.append(memo(90, 0.9));
    list.append(memo(91, std::nullopt));
    QSignalSpy filling(&styles, &Styles::fillingChanged);
    LogCapture capture;

    styles.fill(list, [] { return false; });
    EXPECT_TRUE(styles.filling());
    styles.fill(memos(40), [] { return false; }); // a second pass while one runs changes nothing
    for (int heard = 1; heard <= 26; ++heard) {
        // One second of manual time for each memo gives the 26.0 s in the log line at the end.
        clock.advance(1000);
        hear(styles, gate, 1 + heard);
        if (heard == 10 || heard == 20) {
            EXPECT_EQ(savedCount(), 1 + heard) << "written after every tenth memo";
        }
        // The eleventh memo makes 12 profiles in memory while the file still has the 11 written
        // after the tenth.
        if (heard == 11) {
            EXPECT_EQ(savedCount(), 11);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !styles.filling(); }, 5000));
    EXPECT_EQ(asked.loadRelaxed(), 26) << "not the memo kept already, nor the short or unknown ones";
    // 26 is no multiple of ten, so the last six profiles are on disk only because the end of the
    // pass saves too.
    EXPECT_EQ(savedCount(), 27);
    EXPECT_EQ(styles.kept.value("memo-3"), StyleSound{}) << "a memo that cannot be heard is never tried again";
    // Once on and once off; the second call to fill raised nothing.
    EXPECT_EQ(filling.count(), 2);
    EXPECT_TRUE(capture.contains("Style pass: 26 memos heard in 26.0 s"));
}

TEST_F(StylesTest, ThePassWaitsWhileListeningIsBusy)
{
    Styles styles(clock, classifier());
    bool busy = true;
    styles.fill(memos(3), [&] { return busy; });
    QCoreApplication::processEvents();
    clock.advance(6000);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.loadRelaxed(), 0);
    // Listening kept a profile for the first memo meanwhile: the pass leaves it be.
    styles.kept.insert("memo-0", StyleSound{{{"speech", 0.9}}, {}, std::nullopt});
    busy = false;
    clock.advance(2000);
    // memo-0 is there already, so the first result brings the count to 2 and the second to 3.
    hear(styles, gate, 2);
    hear(styles, gate, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !styles.filling(); }, 5000));
    EXPECT_EQ(styles.kept.value("memo-0").mean.value("speech"), 0.9);
    EXPECT_EQ(asked.loadRelaxed(), 2);
}

TEST_F(StylesTest, ForgettingStopsThePass)
{
    Styles styles(clock, classifier());
    styles.kept.insert("old", StyleSound{});
    bool busy = true;
    styles.fill(memos(5), [&] { return busy; });
    QCoreApplication::processEvents();
    // Leaves a save pending, so that the wait further down would show it if forgetting did not
    // cancel it.
    styles.scheduleSave();
    LogCapture capture;
    styles.forgetAll();
    // No classification is out, as the pass was held up by busy, so it ends within the call
    // without the event loop running.
    EXPECT_FALSE(styles.filling());
    EXPECT_TRUE(styles.kept.isEmpty());
    EXPECT_TRUE(capture.contains("Style pass: 0 memos heard in 0.0 s"));
    clock.advance(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.loadRelaxed(), 0);
    EXPECT_EQ(savedCount(), 0) << "the ending pass saved the emptied store; the pending save never ran";

    // A memo being heard when the store is forgotten still lands, then the pass ends.
    busy = false;
    styles.fill(memos(5), [&] { return busy; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.available() == 0 && styles.filling(); }, 1000));
    QCoreApplication::processEvents();
    styles.forgetAll();
    // The gate has had no release, so a classification already begun can't finish, and the pass
    // stays on until its result is in.
    EXPECT_TRUE(styles.filling());
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !styles.filling(); }, 5000));
    // The result arrives after the store was emptied and is kept; memo-1 to memo-4 are never
    // heard.
    EXPECT_EQ(styles.kept.keys(), QStringList{"memo-0"});
    EXPECT_EQ(savedCount(), 1);
}

} // namespace
} // namespace vellory
