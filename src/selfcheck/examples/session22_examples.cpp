/*
 * Works out examples for the connection finder and the window's opening place, and lists them
 * beside checks that other parts of the app supply. Each list entry holds its check as a callable,
 * so building the list runs no check; runExamples then walks it in order, calls each check once
 * and reports the verdict, or a skip where there is none. Two helpers turn plain lines of words
 * into the finder's input, so its example needs no recordings.
 */
#include "selfcheck/examples/session22_examples.h"

#include "analysis/connections/connection_finder.h"
#include "analysis/listening/lyric_search.h"
#include "analysis/listening/sound_label_rules.h"
#include "analysis/takes/section_match.h"
#include "app/window_frame.h"
#include "selfcheck/examples/verdict_lines.h"
#include "store/json_codec.h"
#include "ui/menus/brand_menu_panel.h"

#include <QTimeZone>

namespace vellory::Session22Tests {
namespace {

// Word i heard from 1 + 0.5 i s for 0.4 s, confidence 0.9.
QList<HeardWord> s22HeardWordsOf(const QString &line)
{
    // A nine-word line has its words start at 1, 1.5 and so on up to 5 s, the last ending at 5.4
    // s. That lies inside the 0 to 20 s section each memo is given below; a line of more than 38
    // words would run past its end.
    QList<HeardWord> words;
    const QStringList pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        words.append(HeardWord{pieces[i], 1 + 0.5 * double(i), 1.4 + 0.5 * double(i), 0.9});
    return words;
}

// Melody and chords are present but empty and the date is the same for each side, so only the sung
// words in the sections can tell these memos apart. A memo with no row in the table keeps its
// default sections.
ConnectionEngine::Side s22ExampleSide(const QString &id, const SectionMatch::Table &sections)
{
    ConnectionEngine::Side side;
    side.id = id;
    side.date = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    side.melody = std::vector<PitchNote>{};
    side.chords = std::vector<int>{};
    if (const auto found = sections.constFind(id); found != sections.constEnd())
        side.sections = *found;
    return side;
}

} // namespace

bool notTheSameExamplesHold()
{
    const QString sameLine = QStringLiteral("falling help keep falling cannot hold the light tonight");
    const QList<std::pair<QString, QString>> memos = {
        {QStringLiteral("loose"), sameLine},
        {QStringLiteral("mate"), sameLine},
        {QStringLiteral("other"), QStringLiteral("drifted far away from the bright harbour lights again")},
        {QStringLiteral("filler"), QStringLiteral("money honey sunny funny bunny running gunning stunning")},
    };
    QMap<QString, SectionMatch::MemoWords> words;
    for (const auto &[id, line] : memos)
        words.insert(id, SectionMatch::MemoWords{{SoundSection{0, 20}}, s22HeardWordsOf(line)});
    const SectionMatch::Table table = SectionMatch::makeTable(words);

    const QUuid songA = QUuid::createUuid();
    const QUuid songB = QUuid::createUuid();
    ConnectionFinder::Input input;
    for (const auto &memo : memos)
        input.sides.insert(memo.first, s22ExampleSide(memo.first, table));
    input.songs.insert(songA, {QStringLiteral("mate")});
    input.songs.insert(songB, {QStringLiteral("other"), QStringLiteral("filler")});
    input.loose = {QStringLiteral("loose")};
    input.gate.combined = ConnectionGate::kLowestCombined;

    // A loose memo's connection to a song names the song on its other side, memo B's.
    std::optional<Connection> found;
    for (const Connection &c : ConnectionFinder::find(input))
        if (c.memoA == QLatin1String("loose") && c.songB == songA) {
            found = c;
            break;
        }
    if (!found)
        return false;
    // The song ids are random but made once, above, so both searches see the same songs and the
    // connection ids can be compared. Only this answer changes between the two.
    input.notTheSame.insert(found->id);
    for (const Connection &c : ConnectionFinder::find(input))
        if (c.id == found->id)
            return false;

    const QStringList answers = {found->id, QStringLiteral("something|else")};
    ConnectionsFile older;
    older.version = 4;
    older.connections = {*found};
    older.notTheSame = answers;
    older.settled = QStringList{QStringLiteral("loose"), QStringLiteral("mate")};
    // The bytes must first decode as a plain ConnectionsFile. Otherwise an unreadable file could
    // pass for one whose connections were dropped on purpose.
    const Result<QByteArray> bytes = encodeStateJson(older);
    if (!bytes || !decodeStateJson<ConnectionsFile>(*bytes))
        return false;
    const ConnectionsFile taken = readConnectionsFile(*bytes, QString());
    return taken.notTheSame == answers && taken.connections.isEmpty() && !taken.settled;
}

bool windowOpeningPlaceExamplesHold()
{
    if (!windowPlaceExamplesHold())
        return false;
    // Across: (1512 - 1000) / 2 = 256. Down: 70 + (855 - 700) / 2 = 147.5, expected as 148.
    // Leaving out the area's top of 70 would fail here.
    return centredFrame(QRect(0, 70, 1512, 855), QSize(1000, 700)) == QRect(256, 148, 1000, 700);
}

QList<ExampleEntry> examplesLists()
{
    return {
        {QStringLiteral("the Remove row is red examples"),
         [] { return destructiveRed.light() == QColor::fromRgbF(229 / 255.f, 72 / 255.f, 77 / 255.f, 1.f); }},
        {QStringLiteral("question sheet words examples"), {}, false},
        {QStringLiteral("words in the same order examples"), [] { return sectionMatchSelfCheck(); }},
        {QStringLiteral("forgiving lyric search examples"), [] { return LyricSearch::selfCheck(); }},
        {QStringLiteral("a piano isn't a guitar examples"), [] { return soundLabelRulesSelfCheck(); }},
        {QStringLiteral("not the same stays not the same examples"), [] { return notTheSameExamplesHold(); }},
        {QStringLiteral("window opening place examples"), [] { return windowOpeningPlaceExamplesHold(); }},
    };
}

void runExamples()
{
    for (const ExampleEntry &list : examplesLists()) {
        // Calling an empty std::function throws std::bad_function_call, so an entry without a
        // check has to be caught before the call.
        if (list.holds)
            reportSelfTest(list.name, list.holds());
        else
            reportSkipped(list.name, skipReason(list));
    }
}

} // namespace vellory::Session22Tests
