// The marking mode's model: the seeded generator, the two answer-key files and their two
// copies, the session's moves and answers, the choice of pairs and lyric checks, and the
// preparation that resumes or chooses anew.
#include "devtools/eval/label_choice.h"
#include "devtools/eval/label_keys.h"
#include "devtools/eval/label_session.h"
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "support/fake_player.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace vellory::testing;

// Times that differ only in their second, in UTC, so that labelAt(9) is plainly later than
// labelAt(5). The argument must lie between 0 and 59, or the time is invalid.
QDateTime labelAt(int second) { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, second), Qt::UTC); }

// The mark and its time are set independently, so a pair can be marked without a time. What isn't
// set here keeps the type's default.
PairsKeyFile::Pair labelPairOf(const QString &a, const QString &b, std::optional<QString> mark = {},
                          std::optional<QDateTime> when = {})
{
    PairsKeyFile::Pair p;
    p.a = a;
    p.b = b;
    p.bucket = QStringLiteral("shown");
    p.mark = mark;
    if (when)
        p.markedAt = IsoSeconds{*when};
    return p;
}

// The bar and the version are left at their defaults, which the encoder writes out all the same.
PairsKeyFile labelPairsFile(QList<PairsKeyFile::Pair> pairs)
{
    PairsKeyFile f;
    f.made = IsoSeconds{labelAt(0)};
    f.note = QStringLiteral("n");
    f.pairs = pairs;
    return f;
}

// Unmarked checks with the ids l0, l1 and so on, all in one bucket. A test that needs marks or
// real memo ids fills them in afterwards.
LyricsKeyFile labelLyricsFile(int count)
{
    LyricsKeyFile f;
    f.made = IsoSeconds{labelAt(0)};
    for (int i = 0; i < count; ++i) {
        LyricsKeyFile::Entry e;
        e.id = QStringLiteral("l%1").arg(i);
        e.bucket = QStringLiteral("all");
        f.memos.append(e);
    }
    return f;
}

// A missing file reads as empty bytes, so comparing a read from before with one from after also
// notices a file that has since appeared.
QByteArray readLabelFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, so shorter bytes leave no tail of the old ones. As in any helper, a
// failed ASSERT returns from here and doesn't stop the calling test.
void writeLabelFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(SeededGenerator, RepeatsOnEveryMachine)
{
    // The first value for seed 22 is pinned. Were the generator changed, the same inputs would
    // lead to other pairs, and this line would tell before the choice tests do.
    SeededGenerator g(22);
    EXPECT_EQ(g.next(), 0xC80DE0F9D4D60E0AULL);
    // Two generators with one seed step together. One draws below 1, where 0 is the only possible
    // result, and the other takes a plain value; if they still agree afterwards, the bounded draw
    // used exactly one value.
    SeededGenerator one(5), twin(5);
    EXPECT_EQ(one.random(1), 0u);
    twin.next();
    EXPECT_EQ(one.next(), twin.next()) << "a draw below 1 still takes one value";
    // The same comparison for the shuffle: the untouched twin has taken nothing, so equal next
    // values mean that the shuffle took nothing either.
    SeededGenerator shuffler(5), untouched(5);
    QList<int> single{7};
    shuffler.shuffle(single);
    EXPECT_EQ(shuffler.next(), untouched.next()) << "a list of one draws nothing";
    // The bound itself is excluded: drawing below 3 gives 0, 1 or 2.
    for (int i = 0; i < 200; ++i)
        EXPECT_LT(g.random(3), 3u);
}

TEST(LabelKeyFiles, JsonLeavesOutWhatIsAbsentAndRefusesOtherForms)
{
    const QByteArray bytes = *encodeStateJson(labelPairsFile({labelPairOf("a", "b")}));
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    // QJsonObject lists its keys in alphabetical order, so this compares the set of keys and not
    // the order in which they were written.
    EXPECT_EQ(top.keys(), QStringList({"bar", "made", "note", "pairs", "version"}));
    EXPECT_EQ(top.value("made").toString(), QStringLiteral("2025-03-07T14:05:00Z"));
    const QJsonObject pair = top.value("pairs").toArray().at(0).toObject();
    // Optional values that aren't set are left out altogether, not written as null. Reading
    // accepts the absence, as the first case below shows.
    for (const char *absent : {"mark", "markedAt", "momentA", "momentB", "keySongA", "keySongB"})
        EXPECT_FALSE(pair.contains(absent)) << absent;

    // A case changes the encoded text by replacing one piece with another, and says whether the
    // result should still load.
    struct Case
    {
        const char *what;
        QByteArray from, to;
        bool loads;
        std::optional<QString> mark;
    };
    // The pieces to replace must match the encoder's output to the space, because
    // QByteArray::replace leaves the bytes alone when nothing matches. The cases show where
    // reading is strict: times must be whole seconds ending in Z, the note must be there and a
    // score must be a number, while another version number is accepted.
    const Case cases[] = {
        {"as written", "", "", true, std::nullopt},
        {"a null mark reads as unmarked", R"("bar")", R"("mark": null, "bar")", true, std::nullopt},
        {"version 2", R"("version": 1)", R"("version": 2)", true, std::nullopt},
        {"fractional seconds", "14:05:00Z", "14:05:00.5Z", false, std::nullopt},
        {"an offset instead of Z", "14:05:00Z", "14:05:00+01:00", false, std::nullopt},
        {"no note", R"("note": "n",)", "", false, std::nullopt},
        {"a score that is text", R"("score": 0)", R"("score": "high")", false, std::nullopt},
    };
    for (const Case &c : cases) {
        QByteArray changed = bytes;
        if (!c.from.isEmpty())
            changed.replace(c.from, c.to);
        const Result<PairsKeyFile> read = decodeStateJson<PairsKeyFile>(changed);
        EXPECT_EQ(bool(read), c.loads) << c.what;
    }
    // Both files read back as written, marks and moments included.
    PairsKeyFile full = labelPairsFile({labelPairOf("a", "b", "same", labelAt(9))});
    // One moment and one song are set and their partners left out, so the round trip covers
    // optionals that are present and absent side by side.
    full.pairs[0].momentA = 2.5;
    full.pairs[0].keySongB = QStringLiteral("S2");
    EXPECT_EQ(*decodeStateJson<PairsKeyFile>(*encodeStateJson(full)), full);
    LyricsKeyFile lyrics = labelLyricsFile(2);
    lyrics.memos[1].mark = QStringLiteral("close");
    lyrics.memos[1].markedAt = IsoSeconds{labelAt(3)};
    // The empty second line must come back as an empty line. Dropping it would change the number
    // of lines.
    lyrics.memos[1].lines = {QStringLiteral("down by the river"), QString()};
    EXPECT_EQ(*decodeStateJson<LyricsKeyFile>(*encodeStateJson(lyrics)), lyrics);
    // A mark written into the pair (the null case above put it at top level, which is ignored).
    QByteArray marked = bytes;
    // The mark goes right after the pair's own "a", inside the pair, where it counts. The time
    // must come back as the same moment that labelAt(9) gives.
    marked.replace(R"("a": "a",)", R"("a": "a", "mark": "same", "markedAt": "2025-03-07T14:05:09Z",)");
    const Result<PairsKeyFile> read = decodeStateJson<PairsKeyFile>(marked);
    ASSERT_TRUE(bool(read));
    EXPECT_EQ(read->pairs[0].mark, QStringLiteral("same"));
    EXPECT_EQ(read->pairs[0].markedAt->at, labelAt(9));
}

