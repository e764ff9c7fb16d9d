// Hooks: the phrase a song's memos sing again and again, offered as its name.
#include "analysis/listening/song_hooks.h"
#include "lyrics_test_support.h"
#include "platform/logger.h"

namespace vellory::lyrics_testing {
namespace {

using Memos = QList<QList<HeardLine>>;

// Each inner list holds one memo's lines in the order they are heard. Memo order matters too,
// because the finder settles ties by which memo comes first. No song name goes in, so neither the
// name nor turned-down hooks play a part here.
std::optional<QString> hookOf(const QList<QStringList> &memos)
{
    Memos lines;
    for (const QStringList &texts : memos)
        lines.append(sung(texts));
    return HookFinder::find(lines);
}

// The cases fix the order in which candidates are compared: first the number of different memos
// singing the phrase, at least two, then the number of words, then the earlier memo, then the
// earlier place within that memo. Repeats inside one memo add nothing to the first count.
TEST(HookFinder, FindsThePhraseMostMemosShare)
{
    struct Case
    {
        const char *name;
        QList<QStringList> memos;
        // Empty when no phrase qualifies, which differs from a hook with no text.
        std::optional<QString> hook;
    };
    // In the first case all three memos share "holding on to you", which would win on length. Its
    // last word bars it, "holding on to" fails the same way, and "holding on" is left. In the case
    // of the earlier memo, "golden hour" is sung in memos 1 and 3 and "silver lining" in 2 and 3.
    // Both have two memos and two words, so memo 1 decides, although memo 3 sings "silver lining"
    // first.
    const Case cases[] = {
        {"the built-in example: a phrase may not end in an edge word",
         {{"I keep on holding on to you", "when the night comes"},
          {"holding on to you,", "something else entirely"},
          {"yeah I'm holding on to you tonight"}},
         "Holding On"},
        {"one memo alone has no hook, however often it repeats",
         {{"velvet morning", "velvet morning", "velvet morning"}, {"something different here"}},
         std::nullopt},
        {"no phrase in two memos", {{"one take only says this"}, {"and the other says that"}}, std::nullopt},
        {"small and filler words never make a hook", {{"oh yeah and the"}, {"oh yeah and the"}}, std::nullopt},
        {"a three-letter word is not content", {{"big red car"}, {"big red car"}}, std::nullopt},
        {"a four-letter word outside both lists is content", {{"blue moon"}, {"blue moon"}}, "Blue Moon"},
        {"filler words of four letters or more are no content", {{"really think"}, {"really think"}}, std::nullopt},
        {"a small word of four letters is no content", {{"dont dont"}, {"dont dont"}}, std::nullopt},
        {"a small word that is no edge word may begin a hook", {{"dont stop"}, {"dont stop"}}, "Dont Stop"},
        {"a hook may not begin with an edge word, even one with content", {{"wanna dance"}, {"wanna dance"}}, std::nullopt},
        {"nor end with one", {{"dance because"}, {"dance because"}}, std::nullopt},
        {"I'm is an edge word however it is written", {{"I'm falling"}, {"i'm falling"}}, std::nullopt},
        {"three memos beat a longer phrase in two",
         {{"silver river runs"}, {"silver river runs"}, {"golden hour", "silver river"}},
         "Silver River"},
        {"between equally many memos the longer phrase wins",
         {{"silver river runs deep"}, {"silver river runs deep"}},
         "Silver River Runs Deep"},
        {"between equals the earlier memo wins, even where the later one sings it sooner",
         {{"nothing much here", "golden hour"}, {"silver lining"}, {"silver lining", "golden hour"}},
         "Golden Hour"},
        {"within a memo the earlier moment wins",
         {{"silver lining", "golden hour"}, {"golden hour", "silver lining"}},
         "Silver Lining"},
        {"case and punctuation do not split a phrase; the first heard form is shown, tidied",
         {{"\"Falling, DOWN!\""}, {"falling down"}},
         "Falling Down"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hookOf(c.memos), c.hook);
    }
}

// The words arrive already split. Punctuation goes from the edges of a word only, so the
// apostrophe in "don't" stays, and the letters after the first are lowered, accented ones
// included.
TEST(HookFinder, TidyTrimsPunctuationAndCapitalises)
{
    EXPECT_EQ(HookFinder::tidy({"holding", "on,"}), "Holding On");
    EXPECT_EQ(HookFinder::tidy({"¿QUÉ", "—", "pasa?"}), "Qué Pasa") << "a word of punctuation alone is dropped";
    EXPECT_EQ(HookFinder::tidy({"don't", "STOP"}), "Don't Stop");
}

// The capture has to exist before the self check runs, or its line would be missed. The built-in
// examples' results are matched word for word, so a change to them has to be made here too.
TEST(HookFinder, SelfCheckHoldsAndLogsItsExamples)
{
    LogCapture log;
    EXPECT_TRUE(HookFinder::selfCheck());
    EXPECT_TRUE(log.contains("Hook example: Holding On, lonely none, small none")) << log.lines().join('\n').toStdString();
}

// Ties a small library to a lyrics file and a stems switch that the tests change between calls.
// Each test calls library() first, because hook() reads the model.
class SongHookTest : public LyricsTest
{
protected:
    // "Untitled" sings its hook in two memos; "Duet" in one memo only.
    SongsModel &library()
    {
        // "Untitled" has to stay the first song, since both tests rename it as songs[0]. Memos l1
        // and l2 stand in no song's list.
        return songs({memo("u1", 1), memo("u2", 2), memo("u3", 3), memo("d1", 4), memo("d2", 5), memo("l1", 6),
                      memo("l2", 7)},
                     {Song{songID("Untitled"), "Untitled", {}, {"u1", "u2", "u3"}, std::nullopt},
                      Song{songID("Duet"), "Duet", {}, {"d1", "d2"}, std::nullopt},
                      Song{songID("Holding On"), "Holding On", {}, {}, true}},
                     {"l1", "l2"});
    }

