// The rules the group-4 and arrival checks judge by: texts for notes, the naming fixtures,
// prefixes, labels, take numbers, clips, the replays, the markers' reasons and spread, the
// logo survey, the contrast, and what the checks put back.
#include "selfcheck/session26/group4_pieces.h"
#include "selfcheck/session26/group4_rules.h"
#include "selfcheck/kit/texts.h"

#include <QImage>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(Group4Texts, TallyTextOrdersByCountAndRoundsHalvesUp)
{
    // A QMap runs in key order, so the z row below passes only if the entries are sorted again by
    // count. The total is passed in rather than summed, which is why one k of 3 gives 33% and why
    // a total of 0 needs its own answer instead of a division.
    const QMap<QString, int> abc{{"a", 3}, {"b", 2}, {"c", 1}};
    const struct
    {
        const char *name;
        QMap<QString, int> counts;
        int total;
        const char *text;
    } cases[] = {
        {"3, 2, 1 of 6", abc, 6, "a 3 (50%), b 2 (33%), c 1 (17%)"},
        {"largest first whatever the key", {{"a", 1}, {"z", 5}}, 6, "z 5 (83%), a 1 (17%)"},
        {"a total of 0", abc, 0, "a 3 (0%), b 2 (0%), c 1 (0%)"},
        {"1 of 3", {{"k", 1}}, 3, "k 1 (33%)"},
        {"1 of 8 is 12.5, up", {{"k", 1}}, 8, "k 1 (13%)"},
        {"nothing", {}, 4, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tallyText(c.counts, c.total), QString::fromUtf8(c.text)) << c.name;
}

TEST(Group4Texts, HostsSizesAndTheAccentsPaleStep)
{
    // A file URL has no host, so the local path, with the user's folder name in it, does not reach
    // the result. Each URL still gives one entry, empty or not, so positions match the input.
    EXPECT_EQ(hostNames({QUrl::fromLocalFile("/home/someone/a.m4a"), QUrl("https://www.dropbox.com/install"), QUrl()}),
              QStringList({"", "www.dropbox.com", ""}));
    // Sizes are cut, not rounded: 412.9 gives 412. The rectangle's position plays no part.
    EXPECT_EQ(sizeText(QRectF(3, 4, 412.9, 180.2)), "412 by 180");
    EXPECT_EQ(accentColourText(AccentChoice::blue), "blue #C9D3FF") << "blue's pale step is the one it always had";
    for (AccentChoice accent : allAccentChoices()) {
        const QString text = accentColourText(accent);
        EXPECT_TRUE(text.startsWith(accentNoteName(accent) + " #")) << text.toStdString();
        // The 8 is a blank, the # and six hex digits, so a colour written with an alpha part would
        // fail.
        EXPECT_EQ(text.size(), accentNoteName(accent).size() + 8) << text.toStdString();
    }
    EXPECT_TRUE(accentStepsExamplesHold());
}

TEST(Group4Naming, TheFixturesWriteTheSongsNameThreeWays)
{
    // The second song has a double blank and a trailing one to show how each form treats them. The
    // first form drops blanks, the second keeps the name as it is, and the third lowers the case
    // and turns each blank into a hyphen, so the trailing blank and the separator give two hyphens
    // before "bridge".
    const struct
    {
        const char *song, *f1, *f2, *f3;
    } cases[] = {
        {"Blue Door", "BlueDoor_Verse_MelodyChords_2", "Blue Door chorus idea V2", "blue-door-bridge-03"},
        {"My  Old Song ", "MyOldSong_Verse_MelodyChords_2", "My  Old Song  chorus idea V2", "my--old-song--bridge-03"},
    };
    for (const auto &c : cases) {
        const NamingFixtures f = namingFixtures(QString::fromUtf8(c.song));
        EXPECT_EQ(f.f1, c.f1) << c.song;
        EXPECT_EQ(f.f2, c.f2) << c.song;
        EXPECT_EQ(f.f3, c.f3) << c.song;
    }
}

TEST(Group4Arrivals, PrefixesSplitAtCommasAndKeepTheirBlanks)
{
    EXPECT_EQ(newPrefixes("new-,take-"), QStringList({"new-", "take-"}));
    // Nothing is trimmed, so the second prefix begins with a blank and a name like "take-3" does
    // not match it. Empty pieces are dropped, as the next case shows; an empty prefix would match
    // every name.
    EXPECT_EQ(newPrefixes("new-, take-"), QStringList({"new-", " take-"}));
    EXPECT_EQ(newPrefixes(",new-,,"), QStringList({"new-"}));
    EXPECT_TRUE(newPrefixes("").isEmpty());
    EXPECT_TRUE(startsWithAny("take-3", newPrefixes("new-,take-")));
    EXPECT_FALSE(startsWithAny("take-3", newPrefixes("new-, take-"))) << "the blank belongs to the prefix";
    EXPECT_FALSE(startsWithAny("New-1", {"new-"})) << "case counts";
    EXPECT_FALSE(startsWithAny("new-1", {}));
}

TEST(Group4Arrivals, SongLabelsNumberTheSongsByTheirMemos)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    // The ranking puts the largest count first: b with 12, then a and c with 5 each in the order
    // given.
    const auto ranked = rankedByMemoCount({{a, 5}, {b, 12}, {c, 5}});
    ASSERT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked[1].first, a) << "equal counts keep the songs model's order";
    EXPECT_EQ(songLabel(b, ranked, b), "THE SONG (12 memos)");
    EXPECT_EQ(songLabel(b, ranked, std::nullopt), "song 1 (12 memos)");
    // The song under test still takes its place in the ranking: b is first, so a stays song 2
    // whether or not b is shown as THE SONG.
    EXPECT_EQ(songLabel(a, ranked, b), "song 2 (5 memos)");
    EXPECT_EQ(songLabel(c, ranked, b), "song 3 (5 memos)");
    EXPECT_EQ(songLabel(std::nullopt, ranked, b), "no song");
    EXPECT_EQ(songLabel(QUuid::createUuid(), ranked, b), "no song") << "an id no song has";
    EXPECT_EQ(songLabel(a, {}, std::nullopt), "no song");
}

