/*
 * Keeps the marking state and moves through it on one running index, pairs first and lyric checks
 * after them. prepare has to succeed before answer, back or forward do anything; it loads or
 * chooses both files and starts at the first item without a mark. An answer replaces the file in
 * memory, saves, unloads the player and only then advances, so whoever hears indexChanged finds
 * the mark already recorded.
 */
#include "devtools/eval/label_session.h"

#include "devtools/eval/label_choice.h"
#include "model/app_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/logger.h"

namespace vellory {

namespace {
const QString kPairsName = QStringLiteral("pairs_key.json");
const QString kLyricsName = QStringLiteral("lyrics_key.json");
} // namespace

LabelSession &LabelSession::shared()
{
    // Never deleted, so it stays valid while other statics are torn down at exit.
    static LabelSession *session = new LabelSession;
    return *session;
}

LabelSession::LabelSession(QObject *parent) : QObject(parent) {}

void LabelSession::setPairs(const std::optional<PairsKeyFile> &pairs)
{
    assertMainThread();
    m_pairs = pairs;
    Q_EMIT pairsChanged();
}

void LabelSession::setLyrics(const std::optional<LyricsKeyFile> &lyrics)
{
    assertMainThread();
    m_lyrics = lyrics;
    Q_EMIT lyricsChanged();
}

std::optional<QString> LabelSession::currentMark() const
{
    if (m_index < 0 || m_index >= total())
        return std::nullopt;
    if (onPairs())
        return m_pairs->pairs[m_index].mark;
    // The running index minus the pairs: with 40 pairs, index 42 is memos[2].
    return m_lyrics->memos[m_index - pairCount()].mark;
}

qint64 LabelSession::firstUnmarkedIndex() const
{
    for (qint64 i = 0; i < pairCount(); ++i)
        if (!m_pairs->pairs[i].mark)
            return i;
    for (qint64 i = 0; i < lyricCount(); ++i)
        if (!m_lyrics->memos[i].mark)
            return pairCount() + i;
    // Everything is marked: total() is one past the last item, which finished() reports as the end
    // once prepared.
    return total();
}

void LabelSession::stopPlayback(AppModel &model) { model.player().unload(); }

void LabelSession::answer(const QString &mark, AppModel &model)
{
    assertMainThread();
    if (!m_prepared || m_index >= total())
        return;
    const IsoSeconds now{Clock::shared().now().toUTC()};
    if (onPairs()) {
        // Works on a copy and hands it in whole, so that each change goes through setPairs and its
        // signal.
        PairsKeyFile file = *m_pairs;
        file.pairs[m_index].mark = mark;
        setPairs(file);
        file.pairs[m_index].markedAt = now;
        setPairs(file);
    } else {
        LyricsKeyFile file = *m_lyrics;
        file.memos[m_index - pairCount()].mark = mark;
        setLyrics(file);
        file.memos[m_index - pairCount()].markedAt = now;
        setLyrics(file);
    }
    save();
    stopPlayback(model);
    // Moves last, since onPairs and the lyric offset above read m_index. From the last pair it
    // steps to the first lyric check.
    m_index += 1;
    Q_EMIT indexChanged();
}

void LabelSession::back(AppModel &model)
{
    assertMainThread();
    if (!m_prepared || m_index < 1)
        return;
    stopPlayback(model);
    setIndex(m_index - 1);
}

void LabelSession::forward(AppModel &model)
{
    assertMainThread();
    // Going forward needs a mark on the current item, so an open one is not skipped; from the last
    // item it reaches total().
    if (!m_prepared || m_index >= total() || !currentMark())
        return;
    stopPlayback(model);
    setIndex(m_index + 1);
}

void LabelSession::save()
{
    assertMainThread();
    // An outcome whose repo copy was not tried leaves outFailed as it was.
    for (const KeySaveOutcome &outcome :
         {m_pairs ? savePairsKeyFile(*m_pairs, kPairsName) : KeySaveOutcome{},
          m_lyrics ? saveLyricsKeyFile(*m_lyrics, kLyricsName) : KeySaveOutcome{}})
        if (outcome.repoTried)
            setOutFailed(!outcome.repoSaved);
}

void LabelSession::prepare(AppModel &model)
{
    assertMainThread();
    if (m_prepared)
        return;
    const std::optional<PairsKeyFile> savedPairs = loadPairsKeyFile(kPairsName);
    setPairs(savedPairs && !savedPairs->pairs.isEmpty() ? savedPairs : choosePairs(model));
    const std::optional<LyricsKeyFile> savedLyrics = loadLyricsKeyFile(kLyricsName);
    setLyrics(savedLyrics && !savedLyrics->memos.isEmpty() ? savedLyrics : chooseLyricChecks(model));
    // One missing file is enough to stop; m_prepared stays false, so a later call tries again.
    if (!m_pairs || !m_lyrics) {
        setProblem(QStringLiteral("There's no answer key in this build's container, so no pairs could be chosen. "
                                  "Set the marking build up again with eval/answer_key.json in its data folder."));
        return;
    }
    save();
    m_prepared = true;
    setIndex(firstUnmarkedIndex());
    appLogger().log("Label pairs: %{public}ld pairs, %{public}ld lyric checks, starting at %{public}ld", pairCount(),
                    lyricCount(), m_index + 1);
}

// Assigns the fields directly, so no change signal goes out from here.
void LabelSession::resetForTests()
{
    assertMainThread();
    m_pairs.reset();
    m_lyrics.reset();
    m_prepared = false;
    m_index = 0;
    m_problem.reset();
    m_outFailed = false;
}

} // namespace vellory
