// Key and tempo at their judged confidence, labels with the guitar rule, tallies, chapters,
// stems and the connections' answers.
#include "analysis/stems/stem_model.h"
#include "fixtures/audio_fixtures.h"
#include "model/arrivals/arrivals_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "model/listening/listening_model.h"
#include "model/play_log.h"
#include "model/parts/parts_model.h"
#include "model_fixture.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace vellory::testing {
namespace {

using LookupsTest = ModelTest;

// One row of the gate table: a judged key and tempo go in, and the last two fields hold what
// should be left after the confidence gates. An absent pitch or bpm means that half was not
// judged, so a row can test one gate without the other.
struct JudgedCase
{
    const char *name;
    std::optional<int> pitch;
    bool minor;
    double keyConfidence;
    std::optional<int> bpm;
    double bpmConfidence;
    std::optional<QString> key;       // confident rule
    std::optional<int> shownBpm;      // confident rule
};

// Two conversions of the same judgement are compared: shownResult drops a key or tempo whose
// confidence is too low, while plainResult passes both on whatever their confidence. Key and tempo
// have limits of their own.
TEST_F(LookupsTest, ConfidenceGatesAndKeySpelling)
{
    // Both limits are inclusive: 0.58 shows the key and 0.5799 does not, 0.67 shows the tempo and
    // 0.6699 does not. Pitches count semitones up from C, so 9 is A, and the mode picks the
    // spelling: pitch 1 is Db in major but C# in minor. In the last row both confidences are NaN.
    // Ordering comparisons with NaN are false, so a gate written as "reject when below the limit"
    // would let that row through and fail here.
    const JudgedCase cases[] = {
        {"key at exactly 0.58", 9, true, 0.58, std::nullopt, 0, QStringLiteral("A minor"), std::nullopt},
        {"key just under", 9, true, 0.5799, std::nullopt, 0, std::nullopt, std::nullopt},
        {"bpm at exactly 0.67", std::nullopt, false, 0, 120, 0.67, std::nullopt, 120},
        {"bpm just under", std::nullopt, false, 0, 120, 0.6699, std::nullopt, std::nullopt},
        {"pitch 1 major is Db", 1, false, 0.9, std::nullopt, 0, QStringLiteral("Db major"), std::nullopt},
        {"pitch 1 minor is C#", 1, true, 0.9, std::nullopt, 0, QStringLiteral("C# minor"), std::nullopt},
        {"pitch 8 major is Ab", 8, false, 0.9, std::nullopt, 0, QStringLiteral("Ab major"), std::nullopt},
        {"pitch 8 minor is G#", 8, true, 0.9, std::nullopt, 0, QStringLiteral("G# minor"), std::nullopt},
        {"pitch 10 minor is Bb", 10, true, 0.9, std::nullopt, 0, QStringLiteral("Bb minor"), std::nullopt},
        {"not a number passes nothing", 0, false, std::nan(""), 90, std::nan(""), std::nullopt, std::nullopt},
    };
    for (const JudgedCase &c : cases) {
        SCOPED_TRACE(c.name);
        JudgedAnalysis judged;
        if (c.pitch)
            judged.key = MusicalKey{*c.pitch, c.minor};
        judged.keyConfidence = c.keyConfidence;
        judged.bpm = c.bpm;
        judged.bpmConfidence = c.bpmConfidence;
        const AnalysisResult confident = JudgedAnalysis::shownResult(judged);
        EXPECT_EQ(confident.key, c.key);
        EXPECT_EQ(confident.bpm, c.shownBpm);
        const AnalysisResult unsure = JudgedAnalysis::plainResult(judged);
        // Without the gates the key is checked for presence, not spelling, and the tempo must come
        // through unchanged. In the NaN row that means a key and 90 bpm, both withheld from the
        // confident result.
        EXPECT_EQ(unsure.key.has_value(), c.pitch.has_value());
        EXPECT_EQ(unsure.bpm, c.bpm);
    }
}

// Keeps "not analysed" apart from "analysed with nothing found": the first is an absent optional,
// the second a present result with empty fields. Code that tests the optional alone learns whether
// the memo was analysed, not whether a key or tempo is known.
TEST_F(LookupsTest, OnlyAnAnalysedMemoHasAnAnswer)
{
    AppModel &m = make({memo("a", "One"), memo("b", "Two")}, sortOf({}, {"a", "b"}));
    EXPECT_FALSE(m.listening().analysis(memo("a", "One")).has_value());
    test::fake(m.listener()).keptAnalysis().insert("a", AnalysisResult{});
    // The entry above goes straight into the fake's map, after the model has already been asked
    // about this memo. Stepping the revision by hand is the sign that the analyses have changed.
    ++test::fake(m.listener()).analysisRevision();
    // Analysed, and judged with nothing heard: present, every field absent.
    const std::optional<AnalysisResult> found = m.listening().analysis(memo("a", "One"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, AnalysisResult{});
    EXPECT_FALSE(m.listening().analysisWithUnsure(memo("b", "Two")).has_value());
}

// Up to three sources meet here under one memo ID: the kept labels, the list the stems show and
// the mean scores of the style. A stem list replaces the kept labels; a style can only take Guitar
// and Bass away, and in these rows does so only when Keys is among the labels.
TEST_F(LookupsTest, LabelsWithTheGuitarRule)
{
    struct Case
    {
        const char *name;
        QStringList kept;
        // Absent means the row gets no stem record at all; an empty list means a record that shows
        // nothing. The last row rests on that difference and expects no labels, although Guitar
        // was kept.
        std::optional<QStringList> stemShown;
        std::optional<StyleSound> style;
        QStringList labels;
    };
    // The two styles lie on either side of the ratios in the case names. Here guitar is 0.8 / 0.6,
    // about 1.33 times piano, and bass 0.4 / 0.6, about 0.67, so both labels drop. In guitarLoud
    // they are 0.7 / 0.4 = 1.75 and 0.35 / 0.4 = 0.875, so both stay.
    StyleSound keysLoud;
    keysLoud.mean = {{"piano", 0.6}, {"guitar", 0.8}, {"bass_guitar", 0.4}};
    StyleSound guitarLoud;
    guitarLoud.mean = {{"piano", 0.4}, {"acoustic_guitar", 0.7}, {"double_bass", 0.35}};
    const Case cases[] = {
        {"no style leaves the labels", {"Guitar", "Keys"}, std::nullopt, std::nullopt, {"Guitar", "Keys"}},
        {"keys heard louder drop guitar and bass", {"Guitar", "Keys", "Bass"}, std::nullopt, keysLoud, {"Keys"}},
        {"guitar at 1.5 x keys stays, bass at 0.75 x stays", {"Guitar", "Keys", "Bass"}, std::nullopt, guitarLoud,
         {"Guitar", "Keys", "Bass"}},
        {"without Keys nothing drops", {"Guitar", "Bass"}, std::nullopt, keysLoud, {"Guitar", "Bass"}},
        {"the stems' list wins, even empty", {"Guitar"}, QStringList{}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        test::fake(m.listener()).keptLabels().insert("a", c.kept);
        // Tests that a list is given, not that it has entries, so the row with the empty list
        // still gets its record.
        if (c.stemShown) {
            StemRecord record;
            record.shown = c.stemShown;
            test::fake(m.listener()).keptStems().insert("a", record);
        }
        if (c.style)
            test::fake(m.listener()).styles().insert("a", *c.style);
        EXPECT_EQ(m.listening().labels(memo("a", "x")), c.labels);
        // Ends this case's model so that labels, stems and styles under the same ID "a" don't
        // reach the next case. The reference m must not be used after this.
        app.reset();
    }
}

// When "Not sure" is the only label, the junk profile decides what is shown in its place. A quiet
// fraction of 0.95 gives "Quiet", but the same fraction on an unreadable recording gives "Music",
// so the unreadable flag is the stronger of the two.
TEST_F(LookupsTest, ShownLabelsFallBackWhenOnlyNotSureIsLeft)
{
    AppModel &m = make();
    test::fake(m.listener()).keptLabels().insert("a", {"Not sure"});
    test::fake(m.listener()).junk().profiles.insert("a", JunkProfile{.quietFraction = 0.95});
    EXPECT_EQ(m.listening().shownLabels(memo("a", "x")), QStringList{"Quiet"});
    test::fake(m.listener()).junk().profiles.insert("a", JunkProfile{.quietFraction = 0.95, .unreadable = true});
    EXPECT_EQ(m.listening().shownLabels(memo("a", "x")), QStringList{"Music"});
    // Not labelled yet: nothing, whatever the stems say.
    StemRecord record;
    record.shown = QStringList{"Vocals"};
    test::fake(m.listener()).keptStems().insert("b", record);
    EXPECT_TRUE(m.listening().shownLabels(memo("b", "x")).isEmpty());
}

// The tally works on the memos passed in and gives names alone; the counts cover the library and
// carry a number and a flag. The flag is true for a part read from a title, such as Chorus, and
// false for a sound label.
TEST_F(LookupsTest, TalliesAndCounts)
{
    AppModel &m = make({memo("a", "a"), memo("b", "b"), memo("c", "Chorus"), memo("d", "d")},
                       sortOf({}, {"a", "b", "c", "d"}));
    test::fake(m.listener()).keptLabels() = {{"a", {"Vocals", "Guitar"}}, {"b", {"Vocals"}}, {"c", {"Guitar"}}, {"d", {"Keys", "Not sure"}}};
    // Guitar and Vocals both occur twice and come out in name order, although a lists Vocals
    // first. Keys follows with one, and "Not sure" is left out. The title of c plays no part: no
    // Chorus appears here.
    EXPECT_EQ(m.listening().labelTally({memo("a", "a"), memo("b", "b"), memo("c", "c"), memo("d", "d")}),
              (QStringList{"Guitar", "Vocals", "Keys"}));
    const QList<LabelCount> counts = m.listening().labelCounts();
    // Higher counts come first and equal ones go by name, with parts and sound labels mixed in one
    // order. Unlike the tally, this list keeps "Not sure".
    const QList<LabelCount> expected{{"Guitar", 2, false}, {"Vocals", 2, false}, {"Chorus", 1, true},
                                     {"Keys", 1, false},   {"Not sure", 1, false}};
    EXPECT_EQ(counts, expected);
}

// The counts are kept between calls: each change to what they are counted from must still
// give the new counts at once, the model's own writes and the listener's alike.
TEST_F(LookupsTest, CountsFollowEveryChangeToWhatTheyAreCountedFrom)
{
    StyleSound keysLoud;
    keysLoud.mean = {{"piano", 0.6}, {"guitar", 0.8}, {"bass_guitar", 0.4}};
    StemRecord drumsOnly;
    drumsOnly.shown = QStringList{"Drums"};
    struct Case
    {
        const char *change;
        std::function<void(AppModel &)> apply;
        QList<LabelCount> counts;
    };
    // Each row starts again from the same three memos. The stems row replaces Guitar and Keys of c
    // with Drums, so Guitar falls from 2 to 1 and Keys goes. The style row takes only Guitar from
    // c, because Keys is there and 0.8 / 0.6 is too low a ratio; a has no style and keeps its
    // Guitar. After everything heard is forgotten, Chorus remains because it comes from the title.
    const Case cases[] = {
        {"a new label heard", [](AppModel &m) { test::fake(m.listener()).keptLabels().insert("b", {"Vocals", "Drums"}); },
         {{"Guitar", 2, false}, {"Vocals", 2, false}, {"Chorus", 1, true}, {"Drums", 1, false}, {"Keys", 1, false}}},
        {"a memo removed", [](AppModel &m) { m.songs().setRemovedIDs({"a"}); },
         {{"Chorus", 1, true}, {"Guitar", 1, false}, {"Keys", 1, false}, {"Vocals", 1, false}}},
        {"a rename that spells a part", [](AppModel &m) { m.songs().renameMemo("b", "Big chorus"); },
         {{"Chorus", 2, true}, {"Guitar", 2, false}, {"Vocals", 2, false}, {"Keys", 1, false}}},
        {"a part chosen", [](AppModel &m) { m.songParts().setPartOverrides({{"a", "Bridge"}}); },
         {{"Guitar", 2, false}, {"Vocals", 2, false}, {"Bridge", 1, true}, {"Chorus", 1, true}, {"Keys", 1, false}}},
        {"stems shown", [&](AppModel &m) { test::fake(m.listener()).keptStems().insert("c", drumsOnly); },
         {{"Vocals", 2, false}, {"Chorus", 1, true}, {"Drums", 1, false}, {"Guitar", 1, false}}},
        {"a style heard", [&](AppModel &m) { test::fake(m.listener()).styles().insert("c", keysLoud); },
         {{"Vocals", 2, false}, {"Chorus", 1, true}, {"Guitar", 1, false}, {"Keys", 1, false}}},
        {"everything heard forgotten", [](AppModel &m) { m.listener().forgetAll(); }, {{"Chorus", 1, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        AppModel &m = make({memo("a", "a"), memo("b", "b"), memo("c", "Chorus")}, sortOf({}, {"a", "b", "c"}));
        test::fake(m.listener()).keptLabels() = {{"a", {"Vocals", "Guitar"}}, {"b", {"Vocals"}}, {"c", {"Guitar", "Keys"}}};
        const QList<LabelCount> before{{"Guitar", 2, false}, {"Vocals", 2, false}, {"Chorus", 1, true}, {"Keys", 1, false}};
        // This read comes before the change on purpose: it gives the model counts to keep. Without
        // it the next read would be the first one, and counts left stale by the change would go
        // unnoticed.
        ASSERT_EQ(m.listening().labelCounts(), before);
        c.apply(m);
        EXPECT_EQ(m.listening().labelCounts(), c.counts);
        // Nothing has changed since the read above, so this covers the answer given from what that
        // read left behind.
        EXPECT_EQ(m.listening().labelCounts(), c.counts) << "asked again";
        app.reset();
        QDir(dataFolder()).removeRecursively(); // a rename is saved: the next case starts clean
    }
}

// A list of two chapters is passed on whole, while a single chapter gives an empty list rather
// than a list of one. Callers can therefore take a list that isn't empty as a recording with at
// least one division.
TEST_F(LookupsTest, ChaptersNeedMoreThanOne)
{
    AppModel &m = make();
    test::fake(m.listener()).keptChapters().insert("a", {Chapter{0, "Vocals", {}}, Chapter{10, "Guitar", {}}});
    EXPECT_EQ(m.listening().chapters(memo("a", "x")).size(), 2);
    test::fake(m.listener()).keptChapters().insert("b", {Chapter{0, "Vocals", {}}});
    EXPECT_TRUE(m.listening().chapters(memo("b", "x")).isEmpty());
}

// Three things decide whether stems can be played: the model that made them, the failed flag and
// their length against the recording. The age test is a service call, asked for only when the
// length falls too short, so the rows count the calls as well as the answers.
TEST_F(LookupsTest, StemsArePlayableOnlyFromTheCurrentModel)
{
    struct Case
    {
        const char *name;
        QString model;
        std::optional<bool> failed;
        double seconds;
        bool outdated;
        bool playable;
        // Calls to the age service expected over two identical questions. The 1 in the last row
        // means that the second question is answered without asking the service again.
        int ageChecks;
    };
    // The case names measure the lengths against 30 s: 29.6 is 0.4 s short and accepted, 29.4 is
    // 0.6 s short and leads to the age test. The fourth row would be refused if the service were
    // asked, since it is set to answer "outdated"; being playable with no calls shows that it
    // wasn't.
    const Case cases[] = {
        {"current and whole", kStemModelID, std::nullopt, 30.0, false, true, 0},
        {"another model", "other", std::nullopt, 30.0, false, false, 0},
        {"failed", kStemModelID, true, 30.0, false, false, 0},
        {"0.4 s short needs no age test", kStemModelID, std::nullopt, 29.6, true, true, 0},
        {"0.6 s short and older than the recording", kStemModelID, std::nullopt, 29.4, true, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int ageChecks = 0;
        AppServices services = library.services();
        // The service is replaced before the model is built, which is why this test constructs
        // AppModel itself instead of calling make(). The lambda holds ageChecks and the case by
        // reference, so the model must not outlive this turn of the loop.
        services.stemsAreOutdated = [&](const QString &, const QString &) {
            ++ageChecks;
            return c.outdated;
        };
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary({memo("a", "x")});
        StemRecord record;
        record.model = c.model;
        record.failed = c.failed;
        record.seconds = c.seconds;
        test::fake(app->listener()).keptStems().insert("a", record);
        EXPECT_EQ(app->listening().hasStems("a"), c.playable);
        EXPECT_EQ(app->listening().hasStems("a"), c.playable);
        EXPECT_EQ(ageChecks, c.ageChecks);
        // The model lives in the fixture, beyond the loop body, while its service refers to locals
        // of this turn. It has to go before they do.
        app.reset();
    }
}

// Fills in just the kind, the memo and the song. The other end, memoB, and the score are left for
// the caller, and a connection without a song is made by passing std::nullopt.
Connection memoToSong(const QString &memoID, std::optional<QUuid> song)
{
    Connection c;
    c.kind = Connection::memoToSong;
    c.memoA = memoID;
    c.songB = song;
    return c;
}

// Loose memos tied to songs by the connections that still hold: a later connection of a memo
// wins; one without a song ties nothing; a memo filed into a song since is tied to nothing.
TEST_F(LookupsTest, ConnectedMemosWaitForTheConnectionsAndFollowTheShownOnes)
{
    AppModel &m = make({memo("s1", "One"), memo("s2", "Two"), memo("a", "A"), memo("b", "B"), memo("c", "C")},
                       sortOf({song("One", {"s1"}), song("Two", {"s2"})}, {"a", "b", "c"}));
    // Each ties its loose memo to a memo of the song it names.
    const auto tie = [](const QString &memoID, std::optional<QUuid> song) {
        Connection c = memoToSong(memoID, song);
        c.memoB = QStringLiteral("s1");
        return c;
    };
    ConnectionsFile file;
    // The order of this list matters. For a, One is followed by Two, so Two wins. For b, One is
    // followed by a connection without a song, which neither ties b nor undoes the earlier tie, so
    // One stays.
    file.connections = {tie("a", songID("One")), tie("a", songID("Two")), tie("b", songID("One")), tie("b", std::nullopt),
                        tie("c", songID("One"))};
    m.relations().setConnectionsFile(file);
    // The connections are already set, yet nothing is given out until they are declared ready.
    EXPECT_TRUE(m.relations().connectedMemos().isEmpty());
    m.relations().setConnectionsReady(true);
    EXPECT_EQ(m.relations().connectedMemos(), (QHash<QString, QUuid>{{"a", songID("Two")}, {"b", songID("One")}, {"c", songID("One")}}));
    // The connections file isn't touched here. The tie of c to One is still in it, and the answer
    // has to change because c now has a song.
    m.songs().moveMemos({"c"}, songID("Two"));
    EXPECT_EQ(m.relations().connectedMemos(), (QHash<QString, QUuid>{{"a", songID("Two")}, {"b", songID("One")}}))
        << "c, filed since, no longer counts as suggested";
}

// New recordings found in a watched folder, as the folder's read dates them, a few minutes
// after Lantern Light played here: a clip is offered the song only when its title names it,
// its sound ties it to the song's takes, or it was recorded while the song played. Two sine
// tones made last month and copied in now were recorded long before the play.
TEST_F(LookupsTest, ARecordingFromAWatchedFolderIsOfferedASongOnlyForWhatTiesItThere)
{
    struct Case
    {
        const char *name;
        QString title;
        bool madeLastMonth; // copied in now, keeping the time its sound was written
        bool bySound;       // a shown connection ties it to a take of the song
        std::optional<QString> offered;
    };
    // The rows differ in title, age and connection, while the play of Lantern Light stays the
    // same. "Tones 1" has nothing to tie it to the song, and each later row adds one reason. The
    // last two keep the old date, so the play can't be what earns them the offer.
    const Case cases[] = {
        {"two tones made last month, copied in after the song played", QStringLiteral("Tones 1"), true, false, std::nullopt},
        {"two tones recorded while the song played", QStringLiteral("Tones 2"), false, false, QStringLiteral("Lantern Light")},
        {"a title that names the song", QStringLiteral("Lantern Light 4"), true, false, QStringLiteral("Lantern Light")},
        {"a connection to the song's takes", QStringLiteral("Tones 3"), true, true, QStringLiteral("Lantern Light")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir watched;
        const QString path = watched.filePath(c.title + QStringLiteral(".wav"));
        ASSERT_TRUE(fixtures::writeTones(path, {440.0, 660.0}, 8.0));
        // Not every file system records a birth time. Where it is missing, the current time takes
        // its place, which is close enough because the file was written just above.
        const QDateTime born = QFileInfo(path).birthTime().isValid() ? QFileInfo(path).birthTime() : QDateTime::currentDateTimeUtc();
        if (c.madeLastMonth) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Only the modification time goes back 30 days; the birth time stays at the moment of
            // writing, as with a file copied in that kept its old date. QFile has to be open for
            // setFileTime to work.
            ASSERT_TRUE(file.setFileTime(born.addDays(-30), QFileDevice::FileModificationTime));
        }
        const ImportSource source{QUuid::createUuid(), ImportSource::Kind::folder, QStringLiteral("Watched")};
        const std::optional<QList<Memo>> read = scanImportFolder(watched.path(), source);
        // The read may give no list at all, so that is tested before the size. Stopping here keeps
        // first() from being called on an empty list.
        ASSERT_TRUE(read && read->size() == 1);
        const Memo clip = read->first();

        AppModel &m = make({clip, memo("l1", "Lantern Light 1", 0), memo("l2", "Lantern Light 2", 20 * 24 * 60),
                            memo("l3", "Lantern Light 3", 40 * 24 * 60), memo("h1", "Harbour", 0)},
                           sortOf({song("Lantern Light", {"l1", "l2", "l3"}), song("Harbour", {"h1"})}, {clip.id}));
        // The play log and the title are consulted only for a memo with an arrival record, so
        // without this line the second and third rows would get no offer.
        m.newMemos().markArrived({clip.id}, clock.now());
        // The play is placed five minutes before the file was born. A clip dated at its birth
        // falls just after the play; one dated 30 days earlier lies long before it.
        m.arrivals().playLog().add(songID("Lantern Light"), born.addSecs(-300));
        ConnectionsFile file;
        if (c.bySound) {
            Connection tie = memoToSong(clip.id, songID("Lantern Light"));
            // The connection's other end is l2, a take already filed in Lantern Light.
            tie.memoB = "l2";
            tie.score = 0.8;
            file.connections = {tie};
        }
        m.relations().setConnectionsFile(file);
        m.relations().setConnectionsReady(true);
        const std::optional<std::pair<QUuid, QString>> offer = m.relations().looksLikeSong(clip.id);
        EXPECT_EQ(offer ? std::optional<QString>(offer->second) : std::nullopt, c.offered)
            << "dated " << clip.date.toString(Qt::ISODate).toStdString();
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

// The sources are tried in turn: connections once they are ready, then the play log or takes
// recorded close by, then the title. The rows give several sources at once, each pointing to
// another song, so the song offered tells which source answered.
TEST_F(LookupsTest, TheSongAMemoLooksLikeFromEachSourceInTurn)
{
    constexpr int kDay = 60 * 24;
    // Ten days after the last filed take, which is at day 30, so a memo recorded then has no take
    // near it. The row that tests nearness uses day 10 plus 20 minutes instead, 20 minutes after
    // the first Leaf.
    constexpr int kLater = 40 * kDay;
    struct Case
    {
        const char *name;
        QString title;
        int minutes;                     // when the new memo was recorded
        bool arrived;                    // it has an arrival record
        std::optional<QString> bySound;  // the song a shown connection ties it to
        bool ready;                      // the connections are ready
        std::optional<QString> playing;  // the song played here ten minutes before it
        std::optional<QString> offered;
    } cases[] = {
        {"the connections' pick first", "Idea 4", kLater, true, "Harbour", true, "Maple", "Harbour"},
        {"before they are ready: the play log", "Idea 4", kLater, true, "Harbour", false, "Maple", "Maple"},
        {"ready without a pick: the play log", "Idea 4", kLater, true, std::nullopt, true, "Maple", "Maple"},
        {"recorded beside a song's takes", "Hum", 10 * kDay + 20, true, std::nullopt, true, std::nullopt, "Maple"},
        {"the play log before the name", "Idea 4", kLater, true, std::nullopt, false, "Maple", "Maple"},
        {"last, a title common in the song", "Idea 4", kLater, true, std::nullopt, true, std::nullopt, "Idea"},
        {"a name that would file it is no hint", "Harbour bridge", kLater, true, std::nullopt, true, std::nullopt,
         std::nullopt},
        {"no arrival record: neither log nor name", "Idea 4", kLater, false, std::nullopt, true, "Maple",
         std::nullopt},
        {"no arrival record, but a connection", "Hum", kLater, false, "Harbour", true, std::nullopt, "Harbour"},
        {"nothing points anywhere", "Hum", kLater, true, std::nullopt, true, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes of Harbour and Maple are titled Tide and Leaf, so "Idea 4" can match by title only
        // the takes of Idea. "Harbour bridge" meets the name of a song rather than its takes, and
        // no hint is expected.
        AppModel &m = make({memo("new", c.title, c.minutes), memo("h1", "Tide", 0), memo("h2", "Tide 2", 5 * kDay),
                            memo("m1", "Leaf", 10 * kDay), memo("m2", "Leaf 2", 15 * kDay),
                            memo("i1", "Idea 1", 20 * kDay), memo("i2", "Idea 2", 25 * kDay),
                            memo("i3", "Idea 3", 30 * kDay)},
                           sortOf({song("Harbour", {"h1", "h2"}), song("Maple", {"m1", "m2"}),
                                   song("Idea", {"i1", "i2", "i3"})},
                                  {"new"}));
        // Without an arrival record the play log and the title are both passed over, even with
        // Maple played ten minutes before. A connection still gives its song.
        if (c.arrived)
            m.newMemos().markArrived({"new"}, clock.now());
        ConnectionsFile file;
        if (c.bySound) {
            Connection tie = memoToSong("new", songID(*c.bySound));
            // h1 is a take of Harbour, the song named in each row that has a connection.
            tie.memoB = "h1";
            tie.score = 0.8;
            file.connections = {tie};
        }
        m.relations().setConnectionsFile(file);
        m.relations().setConnectionsReady(c.ready);
        if (c.playing)
            m.arrivals().playLog().add(songID(*c.playing), minute(c.minutes).addSecs(-600));
        const std::optional<std::pair<QUuid, QString>> offer = m.relations().looksLikeSong("new");
        if (c.offered) {
            // Stops this case before the offer is read through ->, which is undefined on an empty
            // optional.
            ASSERT_TRUE(offer.has_value());
            EXPECT_EQ(offer->first, songID(*c.offered));
            EXPECT_EQ(offer->second, *c.offered);
        } else {
            EXPECT_EQ(offer, std::nullopt);
        }
        // An ID that belongs to no memo gets no offer, whatever connections and plays the row has
        // set up.
        EXPECT_EQ(m.relations().looksLikeSong("not-in-the-library"), std::nullopt);
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

// A "not the same" answer holds song IDs inside its text. When a song's memos turn up under a new
// ID, the old ID in those texts has to be replaced, or the answer would no longer match the song
// it was given about.
TEST_F(LookupsTest, NotTheSameAnswersFollowTheSongsToTheirNewIDs)
{
    const QList<Song> before{song("Summer", {"a", "b"}), song("Rain", {"c", "d"})};
    // Rain's memos c and d are now in the song with the ID of "New", so Rain is carried to New
    // although the name differs too. Summer is still there but holds neither a nor b, which are
    // loose.
    AppModel &m = make({memo("a", "a"), memo("b", "b"), memo("c", "c"), memo("d", "d")},
                       sortOf({song("Summer", {"x"}), Song{songID("New"), "Drops", {}, {"c", "d"}, {}}}, {"a", "b"}));
    ConnectionsFile file;
    const QString rain = songKey(songID("Rain"));
    const QString fresh = songKey(songID("New"));
    file.notTheSame = {"memoToSong|zz|" + rain, "songToSong|" + rain, QStringLiteral("memoToMemo|a|b")};
    m.relations().setConnectionsFile(file);
    m.songsPage().carrySongIDs(before);
    // The memo and song parts of a memoToSong answer are kept in sorted order. Where "zz" falls
    // depends on the text of the new song's key, so the expected pair is sorted here rather than
    // written out.
    QStringList expectedPair{QStringLiteral("zz"), fresh};
    std::sort(expectedPair.begin(), expectedPair.end());
    EXPECT_EQ(m.relations().connectionsFile().notTheSame,
              (QStringList{"memoToSong|" + expectedPair.join('|'), "songToSong|" + fresh, "memoToMemo|a|b"}));
    // Checks that the connections have been written to disk by now, not what the file contains.
    EXPECT_TRUE(dataExists(QStringLiteral("connections.json")));
}

} // namespace
} // namespace vellory::testing
