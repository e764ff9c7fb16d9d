/*
 * Waits for new recordings to arrive and settle, then writes report lines and pass or fail checks
 * about where they went. session26ArrivalTest fills one ArrivalRun in its own frame and hands it
 * by reference to the steps, so the key, the fresh memos, the key song and the ranking have to be
 * set before the steps that read them. First come the steps that just read the library: a line for
 * each fresh recording, then the replays when an answer key was loaded. After them come
 * theSongSteps and chipStep, which do move memos, and each takes its move back through an
 * UndoFloor. The old rule is asked again at test time through titleKeySong and the suggested song,
 * while the present result is read from the library through songHolding.
 */
#include "selfcheck/session26/arrival_eval_check.h"

#include "analysis/connections/connection.h"
#include "analysis/listening/part_names.h"
#include "app/window_registry.h"
#include "devtools/eval/eval_report.h"
#include "model/app_model.h"
#include "model/arrivals/arrival_match.h"
#include "model/arrivals/arrivals_model.h"
#include "model/connections/connections_model.h"
#include "model/listening/listening_model.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/play_log.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session26/group4_rules.h"
#include "songs/name_words.h"
#include "songs/songs_model.h"
#include "songs/title_key.h"
#include "ui/design/environment/film_director.h"
#include "model/songspage/songs_page_model.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

