// The Listener's good-bit records and junk profiles: what the good-bit stage and the
// nothing check keep, the user's dismissals and kept memos, and files that could not be
// read earlier.
#include "analysis/listening/listener.h"
#include "analysis/listening/listener_host.h"

#include "analysis/listening/heard_file_check.h"
#include "platform/assert_main_thread.h"
#include "platform/main_thread.h"
#include "platform/serial_queue.h"
#include "store/state_file.h"

#include <QPointer>

namespace vellory {

void Listener::writeGoodBitsNow()
{
    m_saves->async([bits = m_goodBits] { saveStateFile(bits, QString::fromLatin1(kGoodBitFileName)); });
}

void Listener::writeJunkNow()
{
    m_saves->async([junk = m_junk] { saveStateFile(junk, QString::fromLatin1(kJunkFileName)); });
}

void Listener::keepGoodBits(const QString &memoID, const std::vector<GoodBit> &bits)
{
    assertMainThread();
    m_services.host->onListened(memoID, QStringLiteral("good bits"));
    GoodBitRecord record;
    record.bits = bits;
    if (const auto old = m_goodBits.constFind(memoID); old != m_goodBits.cend())
        record.dismissed = old->dismissed;
    m_goodBits[memoID] = record;
    noteChanged(Kind::bits);
    scheduleSave(Kind::bits);
}

void Listener::keepJunkProfile(const QString &memoID, const JunkProfile &profile)
{
    assertMainThread();
    m_services.host->onListened(memoID, QStringLiteral("nothing check"));
    m_junk.profiles[memoID] = profile;
    noteChanged(Kind::junk);
    scheduleSave(Kind::junk);
}

void Listener::keepMemo(const QString &memoID)
{
    assertMainThread();
    if (!m_junk.kept.contains(memoID)) {
        m_junk.kept.append(memoID);
        noteChanged(Kind::junk);
    }
    writeJunkNow();
}

void Listener::noteFailedRead(const QString &memoID, const JunkProfile &file)
{
    assertMainThread();
    if (!m_junk.failedReads)
        m_junk.failedReads.emplace();
    m_junk.failedReads->insert(memoID, file);
    noteChanged(Kind::junk);
    scheduleSave(Kind::junk);
}

void Listener::dismissGoodBit(double start, const QString &memoID)
{
    assertMainThread();
    const auto record = m_goodBits.find(memoID);
    if (record == m_goodBits.end())
        return;
    record->dismissed.push_back(start);
    noteChanged(Kind::bits);
    writeGoodBitsNow();
}

void Listener::setDismissedGoodBits(const QString &memoID, const std::vector<double> &times)
{
    assertMainThread();
    const auto record = m_goodBits.find(memoID);
    if (record == m_goodBits.end())
        return;
    record->dismissed = times;
    noteChanged(Kind::bits);
    writeGoodBitsNow();
}

void Listener::fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh)
{
    assertMainThread();
    const auto record = m_goodBits.find(memoID);
    if (record == m_goodBits.end())
        return;
    std::vector<GoodBit> filled = withReasons(record->bits, fresh);
    if (filled == record->bits)
        return;
    record->bits = std::move(filled);
    noteChanged(Kind::bits);
    writeGoodBitsNow();
}

void Listener::setGoodBitsForCheck(const QString &memoID, const std::vector<GoodBit> &bits)
{
    assertMainThread();
    GoodBitRecord record;
    record.bits = bits;
    m_goodBits[memoID] = record;
    noteChanged(Kind::bits);
}

void Listener::setHeardLinesForCheck(const QMap<QString, QList<HeardLine>> &memos)
{
    assertMainThread();
    m_lyrics.memos = memos;
    noteChanged(Kind::lyrics);
}

// What the launch's check reads of the recordings the Listener kept something of: gathered on
// the main thread, read on the check's queue, applied on the main thread.
struct LaunchCheck
{
    // Heard with audio: checked by size, date and fingerprint, a few at once, as the check of
    // one whose date moved reads a little of its file.
    std::vector<HeardRecording> heard;
    QStringList heardIDs;
    std::vector<SinceHeard> sinceHeard;
    // Kept without audio heard: a failed read, else an unreadable profile or one of no sound.
    struct Kept
    {
        QString memoID;
        QString path;
        JunkProfile profile;
        bool failedRead = false;
    };
    std::vector<Kept> kept;
    std::vector<SinceFailed> sinceFailed;

