#pragma once
// The app model's good-bits side: a memo's good bits and playing them, the "Probably nothing"
// reasons, taking memos out of the app, and searching by description and by style. It reads
// the rest of the app through `GoodBitsLinks`, so it can be owned by the app model and tested alone.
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
#include <optional>

namespace vellory {

class SongsModel;

using JunkReasons = QHash<QString, QString>; // memo id -> why it is "Probably nothing"

// What the good bits read of the app, the Listener's kept results, the player and the side
// panel; the app model answers.
class GoodBitsLinks
{
public:
    virtual ~GoodBitsLinks() = default;
    virtual QStringList labels(const Memo &memo) const = 0;
    virtual QStringList parts(const Memo &memo) const = 0;
    virtual std::optional<AnalysisResult> analysis(const Memo &memo) const = 0;
    virtual JunkFile junkFile() const = 0;          // the Listener's kept junk file
    virtual GoodBitFile goodBitRecords() const = 0; // the Listener's kept records
    virtual std::optional<MemoChords> chords(const QString &memoID) const = 0;
    virtual std::optional<StyleSound> styleSound(const QString &memoID) const = 0;
    virtual bool lyricHit(const Memo &memo, const QString &text) const = 0;     // heard lyrics hold the text
    virtual bool notesMatch(const Memo &memo, const QString &text) const = 0; // time notes hold the text
    virtual QString search() const = 0;
    virtual QSet<QString> activeFilters() const = 0;
    virtual bool hasFolder() const = 0;
    // The player.
    virtual std::optional<QString> currentID() const = 0; // with a recording loaded
    virtual bool isPlaying() const = 0;
    virtual bool load(const Memo &memo) = 0;
    virtual void playFrom(double seconds) = 0;
    virtual void togglePlay() = 0;
    virtual void logSongPlay(const Memo &memo) = 0;
    // The side panel: the memo it shows (none for a song, help or nothing), and closing it.
    virtual std::optional<QString> detailMemoID() const = 0;
    virtual void closeDetail() = 0;
};

class GoodBitsModel : public QObject
{
    Q_OBJECT
public:
    struct StyleResults
    {
        StyleQuery query;
        QList<Memo> soundsLike; // scoring 0.6 or more, best first
        QList<Memo> mentions;   // the others whose title or heard words hold the typed word
    };

    // `links` must outlive the model.
    GoodBitsModel(SongsModel &songs, GoodBitsLinks &links, QObject *parent = nullptr);

    // ---- good bits -------------------------------------------------------------------------
    std::vector<GoodBit> goodBits(const Memo &memo) const;
    // Plays the memo from its best shown bit.
    void playGoodBit(const Memo &memo);
    // Plays the memo from `start` (a row of the good-bit list), loading it first when needed.
    void playFrom(const Memo &memo, double start);

    // ---- probably nothing ------------------------------------------------------------------
    const JunkReasons &junkReasons() const { return m_junkReasons; }
    void setJunkReasons(const JunkReasons &reasons);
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
    GoodBitsLinks &m_links;
    QHash<QString, QString> m_junkReasons;
    QSet<QUuid> m_leftTogether; // talking songs whose break-up the user took back
};

} // namespace vellory
