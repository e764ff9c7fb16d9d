// The style search's examples: made-up memos with made-up sounds, searched by style in a songs
// model that lives only in memory, so the user's library and state files stay untouched.
#include "model/takes/style_search_examples.h"

#include "model/takes/goodbits_model.h"

#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"

#include <QDateTime>
#include <algorithm>

namespace vellory {

namespace {

struct StyleExampleMemo
{
    const char *id;
    const char *title;
    int minute;       // recorded at this minute of the made-up day: later is newer
    double saxophone; // the share of its windows the horn was heard in; 0 for never heard
    std::optional<int> bpm;
    QStringList labels;
    const char *heard; // its heard words
};

// The made-up memos' labels, tempi, sounds and heard words; nothing plays and no file is kept.
class StyleExampleLinks final : public GoodBitsLinks
{
public:
    QStringList labels(const Memo &memo) const override { return memoLabels.value(memo.id); }
    QStringList parts(const Memo &) const override { return {}; }
    std::optional<AnalysisResult> analysis(const Memo &memo) const override
    {
        return analyses.contains(memo.id) ? std::optional(analyses.value(memo.id)) : std::nullopt;
    }
    JunkFile junkFile() const override { return {}; }
    GoodBitFile goodBitRecords() const override { return {}; }
    std::optional<MemoChords> chords(const QString &) const override { return std::nullopt; }
    std::optional<StyleSound> styleSound(const QString &id) const override
    {
        return sounds.contains(id) ? std::optional(sounds.value(id)) : std::nullopt;
    }
    bool lyricHit(const Memo &memo, const QString &text) const override
    {
        return heard.value(memo.id).contains(text.toLower());
    }
    bool notesMatch(const Memo &, const QString &) const override { return false; }
    QString search() const override { return typed; }
    QSet<QString> activeFilters() const override { return filters; }
    bool hasFolder() const override { return false; }
    std::optional<QString> currentID() const override { return std::nullopt; }
    bool isPlaying() const override { return false; }
    bool load(const Memo &) override { return false; }
    void playFrom(double) override {}
    void togglePlay() override {}
    void logSongPlay(const Memo &) override {}
    std::optional<QString> detailMemoID() const override { return std::nullopt; }
    void closeDetail() override {}

    QHash<QString, StyleSound> sounds;
    QHash<QString, AnalysisResult> analyses;
    QHash<QString, QStringList> memoLabels;
    QHash<QString, QString> heard;
    QString typed;
    QSet<QString> filters;
};

QStringList styleExampleIDs(const QList<Memo> &memos)
{
    QStringList ids;
    for (const Memo &memo : memos)
        ids.append(memo.id);
    return ids;
}

} // namespace

bool styleSearchExamplesHold()
{
    // A horn share of 0.8 scores jazz 1; 0.4 scores exactly 0.6; 0.395 scores 0.59.
    const StyleExampleMemo made[] = {
        {"s-horn-old", "Take 4", 1, 0.8, {}, {}, ""},
        {"s-horn-new", "Take 5", 2, 0.8, {}, {"Keys"}, ""},
        {"s-edge", "Take 6", 3, 0.4, {}, {}, ""},
        {"s-under", "Jazz sketch", 4, 0.395, {}, {}, ""},
        {"s-junk", "jazz noise", 5, 0.8, {}, {"Keys"}, ""},
        {"s-sung", "Late one", 6, 0, {}, {}, "a little jazz tonight"},
        {"s-plain", "Porch", 7, 0, {}, {}, ""},
        {"s-slow", "Take 7", 8, 0.8, 70, {}, ""},
        {"s-roads", "Country roads idea", 9, 0, {}, {}, ""},
        {"s-beat", "hip-hop beat", 10, 0, {}, {}, ""},
    };
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QList<Memo> memos;
    StyleExampleLinks links;
    for (const StyleExampleMemo &m : made) {
        Memo memo;
        memo.id = QString::fromLatin1(m.id);
        memo.title = memo.originalTitle = QString::fromLatin1(m.title);
        memo.url = QStringLiteral("/made-up/") + memo.id + QStringLiteral(".m4a");
        memo.date = day.addSecs(60 * m.minute);
        memo.duration = 40;
        memos.append(memo);
        if (m.saxophone > 0) {
            StyleSound sound;
            sound.share.insert(QStringLiteral("saxophone"), m.saxophone);
            sound.mean.insert(QStringLiteral("saxophone"), 0.65 * m.saxophone);
            links.sounds.insert(memo.id, sound);
        }
        if (m.bpm) {
            AnalysisResult analysis;
            analysis.bpm = m.bpm;
            links.analyses.insert(memo.id, analysis);
        }
        links.memoLabels.insert(memo.id, m.labels);
        links.heard.insert(memo.id, QString::fromLatin1(m.heard));
    }

    // Every memo already placed in Loose ideas, so taking them in finds nothing new to save.
    ManualClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    songs.setNames({});
    songs.setHandNamed({});
    SortState loose;
    for (const Memo &memo : memos)
        loose.looseIDs.append(memo.id);
    songs.setState(loose);
    songs.takeInRefresh(memos);
    GoodBitsModel model(songs, links);
    model.setJunkReasons({{QStringLiteral("s-junk"), QStringLiteral("Probably nothing")}});

    struct SearchExample
    {
        const char *text;
        QSet<QString> chips;
        std::optional<MemoStyle> style; // none: no style read, the ordinary search runs
        QStringList soundsLike;
        QStringList mentions;
    };
    const SearchExample searches[] = {
        // Best first; equal scores newer first; exactly 0.6 kept, 0.59 only a mention; a memo
        // judged junk never sounds like it; a title or the heard words mention it.
        {"jazz", {}, MemoStyle::jazz, {"s-slow", "s-horn-new", "s-horn-old", "s-edge"}, {"s-sung", "s-junk", "s-under"}},
        {"slow jazz", {}, MemoStyle::jazz, {"s-slow"}, {}},
        {"jazz", {"Keys"}, MemoStyle::jazz, {"s-horn-new"}, {"s-junk"}},
        {"country", {}, MemoStyle::country, {}, {"s-roads"}},
        {"hip hop", {}, MemoStyle::hipHop, {}, {}},
        {"coun", {}, std::nullopt, {}, {}},
    };
    bool ok = true;
    for (const SearchExample &e : searches) {
        links.typed = QString::fromLatin1(e.text);
        links.filters = e.chips;
        const std::optional<GoodBitsModel::StyleResults> results = model.styleResults();
        const bool holds = e.style ? results && results->query.style == *e.style &&
                                         styleExampleIDs(results->soundsLike) == e.soundsLike &&
                                         styleExampleIDs(results->mentions) == e.mentions
                                   : !results;
        if (!holds) {
            appLogger().error("Style search example failed: %{public}s", links.typed);
            ok = false;
        }
    }

    // A memo never heard scores 0 for all fourteen styles.
    const QHash<MemoStyle, double> plain = styleMatches(model.styleFacts(songs.memos().value(QStringLiteral("s-plain"))));
    if (plain.size() != 14 || std::any_of(plain.cbegin(), plain.cend(), [](double v) { return v != 0; })) {
        appLogger().error("Style search example failed: %{public}s", QStringLiteral("a memo never heard"));
        ok = false;
    }
    return ok;
}

} // namespace vellory
