/*
 * Checks three ways of matching memos by small hand-made inputs: suggesting a song for a loose
 * memo, ranking candidates for a song's part, and scoring styles from sound, tempo and key. Each
 * suite also runs the examples built into the code it tests. The candidate tests feed their data
 * through callbacks, so the lookups must outlive the call.
 */
#include "analysis/goodbits/could_be.h"
#include "analysis/goodbits/style_scoring.h"
#include "analysis/goodbits/suggestions.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

Suggestions::MemoInfo info(const char *id, const char *key, std::optional<double> bpm, QSet<QString> labels)
{
    return {id, MusicalKey::fromName(key), bpm, std::move(labels)};
}

TEST(Suggestions, BuiltInExamplesHold) { EXPECT_TRUE(Suggestions::examplesHold()); }

TEST(Suggestions, NeedsTwoFittingMemosASharedLabelAndOneClearWinner)
{
    const QUuid song = QUuid::createUuid();
    struct Case
    {
        const char *name;
        std::vector<Suggestions::MemoInfo> songMemos;
        Suggestions::MemoInfo loose;
        bool suggested;
    };
    // The first case fits in key, tempo and label; the others vary it. A song memo in another key
    // or without a tempo does not count as fitting, which leaves one where two are needed. "Not
    // sure" is no shared label even when both sides carry it. B minor and D major use the same
    // notes, so they fit in either direction.
    const Case cases[] = {
        {"two fit", {info("s1", "A minor", 92, {"Guitar"}), info("s2", "A minor", 92, {"Guitar"})},
         info("l", "A minor", 92, {"Guitar"}), true},
        {"one fits", {info("s1", "A minor", 92, {"Guitar"}), info("s2", "E minor", 92, {"Guitar"})},
         info("l", "A minor", 92, {"Guitar"}), false},
        {"only not sure", {info("s1", "A minor", 92, {"Not sure"}), info("s2", "A minor", 92, {"Guitar"})},
         info("l", "A minor", 92, {"Not sure"}), false},
        {"no shared label", {info("s1", "A minor", 92, {"Keys"}), info("s2", "A minor", 92, {"Keys"})},
         info("l", "A minor", 92, {"Guitar"}), false},
        {"song memo without tempo", {info("s1", "A minor", std::nullopt, {"Guitar"}), info("s2", "A minor", 92, {"Guitar"})},
         info("l", "A minor", 92, {"Guitar"}), false},
        {"b minor and d major", {info("s1", "D major", 92, {"Guitar"}), info("s2", "D major", 92, {"Guitar"})},
         info("l", "B minor", 92, {"Guitar"}), true},
        {"d major and b minor", {info("s1", "B minor", 92, {"Guitar"}), info("s2", "B minor", 92, {"Guitar"})},
         info("l", "D major", 92, {"Guitar"}), true},
        {"loose without tempo", {info("s1", "A minor", 92, {"Guitar"}), info("s2", "A minor", 92, {"Guitar"})},
         info("l", "A minor", std::nullopt, {"Guitar"}), false},
    };
    for (const Case &c : cases) {
        // One loose memo and one song, so the presence of "l" is the whole verdict.
        const auto out = Suggestions::suggest({c.loose}, {{song, c.songMemos}}, {});
        EXPECT_EQ(out.contains("l"), c.suggested) << c.name;
    }
}

TEST(CouldBe, BuiltInExamplesHold)
{
    EXPECT_TRUE(CouldBe::needsLineExamplesHold());
    EXPECT_TRUE(CouldBe::examplesHold());
}

TEST(CouldBe, OffersTheSongsUnmarkedMemosAndFittingLooseOnes)
{
    auto memo = [](const char *id) {
        Memo m;
        m.id = id;
        m.title = id;
        return m;
    };
    // An id left out of these tables stands for a memo without that mark, key or tempo. "verse" is
    // already marked as another part, so it must not be offered for the chorus although it belongs
    // to the song.
    QHash<QString, QStringList> parts{{"verse", {"Verse"}}, {"looseChorus", {"Chorus"}}, {"looseVerse", {"Verse"}}};
    QHash<QString, QString> keys{{"verse", "F minor"}, {"open", "F minor"}, {"looseChorus", "C major"}, {"looseFit", "F minor"}};
    // 46 is half of the song's 92, and looseFit is still expected among the candidates.
    QHash<QString, int> tempos{{"verse", 92}, {"open", 92}, {"looseFit", 46}};
    CouldBe::Sources src;
    src.songMemos = {memo("verse"), memo("open")};
    src.looseMemos = {memo("looseChorus"), memo("looseVerse"), memo("looseFit"), memo("looseNothing")};
    // The callbacks capture the tables by reference, so the tables must stay alive while src is in
    // use.
    src.parts = [&](const Memo &m) { return parts.value(m.id); };
    src.key = [&](const Memo &m) { return keys.contains(m.id) ? std::optional(keys.value(m.id)) : std::nullopt; };
    src.bpm = [&](const Memo &m) { return tempos.contains(m.id) ? std::optional(tempos.value(m.id)) : std::nullopt; };
    // The same guess for every memo, and not the part asked for, so it cannot favour one over
    // another.
    src.guessPart = [](const Memo &) { return QStringLiteral("Other takes"); };
    // The temporary UTF-8 bytes live until the end of this full expression; memo copies them into
    // its strings before that.
    src.memo = [&](const QString &id) { return std::optional(memo(id.toUtf8().constData())); };
    QStringList ids;
    for (const Memo &m : CouldBe::candidates("Chorus", src))
        ids.append(m.id);
    // All three score 1: the song's own memo first, then the loose ones by id; looseNothing
    // scores 0 and looseVerse is marked as another part.
    EXPECT_EQ(ids, (QStringList{"open", "looseChorus", "looseFit"}));
}

