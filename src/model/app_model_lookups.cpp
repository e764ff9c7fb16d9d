// Answers about a memo's listening results: key and tempo at their judged confidence, the
// sound labels shown, chapters, whether its stems can be played.
#include "analysis/features/musical_key.h"
#include "analysis/listening/part_names.h"
#include "analysis/listening/sound_label_rules.h"
#include "analysis/stems/stem_model.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/parts/parts_model.h"
#include "songs/songs_model.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

const QString kNotSure = QStringLiteral("Not sure");

// Ties between texts: plain code-point order.
bool codePointOrder(const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); }

} // namespace

std::optional<AnalysisResult> AppModel::analysis(const Memo &memo) { return analysisLookup(memo, true); }

std::optional<AnalysisResult> AppModel::analysisWithUnsure(const Memo &memo) { return analysisLookup(memo, false); }

std::optional<AnalysisResult> AppModel::analysisLookup(const Memo &memo, bool confident)
{
    if (!m_listener->keptAnalysis().contains(memo.id))
        return std::nullopt;
    const QMap<QString, JudgedAnalysis> &judged = judgedAnalyses();
    const auto found = judged.constFind(memo.id);
    if (found == judged.constEnd())
        return AnalysisResult{};
    return confident ? JudgedAnalysis::shownResult(*found) : JudgedAnalysis::plainResult(*found);
}

const QMap<QString, JudgedAnalysis> &AppModel::judgedAnalyses()
{
    const QList<qint64> stamp{m_songs->revision(), m_listener->analysisRevision()};
    if (!d->m_judgedCache || d->m_judgedCache->first != stamp) {
        std::vector<QStringList> groups;
        for (const Song &song : m_songs->state().songs)
            groups.push_back(song.memoIDs);
        d->m_judgedCache.emplace(stamp, JudgedAnalysis::judge(m_listener->keptAnalysis(), groups));
    }
    return d->m_judgedCache->second;
}

QStringList AppModel::labels(const Memo &memo) const
{
    QStringList list;
    const auto stems = m_listener->keptStems().constFind(memo.id);
    if (stems != m_listener->keptStems().constEnd() && stems->shown)
        list = *stems->shown;
    else
        list = m_listener->keptLabels().value(memo.id);
    const auto style = m_listener->styles().constFind(memo.id);
    if (style == m_listener->styles().constEnd())
        return list;
    return applyGuitarRule(list, *style);
}

bool AppModel::isDamaged(const QString &memoID) const
{
    const JunkFile &junk = m_listener->junk();
    if (junk.failedReads && junk.failedReads->contains(memoID))
        return true;
    const auto profile = junk.profiles.constFind(memoID);
    return profile != junk.profiles.constEnd() && profile->unreadable.value_or(false);
}

QStringList AppModel::shownLabels(const Memo &memo) const
{
    if (!m_listener->keptLabels().contains(memo.id))
        return {};
    QStringList shown = labels(memo);
    shown.removeAll(kNotSure);
    if (!shown.isEmpty())
        return shown;
    const auto profile = m_listener->junk().profiles.constFind(memo.id);
    const bool quiet = profile != m_listener->junk().profiles.constEnd() && !profile->unreadable.value_or(false) &&
                       profile->quietFraction >= 0.9;
    const auto style = m_listener->styles().constFind(memo.id);
    if (style == m_listener->styles().constEnd())
        return {styleFallbackLabel(std::nullopt, {}, std::nullopt, quiet)};
    return {styleFallbackLabel(style->mean, style->share, style->faint, quiet)};
}

QStringList AppModel::labelTally(const QList<Memo> &memos) const
{
    QMap<QString, int> counts;
    for (const Memo &memo : memos)
        for (const QString &label : labels(memo))
            if (label != kNotSure)
                ++counts[label];
    QList<std::pair<QString, int>> rows(counts.keyValueBegin(), counts.keyValueEnd());
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : codePointOrder(a.first, b.first);
    });
    QStringList top;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, rows.size()); ++i)
        top.append(rows[i].first);
    return top;
}

