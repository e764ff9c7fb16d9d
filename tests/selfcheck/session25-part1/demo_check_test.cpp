// The demo check's pieces: which song it takes, its notes for the take search, the build, the
// sound at the joins, the page's edits, the export and the rest, each judged as the check
// judges them.
#include "model/study/demo_actions.h"
#include "selfcheck/session25-part1/demo_check.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellory::testing {
namespace {

// The part is optional so that a snippet without a label can be built. A new id is made at each
// call, so two snippets with the same times still count as different ones.
Snippet demoSnippet(std::optional<QString> part, double start = 1, double end = 3)
{
    Snippet s;
    s.id = QUuid::createUuid();
    s.memoID = QStringLiteral("m1");
    s.start = start;
    s.end = end;
    s.part = std::move(part);
    return s;
}

DemoBlock demoBlock(double start, double end, std::optional<QUuid> snippet = std::nullopt)
{
    return {QUuid::createUuid(), QStringLiteral("m1"), start, end, QStringLiteral("Verse"), snippet};
}

TEST(Session25DemoCheck, TheSongIsTheFirstWithTwoMemosAndTwoPartsElseTheFirstWithTwoMemosLabelled)
{
    struct Case
    {
        const char *name;
        QList<qsizetype> memos;
        QList<qsizetype> parts;
        std::optional<qsizetype> index;
        bool labels;
    };
    // The two lists run side by side, one entry a song, and the index counts songs in the full
    // list. In the third row song 0 has the memos but one part, song 1 has the parts but one memo,
    // and song 2 has both, so the answer is 2 with no labels needed.
    const Case cases[] = {
        {"no song of two memos", {1, 0, 1}, {3, 0, 2}, std::nullopt, false},
        {"no songs", {}, {}, std::nullopt, false},
        {"a later song with two parts wins", {3, 1, 2}, {1, 2, 2}, 2, false},
        {"none has two parts: the first of two memos", {1, 4, 2}, {0, 1, 0}, 1, true},
        {"the first already has them", {2, 5}, {2, 3}, 0, false},
    };
    for (const Case &c : cases) {
        const std::optional<DemoSongChoice> choice = chooseDemoSong(c.memos, c.parts);
        // This has to be an ASSERT: the lines below read *c.index whenever a choice was made,
        // which is valid only if both are present or both absent.
        ASSERT_EQ(choice.has_value(), c.index.has_value()) << c.name;
        if (choice) {
            EXPECT_EQ(choice->index, *c.index) << c.name;
            EXPECT_EQ(choice->needsLabels, c.labels) << c.name;
        }
    }
}

TEST(Session25DemoCheck, AFoundSnippetIsTheBestGoodBitOrTheAudibleStretch)
{
    // The last two bits tie at 0.9, so the order of the list decides and 6 to 9 wins over 10 to
    // 14.
    const std::vector<GoodBit> bits{{2, 5, 0.4, {}, {}}, {6, 9, 0.9, {}, {}}, {10, 14, 0.9, {}, {}}};
    // The best bit lasts 0.5 s, too short to use. The answer is then the audible stretch, not the
    // 3 s bit with the lower score.
    const std::vector<GoodBit> shortBest{{2, 5, 0.4, {}, {}}, {6, 6.5, 0.9, {}, {}}};
    const std::pair<double, double> audible{0.3, 12.1};
    struct Case
    {
        const char *name;
        std::vector<GoodBit> bits;
        double start, end;
        bool matches;
    };
    const Case cases[] = {
        {"the highest score, the first on ties", bits, 6, 9, true},
        {"the later of the tie is not it", bits, 10, 14, false},
        {"a lower bit is not it", bits, 2, 5, false},
        {"a best bit under 1 s gives the audible stretch", shortBest, 0.3, 12.1, true},
        {"nor the short bit itself", shortBest, 6, 6.5, false},
        {"no good bits: the audible stretch", {}, 0.3, 12.1, true},
        {"near is not exact", {}, 0.3, 12.0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(snippetCoversBestBit(demoSnippet(std::nullopt, c.start, c.end), c.bits, audible), c.matches)
            << c.name;
}

TEST(Session25DemoCheck, TheFindNoteWantsTwoTakesOfThePlansPartsAndNoDemo)
{
    const QString foundTakes = QString::fromUtf8(DemoActions::kFoundTakes);
    const QList<Snippet> two{demoSnippet(QStringLiteral("Verse")), demoSnippet(QStringLiteral("Chorus"))};
    // The snippet without a part still counts towards the two that must be found, but adds nothing
    // to the set of parts. A plan of just "Verse" is therefore matched in the last row below.
    const QList<Snippet> oneWithoutPart{demoSnippet(QStringLiteral("Verse")), demoSnippet(std::nullopt)};
    struct Case
    {
        const char *name;
        QList<Snippet> found;
        QStringList plan;
        std::optional<QString> message;
        qsizetype added;
        bool holds;
    };
    // The failing rows each change one thing in the first: the number found, the plan, the message
    // or the count of demos added. A message has to be the expected one, so having none fails as
    // well.
    const Case cases[] = {
        {"two takes of the plan's parts", two, {"Verse", "Chorus"}, foundTakes, 0, true},
        {"one found", two.mid(0, 1), {"Verse", "Chorus"}, foundTakes, 0, false},
        {"parts other than the plan's", two, {"Verse", "Bridge"}, foundTakes, 0, false},
        {"another message", two, {"Verse", "Chorus"}, QString::fromUtf8(DemoActions::kNotEnoughParts), 0, false},
        {"no message", two, {"Verse", "Chorus"}, std::nullopt, 0, false},
        {"a demo made", two, {"Verse", "Chorus"}, foundTakes, 1, false},
        {"a snippet without a part is left out of the set", oneWithoutPart, {"Verse"}, foundTakes, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findTakesNote(c.found, c.plan, c.message, c.added).holds, c.holds) << c.name;
    // Gaps stay visible in the text: a snippet without a part is written as "", an empty plan as
    // [] and a missing message as "nothing".
    EXPECT_EQ(findTakesNote(oneWithoutPart, {}, std::nullopt, 0).text,
              QStringLiteral("with no snippets, Find my best takes put 2 on the shelf ([\"Verse\", \"\"], the finder's "
                             "parts in song order []), said \"nothing\" and built no demo (0)"));
    EXPECT_EQ(bestBitsNote({true, false}).text,
              QStringLiteral("each one found is its take's good bit, or the memo with the quiet trimmed off: "
                             "[true, false]"));
    EXPECT_FALSE(bestBitsNote({true, false}).holds);
    // An empty list holds here, as no snippet in it is wrong. Finding too few is caught by
    // findTakesNote, which fails with one snippet.
    EXPECT_TRUE(bestBitsNote({}).holds);
}

TEST(Session25DemoCheck, TheBuildNoteWantsTheNextNumberTheShelfsOrderAndItsToast)
{
    const QList<Snippet> shelf{demoSnippet(QStringLiteral("Verse")), demoSnippet(QStringLiteral("Chorus"))};
    // Builds findings that pass when the name's number equals the count and the order is not
    // reversed. The failing cases start from these and spoil one field, so a failure points to
    // that field.
    const auto findings = [&](const QString &name, qsizetype count, bool reversed) {
        DemoBuildFindings f;
        f.songName = QStringLiteral("Tide Line");
        f.partsBefore = {QStringLiteral("Verse"), QStringLiteral("Chorus")};
        f.sectionShown = true;
        f.seconds = 1.26;
        f.shelf = shelf;
        f.demo.name = name;
        // A block carries its snippet's id and times, which ties the demo back to the shelf.
        // Reading *s.part needs a labelled snippet, and both on this shelf have a label.
        for (const Snippet &s : shelf)
            f.demo.blocks << DemoBlock{QUuid::createUuid(), s.memoID, s.start, s.end, *s.part, s.id};
        if (reversed)
            std::reverse(f.demo.blocks.begin(), f.demo.blocks.end());
        f.demoCount = count;
        // The toast is made from the same name, so a case with another name fails for its number
        // and not for its toast.
        f.toast = name + QStringLiteral(" is ready.");
        return f;
    };
    struct Case
    {
        const char *name;
        DemoBuildFindings f;
        bool holds;
    };
    DemoBuildFindings noSection = findings(QStringLiteral("Demo 1"), 1, false);
    noSection.sectionShown = false;
    DemoBuildFindings otherToast = findings(QStringLiteral("Demo 1"), 1, false);
    otherToast.toast = QStringLiteral("Demo 1 exported.");
    DemoBuildFindings missingBlock = findings(QStringLiteral("Demo 1"), 1, false);
    missingBlock.demo.blocks.removeLast();
    // The number in the name is judged against the count of demos: "Demo 1" with one demo passes,
    // "Demo 4" with three fails.
    const Case cases[] = {
        {"the first demo", findings(QStringLiteral("Demo 1"), 1, false), true},
        {"demos ending in 1 and 3: the new one is 4, the count 3", findings(QStringLiteral("Demo 4"), 3, false), false},
        {"blocks out of shelf order", findings(QStringLiteral("Demo 1"), 1, true), false},
        {"no Snippets section", noSection, false},
        {"another toast", otherToast, false},
        {"a snippet without its block", missingBlock, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(demoBuildNote(c.f).holds, c.holds) << c.name;
    // The parts are sorted for the text, Chorus before Verse, while the snippets keep the shelf's
    // order. Whether the build showed is printed but doesn't decide the verdict: it is false here,
    // and the same findings hold in the first row above.
    EXPECT_EQ(demoBuildNote(findings(QStringLiteral("Demo 1"), 1, false)).text,
              QStringLiteral("on Tide Line (parts [\"Chorus\", \"Verse\"]): the Snippets section shows (true), the "
                             "build showed (false), and in 1.3 s it made \"Demo 1\" from the 2 snippets on the shelf in "
                             "their order ([\"Verse\", \"Chorus\"]); the toast: \"Demo 1 is ready.\""));
}

TEST(Session25DemoCheck, OneSnippetShelvedEndsTheCheckWithTheBuildsMessage)
{
    EXPECT_EQ(noDemoText(QStringLiteral("Tide Line"), 1, QString::fromUtf8(DemoActions::kTwoOrMore)),
              QStringLiteral("Build a demo on Tide Line (1 snippets) made a demo (message: Make two or more snippets "
                             "to build a demo.)"));
    // A missing message is written "none" here, where the find and fewer-parts notes write
    // "nothing".
    EXPECT_EQ(noDemoText(QStringLiteral("Tide Line"), 0, std::nullopt),
              QStringLiteral("Build a demo on Tide Line (0 snippets) made a demo (message: none)"));
    // The two counts must be equal, as building again from the same snippets adds no demo, and the
    // message must be there to say so.
    EXPECT_TRUE(buildAgainNote(2, 2, QStringLiteral("Demo 2 is already built from these."), QStringLiteral("Demo 2")).holds);
    EXPECT_FALSE(buildAgainNote(3, 2, QStringLiteral("Demo 2 is already built from these."), QStringLiteral("Demo 2")).holds);
    EXPECT_FALSE(buildAgainNote(2, 2, std::nullopt, QStringLiteral("Demo 2")).holds);
}

TEST(Session25DemoCheck, WindowsAreClippedToTheSound)
{
    const std::vector<float> samples{0.5f, -0.5f, 1.0f, -1.0f};
    struct Case
    {
        const char *name;
        qint64 from, count;
        double rms;
    };
    // The mean is taken over the samples inside the sound, not over the count asked for. From -3
    // for 5 samples leaves 0.5 and -0.5, which gives 0.5; counting the three outside as zeros
    // would give about 0.32. A window with nothing inside reads 0, so there is no division by
    // zero.
    const Case cases[] = {
        {"inside", 0, 2, 0.5},
        {"starting before the sound counts what is inside", -3, 5, 0.5},
        {"running past the end", 2, 10, 1.0},
        {"wholly before", -10, 5, 0},
        {"wholly after", 4, 5, 0},
        {"empty", 1, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(windowRMS(samples, c.from, c.count), c.rms) << c.name;
    const std::vector<float> ramp(200, 0.25f);
    EXPECT_EQ(stepRMS(ramp, 0, 144, 48).size(), 3);
    // One sample past three full steps of 48 makes a fourth, so a remainder is measured and not
    // dropped.
    EXPECT_EQ(stepRMS(ramp, 0, 145, 48).size(), 4);
    // value(0) returns 0 for an empty list, so a missing step fails the comparison and doesn't
    // read out of bounds.
    EXPECT_DOUBLE_EQ(stepRMS(ramp, 190, 200, 48).value(0), 0.25); // clipped at the end
}

TEST(Session25DemoCheck, AJoinReadsQuietOrItsQuietestMillisecondAgainstTheSoundEitherSide)
{
    const qint64 join = 4800;
    std::vector<float> level(9600, 0.2f);
    // A dip to a quarter across the crossfade's middle millisecond.
    for (qint64 i = join + 480; i < join + 528; ++i)
        level[size_t(i)] = 0.05f;
    std::vector<float> silence(9600, 0.001f);
    std::vector<float> loudAfterOnly(9600, 0.0f);
    // The sound starts 1440 samples after the join, where a 30 ms crossfade starting there has
    // ended. The join itself is silent.
    for (qint64 i = join + 1440; i < 9600; ++i)
        loudAfterOnly[size_t(i)] = 0.1f;
    struct Case
    {
        const char *name;
        std::vector<float> left;
        const char *entry;
    };
    // "quiet" needs both sides under 0.005. With sound on one side the join is measured against
    // it, so silence before 0.1 reads 0%, which would show up as a gap.
    const Case cases[] = {
        {"a dip to a quarter", level, "25%"},
        {"both windows under 0.005", silence, "quiet"},
        {"sound after the join only: against that side, silence inside", loudAfterOnly, "0%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(joinEntry(c.left, join), QString::fromLatin1(c.entry)) << c.name;
}

TEST(Session25DemoCheck, TheSoundIsItsBlocksEndToEndLess1440SamplesAJoin)
{
    // Makes a silent sound of a given length, with both channels the same size. Length and starts
    // are set apart from the blocks, so a case can make them disagree.
    const auto rendered = [](qint64 samples, std::vector<double> starts) {
        DemoAudio::Rendered r;
        r.left.assign(size_t(samples), 0.0f);
        r.right = r.left;
        r.starts = std::move(starts);
        return r;
    };
    const QList<DemoBlock> two{demoBlock(0, 2), demoBlock(1, 2.5)};
    // The blocks last 2 s and 1.5 s, 96000 and 72000 samples. Taking one crossfade of 1440 off
    // leaves 166560, which is 3.47 s.
    const qint64 twoSum = 96000 + 72000 - 1440;
    // 1/256 s is 187.5 samples exactly: rounded away from zero, 188.
    const QList<DemoBlock> half{demoBlock(0, 1.0 / 256)};
    struct Case
    {
        const char *name;
        QList<DemoBlock> blocks;
        qint64 samples;
        qint64 difference;
        int joins;
        bool holds;
    };
    // The allowance grows with the blocks, two samples for each, so two blocks may be 4 samples
    // off and not 5. The difference has no sign: 5 samples too few is reported as 5. Leaving the
    // crossfade in gives 1440, far past the allowance.
    const Case cases[] = {
        {"two blocks, one join, exact", two, twoSum, 0, 1, true},
        {"two samples a block is the allowance", two, twoSum + 4, 4, 1, true},
        {"past it", two, twoSum - 5, 5, 1, false},
        {"no crossfade taken off", two, twoSum + 1440, 1440, 1, false},
        {"one block: no join", {demoBlock(2, 5)}, 144000, 0, 0, true},
        {"a length rounded half away from zero", half, 188, 0, 0, true},
    };
    for (const Case &c : cases) {
        const double expected = DemoAudio::expectedLength(Demo{QUuid(), QString(), QString(), c.blocks, {}}).seconds;
        // The starts hold a single 0 even for two blocks, yet one join is expected, so the number
        // of joins comes from the blocks and not from the starts.
        const DemoSoundFindings f = measureDemoJoins(rendered(c.samples, {0}), c.blocks);
        EXPECT_EQ(f.difference, c.difference) << c.name;
        EXPECT_EQ(f.joins, c.joins) << c.name;
        EXPECT_EQ(demoSoundNote(f, c.blocks.size(), expected).holds, c.holds) << c.name;
    }
    // The second block starts at 1.97 s, the first one's 2 s less the 30 ms they share. The
    // samples are zeros, so the single join reads "quiet".
    const DemoSoundFindings f = measureDemoJoins(rendered(twoSum, {0, 1.97}), two);
    EXPECT_EQ(demoSoundNote(f, 2, 3.47).text,
              QStringLiteral("the demo's sound is 3.5 s, 0 samples from its blocks end to end less a 30 ms crossfade at "
                             "each of 1 joins (no gap); at each join its quietest ms against the sound either side: "
                             "[\"quiet\"]"));
}

TEST(Session25DemoCheck, TheEditsRunAsTheDemoAllows)
{
    using E = DemoEdit;
    struct Case
    {
        const char *name;
        qsizetype blocks;
        bool otherTake, snippets;
        QList<DemoEdit> edits;
    };
    // The edits keep one fixed order and the conditions just leave some out. Move and remove need
    // a second block, swap needs another take and add needs a snippet on the shelf. Trim and
    // rename appear in all four rows.
    const Case cases[] = {
        {"all six", 3, true, true, {E::move, E::trim, E::swap, E::remove, E::add, E::rename}},
        {"one block: no move, no removal, the trim first", 1, true, true, {E::trim, E::swap, E::add, E::rename}},
        {"no other take", 2, false, true, {E::move, E::trim, E::remove, E::add, E::rename}},
        {"no snippet on the shelf", 2, true, false, {E::move, E::trim, E::swap, E::remove, E::rename}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(demoEditsToRun(c.blocks, c.otherTake, c.snippets), c.edits) << c.name;

    EXPECT_EQ(editResult(QStringLiteral("renamed"), true, true), QStringLiteral("renamed: done, undone"));
    // Doing and undoing are reported apart, so a result can show which of the two failed.
    EXPECT_EQ(editResult(QStringLiteral("removed"), false, false), QStringLiteral("removed: not done, not undone"));
    struct NoteCase
    {
        const char *name;
        QStringList results;
        bool holds;
    };
    // Both halves of a result must have worked: an edit that can't be undone fails the note just
    // as one that wasn't done. An empty list holds, since no edit in it failed.
    const NoteCase notes[] = {
        {"all done and undone", {"moved first to last: done, undone", "renamed: done, undone"}, true},
        {"none ran", {}, true},
        {"one not undone", {"renamed: done, not undone"}, false},
        {"one not done", {"swapped take: not done, undone"}, false},
    };
    for (const NoteCase &c : notes)
        EXPECT_EQ(editsNote(c.results).holds, c.holds) << c.name;
}

TEST(Session25DemoCheck, TheTrimLandsOnTenthsAndStopsAtTheMemosEnd)
{
    const DemoBlock block = demoBlock(1.2, 6.0);
    // Another block is put in front, so the trimmed one is at index 1 and has to be found by its
    // id. The copy keeps that id while its start and end change.
    const auto trimmed = [&](double start, double end) {
        Demo d;
        DemoBlock b = block;
        b.start = start;
        b.end = end;
        d.blocks << demoBlock(0, 1) << b;
        return d;
    };
    struct Case
    {
        const char *name;
        Demo demo;
        bool landed;
    };
    // The start must sit on a tenth, so 1.63 left as it is fails where 1.6 passes. The end may
    // reach the memo's 14.0 but not 14.1. A demo without the block gives false, so a lost block
    // can't pass for a trimmed one.
    const Case cases[] = {
        {"1.63 rounds to 1.6, the end at the memo's", trimmed(1.6, 14.0), true},
        {"not rounded", trimmed(1.63, 14.0), false},
        {"past the memo's end", trimmed(1.6, 14.1), false},
        {"the block gone", Demo{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimLanded(c.demo, block.id, block.start, 14.0), c.landed) << c.name;
    EXPECT_DOUBLE_EQ(trimMemoLength(14.0, 6.0), 14.0);
    // Without a usable memo length the block's own end of 6.0 stands in. A length of zero counts
    // as unknown too; taken at its word it would leave the trim no room.
    EXPECT_DOUBLE_EQ(trimMemoLength(std::nullopt, 6.0), 6.0);
    EXPECT_DOUBLE_EQ(trimMemoLength(0.0, 6.0), 6.0);
}

TEST(Session25DemoCheck, TheExportIsOneWavInTheSongsStyleAndTheReadFolderIsRefused)
{
    // The styles differ in how they write the number as well as the words: the first and third pad
    // it to 01, the plain words style keeps 1.
    EXPECT_EQ(demoStyleNames(), QStringList({"VelvetSky_Demo_01", "Velvet Sky Demo 1", "velvet-sky-demo-01"}));
    const auto findings = [] {
        DemoExportFindings f;
        f.file = QStringLiteral("TideLine_Demo_02.wav");
        f.seconds = 27.96;
        f.styleNames = demoStyleNames();
        f.refused = true;
        // The written file may differ a little from the expected length: 27.96 against 27.97
        // passes, while 27.8 is 0.17 s short and fails.
        f.expectedSeconds = 27.97;
        // The count has to agree with the number in the file's name, so _02 passes with 2 demos
        // and fails when the count is changed to 3.
        f.demoCount = 2;
        return f;
    };
    struct Case
    {
        const char *name;
        std::function<void(DemoExportFindings &)> change;
        bool holds;
    };
    const Case cases[] = {
        {"as written", [](DemoExportFindings &) {}, true},
        {"nothing written", [](DemoExportFindings &f) { f.file.reset(); }, false},
        {"a tenth short", [](DemoExportFindings &f) { f.seconds = 27.8; }, false},
        {"numbered by another count", [](DemoExportFindings &f) { f.demoCount = 3; }, false},
        {"a song in plain words",
         [](DemoExportFindings &f) {
             f.file = QStringLiteral("Tide Line Demo 2.wav");
             f.style = NamingScheme::plainWords;
         },
         false},
        {"the read folder taken", [](DemoExportFindings &f) { f.refused = false; }, false},
    };
    for (const Case &c : cases) {
        // The findings are made anew for each row, so one row's change can't leak into the next.
        DemoExportFindings f = findings();
        c.change(f);
        EXPECT_EQ(exportNote(f).holds, c.holds) << c.name;
    }
    EXPECT_EQ(exportNote(findings()).text,
              QStringLiteral("Export demo wrote TideLine_Demo_02.wav (28.0 s), named in the song's style "
                             "(songPartKeyBPM); the three styles give [\"VelvetSky_Demo_01\", \"Velvet Sky Demo 1\", "
                             "\"velvet-sky-demo-01\"]; Voice Memos' folder is refused (true)"));
}

TEST(Session25DemoCheck, TheRestOfTheNotes)
{
    struct Case
    {
        const char *name;
        DemoNote note;
        bool holds;
    };
    // The verdicts are worked out while this table is built, and the loop below just compares
    // them. In the menu rows "Make a snippet" must come first and "Add to demo" must be absent, so
    // an empty menu fails. The message about parts is compared exactly, and a straight apostrophe
    // is enough to fail it.
    const Case cases[] = {
        {"the stretch's menu", stretchMenuNote({"Make a snippet", "Play", "Loop", "Copy"}), true},
        {"Add to demo offered", stretchMenuNote({"Make a snippet", "Add to demo"}), false},
        {"Make a snippet not first", stretchMenuNote({"Play", "Make a snippet"}), false},
        {"no menu", stretchMenuNote({}), false},
        {"removed and back", removeMemoNote(true, true), true},
        {"not back", removeMemoNote(true, false), false},
        {"deleted, shelf kept, back", deleteDemoNote(2, true, true, true), true},
        {"the shelf changed", deleteDemoNote(2, true, false, true), false},
        {"the ask for snippets", fewerPartsNote(QString::fromUtf8(DemoActions::kNotEnoughParts)), true},
        {"a straight apostrophe is another text",
         fewerPartsNote(QStringLiteral("I couldn't find enough parts yet. Select a bit you like in a memo and right "
                                       "click to keep it as a snippet.")),
         false},
        {"no message", fewerPartsNote(std::nullopt), false},
        {"page, play and click", demoPlayNote(true, true, true, QString()), true},
        {"the click missed", demoPlayNote(true, true, false, QString()), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.note.holds, c.holds) << c.name;
    // The menu given has four entries but the text lists the first three, so "Copy" doesn't
    // appear.
    EXPECT_EQ(stretchMenuNote({"Make a snippet", "Play", "Loop", "Copy"}).text,
              QStringLiteral("a stretch's menu: [\"Make a snippet\", \"Play\", \"Loop\"] (no Add to demo, Make a "
                             "snippet first)"));
    // The three answers are printed one by one, so the text shows which step failed: here the
    // delete and the shelf are fine and Undo is not.
    EXPECT_EQ(deleteDemoNote(0, true, true, false).text,
              QStringLiteral("Delete takes the demo (true) and leaves its 0 snippets on the shelf (true); Undo brings "
                             "it back (false)"));
    EXPECT_EQ(fewerPartsNote(std::nullopt).text, QStringLiteral("a song with fewer than two parts says \"nothing\""));
}

TEST(Session25DemoCheck, TheClickDetailsSayWhereThePlayerWas)
{
    DemoClickFindings f;
    f.elapsedMs = 150;
    f.time = 14.237;
    // Two ways of shortening numbers meet in this text. Times are rounded, so 13.96 reads 14.0 and
    // 14.237 reads 14.24, while the mark and the window are cut to whole numbers: 140.9 reads 140
    // and 1200.6 reads 1200.
    f.blockLengths = {14.0, 13.96};
    f.hit = QStringLiteral("vellory::DemoBlockView");
    // The block is an optional index, written as Optional(1) when set and as nil in the second
    // text, where it is left unset.
    f.block = 1;
    f.playing = true;
    f.mark = QRectF(20.7, 300.2, 140.9, 64.5);
    f.windowWidth = 1200.6;
    f.windowHeight = 800.2;
    EXPECT_EQ(clickDetails(f),
              QStringLiteral("150 ms after the click, at 14.24 s of blocks [\"14.0\", \"14.0\"], hit "
                             "vellory::DemoBlockView, block Optional(1), playing true, its mark 20,300 140x64 in a "
                             "window 1200 by 800, sheets 0, dimmed false"));
    // Apart from the hit, these findings are left at their defaults, which fixes how absent values
    // read: no lengths as [], no block as nil and no mark as none.
    DemoClickFindings none;
    none.hit = QStringLiteral("none");
    EXPECT_EQ(clickDetails(none), QStringLiteral("0 ms after the click, at 0.00 s of blocks [], hit none, block nil, "
                                                 "playing false, its mark none in a window 0 by 0, sheets 0, dimmed "
                                                 "false"));
}

} // namespace
} // namespace vellory::testing