    bool readsFiles() const { return !heard.empty() || !kept.empty(); }
    void run(const ReadsNow &readsNow, const std::atomic<bool> &stop)
    {
        sinceHeard = checkAllSinceHeard(heard, kHeardCheckWidth, readsNow, &stop);
        sinceFailed.reserve(kept.size());
        for (const Kept &k : kept) {
            if (stop.load())
                return;
            sinceFailed.push_back(checkSinceFailed(k.profile, k.path));
        }
    }
};

std::optional<double> Listener::heardLength(const Memo &memo, const JunkProfile &heard) const
{
    // The split reads the whole recording; the nothing check all of one shorter than it hears.
    if (const auto stems = m_stems.memos.constFind(memo.id); stems != m_stems.memos.cend() && stems->seconds > 0)
        return stems->seconds;
    if (const std::optional<double> whole = heard.heardLength())
        return whole;
    return lengthUnknown(memo) ? std::nullopt : memo.duration;
}

void Listener::checkChangedRecordings(const QList<Memo> &memos, std::function<void()> then)
{
    auto check = std::make_shared<LaunchCheck>();
    for (const Memo &memo : memos) {
        const auto p = m_junk.profiles.constFind(memo.id);
        if (p != m_junk.profiles.cend() && p->heardAudio()) {
            check->heard.push_back({*p, lengthUnknown(memo) ? std::nullopt : memo.duration, memo.url, heardLength(memo, *p)});
            check->heardIDs.append(memo.id);
        } else if (m_junk.failedReads && m_junk.failedReads->contains(memo.id)) {
            check->kept.push_back({memo.id, memo.url, m_junk.failedReads->value(memo.id), true});
        } else if (p != m_junk.profiles.cend()) {
            check->kept.push_back({memo.id, memo.url, *p, false});
        }
    }
    if (!check->readsFiles()) {
        applyLaunchCheck(memos, *check);
        then();
        return;
    }
    // The run counts as running from now: a start meanwhile waits for it, as a quit does.
    endAtQuit();
    m_running = true;
    m_checking = true;
    const quint64 generation = ++m_checkGeneration;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_checkStop = stop;
    QPointer<Listener> self(this);
    m_checks->async([self, generation, stop, check, memos, then = std::move(then), readsNow = m_services.stages.readsNow] {
        check->run(readsNow, *stop);
        if (stop->load())
            return;
        runOnMain([self, generation, check, memos, then] {
            if (!self || !self->m_checking || self->m_checkGeneration != generation)
                return;
            self->m_checking = false;
            self->m_checkStop.reset();
            self->m_running = false;
            self->applyLaunchCheck(memos, *check);
            then();
        });
    });
}

void Listener::cancelLaunchCheck()
{
    if (!m_checking)
        return;
    // The run that waited on it ends with it.
    m_checking = false;
    m_running = false;
    ++m_checkGeneration;
    if (m_checkStop)
        m_checkStop->store(true);
    m_checkStop.reset();
}

void Listener::applyLaunchCheck(const QList<Memo> &memos, const LaunchCheck &check)
{
    assertMainThread();
    // One step: whatever it changes is published once, at its end.
    m_gathering = true;
    for (qsizetype i = 0; i < check.heardIDs.size(); ++i)
        keepWhatWasHeard(check.heardIDs[i], check.sinceHeard[std::size_t(i)]);

    QHash<QString, std::size_t> keptAt;
    for (std::size_t i = 0; i < check.kept.size(); ++i)
        keptAt.insert(check.kept[i].memoID, i);
    const QSet<QString> heard(check.heardIDs.cbegin(), check.heardIDs.cend());
    bool notedNow = false;
    for (const Memo &memo : memos) {
        if (heard.contains(memo.id))
            continue;
        const auto at = keptAt.constFind(memo.id);
        const LaunchCheck::Kept *kept = at != keptAt.cend() ? &check.kept[*at] : nullptr;
        if (kept) {
            const SinceFailed &since = check.sinceFailed[*at];
            if (since.changed) {
                forgetMemoResults(memo.id);
                continue;
            }
            // The same bytes: their date or fingerprint noted as the file's now.
            if (since.now != kept->profile) {
                if (kept->failedRead)
                    m_junk.failedReads->insert(memo.id, since.now);
                else
                    m_junk.profiles.insert(memo.id, since.now);
                notedNow = true;
            }
        }
        // Heard when it had a length, it has none now: its file no longer reads as it did.
        const auto stems = m_stems.memos.constFind(memo.id);
        const bool heardWithALength = m_analysis.contains(memo.id) || (kept && kept->profile.analysedSeconds > 0)
                                      || (stems != m_stems.memos.cend() && stems->seconds > 0);
        if (!(kept && kept->profile.unreadable.value_or(false)) && lengthUnknown(memo) && heardWithALength)
            forgetMemoResults(memo.id);
    }
    if (notedNow) {
        noteChanged(Kind::junk);
        scheduleSave(Kind::junk);
    }
    m_gathering = false;
    if (!m_changed.isEmpty() && !m_running)
        publishNow();
}

