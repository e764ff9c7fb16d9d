// A song's hook as an area on its own: a bare songs model, an in-memory listener holding the
// words heard, and links that say whether stems can be made.
#include "model/songhook/song_hook_model.h"

#include "model/app_services.h"
#include "model/area_alone_fixture.h"
#include "support/fake_listener.h"
#include "support/memos.h"

namespace vellory::testing {
namespace {

// Checks that a song's hook is built from the words heard in its memos, is given out while stems
// can be made, and is gone once turned down. The fixture sets up one song with two memos whose
// words share the phrase "paper planes", and the tests steer the area through the links struct
// alone. Its listener holds the words and also records what was turned down.
struct FakeSongHookLinks final : SongHookLinks
{
    test::FakeListener seam;
    bool stems = true;

    ListenerSeam &listener() override { return seam; }
    bool stemsAvailable() const override { return stems; }
};

class SongHookAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        // A fatal assertion in the base set-up returns from that function only, so without this
        // check the lines below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        songs.takeInLibrary({test::memo("a1", "Ashes", 0), test::memo("a2", "Ashes 2", 1)});
        songs.setState(SortState{{Song{ashes, QStringLiteral("Ashes"), {}, {"a1", "a2"}, std::nullopt}}, {}, std::nullopt,
                                 std::nullopt});
        links.seam.lyrics().insert("a1", {HeardLine::example(QStringLiteral("paper planes over the hill"), 0)});
        links.seam.lyrics().insert("a2", {HeardLine::example(QStringLiteral("we fly paper planes"), 0)});
    }

    const QUuid ashes = QUuid::createUuid();
    FakeSongHookLinks links;
    SongHookModel area{songs, links};
};

TEST_F(SongHookAlone, TheHookIsHeardOnlyThroughStems)
{
    EXPECT_EQ(area.songHook(ashes), QStringLiteral("Paper Planes"));
    links.stems = false;
    // Only the switch changed since the first ask, so the stems question has to be put again at
    // each ask.
    EXPECT_EQ(area.songHook(ashes), std::nullopt);
}

TEST_F(SongHookAlone, NotThatIsToldToTheListenerUnderTheSongsNameAndChangesOnce)
{
    int changes = 0;
    QObject::connect(&area, &SongHookModel::changed, [&changes] { ++changes; });
    area.rejectHook(QStringLiteral("Paper Planes"), ashes);
    EXPECT_EQ(changes, 1);
    // Both the song's name and the phrase are kept in lower case, though the hook was passed in as
    // "Paper Planes".
    EXPECT_EQ(links.seam.notThat().value("ashes"), QStringList{"paper planes"});
    EXPECT_EQ(area.songHook(ashes), std::nullopt);
}

} // namespace
} // namespace vellory::testing
