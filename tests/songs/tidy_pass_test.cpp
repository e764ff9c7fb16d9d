// Planning a tidy pass: title keys, place titles, the pass over a small library (names,
// counters, scores, places), the hook rule and names for memos being filed into songs.
#include "fake_speller.h"
#include "songs/name_audit.h"
#include "songs/tidy_pass.h"
#include "songs_fixture.h"

namespace vellory::testing {
namespace {

// The key is the lower-cased title without its last number, and the optional is empty when a title
// gives no key at all. A number goes only when something stands before it and nothing follows it:
// "12" stays "12", and the closing space in "Maple Street 12 " keeps the 12 in the key. An
// underscore refuses the whole title, and a tab parts the number just as a space does.
TEST(TidyTexts, DropTrailingNumberGivesTheTitleKey)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"Maple Street 12", QString("maple street")},
        {"Maple_Street 12", std::nullopt},
        {"12", QString("12")},
        {"  12", std::nullopt},
        {"   ", QString("   ")},
        {"Maple Street 12 ", QString("maple street 12 ")},
        {"Kitchen\t7", QString("kitchen")},
        {"", std::nullopt},
    };
    for (const auto &[name, key] : cases)
        EXPECT_EQ(dropTrailingNumber(name), key) << name.toStdString();
}

TEST(TidyTexts, RenamedCountTextSaysOneOrMany)
{
    // Zero takes the plural form, so the singular cannot be chosen with a test such as "less than
    // two".
    EXPECT_EQ(renamedCountText(1), "1 memo renamed.");
    EXPECT_EQ(renamedCountText(0), "0 memos renamed.");
    EXPECT_EQ(renamedCountText(12), "12 memos renamed.");
}

TEST(TidyTexts, LetterDigitWordsCutAtEveryOtherCharacter)
{
    // Apostrophes, hyphens and underscores all cut here, so "don't" gives "don" and "t", whereas
    // nameWords keeps an inner apostrophe. Accented letters count as letters. The guitar sign is a
    // surrogate pair in a QString and must vanish whole, leaving no stray half as a word.
    const std::pair<QString, QStringList> cases[] = {
        {"velvet sky", {"velvet", "sky"}},
        {"don't-stop_2", {"don", "t", "stop", "2"}},
        {"  ", {}},
        {"caf\u00e9 \U0001F3B8 70s", {"caf\u00e9", "70s"}},
    };
    for (const auto &[text, words] : cases)
        EXPECT_EQ(letterDigitWords(text), words) << text.toStdString();
}

TEST(TidyTexts, TakeNumbersCarryOnFromTheLargestOfTheSameWords)
{
    struct Takes : FilingTakes
    {
        Parsed parseTake(const QString &name) const override
        {
            // Splitting without SkipEmptyParts gives at least one item, even for an empty name, so
            // last() has something to read.
            QStringList words = name.split(' ');
            std::optional<qint64> number;
            bool ok = false;
            // toLongLong clears ok unless the whole word is a number, so "Sky" keeps its word and
            // has no number, while "Sky 2" gives the words {"Sky"} and the number 2.
            if (const qint64 n = words.last().toLongLong(&ok); ok) {
                number = n;
                words.removeLast();
            }
            return {words, number};
        }
        qint64 highestTakeNumber(const QStringList &, const QUuid &) const override { return 0; }
        void recordTakeNumber(qint64, const QStringList &, const QUuid &) override {}
    } takes;
    // "Sky 2" has the same words and gives 2, "Moon 9" has other words and is passed over, so the
    // next take is 2 + 1 = 3.
    EXPECT_EQ(nextFilingTake({"Sky"}, {"Sky", "Sky 2", "Moon 9"}, 0, takes), 3);
    // The third argument is a floor for the count: no listed name has a number, so 5 + 1 = 6
    // follows. With no names and a floor of 0 the count starts at 1.
    EXPECT_EQ(nextFilingTake({"Sky"}, {"Sky"}, 5, takes), 6);
    EXPECT_EQ(nextFilingTake({"Sky"}, {}, 0, takes), 1);
}