TEST(Group4Arrivals, ARenamedRecordingIsNumberedPastTheOthersOfItsKind)
{
    const QStringList names = {"Verse 1", "Verse 3", "Chorus 7"};
    const struct
    {
        const char *name;
        QStringList others;
        std::optional<qint64> take;
        bool right;
    } cases[] = {
        {"4 after 3", names, 4, true},
        {"3 after 3", names, 3, false},
        {"5 after 3", names, 5, true},
        {"unnumbered, nothing of its kind", {"Chorus 7"}, std::nullopt, true},
        {"unnumbered, one unnumbered of its kind", {"Verse"}, std::nullopt, false},
        {"unnumbered, one numbered of its kind", {"Verse 1"}, std::nullopt, false},
        {"numbered 1, nothing of its kind", {}, 1, true},
    };
    // The next number is one past the highest of the same kind, whatever the case of the letters:
    // Verse 1 and Verse 3 give 4, and Chorus 7 is ignored. A take is right from that number
    // upward, so 5 passes as well. A name without a number is right only while the next number
    // would be 1, that is, when nothing of its kind is there yet.
    for (const auto &c : cases)
        EXPECT_EQ(takeNumberRight(c.take, nextTakeNumber("verse", c.others, 0)), c.right) << c.name;
    EXPECT_EQ(nextTakeNumber("verse", names, 0), 4);
    EXPECT_EQ(nextTakeNumber("bridge", names, 0), 1);
    EXPECT_EQ(nextTakeNumber("verse", {"Verse"}, 0), 2) << "a name of the kind without a number counts as 1";
}

TEST(Group4Arrivals, TheClipsAreTheRecordingsOfTheLastSixMinutes)
{
    const QDateTime nine(QDate(2026, 3, 14), QTime(21, 0), Qt::UTC);
    // The split returns positions in the list, not dates, and measures back from the newest
    // recording. Here that is 21:15, so the window opens at 21:09.
    ClipSplit split = splitClips({nine, nine.addSecs(240), nine.addSecs(600), nine.addSecs(900)});
    EXPECT_EQ(split.clips, QList<int>({2, 3})) << "21:10 and 21:15";
    EXPECT_EQ(split.others, QList<int>({0, 1})) << "21:00 and 21:04";
    // The newest is at 361 s, which puts the second recording exactly 360 s before it and the
    // first 361 s before it. The limit itself belongs to the clips.
    split = splitClips({nine, nine.addSecs(1), nine.addSecs(361)});
    EXPECT_EQ(split.clips, QList<int>({1, 2})) << "360 s before the newest is a clip";
    EXPECT_EQ(split.others, QList<int>({0})) << "361 s is not";
    EXPECT_TRUE(splitClips({}).clips.isEmpty());
}

