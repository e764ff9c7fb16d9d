#pragma once
// The app model's good-bits side: a memo's good bits and playing them, the "Probably nothing"
// reasons, taking memos out of the app, and searching by description and by style. It reads
// the rest of the app through `Hooks`, so it can be owned by the app model and tested alone.
// Main thread only.
#include "analysis/features/analysis_result.h"
#include "analysis/features/memo_chords.h"
#include "analysis/goodbits/describe_query.h"
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/goodbits/style_query.h"
#include "analysis/goodbits/style_scoring.h"
#include "library/memo.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class SongsModel;

class GoodBitsModel : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<QStringList(const Memo &)> labels;
        std::function<QStringList(const Memo &)> parts;
        std::function<std::optional<AnalysisResult>(const Memo &)> analysis;
        std::function<JunkFile()> junkFile;            // the Listener's kept junk file
        std::function<GoodBitFile()> goodBitRecords;   // the Listener's kept records
        std::function<std::optional<MemoChords>(const QString &memoID)> chords;
        std::function<std::optional<StyleSound>(const QString &memoID)> styleSound;
        std::function<bool(const Memo &, const QString &text)> lyricHit;     // heard lyrics hold the text
        std::function<bool(const Memo &, const QString &text)> notesMention; // time notes hold the text
        std::function<QString()> search;
        std::function<QSet<QString>()> activeFilters;
        std::function<bool()> hasFolder;
        // The player.
        std::function<std::optional<QString>()> currentID; // with a recording loaded
        std::function<bool()> isPlaying;
        std::function<bool(const Memo &)> load;
        std::function<void(double seconds)> playFrom;
        std::function<void()> togglePlay;
        std::function<void(const Memo &)> logSongPlay;
        // The side panel: the memo it shows (none for a song, help or nothing), and closing it.
        std::function<std::optional<QString>()> detailMemoID;
        std::function<void()> closeDetail;
        // Where removed.json goes; the shared state-file writer when unset.
        std::function<void(const QStringList &sortedIDs)> saveRemoved;
    };

    struct StyleResults
    {
        StyleQuery query;
        QList<Memo> soundsLike; // scoring 0.6 or more, best first
        QList<Memo> mentions;   // the others whose title or heard words hold the typed word
    };

    GoodBitsModel(SongsModel &songs, Hooks hooks, QObject *parent = nullptr);

    // ---- good bits -------------------------------------------------------------------------
    std::vector<GoodBit> goodBits(const Memo &memo) const;
    // Plays the memo from its best shown bit.
    void playGoodBit(const Memo &memo);
    // Plays the memo from `start` (a row of the good-bit list), loading it first when needed.
    void playFrom(const Memo &memo, double start);

    // ---- probably nothing ------------------------------------------------------------------
    const QHash<QString, QString> &junkReasons() const { return m_junkReasons; }
    void setJunkReasons(const QHash<QString, QString> &reasons);
    // Breaks up songs of only talking memos (one undo step), then judges every loose memo.
    void refreshJunkReasons();
    // Takes memos out of the app without a question: they stay on disk, listed in removed.json.
    void removeMemos(const QStringList &ids);
    // Memos set aside, newest recording first.
    QList<Memo> setAsideMemos() const;

    // ---- search ----------------------------------------------------------------------------
    bool matches(const Memo &memo, const DescribeQuery &query, const QString &text) const;
    QString lyricSearchText() const;
    // The readings the chips show: of the words after a style word, else of the whole search.
    std::vector<DescribeQuery::Reading> searchReadings() const;
    // The whole search (style word included) without a reading's word.
    QString searchWithout(const QString &word) const;
    StyleFacts styleFacts(const Memo &memo) const;
    std::optional<StyleResults> styleResults() const;

Q_SIGNALS:
    void junkReasonsChanged();

private:
    SongsModel &m_songs;
    Hooks m_hooks;
    QHash<QString, QString> m_junkReasons;
    QSet<QUuid> m_leftTogether; // talking songs whose break-up the user took back
};

} // namespace vellory
