// What listening found of each memo: key and tempo at their judged confidence, the sound
// labels shown, their tallies and counts, chapters, and whether its stems can be played.
#include "analysis/listening/sound_label_rules.h"
#include "analysis/stems/stem_model.h"
#include "model/app_services.h"
#include "model/listening/listening_model.h"
#include "songs/songs_model.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// shownLabels and labelTally leave this label out, while labelCounts counts it like the others.
const QString kNotSure = QStringLiteral("Not sure");

// Ties between texts: plain code-point order.
bool codePointOrder(const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); }

} // namespace

std::optional<AnalysisResult> ListeningModel::analysis(const Memo &memo) { return analysisLookup(memo, true); }

std::optional<AnalysisResult> ListeningModel::analysisWithUnsure(const Memo &memo)
{
    return analysisLookup(memo, false);
}

// There are three outcomes: no value when nothing is kept for the memo, an empty result when
// something is kept but judging gave no entry, and otherwise the judged values. `confident` picks
// between the shown and the plain form of the same judgement.
std::optional<AnalysisResult> ListeningModel::analysisLookup(const Memo &memo, bool confident)
{
    if (!m_links.listener().keptAnalysis().contains(memo.id))
        return std::nullopt;
    const QMap<QString, JudgedAnalysis> &judged = judgedAnalyses();
    const auto found = judged.constFind(memo.id);
    if (found == judged.constEnd())
        return AnalysisResult{};
    return confident ? JudgedAnalysis::shownResult(*found) : JudgedAnalysis::plainResult(*found);
}

// The reference points into m_judgedCache, so it holds only until a call that finds a new stamp
// and replaces the map.
const QMap<QString, JudgedAnalysis> &ListeningModel::judgedAnalyses()
{
    const ListenerSeam &listener = m_links.listener();
    // Judging takes the memos in song groups as well as their analyses, so a change of either
    // revision makes the whole map stale.
    const QList<qint64> stamp{m_songs.revision(), listener.analysisRevision()};
    if (!m_judgedCache || m_judgedCache->first != stamp) {
        std::vector<QStringList> groups;
        for (const Song &song : m_songs.state().songs)
            groups.push_back(song.memoIDs);
        m_judgedCache.emplace(stamp, JudgedAnalysis::judge(listener.keptAnalysis(), groups));
    }
    return m_judgedCache->second;
}

QStringList ListeningModel::labels(const Memo &memo) const
{
    const ListenerSeam &listener = m_links.listener();
    QStringList list;
    // A shown list from the stems replaces the kept labels instead of adding to them, and it does
    // so even when it is empty. A stem record without such a list falls back to the kept labels.
    const auto stems = listener.keptStems().constFind(memo.id);
    if (stems != listener.keptStems().constEnd() && stems->shown)
        list = *stems->shown;
    else
        list = listener.keptLabels().value(memo.id);
    const auto style = listener.styles().constFind(memo.id);
    if (style == listener.styles().constEnd())
        return list;
    return applyGuitarRule(list, *style);
}

bool ListeningModel::isDamaged(const QString &memoID) const { return m_links.listener().junk().isDamaged(memoID); }

QStringList ListeningModel::shownLabels(const Memo &memo) const
{
    const ListenerSeam &listener = m_links.listener();
    // A memo with no kept entry gets an empty list. One whose entry holds nothing, or nothing but
    // "Not sure", goes on to a fallback label, so callers can tell the two apart.
    if (!listener.keptLabels().contains(memo.id))
        return {};
    QStringList shown = labels(memo);
    shown.removeAll(kNotSure);
    if (!shown.isEmpty())
        return shown;
    const auto profile = listener.junk().profiles.constFind(memo.id);
    // Quiet needs a profile that is not marked unreadable; an unset mark counts as readable. A
    // quietFraction of exactly 0.9 is quiet, 0.89 is not.
    const bool quiet = profile != listener.junk().profiles.constEnd() && !profile->unreadable.value_or(false) &&
                       profile->quietFraction >= 0.9;
    const auto style = listener.styles().constFind(memo.id);
    if (style == listener.styles().constEnd())
        return {styleFallbackLabel(std::nullopt, {}, std::nullopt, quiet)};
    return {styleFallbackLabel(style->mean, style->share, style->faint, quiet)};
}

QStringList ListeningModel::labelTally(const QList<Memo> &memos) const
{
    QMap<QString, int> counts;
    for (const Memo &memo : memos)
        for (const QString &label : labels(memo))
            if (label != kNotSure)
                ++counts[label];
    QList<std::pair<QString, int>> rows(counts.keyValueBegin(), counts.keyValueEnd());
    // Highest count first, ties by text: counts of Bass 2, Piano 5, Drums 2 and Voice 1 give
    // Piano, Bass, Drums, and Voice falls outside the three.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : codePointOrder(a.first, b.first);
    });
    QStringList top;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, rows.size()); ++i)
        top.append(rows[i].first);
    return top;
}

// Shallow copies of every input: a write to one of the originals detaches it from the copy
// kept here, so still sharing its data means it is unchanged, and the check costs nothing.
struct ListeningModel::LabelCountsKept
{
    QHash<QString, Memo> memos;
    QSet<QString> removed;
    QMap<QString, QStringList> labels;
    QMap<QString, StemRecord> stems;
    QMap<QString, StyleSound> styles;
    PartOverrides overrides;
    QSet<QString> damaged;
    // The finished answer for exactly the inputs above.
    QList<LabelCount> rows;
};

