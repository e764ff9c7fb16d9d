/*
 * Compares a run's memos with the kept results and sorts them into the work still to do. Each memo
 * passes the same chain: one of unknown length stops after the label check, and one with a heavy
 * listen skip stops after the quick lists. For the rest, the state of the split decides whether
 * the stems stages can be planned, while features, good bits and junk are judged separately. A
 * memo can land in several lists, and the inputs are only read.
 */
#include "analysis/listening/listener_plan.h"

#include "platform/logger.h"

namespace vellory {

namespace {

constexpr double kChapterSeconds = 300;
constexpr double kFeatureSeconds = 5;
constexpr double kGoodBitSeconds = 180;
constexpr double kJunkSeconds = 3;
// Compared for equality, so changing it plans good bits again for long enough memos whose record
// has another version.
constexpr qint64 kGoodBitVersion = 1;

} // namespace

// A negative length counts as unknown too. When this returns false, the duration can be
// dereferenced.
bool lengthUnknown(const Memo &memo) { return !memo.duration || *memo.duration <= 0; }

bool isListenedTo(const Memo &memo)
{
    // A length of 0 passes while 0.5 s does not: only a known, positive length is held to the
    // minimum.
    return lengthUnknown(memo) || *memo.duration >= kShortestListenSeconds;
}

QList<Memo> memosToListenTo(const QList<Memo> &memos)
{
    QList<Memo> out;
    for (const Memo &memo : memos)
        if (isListenedTo(memo))
            out.append(memo);
    return out;
}

ListenerPlan makeListenerPlan(const QList<Memo> &memos, const PlanInputs &in)
{
    const auto isDone = in.splitIsDone ? in.splitIsDone : [&in](const Memo &m) {
        return splitIsDoneAndCurrent(in.stems, m.id, m.duration, m.url);
    };
    const auto failedHere = in.splitFailedHere ? in.splitFailedHere : [](const StemRecord &r) {
        return vellory::splitFailedHere(r);
    };

    ListenerPlan plan;
    plan.memos = memos;
    for (const Memo &memo : memos) {
        const QString &id = memo.id;
        const double d = memo.duration.value_or(0);

        const bool labelled = in.labels.contains(id);
        if (!labelled)
            plan.unlabelled.append(memo);
        // Of a memo with no length only the sound labels are read: that read tells a damaged
        // file, and there is nothing else to plan over no length.
        if (lengthUnknown(memo))
            continue;
        // Labels must already be kept: a 400 s memo without them is listed only as unlabelled
        // here, not for chapters.
        if (labelled && d >= kChapterSeconds && !in.chapters.contains(id))
            plan.needChapters.append(memo);
        if (!in.withOriginal.contains(id))
            plan.needQuick.append(memo);

        // Checked after the lists above, so a skipped memo still gets its labels, chapters, key
        // and tempo.
        if (in.skips.value(id).contains(QStringLiteral("heavy listen")))
            continue;

        bool heavy = false;
        const auto record = in.stems.memos.constFind(id);
        const bool done = isDone(memo);
        const bool staysFailed = record != in.stems.memos.cend() && failedHere(*record);
        bool stemsStages = false;
        bool splitPlanned = false;
        // Without a model, or after a failure that stands, no new split is planned, but a finished
        // one still feeds the stems stages.
        if (!in.stemModelAtHand || staysFailed) {
            if (done) {
                plan.splitDone.insert(id);
                stemsStages = true;
            }
        } else if (done) {
            plan.splitDone.insert(id);
            stemsStages = true;
        } else if (!in.noRoomThisRun.contains(id)) {
            plan.split.insert(id);
            // A split planned for this run counts as available stems, so the stages that read them
            // are planned along with it.
            stemsStages = splitPlanned = true;
        }

        if (stemsStages) {
            if (in.hearStems && stemsMustBeHeard(in.stems, id, splitPlanned, in.hearStemsAgain))
                plan.heard.insert(id);
            if (!in.melody.contains(id))
                plan.melody.insert(id);
            if (!in.chords.contains(id))
                plan.chords.insert(id);
            if (!in.lyrics.contains(id))
                plan.lyrics.insert(id);
            if (!in.takes.contains(id))
                plan.takes.insert(id);
            // Each planned stems stage is heavy work; hearing is planned whenever the others can be.
            heavy = plan.heard.contains(id) || plan.melody.contains(id) || plan.chords.contains(id)
                    || plan.lyrics.contains(id) || plan.takes.contains(id);
        }
        // A finished split rules this stage out; one merely planned does not, as done is still
        // false.
        if (!in.features.contains(id) && d >= kFeatureSeconds && !done) {
            plan.features.insert(id);
            heavy = true;
        }
        // A memo with no record reads as -1, which differs from 1, so missing and differing
        // versions are both planned.
        if (d >= kGoodBitSeconds && in.goodBitVersions.value(id, -1) != kGoodBitVersion) {
            plan.bits.insert(id);
            heavy = true;
        }
        const auto junk = in.junkHeld.constFind(id);
        // A profile without held seconds is made again only when Talking is the sole label;
        // Talking plus a second label leaves it as it is.
        const bool junkWanted = junk == in.junkHeld.cend()
                                || (!*junk && in.labels.value(id) == QStringList{QStringLiteral("Talking")});
        if (junkWanted && d >= kJunkSeconds) {
            plan.junk.insert(id);
            heavy = true;
        }
        if (heavy)
            plan.heavy.append(memo);
    }
    return plan;
}

QString planLogLine(int keptLabels, const ListenerPlan &plan, int quickWidth, int heavyWidth)
{
    return renderLogFormat("Labels loaded: %{public}ld to listen to: %{public}ld chapters to find: %{public}ld keys and "
                           "tempos to find: %{public}ld to split: %{public}ld heavy listens: %{public}ld at once: "
                           "%{public}ld quick, %{public}ld heavy",
                           {keptLabels, int(plan.unlabelled.size()), int(plan.needChapters.size()),
                            int(plan.needQuick.size()), int(plan.split.size()), int(plan.heavy.size()), quickWidth,
                            heavyWidth});
}

} // namespace vellory
