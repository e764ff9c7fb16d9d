// The guide and hear checks' probes and the guide check's judged lines, on made-up guides,
// tables and PDF facts: each line fails where its rule is crossed.
#include "selfcheck/examples/session27_examples.h"
#include "selfcheck/session27/guide_check.h"
#include "selfcheck/session27/guide_hear_probes.h"
#include "selfcheck/session27/hear_check.h"
#include "selfcheck/session27/later_probes.h"
#include "model/model_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The time is fixed at noon UTC, so two memos given the same day have equal dates. The tests of
// ties rely on this.
Memo datedMemo(const char *id, const char *title, int day)
{
    Memo memo;
    memo.id = QString::fromLatin1(id);
    memo.title = QString::fromLatin1(title);
    memo.date = QDateTime(QDate(2025, 3, day), QTime(12, 0), Qt::UTC);
    return memo;
}

TEST(GuideHearProbes, MillisecondTextsRoundHalvesAwayFromZero)
{
    // The inputs are seconds. 0.0304 is 30.4 ms and goes down to 30, 0.0305 is a half and goes up
    // to 31, and its negative goes to -31, which rounding halves upward would have made -30.
    EXPECT_EQ(joinMillisecondTexts({0.0316, 0.0304, 0.0305, -0.0305, 0}),
              QStringList({"32 ms", "30 ms", "31 ms", "-31 ms", "0 ms"}));
    EXPECT_TRUE(joinMillisecondTexts({}).isEmpty());
}

TEST(GuideHearProbes, JoinOverlapsPairNeighbouringBlocks)
{
    // An overlap is a block's start plus its length less the next block's start: 0 + 5 - 4.97 is
    // 0.03. A block starting just where the last one ends gives 0, which is still listed. With
    // fewer lengths than joins the result stops at the last known length, so three starts and one
    // length give one overlap.
    const struct
    {
        const char *name;
        std::vector<double> starts, lengths, expected;
    } cases[] = {
        {"one block", {0}, {5}, {}},
        {"no blocks", {}, {5}, {}},
        {"two 30 ms joins", {0, 4.97, 9.94}, {5, 5, 5}, {0.03, 0.03}},
        {"a block starting at the step's end", {0, 5}, {5, 5}, {0}},
        {"fewer lengths than joins", {0, 4.97, 9.94}, {5}, {0.03}},
    };
    for (const auto &c : cases) {
        const std::vector<double> got = joinOverlaps(c.starts, c.lengths);
        // The loop reads both vectors up to the size of the first, so a difference in size has to
        // end the test here.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name;
    }
    // A step's length is its end less its start within the memo, so 2 to 10.5 gives 8.5.
    EXPECT_EQ(stepLengths({{"Verse", "a", 2, 10.5}, {"Chorus", "b", 0, 3}}), std::vector<double>({8.5, 3}));
}

TEST(GuideHearProbes, NewestMemoAndLookups)
{
    const QList<Memo> memos{datedMemo("a", "First", 1), datedMemo("b", "Second", 9), datedMemo("c", "Third", 9)};
    EXPECT_EQ(newestMemoID(memos), QString("b")) << "of equal dates the one listed first";
    EXPECT_EQ(newestMemoID({}), std::nullopt);
    // The lookup goes from the part to a memo's id and from there to the memo in the list. Either
    // half may come up empty: a part with no entry and an id that no listed memo has both give no
    // memo.
    EXPECT_EQ(memoByLookup(memos, {{"Chorus", "c"}}, "Chorus")->title, "Third");
    EXPECT_FALSE(memoByLookup(memos, {{"Chorus", "c"}}, "Verse"));
    EXPECT_FALSE(memoByLookup(memos, {{"Chorus", "gone"}}, "Chorus"));

    const QHash<QString, Memo> library{{"a", datedMemo("a", "Late night idea", 1)}};
    EXPECT_EQ(stepLine({"Verse", "a", 0, 1}, library), "Verse: Late night idea");
    // A step whose memo is not in the library still gets its line, with a question mark in place
    // of the title.
    EXPECT_EQ(stepLine({"Verse", "gone", 0, 1}, library), "Verse: ?");
    // The seconds are cut, not rounded: 12.9 reads as 12 and 40.99 as 40.
    EXPECT_EQ(stepSpanText({"Bridge", "a", 12.9, 40.99}), "12 to 40 s");
}

