// The tidy component as the app model wires it: the tidy's toast and its Undo, the tidied
// file read at launch, and new memos named at a listen's finish.
#include "model/tidy/tidy_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model_fixture.h"
#include "support/eventually.h"
#include "model/listening/listening_model.h"

namespace vellory::testing {
namespace {

// Titles count from 1 while ids count from 0, so m0 is "New Recording 1". These are the plain
// recorder names that a tidy has reason to change.
QList<Memo> messyLibrary(int count)
{
    QList<Memo> memos;
    for (int i = 0; i < count; ++i)
        memos.append(memo(QString("m%1").arg(i), QString("New Recording %1").arg(i + 1), i));
    return memos;
}

// The toast carries the token of the tidy's undo step, and its Undo must put back the titles, the
// list of tidied memos and whatever depends on the names.
TEST_F(ModelTest, ATidysToastUndoesItWhileItIsTheNewestChange)
{
    Defaults::shared().setValue("namingScheme", "plainWords");
    AppModel &model = make(messyLibrary(6));
    // Titles are copied by id before the tidy, as they are compared memo by memo after the undo.
    const QHash<QString, QString> titles = [&] {
        QHash<QString, QString> t;
        for (const Memo &m : model.songs().allMemos())
            t.insert(m.id, m.title);
        return t;
    }();
    const int renamed = model.tidyModel().runTidy(true, false);
    ASSERT_GT(renamed, 0);
    ASSERT_TRUE(model.connectionsUI().toastAction());
    EXPECT_EQ(model.cornerCards().toast(), renamedCountText(renamed));
    // The token is read through a few lines below, so the test stops here if the toast has none.
    ASSERT_TRUE(model.connectionsUI().toastAction()->token);
    EXPECT_EQ(model.namingRevision(), 1);
    model.cornerCards().undoFromToast(*model.connectionsUI().toastAction()->token);
    for (const Memo &m : model.songs().allMemos())
        EXPECT_EQ(m.title, titles.value(m.id));
    EXPECT_TRUE(model.tidied().ids.isEmpty());
    // Undo raises the naming revision once more and does not set it back to 0. Going back to an
    // earlier number could make a cache keyed on it take old names for current ones.
    EXPECT_EQ(model.namingRevision(), 2);
}

TEST_F(ModelTest, SortingAgainFromScratchTellsOfItOnACardWhoseUndoPutsTheSongsBack)
{
    AppModel &model = make(messyLibrary(6));
    const SortState before = model.songs().state();
    model.sortAgainFromScratch();
    // The card belongs to the tidy model. Its Undo also takes the card away, so the check after it
    // asks for the current card anew.
    const auto &card = model.tidyModel().bigChangeCards().current();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text, "Sorted again from scratch.");
    ASSERT_TRUE(card->token) << "the sort is one undo step";
    model.tidyModel().undoFromCard();
    EXPECT_FALSE(model.tidyModel().bigChangeCards().current());
    EXPECT_EQ(model.songs().state().songs.size(), before.songs.size());
}

TEST_F(ModelTest, TheTidiedFileIsReadAtLaunchAndAnUnreadableOneSetAside)
{
    writeData("tidied.json", R"({"date": 10, "ids": ["m1", "m2"]})");
    EXPECT_EQ(make().tidied().ids, (QStringList{"m1", "m2"}));
    // The first model must be gone before the file is replaced, so that the next make is a launch
    // of its own that reads the new bytes.
    app.reset();
    writeData("tidied.json", "{not json");
    EXPECT_TRUE(make().tidied().ids.isEmpty());
    // The broken text may no longer stand under the file's own name, or the next launch would run
    // into it again.
    EXPECT_FALSE(readData("tidied.json").startsWith("{not")) << "set aside, not read again";
}

// The same finish is run twice, first with the setting off and then with it on.
TEST_F(ModelTest, NewMemosAreNamedAtAListensFinishOnlyWithTheSettingOn)
{
    Defaults::shared().setValue("namingScheme", "plainWords");
    AppModel &model = make(messyLibrary(4));
    model.setPendingAutoNames({"m2", "m3"});
    model.listening().listenerFinished();
    // The waiting list is emptied even when nothing gets named, so turning the setting on later
    // does not rename memos from an earlier listen. That is why the list is filled again below.
    EXPECT_TRUE(model.pendingAutoNames().isEmpty());
    EXPECT_TRUE(model.songs().names().isEmpty());

    Defaults::shared().setValue("keepNewMemosTidy", true);
    model.setPendingAutoNames({"m2", "m3"});
    model.listening().listenerFinished();
    EXPECT_TRUE(model.pendingAutoNames().isEmpty());
    EXPECT_TRUE(model.songs().names().contains("m2"));
    EXPECT_TRUE(model.songs().names().contains("m3"));
    // A name given by the app is kept among the names but not marked as typed by hand.
    EXPECT_FALSE(model.songs().handNamed().contains("m2")) << "not typed by hand";
    // The connections checks the two finishes started end before the model goes.
    EXPECT_TRUE(test::eventually([&] { return model.relations().connections().connectionChecks() == 0; }));
}

} // namespace
} // namespace vellory::testing
