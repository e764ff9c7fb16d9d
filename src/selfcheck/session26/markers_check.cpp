/*
 * Walks every memo of the library, loads its audio features in a pool job, and tallies two sets of
 * markers: the good bits alone, and what the relations model shows once the found moments are
 * stored. Those per-memo totals become one report line and two notes on the variety of reasons,
 * the cover and the spacing. The last part takes one marker through removal, undo, a second
 * removal and a fresh store of the same moments, comparing the number shown after each step.
 */
#include "selfcheck/session26/markers_check.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "analysis/takes/moment_finder.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/pool_job.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_moments.h"
#include "platform/defaults.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session26/group4_pieces.h"
#include "selfcheck/session26/group4_rules.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

QString markersTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

const QString kStandout = QStringLiteral("Marked as a standout moment.");

// Takes the first line `markerReasons` gives for this marker. An empty string means there was
// none, which the BEFORE tally replaces with the standout text.
QString firstReason(const GoodBitWhy &why, const std::optional<QString> &word, double start)
{
    const QStringList lines = markerReasons(why.others, word, why.energy, why.fullness, start);
    return lines.isEmpty() ? QString() : lines.first();
}

// Zero minutes gives "0.00" instead of a division by zero; 30 markers in 12 minutes give "2.50".
QString perMinuteText(int total, double minutes)
{
    return QString::asprintf("%.2f", minutes > 0 ? double(total) / minutes : 0.0);
}

int largestCount(const QMap<QString, int> &counts)
{
    int largest = 0;
    for (int count : counts)
        largest = std::max(largest, count);
    return largest;
}

// A removal is matched to a moment by time, within half a second: for a moment at 12.0, a removal
// at 12.4 covers it and one at 12.5 does not. One uncovered moment is enough for true.
bool hasUnremovedMoment(const MomentRecord &record)
{
    return std::any_of(record.moments.cbegin(), record.moments.cend(), [&](const MomentJson &moment) {
        return std::none_of(record.removed.cbegin(), record.removed.cend(),
                            [&](double at) { return std::abs(at - moment.start) < 0.5; });
    });
}

} // namespace

