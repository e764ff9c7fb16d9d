/*
 * Checks the user's own part names: adding, listing and taking them out, and their storage in
 * yourparts.json. The store keeps two lists, the names added and the names taken out, and adding a
 * name clears it from the second. Taking out goes through the songs model as well, which holds the
 * undo step, and announces itself with a toast bearing the same token. Names are compared ignoring
 * case.
 */
#include "model/your_parts.h"
#include "model_fixture.h"

namespace vellory::testing {
namespace {

class YourPartsTest : public ModelTest
{
protected:
    // Reads the file from disk rather than the store's memory. It must exist and decode, since the
    // result is dereferenced at once.
    YourPartsFile saved() { return *decodeStateJson<YourPartsFile>(readData(QStringLiteral("yourparts.json"))); }
};

TEST_F(YourPartsTest, AddingCleansAndRefusesWhatIsNotNew)
{
    // One store serves all steps, so each expected list includes what earlier steps added. Outer
    // and repeated spaces are cleaned away, and 40 letters are cut to 24.
    YourParts parts;
    struct Step
    {
        QString typed;
        QStringList parts;
    } steps[] = {
        {"  B   section ", {"B section"}},
        {"b SECTION", {"B section"}},          // the same ignoring case
        {"chorus", {"B section"}},             // built in
        {"OTHER TAKES", {"B section"}},
        {"   ", {"B section"}},
        {QString(40, QLatin1Char('x')), {"B section", QString(24, QLatin1Char('x'))}},
    };
    for (const Step &s : steps) {
        parts.add(s.typed);
        EXPECT_EQ(parts.file().parts, s.parts) << s.typed.toStdString();
    }
    EXPECT_EQ(saved(), parts.file());
}

TEST_F(YourPartsTest, TypingATakenOutNameBringsItBack)
{
    YourParts parts;
    // The removed entry matches despite its small m, and the name returns in the spelling just
    // typed.
    parts.setFile(YourPartsFile{1, {"Verse two"}, {"middle eight"}});
    parts.add("Middle eight");
    EXPECT_EQ(parts.file().parts, (QStringList{"Verse two", "Middle eight"}));
    EXPECT_TRUE(parts.file().removed.isEmpty());
}

TEST_F(YourPartsTest, ListLeavesOutFixedRemovedAndRepeatedNames)
{
    // In the second case a removed name is dropped though both other lists have it. The last case
    // shows the result sorted.
    struct Case
    {
        QStringList own, extra, removed, expected;
    } cases[] = {
        {{"B section"}, {"Chorus", "Middle eight", "b section", "Other takes"}, {}, {"B section", "Middle eight"}},
        {{"B section", "Middle eight"}, {"Middle eight"}, {"middle eight"}, {"B section"}},
        {{}, {"Verse", "Chorus"}, {}, {}},
        {{}, {"zed", "Alpha", "beta"}, {}, {"Alpha", "beta", "zed"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(YourParts::yourPartsList(c.own, c.extra, c.removed), c.expected) << c.extra.join(',').toStdString();
    EXPECT_TRUE(yourPartsListExamplesHold()) << "the launch examples' own three cases";
}

TEST_F(YourPartsTest, TakingOutShowsAToastAndUndoes)
{
    YourParts parts;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    parts.setFile(YourPartsFile{1, {"A part", "B section", "C part"}, {}});
    QStringList toasts;
    QList<QUuid> tokens;
    auto toast = [&](const QString &text, const QUuid &token) {
        toasts << text;
        tokens << token;
    };
    const std::optional<QUuid> token = takePartOut(parts, songs, "b section", toast);
    ASSERT_TRUE(token);
    EXPECT_EQ(parts.file().parts, (QStringList{"A part", "C part"}));
    // The spelling passed in is recorded, not the stored "B section", and the toast quotes it too.
    EXPECT_EQ(parts.file().removed, QStringList{"b section"});
    EXPECT_EQ(toasts, QStringList{QStringLiteral("\u201Cb section\u201D is out of your parts.")});
    EXPECT_EQ(tokens, QList<QUuid>{*token});
    EXPECT_FALSE(takePartOut(parts, songs, "B SECTION", toast)) << "a second time changes nothing";
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_TRUE(songs.undoIfLatest(*token));
    // Undo puts the name back in its old place between the others and empties the removed list.
    EXPECT_EQ(parts.file(), (YourPartsFile{1, {"A part", "B section", "C part"}, {}}));
    EXPECT_EQ(saved(), parts.file());

    // A name only set on a memo is recorded as taken out.
    ASSERT_TRUE(takePartOut(parts, songs, "Middle eight", toast));
    EXPECT_EQ(parts.file().removed, QStringList{"Middle eight"});
}

TEST_F(YourPartsTest, UndecodableFileIsSetAsideAndTheStoreStartsEmpty)
{
    // Broken JSON, a missing "removed" list, and "parts" as a string instead of a list: each makes
    // the whole file undecodable.
    for (const QByteArray &bytes : {QByteArray("garbage{"), QByteArray(R"({"version":1,"parts":["A"]})"),
                                    QByteArray(R"({"version":1,"parts":"A","removed":[]})")}) {
        writeData(QStringLiteral("yourparts.json"), bytes);
        YourParts parts;
        EXPECT_EQ(parts.file(), YourPartsFile{}) << bytes.toStdString();
        EXPECT_FALSE(dataExists(QStringLiteral("yourparts.json"))) << "set aside";
        // Clears the folder so that nothing set aside in this round is there in the next.
        QDir(dataFolder()).removeRecursively();
    }
    // A file that decodes is taken as it is, including its version number 3.
    writeState(QStringLiteral("yourparts.json"), YourPartsFile{3, {"Outro bit"}, {"x"}});
    EXPECT_EQ(YourParts().file(), (YourPartsFile{3, {"Outro bit"}, {"x"}}));
}

} // namespace
} // namespace vellory::testing
