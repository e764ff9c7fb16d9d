/*
 * Decides whether memos marked as recently deleted stay in a freshly read list, and keeps the song
 * places of those set aside in a state file. The rule edits the caller's list in place and can
 * write the two settings that both the question and later runs of the rule read. The place
 * functions rewrite the whole file on each save.
 */
#include "library/recently_deleted.h"

#include "platform/defaults.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <algorithm>

namespace vellory::RecentlyDeleted {

namespace {

// Strictly less than half: 2 of 5 shows the chip, 2 of 4 does not. Doubling avoids the rounding of
// total / 2, which would refuse 2 of 5.
bool chipShows(qint64 deleted, qint64 total) { return deleted > 0 && 2 * deleted < total; }

} // namespace

bool questionShows(const QuestionInputs &in, const Defaults &defaults)
{
    const qint64 total = std::max(in.scanTotal, in.count);
    return total > 0 && in.recentlyDeletedCount > 0 && in.recentlyDeletedCount < total && !in.importOnly
           && !defaults.boolValue(QLatin1String(kAskedKey));
}

RuleOutcome applyRule(QList<Memo> &memos, const QSet<QString> &known, Defaults &defaults)
{
    const qint64 total = memos.size();
    const qint64 deleted = std::count_if(memos.cbegin(), memos.cend(), [](const Memo &m) { return m.recentlyDeleted; });

    RuleOutcome outcome;
    outcome.recentlyDeletedCount = deleted;
    outcome.everyMemoDeleted = total > 0 && deleted > 0 && deleted >= total;
    const auto keepAll = [&] {
        outcome.includedDeletedCount = deleted;
        outcome.deletedChipShows = chipShows(deleted, total);
        return outcome;
    };

    // Returning before the settings are read keeps memos marked only by the preview from turning
    // the include setting on below.
    if (defaults.integerValue(QLatin1String(kPreviewKey)) != 0)
        return keepAll();

    const bool include = defaults.boolValue(QLatin1String(kIncludeKey));
    const bool asked = defaults.boolValue(QLatin1String(kAskedKey));
    if (include)
        return keepAll();

    QSet<QString> knownIds;
    for (const QString &id : known)
        knownIds.insert(canonicalText(id));
    const bool knownDeleted = std::any_of(memos.cbegin(), memos.cend(), [&](const Memo &m) {
        return m.recentlyDeleted && knownIds.contains(canonicalText(m.id));
    });
    if (knownDeleted && !asked) {
        // Memos the sort already holds are not taken away behind the user's back.
        defaults.setValue(QLatin1String(kIncludeKey), true);
        // Both settings are needed: include lets the next run keep everything at once, asked stops
        // questionShows from raising the question.
        defaults.setValue(QLatin1String(kAskedKey), true);
        appLogger().log("Recently Deleted: %{public}ld of %{public}ld memos, used without asking", deleted, total);
        return keepAll();
    }

    // Also reached while the question is still open, if no deleted memo is known. The count taken
    // earlier stays: 10 memos with 3 deleted leave 7 in the list and recentlyDeletedCount at 3.
    memos.removeIf([](const Memo &m) { return m.recentlyDeleted; });
    outcome.includedDeletedCount = 0;
    outcome.deletedChipShows = false;
    return outcome;
}

Places loadPlaces() { return loadStateFile<Places>(QLatin1String(kPlacesFile)).value_or(Places{}); }

void savePlaces(const Places &places) { saveStateFile(places, QLatin1String(kPlacesFile)); }

void recordPlaces(const QSet<QString> &ids, const Places &current)
{
    Places places = loadPlaces();
    // Removing first drops the old entry of an id that has no place in `current`; entries outside
    // both arguments survive.
    for (const QString &id : ids)
        places.remove(id);
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        places.insert(it.key(), it.value());
    savePlaces(places);
}

void keepPlacesNotYetBack(const Places &places, const QSet<QString> &libraryIDs)
{
    Places waiting;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        if (!libraryIDs.contains(it.key()))
            waiting.insert(it.key(), it.value());
    // Saved even when empty, so entries already put back don't linger in the file.
    savePlaces(waiting);
}

Listing listing(const QList<Memo> &memos, const QSet<QString> &rescuedIDs)
{
    Listing result;
    for (const Memo &memo : memos)
        if (memo.recentlyDeleted)
            result.all.append(memo);
    // Sorting before the split gives both partial lists the same order; memos of equal date keep
    // their order from `memos`.
    std::stable_sort(result.all.begin(), result.all.end(), [](const Memo &a, const Memo &b) { return a.date < b.date; });
    for (const Memo &memo : result.all)
        (rescuedIDs.contains(memo.id) ? result.rescued : result.notRescued).append(memo);
    return result;
}

void logSwitch(bool include, qint64 memoCount, qint64 includedDeletedCount)
{
    appLogger().log("Recently Deleted switch %{public}s: %{public}ld memos, %{public}ld of them from Recently Deleted",
                    include ? "on" : "off", memoCount, includedDeletedCount);
}

} // namespace vellory::RecentlyDeleted
