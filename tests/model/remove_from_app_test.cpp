/*
 * Checks taking memos out of the app through the songs page, from the question asked first to the
 * undo. A removal starts at the page, changes the songs model and its saved list, is announced by
 * a toast or a card, and is undone with the token that the toast carries. The tests follow those
 * effects across the selection, the ticking mode, the demos and the marks, in memory and on disk.
 * The undo tests depend on order: what should come back is recorded before the removal, and the
 * token is read while its toast is still the current one.
 */
#include "model/songspage/songs_page_model.h"
#include "model/tidy/tidy_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/study/study_actions.h"
#include "model_fixture.h"
#include "study/marks_file.h"
#include "study/memo_marks.h"

namespace vellory::testing {
namespace {

// "Velvet Sky" v1-v3 and Loose ideas l1-l4, on the songs screen.
class RemoveFromAppTest : public ModelTest
{
protected:
    AppModel &library()
    {
        const QList<Memo> memos = {memo("v1", "Velvet Sky", 10), memo("v2", "Velvet Sky 2", 11),
                                   memo("v3", "Velvet Sky 3", 12), memo("l1", "Paper Fox", 30),
                                   memo("l2", "Thing", 31),        memo("l3", "Walk", 32),
                                   memo("l4", "Porch", 33)};
        AppModel &m = make(memos, sortOf({song("Velvet Sky", {"v1", "v2", "v3"})}, {"l1", "l2", "l3", "l4"}));
        m.setScreen(Screen::songs);
        return m;
    }
    // Reads the file rather than the model, so it shows what would survive a restart. The result
    // is dereferenced without a check, so it may be called only once a removal has written the
    // file.
    QStringList savedRemoved() { return *decodeStateJson<QStringList>(readData(QStringLiteral("removed.json"))); }
};

TEST_F(RemoveFromAppTest, AskingRaisesTheQuestionForKnownMemosOnly)
{
    struct Case
    {
        const char *name;
        // "gone" is in no library here: it is dropped from a mixed request, and a request made of
        // nothing else raises no question. The ids come as a set, so the order asked for must come
        // from the dates: "l1" at 30 goes before "v2" at 11.
        QSet<QString> ids;
        std::optional<QStringList> asked; // newest first
    } cases[] = {
        {"known memos, newest first", {"l1", "v2", "gone"}, QStringList{"l1", "v2"}},
        {"none known", {"gone"}, std::nullopt},
        {"nothing given", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = library();
        m.songsPage().removeOrAsk(c.ids);
        ASSERT_EQ(m.songsPage().removeRequest().has_value(), c.asked.has_value());
        if (c.asked) {
            EXPECT_EQ(m.songsPage().removeRequest()->memoIDs, *c.asked);
        }
        EXPECT_TRUE(m.songs().removedIDs().isEmpty()) << "asking removes nothing yet";
    }

    AppModel &m = library();
    // library() leaves the model on the songs screen, so the screen has to be changed after it.
    m.setScreen(Screen::greeting);
    m.songsPage().removeOrAsk({"l1"});
    EXPECT_FALSE(m.songsPage().removeRequest()) << "only the songs screen removes";
}

TEST_F(RemoveFromAppTest, WithoutAskingRemovesAtOnceAndTellsByCount)
{
    // One or two memos are told by a toast, three or more by a card. The three memos that make up
    // exactly one song are called a song; adding "l1" makes it 4 memos again.
    struct Case
    {
        const char *name;
        QSet<QString> ids;
        std::optional<QString> toast;
        std::optional<QString> card;
    } cases[] = {
        {"one memo", {"l1"}, QStringLiteral("Removed 1 memo."), std::nullopt},
        {"two memos", {"l1", "l2"}, QStringLiteral("Removed 2 memos."), std::nullopt},
        {"three memos", {"l1", "l2", "l3"}, std::nullopt, QStringLiteral("3 memos removed.")},
        {"exactly one song", {"v1", "v2", "v3"}, std::nullopt, QStringLiteral("Song removed.")},
        {"a song and more", {"v1", "v2", "v3", "l1"}, std::nullopt, QStringLiteral("4 memos removed.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = library();
        m.defaults().setValue(QStringLiteral("askBeforeRemoving"), false);
        m.songsPage().removeOrAsk(c.ids);
        EXPECT_FALSE(m.songsPage().removeRequest());
        EXPECT_EQ(m.songs().removedIDs(), c.ids);
        // A set has no fixed order while the saved list is sorted, so both sides are brought to
        // the same order before comparing.
        QStringList sorted(c.ids.cbegin(), c.ids.cend());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(savedRemoved(), sorted);
        EXPECT_EQ(m.cornerCards().toast(), c.toast);
        const auto &card = m.tidyModel().bigChangeCards().current();
        EXPECT_EQ(card ? std::optional<QString>(card->text) : std::nullopt, c.card);
        // The log line keeps the plural for a single memo, unlike the toast, so the first row
        // expects "Removed 1 memos".
        EXPECT_TRUE(log.contains(QStringLiteral("Removed %1 memos from Vellory").arg(c.ids.size())));
    }
}

TEST_F(RemoveFromAppTest, UndoPutsTheMemosAndTheTicksBack)
{
    AppModel &m = library();
    m.memoListArea().setTicking(true);
    // The selection and the removal overlap in "l1" alone: "l3" must stay selected throughout, and
    // "l2", removed but never ticked, must not come back ticked.
    m.songs().setSelectedMemoIDs({"l1", "l3"});
    m.songsPage().removeFromApp({"l1", "l2"});
    EXPECT_EQ(m.songs().selectedMemoIDs(), QSet<QString>{"l3"}) << "removed memos leave the selection";
    ASSERT_TRUE(m.connectionsUI().toastAction());
    m.cornerCards().undoFromToast(*m.connectionsUI().toastAction()->token);
    EXPECT_TRUE(m.songs().removedIDs().isEmpty());
    EXPECT_TRUE(savedRemoved().isEmpty());
    EXPECT_EQ(m.songs().selectedMemoIDs(), (QSet<QString>{"l1", "l3"}));
    EXPECT_TRUE(m.memoListArea().ticking());
}

// The removed memo's blocks leave the demos, a demo left with none goes; a mark changed on
// another memo meanwhile without a step of its own (the empty note the user left, taken away)
// stays as it is through the removal's Undo, which brings the demo blocks back.
TEST_F(RemoveFromAppTest, UndoPutsBackTheDemoBlocksAndKeepsWhatChangedSince)
{
    AppModel &m = library();
    // Demos name their song by this text form of the id, without braces and in upper case.
    const QString sky = songID(QStringLiteral("Velvet Sky")).toString(QUuid::WithoutBraces).toUpper();
    const DemoBlock verse{QUuid::createUuid(), QStringLiteral("v1"), 0, 2, QStringLiteral("Verse"), {}};
    const DemoBlock chorus{QUuid::createUuid(), QStringLiteral("l1"), 0, 3, QStringLiteral("Chorus"), {}};
    MarksFile file;
    // The block of "l1" stands in both demos. Removing it leaves the first with its verse and
    // empties the second, so one removal covers both outcomes.
    file.demos = {Demo{QUuid::createUuid(), sky, QStringLiteral("Demo 1"), {verse, chorus}, minute(1)},
                  Demo{QUuid::createUuid(), sky, QStringLiteral("Demo 2"), {chorus}, minute(2)}};
    m.study().marks().save(file);
    // A copy from before the removal, to compare order, ids and blocks after the undo.
    const QList<Demo> demos = file.demos;
    const std::optional<QUuid> note = m.study().addTimeNote(m.songs().memos().value(QStringLiteral("v2")), 1, std::nullopt,
                                                            QString(), std::nullopt);
    ASSERT_TRUE(note);

    m.songsPage().removeFromApp({QStringLiteral("l1")});
    ASSERT_EQ(m.study().marks().file().demos.size(), 1) << "the demo of the removed memo alone goes";
    EXPECT_EQ(m.study().marks().file().demos.first().blocks, QList<DemoBlock>{verse});
    ASSERT_TRUE(m.connectionsUI().toastAction());
    // Kept before the note is finished, so the undo below names the removal itself and not
    // whatever the toast shows by then.
    const QUuid removal = *m.connectionsUI().toastAction()->token;
    m.study().finishEditingNote(*note, QStringLiteral("v2"));
    ASSERT_TRUE(m.study().marks().notes(QStringLiteral("v2")).isEmpty()) << "the note left empty goes";

    m.cornerCards().undoFromToast(removal);
    EXPECT_TRUE(m.songs().removedIDs().isEmpty());
    EXPECT_EQ(m.study().marks().file().demos, demos) << "the blocks and the demo come back";
    EXPECT_TRUE(m.study().marks().notes(QStringLiteral("v2")).isEmpty()) << "the note taken away since stays away";
    // Reads the marks back from disk, as an undo that repaired the model alone would lose the
    // demos at the next start.
    const Result<MarksDecoding> saved = decodeMarksFile(readData(QString::fromLatin1(MemoMarks::kFileName)));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->file, m.study().marks().file()) << "as its file holds it";
}

} // namespace
} // namespace vellory::testing
