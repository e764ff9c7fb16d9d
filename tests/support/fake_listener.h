/*
 * Holds what a listener would have found, without listening to anything: start records its
 * arguments and no result follows until a test writes one. Stores are overloaded on constness, so
 * code holding a ListenerSeam reaches the virtual read-only getter, while a test holding a
 * non-const FakeListener gets a writable reference under the same name. The run state for the
 * building screen sits in public fields instead. The fake() helper gets from the seam back to this
 * type.
 */
#pragma once
// An in-memory listener seam: plain stores the test fills, starts recorded, and the least
// behaviour the model needs from the Listener. Each kept store reads through the seam's getter
// and is filled through the same name on the fake (`fake.keptLabels()["a"] = ...`).
#include "model/app_services.h"

#include <cstdio>
#include <cstdlib>

namespace vellory::test {

class FakeListener : public ListenerSeam
{
public:
    const QMap<QString, AnalysisResult> &keptAnalysis() const override { return m_keptAnalysis; }
    QMap<QString, AnalysisResult> &keptAnalysis() { return m_keptAnalysis; }
    int analysisRevision() const override { return m_analysisRevision; }
    // Writing through keptAnalysis() does not move this number; a test that wants the change
    // noticed through the revision has to raise it too.
    int &analysisRevision() { return m_analysisRevision; }
    const QMap<QString, QStringList> &keptLabels() const override { return m_keptLabels; }
    QMap<QString, QStringList> &keptLabels() { return m_keptLabels; }
    const QMap<QString, StemRecord> &keptStems() const override { return m_keptStems; }
    QMap<QString, StemRecord> &keptStems() { return m_keptStems; }
    const QMap<QString, QList<Chapter>> &keptChapters() const override { return m_keptChapters; }
    QMap<QString, QList<Chapter>> &keptChapters() { return m_keptChapters; }
    const JunkFile &junk() const override { return m_junk; }
    JunkFile &junk() { return m_junk; }
    const GoodBitFile &goodBits() const override { return m_goodBits; }
    GoodBitFile &goodBits() { return m_goodBits; }
    const QMap<QString, MemoChords> &chords() const override { return m_chords; }
    QMap<QString, MemoChords> &chords() { return m_chords; }
    const QMap<QString, QList<HeardLine>> &lyrics() const override { return m_lyrics; }
    QMap<QString, QList<HeardLine>> &lyrics() { return m_lyrics; }
    const QMap<QString, QStringList> &notThat() const override { return m_notThat; }
    // Replaces the whole lyrics map, so memos absent from the new one lose their lines.
    void setHeardLinesForCheck(const QMap<QString, QList<HeardLine>> &memos) override { m_lyrics = memos; }
    QMap<QString, QStringList> &notThat() { return m_notThat; }
    const QMap<QString, StyleSound> &styles() const override { return m_styles; }
    QMap<QString, StyleSound> &styles() { return m_styles; }
    void setStyles(const QMap<QString, StyleSound> &kept) override { m_styles = kept; }

    struct StartCall
    {
        QStringList memoIDs;
        QString folder;
        std::optional<int> newCount;
    };
    QList<StartCall> starts;

    // Keeps the memo ids in the order given, not the memos themselves. Neither progress nor
    // quickDone changes here, and isIdle goes on answering true, so a test moves the run along by
    // setting the fields.
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        QStringList ids;
        for (const Memo &m : memos)
            ids.append(m.id);
        starts.append({ids, folder, newCount});
    }
    // Fixed here, but virtual, so a derived fake can put a flag behind it.
    bool isIdle() const override { return true; }
    // As set.
    bool fullSpeedHeld = false;
    bool fullSpeed() const override { return fullSpeedHeld; }

    // The last activity set.
    const ListenerActivity &activity() const override { return m_activity; }
    ListenerActivity &activity() { return m_activity; }
    void setActivity(const ListenerActivity &shown) override { m_activity = shown; }
    // As set.
    std::optional<bool> heavyWorkFound;
    std::optional<bool> foundHeavyWork() const override { return heavyWorkFound; }