QList<LabelCount> ListeningModel::labelCounts() const
{
    const ListenerSeam &listener = m_links.listener();
    const PartOverrides &overrides = m_links.partOverrides();
    // A damaged recording holds no sound to label: it is shown as damaged, never as "Not sure".
    QSet<QString> damaged;
    // Built anew on each call and compared by value below, since damage is asked memo by memo and
    // offers no container whose sharing could be tested.
    for (const Memo &memo : m_songs.memos())
        if (isDamaged(memo.id))
            damaged.insert(memo.id);
    const LabelCountsKept *kept = m_labelCountsKept.get();
    // Two equal maps that do not share data count as changed, which costs a recount but cannot
    // give a wrong answer.
    if (kept && kept->memos.isSharedWith(m_songs.memos()) && kept->removed == m_songs.removedIDs() &&
        kept->labels.isSharedWith(listener.keptLabels()) && kept->stems.isSharedWith(listener.keptStems()) &&
        kept->styles.isSharedWith(listener.styles()) && kept->overrides.isSharedWith(overrides) && kept->damaged == damaged)
        return kept->rows;
    auto next = std::make_shared<LabelCountsKept>(LabelCountsKept{m_songs.memos(), m_songs.removedIDs(),
                                                                  listener.keptLabels(), listener.keptStems(),
                                                                  listener.styles(), overrides, damaged, {}});
    // Labels and parts are counted apart, so a text that is both gets two rows, told apart by the
    // flag.
    QMap<QString, int> labelTable;
    QMap<QString, int> partTable;
    const QSet<QString> &removed = m_songs.removedIDs();
    for (const Memo &memo : m_songs.memos()) {
        if (removed.contains(memo.id) || damaged.contains(memo.id))
            continue;
        for (const QString &label : labels(memo))
            ++labelTable[label];
        for (const QString &part : m_links.parts(memo))
            ++partTable[part];
    }
    QList<LabelCount> rows;
    for (auto it = labelTable.cbegin(); it != labelTable.cend(); ++it)
        rows.append({it.key(), it.value(), false});
    for (auto it = partTable.cbegin(); it != partTable.cend(); ++it)
        rows.append({it.key(), it.value(), true});
    // Label rows were appended before part rows, and the stable sort keeps that order when count
    // and text are both equal: a label and a part named Guitar, each counted 3 times, stay label
    // first.
    std::stable_sort(rows.begin(), rows.end(), [](const LabelCount &a, const LabelCount &b) {
        return a.count != b.count ? a.count > b.count : codePointOrder(a.label, b.label);
    });
    // The record was made with empty rows, so they must be filled in before it is kept, or the
    // next unchanged call would return nothing.
    next->rows = rows;
    m_labelCountsKept = std::move(next);
    return rows;
}

QList<Chapter> ListeningModel::chapters(const Memo &memo) const
{
    QList<Chapter> list;
    // The user's own chapters replace the kept ones entirely, even when their list is empty.
    if (const std::optional<QList<Chapter>> own = m_services.userChapters(memo.id))
        list = *own;
    else
        list = m_links.listener().keptChapters().value(memo.id);
    // A single chapter divides nothing, so it is answered as no chapters.
    return list.size() > 1 ? list : QList<Chapter>{};
}

// The record and the length are checked on each call, but the files are looked for only until they
// have been found once.
bool ListeningModel::hasStems(const QString &memoID)
{
    if (!m_services.stemsAvailable())
        return false;
    const ListenerSeam &listener = m_links.listener();
    const auto found = listener.keptStems().constFind(memoID);
    const std::optional<StemRecord> record =
        found == listener.keptStems().constEnd() ? std::nullopt : std::optional<StemRecord>(*found);
    const auto memo = m_songs.memos().constFind(memoID);
    if (memo != m_songs.memos().constEnd() && record) {
        const double length = memo->duration.value_or(0);
        const double s = record->seconds;
        // Lengths may differ by up to half a second: for a memo of 60 s, stems of 60.4 s pass,
        // while stems of 60.6 s lead to the outdated check. An unknown or zero length skips the
        // comparison.
        if (length > 0 && s > 0 && std::abs(s - length) > 0.5) {
            // Seventeen significant digits tell any two doubles apart, so a changed length makes a
            // new key and is checked again, while the same length reuses the earlier answer.
            const QString key = memoID + QLatin1Char('|') + QString::number(length, 'g', 17);
            auto checked = m_stemsLengthChecked.find(key);
            if (checked == m_stemsLengthChecked.end())
                checked = m_stemsLengthChecked.insert(key, m_services.stemsAreOutdated(memoID, memo->url));
            // This comes before the look at m_stemsSeen, so stems found earlier are still refused
            // once they are outdated.
            if (*checked)
                return false;
        }
    }
    // A missing record, a failed one, or one from a model other than these two makes the stems
    // unusable.
    const auto usable = [&] {
        return record && !record->failed.value_or(false) && (record->model == QLatin1String(kStemModelID) || record->model == QLatin1String(kNetStemModelID));
    };
    if (m_stemsSeen.contains(memoID))
        return usable();
    if (!usable() || !m_services.stemFilesExist(memoID))
        return false;
    // Only success is remembered, so files that are missing now are looked for again on the next
    // call.
    m_stemsSeen.insert(memoID);
    return true;
}

} // namespace vellory