void Listener::keepWhatWasHeard(const QString &memoID, const SinceHeard &since)
{
    using Verdict = SinceHeard::Verdict;
    if (since.verdict == Verdict::changed) {
        forgetMemoResults(memoID);
        return;
    }
    bool changed = false;
    if (since.verdict == Verdict::unreadableNow) {
        // Changed into something that no longer reads (zeroed, cut short), away or unreadable:
        // damaged where it stands, as an unreadable one is, so what was heard of it (and what
        // its song's other takes agreed with it) waits for the bytes heard to come back.
        if (!m_junk.failedReads)
            m_junk.failedReads.emplace();
        const auto failed = m_junk.failedReads->constFind(memoID);
        if (failed == m_junk.failedReads->cend() || *failed != since.present) {
            m_junk.failedReads->insert(memoID, since.present);
            changed = true;
        }
    } else {
        JunkProfile &kept = m_junk.profiles[memoID];
        const bool noted = kept.fileFingerprint.has_value();
        if (kept != since.profile) {
            kept = since.profile;
            changed = true;
        }
        // Back as it was heard: a read that failed while it was away, while it held other bytes,
        // or before its bytes were known, no longer stands. A failed read of the very bytes
        // heard stays (by their fingerprint, else by the size and date they had).
        if (m_junk.failedReads) {
            const auto failed = m_junk.failedReads->constFind(memoID);
            const bool ofTheseBytes = failed != m_junk.failedReads->cend() && failed->fileSize
                                      && failed->fileSize == since.present.fileSize
                                      && (failed->fileFingerprint ? failed->fileFingerprint == since.profile.fileFingerprint
                                                                  : failed->fileDate == since.present.fileDate);
            if (failed != m_junk.failedReads->cend() && (!ofTheseBytes || !noted)) {
                m_junk.failedReads->remove(memoID);
                changed = true;
            }
        }
    }
    if (changed) {
        noteChanged(Kind::junk);
        scheduleSave(Kind::junk);
    }
}

void Listener::forgetMemoResults(const QString &memoID)
{
    m_labels.remove(memoID);
    m_chapters.remove(memoID);
    if (m_analysis.remove(memoID))
        ++m_analysisRevision;
    m_stems.memos.remove(memoID);
    m_melody.memos.remove(memoID);
    m_chordFile.memos.remove(memoID);
    m_lyrics.memos.remove(memoID);
    if (m_bestTakes.measures.remove(memoID))
        ++m_takesRevision;
    // The user's dismissals outlive a new listen: a record kept with them alone is found again.
    if (const auto bits = m_goodBits.find(memoID); bits != m_goodBits.end() && !bits->dismissed.empty()) {
        bits->bits.clear();
        bits->version = GoodBitRecord::kToFindAgain;
    } else {
        m_goodBits.remove(memoID);
    }
    m_features.memos.remove(memoID);
    m_junk.profiles.remove(memoID);
    if (m_junk.failedReads)
        m_junk.failedReads->remove(memoID);
    for (Kind kind : {Kind::labels, Kind::chapters, Kind::analysis, Kind::stems, Kind::melody, Kind::chords, Kind::lyrics,
                      Kind::takes, Kind::bits, Kind::features, Kind::junk}) {
        noteChanged(kind);
        scheduleSave(kind);
    }
}

} // namespace vellory