// Gives the tests a model filled through the base fixture, a source whose callbacks they may set,
// and a fake speller. Set the callbacks and fill the library before calling planner() or
// wholePass(), as both read them from there.
class TidyPassTest : public SongsTest
{
protected:
    void SetUp() override
    {
        SongsTest::SetUp();
        speller = std::make_shared<FakeSpeller>();
        // The checker is set through a static call and so outlives a single test object. TearDown
        // has to take it out again, or the next test in the process would find this one's speller.
        SpellMemo::useChecker(speller);
    }
    void TearDown() override
    {
        SpellMemo::useChecker(nullptr);
        SongsTest::TearDown();
    }

    // Builds a new planner on each call, so a planner made after takeIn or renameMemo starts from
    // the library as it is then.
    TidyPlanner planner() const { return TidyPlanner(*model, source); }
    TidyPass wholePass(NamingScheme scheme = NamingScheme::plainWords) const
    {
        TidyPass pass = planner().start(scheme);
        // One step handles one memo, so order.size() steps finish the pass. The progress lives in
        // the pass itself, which is why a second temporary planner can carry on what the first one
        // started.
        planner().advance(pass, pass.order.size());
        return pass;
    }

    std::shared_ptr<FakeSpeller> speller;
    TidySource source;
};

TEST_F(TidyPassTest, PlaceTitlesNeedThreeShortTitlesWithoutSongOrPartWords)
{
    struct Case
    {
        const char *name;
        QStringList titles;
        QSet<QString> places;
    };
    // Apart from the first two rows, each title comes three times and has one trait that rules it
    // out. "velvet" is a word of the song added below, and "chorus" is refused through namesPart.
    // The first row shows that three plain titles are enough, the second that two are not.
    const Case cases[] = {
        {"three counters", {"Kitchen 1", "Kitchen 2", "Kitchen 3"}, {"kitchen"}},
        {"two counters", {"Kitchen 1", "Kitchen 2"}, {}},
        {"the recorder's default", {"New Recording 1", "New Recording 2", "New Recording 3"}, {}},
        {"an underscore", {"Back_Room 1", "Back_Room 2", "Back_Room 3"}, {}},
        {"four words", {"The Big Back Room 1", "The Big Back Room 2", "The Big Back Room 3"}, {}},
        {"a song word", {"Velvet Room 1", "Velvet Room 2", "Velvet Room 3"}, {}},
        {"a part name", {"Chorus Room 1", "Chorus Room 2", "Chorus Room 3"}, {}},
    };
    // This contains() is case-sensitive, so the stub says yes to lower-case text such as a title
    // key, not to "Chorus Room 1" as typed.
    source.namesPart = [](const QString &text) { return text.contains("chorus"); };
    for (const Case &c : cases) {
        QList<Memo> memos;
        for (int i = 0; i < c.titles.size(); ++i)
            memos.append(memo(QString("m%1").arg(i), c.titles[i], i));
        // The sketch gives the song Velvet a member, so the numbered titles can stay loose. It is
        // appended last so that mid(0, titles.size()) below leaves it out of the loose list.
        memos.append(memo("s", "Sketch", 50));
        takeIn(memos, sort({song("Velvet", {"s"})}, idsOf(memos.mid(0, c.titles.size()))));
        const TidyPlanner p = planner();
        EXPECT_EQ(p.recurringTitles(p.songNameWords()), c.places) << c.name;
    }
}