TEST(GuideHearProbes, NoSavedHearDemoLooksOnlyForTheFixedID)
{
    // A freshly made id stands for a song the user built; it must not be taken for the demo with
    // the fixed id, even when both are in the list.
    Demo own;
    own.id = QUuid::createUuid();
    Demo heard;
    heard.id = HearAsSong::kDemoID;
    EXPECT_TRUE(noSavedHearDemo({}));
    EXPECT_TRUE(noSavedHearDemo({own}));
    EXPECT_FALSE(noSavedHearDemo({own, heard}));
}

TEST(GuideHearProbes, TwoChaptersReplaceOnlyThatMemos)
{
    // Memo a starts with three chapters, one with its flag set, so the test can tell replacing the
    // list from adding to it or editing it in place. Memo b is there to come through unchanged.
    QMap<QString, QList<Chapter>> table{{"a", {{0, "Verse", true}, {20, "Chorus", std::nullopt}, {40, "Outro", std::nullopt}}},
                                        {"b", {{0, "Intro", std::nullopt}}}};
    const auto changed = setTwoChapters(table, "a", "Bridge", 7);
    EXPECT_EQ(changed["a"], QList<Chapter>({{0, "Music", std::nullopt}, {7, "Bridge", std::nullopt}}));
    EXPECT_EQ(changed["b"], table["b"]);
    // A memo with no chapters yet gets an entry of its own instead of being passed over.
    EXPECT_EQ(setTwoChapters({}, "new", "Bridge", 7).size(), 1);
}

TEST(GuideHearProbes, GuideProbes)
{
    EXPECT_TRUE(guideShowsSongs(QString("songs")));
    EXPECT_FALSE(guideShowsSongs(std::nullopt));
    EXPECT_FALSE(guideShowsSongs(QString("privacy")));
    EXPECT_EQ(notContained({"Home", "songs", "Privacy"}, "Home Songs Privacy"), QStringList({"songs"}))
        << "a word differing only in case is missing";
    // Coordinates are cut toward zero: -3.7 becomes -3, where rounding down would give -4.
    EXPECT_EQ(rectText(490.9, -3.7, ","), "490,-3");
}

// A guide of the expected sections, with `pictures` images in its first sections and one
// shortcuts table in the last.
GuideDoc guideOf(int pictures)
{
    // Built from guideExpectedTitles, so the titles and their order match what the sections line
    // compares with. The tests then break one thing at a time in a copy.
    GuideDoc doc{"Vellory Guide", {}};
    for (const QString &title : guideExpectedTitles())
        doc.sections.append({title.toLower().replace(' ', '-'), title, {{GuideBlock::Kind::text, "Some **bold** words.", {}}}});
    // The remainder keeps the index valid for any number of pictures. With 18 sections and the 7
    // or 8 pictures used here, each of the first sections gets one and the last gets none.
    for (int i = 0; i < pictures; ++i)
        doc.sections[i % doc.sections.size()].blocks.append({GuideBlock::Kind::image, {}, QString("pic%1").arg(i)});
    // Added after the pictures so that it is the last block of the last section; a test below
    // removes it with removeLast.
    doc.sections.last().blocks.append({GuideBlock::Kind::shortcuts, {}, {}});
    return doc;
}

