// The marking screen as a developer works it: over the real app model it waits for the
// connections, prepares the session, and takes answers by keys and by its buttons, saving
// each at once; the header follows (title, progress), and Ctrl-held keys pass.
#include "devtools/eval/label_pairs_root.h"
#include "devtools/eval/label_self_check.h"
#include "devtools/eval/label_session.h"
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "model/relations/relations_model.h"
#include "fixtures/audio_fixtures.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "playback/player.h"
#include "app/wording.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace vellory::testing;

// The screen and its self check live in the self-check build, which alone reads
// `labelOut` and `labelSelfCheck`.
class LabelScreenTest : public ModelTest
{
protected:
    // Being a member, this is in force before SetUp runs and until after TearDown, so the session
    // resets on either side also happen inside the self-check build.
    ActAsSelfCheckBuild selfCheckBuild;
    // The session is one object shared by the whole process, so it is reset before and after a
    // test; otherwise the index, marks or problem of one test would greet the next.
    void SetUp() override
    {
        ModelTest::SetUp();
        LabelSession::shared().resetForTests();
    }
    void TearDown() override
    {
        // The root was given a pointer to the model, so it goes before the base fixture is torn
        // down. Widgets queued with deleteLater are then deleted here by hand, since no event loop
        // will run again to do it.
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LabelSession::shared().resetForTests();
        ModelTest::TearDown();
    }
    // Writes the app's own copy of an answer-key file, making its folder first. A failed ASSERT
    // inside a helper returns from the helper alone: the test is marked failed but its body goes
    // on.
    void save(const QString &name, const QByteArray &bytes)
    {
        const QString path = labelDataCopy(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Finds a button by its accessible name, which includes its key. Hidden buttons are passed
    // over, so a null result can mean that the button exists but is not on show.
    QAbstractButton *button(const QString &name) const
    {
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            if (b->accessibleName() == name && b->isVisible())
                return b;
        return nullptr;
    }
    // Sends the key straight to the focused widget, or to the root when nothing has the focus. The
    // text is given separately from the key code, as a real event carries both, and queued updates
    // are run before the caller checks anything.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : root.get();
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        QCoreApplication::processEvents();
    }
    // A file that can't be opened reads as empty bytes, the same as an empty file, so a caller
    // comparing two reads must first know that the file is there.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<LabelPairsRoot> root;
};

TEST_F(LabelScreenTest, MarksPairsAndLyricChecksByKeyAndButton)
{
    // Two pairs and one lyric check give indexes 0 and 1 for the pairs, 2 for the check and 3 for
    // finished. The recordings are empty files, as this test looks at which memo is loaded and
    // from what time, not at sound.
    QTemporaryDir recordings;
    QList<Memo> memos;
    for (const char *id : {"a", "b", "c"}) {
        Memo m = memo(QString::fromLatin1(id), QStringLiteral("Porch ") + id);
        m.url = recordings.filePath(m.id + ".m4a");
        QFile f(m.url);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        memos.append(m);
    }
    AppModel &model = make(memos);
    // The key files are in place before the root is made, so the preparation resumes them. Only
    // memo a of the first pair has a moment, 4, from which the later 3.5 comes.
    save("pairs_key.json", R"({"bar": 0.354, "made": "2025-03-07T14:05:00Z", "note": "n", "version": 1, "pairs": [
        {"a": "a", "b": "b", "bucket": "shown", "why": "w", "score": 0.5, "words": 0, "melody": 0, "chords": 0,
         "sameKey": false, "sameTempo": false, "titleA": "Porch a", "titleB": "Porch b", "momentA": 4},
        {"a": "b", "b": "c", "bucket": "under", "why": "w", "score": 0.2, "words": 0, "melody": 0, "chords": 0,
         "sameKey": false, "sameTempo": false, "titleA": "Porch b", "titleB": "Porch c"}]})");
    save("lyrics_key.json", R"({"made": "2025-03-07T14:05:00Z", "version": 1, "memos": [
        {"id": "c", "title": "Porch c", "bucket": "all", "words": 8, "confidence": 0.7, "labels": [],
         "lines": ["down by the river"], "from": 1}]})");

    root = std::make_unique<LabelPairsRoot>(&model);
    root->resize(1100, 700);
    root->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(root->titleText(), QStringLiteral("Same idea?"));
    EXPECT_EQ(root->progressText(), QString()) << "getting ready: no progress";
    EXPECT_FALSE(LabelSession::shared().prepared()) << "the session waits for the connections";

    QTemporaryDir repo;
    // The folder named here doesn't exist, so the copy to the repo fails while the app's own copy
    // is still written. It must be set before the connections are ready, because the preparation
    // already saves.
    Defaults::shared().setValue(QStringLiteral("labelOut"), repo.filePath("not-made"));
    model.setFolder(recordings.path());
    model.relations().setConnectionsReady(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(LabelSession::shared().prepared());
    // Looks the label up by its exact text and reports whether it is visible; a missing label and
    // a hidden one both count as no notice. A change of wording on the screen must be made here
    // too.
    auto notice = [this] {
        for (QLabel *label : root->findChildren<QLabel *>())
            if (label->text() == QLatin1String("Not reaching the repo. Marks are still saved in the app."))
                return label->isVisible();
        return false;
    };
    EXPECT_TRUE(notice()) << "the repo copy failed";
    // Setting a good folder saves nothing by itself. The notice goes with the next save, which is
    // the one the Y below brings about.
    Defaults::shared().setValue(QStringLiteral("labelOut"), repo.path());
    // The progress counts within the current kind, from one: index 0 of two pairs is "1 of 2", and
    // the lyric check is left out of the total.
    EXPECT_EQ(root->progressText(), QStringLiteral("1 of 2"));
    ASSERT_NE(button("Same idea, key Y"), nullptr);
    ASSERT_NE(button("Not the same, key N"), nullptr);

    press(Qt::Key_F, Qt::NoModifier, "f");
    EXPECT_EQ(model.player().currentID(), QStringLiteral("a"));
    EXPECT_EQ(model.player().currentTime(), 3.5) << "F plays memo a from half a second before its spot";
    // The text is still "y" here, so the modifier alone has to make the screen let the key go by.
    press(Qt::Key_Y, Qt::ControlModifier, "y");
    EXPECT_EQ(LabelSession::shared().index(), 0) << "Ctrl+Y passes";
    press(Qt::Key_Y, Qt::NoModifier, "Y");
    EXPECT_EQ(LabelSession::shared().index(), 1) << "Shift-Y answers too";
    EXPECT_EQ(model.player().currentID(), std::nullopt);
    // Read back from disk rather than from the session, which shows that the mark was saved by the
    // answer itself.
    EXPECT_EQ(loadPairsKeyFile("pairs_key.json")->pairs[0].mark, QStringLiteral("same"));
    EXPECT_FALSE(notice()) << "the next save reached the repo";
    EXPECT_TRUE(QFileInfo::exists(repo.filePath("pairs_key.json")));
    EXPECT_EQ(root->progressText(), QStringLiteral("2 of 2"));

    // The click answers the last pair, so the index goes from 1 to 2 and the screen turns to lyric
    // checks, with its own title and a count that starts again at one.
    QTest::mouseClick(button("Not the same, key N"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(loadPairsKeyFile("pairs_key.json")->pairs[1].mark, QStringLiteral("different"));
    EXPECT_EQ(root->titleText(), QStringLiteral("Are these the words?"));
    EXPECT_EQ(root->progressText(), QStringLiteral("1 of 1"));
    ASSERT_NE(button("Right, key 1"), nullptr);

    // From index 2 back to 1, across the border between the two kinds. The right arrow can then go
    // forward again because that pair already has a mark.
    press(Qt::Key_Left);
    EXPECT_EQ(root->progressText(), QStringLiteral("2 of 2")) << "back to the marked pair";
    press(Qt::Key_Right);
    press(Qt::Key_2, Qt::NoModifier, "2");
    EXPECT_EQ(loadLyricsKeyFile("lyrics_key.json")->memos[0].mark, QStringLiteral("close"));
    EXPECT_EQ(root->titleText(), QStringLiteral("Finished"));
    EXPECT_EQ(root->progressText(), QString());
    // Index 3 is one past the last item, two pairs and one check. There is nothing to answer
    // there, but the left arrow still leads back to the check.
    press(Qt::Key_Y, Qt::NoModifier, "y");
    EXPECT_EQ(LabelSession::shared().index(), 3) << "finished: Y passes";
    press(Qt::Key_Left);
    EXPECT_EQ(root->titleText(), QStringLiteral("Are these the words?"));
}

// While a card's memo plays, its clock and bar run with the player, not only at a pause.
TEST_F(LabelScreenTest, ThePlayingCardsClockRunsWithThePlayer)
{
    // This test runs a real player, so the recordings hold a written tone instead of being empty
    // files.
    QTemporaryDir recordings;
    QList<Memo> memos;
    for (const char *id : {"a", "b"}) {
        Memo m = memo(QString::fromLatin1(id), QStringLiteral("Porch ") + id, 0, 10.0);
        m.url = recordings.filePath(m.id + ".wav");
        ASSERT_TRUE(fixtures::writeTone(m.url, 440, 10));
        memos.append(m);
    }
    // The raw pointer and the reference are taken before ownership moves on, first of the output
    // into the player's owner and then of that into nextPlayer. nextPlayer has to be set before
    // make, so that the model plays through it.
    auto output = std::make_unique<audio::OfflineOutput>();
    audio::OfflineOutput *sound = output.get();
    auto owned = std::make_unique<OwnedPlayer>(std::move(output), clock);
    Player &player = owned->real();
    nextPlayer = std::move(owned);
    AppModel &model = make(memos);
    save("pairs_key.json", R"({"bar": 0.354, "made": "2025-03-07T14:05:00Z", "note": "n", "version": 1, "pairs": [
        {"a": "a", "b": "b", "bucket": "shown", "why": "w", "score": 0.5, "words": 0, "melody": 0, "chords": 0,
         "sameKey": false, "sameTempo": false, "titleA": "Porch a", "titleB": "Porch b", "momentA": 4}]})");
    save("lyrics_key.json", R"({"made": "2025-03-07T14:05:00Z", "version": 1, "memos": [
        {"id": "b", "title": "Porch b", "bucket": "all", "words": 8, "confidence": 0.7, "labels": [],
         "lines": ["down by the river"], "from": 1}]})");
    root = std::make_unique<LabelPairsRoot>(&model);
    root->resize(1100, 700);
    root->show();
    model.setFolder(recordings.path());
    model.relations().setConnectionsReady(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(LabelSession::shared().prepared());
    // Picks the clock out of the card's labels by its shape: a colon and at most five characters,
    // as in "0:04". It gives an empty string when no card is called "Porch a", so it is of no use
    // once that memo is renamed.
    const auto clockOfA = [this]() -> QString {
        for (QWidget *card : root->findChildren<QWidget *>(QStringLiteral("labelMemoCard")))
            if (card->accessibleName() == QLatin1String("Porch a"))
                for (QLabel *label : card->findChildren<QLabel *>())
                    if (label->text().contains(QLatin1Char(':')) && label->text().size() <= 5)
                        return label->text();
        return {};
    };
    EXPECT_EQ(clockOfA(), "0:04") << "the spot it plays from";

    press(Qt::Key_F, Qt::NoModifier, "f");
    ASSERT_TRUE(player.isPlaying());
    player.settleStart();
    // The recording is complete before any sound is pulled, so the two seconds asked for next are
    // there to be played.
    player.source()->audio()->waitUntilComplete();
    // Two seconds' worth of output, pulled by hand. Playback began at 3.5, half a second before
    // the moment at 4, so the player should stand near 5.5, past the 5.0 checked below.
    sound->pull(2 * audio::kOutputRate);
    clock.advance(300);
    ASSERT_GT(player.currentTime(), 5.0) << "two seconds played";
    // The expected text is made from the player's own time, so the card must agree with the player
    // wherever exactly it stands.
    EXPECT_EQ(clockOfA(), clockText(player.currentTime())) << "the clock runs while the memo plays";
    EXPECT_NE(clockOfA(), "0:03");

    // A memo renamed meanwhile: its card is drawn anew under the new name.
    model.songs().renameMemo("a", "Porch again");
    QCoreApplication::processEvents();
    // The cards are looked up again after the events have run, as those found before the rename
    // may have been deleted. One match is enough, because the other card belongs to memo b.
    const QList<QWidget *> cards = root->findChildren<QWidget *>(QStringLiteral("labelMemoCard"));
    EXPECT_TRUE(std::any_of(cards.cbegin(), cards.cend(),
                            [](const QWidget *c) { return c->accessibleName() == QLatin1String("Porch again"); }));
}

