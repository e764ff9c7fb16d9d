// The checks' readings of the app: songs holding memos, the toasts since a mark, a window's
// editable inputs, the import sheet's drop box; and the frame recorder's signal as it goes
// on the bus.
#include "analysis/connections/connection.h"
#include "app/sheet_window.h"
#include "devtools/devmode/shot_connections.h"
#include "devtools/film/film_live.h"
#include "platform/clock.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/kit/lookups.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(KitLookups, ASongHoldsAMemoByTheFirstSongOfItsId)
{
    ManualClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    SortState state;
    Song one;
    one.id = QUuid::createUuid();
    one.name = QStringLiteral("One");
    one.memoIDs = {QStringLiteral("m1"), QStringLiteral("m2")};
    state.songs << one;
    songs.setState(state);
    EXPECT_TRUE(songContains(one.id, QStringLiteral("m2"), songs));
    EXPECT_FALSE(songContains(one.id, QStringLiteral("m3"), songs));
    // The lookup asks the named song alone: m1 is in the library, but under another id, so an
    // unknown song holds nothing.
    EXPECT_FALSE(songContains(QUuid::createUuid(), QStringLiteral("m1"), songs)) << "no such song";
    // No id at all and an id that matches no memo read the same, so a caller can put the result
    // straight into a message without testing for either.
    EXPECT_EQ(memoTitle(std::nullopt, songs), "nothing");
    EXPECT_EQ(memoTitle(QStringLiteral("absent"), songs), "nothing");
    EXPECT_TRUE(noSongNameEditing(songs));
}

TEST(KitLookups, ToastsSinceAMarkAreTheOnesAfterIt)
{
    const QStringList history{"Moved to Rain.", "Added to Rain.", "Those memos are already here.", "Added to Loose ideas."};
    // The mark is the length of the history when it was taken, which makes it the index of the
    // first later toast. With four toasts, mark 3 leaves the last one, mark 4 leaves none, and
    // mark 9, past the end, also gives an empty list.
    EXPECT_EQ(toastsSince(history, 0), history);
    EXPECT_EQ(toastsSince(history, 3), QStringList{"Added to Loose ideas."});
    EXPECT_TRUE(toastsSince(history, 4).isEmpty());
    EXPECT_TRUE(toastsSince(history, 9).isEmpty());
    // From mark 2 the list still holds the toast about memos already here; from mark 3 only "Added
    // to Loose ideas." is left, so the same question turns false.
    EXPECT_TRUE(toastsSayAlreadyHere(toastsSince(history, 2)));
    EXPECT_FALSE(toastsSayAlreadyHere(toastsSince(history, 3)));
    EXPECT_TRUE(toastsSayAdded(toastsSince(history, 3)));
    EXPECT_FALSE(toastsSayAdded({"Moved to Rain."}));
    EXPECT_TRUE(toastsSayAddedTo(QStringLiteral("Rain"), history, 1));
    // Mark 1 keeps "Added to Rain." at index 1 and mark 2 drops it. An added toast for Loose ideas
    // remains after mark 2, so the song's name has to match as well.
    EXPECT_FALSE(toastsSayAddedTo(QStringLiteral("Rain"), history, 2)) << "before the mark";
    // A prefix comparison on "Added to Rai" would wrongly accept "Added to Rain." here.
    EXPECT_FALSE(toastsSayAddedTo(QStringLiteral("Rai"), history, 0)) << "the exact text only";
    EXPECT_TRUE(toastsSayAddedTo(QStringLiteral("Loose ideas"), history, 2));
}

TEST(KitLookups, EditableInputsAreFoundInTreeOrderLeavingOutHiddenAndReadOnlyOnes)
{
    QWidget root;
    // The layout sits on root, so addWidget makes root the parent of these widgets. They are
    // deleted with root at the end of the test and need no delete of their own.
    auto *layout = new QVBoxLayout(&root);
    auto *first = new QLineEdit;
    auto *readOnly = new QLineEdit;
    readOnly->setReadOnly(true);
    auto *hiddenBox = new QWidget;
    // This field is never hidden itself. It is out of sight only through its parent, so a lookup
    // that tested just the field's own hide flag would wrongly list it.
    auto *insideHidden = new QLineEdit(hiddenBox);
    auto *text = new QTextEdit;
    layout->addWidget(first);
    layout->addWidget(readOnly);
    layout->addWidget(hiddenBox);
    layout->addWidget(text);
    // An explicit hide survives the showing of the parent, so the box stays hidden after
    // root.show(). Root has to be shown, because Qt counts no child as visible while its window is
    // not.
    hiddenBox->hide();
    root.show();
    QList<QWidget *> found;
    editableTextInputs(&root, found);
    EXPECT_EQ(found, (QList<QWidget *>{first, text}));
    Q_UNUSED(insideHidden);
}

