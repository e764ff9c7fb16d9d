// The memo screen's markers through the app model: good bits and moments shown together,
// their words, and removing either kind with one undo step and the toast.
#include "model/connections/connections_ui.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_moments.h"
#include "model_fixture.h"
#include "support/eventually.h"
#include "support/fake_listener.h"

#include <QTemporaryDir>

namespace vellory::testing {
namespace {

using Kind = MemoMoment::Kind;

// Works on one memo, "m", whose good bits come from the fake listener and whose moments come from
// the moment store. The tests look at the merged list of both.
class MarkersTest : public ModelTest
{
protected:
    // Leaves good bits starting at 20 and 60, and no moments. The length matters to tests that
    // place a marker near the end of the memo.
    AppModel &makeWithMemo(double seconds = 100)
    {
        Memo m = memo("m", "Sky");
        m.duration = seconds;
        AppModel &model = make({m});
        GoodBitRecord record;
        record.bits = {GoodBit{20, 30, 0.9}, GoodBit{60, 70, 0.5}};
        test::fake(model.listener()).goodBits().insert("m", record);
        return model;
    }
    // Looks the memo up afresh in the songs model, so the app model has to be made first.
    Memo theMemo() const { return app->songs().memos().value("m"); }
    // Keeps the order in which the markers are shown, so comparing with a list checks the sorting
    // as well.
    std::vector<double> starts()
    {
        std::vector<double> out;
        for (const GoodBit &marker : app->relations().momentsToShow(theMemo()))
            out.push_back(marker.start);
        return out;
    }
};

// Vocals and Talking do not count as instruments. A word comes out when exactly one known
// instrument label is left: Vocals with Keys gives keys, Guitar with Bass gives nothing.
TEST_F(MarkersTest, TheInstrumentWordIsTheOneInstrumentLabelInLowerCase)
{
    struct Case
    {
        QStringList labels;
        std::optional<QString> word;
    };
    const Case cases[] = {
        {{"Vocals", "Keys"}, "keys"},
        {{"Guitar"}, "guitar"},
        {{"Guitar", "Bass"}, std::nullopt}, // two instruments: no word
        {{"Vocals", "Talking"}, std::nullopt},
        {{"keys"}, std::nullopt}, // letter case counts
        {{}, std::nullopt},
    };
    AppModel &model = makeWithMemo();
    for (const Case &c : cases) {
        // Each pass replaces the labels of the same memo, so the word has to follow the labels
        // held at the moment of asking.
        test::fake(model.listener()).keptLabels().insert("m", c.labels);
        EXPECT_EQ(model.relations().instrumentWord(theMemo()), c.word) << c.labels.join(", ").toStdString();
    }
}

TEST_F(MarkersTest, MomentsShowBesideTheGoodBitsUnlessWithinEightSecondsOfOne)
{
    AppModel &model = makeWithMemo(95);
    test::fake(model.listener()).keptLabels().insert("m", {"Vocals", "Keys"});
    // 27.9 is 7.9 seconds after the bit at 20 and gets hidden. 5, 40 and 90 are each at least 15
    // seconds from both bits and stay.
    model.relations().momentStore().setMoments(
        {{5, Kind::voiceIn, {}}, {27.9, Kind::peak, {}}, {40, Kind::musicIn, {}}, {90, Kind::lift, 4}}, "m");

    const std::vector<GoodBit> markers = model.relations().momentsToShow(theMemo());
    EXPECT_EQ(starts(), (std::vector<double>{5, 20, 40, 60, 90})) << "27.9 lies within 8 s of the bit at 20";
    // A moment is shown as a bit of 8 seconds with a score of 0, so 5 runs to 13. The one at 90
    // would run to 98 and is cut at 95, the length of the memo.
    EXPECT_EQ(markers[0], (GoodBit{5, 13, 0, std::nullopt, QStringLiteral("Voice comes in.")}));
    EXPECT_EQ(markers[2].line, std::optional<QString>("Keys come in.")) << "the instrument word is in the words";
    EXPECT_EQ(markers[4].end, 95) << "a marker ends with the memo";
    EXPECT_FALSE(markers[1].line) << "a good bit carries no line";
}

// Good bits and moments are kept in different stores, yet removing either must look the same to
// the user: one marker gone, one toast, one undo.
TEST_F(MarkersTest, RemovingAGoodBitOrAMomentIsOneUndoStepWithTheToast)
{
    AppModel &model = makeWithMemo();
    model.relations().momentStore().setMoments({{45, Kind::change, {}}}, "m");
    // Opens the why panel on the good bit at 20, the marker that the first case removes.
    model.study().study().setWhyOpen(20);

    struct Case
    {
        const char *what;
        double start;
        std::vector<double> after;
    };
    // The cases can share one model because each ends by undoing its own removal, which leaves all
    // three markers in place for the next.
    const Case cases[] = {
        {"a good bit", 20, {45, 60}},
        {"a moment", 45, {20, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the marker out of the shown list, as removal is handed the whole marker and not
        // just its start.
        const GoodBit marker = [&] {
            for (const GoodBit &m : model.relations().momentsToShow(theMemo()))
                if (m.start == c.start)
                    return m;
            return GoodBit{};
        }();
        model.relations().removeMoment(marker, theMemo());
        EXPECT_EQ(starts(), c.after);
        const std::optional<ToastAction> toast = model.connectionsUI().toastAction();
        // Both the toast and the token inside it are optional, and the lines below read through
        // them, so the test must stop here if either is missing.
        ASSERT_TRUE(toast && toast->token);
        EXPECT_EQ(toast->text, "Marker removed.");
        model.cornerCards().undoFromToast(*toast->token);
        EXPECT_EQ(starts(), (std::vector<double>{20, 45, 60})) << "the undo brings the marker back";
    }
    // The panel stays closed although the undo has brought its marker back.
    EXPECT_FALSE(model.study().study().whyOpen()) << "the why panel of a removed marker closes";
    // Undo must also take the entry out of the dismissed list of the good bits, not merely show
    // the marker again.
    EXPECT_TRUE(model.listener().goodBits().value("m").dismissed.empty());
}

TEST_F(MarkersTest, RemovingAMarkerOfAMemoWithNoRecordChangesNothingAndSaysNothing)
{
    AppModel &model = makeWithMemo();
    // With the listener's record gone and no moments ever set, neither store knows the memo.
    test::fake(model.listener()).goodBits().clear();
    const qsizetype steps = model.songs().undoStack().size();
    model.relations().removeMoment(GoodBit{20, 30, 0.9}, theMemo());
    EXPECT_EQ(model.songs().undoStack().size(), steps);
    EXPECT_FALSE(model.connectionsUI().toastAction());
    // Asking to remove a marker must not leave an empty record behind, which could pass for a
    // finished search.
    EXPECT_FALSE(model.relations().momentStore().records().contains("m"));
}

// Opening a memo marks its search as running at once, but the decoding is held back until the memo
// screen is fully up.
TEST_F(MarkersTest, OpeningAMemoOnTheMemoScreenSearchesItsMomentsOnceTheScreenStandsWhole)
{
    QTemporaryDir recordings;
    QList<Memo> memos;
    for (const QString id : {QStringLiteral("m"), QStringLiteral("n")}) {
        Memo m = memo(id, QStringLiteral("Sky ") + id);
        QFile file(recordings.filePath(id + QStringLiteral(".m4a")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes cannot be decoded as audio. That is enough here, because the test waits for
        // the search to end and does not look at its result.
        file.write("not audio");
        file.close();
        m.url = file.fileName();
        memos.push_back(m);
    }
    AppModel &model = make(memos);
    model.setFolder(recordings.path());
    // Starts on another screen, so that opening the memo has to bring the memo screen up.
    model.setScreen(Screen::songs);
    MomentStore &store = model.relations().momentStore();

    model.study().openMemoStudy(theMemo());
    EXPECT_TRUE(store.searching("m"));
    EXPECT_FALSE(store.searchIfNeeded("m", [](auto) {})) << "a second opening starts nothing";
    EXPECT_EQ(model.relations().searchesWaitingForScreen(), 1) << "the decode waits for the screen coming up";
    // Tells the model that the screen is up, which lets the waiting search go.
    model.relations().memoScreenWhole();
    EXPECT_EQ(model.relations().searchesWaitingForScreen(), 0);
    EXPECT_TRUE(test::eventually([&] { return !store.searching("m"); })) << "the decode ran once the screen stood whole";

    // With the screen up already, another memo opened on it is searched at once.
    ASSERT_TRUE(model.showingBigPlayer());
    model.study().openMemoStudy(model.songs().memos().value("n"));
    EXPECT_TRUE(store.searching("n"));
    EXPECT_EQ(model.relations().searchesWaitingForScreen(), 0);
    // Waiting here also lets the search end before the temporary recordings folder is deleted with
    // the test.
    EXPECT_TRUE(test::eventually([&] { return !store.searching("n"); }));
}

} // namespace
} // namespace vellory::testing