QCoro::Task<bool> session26MarkersTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    RelationsModel &relations = app.relations();
    MomentStore &store = relations.momentStore();
    // Held by value, because the loop suspends at each read and must not iterate over a list the
    // model could change meanwhile.
    const QList<Memo> memos = songs.allMemos();
    double minutes = 0;
    int withMusic = 0, beforeTotal = 0, nowTotal = 0, closePairs = 0, musicStretches = 0, unmarked = 0;
    QMap<QString, int> beforeReasons, nowReasons;

    for (const Memo &memo : memos) {
        std::vector<GoodBit> bits;
        if (const auto record = app.listener().goodBits().constFind(memo.id); record != app.listener().goodBits().cend())
            bits = record->shownBits();
        const QList<Chapter> chapters = app.listening().chapters(memo);
        const QStringList labels = app.listener().keptLabels().value(memo.id);
        // The job gets its own copy of the path and so needs nothing from the memo while it runs.
        const QString url = memo.url;
        QFuture<std::optional<SecondFeatures>> reading = poolJob([url]() -> std::optional<SecondFeatures> {
            Result<SecondFeatures> features = SecondFeatureMeter::load(url);
            return features ? std::optional<SecondFeatures>(std::move(*features)) : std::nullopt;
        });
        const std::optional<SecondFeatures> features = co_await std::move(reading);
        // A memo whose features fail to load adds to neither tally and to no minutes, though the
        // report's memo count still includes it.
        if (!features)
            continue;
        const std::vector<GoodBitRules::Second> flags = GoodBitRules::secondFlags(*features, chapters, labels);
        std::vector<double> bitStarts;
        for (const GoodBit &bit : bits)
            bitStarts.push_back(bit.start);
        // Must come before `momentsToShow` below, so that the NOW tally is made with the moments
        // found in this pass.
        store.setMoments(findMoments(flags, bitStarts), memo.id);

        for (const GoodBit &bit : bits) {
            // BEFORE is worded without an instrument word; the NOW loop passes the memo's own.
            QString text = bit.why ? firstReason(*bit.why, std::nullopt, bit.start) : QString();
            if (text.isEmpty())
                text = kStandout;
            ++beforeReasons[markerReasonKey(text)];
        }
        beforeTotal += int(bits.size());

        const std::optional<QString> sole = relations.instrumentWord(memo);
        const std::vector<GoodBit> markers = relations.momentsToShow(memo);
        QList<double> starts;
        for (const GoodBit &marker : markers) {
            // A marker's own line wins over a reason built from its `why`; the standout text is
            // left for a marker with neither.
            QString text;
            if (marker.line)
                text = *marker.line;
            else if (marker.why)
                text = firstReason(*marker.why, sole, marker.start);
            else
                text = kStandout;
            ++nowReasons[markerReasonKey(text)];
            starts += marker.start;
        }
        nowTotal += int(markers.size());
        // One flag stands for one second, so 90 flags add 1.5 minutes.
        minutes += double(flags.size()) / 60.0;
        closePairs += closeMarkerPairs(starts);
        if (!flags.empty()) {
            std::vector<bool> music;
            // A second counts as music when it is neither talking nor quiet.
            for (const GoodBitRules::Second &second : flags)
                music.push_back(!second.talking && !second.quiet);
            if (std::find(music.begin(), music.end(), true) != music.end())
                ++withMusic;
            // Counted memo by memo, so no stretch runs from the end of one recording into the
            // next.
            const StretchCount stretches = countMusicStretches(music, starts);
            musicStretches += stretches.music;
            unmarked += stretches.unmarked;
        }
    }

    checks.add(QString::number(memos.size()) + QStringLiteral(" memos, ") + QString::number(std::lround(minutes)) +
               QStringLiteral(" minutes, ") + QString::number(withMusic) + QStringLiteral(" with music. BEFORE: ") +
               QString::number(beforeTotal) + QStringLiteral(" markers (") + perMinuteText(beforeTotal, minutes) +
               QStringLiteral(" a minute): ") + tallyText(beforeReasons, beforeTotal) + QStringLiteral(". NOW: ") +
               QString::number(nowTotal) + QStringLiteral(" markers (") + perMinuteText(nowTotal, minutes) +
               QStringLiteral(" a minute): ") + tallyText(nowReasons, nowTotal));

    const bool onCopy = Defaults::shared().stringValue(QStringLiteral("devLibrary")).contains(QStringLiteral("EvalLibrary"));
    const int largest = largestCount(nowReasons);
    checks.note(QStringLiteral("no reason is on more than 40% of the markers (the most used is on ") +
                    QString::number(std::lround(reasonShare(largest, nowTotal) * 100)) + QStringLiteral("%") +
                    (onCopy ? QString() : QStringLiteral("; only counted on the copy of the recordings")) +
                    QStringLiteral(")"),
                reasonShareHolds(largest, nowTotal, onCopy));
    // At least one stretch is required, so a library without music fails here rather than passing
    // on zeros. With 12 stretches and 1 unmarked the text says 11 have a marker, and the note
    // fails.
    checks.note(QStringLiteral("of ") + QString::number(musicStretches) +
                    QStringLiteral(" stretches of 45 seconds with music, ") + QString::number(musicStretches - unmarked) +
                    QStringLiteral(" have a marker (all of them: ") + markersTF(unmarked == 0) +
                    QStringLiteral("); markers closer than 8 seconds: ") + QString::number(closePairs),
                musicStretches >= 1 && unmarked == 0 && closePairs == 0);

    // The first memo that still has a moment not covered by a removal; the removal steps below
    // work on this one alone.
    std::optional<Memo> chosen;
    for (const Memo &memo : memos) {
        const auto record = store.records().constFind(memo.id);
        if (record != store.records().cend() && hasUnremovedMoment(*record)) {
            chosen = memo;
            break;
        }
    }
    std::optional<GoodBit> marker;
    if (chosen) {
        for (const GoodBit &shown : relations.momentsToShow(*chosen)) {
            if (shown.line) {
                marker = shown;
                break;
            }
        }
    }
    // Finding nothing to remove is a failed note, not a skipped one.
    if (!chosen || !marker) {
        checks.note(QStringLiteral("a memo with a moment to remove was found"), false);
    } else {
        // Asks the model anew at each call, so every number below reflects the step just made.
        // Starting from 5 markers, the expected run is 4 after the removal, 5 after the undo, and
        // 4 after the second removal and the new store.
        const auto count = [&] { return qsizetype(relations.momentsToShow(*chosen).size()); };
        const qsizetype before = count();
        relations.removeMoment(*marker, *chosen);
        const qsizetype gone = count();
        songs.undo();
        const qsizetype back = count();
        relations.removeMoment(*marker, *chosen);
        // The stored moments are rebuilt and handed to `setMoments` again, as the loop above does
        // for each memo. The removed one is among them if the record still lists it, so the count
        // shows whether the removal outlasts a new store.
        std::vector<MemoMoment> stored;
        if (const auto record = store.records().constFind(chosen->id); record != store.records().cend()) {
            for (const MomentJson &moment : record->moments) {
                MemoMoment kept;
                kept.start = moment.start;
                kept.kind = moment.kind;
                kept.amount = moment.amount;
                stored.push_back(kept);
            }
        }
        store.setMoments(stored, chosen->id);
        const qsizetype again = count();
        songs.undo();
        checks.note(QStringLiteral("Remove marker: it goes at once (") + markersTF(gone == before - 1) +
                        QStringLiteral("), Ctrl+Z brings it back (") + markersTF(back == before) +
                        QStringLiteral("), and it stays removed when the memo is looked at again (") +
                        markersTF(again == before - 1) + QStringLiteral(")"),
                    gone == before - 1 && back == before && again == before - 1);
    }
    co_return checks.report(QStringLiteral("Markers test"));
}

} // namespace vellory
