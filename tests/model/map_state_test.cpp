/*
 * Builds a small library of two songs and four loose memos, then checks which loose memos are
 * matched to a song and which numbers describe each memo. Sound comes in through the fake
 * listener's labels and analyses, ties through the connections file, and dismissed songs through
 * the StrayFile given to MapState. The state reads the model when refresh is called, so those
 * inputs are set first. The last test skips the state and collects the numbers directly.
 */
#include "model/connections/connections_model.h"
#include "model/listening/listening_model.h"
#include "model/map_state.h"
#include "model_fixture.h"
#include "support/fake_listener.h"
#include "model/relations/relations_model.h"

#include <QSignalSpy>
#include <cmath>

namespace vellory::testing {
namespace {

const QUuid kVelvet = songID("Velvet Sky");
const QUuid kW = songID("W");

// The score matters to the result: a stray matched by a connection is listed with 1 minus the
// score, and not below 0.
Connection memoToSong(const QString &memoID, const QUuid &song, double score)
{
    Connection c;
    c.kind = Connection::memoToSong;
    c.memoA = memoID;
    c.memoB = "b1";
    c.songB = song;
    c.score = score;
    c.id = Connection::makeID(c.kind, memoID, Connection::songKey(song));
    return c;
}

// Velvet Sky sings, W plays guitar; l1 sings like Velvet Sky, l2 has no results, l3 and l4
// sound like nothing here but are tied to songs by connections.
class MapStateTest : public ModelTest
{
protected:
    AppModel &library(const QList<Connection> &connections)
    {
        AppModel &m = make({memo("b1", "b", 1), memo("b2", "b", 2), memo("b3", "b", 3), memo("w1", "w", 4),
                            memo("w2", "w", 5), memo("w3", "w", 6), memo("l1", "x", 7), memo("l2", "y", 8),
                            memo("l3", "z", 9), memo("l4", "q", 10)},
                           sortOf({song("Velvet Sky", {"b1", "b2", "b3"}), song("W", {"w1", "w2", "w3"})},
                                  {"l1", "l2", "l3", "l4"}));
        for (const QString id : {"b1", "b2", "b3", "l1"})
            test::fake(m.listener()).keptLabels().insert(id, {"Vocals"});
        for (const QString id : {"w1", "w2", "w3"})
            test::fake(m.listener()).keptLabels().insert(id, {"Guitar", "Bass"});
        test::fake(m.listener()).keptLabels().insert("l3", {"Beat"});
        test::fake(m.listener()).keptLabels().insert("l4", {"Perc", "Keys"});
        ConnectionsFile file;
        file.connections = connections;
        m.relations().setConnectionsFile(file);
        return m;
    }
};

TEST_F(MapStateTest, StraysBySoundThenByConnection)
{
    AppModel &m = library({memoToSong("l1", kW, 0.9), memoToSong("l3", kW, 0.25), memoToSong("l3", kVelvet, 0.95),
                           memoToSong("l4", kVelvet, 1.2)});
    MapState state(StrayFile{});
    QSignalSpy changed(&state, &MapState::straysChanged);
    state.refresh(m);
    // l1 goes to Velvet Sky by sound at 0, ahead of its 0.9 connection to W. l3 takes its first
    // connection, W, at 1 - 0.25 = 0.75, though the later one scores higher. For l4, 1 - 1.2 would
    // be negative and is held at 0.
    EXPECT_EQ(state.strays(), (QList<Stray>{{"l1", kVelvet, 0}, {"l3", kW, 0.75}, {"l4", kVelvet, 0}}));
    EXPECT_EQ(state.features().size(), 10);
    // A memo without results still has an entry, 30 zeros long, so the features cover the ten
    // memos, filed ones included.
    EXPECT_EQ(state.features().value("l2"), StrayVector(30, 0.0));
    EXPECT_EQ(changed.count(), 1);
    // Nothing has changed since the first refresh, so the strays come out equal and no second
    // signal is sent.
    state.refresh(m);
    EXPECT_EQ(changed.count(), 1);
}

// Velvet Sky would win l1 by sound and by its first connection. The dismissal rules out both,
// leaving W at 1 - 0.5.
TEST_F(MapStateTest, DismissedSongsAreNeverHome)
{
    AppModel &m = library({memoToSong("l1", kVelvet, 0.5), memoToSong("l1", kW, 0.5)});
    StrayFile file;
    file.dismiss("l1", kVelvet);
    MapState state(file);
    state.refresh(m);
    EXPECT_EQ(state.strays(), (QList<Stray>{{"l1", kW, 0.5}}));
}

TEST_F(MapStateTest, HiddenAndFiledMemosAreNoCandidates)
{
    AppModel &m = library({memoToSong("l3", kW, 0.3)});
    // l1 would match by sound and l3 by its connection. With both hidden, l2 and l4 have nothing
    // to match on, and the filed memos aren't considered.
    m.songs().setHiddenIDs({"l1", "l3"});
    MapState state(StrayFile{});
    state.refresh(m);
    EXPECT_TRUE(state.strays().isEmpty());
}

TEST_F(MapStateTest, KeysAndTempiReachTheVector)
{
    AppModel &m = library({});
    HeardAnalysis heard;
    heard.key = "G major";
    heard.bpm = 120;
    heard.tempoConfidence = 2;
    heard.strengthHalf = 0.5;
    heard.strengthDouble = 0.5;
    AnalysisResult result;
    result.original = heard;
    result.heard = heard;
    result.key = "G major";
    result.bpm = 120;
    test::fake(m.listener()).keptAnalysis().insert("l2", result);
    ++test::fake(m.listener()).analysisRevision();
    const StrayVector v = collectStrayFeatures(m, MelodyFile{}).value("l2");
    EXPECT_NEAR(v[0], 0.866, 0.001);
    const std::optional<AnalysisResult> judged = m.listening().analysisWithUnsure(m.songs().memos().value("l2"));
    ASSERT_TRUE(judged && judged->bpm);
    // Compared with the judged tempo rather than the 120 set above, as judging may change it. At
    // 120 the value would be log2(1.2), about 0.263; a tempo of 100 gives 0.
    EXPECT_NEAR(v[15], std::log2(*judged->bpm / 100.0), 0.001);

    MelodyFile melody;
    melody.memos.insert("l2", {PitchNote{0, 1, 61, 1}});
    EXPECT_NEAR(collectStrayFeatures(m, melody).value("l2")[4], 0.8, 0.001);
}

} // namespace
} // namespace vellory::testing
