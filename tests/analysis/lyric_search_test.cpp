// Finding a typed search in a memo's sung words: exactly, then forgiving small errors.
#include "analysis/listening/lyric_search.h"
#include "lyrics_test_support.h"

namespace vellory::lyrics_testing {
namespace {

const QList<HeardLine> &memoLines()
{
    static const QList<HeardLine> lines = sung({
        "Hold on, I'm coming home",
        "i was velvet sky without you in my life tonight",
        "Don't let the rain fall down",
    });
    return lines;
}

struct Hit
{
    int line;
    int word;
    bool operator==(const Hit &) const = default;
};

std::optional<Hit> hitOf(const QString &search)
{
    const auto hit = findLyricHit(memoLines(), search);
    if (!hit)
        return std::nullopt;
    for (int l = 0; l < memoLines().size(); ++l) {
        const int w = int(memoLines()[l].words.indexOf(hit->word));
        if (memoLines()[l] == hit->line && w >= 0)
            return Hit{l, w};
    }
    ADD_FAILURE() << "the hit is not a word of the memo's lines";
    return std::nullopt;
}

void PrintTo(const Hit &hit, std::ostream *os) { *os << "line " << hit.line << " word " << hit.word; }

TEST(LyricSearch, FindsTheLineAndTheWordWhereTheMatchBegins)
{
    struct Case
    {
        const char *search;
        std::optional<Hit> hit;
    };
    const Case cases[] = {
        // exact pass
        {"o", std::nullopt},            // one character finds nothing
        {"  o \t", std::nullopt},       // trimmed first
        {"\t velvet ", Hit{1, 2}},
        {"\vi", Hit{1, 0}},            // a vertical tab breaks a line, so it is not trimmed
        {"elve", Hit{1, 2}},            // inside a word: that word
        {"sky with", Hit{1, 3}},        // across two words: where it begins
        {"y without", Hit{1, 3}},       // beginning at the end of a word: that word
        {"HOLD ON", Hit{0, 0}},         // case does not matter either way
        {"i'm coming", Hit{0, 2}},
        {"on, i", Hit{0, 1}},           // punctuation is part of the exact text
        {"without you", Hit{1, 4}},
        // forgiving pass
        {"wihtout you", Hit{1, 4}},     // neighbouring letters swapped
        {"velvit sk", Hit{1, 2}},       // an edit in a long word; the last word may be unfinished
        {"my life tonigt", Hit{1, 7}},  // a letter left out of a long word
        {"velvet you", Hit{1, 2}},      // sung words between the searched ones
        {"lfie you", std::nullopt},     // short words are never forgiven
        {"sky velvet", std::nullopt},   // the searched order must hold
        {"velvet sky alone again", std::nullopt}, // four words may miss one, not two
        {"velvet sky alone in", Hit{1, 2}},      // one miss in four
        {"velvet alone sky", std::nullopt},      // three words may miss none
        {"velvet tonight", std::nullopt},        // more than three sung words between
        {"velvet in", Hit{1, 2}},                // three sung words between
        {"velvet my", std::nullopt},             // four are too many
        {"let rain fa", Hit{2, 1}},              // an unfinished last word
        {"ra fall", std::nullopt},               // an unfinished word elsewhere does not fit
        {"dont let", Hit{2, 0}},                 // apostrophes are ignored
        {"comin home", Hit{0, 3}},               // a dropped letter
        {"lfe", std::nullopt},                   // one short word must match exactly
        {"harbour", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hitOf(QString::fromUtf8(c.search)), c.hit) << '"' << c.search << '"';
}

TEST(LyricSearch, ForgivingMatchesCrossLinesInOrder)
{
    // Line words run on from one line into the next.
    const auto at = LyricSearch::find("coming home was", memoLines());
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, 0);
    EXPECT_EQ(at->second, 3);
}

TEST(LyricSearch, NoWordsNoHit)
{
    EXPECT_EQ(findLyricHit({}, "hold on"), std::nullopt);
    EXPECT_EQ(LyricSearch::findPhrase({}, {"hold"}), std::nullopt);
    EXPECT_EQ(LyricSearch::findPhrase({"hold"}, {}), std::nullopt);
    EXPECT_EQ(LyricSearch::findPhrase({"", "hold"}, {"hold"}), 0) << "empty search words are dropped";
}

// A search made ready once answers as the plain search does, and a pasted page of text, longer
// than everything the memo holds, finds nothing (without trying every word of it).
TEST(LyricSearch, AReadySearchAnswersAsThePlainOneAndTurnsAwayOverlongText)
{
    QString longRun;
    for (int i = 0; i < 1250; ++i)
        longRun += QStringLiteral("hold on ");
    const struct
    {
        QString search;
        std::optional<Hit> hit;
    } cases[] = {
        {QStringLiteral("coming home"), Hit{0, 3}},
        {QStringLiteral("  WITHOUT you "), Hit{1, 4}},
        {QStringLiteral("wihtout you in my"), Hit{1, 4}},
        {QStringLiteral("   "), std::nullopt},
        {QString(10000, QLatin1Char('a')), std::nullopt},
        {longRun, std::nullopt},
    };
    for (const auto &c : cases) {
        const LyricQuery query(c.search);
        const auto hit = query.find(memoLines());
        EXPECT_EQ(hit, findLyricHit(memoLines(), c.search)) << c.search.left(40).toStdString();
        EXPECT_EQ(hitOf(c.search), c.hit) << c.search.left(40).toStdString();
    }
    EXPECT_TRUE(LyricQuery(QStringLiteral(" \t ")).isEmpty());
}

TEST(LyricSearch, WordsMatchForgivesOneSlipInLongWordsOnly)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool match;
    };
    const Case cases[] = {
        {"without", "wihtout", true}, {"better", "beter", true},     {"tonight", "tonigth", true},
        {"love", "live", false},      {"better", "butter's", false}, {"coming", "comings", true},
        {"river", "rivers", true},    {"river", "rover", true},      {"rivers", "rover", false},
        {"house", "hose", false},     {"sky", "sky", true},          {"abcdef", "badcfe", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LyricSearch::wordsMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
}

TEST(LyricSearch, SelfCheckHolds)
{
    EXPECT_TRUE(LyricSearch::selfCheck());
    EXPECT_TRUE(LyricSearch::isForgiving()) << "the switch is read only in the self-check build";
}

} // namespace
} // namespace vellory::lyrics_testing
