// Listening as an area on its own: a bare songs model, an in-memory listener, and links that
// answer from memory and record, in order, what the area asks of the rest of the app.
#include "model/listening/listening_model.h"

#include "model/app_services.h"
#include "model/area_alone_fixture.h"
#include "support/fake_listening_links.h"
#include "support/memo_ids.h"
#include "support/memos.h"

#include <QSignalSpy>

namespace vellory::testing {
namespace {

using test::FakeListeningLinks;

// Four memos in a small library, a fake clock and recording links stand around the area under
// test. The tests call the area's callbacks by hand and read links.orders, where the links' steps
// land in one list as they are asked for. The links' connections check ends only when the clock
// has moved 100 ms, so a test can look at the area in the middle of a finish. Wiring is left to
// the tests, because the unwired state is tested as well.
class ListeningAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the songs would be filled on a half-built fixture.
        if (HasFatalFailure())
            return;
        songs.takeInLibrary(memos);
        Song big{QUuid::createUuid(), QStringLiteral("Big"), {}, {"b1", "b2"}, std::nullopt};
        Song small{QUuid::createUuid(), QStringLiteral("Small"), {}, {"s1"}, std::nullopt};
        // The smaller song comes first in the state, so an order with the biggest first cannot
        // come from simply following it.
        songs.setState(SortState{{small, big}, {"l1"}, std::nullopt, std::nullopt});
    }

    const QList<Memo> memos{test::memo("l1", "hum", 0), test::memo("s1", "Small", 1), test::memo("b1", "Big", 2),
                            test::memo("b2", "Big 2", 3)};
    AppServices services;
    FakeListeningLinks links{clock};
    // Declared last because members are built from top to bottom and destroyed in reverse: what
    // the area is given exists before it and outlives it. The tests may still fill services after
    // this point, before they wire the listener.
    ListeningModel area{clock, defaults, songs, services, links};
};

// What the links record for one finish once its check has ended. The entries "junk", "names" and
// "check" come before the wait and are not part of it.
const QStringList kOneFinish{"settled", "ready", "arrivals", "messy names", "first listen", "milestones", "summary"};

TEST_F(ListeningAlone, UntilWiredTheListenerIsAnsweredAsIfNobodyListened)
{
    EXPECT_EQ(idsOf(area.heavyOrder(memos)), idsOf(memos));
    EXPECT_EQ(area.libraryCount(), 0);
    EXPECT_EQ(area.libraryIDs(), std::nullopt);
    area.onQuickFinished();
    area.onHeavyProgress();
    area.onFinished();
    // Well past the 100 ms of a check, so a step that had merely been put off would show up in the
    // orders too.
    clock.advance(1000);
    EXPECT_TRUE(links.orders.isEmpty()) << links.orders.join(", ").toStdString();
    EXPECT_EQ(area.finishingHolds(), 0);

    area.wireListener();
    EXPECT_TRUE(area.listenerWired());
    EXPECT_EQ(idsOf(area.heavyOrder(memos)), (QStringList{"b1", "b2", "s1", "l1"})) << "biggest song first, loose last";
    EXPECT_EQ(area.libraryCount(), 4);
    const std::optional<QStringList> library = area.libraryIDs();
    ASSERT_TRUE(library.has_value());
    // Compared as sets, since the order of the IDs is not part of what is tested.
    EXPECT_EQ(QSet<QString>(library->cbegin(), library->cend()), (QSet<QString>{"l1", "s1", "b1", "b2"}));
}

TEST_F(ListeningAlone, TheFinishHoldsOnThroughTheCheckThenRunsItsStepsInOrder)
{
    area.wireListener();
    area.onFinished();
    // These three are recorded within the call itself, before the clock moves; everything else
    // waits for the check.
    EXPECT_EQ(links.orders, (QStringList{"junk", "names", "check"}));
    EXPECT_EQ(area.finishingHolds(), 1);
    EXPECT_TRUE(area.holdingSleep());
    // An unset optional means that readiness was never told, which differs from being told false.
    EXPECT_EQ(links.ready, std::nullopt) << "not ready while the check runs";

    clock.advance(100);
    EXPECT_EQ(links.orders, QStringList({"junk", "names", "check"}) + kOneFinish);
    EXPECT_EQ(links.ready, std::optional<bool>(true));
    EXPECT_EQ(area.finishingHolds(), 0);
    EXPECT_FALSE(area.holdingSleep());
    EXPECT_EQ(area.connectionsRound(), 1);
}

