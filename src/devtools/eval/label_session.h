#pragma once
// The one model of the marking mode: the two answer-key files in memory, the item the
// developer is on (every pair in file order, then every lyric check), and the answers, each
// saved at once to both copies. One shared instance for the process; main thread only.
#include "devtools/eval/label_key_files.h"
#include "platform/observable.h"

#include <QObject>
#include <optional>

namespace vellory {

class AppModel;

class LabelSession : public QObject
{
    Q_OBJECT
public:
    static LabelSession &shared();
    explicit LabelSession(QObject *parent = nullptr);

    const std::optional<PairsKeyFile> &pairs() const { return m_pairs; }
    const std::optional<LyricsKeyFile> &lyrics() const { return m_lyrics; }
    void setPairs(const std::optional<PairsKeyFile> &pairs);   // notifies on every change
    void setLyrics(const std::optional<LyricsKeyFile> &lyrics); // likewise
    Q_SIGNAL void pairsChanged();
    Q_SIGNAL void lyricsChanged();

    VELLORY_OBSERVED(qint64, index, setIndex, 0)
    VELLORY_OBSERVED(std::optional<QString>, problem, setProblem)
    VELLORY_OBSERVED(bool, outFailed, setOutFailed, false)

public:
    bool prepared() const { return m_prepared; }

    qint64 pairCount() const { return m_pairs ? m_pairs->pairs.size() : 0; }
    qint64 lyricCount() const { return m_lyrics ? m_lyrics->memos.size() : 0; }
    qint64 total() const { return pairCount() + lyricCount(); }
    bool onPairs() const { return m_index < pairCount(); }
    bool finished() const { return m_prepared && m_index >= total(); }
    std::optional<QString> currentMark() const;
    qint64 firstUnmarkedIndex() const;

    // Records the mark on the current item with the time, saves both files, stops what
    // plays and moves on. Nothing before the preparation or once finished.
    void answer(const QString &mark, AppModel &model);
    void back(AppModel &model);
    void forward(AppModel &model);
    // Both files under their names; `outFailed` follows the repo copy.
    void save();

    // Resumes saved files that hold items, else has them chosen anew; at most one success.
    void prepare(AppModel &model);

    // Tests: the state of a new process.
    void resetForTests();

private:
    void stopPlayback(AppModel &model);

    std::optional<PairsKeyFile> m_pairs;
    std::optional<LyricsKeyFile> m_lyrics;
    bool m_prepared = false;
};

} // namespace vellory