TEST(KitFrameSignals, TheRecordersSignalCarriesItsTextOnItsSessionsInterface)
{
    // The message is only built and never sent, so the test needs no running bus. The session
    // number goes into the interface name and the text into the single argument.
    const QDBusMessage s19 = framesSignal(19, QStringLiteral("build screen"));
    EXPECT_EQ(s19.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(s19.interface(), "local.vellory.Vellory.s19.frames");
    EXPECT_EQ(s19.member(), "frames");
    ASSERT_EQ(s19.arguments().size(), 1);
    EXPECT_EQ(s19.arguments().first().toString(), "build screen");
    EXPECT_EQ(framesSignal(20, QStringLiteral("quit|0")).interface(), "local.vellory.Vellory.s20.frames");
}

TEST(KitLookups, TheImportSheetsDropBoxShowsOnlyWithASheetUpAndTheMarkKept)
{
    // The marks are shared by the whole process, so they are cleared before and after; a mark left
    // by another test would upset the first expectations.
    FrameMarks::shared().clear();
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto *sheet = new SheetWindow(QStringLiteral("ImportSheet"), new QWidget, true, &window);
    EXPECT_FALSE(importSheetShowsDropBox(&window)) << "no sheet shown, no mark";
    FrameMarks::shared().recordMark(QStringLiteral("import:dropbox"), QRectF(10, 10, 100, 50));
    EXPECT_FALSE(importSheetShowsDropBox(&window)) << "the mark alone";
    // Showing the sheet completes the pair, as the mark was recorded just before. Taking the mark
    // away again while the sheet stays up must turn the answer back to false.
    sheet->show();
    EXPECT_TRUE(importSheetShowsDropBox(&window));
    FrameMarks::shared().removeMark(QStringLiteral("import:dropbox"));
    EXPECT_FALSE(importSheetShowsDropBox(&window)) << "the sheet alone";
    EXPECT_FALSE(importSheetShowsDropBox(nullptr));
    sheet->hide();
    FrameMarks::shared().clear();
}

// Memo ids are the prefix and an index, so songOf(3, "a") holds a0, a1 and a2 and an expected id
// tells both the song and the place in it. A count of 0 gives a song without memos.
Song songOf(int memos, const QString &prefix)
{
    Song song;
    song.id = QUuid::createUuid();
    song.name = prefix;
    for (int i = 0; i < memos; ++i)
        song.memoIDs << prefix + QString::number(i);
    return song;
}

TEST(KitFramesConnections, SixAreMadeOverTheBiggestSongsFromFourOn)
{
    // Below four songs the optional itself is empty, which differs from a list with no connections
    // in it.
    EXPECT_FALSE(frameConnections({songOf(3, "a"), songOf(3, "b"), songOf(3, "c")})) << "three songs: nothing";
    // Biggest first: a(5), b(4), c(3), d(2).
    const QList<Song> four{songOf(2, "d"), songOf(5, "a"), songOf(3, "c"), songOf(4, "b")};
    const std::optional<QList<Connection>> made = frameConnections(four);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 6);
    EXPECT_EQ((*made)[0].id, "frames|0");
    EXPECT_EQ((*made)[0].kind, Connection::songToSong);
    EXPECT_EQ((*made)[1].kind, Connection::memoToMemo);
    // Connection i joins song i to the next one, both modulo 4, and takes memo i / 4 of the first
    // and the last memo of the second. So 0 gives a0 with b3, 3 goes from d round to a4, and 5
    // starts at b1.
    EXPECT_EQ((*made)[0].memoA, "a0");
    EXPECT_EQ((*made)[0].memoB, "b3");
    EXPECT_EQ((*made)[3].memoB, "a4") << "round the list";
    EXPECT_EQ((*made)[4].memoA, "a1") << "the second time round, the second memo";
    EXPECT_EQ((*made)[5].memoA, "b1");
    EXPECT_EQ((*made)[2].reasons, QStringList{"Same chords"});
    EXPECT_EQ((*made)[2].when, "Recorded 2 months apart");
    EXPECT_EQ((*made)[2].monthsApart, 2);

    // An empty song as song B drops that connection.
    const std::optional<QList<Connection>> withEmpty =
        frameConnections({songOf(3, "a"), songOf(2, "b"), songOf(1, "c"), songOf(0, "e")});
    ASSERT_TRUE(withEmpty);
    // The pairs are a-b, b-c, c-e, e-a, then a-b and b-c again. The two that touch e fall out,
    // which leaves 4 of 6.
    EXPECT_EQ(withEmpty->size(), 4) << "c to e, and e's own (no memo of its own)";
}

} // namespace
} // namespace vellory