TEST(GuideCheckLines, SectionsInOrderAndCounted)
{
    GuideDoc doc = guideOf(8);
    EXPECT_TRUE(guideSectionsNote(doc).holds);
    EXPECT_EQ(guideSectionsNote(doc).text, "the guide has its 18 sections, in order (18 found)");
    // Swapping two neighbours leaves 18 sections, so it is the order alone that fails the line.
    // The extra section below does the reverse: the first 18 are in order and the count is wrong.
    GuideDoc swapped = doc;
    std::swap(swapped.sections[2], swapped.sections[3]);
    EXPECT_FALSE(guideSectionsNote(swapped).holds);
    GuideDoc more = doc;
    more.sections.append({"extra", "Extra", {}});
    EXPECT_FALSE(guideSectionsNote(more).holds);
    EXPECT_EQ(guideSectionsNote(more).text, "the guide has its 18 sections, in order (19 found)");
    EXPECT_FALSE(guideSectionsNote(GuideDoc{"Vellory Guide", {}}).holds) << "the empty guide";
}

TEST(GuideCheckLines, PicturesEightAtLeastAndAllPresent)
{
    const auto all = [](const QString &) { return true; };
    EXPECT_FALSE(guidePicturesNote(guideOf(7), all).holds);
    EXPECT_TRUE(guidePicturesNote(guideOf(8), all).holds);
    // pic0 is now named twice. Names are counted as often as they appear, so the line says 9
    // pictures and lists pic0 twice among the missing.
    GuideDoc twice = guideOf(8);
    twice.sections[5].blocks.append({GuideBlock::Kind::image, {}, QString("pic0")});
    const GuideNote missing = guidePicturesNote(twice, [](const QString &name) { return name != "pic0"; });
    EXPECT_FALSE(missing.holds);
    EXPECT_EQ(missing.text, "9 pictures are named and all are in the app (missing: [\"pic0\", \"pic0\"])");
}

TEST(GuideCheckLines, OneShortcutsBlockAndCleanText)
{
    GuideDoc doc = guideOf(8);
    EXPECT_TRUE(guideShortcutsBlockNote(doc).holds);
    GuideDoc none = doc;
    none.sections.last().blocks.removeLast();
    GuideDoc two = doc;
    two.sections.first().blocks.append({GuideBlock::Kind::shortcuts, {}, {}});
    EXPECT_FALSE(guideShortcutsBlockNote(none).holds);
    EXPECT_FALSE(guideShortcutsBlockNote(two).holds);
    // The sentence states the claim and reads the same when the line fails; the verdict is carried
    // by holds.
    EXPECT_EQ(guideShortcutsBlockNote(two).text, "one block is the shortcuts table, 29 shortcuts");

    EXPECT_TRUE(guideTextNote(doc).holds) << "bold markers are dropped";
    // Each text goes into its own copy of a guide that passed, so each kind of mark, link
    // brackets, braces, em dash and en dash, must be caught by itself.
    for (const char *text : {"a [[link]]", "a {{mark}}", "long \u2014 dash", "short \u2013 dash"}) {
        GuideDoc marked = doc;
        marked.sections[4].blocks.append({GuideBlock::Kind::bullet, QString::fromUtf8(text), {}});
        EXPECT_FALSE(guideTextNote(marked).holds) << text;
    }
}

TEST(GuideCheckLines, KeysAgainstTheTable)
{
    // Filled from guideFixedKeys, so no fixed key is lacking to begin with. Dropping the first row
    // with mid(1) then takes away one key that is needed.
    QList<AppShortcut> table;
    for (const QString &key : guideFixedKeys())
        table.append({key, "does", "place"});
    table.append({"Ctrl+C", "copy", "a"});
    table.append({"Ctrl+C", "copy again", "b"});
    EXPECT_TRUE(guideFixedKeysNote(table).holds) << "repeated keys do no harm";
    EXPECT_FALSE(guideFixedKeysNote({}).holds);
    EXPECT_FALSE(guideFixedKeysNote(table.mid(1)).holds);

    // Nine keys, all found in the table. mid(2) leaves seven, which are still all listed, so that
    // case fails on the number read.
    const QStringList read{"Ctrl+N", "Ctrl+R", "Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+[", "Ctrl+?"};
    EXPECT_TRUE(guideMenuKeysNote(read, table).holds);
    EXPECT_FALSE(guideMenuKeysNote(read.mid(2), table).holds) << "fewer than 8 read";
    // Ten keys are enough in number, so this fails on the one key that is not in the table, and
    // the text names it.
    const GuideNote unlisted = guideMenuKeysNote(read + QStringList{"Ctrl+Shift+S"}, table);
    EXPECT_FALSE(unlisted.holds);
    EXPECT_TRUE(unlisted.text.endsWith("(not listed: [\"Ctrl+Shift+S\"])")) << unlisted.text.toStdString();

    // Both halves are needed: the item must be there, and its key must be Ctrl+?.
    EXPECT_TRUE(guideHelpItemNote(true, "Ctrl+?").holds);
    EXPECT_FALSE(guideHelpItemNote(true, "Ctrl+G").holds);
    EXPECT_FALSE(guideHelpItemNote(false, "").holds);
    EXPECT_EQ(guideHelpItemNote(false, "").text, "Help has \"Vellory Guide\" with Ctrl+? (key \"\")");
}