TEST_F(TidyPassTest, TakenNamesGetTheStylesSeparatorAndACounter)
{
    // The same messy title in one song gives the same proposal; a title typed by hand takes
    // its name from the pass.
    const NamingScheme scheme = NamingScheme::songPartKeyBPM;
    takeIn({memo("old", "New Recording 4", 1), memo("mid", "New Recording 4", 2), memo("new", "New Recording 4", 3),
            memo("hand", "x", 0)},
           sort({song("Porch Light", {"old", "mid", "new"})}, {"hand"}));
    const TidyPass first = wholePass(scheme);
    const TidyPlanner p = planner();
    // Works out a memo's name before any counter is added. It passes the pass's own place,
    // keep-words and place titles, because other inputs could give a proposal the pass did not
    // start from.
    const auto proposalOf = [&](const QString &id) {
        const TidyPass::Place place = first.placement.value(id);
        return TidyPlanner::proposal(
            p.nameInput(model->memos().value(id), place.song, place.number, first.keep, first.places), scheme);
    };
    const QString proposal = proposalOf("old");
    // The counters checked below mean something only if all three memos compete for the same name,
    // hence the asserts.
    ASSERT_EQ(proposalOf("mid"), proposal);
    ASSERT_EQ(proposalOf("new"), proposal);
    // Names are given oldest first: the first memo gets the bare proposal and the counters start
    // at 2, joined by the style's underscore.
    EXPECT_EQ(first.names.value("old"), proposal);
    EXPECT_EQ(first.names.value("mid"), proposal + "_2");
    EXPECT_EQ(first.names.value("new"), proposal + "_3");

    // The upper-case form differs from the proposal in case alone, so a case-sensitive look-up of
    // taken names would hand the bare name to "old" again.
    model->renameMemo("hand", proposal.toUpper());
    const TidyPass second = wholePass(scheme);
    // A memo renamed by hand gets neither a new name nor a score, yet its name still counts as
    // taken.
    EXPECT_FALSE(second.names.contains("hand"));
    EXPECT_FALSE(second.wild.contains("hand"));
    EXPECT_EQ(second.names.value("old"), proposal + "_2") << "the hand-typed name is taken, ignoring case";
    // value() gives a default score for a missing id, so both entries are asserted before their
    // scores are compared.
    ASSERT_TRUE(first.wild.contains("old"));
    ASSERT_TRUE(second.wild.contains("old"));
    EXPECT_EQ(second.wild.value("old"), first.wild.value("old") - 8) << "a name that needed a counter";
}

TEST_F(TidyPassTest, PlacesFollowTheLaterSongAndLooseIdeas)
{
    takeIn({memo("a", "Sky idea", 1), memo("b", "Sky idea two", 2), memo("c", "Loose one", 3),
            memo("d", "Loose two", 4), memo("e", "Loose three", 5), memo("f", "Nowhere", 6)},
           sort({song("Sky", {"a", "b"}), song("Moon", {"b"})}, {"c", "d", "e"}));
    // start() alone settles the places and the order; no memo needs to be named first.
    const TidyPass pass = planner().start(NamingScheme::plainWords);
    EXPECT_EQ(pass.placement.value("a"), (TidyPass::Place{songID("Sky"), 1}));
    EXPECT_EQ(pass.placement.value("b"), (TidyPass::Place{songID("Moon"), 1})) << "the later song wins";
    EXPECT_EQ(pass.placement.value("e"), (TidyPass::Place{std::nullopt, 3}));
    // Loose memos are numbered in one run: c, d and e take 1 to 3 from the sort's list, and f,
    // which is in no list, follows as 4.
    EXPECT_EQ(pass.placement.value("f"), (TidyPass::Place{std::nullopt, 4})) << "unsorted memos go to Loose ideas";
    EXPECT_EQ(idsOf(pass.order), (QStringList{"a", "b", "c", "d", "e", "f"})) << "oldest first";
}

TEST_F(TidyPassTest, ASlicedPassEndsAsOnePassAtOnce)
{
    QList<Memo> memos;
    QStringList ids;
    for (int i = 0; i < 12; ++i) {
        // Two titles shared by twelve memos force counters. The last argument repeats as well
        // (memos 0, 5 and 10 share 0), so both passes must order ties alike. Ids are padded to two
        // digits so that their text order matches their number order.
        memos.append(memo(QString("m%1").arg(i, 2, 10, QChar('0')), i % 3 ? "New Recording 7" : "Kitchen 3", i % 5));
        ids.append(memos.last().id);
    }
    takeIn(memos, sort({song("Sky", ids.mid(0, 4))}, ids.mid(4)));
    const TidyPass whole = wholePass(NamingScheme::songPartKeyBPM);
    TidyPass sliced = planner().start(NamingScheme::songPartKeyBPM);
    int steps = 0;
    while (!sliced.complete()) {
        // A new planner takes each step, so the slices agree with the whole pass only if
        // everything carried between steps is held in the pass: names, scores and taken names.
        planner().advance(sliced, 1);
        ++steps;
    }
    planner().advance(sliced, 3); // past the end changes nothing
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(sliced.names, whole.names);
    EXPECT_EQ(sliced.wild, whole.wild);
    EXPECT_EQ(sliced.used, whole.used);
}

