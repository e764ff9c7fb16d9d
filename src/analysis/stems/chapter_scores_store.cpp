/*
 * Holds window scores in memory and mirrors them to a state file through a delayed write. Each
 * `set` restarts the delay, while `save` and `forgetAll` end it.
 */
#include "analysis/stems/chapter_scores_store.h"

#include "platform/assert_main_thread.h"
#include "store/state_file.h"

namespace vellory {

ChapterScoresStore &ChapterScoresStore::shared()
{
    static ChapterScoresStore *store = new ChapterScoresStore(Clock::shared());
    return *store;
}

ChapterScoresStore::ChapterScoresStore(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    const std::optional<ChapterScores> file = loadStateFile<ChapterScores>(QLatin1String(kChapterScoresFileName));
    if (file && file->version == 1)
        m_memos = file->memos;
}

ChapterScoresStore::~ChapterScoresStore() { cancelPendingSave(); }

void ChapterScoresStore::set(const ChapterScores::Memo &scores, const QString &memoID)
{
    assertMainThread();
    m_memos.insert(memoID, scores);
    // Dropping the earlier timer merges a burst: changes at 0 s and 2 s give one write, at 5 s.
    cancelPendingSave();
    m_saveTimer = m_clock.schedule(
        3000,
        [this] {
            // The timer has fired, so its id is cleared before `save` would try to cancel it.
            m_saveTimer = 0;
            save();
        },
        this);
}

void ChapterScoresStore::remove(const QString &memoID)
{
    assertMainThread();
    m_memos.remove(memoID);
}

void ChapterScoresStore::save()
{
    assertMainThread();
    cancelPendingSave();
    ChapterScores file;
    file.version = 1;
    file.memos = m_memos;
    saveStateFile(file, QLatin1String(kChapterScoresFileName));
}

void ChapterScoresStore::forgetAll()
{
    assertMainThread();
    // A timer left running would write the emptied store over the file.
    cancelPendingSave();
    m_memos.clear();
}

void ChapterScoresStore::cancelPendingSave()
{
    if (m_saveTimer != 0) {
        m_clock.cancel(m_saveTimer);
        m_saveTimer = 0;
    }
}

} // namespace vellory