TEST(GuideCheckLines, ThePDFIsA4WithEveryHeading)
{
    // Facts written by hand for a PDF that passes, with pages of A4 in points. Each case below
    // alters a copy of them.
    GuidePDFFacts facts;
    facts.pages = 8;
    facts.sizes = QList<QSizeF>(8, QSizeF(595.28, 841.89));
    // Two of the phrases are broken over lines, one by a carriage return with a line feed and one
    // by a carriage return alone. They must still be found as running words.
    facts.text = guideExpectedTitles().join("\n") + "\nJump to the next\r\ngood bit\nStill\rstuck?";
    EXPECT_TRUE(guidePDFA4Note(facts).holds);
    EXPECT_TRUE(guidePDFWordsNote(facts).holds) << "line feeds read as spaces";

    GuidePDFFacts seven = facts;
    seven.pages = 7;
    // The size list is shortened along with the page count, so the two agree and the case fails
    // for having fewer than eight pages.
    seven.sizes.removeLast();
    EXPECT_FALSE(guidePDFA4Note(seven).holds);
    GuidePDFFacts tall = facts;
    // One page out of eight is changed, so a check of the first page alone would miss it. A height
    // 0.91 points over the others is let through, and the width 1.02 points over, just below, is
    // not.
    tall.sizes[3] = QSizeF(595.28, 842.8);
    EXPECT_TRUE(guidePDFA4Note(tall).holds);
    GuidePDFFacts wide = facts;
    wide.sizes[3] = QSizeF(596.3, 841.89);
    EXPECT_FALSE(guidePDFA4Note(wide).holds);
    GuidePDFFacts lacking = facts;
    // A heading split by a space counts as lacking. The page sizes are still right, so this shows
    // that the A4 line judges the headings as well.
    lacking.text.replace("Privacy", "Priv acy");
    EXPECT_FALSE(guidePDFA4Note(lacking).holds);
    EXPECT_TRUE(guidePDFA4Note(lacking).text.endsWith("(lacking: [\"Privacy\"])"));
    EXPECT_FALSE(guidePDFWordsNote(GuidePDFFacts{}).holds);

    // Bytes that are no PDF give empty facts instead of an error, and the line is still written.
    // 3000 bytes are 2.93 times 1024 and read as 2 KB, the fraction being cut.
    EXPECT_EQ(guidePDFLine(guidePDFFacts(QByteArray("not a pdf")), 3000), "the PDF: 0 pages, 2 KB, 0 characters of text");
    GuidePDFFacts accented;
    // The string holds four code units: e, a combining accent, t and a ready-made accented e. The
    // count is 3 because the first two are read as one character.
    accented.text = QString::fromUtf8("e\u0301t\u00e9");
    EXPECT_EQ(guidePDFLine(accented, 0), "the PDF: 0 pages, 0 KB, 3 characters of text") << "one per character as read";
}