QString arrivalTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The key song of the fixture arrivals: the song's title, or the name of the one who sings it.
const QRegularExpression &theSongPattern()
{
    // Built on the first call and kept. The match is unanchored and ignores case, so either
    // alternative may stand anywhere within a key song's name.
    static const QRegularExpression pattern(QStringLiteral("keep falling|maren"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Shared state of one test run. It holds app and checks by reference and is itself passed by
// reference into coroutines, so it has to stay in a frame that outlives them. The field order
// matters, because the test fills it by aggregate initialization.
struct ArrivalRun
{
    AppModel &app;
    Session24Tests::Checks &checks;
    QStringList prefixes;
    // Empty when no answer key could be loaded; answerKeyReplays dereferences it without asking,
    // so its caller tests it first.
    std::optional<EvalReport::Key> key;
    QList<Memo> fresh;
    // Set when the key has a song matching theSongPattern and the library has a song to pair with
    // it. theSongSteps dereferences it, so it runs just when this is set.
    std::optional<QUuid> theSong;
    QList<std::pair<QUuid, int>> ranked;

    // Uses ranked and theSong as they are at the time of the call, so a label asked for before
    // both are filled is built from empty values.
    QString label(const std::optional<QUuid> &song) const { return songLabel(song, ranked, theSong); }
};

std::optional<QUuid> songWithTitleKey(const QString &titleKey, const SongsModel &songs)
{
    // Several songs may carry the same key; the first in library order wins.
    for (const Song &song : songs.state().songs) {
        if (song.keys.contains(titleKey))
            return song.id;
    }
    return std::nullopt;
}

std::optional<QUuid> titleKeySong(const Memo &memo, const SongsModel &songs)
{
    // Reads originalTitle and not title, so a memo that has been renamed since it arrived still
    // gives the answer its incoming name would give. A title without a lead word gives no song.
    const std::optional<QString> lead = leadWord(nameWords(memo.originalTitle));
    return lead ? songWithTitleKey(*lead, songs) : std::nullopt;
}

// Pairs a list of memo ids, such as a key song's, with the library song that holds the largest
// number of them.
std::optional<QUuid> songSharingMostMemos(const QStringList &ids, const QList<Song> &songs)
{
    std::optional<QUuid> best;
    qsizetype bestCount = 0;
    for (const Song &song : songs) {
        const auto count = std::count_if(song.memoIDs.cbegin(), song.memoIDs.cend(), [&](const QString &id) { return ids.contains(id); });
        // The first song is taken even with a count of 0, and a later one has to beat the best
        // outright. Counts of 0, 3 and 3 give the second song; an empty song list gives nothing.
        if (!best || count > bestCount) {
            best = song.id;
            bestCount = count;
        }
    }
    return best;
}

// The song a memo is filed in now, or nothing when it is loose. The other steps use this as their
// test for filed or loose.
std::optional<QUuid> songHolding(const QString &memoID, const SongsModel &songs)
{
    const auto &places = songs.songByMemo();
    const auto it = places.constFind(memoID);
    return it == places.cend() ? std::nullopt : std::optional<QUuid>(it->first);
}

// What the earlier rule would answer for this memo: the name goes first, and the sound is asked
// when the name finds no song.
std::optional<QUuid> oldRuleSong(const Memo &memo, AppModel &app)
{
    if (const std::optional<QUuid> byName = titleKeySong(memo, app.songs()))
        return byName;
    // Until the connections are ready the sound half can't answer, so an empty result may mean
    // either no suggestion or not ready yet.
    if (app.relations().connectionsReady())
        return app.relations().connections().suggestedSongForMemo(memo.id);
    return std::nullopt;
}

bool matchedTo(const ArrivalMatch &match, const QUuid &song, bool mediumOnly)
{
    // With mediumOnly a strong match doesn't count, since that flag asks for an offer; without it
    // medium and anything stronger count. A weak match fails both ways.
    const bool strength = mediumOnly ? match.strength == ArrivalMatch::Strength::medium
                                     : match.strength != ArrivalMatch::Strength::weak;
    return strength && match.song == song;
}

QString removeCounter(const QString &title)
{
    // At least one space has to stand before the digits, and they have to end the title: "Idea 12"
    // gives "idea", while "Idea12" gives "idea12" and a bare "12" stays "12".
    static const QRegularExpression counter(QStringLiteral("\\s+\\d+$"));
    QString plain = title;
    plain.remove(counter);
    return plain.toLower();
}

// Explains a filing outside the key song by comparing the memo's title words with those of the
// other memos in the song it went to. The comparison is exact and the others' titles are
// lower-cased first, so counterless has to be in lower case to be counted as equal.
QString titleBracket(const Memo &memo, const QUuid &song, const QString &counterless, const SongsModel &songs)
{
    QList<Memo> others;
    for (const Memo &other : songs.memosOfSong(song)) {
        if (other.id != memo.id)
            others += other;
    }
    int same = 0;
    QSet<QString> titles;
    for (const Memo &other : others) {
        // A title with an underscore adds neither to the same-words count nor to the set of
        // different titles, yet its memo stays in the number of others that is printed.
        if (other.originalTitle.contains(QLatin1Char('_')))
            continue;
        const QString plain = removeCounter(other.originalTitle);
        if (!plain.isEmpty())
            titles.insert(plain);
        // A memo typed by hand still adds its title to the set above but isn't counted as carrying
        // the same words.
        if (!songs.handNamed().contains(other.id) && !plain.isEmpty() && plain == counterless)
            ++same;
    }
    return QStringLiteral(" [its title without a counter is ") +
           QString::number(counterless.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()) +
           QStringLiteral(" words, part words in it ") + QString::number(findPartNamesCached(counterless).size()) +
           QStringLiteral(", has an underscore ") + arrivalTF(memo.originalTitle.contains(QLatin1Char('_'))) +
           QStringLiteral("; ") + QString::number(same) + QStringLiteral(" of the song's ") + QString::number(others.size()) +
           QStringLiteral(" other memos carry the same words, which carry ") + QString::number(titles.size()) +
           QStringLiteral(" different titles in all; typed by hand ") + arrivalTF(songs.handNamed().contains(memo.id)) +
           QStringLiteral("]");
}

struct Tallies
{
    // filed and offered exclude each other, so what is left of the total is loose without an
    // offer. renamed counts among the filed, and rightNumber among the renamed, so rightNumber
    // can't exceed renamed.
    int filed = 0, offered = 0, renamed = 0, rightNumber = 0;
};

// Writes the before and now line for one recording and raises the tallies the closing check
// compares. It reads the library without changing it, so it has to run before the steps that move
// memos.
void recordingLine(ArrivalRun &run, const Memo &memo, Tallies &tallies)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    // Stays as it is when the old rule finds no song by name and none by sound, or when the
    // connections aren't ready for the sound half.
    QString before = QStringLiteral("left loose, nothing offered");
    if (const std::optional<QUuid> byName = titleKeySong(memo, songs))
        before = QStringLiteral("filed by its name into ") + run.label(byName);
    else if (app.relations().connectionsReady()) {
        if (const std::optional<QUuid> bySound = app.relations().connections().suggestedSongForMemo(memo.id))
            before = QStringLiteral("filed by its sound into ") + run.label(bySound);
    }
    QString now;
    if (const std::optional<QUuid> song = songHolding(memo.id, songs)) {
        ++tallies.filed;
        // An unchanged title is how a filed memo is told from a filed and renamed one; there is no
        // separate flag for it here.
        const bool kept = memo.title == memo.originalTitle;
        const NameWords::Take take = NameWords::parseTake(memo.title);
        QStringList names;
        for (const Memo &other : songs.memosOfSong(*song)) {
            // The memo itself and the other new arrivals are left out, so its number is judged
            // against the names that were in the song before this batch.
            if (other.id != memo.id && !startsWithAny(other.id, run.prefixes))
                names += other.title;
        }
        // The next free number for this base among those names. With next at 5 the line below
        // reports that the others go up to 4.
        const qint64 next = nextTakeNumber(take.base, names, 0);
        if (!kept) {
            ++tallies.renamed;
            if (takeNumberRight(take.number, next))
                ++tallies.rightNumber;
        }
        now = QStringLiteral("filed into ") + run.label(song);
        // Two optionals are compared, so with no key song known this holds for whatever song the
        // memo went to, and the title details are added then as well.
        if (run.theSong != song) {
            if (const std::optional<QString> counterless = dropTrailingNumber(memo.originalTitle))
                now += titleBracket(memo, *song, *counterless, songs);
        }
        // A name without a number is printed as the first of its kind; whether that is right was
        // decided by takeNumberRight above.
        now += kept ? QStringLiteral(", name kept")
                    : QStringLiteral(", named in the song's style with number ") +
                          (take.number ? QString::number(*take.number) : QStringLiteral("none (the first of its kind)")) +
                          QStringLiteral(" (the others of its kind there go up to ") + QString::number(next - 1) +
                          QStringLiteral(")");
    } else {
        const std::optional<std::pair<QUuid, QString>> offer = app.relations().looksLikeSong(memo.id);
        // Asked whether or not there is an offer, because its summary is printed in both cases and
        // says why nothing was offered.
        const ArrivalMatch match = app.arrivals().matchArrival(memo);
        if (offer) {
            ++tallies.offered;
            now = QStringLiteral("loose, offered ") + run.label(offer->first) + QStringLiteral(" (") + match.summary() +
                  QStringLiteral(")");
        } else {
            now = QStringLiteral("loose, nothing offered (") + match.summary() + QStringLiteral(")");
        }
    }
    // A memo without a duration is written as 0 s; 12.5 is rounded away from zero to 13.
    const long seconds = std::lround(memo.duration.value_or(0));
    run.checks.add(QStringLiteral("recorded ") + QLocale().toString(memo.date.toLocalTime(), QStringLiteral("d MMM HH:mm")) +
                   QStringLiteral(", ") + QString::number(seconds) + QStringLiteral(" s [") +
                   app.listening().shownLabels(memo).mid(0, 3).join(QStringLiteral(", ")) +
                   QStringLiteral("]: BEFORE ") + before + QStringLiteral(". NOW ") + now);
}

// An empty result covers two cases: the key doesn't list the memo, or lists it without a song.
std::optional<QString> keySongOfMemo(const EvalReport::Key &key, const QString &memoID)
{
    const auto it = key.memos.constFind(memoID);
    return it == key.memos.cend() ? std::nullopt : it->song;
}

// The key song that the largest number of a library song's memos belong to, which ties a library
// song to the key without comparing names.
std::optional<QString> keySongOfSong(const QUuid &songID, const QString &apartFrom, const SongsModel &songs,
                                     const EvalReport::Key &key)
{
    const auto song = std::find_if(songs.state().songs.cbegin(), songs.state().songs.cend(),
                                   [&](const Song &s) { return s.id == songID; });
    if (song == songs.state().songs.cend())
        return std::nullopt;
    // The map holds the counts and the list the order of first appearance. A QMap walks its keys
    // sorted, so without the list a tie would go to the alphabetically first name.
    QMap<QString, int> counts;
    QStringList order;
    for (const QString &id : song->memoIDs) {
        // The memo being judged gets no vote, since otherwise it would help to prove its own
        // placement right.
        if (id == apartFrom)
            continue;
        if (const std::optional<QString> keySong = keySongOfMemo(key, id)) {
            if (!counts.contains(*keySong))
                order += *keySong;
            ++counts[*keySong];
        }
    }
    std::optional<QString> best;
    for (const QString &candidate : order) {
        // A later candidate needs strictly more: memos keyed B, A, A, B give 2 to each, and B
        // stays because it came first.
        if (!best || counts.value(candidate) > counts.value(*best))
            best = candidate;
    }
    return best;
}

// A placement is right when the memo's key song is also the leading key song of the other memos
// there. With a memo keyed X, others keyed X, X and Y make it right; a song whose other memos
// aren't in the key makes it wrong, as does a memo the key gives no song.
bool judgedRight(const QString &memoID, const QUuid &song, const SongsModel &songs, const EvalReport::Key &key)
{
    const std::optional<QString> own = keySongOfMemo(key, memoID);
    return own && own == keySongOfSong(song, memoID, songs, key);
}

// Replays the arrival rules over the memos that were there before, as if each were new, and scores
// them against the key. It needs run.key set, moves nothing, and has no co_await, so the library
// isn't changed by other main thread work between two loops.
void answerKeyReplays(ArrivalRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    const EvalReport::Key &key = *run.key;
    // The memos from before this batch. The replays go over these, so the new recordings don't
    // affect their own yardstick.
    QList<Memo> already;
    for (const Memo &memo : songs.allMemos()) {
        if (!startsWithAny(memo.id, run.prefixes))
            already += memo;
    }
    QList<std::pair<QString, QDateTime>> rows;
    for (const AutoSortedRow &row : app.arrivals().autoSorted())
        rows += {row.memoID, row.date};
    const int recent = recentPlacementsOfOthers(rows, run.prefixes, app.clock().now());
    run.checks.note(QStringLiteral("none of ") + QString::number(already.size()) +
                        QStringLiteral(" memos already there was filed or renamed by the arrivals (") +
                        QString::number(recent) + QStringLiteral(" filed in the last hour)"),
                    recent == 0);
    // Copied once, so the loops below look up placements in one fixed table.
    const QHash<QString, std::pair<QUuid, QString>> snapshot = songs.songByMemo();
    const auto placed = [&](const QString &id) {
        const auto it = snapshot.constFind(id);
        return it == snapshot.cend() ? std::nullopt : std::optional<QUuid>(it->first);
    };

    int beforeRight = 0, beforeWrong = 0, nowRight = 0, nowWrong = 0, offeredRight = 0, offeredWrong = 0;
    QList<std::pair<double, bool>> matches;
    for (const Memo &memo : already) {
        QList<ReplayLink> links;
        for (const Connection &connection : app.arrivals().connectionsOfMemo(memo.id)) {
            // A connection may name the memo on either side, so the far end is whichever id isn't
            // this one.
            const QString other = connection.memoA == memo.id ? connection.memoB : connection.memoA;
            links += ReplayLink{connection.kind == Connection::songToSong, placed(other), connection.score};
        }
        const std::optional<ReplayCandidate> best = bestReplayCandidate(links);
        // Without a candidate neither rule would have done anything, and the memo enters none of
        // the tallies.
        if (!best)
            continue;
        const bool right = judgedRight(memo.id, best->song, songs, key);
        // Both arms are int variables, so the conditional yields the variable itself and ++ raises
        // the chosen tally. The old rule is taken to file each candidate, which makes this pair
        // the total.
        ++(right ? beforeRight : beforeWrong);
        matches += {best->score, right};
        // Splits that same total by score. If 14 were filed before, 10 right and 4 wrong, and the
        // threshold passes 8 and 1 of them, then 2 right and 3 wrong become offers.
        if (filedBySound(best->score))
            ++(right ? nowRight : nowWrong);
        else
            ++(right ? offeredRight : offeredWrong);
    }
    run.checks.note(QStringLiteral("by sound, as if each memo there had just arrived: before, ") +
                        QString::number(beforeRight + beforeWrong) + QStringLiteral(" would be filed (") +
                        QString::number(beforeRight) + QStringLiteral(" right, ") + QString::number(beforeWrong) +
                        QStringLiteral(" wrong); now ") + QString::number(nowRight + nowWrong) +
                        QStringLiteral(" are filed (") + QString::number(nowRight) + QStringLiteral(" right, ") +
                        QString::number(nowWrong) + QStringLiteral(" wrong) and ") +
                        QString::number(offeredRight + offeredWrong) + QStringLiteral(" are offered their song instead (") +
                        QString::number(offeredRight) + QStringLiteral(" right, ") + QString::number(offeredWrong) +
                        QStringLiteral(" wrong): no more wrong filings than before"),
                    nowWrong <= beforeWrong);
    run.checks.add(QStringLiteral("those matches by how alike they are (right or wrong): ") +
                   textListLiteral(scoreLines(matches)));

    QList<std::pair<QUuid, QString>> idsAndNames;
    for (const Song &song : songs.state().songs)
        idsAndNames += {song.id, song.name};
    int own = 0, another = 0;
    for (const Memo &memo : already) {
        // A memo the old rule files by name isn't news; this loop counts what the whole-name rule
        // adds.
        if (titleKeySong(memo, songs))
            continue;
        const std::optional<QUuid> named = NameWords::songInTitle(memo.originalTitle, idsAndNames);
        if (!named)
            continue;
        // A memo already sitting in the named song counts as its own even when the key is silent
        // about it; otherwise the key decides. A single one under another fails the check.
        ++((placed(memo.id) == named || judgedRight(memo.id, *named, songs, key)) ? own : another);
    }
    run.checks.note(QStringLiteral("by name, the new rule (a title that starts with a song's whole name) would file ") +
                        QString::number(own + another) + QStringLiteral(" memos the old one didn't: ") +
                        QString::number(own) + QStringLiteral(" into their own song, ") + QString::number(another) +
                        QStringLiteral(" into another"),
                    another == 0);

    int stillByName = 0, placeRight = 0, placeWrong = 0;
    for (const Memo &memo : already) {
        const std::optional<QUuid> place = titleKeySong(memo, songs);
        if (!place)
            continue;
        // Where the title is common in that song the name no longer files the memo but offers the
        // song, so the key judges just this group. The rest go on being filed and are merely
        // counted.
        if (app.arrivals().titleIsCommonInSong(memo, *place))
            ++(judgedRight(memo.id, *place, songs, key) ? placeRight : placeWrong);
        else
            ++stillByName;
    }
    run.checks.add(QStringLiteral("by a place's name, as if each memo there had just arrived: ") +
                   QString::number(stillByName) + QStringLiteral(" would still be filed by their name; ") +
                   QString::number(placeRight + placeWrong) +
                   QStringLiteral(" carry only a place's name for a song of that place's recordings and are offered the "
                                  "song now, not filed (by the answer key ") +
                   QString::number(placeRight) + QStringLiteral(" of those filings were right, ") +
                   QString::number(placeWrong) + QStringLiteral(" wrong)"));

    int sitRight = 0, sitWrong = 0;
    for (const Memo &memo : already) {
        // A memo that sits in a song but has no key song can't be judged and is skipped. A loose
        // one without a key song stays in, and counts as wrong if the rule finds a sitting for it.
        if (!keySongOfMemo(key, memo.id) && placed(memo.id))
            continue;
        SongDates dates;
        for (const Song &song : songs.state().songs) {
            QList<QDateTime> memoDates;
            for (const QString &id : song.memoIDs) {
                // The memo's own date has to stay out, or it would be found recorded next to
                // itself. Ids without a memo in the library have no date to give and are left out
                // too.
                if (id != memo.id && songs.memos().contains(id))
                    memoDates += songs.memos().value(id).date;
            }
            dates += {song.id, memoDates};
        }
        const std::optional<QUuid> sitting = songRecordedNear(memo.date, dates);
        if (!sitting)
            continue;
        ++(judgedRight(memo.id, *sitting, songs, key) ? sitRight : sitWrong);
    }
    run.checks.add(QStringLiteral("by the sitting (recorded within an hour of one song's memos and no other's), as if "
                                  "each memo there had just arrived: ") +
                   QString::number(sitRight + sitWrong) + QStringLiteral(" would be offered a song, ") +
                   QString::number(sitRight) + QStringLiteral(" their own (") +
                   QString::number(sharePercent(sitRight, sitWrong)) +
                   QStringLiteral("%). It is only ever offered, never filed"));
}

// Checks the key song's clips in three rounds: where they are now, what is offered after a
// pretended play, and what is offered after one clip is put in by hand. Needs run.theSong set, and
// restores both the play log and the move.
QCoro::Task<> theSongSteps(ArrivalRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    // A copy, so the id the lambdas below compare with stays the same across the awaits.
    const QUuid theSong = *run.theSong;
    QList<QDateTime> dates;
    for (const Memo &memo : run.fresh)
        dates += memo.date;
    // The split hands back positions in the list of dates, which was built in the order of
    // run.fresh; the two have to keep the same order for the lookups below to hit the right memos.
    const ClipSplit split = splitClips(dates);
    QList<Memo> clips, others;
    for (int i : split.clips)
        clips += run.fresh[i];
    for (int i : split.others)
        others += run.fresh[i];
    const auto count = [](const QList<Memo> &memos, const std::function<bool(const Memo &)> &test) {
        return int(std::count_if(memos.cbegin(), memos.cend(), test));
    };
    // An optional compared with a plain id is false when it is empty, so a loose memo isn't in the
    // song here.
    const auto inNow = [&](const Memo &m) { return songHolding(m.id, songs) == theSong; };
    const auto elsewhereNow = [&](const Memo &m) {
        const std::optional<QUuid> song = songHolding(m.id, songs);
        return song && *song != theSong;
    };
    // Accepts medium and stronger, while offered below takes medium alone. The wider test suits
    // the recordings that shouldn't be drawn to the song in either way.
    const auto matched = [&](const Memo &m) { return matchedTo(app.arrivals().matchArrival(m), theSong, false); };
    const auto offered = [&](const Memo &m) { return matchedTo(app.arrivals().matchArrival(m), theSong, true); };
    // The old rule is asked now, after the batch has been handled, so it answers from the library
    // as it stands at this moment.
    const int intoItBefore = count(clips, [&](const Memo &m) { return oldRuleSong(m, app) == theSong; });
    const int elsewhereBefore = count(clips, [&](const Memo &m) {
        const std::optional<QUuid> song = oldRuleSong(m, app);
        return song && *song != theSong;
    });
    const int clipsElsewhereNow = count(clips, elsewhereNow);
    const int othersTaken = count(others, [&](const Memo &m) { return inNow(m) || matched(m); });
    // Clips still loose don't fail this check. It fails when a clip sits in another song, or when
    // one of the others is in this song or matched to it.
    run.checks.note(QStringLiteral("Maren's marking: ") + QString::number(clips.size()) +
                        QStringLiteral(" clips are for THE SONG, ") + QString::number(others.size()) +
                        QStringLiteral(" are not. Of the ") + QString::number(clips.size()) + QStringLiteral(": BEFORE ") +
                        QString::number(intoItBefore) + QStringLiteral(" went into it and ") +
                        QString::number(elsewhereBefore) + QStringLiteral(" into another song; NOW ") +
                        QString::number(count(clips, inNow)) + QStringLiteral(" in it, ") +
                        QString::number(clipsElsewhereNow) + QStringLiteral(" in another song. Of the ") +
                        QString::number(others.size()) + QStringLiteral(" others, ") + QString::number(othersTaken) +
                        QStringLiteral(" are put in or offered THE SONG"),
                    clipsElsewhereNow == 0 && othersTaken == 0);

    QList<Memo> loose;
    for (const Memo &clip : clips) {
        if (!songHolding(clip.id, songs))
            loose += clip;
    }
    // The rounds below need a loose clip to offer or move; with none left there is nothing to try.
    if (loose.isEmpty())
        co_return;
    const Memo first = loose.first();
    PlayLog &log = app.arrivals().playLog();
    // The real plays are kept and put back a few lines down. No co_await stands between, so other
    // main thread work doesn't see the made-up log, and a new early return here would have to
    // restore it too.
    const QList<PlayLog::Play> keptPlays = log.plays();
    // One play, 300 seconds before the first loose clip, stands in for the whole log.
    log.setPlays({PlayLog::Play{songKey(theSong), first.date.addSecs(-300)}});
    const int offeredClips = count(loose, offered);
    // The other recordings ought not to gain an offer from the play, so this has to be 0 while
    // each loose clip has to be offered.
    const int earlier = count(others, [&](const Memo &m) { return !songHolding(m.id, songs) && offered(m); });
    log.setPlays(keptPlays);
    run.checks.note(QStringLiteral("with THE SONG played here five minutes before the first clip, ") +
                        QString::number(offeredClips) + QStringLiteral(" of the ") + QString::number(loose.size()) +
                        QStringLiteral(" loose clips are offered it (\"This could be…\" with Add), and ") +
                        QString::number(earlier) + QStringLiteral(" of the day's earlier recordings"),
                    earlier == 0 && offeredClips == loose.size());
    // The last round moves one clip and looks at the rest, so it needs at least two.
    if (loose.size() < 2)
        co_return;
    // Counted before the move, to show what is matched without it. It is reported but not part of
    // the condition.
    const int asThingsStand = count(loose, matched);
    // The move's own step is the only one taken back.
    const UndoFloor beforeMove(songs);
    app.songsPage().moveMemo(first.id, theSong);
    co_await pause(400, &app);
    // The moved clip is left out: with 4 loose clips the other 3 have to be offered the song.
    const int restOffered = count(loose.mid(1), offered);
    beforeMove.undoToFloor(songs);
    co_await pause(400, &app);
    // Tests that the undo really left the library as it was, not just that it was called.
    const bool outAgain = !songHolding(first.id, songs);
    run.checks.note(QStringLiteral("with nothing played here, ") + QString::number(asThingsStand) + QStringLiteral(" of the ") +
                        QString::number(loose.size()) +
                        QStringLiteral(" loose clips are offered THE SONG as things stand (by being recorded with a clip "
                                       "already in it, when one is); after one more is put in it, ") +
                        QString::number(restOffered) + QStringLiteral(" of the other ") + QString::number(loose.size() - 1) +
                        QStringLiteral(" are offered it, as recorded with it; Ctrl+Z takes the one out again (") +
                        arrivalTF(outAgain) + QStringLiteral(")"),
                    restOffered == loose.size() - 1 && outAgain);
}

// Finds a recording that has an offer, opens it, presses Add in the real window and takes the
// filing back.
QCoro::Task<> chipStep(ArrivalRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    // A QPointer turns null if the window is destroyed during one of the awaits, which is why it
    // is tested again right before the click.
    QPointer<QWidget> window = mainWindowForTests();
    std::optional<Memo> memo;
    for (const Memo &candidate : run.fresh) {
        if (!songHolding(candidate.id, songs) && app.relations().looksLikeSong(candidate.id)) {
            memo = candidate;
            break;
        }
    }
    // Asked again because the loop keeps the memo and not its offer; the offer's song is what the
    // click is later checked against.
    const std::optional<std::pair<QUuid, QString>> offer = memo ? app.relations().looksLikeSong(memo->id) : std::nullopt;
    if (!window || !memo || !offer) {
        // Recorded as a line without a condition, so a batch in which nothing was offered doesn't
        // fail the test.
        run.checks.add(QStringLiteral("no new recording was offered a song, so the chip and Add were not pressed here "
                                      "(they are in the made up library's test)"));
        co_return;
    }
    // The id and the song are copied out, since the offer may be gone once the memo is filed.
    const QString memoID = memo->id;
    const QUuid offeredSong = offer->first;
    // Leaves the song page and goes to the tab first, so that the memo is then shown in a known
    // place.
    app.backFromSongPage();
    app.navigation().showTab(AppTab::all);
    co_await pause(500, &app);
    app.study().showSong(memoID);
    const QString chipMark = QStringLiteral("couldbe:") + memoID;
    const QString addMark = QStringLiteral("couldbe:add:") + memoID;
    QCoro::Task<bool> addWait = waitUntil(3, [addMark] { return markExists(addMark); }, &app);
    // Waits up to 3 seconds for the Add mark. The result isn't read, because a mark that didn't
    // come shows up below as no point to click.
    co_await std::move(addWait);
    co_await pause(500, &app);
    const bool chipShown = markExists(chipMark);
    bool clicked = false;
    // Only the click's own step is taken back.
    const UndoFloor beforeClick(songs);
    if (window) {
        // The position is looked up just before the click, after the pauses, so a layout that
        // moved meanwhile doesn't spoil it.
        if (const std::optional<QPointF> point = markPoint(addMark, window)) {
            clicked = true;
            co_await click(windowPointFromWidgetPoint(window, *point), window);
        }
    }
    QCoro::Task<bool> inWait = waitUntil(2, [&songs, memoID, offeredSong] { return memoIsInSong(memoID, offeredSong, songs); }, &app);
    const bool inSong = co_await std::move(inWait);
    beforeClick.undoToFloor(songs);
    co_await pause(400, &app);
    // Without a click the memo is loose anyway and this is true, so it proves something just
    // together with clicked and inSong.
    const bool outAgain = !songHolding(memoID, songs);
    run.checks.note(QStringLiteral("a memo offered a song shows \"This could be…\" (") + arrivalTF(chipShown) +
                        QStringLiteral(") with Add; one click (") + arrivalTF(clicked) +
                        QStringLiteral(") puts it in the song (") + arrivalTF(inSong) +
                        QStringLiteral("); Ctrl+Z takes it out again (") + arrivalTF(outAgain) + QStringLiteral(")"),
                    chipShown && clicked && inSong && outAgain);
}

} // namespace

QList<Memo> sortedByDate(QList<Memo> memos)
{
    // A stable sort, so memos with the same date keep the order they came in.
    std::stable_sort(memos.begin(), memos.end(), [](const Memo &a, const Memo &b) { return a.date < b.date; });
    return memos;
}

bool memoIsInSong(const QString &memoID, const QUuid &songID, const SongsModel &songs)
{
    // False for a loose memo too, because an empty optional equals no id.
    return songHolding(memoID, songs) == songID;
}

// Runs the whole check on the main thread and gives back the report's verdict. The waits come
// first, then the reading, and the steps that move memos last.
QCoro::Task<bool> session26ArrivalTest(AppModel &app)
{
    Session24Tests::Checks checks;
    // The empty places are fresh, theSong and ranked, which are filled below once the arrivals
    // have settled.
    ArrivalRun run{app, checks, newPrefixes(Defaults::shared().stringValue(QStringLiteral("devNewPrefixes"))),
                   EvalReport::loadEvalKey(EvalReport::answerKeyPath()), {}, std::nullopt, {}};
    SongsModel &songs = app.songs();
    const QStringList prefixes = run.prefixes;
    // Waits up to 120 seconds for the first new memo to be listed. The lambda holds its own copy
    // of the prefixes.
    QCoro::Task<bool> arrived = waitUntil(
        120,
        [&songs, prefixes] {
            const QList<Memo> all = songs.allMemos();
            return std::any_of(all.cbegin(), all.cend(), [&](const Memo &m) { return startsWithAny(m.id, prefixes); });
        },
        &app);
    co_await std::move(arrived);
    // An empty queue and an idle listener are also what the app shows before it starts on a
    // recording, so the next wait isn't begun at once.
    co_await pause(3000, &app);
    // Allows up to 900 seconds for both the queue and the listener. The result isn't read; after a
    // timeout the test judges what is there.
    QCoro::Task<bool> settled = waitUntil(
        900, [&app] { return app.arrivals().arrivals().isEmpty() && app.listener().isIdle(); }, &app);
    co_await std::move(settled);
    co_await pause(2500, &app);

    QList<Memo> fresh;
    for (const Memo &memo : songs.allMemos()) {
        if (startsWithAny(memo.id, prefixes))
            fresh += memo;
    }
    run.fresh = sortedByDate(fresh);
    // Without a new recording there is nothing to judge, and the test fails here with a note
    // instead of the report.
    if (run.fresh.isEmpty()) {
        harnessNote(QStringLiteral("Arrival test: none of the new recordings is in the library (prefixes ") +
                    QString::number(prefixes.size()) + QStringLiteral("). Holds: false"));
        co_return false;
    }
    if (run.key && !run.key->songs.isEmpty()) {
        for (const EvalReport::Key::Song &keySong : run.key->songs) {
            if (theSongPattern().match(keySong.name).hasMatch()) {
                // The key has its own song names and memo lists, so the library song is found
                // through shared memo ids. The first key song that matches decides, and the loop
                // stops there.
                run.theSong = songSharingMostMemos(keySong.memos, songs.state().songs);
                break;
            }
        }
    }
    QList<std::pair<QUuid, int>> counts;
    for (const Song &song : songs.state().songs)
        counts += {song.id, int(song.memoIDs.size())};
    // Has to be filled before the line below, which is the first to call run.label.
    run.ranked = rankedByMemoCount(counts);
    checks.add(QStringLiteral("the library has ") + QString::number(songs.allMemos().size()) + QStringLiteral(" memos in ") +
               QString::number(songs.state().songs.size()) + QStringLiteral(" songs; ") +
               QString::number(run.fresh.size()) +
               QStringLiteral(" new recordings; the song the new melodies are for is ") + run.label(run.theSong) +
               QStringLiteral("; Sort and name new recordings is ") +
               (Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy")) ? QStringLiteral("on")
                                                                                 : QStringLiteral("off")));
    Tallies tallies;
    for (const Memo &memo : run.fresh)
        recordingLine(run, memo, tallies);
    const int count = int(run.fresh.size());
    // With 12 recordings, 7 filed and 3 offered, 2 are left loose. The condition compares the
    // renamed ones alone, so it also holds when nothing was renamed.
    checks.note(QString::number(count) + QStringLiteral(" new recordings: ") + QString::number(tallies.filed) +
                    QStringLiteral(" filed, ") + QString::number(tallies.offered) + QStringLiteral(" offered a song, ") +
                    QString::number(count - tallies.offered - tallies.filed) +
                    QStringLiteral(" left loose; every one filed and renamed has a number past the others of its kind (") +
                    QString::number(tallies.rightNumber) + QStringLiteral(" of ") + QString::number(tallies.renamed) +
                    QStringLiteral(")"),
                tallies.rightNumber == tallies.renamed);
    // Comes before the steps that move memos, so the replays see the library as the arrivals left
    // it.
    if (run.key)
        answerKeyReplays(run);
    if (run.theSong) {
        QCoro::Task<> songSteps = theSongSteps(run);
        co_await std::move(songSteps);
    }
    QCoro::Task<> chip = chipStep(run);
    co_await std::move(chip);
    co_return checks.report(QStringLiteral("Arrival test"));
}

} // namespace vellory
