// A memo card's song suggestion over the root view and the real app model: "Add" files the
// memo into the suggested song as one undoable move and names it after the song's style.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/relations/relations_model.h"
#include "songs/song_naming.h"
#include "support/eventually.h"
#include "ui/design/controls/brand_button.h"
#include "ui/memos/memo_card.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Song "Fox" holds s1, while l1 and l2 are loose and each has a connection to Fox through s1,
// which is what puts a suggestion on their cards.
class MemoCardSuggestion : public AppUnderTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        writeState(QStringLiteral("sort.json"), sortOf({song("Fox", {"s1"})}, {"l1", "l2"}));
        make({memo("s1", "Fox one", 1), memo("l1", "loose one", 4), memo("l2", "Hand named", 5)});
        ConnectionsFile file;
        for (const char *loose : {"l1", "l2"}) {
            Connection c;
            c.kind = Connection::memoToSong;
            c.memoA = loose;
            c.memoB = QStringLiteral("s1");
            c.songB = songID("Fox");
            // Built from the kind and both memos, so those are filled in first; l1 and l2 thus get
            // different ids.
            c.id = Connection::makeID(c.kind, c.memoA, c.memoB);
            file.connections << c;
        }
        app->relations().setConnectionsFile(file);
        app->relations().setConnectionsReady(true);
        SongNaming::shared().setStyle(NamingScheme::lowercase, songID("Fox"));
    }
    void TearDown() override
    {
        // The naming styles are shared by the whole process, so Fox's style is taken off again
        // before the next test.
        SongNaming::shared().setStyle(std::nullopt, songID("Fox"));
        AppUnderTest::TearDown();
    }
    // Returns null while the card or its button is not on screen yet, so callers ask again until
    // it appears.
    static QAbstractButton *addOn(RootView &root, const QString &memoID)
    {
        for (MemoCard *card : root.findChildren<MemoCard *>())
            if (card->isVisible() && card->memo().id == memoID)
                for (BrandButton *b : card->findChildren<BrandButton *>())
                    if (b->isVisible() && b->text() == QStringLiteral("Add"))
                        return b;
        return nullptr;
    }
};

// A memo named by the app takes the song's style; one the user named keeps its name.
TEST_F(MemoCardSuggestion, AddFilesTheMemoAndNamesItAfterTheSongsStyle)
{
    // Renaming by hand makes l2 a memo the user named, which the song's style must leave alone.
    app->songs().renameMemo(QStringLiteral("l2"), QStringLiteral("My Own Name"));
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    onPage(AppTab::all);
    root.show();
    const struct
    {
        const char *memo;
        const char *title;
    } cases[] = {{"l1", "loose-one"}, {"l2", "My Own Name"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memo);
        QAbstractButton *add = nullptr;
        // The button is looked up anew for each memo, since filing the previous one may have
        // changed the cards.
        ASSERT_TRUE(test::eventually([&] { return (add = addOn(root, c.memo)); }));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_TRUE(test::eventually([&] { return app->songs().songByMemo().value(c.memo).first == songID("Fox"); }));
        // Under Fox's lowercase style "loose one" becomes "loose-one".
        EXPECT_EQ(app->songs().memos().value(c.memo).title, c.title);
        // The click on Add must not also count as a click that selects the card.
        EXPECT_TRUE(app->songs().selectedMemoIDs().isEmpty());
    }
    // A single undo takes back l2's move. The earlier rename is a step of its own, so the title
    // stays.
    app->songs().undo();
    EXPECT_EQ(app->songs().memos().value("l2").title, "My Own Name");
    EXPECT_NE(app->songs().songByMemo().value("l2").first, songID("Fox")) << "the last move is one step back";
}

} // namespace
} // namespace vellory::testing
