/*
 * Feeds the good bits model from hashes keyed by memo id and keeps a very small player state
 * beside them. A test fills the hashes and fields directly; the const queries read them afresh on
 * each call, so a change made midway shows at the next read. The player calls write current,
 * playing and the records, and currentID and isPlaying read those same fields back.
 */
#pragma once
// What the good bits read of the app, answered from plain maps, with a player and a side panel
// that record what was asked of them.
#include "model/takes/goodbits_model.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace vellory::test {

class FakeGoodBitsLinks final : public GoodBitsLinks
{
public:
    QStringList labels(const Memo &memo) const override { return memoLabels.value(memo.id); }
    QStringList parts(const Memo &memo) const override { return memoParts.value(memo.id); }
    std::optional<AnalysisResult> analysis(const Memo &memo) const override
    {
        // Looks for the key first because value() alone would turn a missing memo into a default
        // analysis instead of nullopt.
        return analyses.contains(memo.id) ? std::optional(analyses.value(memo.id)) : std::nullopt;
    }
    JunkFile junkFile() const override { return junk; }
    GoodBitFile goodBitRecords() const override { return records; }
    std::optional<MemoChords> chords(const QString &) const override { return std::nullopt; }
    std::optional<StyleSound> styleSound(const QString &id) const override
    {
        return styles.contains(id) ? std::optional(styles.value(id)) : std::nullopt;
    }
    // Any line holding the text, in any case.
    bool lyricHit(const Memo &memo, const QString &text) const override { return holds(lyrics.value(memo.id), text); }
    bool notesMatch(const Memo &memo, const QString &text) const override { return holds(notes.value(memo.id), text); }
    QString search() const override { return typed; }
    QSet<QString> activeFilters() const override { return filters; }
    bool hasFolder() const override { return folder; }
    std::optional<QString> currentID() const override { return current; }
    bool isPlaying() const override { return playing; }
    // The attempt is recorded before the outcome is decided, so refused loads count too. With
    // current "a" and loadWorks false, load of "b" leaves loads as ["b"], current still "a", and
    // returns false.
    bool load(const Memo &memo) override
    {
        loads.append(memo.id);
        if (loadWorks)
            current = memo.id;
        return loadWorks;
    }
    // Notes the position but leaves playing alone; togglePlay is the call that flips it.
    void playFrom(double seconds) override { playedFrom.push_back(seconds); }
    void togglePlay() override { ++toggles, playing = !playing; }
    void logSongPlay(const Memo &) override { ++songPlays; }
    std::optional<QString> detailMemoID() const override { return detail; }
    void closeDetail() override { detail.reset(); }

    JunkFile junk;
    GoodBitFile records;
    QHash<QString, QStringList> memoLabels, memoParts, lyrics, notes;
    QHash<QString, AnalysisResult> analyses;
    QHash<QString, StyleSound> styles;
    QString typed; // the search
    QSet<QString> filters;
    bool folder = true;
    std::optional<QString> current;
    bool playing = false;
    bool loadWorks = true;
    std::vector<double> playedFrom;
    QStringList loads;
    int toggles = 0;
    int songPlays = 0;
    std::optional<QString> detail;

private:
    static bool holds(const QStringList &texts, const QString &text)
    {
        // The text must sit within a single entry: "rain" is found in "The Rain came", but not
        // split over two lines. A memo with no entries never matches, even for empty text.
        return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(text, Qt::CaseInsensitive); });
    }
};

} // namespace vellory::test