TEST(Group4Replays, TheBestCandidateByScoreTheSongsLinkNever)
{
    const QUuid one = QUuid::createUuid(), two = QUuid::createUuid();
    const struct
    {
        const char *name;
        // The first field of a link marks a song-to-song link. Such links are left out before
        // scores are compared, so 0.99 loses to 0.1 in the third case.
        QList<ReplayLink> links;
        std::optional<QUuid> song;
    } cases[] = {
        {"the higher score", {{false, one, 0.5}, {false, two, 0.8}}, two},
        {"a tie keeps the earlier", {{false, one, 0.7}, {false, two, 0.7}}, one},
        {"song to song never, whatever its score", {{true, one, 0.99}, {false, two, 0.1}}, two},
        {"only song to song", {{true, one, 0.99}}, std::nullopt},
        {"the other memo in no song", {{false, std::nullopt, 0.9}}, std::nullopt},
        {"no links", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<ReplayCandidate> best = bestReplayCandidate(c.links);
        EXPECT_EQ(best ? std::optional<QUuid>(best->song) : std::nullopt, c.song) << c.name;
    }
    // The limit is inclusive and the score is not rounded first: 0.6919 would print as 0.69 just
    // like 0.692, yet only the latter is filed.
    EXPECT_TRUE(filedBySound(0.692));
    EXPECT_FALSE(filedBySound(0.6919)) << "only offered";
}

TEST(Group4Replays, RecentPlacementsSharesAndScoreLines)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(22, 0), Qt::UTC);
    // The two cases sit on either side of one hour. Placements of memos whose id starts with one
    // of the given prefixes are not counted, however recent they are.
    EXPECT_EQ(recentPlacementsOfOthers({{"old-a", now.addSecs(-59 * 60)}}, {"new-"}, now), 1) << "59 minutes ago";
    EXPECT_EQ(recentPlacementsOfOthers({{"old-a", now.addSecs(-61 * 60)}}, {"new-"}, now), 0) << "61 minutes ago";
    EXPECT_EQ(recentPlacementsOfOthers({{"new-a", now.addSecs(-60)}}, {"new-"}, now), 0) << "a new recording's";
    EXPECT_EQ(sharePercent(0, 0), 0);
    // The share is the first count out of both together: 2 of 3 is 66.7, rounded to 67. With both
    // at 0 the answer is 0, so no division by zero takes place.
    EXPECT_EQ(sharePercent(2, 1), 67);
    EXPECT_EQ(sharePercent(1, 1), 50);
    // Lines run from the highest score down, whatever the input order, with two decimals: 0.912
    // prints as 0.91.
    EXPECT_EQ(scoreLines({{0.7, true}, {0.912, false}}), QStringList({"0.91 wrong", "0.70 right"}));
    EXPECT_EQ(textListLiteral(scoreLines({{0.7, true}, {0.912, false}})), "[\"0.91 wrong\", \"0.70 right\"]");
}