// A song whose memos are in two keys as often as each other is in the key that sorts first,
// as everywhere the song's key is voted, whatever the order of its memos.
TEST(CouldBe, ASongsKeyOnATieIsTheOneThatSortsFirst)
{
    auto memo = [](const char *id) {
        Memo m;
        m.id = id;
        m.title = id;
        return m;
    };
    const QHash<QString, QString> keys{{"first", "F minor"}, {"second", "C major"}, {"looseC", "C major"}, {"looseF", "F minor"}};
    CouldBe::Sources src;
    // The F minor memo comes first on purpose: a vote that kept the first key it met would pick F
    // minor, while sorting picks C major.
    src.songMemos = {memo("first"), memo("second")};
    src.looseMemos = {memo("looseC"), memo("looseF")};
    src.parts = [](const Memo &) { return QStringList{}; };
    src.key = [&](const Memo &m) { return keys.contains(m.id) ? std::optional(keys.value(m.id)) : std::nullopt; };
    // With no tempos and no marked parts, the key alone separates the memos.
    src.bpm = [](const Memo &) { return std::optional<int>(); };
    src.guessPart = [](const Memo &) { return QStringLiteral("Other takes"); };
    src.memo = [&](const QString &id) { return std::optional(memo(id.toUtf8().constData())); };
    QStringList ids;
    for (const Memo &m : CouldBe::candidates("Bridge", src))
        ids.append(m.id);
    // "second" and "looseC" match C major, the song's own memo leading. "first" does not match but
    // stays as part of the song, after the better-scoring loose memo; "looseF" has neither claim
    // and drops out.
    EXPECT_EQ(ids, (QStringList{"second", "looseC", "first"})) << ids.join(", ").toStdString();
}

TEST(StyleScoring, BuiltInExamplesHold) { EXPECT_TRUE(styleMatchExamplesHold()); }

TEST(StyleScoring, ScoresEveryStyleWithItsCaps)
{
    // Without facts the result still has an entry for each style, at zero, rather than being
    // empty.
    StyleFacts empty;
    const auto none = styleMatches(empty);
    EXPECT_EQ(none.size(), 14);
    for (double v : none)
        EXPECT_EQ(v, 0);

    auto facts = [](std::initializer_list<std::pair<const char *, double>> shares, std::optional<int> bpm, std::optional<bool> minor) {
        StyleFacts f;
        for (const auto &[label, share] : shares) {
            f.sound.share.insert(label, share);
            // The mean follows the share at a fixed ratio, so a case needs only one number per
            // label.
            f.sound.mean.insert(label, 0.65 * share);
        }
        f.bpm = bpm;
        f.minor = minor;
        f.seconds = 40;
        return f;
    };
    // These scores are compared exactly, so reordering the floating-point sums in the scoring can
    // break them.
    EXPECT_EQ(styleMatches(facts({{"rapping", 0.6}, {"speech", 0.5}, {"drum_kit", 0.3}}, 92, std::nullopt))[MemoStyle::hipHop], 1);
    EXPECT_EQ(styleMatches(facts({{"piano", 0.9}, {"electric_piano", 0.7}, {"singing", 0.6}}, 68, true))[MemoStyle::ballad], 0.9);
    EXPECT_EQ(styleMatches(facts({{"electric_guitar", 0.8}, {"drum_kit", 0.7}, {"singing", 0.5}}, std::nullopt, std::nullopt))[MemoStyle::rock], 0.8);
    // A ceiling: even full shares of singing, drums and piano leave pop at 0.5 or less.
    EXPECT_LE(styleMatches(facts({{"singing", 1}, {"drum_kit", 1}, {"piano", 1}}, 110, true))[MemoStyle::pop], 0.5);
    const auto twang = styleMatches(facts({{"acoustic_guitar", 0.6}, {"steel_guitar_slide_guitar", 0.6}, {"piano", 0.6},
                                           {"banjo", 0.3}, {"singing", 0.4}}, std::nullopt, std::nullopt));
    EXPECT_EQ(twang[MemoStyle::country], 0.3);
    EXPECT_EQ(twang[MemoStyle::folk], 0.2);
}

TEST(StyleScoring, TellsAFirstFourthFifthSet)
{
    struct Case { std::optional<MemoChords> chords; bool holds; };
    // Both sets that hold contain a number with others 10 and 14 above it: 0, 10, 14 and 4, 14,
    // 18. In 0, 4, 9, 18 the 4 has its 18 but no 14. Order and repeats do not matter, and absent
    // or empty chords give false.
    const Case cases[] = {
        {std::nullopt, false},
        {MemoChords{{}, {}, {}}, false},
        {MemoChords{{0, 10, 14, 0}, {}, {}}, true},
        {MemoChords{{0, 4, 9, 18}, {}, {}}, false},
        {MemoChords{{4, 14, 18}, {}, {}}, true},
        {MemoChords{{0, 8, 14}, {}, {}}, false},
        {MemoChords{{0, 10}, {}, {}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOneFourFive(c.chords), c.holds);
}

} // namespace
} // namespace vellory
