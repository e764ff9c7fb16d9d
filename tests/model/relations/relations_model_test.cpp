// How memos relate, as an area on its own: a bare songs model, an in-memory listener, and links
// that answer from memory and count what the area asks of the rest of the app.
#include "model/relations/relations_model.h"

#include "model/app_services.h"
#include "model/area_alone_fixture.h"
#include "model/connections/links_model.h"
#include "model/takes/takes_moments.h"
#include "songs/sort_state.h"
#include "store/state_file.h"
#include "support/eventually.h"
#include "support/fake_connections_links.h"
#include "support/fake_takes_links.h"
#include "support/fake_listener.h"
#include "support/memos.h"

#include <QSignalSpy>

namespace vellory::testing {
namespace {

// The rest of the app as the area sees it, with what the area asked of it.
struct FakeRelationsLinks final : RelationsLinks
{
    // Holds the good-bit records that removal and undo really change, while `bits` below only
    // feeds what goodBits() answers. A test about showing markers fills `bits`; a test about
    // dismissing one fills the records in here.
    test::FakeListener seam;
    QHash<QString, QStringList> memoLabels;
    QHash<QString, std::vector<GoodBit>> bits;
    test::FakeConnectionsLinks connections;
    test::FakeTakesLinks takes;

    // The counters go up per call, not per object made, so a value of 1 after two calls to the
    // area shows that the area kept what it built the first time.
    int connectionsLinksAsked = 0;
    int takesLinksAsked = 0;
    int linksModelsAsked = 0;
    QList<std::pair<QString, int>> leavingCards;
    QList<double> whysClosed;
    QList<std::pair<QString, QUuid>> toasts;
    std::optional<QUuid> arrivalHint;
    QStringList hintsAsked;

    ConnectionsLinks &connectionsLinks() override
    {
        ++connectionsLinksAsked;
        return connections;
    }
    TakesLinks &takesLinks() override
    {
        ++takesLinksAsked;
        return takes;
    }
    // The links made by hand change the whole app; the app model's tests cover them.
    std::unique_ptr<LinksModel> makeLinksModel() override
    {
        // Null is enough here because the tests in this suite expect the area not to ask for it;
        // the count lets them prove that.
        ++linksModelsAsked;
        return nullptr;
    }
    void keepLeavingCard(const QString &memoID, const Connection &, int index, const QString &) override
    {
        // The connection and the text are dropped. The memo and its place in the page are what the
        // forwarding check compares.
        leavingCards.append({memoID, index});
    }
    QList<Chapter> chapters(const Memo &) const override { return {}; }
    QStringList labels(const Memo &memo) const override { return memoLabels.value(memo.id); }
    std::vector<GoodBit> goodBits(const Memo &memo) override { return bits.value(memo.id); }
    void closeWhyAt(double start) override { whysClosed << start; }
    ListenerSeam &listener() override { return seam; }
    void showActionToast(const QString &text, const QUuid &token) override { toasts.append({text, token}); }
    std::optional<QUuid> arrivalSongHint(const Memo &memo) override
    {
        // Noted before answering, so an ask that gets no hint still counts. That is how a test
        // tells "asked and got nothing" from "never asked".
        hintsAsked << memo.id;
        return arrivalHint;
    }
};

// Leaves memoB and the score alone. Tests that need the link to point at a song's take set memoB
// themselves, and a song id that no song carries stands for a song that is gone.
Connection memoToSong(const QString &memoID, std::optional<QUuid> song)
{
    Connection c;
    c.id = memoID + QStringLiteral("|song");
    c.kind = Connection::memoToSong;
    c.memoA = memoID;
    c.songB = song;
    return c;
}

// The score is fixed so that two bits with the same start and end compare equal, which lets a test
// match a whole marker against a freshly made one.
GoodBit relationsBit(double start, double end)
{
    GoodBit bit;
    bit.start = start;
    bit.end = end;
    bit.score = 1;
    return bit;
}

MemoMoment relationsMoment(double start, MemoMoment::Kind kind)
{
    MemoMoment moment;
    moment.start = start;
    moment.kind = kind;
    return moment;
}

class RelationsAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the rest would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // The 60 s length matters later: a marker near the end of this memo has to stop at 60.
        memo = test::memo(QStringLiteral("m"), QStringLiteral("Harbour riff"), 0, 60.0);
        songs.takeInLibrary({memo});
    }

    Memo memo;
    FakeRelationsLinks links;
    // Declared after `links` because it is built from a reference to it and must be destroyed
    // first. It is also built before a test body runs, so it can't see files that the body saves.
    RelationsModel area{songs, links};
};

