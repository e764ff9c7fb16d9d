// What listening found of each memo, read from the listening area on its own: a bare songs
// model, an in-memory listener, the parts and stem services answered from the test.
#include "model/listening/listening_model.h"

#include "analysis/stems/stem_model.h"
#include "model/app_services.h"
#include "model/area_alone_fixture.h"
#include "support/fake_listening_links.h"
#include "support/memos.h"

namespace vellory::testing {
namespace {

// Puts listening results straight into the fake listener's kept data and checks what the area
// makes of them: label counts, damage, chapters and stems. The services answer from the fixture's
// own members, so a test changes an answer by changing ownChapters or stemFiles. Two counters,
// stemLooks here and partLooks in the links, show whether the area asked again or used what it had
// kept.
class ListeningResults : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        if (HasFatalFailure())
            return;
        songs.takeInLibrary(memos);
        // An unknown memo gives an empty optional, meaning the user has no chapters of their own.
        // That is not the same as an empty list, which is the user's choice of none.
        services.userChapters = [this](const QString &id) { return ownChapters.value(id); };
        services.stemsAvailable = [] { return true; };
        // With stems available and never outdated, the outcome of hasStems is left to the record
        // and the files.
        services.stemsAreOutdated = [](const QString &, const QString &) { return false; };
        services.stemFilesExist = [this](const QString &id) {
            // Counted before the answer, so looks that find nothing count too.
            ++stemLooks;
            return stemFiles.contains(id);
        };
    }

    const QList<Memo> memos{test::memo("a", "a"), test::memo("b", "b"), test::memo("c", "c")};
    QHash<QString, std::optional<QList<Chapter>>> ownChapters;
    QSet<QString> stemFiles;
    int stemLooks = 0;
    AppServices services;
    test::FakeListeningLinks links{clock};
    ListeningModel area{clock, defaults, songs, services, links};
};

// The counts are kept while nothing they are counted from changes: the parts are not asked
// for again, and a part chosen or a memo removed counts again at once.
TEST_F(ListeningResults, LabelCountsAreKeptUntilWhatTheyCountChanges)
{
    links.seam.keptLabels() = {{"a", {"Vocals"}}, {"b", {"Vocals", "Keys"}}};
    links.partsOf = {{"a", {"Chorus"}}};
    // Vocals is heard in two memos and leads; Chorus and Keys have one each and follow by name.
    // The flag is true for a part and false for a heard label.
    const QList<LabelCount> first{{"Vocals", 2, false}, {"Chorus", 1, true}, {"Keys", 1, false}};
    EXPECT_EQ(area.labelCounts(), first);
    const int looks = links.partLooks;
    // Memo c has neither labels nor parts, yet it is asked about as well, hence three looks for
    // three memos.
    EXPECT_EQ(looks, 3) << "each memo's parts once";
    EXPECT_EQ(area.labelCounts(), first);
    EXPECT_EQ(links.partLooks, looks) << "kept: nothing changed";

    // The choice goes into overrides and the resulting part into partsOf, so the links give a
    // consistent answer when the area counts again.
    links.overrides.insert("b", "Bridge");
    links.partsOf.insert("b", {"Bridge"});
    EXPECT_EQ(area.labelCounts(),
              (QList<LabelCount>{{"Vocals", 2, false}, {"Bridge", 1, true}, {"Chorus", 1, true}, {"Keys", 1, false}}));
    EXPECT_GT(links.partLooks, looks) << "a part chosen counts again";

    songs.setRemovedIDs({"a"});
    // Without memo a, Vocals falls from 2 to 1 and Chorus to 0. A label with no memos leaves the
    // list instead of showing a zero, and the three left, now equal, stand by name.
    EXPECT_EQ(area.labelCounts(), (QList<LabelCount>{{"Bridge", 1, true}, {"Keys", 1, false}, {"Vocals", 1, false}}));
}

TEST_F(ListeningResults, DamagedWhenTheRecordingCouldNotBeRead)
{
    struct Case
    {
        const char *name;
        // Being listed is what counts: the profile stored with a failed read is a default one, and
        // the memo is still damaged.
        std::optional<QMap<QString, JunkProfile>> failedReads;
        std::optional<JunkProfile> profile;
        bool damaged;
    };
    const Case cases[] = {
        {"nothing known", std::nullopt, std::nullopt, false},
        {"a failed read", QMap<QString, JunkProfile>{{"a", JunkProfile{}}}, std::nullopt, true},
        {"another memo's failed read", QMap<QString, JunkProfile>{{"b", JunkProfile{}}}, std::nullopt, false},
        {"a profile of an unreadable file", std::nullopt, JunkProfile{.unreadable = true}, true},
        {"a readable profile", std::nullopt, JunkProfile{.quietFraction = 1.0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One area serves all the cases, so the junk file is emptied to keep one case's reads and
        // profiles out of the next.
        links.seam.junk() = JunkFile{};
        links.seam.junk().failedReads = c.failedReads;
        if (c.profile)
            links.seam.junk().profiles.insert("a", *c.profile);
        EXPECT_EQ(area.isDamaged("a"), c.damaged);
    }
}

TEST_F(ListeningResults, TheUsersOwnChaptersComeBeforeThoseHeard)
{
    const QList<Chapter> heard{{0, "Vocals", {}}, {10, "Guitar", {}}};
    const QList<Chapter> own{{0, "Intro", {}}, {5, "Verse", {}}, {20, "Chorus", {}}};
    struct Case
    {
        const char *name;
        std::optional<QList<Chapter>> own;
        QList<Chapter> shown;
    };
    // Once the user has a list it decides, even when it is too short to show. One chapter of their
    // own therefore gives an empty result, not the two heard.
    const Case cases[] = {
        {"none of the user's: those heard", std::nullopt, heard},
        {"the user's own", own, own},
        {"the user's one chapter shows as none", QList<Chapter>{{0, "Intro", {}}}, {}},
        {"the user's none at all hide those heard", QList<Chapter>{}, {}},
    };
    links.seam.keptChapters().insert("a", heard);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the entry of the case before. Storing an empty optional reads the same as
        // having no entry.
        ownChapters.insert("a", c.own);
        EXPECT_EQ(area.chapters(test::memo("a", "a")), c.shown);
    }
}

TEST_F(ListeningResults, StemFilesAreLookedForUntilFoundOnce)
{
    StemRecord record;
    record.model = QString::fromLatin1(kStemModelID);
    record.seconds = 30;
    links.seam.keptStems().insert("a", record);
    EXPECT_FALSE(area.hasStems("a"));
    EXPECT_FALSE(area.hasStems("a"));
    // A miss is not remembered, so files that turn up later are still found.
    EXPECT_EQ(stemLooks, 2) << "not found: looked for every time";
    EXPECT_FALSE(area.stemsSeen().contains("a"));

    stemFiles.insert("a");
    EXPECT_TRUE(area.hasStems("a"));
    EXPECT_TRUE(area.hasStems("a"));
    // Two misses and one hit make three; the second hit is answered from stemsSeen.
    EXPECT_EQ(stemLooks, 3) << "found once: not looked for again";
    EXPECT_TRUE(area.stemsSeen().contains("a"));

    // The memo is still among those seen and its file is still there, so the record's failure has
    // to be checked on every call, ahead of what was remembered.
    record.failed = true;
    links.seam.keptStems().insert("a", record);
    EXPECT_FALSE(area.hasStems("a")) << "a failed split is not played, found or not";
}

} // namespace
} // namespace vellory::testing
