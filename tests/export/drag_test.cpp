/*
 * Plays the receiver of a drag: a render job is built from entries, a mime object is built on the
 * job, and asking that object for urls() or data() hands over the copies. What comes back is
 * compared with the disk, the log and the messages told to the user. Some tests drive the render
 * by hand instead, with start() and then wait(), before they read file(). Ready copies, the
 * drag-active flag, the current refs, the folder clock and the message hook are shared by the
 * process, so they have to be put back between tests.
 */
#include "export/drag_check.h"
#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "export/stretch_render.h"
#include "export/wav_format.h"
#include "export/write_guard.h"
#include "fixtures/audio_fixtures.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "support/eventually.h"
#include "support/printers.h"
#include "support/started_under_mask.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace vellory;

namespace {

class DragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ready drags and the active flag outlive a test; copies or refs left by an earlier one
        // would otherwise be found here.
        readyDrags().clear();
        setDragOutActive(false);
        ASSERT_TRUE(fixtures::writeTone(folder + "/one.wav", 440, 0.5));
        ASSERT_TRUE(fixtures::writeTone(folder + "/two.wav", 550, 0.8));
        // This file holds text under an audio name, so its render fails. It is the copy that can't
        // be made in the tests below.
        ASSERT_TRUE(fixtures::writeTextFile(folder + "/broken.m4a"));
    }
    // The folder test installs a clock that holds a reference to its own local variable. Going
    // back to real time here, even after a failed assertion, keeps that reference from being used
    // later.
    void TearDown() override { setDragFolderClock([] { return QDateTime::currentMSecsSinceEpoch(); }); }

    // Builds an entry without looking at the file. The song is the same for each entry, and is
    // what the IPRD check reads back from a finished copy.
    DragRender::Entry entry(const QString &id, const QString &file, const QString &name) const
    {
        ExportMetadata m;
        m.title = name;
        m.song = QStringLiteral("Velvet Sky");
        m.date = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
        return DragRender::Entry{id, folder + "/" + file, name, m};
    }

    // googletest makes a new fixture object for each test, so this runs once per test, before
    // SetUp() writes into the folder.
    QString folder = fixtures::freshFolder();
};

// Keeps the order of the urls. A url that is not a local file would show up as an empty name, not
// be dropped.
QStringList namesOf(const QList<QUrl> &urls)
{
    QStringList out;
    for (const QUrl &u : urls)
        out << QFileInfo(u.toLocalFile()).fileName();
    return out;
}

} // namespace

TEST_F(DragTest, NamesAreMadeUniqueIgnoringLetterCase)
{
    // "verse" equals "Verse" once case is ignored, so it takes the number 2, and the third takes
    // 3. On a disk that ignores case, "Verse.wav" and "verse.wav" would be one file.
    auto job = DragRender::make({entry("a", "one.wav", "Verse"), entry("b", "one.wav", "verse"), entry("c", "one.wav", "Verse")});
    QStringList names;
    for (const auto &e : job->entries())
        names << e.fileName;
    EXPECT_EQ(names, (QStringList{"Verse", "verse 2", "Verse 3"}));
    EXPECT_FALSE(QFileInfo::exists(job->folder())); // nothing on disk until the render starts
    EXPECT_EQ(job->plannedPath("b"), job->folder() + "/verse 2.wav");
    EXPECT_FALSE(job->plannedPath("zzz"));

    // A job without entries counts as done at once, so even a wait of 0 succeeds.
    auto empty = DragRender::make({});
    empty->start();
    EXPECT_TRUE(empty->wait(0));
}

