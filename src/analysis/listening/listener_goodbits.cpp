// The Listener's good-bit records and junk profiles: what the good-bit stage and the
// nothing check keep, the user's dismissals and kept memos, and files that could not be
// read earlier.
#include "analysis/listening/listener.h"

#include "analysis/listening/heard_file_check.h"
#include "platform/assert_main_thread.h"
#include "platform/serial_queue.h"
#include "store/state_file.h"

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

void Listener::noteFailedRead(const Memo &memo)
{
    assertMainThread();
    if (!m_junk.failedReads)
        m_junk.failedReads.emplace();
    m_junk.failedReads->insert(memo.id, fileSizeAndDate(memo.url));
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

void Listener::checkChangedRecordings(const QList<Memo> &memos)
{
    // Heard with audio: checked by size, date and fingerprint, a few at once, as the check of
    // one whose date moved reads a little of its file.
    std::vector<HeardRecording> heard;
    QStringList heardIDs;
    QStringList heardPaths;
    for (const Memo &memo : memos) {
        const auto p = m_junk.profiles.constFind(memo.id);
        if (p == m_junk.profiles.cend() || !p->heardAudio())
            continue;
        heard.push_back({*p, lengthUnknown(memo) ? std::nullopt : memo.duration, memo.url});
        heardIDs.append(memo.id);
        heardPaths.append(memo.url);
    }
    const std::vector<SinceHeard> since = checkAllSinceHeard(heard, kHeardCheckWidth);
    for (qsizetype i = 0; i < heardIDs.size(); ++i)
        keepWhatWasHeard(heardIDs[i], heardPaths[i], since[std::size_t(i)]);

    const QSet<QString> checked(heardIDs.cbegin(), heardIDs.cend());
    for (const Memo &memo : memos) {
        if (checked.contains(memo.id))
            continue;
        std::optional<JunkProfile> recorded;
        if (m_junk.failedReads && m_junk.failedReads->contains(memo.id))
            recorded = m_junk.failedReads->value(memo.id);
        else if (const auto p = m_junk.profiles.constFind(memo.id); p != m_junk.profiles.cend())
            recorded = *p;
        if (recorded && fileChangedSince(*recorded, fileSizeAndDate(memo.url))) {
            forgetMemoResults(memo.id);
            continue;
        }
        // Heard when it had a length, it has none now: its file no longer reads as it did.
        const auto stems = m_stems.memos.constFind(memo.id);
        const bool heardWithALength = m_analysis.contains(memo.id) || (recorded && recorded->analysedSeconds > 0)
                                      || (stems != m_stems.memos.cend() && stems->seconds > 0);
        if (!(recorded && recorded->unreadable.value_or(false)) && lengthUnknown(memo) && heardWithALength)
            forgetMemoResults(memo.id);
    }
}

void Listener::keepWhatWasHeard(const QString &memoID, const QString &path, SinceHeard since)
{
    using Verdict = SinceHeard::Verdict;
    if (since.verdict == Verdict::changed) {
        // Changed into something that no longer reads (zeroed, cut short): damaged where it
        // stands, as an unreadable one is, so what was heard of it (and what its song's other
        // takes agreed with it) waits for the bytes heard to come back.
        const auto &readsNow = m_services.stages.readsNow;
        if (readsNow && !readsNow(path)) {
            since.verdict = Verdict::unreadableNow;
        } else {
            forgetMemoResults(memoID);
            return;
        }
    }
    bool changed = false;
    if (since.verdict == Verdict::unreadableNow) {
        // Shown damaged where it stands; what was heard waits for it to read again.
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
        // heard stays.
        if (m_junk.failedReads) {
            const auto failed = m_junk.failedReads->constFind(memoID);
            const bool ofTheseBytes = failed != m_junk.failedReads->cend() && failed->fileSize
                && failed->fileSize == since.present.fileSize && failed->fileDate == since.present.fileDate;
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