// The marking mode lives in the self-check build, which alone reads `labelOut`.
class LabelTest : public ModelTest
{
protected:
    ActAsSelfCheckBuild selfCheckBuild;
    void SetUp() override
    {
        ModelTest::SetUp();
        // The session outlives any one test, so it is cleared before the test as well as after it,
        // whatever ran earlier in the process.
        LabelSession::shared().resetForTests();
        ASSERT_TRUE(repo.isValid());
    }
    void TearDown() override
    {
        LabelSession::shared().resetForTests();
        ModelTest::TearDown();
    }
    // Points the repo copies at a folder. It can be called again in the middle of a test, and the
    // next save goes by the new folder.
    void useRepo(const QString &folder) { Defaults::shared().setValue(QStringLiteral("labelOut"), folder); }
    // Names a file in the temporary repo folder whatever `labelOut` says, so a test can look there
    // while the setting points elsewhere.
    QString repoCopy(const QString &name) const { return QDir(repo.path()).filePath(name); }
    QTemporaryDir repo;
};

TEST_F(LabelTest, LoadPrefersTheRepoUnlessTheDataCopyWasMarkedLater)
{
    // The setting stays the same for all cases; what changes is which of the two copies exist and
    // when they were marked.
    useRepo(repo.path());
    const QString name = QStringLiteral("pairs_key.json");
    struct Case
    {
        const char *what;
        std::optional<PairsKeyFile> repoFile, dataFile;
        QByteArray repoBytes; // used when set, in place of repoFile
        QString want;         // the first pair's b, or empty for none
    };
    // The pair's second id names the copy it was written to, so the loaded file tells by itself
    // which one was chosen.
    const PairsKeyFile older = labelPairsFile({labelPairOf("a", "repo", "same", labelAt(1))});
    const PairsKeyFile newer = labelPairsFile({labelPairOf("a", "data", "same", labelAt(5))});
    const PairsKeyFile unmarkedRepo = labelPairsFile({labelPairOf("a", "repo")});
    const PairsKeyFile unmarkedData = labelPairsFile({labelPairOf("a", "data")});
    // With marks at second 1 in the repo and second 5 in the data copy, the data copy wins; with 5
    // in both, the repo does. An unreadable repo copy counts as none, so even an unmarked data
    // copy is taken then.
    const Case cases[] = {
        {"both unmarked: the repo", unmarkedRepo, unmarkedData, {}, "repo"},
        {"the repo marked later", labelPairsFile({labelPairOf("a", "repo", "same", labelAt(9))}), newer, {}, "repo"},
        {"a stale repo copy loses to newer marks", older, newer, {}, "data"},
        {"a tie goes to the repo", labelPairsFile({labelPairOf("a", "repo", "same", labelAt(5))}), newer, {}, "repo"},
        {"a truncated repo copy", std::nullopt, unmarkedData, "{\"bar\": 0.3", "data"},
        {"only the repo", unmarkedRepo, std::nullopt, {}, "repo"},
        {"neither", std::nullopt, std::nullopt, {}, ""},
    };
    for (const Case &c : cases) {
        // Both copies are removed first, or a case with no file of its own would load what the
        // case before it left behind.
        QFile::remove(repoCopy(name));
        QFile::remove(labelDataCopy(name));
        if (!c.repoBytes.isEmpty())
            writeLabelFile(repoCopy(name), c.repoBytes);
        else if (c.repoFile)
            writeLabelFile(repoCopy(name), *encodeStateJson(*c.repoFile));
        if (c.dataFile)
            writeLabelFile(labelDataCopy(name), *encodeStateJson(*c.dataFile));
        // A missing copy reads as empty, so this also catches a load that creates a repo file
        // where there was none.
        const QByteArray repoBefore = readLabelFile(repoCopy(name));
        const std::optional<PairsKeyFile> got = loadPairsKeyFile(name);
        EXPECT_EQ(got ? got->pairs[0].b : QString(), c.want) << c.what;
        EXPECT_EQ(readLabelFile(repoCopy(name)), repoBefore) << c.what << ": a load changes nothing";
    }
}

