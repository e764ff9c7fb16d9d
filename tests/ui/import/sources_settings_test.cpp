// The Settings window's Import section over the real app model: the places list, "Remove",
// "Add a folder", the skipped duplicates and
// "Not a duplicate"; drawn in both appearances at two scales. And the toast's look.
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/import/import_model.h"
#include "model/listening/listening_model.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design_test_support.h"
#include "ui/import/sources_settings.h"
#include "ui/menus/toast_view.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace vellory::test {
namespace {

// A file that can't be opened reads as empty bytes, the same as a file with nothing in it. A check
// that some text is absent therefore proves little alone, so pair it with a check that other text
// is present, as RemoveAndAddAFolder does with "Samples" and "Dropped files".
QByteArray readStateBytesForTest(const QString &name)
{
    QFile f(stateFileLocation(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// SetUp deletes the state folder, and opening a QFile for writing doesn't create missing folders,
// so the path is made first. Both callers write before their first model() call, so the bytes are
// in place whenever the app model comes to read them.
void writeStateBytesForTest(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(stateFileLocation(name)).path());
    QFile f(stateFileLocation(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Each test starts with no state folder, no app model and no page. The model is built by the first
// model() call and the page by show(), so a test can lay down files in between. The lookups
// (button, rows, duplicateRows) read the live page and need show() to have run.
class SourcesSettingsTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
    }
    void TearDown() override
    {
        // The page was built on a reference to the app model, so it goes first. Both go before the
        // base TearDown, since the model was given the fixture's clock.
        page.reset();
        app.reset();
        // Deleted only once the app is gone, so that nothing it writes while closing can leave
        // files for the next test.
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        // RemoveAndAddAFolder sends take.wav here. A copy left behind could satisfy that test's
        // Trash check on a later run without anything having been moved.
        QDir(trash()).removeRecursively();
        DesignTest::TearDown();
    }
    // On Linux the home Trash is this folder under the user's data location, with the trashed
    // files themselves in its "files" subfolder, where RemoveAndAddAFolder looks.
    static QString trash() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash"; }
    AppModel &model()
    {
        // Built on first use and then kept, so that repeated model() calls in a test share one
        // state. After app.reset() the next call makes a fresh one. The fake listener and player
        // stand in for the audio parts, and a test reaches the fake again through
        // test::fake(model().listener()).
        if (!app)
            app = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        return *app;
    }
    QWidget &show()
    {
        // The new page is built before the old one is destroyed, and a reference returned by an
        // earlier show() is dead afterwards. To swap the model as well, reset the page and then
        // the app, as the table test does.
        page = std::make_unique<SourcesSettings>(model());
        page->setFixedWidth(520);
        page->show();
        settle();
        return *page;
    }
    static void settle()
    {
        // Handling one event can post another, so a single pass may stop halfway through a
        // rebuild. This only drains what is pending and doesn't wait for later work; a change that
        // may take longer needs test::eventually.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Matches the text on the button or its accessible name, so a button that carries its full
    // name only for accessibility is found too. Hidden buttons are skipped and nullptr means none
    // is showing, which the tests use to check absence. Look the button up again after each click,
    // since the page may have rebuilt its rows.
    QAbstractButton *button(const QString &name) const
    {
        settle();
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && (b->text() == name || b->accessibleName() == name))
                return b;
        return nullptr;
    }
    // Gives the accessible names of the visible rows in the order findChildren walks the widget
    // tree, not by position on screen. The tests compare whole lists, so both the order and any
    // extra row count.
    QStringList rows() const
    {
        settle();
        QStringList names;
        for (QWidget *w : page->findChildren<QWidget *>(QStringLiteral("SourceRow")))
            if (w->isVisible())
                names.append(w->accessibleName());
        return names;
    }
    int duplicateRows() const
    {
        settle();
        int n = 0;
        for (QWidget *w : page->findChildren<QWidget *>(QStringLiteral("DuplicateRow")))
            n += w->isVisible();
        return n;
    }
    // A fresh id for each call keeps two sources apart even when they share a name.
    static ImportSource source(const QString &name, bool watching, ImportSource::Kind kind = ImportSource::Kind::folder)
    {
        ImportSource s;
        s.id = QUuid::createUuid();
        s.kind = kind;
        s.name = name;
        s.watching = watching;
        s.added = QDateTime::currentDateTimeUtc();
        return s;
    }
    // The fields are filled by position, so a change to their order in SkippedDuplicate must be
    // followed here. Only the id and title differ between the rows the tests make.
    static SkippedDuplicate dupe(const QString &id, const QString &title)
    {
        return {id, title, QStringLiteral("Dropbox"), QStringLiteral("m0"), QStringLiteral("Same audio")};
    }

    // Declared before the page so that it is destroyed after it, even when TearDown hasn't reset
    // either.
    std::unique_ptr<AppModel> app;
    std::unique_ptr<SourcesSettings> page;
};

TEST_F(SourcesSettingsTest, PlacesTable)
{
    struct Case
    {
        const char *name;
        std::optional<QString> folder;
        int memos;
        ImportSources sources;
        QStringList rows;
        int imported = 0; // memos held from an import source
        int removed = 0;  // of the library's, removed from the app
    };
    const Case cases[] = {
        {"no library, no sources", std::nullopt, 0, {}, {"Voice Memos, Not connected"}},
        {"a library of 245", QStringLiteral("/recordings"), 245, {}, {"Voice Memos, 245 memos"}},
        {"one memo, still plural", QStringLiteral("/recordings"), 1, {}, {"Voice Memos, 1 memos"}},
        {"watched and unwatched sources", std::nullopt, 0, {source("Samples", true), source("Dropbox", false)},
         {"Voice Memos, Not connected", "Samples, Watching", "Dropbox"}},
        {"the imported and the removed left out", QStringLiteral("/recordings"), 5, {source("Samples", true)},
         {"Voice Memos, 4 memos", "Samples, Watching"}, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        app.reset();
        model().setFolder(c.folder);
        QList<Memo> held;
        QSet<QString> removed;
        // The first c.memos belong to the library and the rest come from a source. In the last
        // case 5 + 2 gives m0 to m6: m5 and m6 carry a source name and m0 is marked removed, so 7
        // - 2 - 1 leaves the 4 the row must show.
        for (int i = 0; i < c.memos + c.imported; ++i) {
            Memo memo;
            memo.id = QStringLiteral("m%1").arg(i);
            memo.title = QStringLiteral("New Recording %1").arg(i + 1);
            memo.url = QStringLiteral("/recordings/%1.m4a").arg(memo.id);
            if (i >= c.memos)
                memo.sourceName = QStringLiteral("Samples");
            else if (i < c.removed)
                removed.insert(memo.id);
            held.append(memo);
        }
        model().songs().takeInLibrary(held);
        model().songs().setRemovedIDs(removed);
        // The count the last read gave: the row goes by the memos held and not removed.
        model().setVoiceMemoCount(c.memos);
        model().importModel().replaceSources(c.sources);
        show();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_TRUE(button(QStringLiteral("Add a folder")));
        // Each case that has sources includes one named Samples, so a non-empty list is enough to
        // expect its button.
        EXPECT_EQ(bool(button(QStringLiteral("Remove Samples"))), !c.sources.isEmpty());
        EXPECT_FALSE(button(QStringLiteral("Show skipped duplicates"))) << "no duplicates, no button";
    }
}

// The page open, a memo leaves the Voice Memos count as Home's does: its recording gone at the
// next read of the folder, or found damaged by listening. The last read's count is not what
// tells the page.
TEST_F(SourcesSettingsTest, TheVoiceMemosCountFollowsAMemoRemovedOrFoundDamagedWhileOpen)
{
    enum class Leaves { gone, damaged };
    for (const Leaves leaves : {Leaves::gone, Leaves::damaged}) {
        SCOPED_TRACE(leaves == Leaves::gone ? "gone" : "damaged");
        page.reset();
        app.reset();
        model().setFolder(QStringLiteral("/recordings"));
        QList<Memo> held;
        for (int i = 0; i < 3; ++i) {
            Memo memo;
            memo.id = QStringLiteral("m%1").arg(i);
            memo.title = QStringLiteral("New Recording %1").arg(i + 1);
            memo.url = QStringLiteral("/recordings/%1.m4a").arg(memo.id);
            held.append(memo);
        }
        model().songs().takeInLibrary(held);
        model().setVoiceMemoCount(3);
        show();
        ASSERT_EQ(rows(), QStringList{QStringLiteral("Voice Memos, 3 memos")});
        if (leaves == Leaves::gone) {
            // Keeps m0 and m1 and drops m2, as a read that no longer finds the third recording
            // would.
            model().songs().takeInLibrary(held.mid(0, 2));
        } else {
            // Here all three memos stay in the library and only m1 is reported as a failed read.
            // The fake is set first, then the listening model is asked to refresh its reasons from
            // it.
            test::fake(model().listener()).junk().failedReads = QMap<QString, JunkProfile>{{QStringLiteral("m1"), JunkProfile{}}};
            model().listening().refreshJunkReasons();
        }
        // With this number still 3, the 2 on the page can only have come from the memos
        // themselves.
        EXPECT_EQ(model().voiceMemoCount(), 3) << "the last read's count stays as it was";
        // The row may be redrawn later than the three passes of settle(), so the check is repeated
        // until it holds or the wait runs out.
        EXPECT_TRUE(test::eventually([&] { return rows() == QStringList{QStringLiteral("Voice Memos, 2 memos")}; }))
            << rows().join(", ").toStdString();
    }
}

TEST_F(SourcesSettingsTest, AnUnreadableSourcesFileIsSetAsideAndListsNone)
{
    // JSON cut off in the middle of an object, so it can't be parsed. It must be written before
    // show(), which builds the app model.
    writeStateBytesForTest(QStringLiteral("sources.json"), "[{\"id\": 12");
    show();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Voice Memos, Not connected")});
    // Only the start of the name is compared, as the rest varies. Exactly one match also shows
    // that the file wasn't set aside again on a further read.
    int setAside = 0;
    for (const QString &name : QDir(QFileInfo(sortFileLocation()).path()).entryList(QDir::Files))
        setAside += name.startsWith(QStringLiteral("sources.json.unreadable-"));
    EXPECT_EQ(setAside, 1) << "kept beside, not lost";
}

TEST_F(SourcesSettingsTest, RemoveAndAddAFolder)
{
    // The dropped-files source empties the Imported folder into the Trash, at once.
    const QString imported = QDir(QFileInfo(sortFileLocation()).path()).filePath(QStringLiteral("Imported"));
    QDir().mkpath(imported);
    // An empty file will do, since only where it ends up is checked.
    QFile copy(imported + QStringLiteral("/take.wav"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    model().importModel().replaceSources({source(ImportSource::droppedName, false, ImportSource::Kind::dropped),
                                          source("Samples", true)});
    show();
    button(QStringLiteral("Remove Dropped files"))->click();
    EXPECT_EQ(rows(), (QStringList{"Voice Memos, Not connected", "Samples, Watching"}));
    EXPECT_FALSE(QFileInfo::exists(imported + QStringLiteral("/take.wav")));
    EXPECT_TRUE(QFileInfo::exists(trash() + QStringLiteral("/files/take.wav")));
    // This shows the file was written and could be read, which gives the next line its meaning: an
    // unreadable file would lack "Dropped files" too.
    EXPECT_TRUE(readStateBytesForTest(QStringLiteral("sources.json")).contains("Samples"));
    EXPECT_FALSE(readStateBytesForTest(QStringLiteral("sources.json")).contains("Dropped files"));

    button(QStringLiteral("Add a folder"))->click();
    EXPECT_TRUE(model().importModel().importInSettings()) << "the import sheet then stands in the page's place";
}

TEST_F(SourcesSettingsTest, SkippedDuplicates)
{
    // The garbage is on disk before the model exists, while the two rows below are set in memory.
    // The page can therefore list two duplicates that the file doesn't hold, until "Not a
    // duplicate" makes it go by the file.
    writeStateBytesForTest(QStringLiteral("dupes.json"), "not json {");
    model().importModel().setSkippedDuplicates({dupe("import:a", "Verse take"), dupe("import:b", "Hook")});
    show();
    ASSERT_TRUE(button(QStringLiteral("Show skipped duplicates")));
    EXPECT_EQ(duplicateRows(), 0) << "listed only once asked";
    // The same button opens and closes the list. The third press leaves it open on purpose,
    // because button() finds only visible buttons and "Not a duplicate: Hook" sits in the list.
    button(QStringLiteral("Show skipped duplicates"))->click();
    EXPECT_EQ(duplicateRows(), 2);
    button(QStringLiteral("Show skipped duplicates"))->click();
    EXPECT_EQ(duplicateRows(), 0);
    button(QStringLiteral("Show skipped duplicates"))->click();
    // The garbage file counts as empty and is set aside, not lost.
    button(QStringLiteral("Not a duplicate: Hook"))->click();
    settle();
    int setAside = 0;
    for (const QString &name : QDir(QFileInfo(sortFileLocation()).path()).entryList(QDir::Files))
        setAside += name.startsWith(QStringLiteral("dupes.json.unreadable-"));
    EXPECT_EQ(setAside, 1);
    const QByteArray saved = readStateBytesForTest(QStringLiteral("dupes.json"));
    // Counts the id anywhere in the file, so it would also catch the id being both kept and still
    // listed as skipped.
    EXPECT_EQ(saved.count("import:b"), 1) << saved.toStdString();
    EXPECT_EQ(duplicateRows(), 0) << "the file held no skipped rows: the list is what the file says";
    // Pressed again for an id already kept: listed once.
    model().importModel().bringInSkipped(dupe("import:b", "Hook"));
    EXPECT_EQ(readStateBytesForTest(QStringLiteral("dupes.json")).count("import:b"), 1);
    EXPECT_FALSE(button(QStringLiteral("Show skipped duplicates")));
}

TEST_F(SourcesSettingsTest, DrawnInBothAppearances)
{
    model().setFolder(QStringLiteral("/recordings"));
    model().setVoiceMemoCount(12);
    model().importModel().replaceSources({source("Samples", true)});
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            // Scale and appearance are set before show(), so each of the four pictures comes from
            // a page built under them and not from one that had to adapt.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            QWidget &shown = show();
            // show() fixes the width at 520 whatever the scale, so it is widened here: at 1.2 it
            // becomes 624.
            shown.setFixedWidth(int(520 * scale));
            settle();
            const QImage picture = render(&shown);
            savePicture(picture, QStringLiteral("import-sources-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("SourceRow"))) {
                // The picture is of the whole page, so the row's place is worked out in the page's
                // coordinates before its part is cut out.
                const QRect at(row->mapTo(&shown, QPoint(0, 0)), row->size());
                const QImage part = picture.copy(at);
                // Counts pixels rather than testing single points, so text may fall anywhere. A
                // row of 500 by 60 needs more than 10000 pixels close to the card colour and,
                // below, more than 500 close to ink. The ink tolerance is wider because smoothed
                // letter edges blend into the field.
                EXPECT_GT(countNear(part, Theme::card.in(&shown), 6), at.width() * at.height() / 3) << "the row's field";
                EXPECT_GT(countNear(part, Theme::ink.in(&shown), 40), at.width()) << "its border and title";
            }
        }
}

TEST_F(SourcesSettingsTest, TheToastIsNeverSqueezed)
{
    // A local, so it is gone before TearDown destroys the model it points to.
    ToastView toast(&model());
    const QString text = QStringLiteral("A toast with a long text that would have wrapped onto a second line before");
    toast.show(text, false);
    settle();
    // Has to be the same face and size as the toast's own text, or the width expected below would
    // be measured for other letters.
    const QFontMetrics metrics(appFont(Face::instrumentSansSemiBold, 14 * interfaceScale()));
    EXPECT_GE(toast.width(), metrics.horizontalAdvance(text) + 36) << "18 on each side around one line";
    EXPECT_LT(toast.height(), metrics.height() * 2 + 20);
    const QImage picture = render(&toast);
    // Two pixels below the top edge at the middle: above the text and away from the rounded ends,
    // so only the capsule's fill is there.
    EXPECT_TRUE(near(picture.pixelColor(picture.width() / 2, 2), Theme::ink.in(&toast), 8)) << "an ink capsule";
    EXPECT_GT(countNear(picture, Theme::paper.in(&toast), 60), 100) << "its text in the page colour";
    EXPECT_FALSE(toast.undoShown()) << "no held action for this text";
    // A toast whose text is the held action's shows that action's buttons beside it.
    const QString moved = QStringLiteral("Moved to Chorus idea.");
    // The toast finds the action by comparing texts, so the same string goes to both calls.
    model().cornerCards().showActionToast(moved, QUuid::createUuid());
    toast.show(moved, false);
    settle();
    EXPECT_TRUE(toast.undoShown());
}

} // namespace
} // namespace vellory::test