// Shallow copies of every input: a write to one of the model's own detaches it from the copy
// kept here, so still sharing its data means it is unchanged, and the check costs nothing.
struct AppModel::LabelCountsKept
{
    QHash<QString, Memo> memos;
    QSet<QString> removed;
    QMap<QString, QStringList> labels;
    QMap<QString, StemRecord> stems;
    QMap<QString, StyleSound> styles;
    PartOverrides overrides;
    QList<LabelCount> rows;
};

QList<LabelCount> AppModel::labelCounts() const
{
    const LabelCountsKept *kept = m_labelCountsKept.get();
    if (kept && kept->memos.isSharedWith(m_songs->memos()) && kept->removed == m_songs->removedIDs() &&
        kept->labels.isSharedWith(m_listener->keptLabels()) && kept->stems.isSharedWith(m_listener->keptStems()) &&
        kept->styles.isSharedWith(m_listener->styles()) && kept->overrides.isSharedWith(m_parts->partOverrides()))
        return kept->rows;
    auto next = std::make_shared<LabelCountsKept>(LabelCountsKept{m_songs->memos(), m_songs->removedIDs(),
                                                                  m_listener->keptLabels(), m_listener->keptStems(),
                                                                  m_listener->styles(), m_parts->partOverrides(), {}});
    QMap<QString, int> labelTable;
    QMap<QString, int> partTable;
    const QSet<QString> &removed = m_songs->removedIDs();
    for (const Memo &memo : m_songs->memos()) {
        if (removed.contains(memo.id))
            continue;
        for (const QString &label : labels(memo))
            ++labelTable[label];
        for (const QString &part : m_parts->parts(memo))
            ++partTable[part];
    }
    QList<LabelCount> rows;
    for (auto it = labelTable.cbegin(); it != labelTable.cend(); ++it)
        rows.append({it.key(), it.value(), false});
    for (auto it = partTable.cbegin(); it != partTable.cend(); ++it)
        rows.append({it.key(), it.value(), true});
    std::stable_sort(rows.begin(), rows.end(), [](const LabelCount &a, const LabelCount &b) {
        return a.count != b.count ? a.count > b.count : codePointOrder(a.label, b.label);
    });
    next->rows = rows;
    m_labelCountsKept = std::move(next);
    return rows;
}

QList<Chapter> AppModel::chapters(const Memo &memo) const
{
    QList<Chapter> list;
    if (const std::optional<QList<Chapter>> own = m_services.userChapters(memo.id))
        list = *own;
    else
        list = m_listener->keptChapters().value(memo.id);
    return list.size() > 1 ? list : QList<Chapter>{};
}

bool AppModel::hasStems(const QString &memoID)
{
    if (!m_services.stemsAvailable())
        return false;
    const auto found = m_listener->keptStems().constFind(memoID);
    const std::optional<StemRecord> record =
        found == m_listener->keptStems().constEnd() ? std::nullopt : std::optional<StemRecord>(*found);
    const auto memo = m_songs->memos().constFind(memoID);
    if (memo != m_songs->memos().constEnd() && record) {
        const double length = memo->duration.value_or(0);
        const double s = record->seconds;
        if (length > 0 && s > 0 && std::abs(s - length) > 0.5) {
            const QString key = memoID + QLatin1Char('|') + QString::number(length, 'g', 17);
            auto checked = d->m_stemsLengthChecked.find(key);
            if (checked == d->m_stemsLengthChecked.end())
                checked = d->m_stemsLengthChecked.insert(key, m_services.stemsAreOutdated(memoID, memo->url));
            if (*checked)
                return false;
        }
    }
    const auto usable = [&] {
        return record && !record->failed.value_or(false) && record->model == QLatin1String(kStemModelID);
    };
    if (d->m_stemsSeen.contains(memoID))
        return usable();
    if (!usable() || !m_services.stemFilesExist(memoID))
        return false;
    d->m_stemsSeen.insert(memoID);
    return true;
}

} // namespace vellory
