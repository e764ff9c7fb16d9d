/*
 * Judges the checks' findings by fixed limits and turns them into notes, from values handed in and
 * without touching the app. Several rules work in pairs: the ranking gives songLabel its places,
 * newPrefixes feeds startsWithAny, and logoEntry words what logoKeepsSteps decides. The functions
 * keep no state between calls, but some rely on the order of their input: dates oldest first,
 * songs already ranked, marker starts sorted.
 */
#include "selfcheck/session26/group4_rules.h"

#include "model/arrivals/arrival_match.h"
#include "songs/name_words.h"
#include "ui/design/art/logo_image.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace vellory {

// "Blue Sky" gives "BlueSky_Verse_MelodyChords_2", "Blue Sky chorus idea V2" and
// "blue-sky-bridge-03".
NamingFixtures namingFixtures(const QString &songName)
{
    QString dropped = songName;
    dropped.remove(QLatin1Char(' '));
    QString dashed = songName.toLower();
    dashed.replace(QLatin1Char(' '), QLatin1Char('-'));
    return {dropped + QStringLiteral("_Verse_MelodyChords_2"), songName + QStringLiteral(" chorus idea V2"),
            dashed + QStringLiteral("-bridge-03")};
}

// Dropping the empty pieces matters to startsWithAny: every id starts with an empty prefix, so one
// stray comma would make all memos count as new.
QStringList newPrefixes(const QString &text) { return text.split(QLatin1Char(','), Qt::SkipEmptyParts); }

bool startsWithAny(const QString &id, const QStringList &prefixes)
{
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &p) { return id.startsWith(p); });
}

QList<std::pair<QUuid, int>> rankedByMemoCount(const QList<std::pair<QUuid, int>> &songs)
{
    QList<std::pair<QUuid, int>> ranked = songs;
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return ranked;
}

QString songLabel(const std::optional<QUuid> &song, const QList<std::pair<QUuid, int>> &ranked,
                  const std::optional<QUuid> &theSong)
{
    if (!song)
        return QStringLiteral("no song");
    // The number is the place in `ranked` counted from 1, and THE SONG takes up a place too: if it
    // ranks first, the next one is "song 2". A song that is not in the list ends up as "no song"
    // below.
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        if (ranked[i].first != *song)
            continue;
        const QString count = QStringLiteral(" (") + QString::number(ranked[i].second) + QStringLiteral(" memos)");
        if (theSong && *theSong == *song)
            return QStringLiteral("THE SONG") + count;
        return QStringLiteral("song ") + QString::number(i + 1) + count;
    }
    return QStringLiteral("no song");
}

qint64 nextTakeNumber(const QString &part, const QStringList &names, qint64 from)
{
    // `from` is the floor: takes under it change nothing. From 2, with takes 1 and 4 and one name
    // without a number, the highest is 4 and the answer 5.
    qint64 highest = from;
    for (const QString &name : names) {
        const NameWords::Take take = NameWords::parseTake(name);
        if (take.base == part)
            highest = std::max(highest, take.number.value_or(1));
    }
    return highest + 1;
}

// Next 4: take 4 or 6 is right, take 3 is wrong, and no take at all is wrong too.
bool takeNumberRight(const std::optional<qint64> &take, qint64 next) { return take ? *take >= next : next == 1; }

ClipSplit splitClips(const QList<QDateTime> &dates)
{
    ClipSplit split;
    if (dates.isEmpty())
        return split;
    // The last date stands for the newest without a search, so the list must come sorted. For
    // 10:00, 10:05 and 10:08, the first lies 480 s back and goes to the others, while 180 s and 0
    // s make indexes 1 and 2 clips.
    const QDateTime newest = dates.last();
    for (int i = 0; i < dates.size(); ++i)
        (dates[i].secsTo(newest) <= 360 ? split.clips : split.others) += i;
    return split;
}

std::optional<ReplayCandidate> bestReplayCandidate(const QList<ReplayLink> &links)
{
    std::optional<ReplayCandidate> best;
    for (const ReplayLink &link : links) {
        if (link.songToSong || !link.otherSong)
            continue;
        // Strictly greater, so that an equal score does not replace the earlier link.
        if (!best || link.score > best->score)
            best = ReplayCandidate{*link.otherSong, link.score};
    }
    return best;
}