TEST_F(RelationsAlone, ComponentsAreMadeOnceOnFirstUseOverWhatTheLinksGive)
{
    // Has to be checked before the first accessor call below, since that call is what makes the
    // component and raises the count.
    EXPECT_EQ(links.connectionsLinksAsked, 0) << "nothing is made before it is used";
    ConnectionsModel &connections = area.connections();
    EXPECT_EQ(&area.connections(), &connections);
    EXPECT_EQ(links.connectionsLinksAsked, 1);
    TakesModel &takes = area.takesModel();
    EXPECT_EQ(&area.takesModel(), &takes);
    EXPECT_EQ(links.takesLinksAsked, 1);
    EXPECT_EQ(&area.momentStore(), &area.momentStore());
    EXPECT_EQ(links.linksModelsAsked, 0);

    // A card leaving after "Not the same" stays in its place on the Connections page.
    Q_EMIT connections.leavingCard(QStringLiteral("m"), Connection{}, 2, QStringLiteral("Got it."));
    ASSERT_EQ(links.leavingCards.size(), 1);
    EXPECT_EQ(links.leavingCards[0], std::make_pair(QStringLiteral("m"), 2));
}

TEST_F(RelationsAlone, MarkersAreTheGoodBitsThenTheMomentsClearOfThem)
{
    // One good bit from 20 to 28 against moments at 3, 25 and 56. The one at 25 falls inside the
    // bit and is dropped; 3 ends up 17 s before it and 56 comes 28 s after its end, so both stay.
    links.bits["m"] = {relationsBit(20, 28)};
    links.memoLabels["m"] = {QStringLiteral("Keys"), QStringLiteral("Voice")};
    area.momentStore().setMoments({relationsMoment(3, MemoMoment::Kind::musicIn),
                                   relationsMoment(25, MemoMoment::Kind::peak),
                                   relationsMoment(56, MemoMoment::Kind::voiceIn)},
                                  QStringLiteral("m"));
    const std::vector<GoodBit> markers = area.momentsToShow(memo);
    ASSERT_EQ(markers.size(), 3u) << "the moment within 8 s of the good bit is left out";
    // The result runs by start time, 3, 20, 56, although the good bit and the moments come from
    // two different sources.
    EXPECT_EQ(markers[0].start, 3);
    EXPECT_EQ(markers[0].line,
              std::optional(relationsMoment(3, MemoMoment::Kind::musicIn).explanation(QStringLiteral("keys"))))
        << "a moment's words carry the instrument";
    EXPECT_EQ(markers[1], relationsBit(20, 28));
    EXPECT_EQ(markers[2].start, 56);
    // The marker starts at 56 in a 60 s memo, so it is 4 s long, shorter than the 8 s bit beside
    // it.
    EXPECT_EQ(markers[2].end, 60) << "a moment's marker stops at the memo's end";
}