    // What the building screen reads: the fields as set.
    ListenProgress shownProgress; // the published, throttled copy
    // Separate from shownProgress so a test can make the two differ; setProgressForChecks and stop
    // bring them back together.
    ListenProgress rawProgress;   // the latest
    bool quickDone = false;
    bool heldBack = false; // the run waits for the machine
    Wall wallNow;
    std::optional<std::pair<QString, QString>> skippable; // memo id and title
    QStringList skipped;
    int stops = 0;
    int forgets = 0;
    int saves = 0;
    ListenProgress progress() const override { return shownProgress; }
    bool paused() const override { return heldBack; }
    ListenProgress raw() const override { return rawProgress; }
    void setProgressForChecks(const ListenProgress &progress) override { shownProgress = rawProgress = progress; }
    bool quickFinished() const override { return quickDone; }
    Wall wall() const override { return wallNow; }
    std::optional<std::pair<QString, QString>> skippableMemo() const override { return skippable; }
    // Succeeds for the one memo on offer and uses the offer up. With skippable holding "m1",
    // skip("m2") returns false and changes nothing, skip("m1") records it and returns true, and a
    // second skip("m1") returns false.
    bool skip(const QString &memoID) override
    {
        if (!skippable || skippable->first != memoID)
            return false;
        skipped.append(memoID);
        skippable.reset();
        return true;
    }
    // Resets the run, not the findings: progress, wall, skip offer and activity go back to their
    // defaults, while the kept stores and the records of starts and skips stay. heldBack and
    // fullSpeedHeld also stay as the test set them.
    void stop() override
    {
        ++stops;
        shownProgress = rawProgress = ListenProgress{};
        quickDone = false;
        wallNow = Wall{};
        skippable.reset();
        m_activity = ListenerActivity{};
    }
    // Empties every kept store; writes nothing.
    void forgetAll() override
    {
        // Counts the call and clears the memo findings along with the rejected hooks. Styles, the
        // activity and the analysis revision keep their values, as do the run fields that stop
        // resets.
        ++forgets;
        m_keptAnalysis.clear();
        m_keptLabels.clear();
        m_keptStems.clear();
        m_keptChapters.clear();
        m_junk = JunkFile{};
        m_goodBits.clear();
        m_chords.clear();
        m_lyrics.clear();
        m_notThat.clear();
    }
    void saveAllNow() override { ++saves; }

    void keepMemo(const QString &memoID) override
    {
        // The check keeps the list free of repeats when the same memo is kept twice.
        if (!m_junk.kept.contains(memoID))
            m_junk.kept.append(memoID);
    }
    void rejectHook(const QString &hook, const QString &songName) override
    {
        // Both names are lowered, so lookups must use lower case: rejecting "Blue Sky" for "Rain"
        // puts "blue sky" under "rain". The index operator creates the song's list on its first
        // rejection, and a repeated rejection is added again.
        m_notThat[songName.toLower()].append(hook.toLower());
    }
    void dismissGoodBit(double start, const QString &memoID) override
    {
        // find rather than the index operator, which would create an empty record for an unknown
        // memo. Such a memo is ignored here and in the two methods below.
        if (const auto record = m_goodBits.find(memoID); record != m_goodBits.end())
            record->dismissed.push_back(start);
    }
    void setDismissedGoodBits(const QString &memoID, const std::vector<double> &times) override
    {
        // Overwrites the list of dismissed times, where dismissGoodBit adds one to its end; an
        // empty vector therefore brings the record back to none dismissed.
        if (const auto record = m_goodBits.find(memoID); record != m_goodBits.end())
            record->dismissed = times;
    }
    void fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh) override
    {
        // The stored bits go in along with the fresh ones and the result takes their place; the
        // dismissed times are not touched.
        if (const auto record = m_goodBits.find(memoID); record != m_goodBits.end())
            record->bits = withReasons(record->bits, fresh);
    }

private:
    QMap<QString, AnalysisResult> m_keptAnalysis;
    int m_analysisRevision = 0;
    QMap<QString, QStringList> m_keptLabels;
    QMap<QString, StemRecord> m_keptStems;
    QMap<QString, QList<Chapter>> m_keptChapters;
    JunkFile m_junk;
    GoodBitFile m_goodBits;
    QMap<QString, MemoChords> m_chords;
    QMap<QString, QList<HeardLine>> m_lyrics;
    QMap<QString, QStringList> m_notThat;
    QMap<QString, StyleSound> m_styles;
    ListenerActivity m_activity;
};

// The fake behind a seam a test handed in; a test that handed another one stops here.
inline FakeListener &fake(ListenerSeam &seam)
{
    // The checked cast gives null for a foreign seam, where a static cast would give undefined
    // behaviour. A class derived from FakeListener passes too, such as the listener inside
    // FakeFirstRunLinks.
    auto *made = dynamic_cast<FakeListener *>(&seam);
    if (!made) {
        std::fputs("the model's listener is not a test::FakeListener\n", stderr);
        std::abort();
    }
    return *made;
}

} // namespace vellory::test