bool filedBySound(double score) { return score >= kStrongSoundScore; }

long sharePercent(int right, int wrong)
{
    // 5 right and 3 wrong make 62.5, which rounds to 63; the zero test keeps the division from
    // running on an empty count.
    const int total = right + wrong;
    return total == 0 ? 0 : std::lround(double(right) * 100.0 / double(total));
}

QStringList scoreLines(QList<std::pair<double, bool>> matches)
{
    // Sorted by the full score, before the text cuts it to two decimals, so two lines may show the
    // same number and still be in order. The list is the function's own copy.
    std::stable_sort(matches.begin(), matches.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList lines;
    for (const auto &[score, right] : matches)
        lines += QString::asprintf("%.2f", score) + (right ? QStringLiteral(" right") : QStringLiteral(" wrong"));
    return lines;
}

int recentPlacementsOfOthers(const QList<std::pair<QString, QDateTime>> &rows, const QStringList &prefixes,
                             const QDateTime &now)
{
    const QDateTime since = now.addSecs(-3600);
    // A row exactly one hour old is left out, as the comparison is strict.
    return int(std::count_if(rows.cbegin(), rows.cend(), [&](const auto &row) {
        return !startsWithAny(row.first, prefixes) && row.second > since;
    }));
}

// Groups a marker's sentence under a short key, so that different wordings of one reason count
// together. The tests run from top to bottom and the first match wins.
QString markerReasonKey(const QString &text)
{
    if (text.startsWith(QLatin1String("Comes back")))
        return QStringLiteral("comes back");
    if (text.startsWith(QLatin1String("It lifts")))
        return QStringLiteral("lifts");
    if (text.startsWith(QLatin1String("It drops")))
        return QStringLiteral("drops back");
    // Sentences that begin with "Voice" are kept out here: "Voice and piano come in." ends like
    // the others but belongs to the next test.
    if ((text.endsWith(QLatin1String("comes in.")) || text.endsWith(QLatin1String("come in."))) &&
        !text.startsWith(QLatin1String("Voice")))
        return QStringLiteral("playing comes in");
    if (text.startsWith(QLatin1String("Voice and")))
        return QStringLiteral("voice and playing together");
    // Anything else is its own key, without the dots at either end and in lower case: "New part."
    // becomes "new part".
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char('.'))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char('.'))
        --to;
    return text.mid(from, to - from).toLower();
}

StretchCount countMusicStretches(const std::vector<bool> &musicSeconds, const QList<double> &markerStarts)
{
    StretchCount count;
    const int seconds = int(musicSeconds.size());
    // 100 seconds give 0 to 44, 45 to 89 and 90 to 99. The last has only 10 seconds and can't
    // reach the 15 of music, so it is passed over.
    for (int start = 0; start < seconds; start += 45) {
        const int end = std::min(start + 45, seconds);
        const auto music = std::count(musicSeconds.begin() + start, musicSeconds.begin() + end, true);
        if (music < 15)
            continue;
        ++count.music;
        // The end is not part of the stretch: a marker at 45.0 counts for the second one only,
        // never for both.
        const bool marked = std::any_of(markerStarts.cbegin(), markerStarts.cend(),
                                        [&](double t) { return t >= start && t < end; });
        if (!marked)
            ++count.unmarked;
    }
    return count;
}

int closeMarkerPairs(const QList<double> &sortedStarts)
{
    int pairs = 0;
    // Starts at 0, 5 and 10 make two pairs; a gap of exactly 8 makes none. Unsorted starts would
    // give negative gaps, which would count as close.
    for (qsizetype i = 1; i < sortedStarts.size(); ++i) {
        if (sortedStarts[i] - sortedStarts[i - 1] < 8.0)
            ++pairs;
    }
    return pairs;
}

double reasonShare(int largest, int total) { return total < 1 ? 0.0 : double(largest) / double(total); }