TEST_F(TidyPassTest, TheHookIsAskedOnlyForTitlesThatNameNoIdea)
{
    QStringList asked;
    source.heardHook = [&](const QString &id) -> std::optional<QString> {
        asked.append(id);
        return QString("Holding On");
    };
    takeIn({memo("idea", "Velvet sky riff", 1), memo("k1", "Kitchen 1", 2), memo("k2", "Kitchen 2", 3),
            memo("k3", "Kitchen 3", 4), memo("rec", "New Recording 9", 5)},
           sort({}, {"idea", "k1", "k2", "k3", "rec"}));
    const TidyPlanner p = planner();
    const QSet<QString> keep = p.songNameWords();
    const QSet<QString> places = p.recurringTitles(keep);
    // The isPlace answers below rest on this set: three numbered Kitchen titles make a place,
    // while the recorder's default title does not.
    ASSERT_EQ(places, QSet<QString>{"kitchen"});
    struct Case
    {
        const char *id;
        std::optional<QString> hook;
        bool isPlace;
    };
    // "Velvet sky riff" says something about the music, so no hook is wanted. A place title and a
    // default title say nothing about it, so both take the hook.
    const Case cases[] = {
        {"idea", std::nullopt, false},
        {"k1", QString("Holding On"), true},
        {"rec", QString("Holding On"), false},
    };
    for (const Case &c : cases) {
        const NameInput input = p.nameInput(model->memos().value(c.id), std::nullopt, std::nullopt, keep, places);
        EXPECT_EQ(input.hook, c.hook) << c.id;
        EXPECT_EQ(input.isPlace, c.isPlace) << c.id;
    }
    // An empty hook could also come from asking and dropping the answer; this shows that the
    // callback was not called for that memo.
    EXPECT_FALSE(asked.contains("idea"));
}

TEST_F(TidyPassTest, FilingCarriesTakeNumbersOnAndKeepsTheNumber)
{
    struct Takes : FilingTakes
    {
        qint64 kept = 5;
        QList<qint64> recorded;
        Parsed parseTake(const QString &name) const override
        {
            // Splits at the separators that naming styles put between words. Empty parts are
            // skipped, so a name made of separators gives an empty list, and the check below must
            // come before last().
            QStringList words = name.split(QRegularExpression("[ _-]"), Qt::SkipEmptyParts);
            std::optional<qint64> number;
            bool ok = false;
            if (!words.isEmpty())
                if (const qint64 n = words.last().toLongLong(&ok); ok) {
                    number = n;
                    words.removeLast();
                }
            return {words, number};
        }
        // The stored highest number is 5, above the 2 that the song's own titles reach.
        qint64 highestTakeNumber(const QStringList &, const QUuid &) const override { return kept; }
        void recordTakeNumber(qint64 n, const QStringList &, const QUuid &) override { recorded.append(n); }
    } takes;
    takeIn({memo("s1", "Sky 1", 1), memo("s2", "Sky 2", 2), memo("new", "New Recording 30", 10),
            memo("other", "New Recording 31", 11)},
           sort({song("Sky", {"s1", "s2"})}, {"new", "other"}));
    const TidyPlanner p = planner();
    const QHash<QString, QString> current{{"new", "Plain New"}, {"other", "Plain Other"}};
    const QList<Memo> list{model->memos().value("new"), model->memos().value("other")};

    // With no memo assigned to a song the current names come back unchanged, and no take number
    // may be recorded.
    EXPECT_EQ(p.planFiling(list, {}, current, NamingScheme::plainWords, takes), current) << "nothing filed";
    EXPECT_TRUE(takes.recorded.isEmpty());

    const QHash<QString, QString> filed =
        p.planFiling(list, {{"new", songID("Sky")}}, current, NamingScheme::plainWords, takes);
    EXPECT_EQ(filed.value("other"), "Plain Other");
    ASSERT_TRUE(filed.contains("new"));
    // The number follows the stored 5, not "Sky 2" in the song and not the 30 in the memo's own
    // title.
    EXPECT_TRUE(filed.value("new").endsWith(" 6")) << filed.value("new").toStdString();
    // The number given out is recorded once, so a later filing can carry on from 6. The memo that
    // was not filed adds no entry.
    EXPECT_EQ(takes.recorded, QList<qint64>{6});
}