TEST_F(RelationsAlone, TheInstrumentWordIsTheOneInstrumentLabel)
{
    // Voice doesn't count as an instrument: with Guitar it leaves "guitar", alone it gives no
    // word. Two instruments, Guitar and Bass, give none either, as neither is the one to name. The
    // word comes back in lower case.
    const struct
    {
        QStringList labels;
        std::optional<QString> word;
    } cases[] = {
        {{QStringLiteral("Guitar"), QStringLiteral("Voice")}, QStringLiteral("guitar")},
        {{QStringLiteral("Guitar"), QStringLiteral("Bass")}, std::nullopt},
        {{QStringLiteral("Voice")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases) {
        links.memoLabels["m"] = c.labels;
        EXPECT_EQ(area.instrumentWord(memo), c.word) << c.labels.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(RelationsAlone, RemovingAGoodBitDismissesItOnTheListenerWithAnUndo)
{
    GoodBitRecord record;
    record.bits = {relationsBit(20, 28)};
    // The record has to be in the listener under the memo's id before the removal, because the
    // dismissal is written into that record.
    links.seam.goodBits().insert(QStringLiteral("m"), record);
    area.removeMoment(relationsBit(20, 28), memo);
    // The bit is known by its start, 20, both for closing its explanation and in the dismissed
    // list. The bit itself isn't what gets recorded there.
    EXPECT_EQ(links.whysClosed, QList<double>{20});
    EXPECT_EQ(links.seam.goodBits().value(QStringLiteral("m")).dismissed, std::vector<double>{20});
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts[0].first, QStringLiteral("Marker removed."));

    // The token shown with the toast is the one the songs model's undo takes, so the area's
    // removal is a step in the same undo history as the changes to songs.
    ASSERT_TRUE(songs.undoIfLatest(links.toasts[0].second));
    EXPECT_TRUE(links.seam.goodBits().value(QStringLiteral("m")).dismissed.empty()) << "the undo puts the bit back";
}

TEST_F(RelationsAlone, RemovingAMomentGoesThroughTheStoreAndAMemoWithoutOneSaysNothing)
{
    GoodBit marker = relationsBit(40, 48);
    // Moment markers carry a line of words, as the marker test above shows, while the plain good
    // bit there has none.
    marker.line = QStringLiteral("Voice comes in.");
    area.removeMoment(marker, memo);
    EXPECT_TRUE(links.toasts.isEmpty()) << "no moments kept: no step, no toast";

    // Starts at 40 like the marker, so the same removal that did nothing a moment ago now finds
    // something to take away.
    area.momentStore().setMoments({relationsMoment(40, MemoMoment::Kind::voiceIn)}, QStringLiteral("m"));
    area.removeMoment(marker, memo);
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_TRUE(area.momentStore().moments(QStringLiteral("m")).empty());
    ASSERT_TRUE(songs.undoIfLatest(links.toasts[0].second));
    EXPECT_EQ(area.momentStore().moments(QStringLiteral("m")).size(), 1u);
}

TEST_F(RelationsAlone, ASearchOfAMemoWhoseAudioCannotBeReadKeepsNothing)
{
    area.searchIfNeeded(memo, false);
    EXPECT_TRUE(area.momentStore().searching(QStringLiteral("m")));
    // The search is already marked as running when searchIfNeeded returns and finishes later, so
    // the end has to be waited for. Checking the records before that would prove nothing.
    EXPECT_TRUE(test::eventually([&] { return !area.momentStore().searching(QStringLiteral("m")); }));
    // Looks for the key rather than for an empty list: a failed search leaves no record at all,
    // which is different from a record saying that nothing was found.
    EXPECT_FALSE(area.momentStore().records().contains(QStringLiteral("m")));
}

TEST_F(RelationsAlone, TheKeptConnectionsAreReadAtStartAndEveryStoreTellsAndCounts)
{
    ConnectionsFile kept;
    kept.connections = {memoToSong(QStringLiteral("m"), QUuid::createUuid())};
    kept.notTheSame = {QStringLiteral("m|other")};
    // Saved before `fresh` is made, since the file is read during construction. `area` already
    // exists by now and therefore stays empty.
    ASSERT_TRUE(saveStateFile(kept, QStringLiteral("connections.json")).ok());
    RelationsModel fresh{songs, links};
    EXPECT_EQ(fresh.connectionsFile().notTheSame, kept.notTheSame);
    EXPECT_EQ(fresh.connectionsFile().connections.size(), 1);
    EXPECT_TRUE(area.connectionsFile().connections.isEmpty()) << "made before the file was there";

    QSignalSpy told(&fresh, &RelationsModel::connectionsFileChanged);
    QSignalSpy areaTold(&fresh, &RelationsModel::changed);
    // Taken after construction, so the later comparison counts just the changes made here and not
    // whatever reading the file did.
    const int revision = fresh.connectionsRevision();
    fresh.setConnectionsFile(fresh.connectionsFile());
    fresh.setConnectionsFile(fresh.connectionsFile());
    EXPECT_EQ(told.count(), 2) << "an equal file tells too";
    EXPECT_EQ(areaTold.count(), 2) << "and so does the area";
    // The first call turns the flag from false to true and tells once, the second changes nothing:
    // 2 from the file plus 1 makes 3. The file setter differs, as it tells even for equal content.
    fresh.setConnectionsReady(true);
    fresh.setConnectionsReady(true);
    EXPECT_EQ(areaTold.count(), 3) << "a field tells the area only when it really changed";
    // Two file stores move the revision by two. Becoming ready tells the area but leaves the
    // revision alone.
    EXPECT_EQ(fresh.connectionsRevision(), revision + 2);
}

TEST_F(RelationsAlone, MemosTieToSongsOnlyOnceTheConnectionsAreReady)
{
    const QUuid harbour = QUuid::createUuid();
    SortState sort;
    sort.songs = {Song{harbour, QStringLiteral("Harbour"), {}, {QStringLiteral("h")}, std::nullopt}};
    sort.looseIDs = {QStringLiteral("m"), QStringLiteral("n")};
    sort.rulesVersion = kCurrentRulesVersion;
    // Written before the memos are taken in below, as the checks need Harbour to be a known song
    // and "m" and "n" to be loose.
    saveStateFile(sort, QStringLiteral("sort.json"));
    songs.takeInLibrary({memo, test::memo(QStringLiteral("h"), QStringLiteral("Harbour"), 1),
                         test::memo(QStringLiteral("n"), QStringLiteral("Night"), 2)});
    // Each ties its loose memo to the song's take; n's song is gone.
    const auto tie = [](const QString &memoID, std::optional<QUuid> song) {
        Connection c = memoToSong(memoID, song);
        c.memoB = QStringLiteral("h");
        return c;
    };
    ConnectionsFile file;
    file.connections = {tie(QStringLiteral("m"), harbour), tie(QStringLiteral("n"), QUuid::createUuid())};
    area.setConnectionsFile(file);
    links.connections.stored = file; // the app's connections read the area's file
    // The file already ties "m" to Harbour, yet nothing is reported while the connections aren't
    // ready.
    EXPECT_TRUE(area.connectedMemos().isEmpty());

    links.arrivalHint = harbour;
    const auto offered = area.looksLikeSong(QStringLiteral("m"));
    ASSERT_TRUE(offered) << "before they are ready, what the arrivals know";
    EXPECT_EQ(offered->first, harbour);
    EXPECT_EQ(links.hintsAsked, QStringList{QStringLiteral("m")});
    // With the hint gone, the next question about "m" is still put to the links and comes back
    // empty. "nobody" then fails before the links are reached, so the count stops at 2.
    links.arrivalHint.reset();
    EXPECT_FALSE(area.looksLikeSong(QStringLiteral("m")));
    EXPECT_FALSE(area.looksLikeSong(QStringLiteral("nobody")));
    EXPECT_EQ(links.hintsAsked.size(), 2) << "a memo not in the library is not asked about";

    area.setConnectionsReady(true);
    const QHash<QString, QUuid> expected{{QStringLiteral("m"), harbour}};
    EXPECT_EQ(area.connectedMemos(), expected) << "a connection to a song that is gone ties nothing";
}

// A loose memo is offered the song the connections or the arrivals point it to; a damaged
// one joins no new song, so it is offered none by either.
TEST_F(RelationsAlone, ADamagedMemoIsOfferedNoSong)
{
    const QUuid harbour = QUuid::createUuid();
    const QUuid maple = QUuid::createUuid();
    SortState sort;
    sort.songs = {Song{harbour, QStringLiteral("Harbour"), {}, {"h"}, std::nullopt},
                  Song{maple, QStringLiteral("Maple"), {}, {"p"}, std::nullopt}};
    sort.looseIDs = {QStringLiteral("m")};
    sort.rulesVersion = kCurrentRulesVersion;
    songs.takeInLibrary({memo, test::memo(QStringLiteral("h"), QStringLiteral("Harbour"), 1, 60.0),
                         test::memo(QStringLiteral("p"), QStringLiteral("Maple"), 2, 60.0)});
    // Set after the intake, so that "h" and "p" belong to their songs and "m" is loose whatever
    // the intake made of them.
    songs.setState(sort);
    QSet<QString> damaged;
    // The set is captured by reference, so assigning a new one in the loop changes the model's
    // answer without installing the test again.
    songs.setDamageTest([&damaged](const QString &id) { return damaged.contains(id); });
    Connection tie = memoToSong(QStringLiteral("m"), harbour);
    tie.memoB = QStringLiteral("h");
    tie.score = 0.8;
    links.connections.stored.connections = {tie};

    // The rows go in pairs that differ in the damage alone, so a missing offer can't be blamed on
    // the source. The last row has both sources pointing somewhere, to show that refusing one
    // doesn't fall through to the other.
    const struct
    {
        const char *name;
        bool ready;                   // the connections are ready and tie "m" to Harbour
        std::optional<QUuid> hint;    // what the arrivals know of "m"
        bool isDamaged;
        std::optional<QString> offered;
    } cases[] = {
        {"the connections' pick", true, std::nullopt, false, QStringLiteral("Harbour")},
        {"a damaged memo the connections pick a song for", true, std::nullopt, true, std::nullopt},
        {"the arrivals' hint", false, maple, false, QStringLiteral("Maple")},
        {"a damaged memo the arrivals hint a song for", false, maple, true, std::nullopt},
        {"a damaged memo both point somewhere", true, maple, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in both directions because the area lives through the loop: the third row has to
        // take readiness back, or the connections' pick of Harbour would stand in for the hint of
        // Maple.
        area.setConnectionsReady(c.ready);
        links.arrivalHint = c.hint;
        damaged = c.isDamaged ? QSet<QString>{QStringLiteral("m")} : QSet<QString>{};
        const std::optional<std::pair<QUuid, QString>> offer = area.looksLikeSong(QStringLiteral("m"));
        EXPECT_EQ(offer ? std::optional<QString>(offer->second) : std::nullopt, c.offered);
    }
}

} // namespace
} // namespace vellory::testing