TEST_F(DragTest, AReceiverGetsOnlyFinishedFilesAndAppRefsInTheAppsOwnType)
{
    LogCapture log;
    auto job = DragRender::make({entry("a", "one.wav", "One"), entry("b", "broken.m4a", "Broken")});
    DragMimeData memos(job, {DragKind{QString("a"), "One"}, DragKind{QString("b"), "Broken"}});
    int busy = 0;
    // On adds 1 and off adds 10, so one of each makes 11; a second round would make 22.
    memos.busy = [&busy](bool on) { busy += on ? 1 : 10; };
    EXPECT_EQ(memos.formats(), (QStringList{"text/uri-list", DragMimeData::memoRefType()}));
    // The test calls neither start() nor wait() here: by the time urls() returns, the copy that
    // can be made is finished.
    EXPECT_EQ(namesOf(memos.urls()), QStringList{"One.wav"}); // the failed render is not listed
    EXPECT_EQ(busy, 11);
    // The refs name both memos, the failed one too, because they stand for memos in the app and
    // not for files.
    EXPECT_EQ(memos.data(DragMimeData::memoRefType()), "memo:a\nmemo:b");
    EXPECT_TRUE(memos.data("text/uri-list").startsWith("file:///"));
    // The copies have been asked for twice by now, as urls and as "text/uri-list", yet the failure
    // is logged once.
    EXPECT_EQ(log.lines().filter("Drag WAV failed: ").size(), 1);
    const auto seen = WavWriter::inspect(*job->file("a"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->info.value("IPRD"), "Velvet Sky");

    // With a song name the job gathers its copies in one folder, and the drag hands over that
    // folder as a single url. A song offers no memo refs.
    auto songJob = DragRender::make({entry("a", "one.wav", "One"), entry("c", "two.wav", "Two")}, QStringLiteral("Velvet Sky"));
    DragMimeData song(songJob, {DragKind{QStringList{"a", "c"}, "Velvet Sky"}});
    EXPECT_EQ(song.formats(), QStringList{"text/uri-list"});
    ASSERT_EQ(song.urls().size(), 1);
    EXPECT_EQ(QDir(song.urls().first().toLocalFile()).entryList(QDir::Files), (QStringList{"One.wav", "Two.wav"}));
}

// A song's folder goes with the copies that could be made; the user is told how many memos it
// lacks, once however often the receiver asks. A memo that can't be copied is simply not
// listed (the receiver is told by its absence), and a whole song says nothing.
TEST_F(DragTest, ASongHandedWithoutSomeCopiesSaysHowManyOnce)
{
    QStringList told;
    setDragMessageHook([&told](const QString &text) { told << text; });
    // The file name doubles as the id, and the part before its first dot is the title: "one.wav"
    // becomes "one".
    const auto song = [this](const QStringList &files) {
        QList<DragRender::Entry> entries;
        QStringList ids;
        for (const QString &file : files) {
            ids << file;
            entries << entry(file, file, file.section('.', 0, 0));
        }
        return std::pair{DragRender::make(entries, QStringLiteral("Velvet Sky")), DragKind{ids, "Velvet Sky"}};
    };
    const struct
    {
        const char *name;
        QStringList files;
        bool asSong;
        QStringList said;
    } cases[] = {
        {"a song of one good and two broken", {"one.wav", "broken.m4a", "broken2.m4a"}, true, {"2 couldn't be copied."}},
        {"a whole song", {"one.wav", "two.wav"}, true, {}},
        {"memos with a broken one", {"one.wav", "broken.m4a"}, false, {}},
    };
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/broken2.m4a"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        std::shared_ptr<DragRender> job;
        // A song is one kind holding all its ids, while loose memos get one kind each.
        QList<DragKind> kinds;
        if (c.asSong) {
            auto [made, kind] = song(c.files);
            job = made;
            kinds = {kind};
        } else {
            QList<DragRender::Entry> entries;
            for (const QString &file : c.files) {
                entries << entry(file, file, file.section('.', 0, 0));
                kinds << DragKind{file, file.section('.', 0, 0)};
            }
            job = DragRender::make(entries);
        }
        DragMimeData data(job, kinds);
        EXPECT_FALSE(data.urls().isEmpty()) << "what could be copied is handed";
        data.urls(); // the receiver asks again
        // This marker is posted after both requests, and the test relies on messages arriving in
        // order. Once it is told, an empty list means silence and not a message still on its way.
        postDragMessage("asked");
        ASSERT_TRUE(test::eventually([&] { return told.contains("asked"); }));
        told.removeAll("asked");
        EXPECT_EQ(told, c.said);
    }

    // The same song dragged again takes the copies readied before, and says the same.
    auto [first, kind] = song({"one.wav", "broken.m4a"});
    // Rendered by hand and without a mime object, so the copies exist before they are recorded as
    // ready.
    first->start();
    ASSERT_TRUE(first->wait(60000));
    recordReadyDrags({kind}, *first);
    told.clear();
    auto [again, sameKind] = song({"one.wav", "broken.m4a"});
    // The ready copies are passed in here, so the url is the folder of the first job and not one
    // of the new job's own.
    DragMimeData ready(again, {sameKind}, readyCopies({sameKind}));
    ASSERT_EQ(ready.urls(), QList<QUrl>{QUrl::fromLocalFile(first->folder())});
    EXPECT_TRUE(test::eventually([&] { return told == QStringList{"1 couldn't be copied."}; })) << told.join(" | ").toStdString();
    // The hook holds a reference to told, so it is taken away before told goes out of scope.
    setDragMessageHook(nullptr);
}