bool reasonShareHolds(int largest, int total, bool onCopy)
{
    // On the copy, 4 of 10 holds and 5 of 10 does not.
    return total >= 1 && (!onCopy || reasonShare(largest, total) <= 0.4);
}

LogoSurvey logoSurvey(const QImage &image)
{
    LogoSurvey survey;
    // Blue is the art blue's own hue give or take 0.05 (18°): a recoloured purple lies
    // inside the recolouring window but is not blue.
    float artHue, artSaturation, artValue;
    LogoImage::artBlue().getHsvF(&artHue, &artSaturation, &artValue);
    // One known format lets each line be read as QRgb values below, whatever format the picture
    // came in.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            float h, s, v;
            QColor::fromRgb(line[x]).getHsvF(&h, &s, &v);
            // Qt gives a hue of -1 to greys, which have none, so they are ruled out first. Partly
            // transparent pixels count here, though not for the steps.
            if (h >= 0 && std::abs(h - artHue) <= 0.05f && s > 0.35f && v > 0.25f)
                ++survey.blue;
            // The brightness is cut to tenths: 0.87 falls in step 8, and only a full 1.0 reaches
            // step 10.
            if (qAlpha(line[x]) == 255 && s > 0.35f)
                survey.steps.insert(int(v * 10.0f));
        }
    }
    return survey;
}

bool logoKeepsSteps(int blueBefore, int blueAfter, int shades)
{
    // With 812 blue before, 8 left passes (800 against 812) and 9 does not (900). The product is
    // taken in 64 bits so that a large count can't overflow.
    return blueBefore > 500 && qint64(blueAfter) * 100 <= blueBefore && shades >= 2;
}

QString logoEntry(const QString &accent, int blueBefore, int blueAfter, int shades)
{
    if (logoKeepsSteps(blueBefore, blueAfter, shades))
        return accent + QStringLiteral(": ok");
    return accent + QStringLiteral(": blue before ") + QString::number(blueBefore) + QStringLiteral(", after ") +
           QString::number(blueAfter) + QStringLiteral(", shades ") + QString::number(shades);
}

QString contrastNoteText(double lowest)
{
    // The sentence is the same for any `lowest`; the verdict comes from contrastHolds, which
    // compares the unrounded number.
    return QStringLiteral("text and thin lines in every accent read at 4.5 to 1 or better on the page, light and dark "
                          "(the lowest is ") +
           QString::asprintf("%.1f", lowest) + QStringLiteral(" to 1)");
}

bool contrastHolds(double lowest) { return lowest >= 4.5; }

NewMemosFile keptWithLaterArrivals(const NewMemosFile &kept, const NewMemosFile &now, const QSet<QString> &markedByCheck)
{
    // What was kept wins: a memo already in it stays as it was then, even if it has been seen
    // since. Later arrivals are only added, and are unseen only if they still are in `now`.
    NewMemosFile result = kept;
    for (auto it = now.arrived.cbegin(); it != now.arrived.cend(); ++it) {
        if (kept.arrived.contains(it.key()) || markedByCheck.contains(it.key()))
            continue;
        result.arrived.insert(it.key(), it.value());
        if (now.unseen.contains(it.key()) && !result.unseen.contains(it.key()))
            result.unseen += it.key();
    }
    return result;
}

ImportedSplit splitByImportedFolder(const QList<Memo> &memos, const QString &importedFolder)
{
    ImportedSplit split;
    // The closing slash keeps a neighbour out: for "/a/Imported", a file in "/a/Imported 2" starts
    // with the same letters but goes to `elsewhere`.
    const QString folder = QDir::cleanPath(importedFolder) + QLatin1Char('/');
    for (const Memo &memo : memos)
        (QDir::cleanPath(memo.url).startsWith(folder) ? split.inside : split.elsewhere) += memo;
    return split;
}

QString leftAloneNote(const QList<Memo> &elsewhere)
{
    if (elsewhere.isEmpty())
        return {};
    QStringList titles;
    for (const Memo &memo : elsewhere)
        titles += memo.title;
    return QStringLiteral("left where they are, not brought in by this check: ") + titles.join(QStringLiteral(", "));
}

} // namespace vellory