TEST_F(LabelTest, SavingKeepsAnUnreadableCopyAndReportsTheRepo)
{
    const QString name = QStringLiteral("pairs_key.json");
    // The data copy isn't valid JSON but may hold work done by hand, so saving over it must first
    // put it aside.
    writeLabelFile(labelDataCopy(name), "{ hand edited, marks inside");
    LabelSession &session = LabelSession::shared();
    session.setPairs(labelPairsFile({labelPairOf("a", "b")}));
    // The missing folder makes the repo save fail. The data copy is to be written regardless, and
    // the failure shows in outFailed and in the log.
    useRepo(repo.filePath("no-such-folder"));
    session.save();
    EXPECT_TRUE(session.outFailed());
    const QStringList lines = log.lines();
    // Only the start of the line is compared, since the reason after it comes from the system and
    // can differ between machines.
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Label pairs: couldn't save pairs_key.json to the repo: "));
    }));
    ASSERT_TRUE(decodeStateJson<PairsKeyFile>(readLabelFile(labelDataCopy(name)))) << "the data copy is whole";
    // The old bytes are kept beside the new file under a name whose ending varies, hence the
    // wildcard. Exactly one such file is expected, with the text unchanged.
    const QStringList kept =
        QDir(QFileInfo(labelDataCopy(name)).path()).entryList({QStringLiteral("pairs_key.json.unreadable-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readLabelFile(QDir(QFileInfo(labelDataCopy(name)).path()).filePath(kept[0])), "{ hand edited, marks inside");

    useRepo(repo.path());
    // A save that succeeds clears the failure again, and the two copies then hold the same bytes.
    session.save();
    EXPECT_FALSE(session.outFailed());
    EXPECT_EQ(readLabelFile(repoCopy(name)), readLabelFile(labelDataCopy(name)));
}

TEST_F(LabelTest, TheSessionMovesThroughPairsThenLyricChecks)
{
    AppModel &model = make();
    LabelSession &s = LabelSession::shared();
    // Three pairs and two lyric checks: indexes 0 to 2 are pairs, 3 and 4 are checks, and 5 means
    // finished.
    s.setPairs(labelPairsFile({labelPairOf("a", "b"), labelPairOf("a", "c"), labelPairOf("b", "c")}));
    s.setLyrics(labelLyricsFile(2));
    // Setting the lists doesn't make the session prepared. Until it is, an answer changes no mark
    // and writes no file.
    s.answer(QStringLiteral("same"), model);
    EXPECT_FALSE(s.pairs()->pairs[0].mark) << "nothing before the preparation";
    EXPECT_FALSE(QFileInfo::exists(labelDataCopy("pairs_key.json")));

    // The lists are written out, the session is emptied and the preparation reads them back, which
    // is how it becomes prepared without an answer key.
    writeLabelFile(labelDataCopy("pairs_key.json"), *encodeStateJson(*s.pairs()));
    writeLabelFile(labelDataCopy("lyrics_key.json"), *encodeStateJson(*s.lyrics()));
    s.resetForTests();
    s.prepare(model);
    ASSERT_TRUE(s.prepared());
    EXPECT_EQ(s.total(), 5);

    // The fake player's current memo is set by hand, so there is something to stop without
    // starting a recording.
    test::fake(model.player()).currentID() = QStringLiteral("a");
    s.back(model);
    EXPECT_EQ(s.index(), 0);
    EXPECT_EQ(model.player().currentID(), QStringLiteral("a")) << "going back at the first item stops nothing";
    s.forward(model);
    EXPECT_EQ(s.index(), 0) << "an unmarked item is left only by answering";

    // The clock is set before the first accepted answer, so the marks made from here on bear
    // second 30. The last line of the test relies on it.
    clock.setNow(labelAt(30));
    s.answer(QStringLiteral("same"), model);
    EXPECT_EQ(model.player().currentID(), std::nullopt) << "answering stops what plays";
    s.answer(QStringLiteral("different"), model);
    s.answer(QStringLiteral("unsure"), model);
    EXPECT_EQ(s.index(), 3);
    EXPECT_FALSE(s.onPairs()) << "item 3 is lyric check 0";
    // Loaded from disk while the session is still going, with two lyric checks left to answer.
    EXPECT_EQ(loadPairsKeyFile("pairs_key.json")->pairs[2].mark, QStringLiteral("unsure")) << "saved at once";

    // Back from 3 to 2, where a new answer replaces "unsure" and moves on to 3 again, just as a
    // first answer does.
    s.back(model);
    s.answer(QStringLiteral("same"), model);
    EXPECT_EQ(s.pairs()->pairs[2].mark, QStringLiteral("same")) << "a mark can be changed";
    s.back(model);
    s.forward(model);
    EXPECT_EQ(s.index(), 3) << "on past a marked item";

    // The two answers fill checks 0 and 1 and bring the index to 5, the total.
    s.answer(QStringLiteral("right"), model);
    s.answer(QStringLiteral("wrong"), model);
    EXPECT_TRUE(s.finished());
    const QByteArray saved = readLabelFile(labelDataCopy("lyrics_key.json"));
    // The clock moves on before the refused answer, so a save that did happen would carry second
    // 40 and differ from the bytes read above.
    clock.setNow(labelAt(40));
    s.answer(QStringLiteral("close"), model);
    s.forward(model);
    EXPECT_EQ(s.index(), 5);
    EXPECT_EQ(readLabelFile(labelDataCopy("lyrics_key.json")), saved) << "nothing is saved once finished";
    // Going back from the finished state lands on the last item, index 4, with its mark and its
    // old time still in place.
    s.back(model);
    EXPECT_EQ(s.index(), 4);
    EXPECT_EQ(s.currentMark(), QStringLiteral("wrong"));
    EXPECT_EQ(s.lyrics()->memos[1].markedAt->at, labelAt(30));
}

TEST_F(LabelTest, FirstUnmarkedIndex)
{
    LabelSession &s = LabelSession::shared();
    struct Case
    {
        const char *what;
        // One flag for each item, true where it has a mark; the lengths of the lists set the
        // number of pairs and checks.
        QList<bool> pairsMarked, lyricsMarked;
        qint64 want;
    };
    // The index runs on from the pairs into the checks: two marked pairs and two marked checks
    // give 2 + 2 = 4. With everything marked it is the total, here 1 + 1 = 2, which is the
    // finished position.
    const Case cases[] = {
        {"the first unmarked pair", {true, false, true}, {false}, 1},
        {"all pairs and two checks marked", {true, true}, {true, true, false}, 4},
        {"everything marked", {true}, {true}, 2},
        {"no pairs", {}, {false, false, false, false}, 0},
    };
    for (const Case &c : cases) {
        QList<PairsKeyFile::Pair> pairs;
        for (bool m : c.pairsMarked)
            pairs.append(labelPairOf("a", "b", m ? std::optional<QString>("same") : std::nullopt));
        LyricsKeyFile lyrics = labelLyricsFile(int(c.lyricsMarked.size()));
        for (qsizetype i = 0; i < c.lyricsMarked.size(); ++i)
            if (c.lyricsMarked[i])
                lyrics.memos[i].mark = QStringLiteral("right");
        s.setPairs(labelPairsFile(pairs));
        s.setLyrics(lyrics);
        EXPECT_EQ(s.firstUnmarkedIndex(), c.want) << c.what;
    }
    // This uses the lists that the last case left in the session, no pairs and four checks, so
    // that case has to stay last.
    s.setIndex(0);
    EXPECT_FALSE(s.onPairs()) << "with no pairs, item 0 is a lyric check";
}

// A key of songs by name ("S1:m1,m2"), memos of the library in the given order.
EvalReport::Key labelKeyWith(const QMap<QString, QStringList> &songs, const QStringList &loose = {},
                        const QStringList &removed = {})
{
    // A memo listed under a song gets an entry with that song's name. The map goes through the
    // songs in the order of their names, whatever order the test gave them in.
    EvalReport::Key key;
    for (auto it = songs.cbegin(); it != songs.cend(); ++it)
        for (const QString &id : *it)
            key.memos.insert(id, EvalReport::Key::Entry{it.key()});
    // Loose memos belong to the evaluation too, but their entry has no song.
    for (const QString &id : loose)
        key.memos.insert(id, EvalReport::Key::Entry{});
    // Removed ids are noted on their own and get no entry here. A test that wants a removed memo
    // with an entry has to list it under a song as well.
    key.removed = removed;
    return key;
}

// Keeps the order given, so a test can hand over a library that isn't sorted by id.
QList<Memo> labelMemosOf(const QStringList &ids)
{
    QList<Memo> memos;
    for (const QString &id : ids)
        memos.append(memo(id, QStringLiteral("Title ") + id));
    return memos;
}

// The overall score comes first, and the parts it isn't given are zero, which stands for nothing
// heard in common.
ConnectionEngine::PairScore labelScoreOf(double score, double melody = 0, double chords = 0, double words = 0)
{
    ConnectionEngine::PairScore s;
    s.score = score;
    s.melody = melody;
    s.chords = chords;
    s.words = words;
    return s;
}

int labelCountBucket(const PairsKeyFile &f, const char *bucket)
{
    return int(std::count_if(f.pairs.cbegin(), f.pairs.cend(), [&](const auto &p) { return p.bucket == bucket; }));
}

TEST(LabelChoice, PairsComeFromTheirBucketsWithinTheirLimits)
{
    PairChoiceInputs in;
    // Six memos in two songs and one loose one make up the evaluation. "gone" is removed and
    // "stranger" is in the library without being in the key, so neither may turn up in a pair.
    in.key = labelKeyWith({{"S1", {"a", "b", "c", "d"}}, {"S2", {"e", "f"}}}, {"g"}, {"gone"});
    // The library runs against the order of the ids, so the lower id coming first in a pair can't
    // be owed to the order of this list.
    in.allMemos = labelMemosOf({"g", "f", "e", "d", "c", "b", "a", "gone", "stranger"});
    auto known = [](const char *a, const char *b) { return MemoPair::of(QString::fromLatin1(a), QString::fromLatin1(b)); };
    // The scores lie on both sides of the bar of 0.354: 0.9 and 0.6 are over it, 0.3 and 0.2 under
    // it. The two pairs with "gone" and "stranger" score highest or near it, so they would be
    // chosen if ids weren't checked first.
    in.scores = {{known("a", "e"), labelScoreOf(0.9)},       {known("a", "b"), labelScoreOf(0.6)},
                 {known("b", "e"), labelScoreOf(0.3, 0.5)},  {known("c", "f"), labelScoreOf(0.2, 0, 0.4)},
                 {known("a", "gone"), labelScoreOf(0.95)},   {known("a", "stranger"), labelScoreOf(0.9)},
                 {known("c", "d"), labelScoreOf(0.1, 0, 0, 0.2)}};
    // The card names f before a and gives its moment, 12, to f. The choice has to turn the pair
    // round and keep the moment with f.
    Connection twice;
    twice.kind = Connection::memoToMemo;
    twice.memoA = QStringLiteral("f");
    twice.memoB = QStringLiteral("a");
    twice.momentA = 12;
    Connection songs = twice;
    songs.kind = Connection::songToSong;
    // Three cards that all name the same two memos, the last one between songs. One pair may come
    // of them.
    in.shown = {twice, twice, songs};
    in.partNames = [](const QString &) { return QStringList(); };

    const PairsKeyFile f = choosePairs(in, labelAt(0));
    EXPECT_EQ(f.bar, 0.354);
    QSet<QString> keys;
    for (const PairsKeyFile::Pair &p : f.pairs) {
        EXPECT_TRUE(evalTextLess(p.a, p.b)) << "a is the lower id";
        keys.insert(p.a + "|" + p.b);
        for (const QString &id : {p.a, p.b})
            EXPECT_TRUE(id != "gone" && id != "stranger") << "only evaluation memos";
        // A random pair needs a song on both sides, so the loose memo g can't be part of one.
        if (p.bucket == QLatin1String("random")) {
            EXPECT_TRUE(p.keySongA && p.keySongB && *p.keySongA != *p.keySongB) << "random pairs span two songs";
        }
        if (p.bucket == QLatin1String("sameSong")) {
            EXPECT_NE(p.a, QStringLiteral("g"));
        }
    }
    EXPECT_EQ(keys.size(), f.pairs.size()) << "a pair is chosen once";
    // Hands out the pair itself rather than an iterator, so it must be asked only for pairs that
    // were chosen, with the lower id first.
    auto find = [&](const char *a, const char *b) {
        return *std::find_if(f.pairs.cbegin(), f.pairs.cend(), [&](const auto &p) { return p.a == a && p.b == b; });
    };
    const PairsKeyFile::Pair card = find("a", "f");
    EXPECT_EQ(card.why, QStringLiteral("card, memoToMemo")) << "the second card of the same two memos is skipped";
    // In order the pair is a and f, so f is now the second memo and its 12 has become momentB,
    // while a has no moment.
    EXPECT_EQ(card.momentB, 12.0) << "the moment stays with its memo when the ids are put in order";
    EXPECT_FALSE(card.momentA.has_value());
    EXPECT_EQ(card.keySongA, QStringLiteral("S1"));
    EXPECT_EQ(card.keySongB, QStringLiteral("S2"));
    EXPECT_EQ(find("a", "e").why, QStringLiteral("over the bar, different songs"));
    EXPECT_EQ(find("a", "b").why, QStringLiteral("over the bar, same song"));
    EXPECT_EQ(find("b", "e").why, QStringLiteral("just under the bar"));
    // The test for the key comes first in the chain, because find needs the pair to exist. The
    // pair c and d may still be chosen in another bucket or for another reason.
    EXPECT_FALSE(keys.contains("c|d") && find("c", "d").bucket == QLatin1String("sameSong") &&
                 find("c", "d").why == QLatin1String("same song, nothing shared heard"))
        << "a same-song pair whose words scored 0.2 is not offered for nothing heard";
    // There are two songs with at least one pair each, and at most two pairs may come from a song,
    // hence four.
    EXPECT_LE(labelCountBucket(f, "sameSong"), 4) << "at most two a song";
    EXPECT_TRUE(f.note.startsWith(QStringLiteral("Session 22. Pairs chosen once from the eval copy: 3 shown now, ")));
    // The second run starts from the same inputs and must draw the same random pairs, so no state
    // may be carried over from the first.
    EXPECT_EQ(choosePairs(in, labelAt(0)).pairs, f.pairs) << "the same inputs give the same pairs";
}

TEST(LabelChoice, SongToSongCardsAndLyricMoments)
{
    PairChoiceInputs in;
    in.key = labelKeyWith({{"S1", {"a"}}, {"S2", {"b"}}});
    in.allMemos = labelMemosOf({"a", "b"});
    // A connection made by a shared lyric has no moments of its own. They are to be found by
    // looking up the quoted words in what was heard in each memo.
    Connection lyric;
    lyric.kind = Connection::memoToMemo;
    lyric.origin = Connection::lyric;
    lyric.memoA = QStringLiteral("b");
    lyric.memoB = QStringLiteral("a");
    // The capitals and the comma inside the quotes differ from the heard words, so the match has
    // to ignore case and punctuation.
    lyric.reasons = {QStringLiteral("Both sing 'Down by the RIVER,'")};
    in.shown = {lyric};
    // Both memos have the same words, with those of a ten seconds later. "so" comes before the
    // quoted line, so the start of the heard line would be the wrong answer: "down" starts at 2 in
    // b and at 12 in a.
    in.heardLines = [](const QString &id) {
        HeardLine line;
        for (const auto &[text, start] : QList<std::pair<QString, double>>{
                 {"so", 1.0}, {"down", 2.0}, {"by", 2.5}, {"the", 3.0}, {"river", 3.5}})
            line.words.append(HeardWord{text, start + (id == "a" ? 10 : 0), start + 0.4, 0.9});
        return QList<HeardLine>{line};
    };
    const PairsKeyFile f = choosePairs(in, labelAt(0));
    ASSERT_GE(f.pairs.size(), 1);
    const auto card = *std::find_if(f.pairs.cbegin(), f.pairs.cend(), [](const auto &p) { return p.bucket == "shown"; });
    EXPECT_EQ(card.why, QStringLiteral("card, same line"));
    // The connection named b first, so the moments are swapped along with the ids: 12 belongs to a
    // and 2 to b.
    EXPECT_EQ(card.momentA, 12.0);
    EXPECT_EQ(card.momentB, 2.0);

    // Two quote marks with nothing between them give an empty line, whereas a single mark or no
    // reason at all gives no line.
    EXPECT_EQ(quotedLine({QStringLiteral("it''s")}), QString());
    EXPECT_EQ(quotedLine({QStringLiteral("only ' one")}), std::nullopt);
    EXPECT_EQ(quotedLine({}), std::nullopt);
    // Punctuation alone leaves no words to look for, so there is no start to find.
    EXPECT_EQ(heardStart(QStringLiteral("?? !!"), {}), std::nullopt);
}

TEST(LabelChoice, RandomDrawsStopWhenOneSongHoldsEveryMemo)
{
    PairChoiceInputs in;
    // One song and two loose memos: no two memos here have different songs, so a random pair is
    // impossible and the drawing has to give up by itself.
    in.key = labelKeyWith({{"S1", {"a", "b", "c"}}}, {"loose1", "loose2"});
    in.allMemos = labelMemosOf({"a", "b", "c", "loose1", "loose2"});
    const PairsKeyFile f = choosePairs(in, labelAt(0));
    EXPECT_EQ(labelCountBucket(f, "random"), 0);
    // Three memos could make three pairs, a with b, a with c and b with c, but a song gives no
    // more than two.
    EXPECT_EQ(labelCountBucket(f, "sameSong"), 2) << "a song of three gives at most two";
    EXPECT_TRUE(f.note.contains(QStringLiteral(": 0 shown now, 0 under the bar, 0 random")));
}

TEST(LabelChoice, LyricChecksSpreadOverConfidence)
{
    // Memo m00 is listed under the song and also removed, so asking for n memos gives n - 1 that
    // can be chosen. The numbers are padded to two digits, so that the ids sort as text in the
    // order of their numbers.
    auto inputs = [](int memos, int words) {
        LyricChoiceInputs in;
        QStringList ids;
        for (int i = 0; i < memos; ++i)
            ids << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        in.key = labelKeyWith({{"S", ids}}, {}, {"m00"});
        in.allMemos = labelMemosOf(ids);
        in.heardLines = [words](const QString &id) {
            HeardLine line;
            // The confidence rises with the number in the id: m01 starts from 0.01 and m20 from
            // 0.20.
            const double base = id.mid(1).toInt() / 100.0;
            // The first word gets 0.1 more than the others. For m01 with eight words the mean is
            // (0.61 + 7 × 0.51) / 8 = 0.5225.
            for (int w = 0; w < words; ++w)
                line.words.append(HeardWord{QStringLiteral("w%1").arg(w), 1.0 + w, 1.5 + w, base + (w ? 0.5 : 0.6)});
            // The second line has no words. It still appears as an empty string among the lines of
            // the check.
            return QList<HeardLine>{line, HeardLine{}};
        };
        in.labels = [](const Memo &) { return QStringList{QStringLiteral("singing")}; };
        return in;
    };
    EXPECT_TRUE(chooseLyricChecks(inputs(3, 7), labelAt(0)).memos.isEmpty()) << "seven words are not enough";
    const LyricsKeyFile eight = chooseLyricChecks(inputs(2, 8), labelAt(0));
    ASSERT_EQ(eight.memos.size(), 1) << "eight words are; the removed memo never is";
    EXPECT_EQ(eight.memos[0].id, QStringLiteral("m01"));
    // 0.5225 lies halfway between two values of three decimals, and the tolerance takes either
    // 0.522 or 0.523. Which way a half goes is settled in a test of its own further down.
    EXPECT_NEAR(eight.memos[0].confidence, 0.5225, 0.0006) << "the mean to three decimals";
    EXPECT_EQ(eight.memos[0].lines, QStringList({"w0 w1 w2 w3 w4 w5 w6 w7", ""}));
    // The check plays from the start of the first word, which is at 1.0 in these lines.
    EXPECT_EQ(eight.memos[0].from, 1.0);
    EXPECT_EQ(eight.memos[0].bucket, QStringLiteral("all"));

    struct Case
    {
        int qualifying;
        int low, middle, high, all;
    };
    // Up to eleven memos are all taken in one bucket; from twelve on they are split by confidence,
    // with four from a part. One memo more than the number wanted is asked for, because m00 drops
    // out.
    for (const Case &c : {Case{11, 0, 0, 0, 11}, Case{12, 4, 4, 4, 0}, Case{20, 4, 4, 4, 0}}) {
        const LyricsKeyFile f = chooseLyricChecks(inputs(c.qualifying + 1, 8), labelAt(0));
        QMap<QString, int> buckets;
        for (const auto &e : f.memos)
            ++buckets[e.bucket];
        EXPECT_EQ(buckets.value("low"), c.low) << c.qualifying;
        EXPECT_EQ(buckets.value("high"), c.high) << c.qualifying;
        EXPECT_EQ(buckets.value("all"), c.all) << c.qualifying;
        // A third of 20 is 6 in whole numbers, so m01 to m06 are low, m07 to m12 middle, and the
        // remaining eight, m13 to m20, high.
        if (c.qualifying == 20) // thirds of 6, 6 and 8: the high third starts at m13
            for (const auto &e : f.memos)
                if (e.bucket == QLatin1String("high")) {
                    EXPECT_GE(e.id, QStringLiteral("m13"));
                }
    }
}

TEST(LabelChoice, TheMeanConfidenceRoundsHalfAwayFromZero)
{
    LyricChoiceInputs in;
    in.key = labelKeyWith({{"S", {"m"}}});
    in.allMemos = labelMemosOf({"m"});
    in.heardLines = [](const QString &) {
        HeardLine line;
        // Seven words at 0.5 and one at 0.6 add up to 4.1, and 4.1 / 8 = 0.5125. Rounding a half
        // to the even digit would give 0.512 instead of the 0.513 expected.
        for (int w = 0; w < 8; ++w)
            line.words.append(HeardWord{QStringLiteral("la"), double(w), w + 0.5, w == 7 ? 0.6 : 0.5});
        return QList<HeardLine>{line};
    };
    EXPECT_DOUBLE_EQ(chooseLyricChecks(in, labelAt(0)).memos.at(0).confidence, 0.513);
}

TEST_F(LabelTest, PreparationResumesSavedFilesOrChoosesAnew)
{
    // The three parts of this test share the data folder, so the files written in one part are
    // still there in the next; resetting the session clears just what is in memory.
    AppModel &model = make(labelMemosOf({"a", "b"}));
    LabelSession &s = LabelSession::shared();
    // No saved files and no answer key: the problem, and nothing prepared.
    s.prepare(model);
    EXPECT_FALSE(s.prepared());
    ASSERT_TRUE(s.problem().has_value());
    EXPECT_TRUE(s.problem()->startsWith(
        QStringLiteral("There's no answer key in this build's container, so no pairs could be chosen. ")));

    // Both saved files hold items and are fully marked: no key is read, the end shows.
    s.resetForTests();
    writeLabelFile(labelDataCopy("pairs_key.json"), *encodeStateJson(labelPairsFile({labelPairOf("a", "b", "same", labelAt(1))})));
    LyricsKeyFile lyrics = labelLyricsFile(1);
    lyrics.memos[0].mark = QStringLiteral("right");
    writeLabelFile(labelDataCopy("lyrics_key.json"), *encodeStateJson(lyrics));
    s.prepare(model);
    EXPECT_TRUE(s.prepared());
    EXPECT_FALSE(s.problem().has_value());
    // One pair and one check, both marked, put the index at 2, past the last item. The log counts
    // from one and therefore says 3.
    EXPECT_EQ(s.index(), 2);
    EXPECT_TRUE(log.contains("Label pairs: 1 pairs, 1 lyric checks, starting at 3"));
    const QByteArray before = readLabelFile(labelDataCopy("pairs_key.json"));
    // The number of log lines and the bytes of the file are noted before the second call, to show
    // that a prepared session neither logs nor writes again.
    const int lines = int(log.lines().size());
    s.prepare(model);
    EXPECT_EQ(int(log.lines().size()), lines) << "a second call logs nothing";
    EXPECT_EQ(readLabelFile(labelDataCopy("pairs_key.json")), before);

    // A saved pairs file with no pairs is chosen anew from the key and saved.
    s.resetForTests();
    // The file can be read but holds no pairs, so there is nothing to resume and the pairs are
    // chosen again. The lyrics file of the part before is still in place.
    writeLabelFile(labelDataCopy("pairs_key.json"), *encodeStateJson(labelPairsFile({})));
    // Two memos in two different songs, which is enough for one pair.
    writeLabelFile(EvalReport::answerKeyPath(),
             R"({"songs": [], "loose": [], "memos": {"a": {"song": "S1"}, "b": {"song": "S2"}}, "joins": [],
                 "notThis": {}, "strayDismissals": {}, "removed": []})");
    s.prepare(model);
    ASSERT_TRUE(s.prepared());
    EXPECT_GE(s.pairCount(), 1);
    EXPECT_EQ(loadPairsKeyFile("pairs_key.json")->pairs.size(), s.pairCount()) << "the fresh choice is saved";
}

TEST_F(LabelTest, KeysAnswerPlayAndStep)
{
    QTemporaryDir recordings;
    // Memos a, b and c are for the pairs and l is for the lyric check. Their recordings exist but
    // are empty, as the fake player needs no sound.
    QList<Memo> memos = labelMemosOf({"a", "b", "c", "l"});
    for (Memo &m : memos) {
        m.url = recordings.filePath(m.id + ".m4a");
        QFile f(m.url);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    AppModel &model = make(memos);
    model.setFolder(recordings.path());
    LabelSession &s = LabelSession::shared();
    LabelKeyPress press;
    press.text = QStringLiteral("y");
    EXPECT_FALSE(labelKeyDown(press, s, model)) << "before any pairs every key passes";

    // The moment of a is 12, so it plays from 11.5. That of b is 1.5, under the two seconds from
    // which a lead-in is given, so it plays from 0.
    PairsKeyFile::Pair first = labelPairOf("a", "b");
    first.momentA = 12;
    first.momentB = 1.5;
    // Neither of these ids is in the library. The pair can still be answered, but there is nothing
    // to play.
    PairsKeyFile::Pair gone = labelPairOf("zy", "zz");
    writeLabelFile(labelDataCopy("pairs_key.json"), *encodeStateJson(labelPairsFile({first, labelPairOf("b", "c"), gone})));
    LyricsKeyFile lyrics = labelLyricsFile(1);
    lyrics.memos[0].id = QStringLiteral("l");
    // The check starts at 3, so playing it begins at 2.5 by the same half second.
    lyrics.memos[0].from = 3;
    writeLabelFile(labelDataCopy("lyrics_key.json"), *encodeStateJson(lyrics));
    s.prepare(model);
    ASSERT_TRUE(s.prepared());

    auto key = [](const char *text, LabelArrow arrow = LabelArrow::none, bool command = false, bool repeat = false) {
        return LabelKeyPress{arrow, QString::fromUtf8(text), command, repeat};
    };
    // What a press should lead to: whether the key was taken or passed on, where the session
    // stands, and what the player holds.
    struct Step
    {
        const char *what;
        LabelKeyPress press;
        bool taken;
        qint64 index;
        // When no memo is expected, the time and the playing state in that row are not looked at.
        std::optional<QString> playing; // the player's memo after the press
        double time;
        bool isPlaying;
    };
    // The rows are one continuous run on the same session, so a row begins where the one before it
    // ended, and a row added in the middle changes what the later ones must expect. Indexes 0 to 2
    // are pairs, 3 is the lyric check and 4 is finished. A held key is taken without answering, so
    // that it can't mark several items in a row.
    const Step steps[] = {
        {"Space with nothing loaded", key(" "), true, 0, std::nullopt, 0, false},
        {"F plays memo a from half a second before its moment", key("f"), true, 0, "a", 11.5, true},
        {"F again pauses it", key("f"), true, 0, "a", 11.5, false},
        {"J plays memo b from 0 (its moment is under 2 s)", key("j"), true, 0, "b", 0, true},
        {"Space pauses", key(" "), true, 0, "b", 0, false},
        {"Ctrl+Y passes", key("y", LabelArrow::none, true), false, 0, "b", 0, false},
        {"1 passes on a pair", key("1"), false, 0, "b", 0, false},
        {"Y answers and stops playback", key("y"), true, 1, std::nullopt, 0, false},
        {"a held N answers once", key("n", LabelArrow::none, false, true), true, 1, std::nullopt, 0, false},
        {"N answers", key("n"), true, 2, std::nullopt, 0, false},
        {"F on a memo not in the library does nothing", key("f"), true, 2, std::nullopt, 0, false},
        {"the left arrow goes back", key("", LabelArrow::left), true, 1, std::nullopt, 0, false},
        {"the right arrow goes on past a mark", key("", LabelArrow::right), true, 2, std::nullopt, 0, false},
        {"the right arrow on an unmarked item is taken and stays", key("", LabelArrow::right), true, 2,
         std::nullopt, 0, false},
        {"S answers", key("s"), true, 3, std::nullopt, 0, false},
        {"Y passes on a lyric check", key("y"), false, 3, std::nullopt, 0, false},
        {"Space plays the memo from its first word", key(" "), true, 3, "l", 2.5, true},
        {"3 answers wrong", key("3"), true, 4, std::nullopt, 0, false},
        {"finished: Y passes", key("y"), false, 4, std::nullopt, 0, false},
        {"finished: the left arrow returns to the last item", key("", LabelArrow::left), true, 3, std::nullopt, 0,
         false},
    };
    for (const Step &step : steps) {
        EXPECT_EQ(labelKeyDown(step.press, s, model), step.taken) << step.what;
        EXPECT_EQ(s.index(), step.index) << step.what;
        EXPECT_EQ(model.player().currentID(), step.playing) << step.what;
        if (step.playing) {
            EXPECT_EQ(model.player().currentTime(), step.time) << step.what;
            EXPECT_EQ(model.player().playing(), step.isPlaying) << step.what;
        }
    }
    // The arrows went back over the second pair and on again, and its mark is still the one given
    // by N.
    const std::optional<PairsKeyFile> saved = loadPairsKeyFile("pairs_key.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->pairs[0].mark, QStringLiteral("same"));
    EXPECT_EQ(saved->pairs[1].mark, QStringLiteral("different"));
    EXPECT_EQ(saved->pairs[2].mark, QStringLiteral("unsure"));
    EXPECT_EQ(loadLyricsKeyFile("lyrics_key.json")->memos[0].mark, QStringLiteral("wrong"));

    // The session still has its items and its marks here, so it is the problem alone that makes
    // the keys pass.
    s.setProblem(QStringLiteral("missing"));
    EXPECT_FALSE(labelKeyDown(key("", LabelArrow::left), s, model)) << "with a problem even the arrows pass";
}

TEST(LabelKeys, TheBarPlaysFromWhereAPressEnds)
{
    struct Case
    {
        const char *what;
        double x, width, duration;
        std::optional<double> at;
    };
    // The place along the bar is a share of the length less half a second: halfway along 10.5
    // seconds is 0.5 × 10 = 5, not 5.25. Places outside the bar count as its nearer end, a memo no
    // longer than half a second gives 0, and without a width or a length there is no time at all.
    const Case cases[] = {
        {"the leading edge", 0, 200, 60, 0.0},
        {"the trailing edge: never the last half second", 200, 200, 60, 59.5},
        {"past the end", 250, 200, 60, 59.5},
        {"a drag let go left of the bar", -30, 200, 60, 0.0},
        {"halfway", 100, 200, 10.5, 5.0},
        {"a memo of half a second or less", 150, 200, 0.4, 0.0},
        {"no length", 100, 200, 0, std::nullopt},
        {"no width", 0, 0, 60, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(labelBarTime(c.x, c.width, c.duration), c.at) << c.what;
    // From 2.0 on, a spot lies half a second before its moment, so 2.0 gives 1.5. An earlier
    // moment, such as 1.9, and a missing one both give the beginning.
    EXPECT_EQ(labelSpot(1.9), 0.0);
    EXPECT_EQ(labelSpot(2.0), 1.5);
    EXPECT_EQ(labelSpot(std::nullopt), 0.0);
}

} // namespace
} // namespace vellory