// The copies a drag hands over are the user's: under the mask the user started the app with
// (022 here) a memo's file is 0644, and a song's folder, handed over as it is, 0755.
TEST_F(DragTest, WhatADragHandsOverFollowsTheUsersMask)
{
    // 022 takes the write bit from group and others: 0666 becomes 0644 for a file, and 0777
    // becomes 0755 for a folder. The mask has to be in force before the render starts.
    const test::StartedUnderMask started(022);
    for (const bool asSong : {false, true}) {
        SCOPED_TRACE(asSong ? "a song" : "a memo");
        auto job = asSong ? DragRender::make({entry("a", "one.wav", "One"), entry("c", "two.wav", "Two")}, QStringLiteral("Velvet Sky"))
                          : DragRender::make({entry("a", "one.wav", "One")});
        job->start();
        ASSERT_TRUE(job->wait(60000));
        ASSERT_TRUE(job->file("a"));
        EXPECT_EQ(test::modeOf(*job->file("a")), "0644");
        if (asSong) {
            EXPECT_EQ(test::modeOf(*job->file("c")), "0644");
            EXPECT_EQ(test::modeOf(job->folder()), "0755");
        }
    }
}

TEST_F(DragTest, MemoRefsComeOnlyFromTheAppsOwnTypeOrTheDragUnderWay)
{
    QMimeData own, plain, nothing;
    own.setData(DragMimeData::memoRefType(), "memo:X\nmemo:Y");
    // Plain text that merely looks like a ref must not be read as one, with or without a drag
    // under way.
    plain.setText("memo:Z");
    setCurrentDragRefs({"memo:LAST"});
    const struct
    {
        const QMimeData *data;
        bool dragActive;
        QStringList ids;
    } cases[] = {
        {&own, false, {"X", "Y"}},   {&plain, false, {}},       {&nothing, false, {}},
        {&plain, true, {"LAST"}},    {&own, true, {"X", "Y"}},
    };
    for (const auto &c : cases) {
        // Ending a drag empties the current refs, as the last check shows, so an active case sets
        // them again after the flag.
        setDragOutActive(c.dragActive);
        if (c.dragActive)
            setCurrentDragRefs({"memo:LAST"});
        // The app's own type wins over the drag under way: the last case gives X and Y, not LAST.
        EXPECT_EQ(readMemoRefs(c.data), c.ids);
    }
    setDragOutActive(false);
    EXPECT_TRUE(currentDragRefs().isEmpty());
}

TEST_F(DragTest, AnEarlierDragFolderStaysWhileItsReceiverMayStillCopy)
{
    qint64 now = 1'000'000'000;
    // The clock reads now by reference, so adding to now moves time on without sleeping.
    setDragFolderClock([&now] { return now; });
    // Uses EXPECT because an ASSERT returns without a value, which a lambda that returns the job
    // can't do.
    auto rendered = [this](const QString &id) {
        auto job = DragRender::make({entry(id, "one.wav", id)});
        job->start();
        EXPECT_TRUE(job->wait(60000));
        return job;
    };
    auto first = rendered("a");
    DragMimeData(first, {DragKind{QString("a"), "a"}}).urls(); // a receiver asks
    // An earlier folder may go when a later drag is rendered, so each step renders one more before
    // it looks.
    auto second = rendered("b");
    EXPECT_TRUE(QFileInfo::exists(first->baseFolder())) << "its drag has not ended";

    dragFolderEnded(second->baseFolder());
    // The time is now 1 s short of the quiet period since the second drag ended, so its folder has
    // to stay.
    now += kDragFolderQuietMs - 1000;
    DragMimeData(second, {DragKind{QString("b"), "b"}}).urls();
    auto third = rendered("c");
    EXPECT_TRUE(QFileInfo::exists(second->baseFolder())) << "read moments ago";

    dragFolderEnded(third->baseFolder());
    // Now 1 s past the quiet period, with no request made of the third drag in between.
    now += kDragFolderQuietMs + 1000;
    auto fourth = rendered("d");
    EXPECT_FALSE(QFileInfo::exists(third->baseFolder())) << "ended and quiet: removed";

    // A ready copy keeps its folder; registering the same folder again removes nothing.
    dragFolderEnded(fourth->baseFolder());
    recordReadyDrags({DragKind{QString("d"), "d"}}, *fourth);
    auto fifth = rendered("e");
    EXPECT_TRUE(QFileInfo::exists(fourth->baseFolder()));
    keepTempFolder(fifth->baseFolder(), "drag");
    EXPECT_TRUE(QFileInfo::exists(fifth->baseFolder()));
    ASSERT_TRUE(readyCopies({DragKind{QString("d"), "d"}}));
    // The record of the ready drag still stands; the missing file alone has to make readyCopies()
    // give nothing.
    QFile::remove(*fourth->file("d"));
    EXPECT_FALSE(readyCopies({DragKind{QString("d"), "d"}})) << "a copy deleted since is not offered";
}