TEST(GuideCheckLines, TheShippedGuidePDFIsRead)
{
    // The cases above use made-up documents. Here the guide the app loads and the PDF made from it
    // go through the same lines, so an edit to the guide's text or its shortcuts that breaks a
    // rule fails this test.
    const GuideDoc &doc = GuideDoc::loaded();
    const GuidePDFFacts facts = guidePDFFacts(GuidePDF::data(doc.title, doc.sections));
    EXPECT_TRUE(guideSectionsNote(doc).holds);
    EXPECT_TRUE(guidePDFA4Note(facts).holds) << guidePDFA4Note(facts).text.toStdString();
    EXPECT_TRUE(guidePDFWordsNote(facts).holds);
    EXPECT_TRUE(guideShortcutsBlockNote(doc).holds);
    EXPECT_TRUE(guideTextNote(doc).holds);
    EXPECT_TRUE(guideFixedKeysNote(AppShortcut::all()).holds);
}

TEST(Session27ImportWords, TheCountingLineIsWordedExactly)
{
    EXPECT_TRUE(importWordsExamplesHold());
    // Near misses of the wording: a doubled space, a small first letter, a full stop and an added
    // word. The function passed in ignores the count and returns the same text for each sample.
    for (const auto &line : {"Found 7  so far", "found 7 so far", "Found 7 so far.", "Found 7 recordings so far"})
        EXPECT_FALSE(importWordsExamplesHold([&](int) { return QString::fromUtf8(line); })) << line;
}

TEST(Session27TourCards, TheLastCardIsCentredAndTheOthersStayAMarginInside)
{
    EXPECT_TRUE(tourCardExamplesHold());
    // Placements that differ from the tour's own: each breaks one case.
    const auto ownWith = [](double margin, double lastShift) {
        // Captures by value because the inner lambda is returned and outlives margin and
        // lastShift. Positions are the card's middle, and the card is 360 * s wide, hence the 180
        // * s on either side.
        return [=](const std::optional<QRectF> &spot, bool last, QSizeF window, double cardHeight, double s) {
            if (last)
                return QPointF(window.width() / 2 + lastShift, window.height() / 2);
            const double x = spot ? spot->center().x() : window.width() / 2;
            // The card goes below the spot with a gap of 14 * s. Half the card's height is added
            // because the position is the middle and not the top edge.
            const double y = spot ? spot->bottom() + 14 * s + cardHeight / 2 : window.height() / 2;
            // In a window 1000 wide at s = 1 with a margin of 16, the middle is held between 196
            // and 804, which puts the card's right edge at 984 at most. Taking max last means that
            // in a window too small for both margins the left and top ones win, a case in which
            // std::clamp would be undefined.
            return QPointF(std::max(std::min(x, window.width() - 180 * s - margin), 180 * s + margin),
                           std::max(std::min(y, window.height() - cardHeight / 2 - margin), cardHeight / 2 + margin));
        };
    };
    EXPECT_TRUE(tourCardExamplesHold(ownWith(16, 0))) << "the rule written out holds";
    EXPECT_FALSE(tourCardExamplesHold(ownWith(0, 0))) << "a card touching the window's edge";
    EXPECT_FALSE(tourCardExamplesHold(ownWith(15, 0))) << "less than one margin inside";
    EXPECT_FALSE(tourCardExamplesHold(ownWith(16, 1))) << "the last card off the middle";
    // The glow's numbers, as the overlay draws them, and a look off by one number.
    EXPECT_TRUE(tourGlowLookHolds(tourGlowLook()));
    for (const auto &wrong : std::initializer_list<std::function<void(TourGlowLook &)>>{
             [](TourGlowLook &l) { l.edgeOpacity = 0.5; }, [](TourGlowLook &l) { l.blurRadius = 14; },
             [](TourGlowLook &l) { l.oneWayMs = 2400; }, [](TourGlowLook &l) { l.still = 1.0; },
             [](TourGlowLook &l) { l.dimmest = 0.6; }}) {
        // A new look for each change, so the changes do not add up and each wrong number has to be
        // caught alone.
        TourGlowLook look;
        wrong(look);
        EXPECT_FALSE(tourGlowLookHolds(look));
    }
}