TEST(Group4Markers, EveryReasonKey)
{
    // Reasons that differ only in a detail must share a key, or a tally of them would fall apart:
    // the time after "Comes back" and the percentage after "It lifts" are dropped, and guitar and
    // drums both count as playing. A text that fits no known form becomes its own key in lower
    // case without the dots around it.
    const struct
    {
        const char *text, *key;
    } cases[] = {
        {"Comes back, as at 0:12.", "comes back"},
        {"It lifts: 40% fuller.", "lifts"},
        {"It drops back to quiet.", "drops back"},
        {"The guitar comes in.", "playing comes in"},
        {"The drums come in.", "playing comes in"},
        {"The playing comes in.", "playing comes in"},
        {"Voice comes in.", "voice comes in"},
        {"Voice comes back in.", "voice comes back in"},
        {"Voice and playing together from here.", "voice and playing together"},
        {"Biggest moment in this memo.", "biggest moment in this memo"},
        {"Marked as a standout moment.", "marked as a standout moment"},
        {"..Odd..", "odd"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(markerReasonKey(QString::fromUtf8(c.text)), c.key) << c.text;
}

// One entry for each second, true where there is music. Each quiet second must be below `seconds`,
// since the vector's index is not checked.
std::vector<bool> musicFor(int seconds, std::initializer_list<int> quiet = {})
{
    std::vector<bool> music(size_t(seconds), true);
    for (int s : quiet)
        music[size_t(s)] = false;
    return music;
}

TEST(Group4Markers, StretchesOfFortyFiveSecondsAndTheirMarkers)
{
    const struct
    {
        const char *name;
        std::vector<bool> music;
        QList<double> starts;
        int stretches, unmarked;
    } cases[] = {
        {"100 s: the last 10 s never count", musicFor(100), {10, 50}, 2, 0},
        {"a marker at 45 s is the second stretch's", musicFor(100), {45}, 2, 1},
        {"60 s: 15 s of music make the second", musicFor(60), {1, 46}, 2, 0},
        {"60 s: 14 s do not", musicFor(60, {59}), {1}, 1, 0},
        {"no music", std::vector<bool>(90, false), {}, 0, 0},
        {"no seconds", {}, {}, 0, 0},
    };
    for (const auto &c : cases) {
        // A stretch includes its start and not its end: a marker at 45 s lies in the second one
        // and leaves the first unmarked.
        const StretchCount count = countMusicStretches(c.music, c.starts);
        EXPECT_EQ(count.music, c.stretches) << c.name;
        EXPECT_EQ(count.unmarked, c.unmarked) << c.name;
    }
    // Only gaps strictly under 8 s count as close; the second gap in both lists is far wider and
    // adds nothing.
    EXPECT_EQ(closeMarkerPairs({0, 8.0, 30}), 0) << "8.0 s apart";
    EXPECT_EQ(closeMarkerPairs({0, 7.99, 30}), 1) << "7.99 s apart";
    EXPECT_EQ(closeMarkerPairs({}), 0);
}

TEST(Group4Markers, TheReasonShareIsJudgedUnroundedOnTheCopy)
{
    // 101 of 250 is 0.404, just over the 0.40 allowed on the copy. Judging the rounded 40 that is
    // printed would let it pass, so the rule has to use the raw share.
    EXPECT_FALSE(reasonShareHolds(101, 250, true)) << "0.404 fails on the copy";
    EXPECT_EQ(std::lround(reasonShare(101, 250) * 100), 40) << "and prints 40";
    EXPECT_TRUE(reasonShareHolds(100, 250, true));
    EXPECT_TRUE(reasonShareHolds(9, 10, false)) << "off the copy any share passes";
    EXPECT_FALSE(reasonShareHolds(0, 0, false)) << "no marker at all";
    EXPECT_FALSE(reasonShareHolds(0, 0, true));
    EXPECT_EQ(reasonShare(0, 0), 0);
}

// Light pixels fill rows from the top and dark ones from row 10, each 100 to a row, so 300 and 200
// take rows 0 to 2 and 10 to 11. Neither count may exceed 1000, or light would run into the dark
// rows and dark off the picture.
QImage logoWithSteps(int lightPixels, int darkPixels, const QColor &light, const QColor &dark)
{
    QImage image(100, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < lightPixels; ++i)
        image.setPixelColor(i % 100, i / 100, light);
    for (int i = 0; i < darkPixels; ++i)
        image.setPixelColor(i % 100, 10 + i / 100, dark);
    return image;
}

TEST(Group4Accent, TheLogoSurveyAndItsRule)
{
    const QImage blue = logoWithSteps(300, 200, QColor::fromHsvF(0.63, 0.7, 0.95), QColor::fromHsvF(0.63, 0.8, 0.5));
    const LogoSurvey survey = logoSurvey(blue);
    // Both shades have the same blue hue, so all 300 + 200 pixels count. The steps are counted for
    // any hue, which is why the red logo below has two steps and no blue.
    EXPECT_EQ(survey.blue, 500);
    EXPECT_EQ(survey.steps.size(), 2);
    const LogoSurvey red = logoSurvey(logoWithSteps(300, 200, QColor::fromHsvF(0.0, 0.7, 0.95), QColor::fromHsvF(0.0, 0.8, 0.5)));
    EXPECT_EQ(red.blue, 0);
    EXPECT_EQ(red.steps.size(), 2);
    // Its hue is about 261 degrees against about 227 for the blue above, close enough to catch a
    // blue range that reaches too far.
    const QColor purple(0x6A, 0x2C, 0xE0);
    EXPECT_EQ(logoSurvey(logoWithSteps(300, 200, purple, purple.darker(150))).blue, 0) << "purple is not blue";
    EXPECT_EQ(logoSurvey(QImage()).blue, 0);

    // Each failing row breaks a single condition and meets the others, so a failure here points to
    // the limit that moved.
    const struct
    {
        const char *name;
        int before, after, shades;
        bool holds;
    } cases[] = {
        {"500 blue before is not enough", 500, 0, 2, false},
        {"501 with 5 left", 501, 5, 2, true},
        {"501 with 6 left", 501, 6, 2, false},
        {"one step", 1000, 0, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(logoKeepsSteps(c.before, c.after, c.shades), c.holds) << c.name;
    EXPECT_EQ(logoEntry("red", 501, 5, 2), "red: ok");
    EXPECT_EQ(logoEntry("red", 1000, 0, 1), "red: blue before 1000, after 0, shades 1");
}

TEST(Group4Accent, TheLowestContrastPrintsOneDecimalAndIsJudgedUnrounded)
{
    EXPECT_TRUE(contrastHolds(4.5));
    // 4.46 prints as 4.5, the very limit, and still fails. The note can therefore show a passing
    // figure beside a failing verdict.
    EXPECT_FALSE(contrastHolds(4.46));
    EXPECT_TRUE(contrastNoteText(4.46).endsWith("(the lowest is 4.5 to 1)"));
}

Memo memoAt(const QString &id, const QString &url)
{
    Memo m;
    m.id = id;
    m.url = url;
    m.title = id;
    return m;
}

TEST(Group4PutBack, OnlyTheImportedFolderIsTheChecksToEmpty)
{
    const QString imported = "/data/Vellory/Imported";
    const ImportedSplit split = splitByImportedFolder(
        {memoAt("copy", imported + "/My memos/a.wav"), memoAt("recording", "/home/u/Recordings/b.m4a"),
         memoAt("beside", "/data/Vellory/Imported2/c.wav"), memoAt("dotted", imported + "/../Recordings/d.m4a")},
        imported);
    ASSERT_EQ(split.inside.size(), 1);
    EXPECT_EQ(split.inside[0].id, "copy");
    ASSERT_EQ(split.elsewhere.size(), 3);
    EXPECT_EQ(leftAloneNote(split.elsewhere),
              "left where they are, not brought in by this check: recording, beside, dotted");
    EXPECT_EQ(leftAloneNote({}), "");
    // An empty list passes, as there is no memo outside the folder.
    EXPECT_TRUE(allInImportedFolder({}, imported));
    EXPECT_TRUE(allInImportedFolder(split.inside, imported));
    EXPECT_FALSE(allInImportedFolder({memoAt("recording", "/home/u/Recordings/b.m4a")}, imported));
}

TEST(Group4PutBack, TheNewMarksKeepWhatArrivedDuringTheCheck)
{
    const QDateTime at(QDate(2026, 3, 14), QTime(21, 0), Qt::UTC);
    // `kept` is the state saved before the check and `now` the one found after it. The list passed
    // last names the ids the check marked itself.
    NewMemosFile kept;
    kept.arrived = {{"old", at}};
    kept.unseen = {"old"};
    NewMemosFile now;
    now.arrived = {{"old", at}, {"marked", at.addSecs(60)}, {"arrived", at.addSecs(90)}, {"seenArrival", at}};
    now.unseen = {"marked", "arrived"};
    const NewMemosFile back = keptWithLaterArrivals(kept, now, {"marked"});
    // "marked" is gone because the check added it; the other two later ids stay. The ids are
    // listed in key order, not by time.
    EXPECT_EQ(back.arrived.keys(), QStringList({"arrived", "old", "seenArrival"}));
    // "old" was seen in the meantime but is unseen again, since the saved state wins for ids it
    // knows. "seenArrival" stays seen, as neither list has it as unseen.
    EXPECT_EQ(back.unseen, QStringList({"old", "arrived"})) << "the check's own mark goes, the arrival's stays";
    // An id in the saved state is kept even when the check marked it too, so putting back never
    // loses an older entry.
    EXPECT_EQ(keptWithLaterArrivals(kept, kept, {"old"}), kept);
}

} // namespace
} // namespace vellory::testing
