#pragma once
#include "analysis/stems/chapter_scores.h"
#include "platform/clock.h"

#include <QObject>

namespace vellory {

// Keeps every memo's window scores and writes chapterscores.json 3 seconds after the last
// change. Main thread only.
class ChapterScoresStore : public QObject
{
    Q_OBJECT

public:
    // The store of the process; its first use reads the file.
    static ChapterScoresStore &shared();

    // Reads chapterscores.json: a file of another version gives an empty store and stays
    // until the next save replaces it; an undecodable one is set aside.
    explicit ChapterScoresStore(Clock &clock, QObject *parent = nullptr);
    ~ChapterScoresStore() override;

    const QMap<QString, ChapterScores::Memo> &memos() const { return m_memos; }

    // Keeps (or replaces) one memo's scores and postpones the write to 3 seconds from now.
    void set(const ChapterScores::Memo &scores, const QString &memoID);
    // Forgets one memo's scores; nothing is written for it (the next save leaves it out).
    void remove(const QString &memoID);
    // Cancels a pending write and writes at once.
    void save();
    // Cancels a pending write and empties the store without writing.
    void forgetAll();

    bool savePending() const { return m_saveTimer != 0; }

private:
    void cancelPendingSave();

    Clock &m_clock;
    QMap<QString, ChapterScores::Memo> m_memos;
    Clock::TimerId m_saveTimer = 0;
};

} // namespace vellory