TEST(HearCheckLines, TheSongWithMostPartsTheEarlierOnATie)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    // b and c both have four parts and b is listed first. A later row replaces the choice only
    // when it has more, which is also why the first row stays when all have none.
    EXPECT_EQ(hearSongChoice({{a, 2}, {b, 4}, {c, 4}}), b);
    EXPECT_EQ(hearSongChoice({{a, 0}, {b, 0}}), a) << "the first row is kept when none has more";
    EXPECT_EQ(hearSongChoice({}), std::nullopt);
}

TEST(HearCheckLines, TheExpectedTakeIsTheStarElseThePickElseTheNewest)
{
    // new and twin share a date, so the order of the list decides between them.
    const QList<Memo> memos{datedMemo("old", "Old", 1), datedMemo("mid", "Mid", 5), datedMemo("new", "New", 9),
                            datedMemo("twin", "Twin", 9)};
    const QHash<QString, QString> picks{{"Chorus", "mid"}};
    // In the first row the answer, mid, is both the newer starred memo and the pick. The second
    // row tells the two apart, as the star on old wins over the pick. In the last row the star
    // matches no memo of the list, so the choice falls through to the newest.
    const struct
    {
        const char *name;
        QSet<QString> starred;
        QString part;
        QString expected;
    } cases[] = {
        {"the newest of the starred", {"old", "mid"}, "Chorus", "mid"},
        {"a star beats the pick", {"old"}, "Chorus", "old"},
        {"the pick when nothing is starred", {}, "Chorus", "mid"},
        {"the newest when the part has no pick, the first of equal dates", {}, "Verse", "new"},
        {"a star of another memo is not one of these", {"elsewhere"}, "Verse", "new"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expectedTakeID(memos, c.starred, picks, c.part), c.expected) << c.name;
    // The pick for Chorus still names mid, but an id that is not among the given memos is not
    // handed back.
    EXPECT_FALSE(expectedTakeID({}, {}, picks, "Chorus")) << "a part with no memos";
}

TEST(HearCheckLines, TheButtonSitsFourToSixteenPointsFromItsNeighbour)
{
    // The other facts are set to values that pass, so the position of the next button decides the
    // outcome. The hear button runs from x 100 to 180 and its middle is at y 54.
    HearButtonFacts facts;
    facts.started = true;
    facts.blockIndex = 0;
    facts.songName = "Harbour";
    facts.sessionName = HearAsSong::demoName("Harbour");
    facts.partPlaying = "Verse";
    facts.barWords = true;
    facts.plainBarGone = true;
    facts.hear = QRectF(100, 40, 80, 28);
    const struct
    {
        double gap;
        bool holds;
    } gaps[] = {{3, false}, {4, true}, {16, true}, {17, false}};
    for (const auto &g : gaps) {
        // Placed at y 41, the neighbour's middle is 55, one point off, which is accepted. The gap
        // is counted from the hear button's right edge at 180.
        facts.next = QRectF(180 + g.gap, 41, 60, 28);
        const HearNote note = hearButtonNote(facts);
        EXPECT_EQ(note.holds, g.holds) << g.gap;
        EXPECT_TRUE(note.text.startsWith(QString("the button is in the header beside the next one (%1 points apart)")
                                             .arg(int(g.gap))));
    }
    // The gap is 8 points and passes. The middle is at 57 against 54, and this alone fails the
    // line.
    facts.next = QRectF(188, 43, 60, 28);
    EXPECT_FALSE(hearButtonNote(facts).holds) << "middles 3 points apart";
    // Puts the neighbour level again before the copies are taken, so that each copy fails for the
    // one field it changes. The last expectation confirms that the facts they start from do hold.
    facts.next = QRectF(188, 40, 60, 28);
    HearButtonFacts second = facts;
    second.blockIndex = 1;
    EXPECT_FALSE(hearButtonNote(second).holds) << "not from the first part";
    HearButtonFacts plainBar = facts;
    plainBar.plainBarGone = false;
    EXPECT_FALSE(hearButtonNote(plainBar).holds) << "the ordinary bar still up";
    EXPECT_TRUE(hearButtonNote(facts).holds);
}

TEST(HearCheckLines, JoinsAreThirtyMillisecondCrossfades)
{
    // Lays the parts end to end within one memo: lengths 5, 4 and 3.5 become 0 to 5, 5 to 9 and 9
    // to 12.5.
    const auto run = [](const std::vector<double> &lengths) {
        std::vector<HearAsSong::Step> steps;
        double at = 0;
        for (double length : lengths) {
            steps.push_back({"Part", "m", at, at + length});
            at += length;
        }
        return steps;
    };
    const auto rendered = [](const std::vector<HearAsSong::Step> &steps) {
        DemoAudio::Rendered render;
        std::vector<double> lengths;
        for (const auto &step : steps)
            lengths.push_back(step.end - step.start);
        // The starts come from the app's own blockStarts, so the good case tests its spacing
        // together with the line that judges it.
        render.starts = DemoAudio::blockStarts(lengths);
        // A steady level for 12.5 s at 48000 samples a second. The length is the same whichever
        // steps are passed, also for the run with the short part.
        render.left.assign(size_t(12.5 * 48000), 0.1f);
        render.right = render.left;
        return render;
    };
    const auto steps = run({5, 4, 3.5});
    // The silences are handed in as seconds, one for each of the two joins, and appear in the text
    // as 10 ms and 0 ms.
    const HearNote good = hearJoinsNote(rendered(steps), steps, {0.01, 0});
    EXPECT_TRUE(good.holds) << good.text.toStdString();
    EXPECT_EQ(good.text, "the joins: [\"30 ms\", \"30 ms\"] crossfades, the silence across each [\"10 ms\", \"0 ms\"], "
                         "12 s in all, no part missing");

    // The middle part is 80 ms long. Its silences are 0, so the length of the part is what fails.
    const auto shortPart = run({5, 0.08, 3.5});
    EXPECT_FALSE(hearJoinsNote(rendered(shortPart), shortPart, {0, 0}).holds) << "a part under 90 ms";
    EXPECT_FALSE(hearJoinsNote(rendered(steps), steps, {0.41, 0}).holds) << "a long silence at a join";
    DemoAudio::Rendered missing = rendered(steps);
    missing.missing = 1;
    EXPECT_FALSE(hearJoinsNote(missing, steps, {}).holds);
    DemoAudio::Rendered late = rendered(steps);
    // The third block starts 3 ms late, which shrinks its overlap with the second from 30 ms to
    // 27.
    late.starts[2] += 0.003;
    EXPECT_FALSE(hearJoinsNote(late, steps, {}).holds) << "a block 3 ms late";
    DemoAudio::Rendered fewer = rendered(steps);
    // Two starts are left for three steps, so one of the two expected joins cannot be measured.
    fewer.starts.pop_back();
    EXPECT_FALSE(hearJoinsNote(fewer, steps, {}).holds);
}

TEST(Session27LogoBoxes, WithinOnePixelAndEnoughCopies)
{
    EXPECT_TRUE(logoBoxExamplesHold());
    // Stands in for the measuring of the pictures: "Logo" gets the first spread and any other name
    // the second. A spread holds the number of copies, then the largest difference in pixels.
    const auto spreads = [](LogoBoxSpread bar, LogoBoxSpread large) {
        return [=](const QString &name) { return std::optional(name == "Logo" ? bar : large); };
    };
    // A difference of exactly one pixel passes for both logos, and a single copy of the large one
    // is enough, where the top bar logo fails with two.
    EXPECT_TRUE(logoBoxExamplesHold(spreads({3, 1}, {1, 1})));
    EXPECT_FALSE(logoBoxExamplesHold(spreads({3, 1.5}, {3, 0})));
    EXPECT_FALSE(logoBoxExamplesHold(spreads({3, 0}, {3, 1.5})));
    EXPECT_FALSE(logoBoxExamplesHold(spreads({2, 0}, {3, 0}))) << "two copies of the top bar logo";
    EXPECT_FALSE(logoBoxExamplesHold(spreads({3, 0}, {0, 0})));
    // A picture that could not be measured fails the examples. The real measuring gives the same
    // empty answer for a name it does not know.
    EXPECT_FALSE(logoBoxExamplesHold([](const QString &) { return std::nullopt; }));
    EXPECT_FALSE(logoBoxSpread("NoSuchPicture"));
}

// The note is read from the log that ModelTest provides. The suite has its own name because
// Session27LogoBoxes is already used with plain TEST.
class Session27LogoNote : public ModelTest
{
};

TEST_F(Session27LogoNote, TheNoteTruncatesTheDifferences)
{
    make();
    // Called for the line it logs; the answer is not looked at. The difference of 1.5 is written
    // as 1 px, although 1.5 is over the limit in the test above, so the text is coarser than what
    // is judged.
    logoBoxExamplesHold([](const QString &name) { return std::optional(LogoBoxSpread{name == "Logo" ? 3 : 2, 1.5}); });
    EXPECT_TRUE(log.lines().contains("Logo boxes: every accent against blue, the top bar logo's 3 copies differ by at most "
                                     "1 px, the large logo's 2 by 1 px"));
}

TEST(Session27LogoBoxes, TheDrawnBoxIgnoresClearPixels)
{
    QImage image(10, 8, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it has to be cleared before an empty box can be
    // expected.
    image.fill(Qt::transparent);
    EXPECT_TRUE(drawnBox(image).isNull());
    image.setPixel(2, 3, qRgba(0, 0, 255, 255));
    // An alpha of 10 out of 255 still counts as drawn, so this faint pixel sets the right and
    // bottom edges.
    image.setPixel(7, 5, qRgba(0, 0, 255, 10));
    // A QRect made from two points includes both of them, so the box is 6 wide and 3 high.
    EXPECT_EQ(drawnBox(image), QRect(QPoint(2, 3), QPoint(7, 5)));
}

TEST(LaterProbes, IdeaLinesNameTheirSource)
{
    const QHash<QString, Memo> memos{{"a", datedMemo("a", "Porch idea", 1)}, {"b", datedMemo("b", "River hum", 2)}};
    // The first and third ideas carry a part and read as Loose. The second has no part but an id,
    // and reads as From. The third names a memo that is not in the table, so its title becomes a
    // question mark while the rest of the line stays.
    const QList<HelpFinish::Idea> ideas{{"a", QString("Chorus"), std::nullopt, "same key"},
                                        {"b", std::nullopt, QUuid::createUuid(), "sounds alike"},
                                        {"gone", QString("Verse"), std::nullopt, "same tempo"}};
    EXPECT_EQ(ideaLines(ideas, memos), QStringList({QString::fromUtf8("Porch idea [Loose \u00b7 same key]"),
                                                    QString::fromUtf8("River hum [From \u00b7 sounds alike]"),
                                                    QString::fromUtf8("? [Loose \u00b7 same tempo]")}));
    EXPECT_EQ(ideaTitles(ideas, memos), QStringList({"Porch idea", "River hum", "?"}));
}

TEST(LaterProbes, TheQueuedPickerHandsOutOneFolderPerAsk)
{
    // Holds the place in the queue between asks. It is stepped on the third ask too, which finds
    // the queue used up and gets an empty list, as a cancelled picker would give.
    int counter = 0;
    QStringList queue{"/tmp/Phone backup", "/tmp/Nothing here"};
    EXPECT_EQ(pickFromQueue(counter, queue), QStringList({"/tmp/Phone backup"}));
    EXPECT_EQ(pickFromQueue(counter, queue), QStringList({"/tmp/Nothing here"}));
    EXPECT_EQ(pickFromQueue(counter, queue), QStringList());
    EXPECT_EQ(counter, 3);
}

} // namespace
} // namespace vellory::testing