TEST_F(LabelScreenTest, WithoutAnAnswerKeyTheProblemShowsAndKeysPass)
{
    // No key files are saved and there is no answer key, so the preparation ends with a problem
    // and no items. The title stays that of the pairs and the progress is empty.
    AppModel &model = make();
    root = std::make_unique<LabelPairsRoot>(&model);
    root->show();
    model.relations().setConnectionsReady(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(LabelSession::shared().problem().has_value());
    EXPECT_EQ(root->titleText(), QStringLiteral("Same idea?"));
    EXPECT_EQ(root->progressText(), QString());
    press(Qt::Key_Left);
    EXPECT_EQ(LabelSession::shared().index(), 0);
}

// The screen's own keyboard check, its ending stubbed: sixteen checks hold, and the marks
// the developer had made are in both copies byte for byte afterwards.
TEST_F(LabelScreenTest, TheSelfCheckHoldsAndLeavesEarlierMarks)
{
    QTemporaryDir recordings, repo;
    QList<Memo> memos;
    QStringList pairs, lyrics;
    // Eight memos, m0 to m7. The four pairs join neighbours, m0 with m1 up to m3 with m4, and the
    // three lyric checks take m4, m5 and m6.
    for (int i = 0; i < 8; ++i) {
        Memo m = memo(QStringLiteral("m%1").arg(i), QStringLiteral("Take %1").arg(i));
        m.url = recordings.filePath(m.id + ".m4a");
        QFile f(m.url);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        memos.append(m);
    }
    // The first pair has moments for both memos, and the last already carries a mark with its
    // time; that mark is what the self check must leave as it was.
    for (int i = 0; i < 4; ++i)
        pairs << QStringLiteral(R"({"a": "m%1", "b": "m%2", "bucket": "shown", "why": "w", "score": 0.5, "words": 0,
            "melody": 0, "chords": 0, "sameKey": false, "sameTempo": false, "titleA": "A", "titleB": "B"%3})")
                     .arg(i)
                     .arg(i + 1)
                     .arg(i == 0 ? QStringLiteral(R"(, "momentA": 6, "momentB": 3)")
                                 : i == 3 ? QStringLiteral(R"(, "mark": "unsure", "markedAt": "2025-01-02T03:04:05Z")")
                                          : QString());
    for (int i = 0; i < 3; ++i)
        lyrics << QStringLiteral(R"({"id": "m%1", "title": "T", "bucket": "all", "words": 8, "confidence": 0.7,
            "labels": [], "lines": ["la"], "from": 4})")
                      .arg(i + 4);
    const QByteArray pairsBytes =
        (QStringLiteral(R"({"bar": 0.354, "made": "2025-03-07T14:05:00Z", "note": "n", "version": 1, "pairs": [)") +
         pairs.join(",") + "]}")
            .toUtf8();
    const QByteArray lyricsBytes =
        (QStringLiteral(R"({"made": "2025-03-07T14:05:00Z", "version": 1, "memos": [)") + lyrics.join(",") + "]}").toUtf8();
    AppModel &model = make(memos);
    model.setFolder(recordings.path());
    Defaults::shared().setValue(QStringLiteral("labelOut"), repo.path());
    Defaults::shared().setValue(QStringLiteral("labelSelfCheck"), true);
    save("pairs_key.json", pairsBytes);
    save("lyrics_key.json", lyricsBytes);
    LabelSession &session = LabelSession::shared();
    session.prepare(model); // writes both copies as the marking screen would
    ASSERT_TRUE(session.prepared());
    // The session starts at the first unmarked item, which is pair 0 although pair 3 is marked.
    ASSERT_EQ(session.index(), 0);
    session.setIndex(2); // a session prepared further on is set back to the first pair
    // The copies are read after the preparation, not compared with the text above, since the
    // preparation has written them anew and the encoder may lay them out differently.
    const QByteArray dataBefore = readFile(labelDataCopy("pairs_key.json"));
    const QByteArray repoBefore = readFile(repo.filePath("pairs_key.json"));
    const QByteArray lyricsBefore = readFile(repo.filePath("lyrics_key.json"));
    // Two missing files would also compare as equal, so the repo copy must be shown to exist
    // first.
    ASSERT_FALSE(repoBefore.isEmpty());

    root = std::make_unique<LabelPairsRoot>(&model);
    root->show();
    QCoreApplication::processEvents();
    bool ended = false;
    runLabelSelfCheck(model, session, LabelSelfCheckEnding{[&ended] { ended = true; }});
    // The check moves on by events and by the test clock, so both are driven in turn. The limit of
    // 400 steps makes a check that never ends fail instead of hanging.
    for (int step = 0; step < 400 && !ended; ++step) {
        QCoreApplication::processEvents();
        clock.advance(100);
    }
    ASSERT_TRUE(ended);
    const QStringList lines = QString::fromUtf8(readFile(::vellory::dataFolder() + "/eval/label-selfcheck.txt")).split('\n', Qt::SkipEmptyParts);
    // Sixteen checks and the closing line. Empty parts were skipped in the split, so a line break
    // at the end of the file adds nothing to the count.
    ASSERT_EQ(lines.size(), 17) << lines.join('\n').toStdString();
    for (qsizetype i = 0; i < 16; ++i)
        EXPECT_TRUE(lines[i].endsWith(" ok")) << lines[i].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Self test. label pairs keys hold: true"));
    EXPECT_EQ(readFile(labelDataCopy("pairs_key.json")), dataBefore) << "the developer's marks are back";
    EXPECT_EQ(readFile(repo.filePath("pairs_key.json")), repoBefore);
    EXPECT_EQ(readFile(repo.filePath("lyrics_key.json")), lyricsBefore);
}

TEST_F(LabelScreenTest, TheSelfCheckWaitsForEnoughItems)
{
    AppModel &model = make();
    Defaults::shared().setValue(QStringLiteral("labelSelfCheck"), true);
    LabelSession &session = LabelSession::shared();
    // The lists are put into the session directly, without a preparation. Three lyric checks were
    // enough in the test above, where there were four pairs, so here it is the pairs that fall
    // short.
    PairsKeyFile three;
    three.pairs.resize(3);
    session.setPairs(three);
    LyricsKeyFile lyrics;
    lyrics.memos.resize(3);
    session.setLyrics(lyrics);
    bool ended = false;
    runLabelSelfCheck(model, session, LabelSelfCheckEnding{[&ended] { ended = true; }});
    // Time passes on the test clock alone, so a long wait costs the test nothing.
    clock.advance(20000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended) << "three pairs are not enough";
    EXPECT_FALSE(QFileInfo::exists(::vellory::dataFolder() + "/eval/label-selfcheck.txt"));
}

} // namespace
} // namespace vellory