    QList<HeardLine> linesOf(const QString &id) const { return heardLines(lyrics, id, stems); }
    std::optional<QString> hook(const QUuid &song)
    {
        // The lines are fetched through a callback that reads the lyrics and the stems switch at
        // the time of the call, so a test can change either one and simply ask again.
        return songHook(song, *model, lyrics, [this](const QString &id) { return linesOf(id); });
    }

    LyricsFile lyrics;
    bool stems = true;
};

// The steps build on one another. Stems must be back on before the hook is turned down, or the
// missing hook after that would prove nothing.
TEST_F(SongHookTest, OffersTheHookOfASongsMemosUntilTurnedDown)
{
    library();
    lyrics.memos.insert("u1", sung({"paper planes and", "over the hill"}));
    // A memo with no heard lines does not stand in the way: u1 and u3 still make two memos, and
    // the phrase's different case in u3 does not split it.
    lyrics.memos.insert("u2", {});
    lyrics.memos.insert("u3", sung({"we fly Paper Planes"}));
    lyrics.memos.insert("d1", sung({"paper planes", "paper planes"}));
    lyrics.memos.insert("l1", sung({"paper planes"}));
    lyrics.memos.insert("l2", sung({"paper planes"}));

    EXPECT_EQ(hook(songID("Untitled")), "Paper Planes");
    EXPECT_EQ(hook(songID("Duet")), std::nullopt) << "lyrics in only one memo";
    // The loose memos l1 and l2 do share the phrase, so it is the page itself that gets no hook.
    EXPECT_EQ(hook(SongsModel::looseIdeasID()), std::nullopt);
    for (const QUuid &special : SongsModel::specialPageIDs())
        EXPECT_EQ(hook(special), std::nullopt);

    stems = false;
    EXPECT_EQ(hook(songID("Untitled")), std::nullopt) << "no stems, no heard words, no hook";
    stems = true;

    rejectHook(lyrics, "Paper Planes", "Untitled");
    // Both the song's name and the phrase are stored in lower case, which is why the second
    // rejection, written in other cases, lands under the same key.
    EXPECT_EQ(lyrics.notThat.value("untitled"), QStringList{"paper planes"});
    EXPECT_EQ(hook(songID("Untitled")), std::nullopt);
    rejectHook(lyrics, "PAPER planes", "UNTITLED");
    EXPECT_EQ(lyrics.notThat.value("untitled"), (QStringList{"paper planes", "paper planes"})) << "stands twice";

    // Turned-down hooks belong to the name: a renamed song is offered its hook again.
    SortState state = model->state();
    // The state is edited as a copy and takes effect only through setState. The rejections stay
    // under "untitled", where the new name no longer finds them.
    state.songs[0].name = "Sketch";
    model->setState(state);
    EXPECT_EQ(hook(songID("Untitled")), "Paper Planes");
}

// Two memos share the phrase, enough for a hook under another name, so the missing hook comes from
// the name alone, compared without regard to case.
TEST_F(SongHookTest, AHookEqualToTheSongsNameIsNotOffered)
{
    library();
    SortState state = model->state();
    state.songs[0].name = "PAPER PLANES";
    model->setState(state);
    lyrics.memos.insert("u1", sung({"paper planes"}));
    lyrics.memos.insert("u2", sung({"paper planes"}));
    EXPECT_EQ(hook(songID("Untitled")), std::nullopt);
}

} // namespace
} // namespace vellory::lyrics_testing