TEST_F(ListeningAlone, TheConnectionSpreadIsLoggedOnlyWhenAskedFor)
{
    defaults.setValue(QStringLiteral("connectionSpread"), true);
    area.wireListener();
    area.onFinished();
    clock.advance(100);
    // After the arrivals are filed and before the report lines.
    EXPECT_EQ(links.orders.mid(3, 5), (QStringList{"settled", "ready", "arrivals", "spread", "messy names"}));
}

TEST_F(ListeningAlone, ASetServiceTakesThePlaceOfTheLinksOwnStep)
{
    QStringList byService;
    // The closures point at byService, which is gone before the fixture's services are. The finish
    // therefore has to be run to its end inside this test.
    const auto step = [&byService](const char *name) { return [&byService, name] { byService << name; }; };
    services.markConnectionsSettled = step("settled");
    services.refreshJunkReasons = step("junk");
    services.firstListenFinished = step("first listen");
    services.checkMilestones = step("milestones");
    services.logLibrarySummary = step("summary");
    services.nameWaitingMemos = step("names"); // runs besides the tidy names
    services.fillStyles = step("styles");
    services.remakeChapters = step("chapters");
    area.wireListener();
    area.onFinished();
    clock.advance(100);
    // Only "names" is in both lists, because that service adds to the links' step; for the others
    // the links stay silent once the service is set. "styles" and "chapters" come from services
    // alone.
    EXPECT_EQ(links.orders, (QStringList{"names", "check", "ready", "arrivals", "messy names"}));
    EXPECT_EQ(byService, (QStringList{"junk", "names", "settled", "styles", "chapters", "first listen", "milestones",
                                      "summary"}));
}

TEST_F(ListeningAlone, TwoFinishesOverlapEachWithItsOwnHold)
{
    area.wireListener();
    area.onFinished();
    // The first finish ends at 100 ms and the second at 150, so the holds read 2, 1 and 0 at 50,
    // 100 and 150 ms.
    clock.advance(50);
    area.onFinished();
    EXPECT_EQ(area.finishingHolds(), 2);
    clock.advance(50);
    EXPECT_EQ(area.finishingHolds(), 1);
    // One finish is still running, so the end of the first must not let the sleep hold go.
    EXPECT_TRUE(area.holdingSleep());
    clock.advance(50);
    EXPECT_EQ(area.finishingHolds(), 0);
    EXPECT_FALSE(area.holdingSleep());
    EXPECT_EQ(area.connectionsRound(), 2);
}

TEST_F(ListeningAlone, TheQuickPassAndHeavyProgressCheckConnections)
{
    area.wireListener();
    // Created after wiring, so that only signals from the callbacks are counted.
    QSignalSpy told(&area, &ListeningModel::changed);
    area.onHeavyProgress();
    EXPECT_EQ(told.count(), 1) << "what listening found may read differently";
    EXPECT_EQ(links.orders, (QStringList{"junk", "check"}));
    clock.advance(100);
    EXPECT_EQ(links.ready, std::nullopt) << "heavy progress leaves readiness to the finish";

    links.orders.clear();
    area.onQuickFinished();
    EXPECT_EQ(links.orders, QStringList{"check"});
    clock.advance(100);
    EXPECT_EQ(links.orders, (QStringList{"check", "ready"}));
    EXPECT_EQ(links.ready, std::optional<bool>(true));
    EXPECT_EQ(area.finishingHolds(), 0);
    // The spy was not cleared between the halves: one signal came from the heavy progress and one
    // more since.
    EXPECT_EQ(told.count(), 2);
}

TEST_F(ListeningAlone, StartingNeedsTheRecordingsFolder)
{
    area.startListening();
    // With no folder set the request is dropped, not queued: the later call leads to one start,
    // not two.
    EXPECT_TRUE(links.seam.starts.isEmpty());
    links.recordings = QStringLiteral("/recordings");
    area.startListening();
    ASSERT_EQ(links.seam.starts.size(), 1);
    EXPECT_EQ(links.seam.starts[0].folder, QStringLiteral("/recordings"));
    EXPECT_EQ(QSet<QString>(links.seam.starts[0].memoIDs.cbegin(), links.seam.starts[0].memoIDs.cend()),
              (QSet<QString>{"l1", "s1", "b1", "b2"}));
}

TEST_F(ListeningAlone, StylesAndChaptersWaitForTheRealListener)
{
    // styles() is null here, so both calls below must return without asking the links for anything
    // or storing a style.
    EXPECT_EQ(area.styles(), nullptr);
    area.fillStyles();
    area.remakeChapters();
    EXPECT_TRUE(links.orders.isEmpty());
    EXPECT_TRUE(links.seam.styles().isEmpty());
}

} // namespace
} // namespace vellory::testing