// The check leaves the private temporary folder, the remembered export folders and the app's
// drag folder and ready drags as they were.
TEST_F(DragTest, SelfCheckHoldsAndLeavesNoCopiesOfPrivateRecordings)
{
    // The app's own drag of "One" is ready; "Two" has none.
    auto own = DragRender::make({entry("a", "one.wav", "One")});
    own->start();
    ASSERT_TRUE(own->wait(20000));
    recordReadyDrags({DragKind{QString("a"), "One"}}, *own);
    // The snapshots are taken once the app's own drag is ready, so its folder and record are part
    // of what must be unchanged.
    const QMap<QString, QString> readyBefore = readyDrags();
    const QStringList tempBefore = QDir(privateTempRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList rememberedBefore = rememberedPartFolders();
    LogCapture log;
    // The lengths go by the order of the entries and match the 0.5 s and 0.8 s tones written in
    // SetUp().
    EXPECT_TRUE(dragExamplesHold({entry("a", "one.wav", "One"), entry("b", "two.wav", "Two")}, {0.5, 0.8}, "Velvet Sky"));
    EXPECT_TRUE(log.contains("Drag example: promised 2 files, song folder files 2, file urls 2: One.wav | Two.wav"))
        << log.lines().join("\n").toStdString();
    EXPECT_EQ(QDir(privateTempRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), tempBefore);
    EXPECT_EQ(rememberedPartFolders(), rememberedBefore);
    EXPECT_EQ(readyDrags(), readyBefore);
    // Removed after the comparisons, since this folder is listed in tempBefore.
    removeTreeNoFollow(own->baseFolder());
    // A copy 0.3 s off its memo's length fails.
    EXPECT_FALSE(dragExamplesHold({entry("a", "one.wav", "One"), entry("b", "two.wav", "Two")}, {0.5, 1.1}, "Velvet Sky"));
}

TEST_F(DragTest, AStretchIsRenderedAloneAtItsRecordingsFormatAndItsFolderGoesAfterwards)
{
    const struct
    {
        // As doubles, 0.3 - 0.2 comes out just under 0.1 and 1.1 - 1.0 just over it, so the limit
        // falls between these two. A NaN end is not draggable either.
        double start, end;
        bool draggable;
    } lengths[] = {{0, 0.05, false}, {0.2, 0.3, false}, {1.0, 1.1, true}, {0, std::nan(""), false}};
    for (const auto &c : lengths)
        EXPECT_EQ(stretchDraggable(c.start, c.end), c.draggable) << c.start << " to " << c.end;

    // A "stem" at another rate and channel count: the copy keeps the recording's own.
    ASSERT_TRUE(fixtures::writeTone(folder + "/stem.wav", 440, 1.0, 22050, 2));
    // The sound comes from the first file and the format from the second: the stem is 22050 Hz
    // stereo, while the copy comes out at 44100 Hz mono.
    auto render = StretchRender::make(folder + "/stem.wav", folder + "/one.wav", 0.1, 0.3, "One_0m00_0m01.wav");
    const QUuid snippet = QUuid::createUuid();
    StretchMimeData data(render, snippet);
    EXPECT_EQ(data.data(DragMimeData::snippetRefType()), "snippet:" + snippet.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    ASSERT_EQ(data.urls().size(), 1);
    const auto seen = WavWriter::inspect(render->file());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->rate, 44100);
    EXPECT_EQ(seen->channels, 1);
    // Unlike a memo's copy, a stretch carries no details, just the format and the sound.
    EXPECT_EQ(seen->chunks, (QStringList{"fmt ", "data"}));
    // The folder may go a little later than this call, so its removal is waited for.
    render->removeWhenDone();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(render->folder()), 10000);

    // This render is never started, so asking for removal must leave no folder behind.
    auto never = StretchRender::make(folder + "/one.wav", folder + "/one.wav", 0, 0.2, "x.wav");
    never->removeWhenDone();
    EXPECT_FALSE(QFileInfo::exists(never->folder()));
    // Without a snippet id there is no ref to offer, and the file is the one type left.
    StretchMimeData plain(never, std::nullopt);
    EXPECT_EQ(plain.formats(), QStringList{"text/uri-list"});
}