TEST_F(TidyPassTest, TheNameAuditAgreesWithAWholePassAndLeavesItUnnamed)
{
    // Two memos settle on one name: the audit's own copy of the taken names counts it.
    takeIn({memo("a", "New Recording 4", 1), memo("b", "New Recording 4", 2), memo("c", "Velvet sky", 3),
            memo("d", "Kitchen 1", 4), memo("hand", "Typed by me", 0)},
           sort({song("Porch Light", {"a", "b"})}, {"c", "d", "hand"}));
    model->renameMemo("hand", "Typed by me too");
    const NamingScheme scheme = NamingScheme::songPartKeyBPM;
    const TidyPass whole = wholePass(scheme);
    const QList<NameAuditRow> rows = nameAudit(planner(), scheme);
    QStringList ids;
    for (const NameAuditRow &row : rows) {
        ids << row.id;
        EXPECT_EQ(row.final, whole.names.value(row.id)) << row.id.toStdString();
        EXPECT_EQ(row.offered, whole.wild.contains(row.id)) << row.id.toStdString();
        EXPECT_EQ(row.kind, WildNames::kindLooseSplit(row.input.title, row.input.isPlace, whole.keep));
    }
    EXPECT_EQ(ids, idsOf(whole.order)) << "the pass's order, without the memo typed by hand";
    // Asserted before the rows are indexed: five memos less the one typed by hand.
    ASSERT_EQ(rows.size(), 4);
    // "settled" is the name before the clash is resolved and "final" the one after it, so the
    // second row alone gains "_2".
    EXPECT_EQ(rows[0].settled, rows[1].settled);
    EXPECT_EQ(rows[1].final, rows[0].settled + "_2");
    EXPECT_EQ(nameAudit(planner(), scheme).size(), rows.size()) << "a second audit starts afresh";
}

TEST_F(TidyPassTest, TheNameAuditUsesItsOwnStyleOverASongsStyle)
{
    // Each song asks for lower case here, while the audit below is asked for plain words.
    source.songStyle = [](const QUuid &) { return std::optional(NamingScheme::lowercase); };
    takeIn({memo("a", "New Recording 4", 1)}, sort({song("Porch Light", {"a"})}, {}));
    const QList<NameAuditRow> rows = nameAudit(planner(), NamingScheme::plainWords);
    ASSERT_EQ(rows.size(), 1);
    const TidyPass::Place place = planner().start(NamingScheme::plainWords).placement.value("a");
    const TidyPlanner p = planner();
    const NameInput input = p.nameInput(model->memos().value("a"), place.song, place.number, p.songNameWords(),
                                        p.recurringTitles(p.songNameWords()));
    EXPECT_EQ(rows[0].settled, TidyPlanner::proposal(input, NamingScheme::plainWords));
    // Without this check the line above would prove little: if both styles gave the same text,
    // either one would pass.
    EXPECT_NE(rows[0].settled, TidyPlanner::proposal(input, NamingScheme::lowercase));
    EXPECT_EQ(rows[0].styled, TidyNamer::name(input, NamingScheme::plainWords));
}

} // namespace
} // namespace vellory::testing
