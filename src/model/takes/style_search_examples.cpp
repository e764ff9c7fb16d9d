// The style search's examples: made-up memos with made-up sounds, searched by style in a songs
// model that lives only in memory, so the user's library and state files stay untouched.
#include "model/takes/style_search_examples.h"

#include "model/takes/goodbits_model.h"

#include "platform/logger.h"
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
    QHash<QString, StyleSound> sounds;
    QHash<QString, AnalysisResult> analyses;
    QHash<QString, QStringList> labels;
    QHash<QString, QString> heard;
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
            sounds.insert(memo.id, sound);
        }
        if (m.bpm) {
            AnalysisResult analysis;
            analysis.bpm = m.bpm;
            analyses.insert(memo.id, analysis);
        }
        labels.insert(memo.id, m.labels);
        heard.insert(memo.id, QString::fromLatin1(m.heard));
    }

    // Every memo already placed in Loose ideas, so taking them in finds nothing new to save.
    SongsModel songs;
    songs.setNames({});
    songs.setHandNamed({});
    SortState loose;
    for (const Memo &memo : memos)
        loose.looseIDs.append(memo.id);
    songs.setState(loose);
    songs.takeInRefresh(memos);
    QString search;
    QSet<QString> filters;
    GoodBitsModel::Hooks hooks;
    hooks.labels = [&labels](const Memo &m) { return labels.value(m.id); };
    hooks.parts = [](const Memo &) { return QStringList{}; };
    hooks.analysis = [&analyses](const Memo &m) {
        return analyses.contains(m.id) ? std::optional(analyses.value(m.id)) : std::nullopt;
    };
    hooks.chords = [](const QString &) { return std::optional<MemoChords>(); };
    hooks.styleSound = [&sounds](const QString &id) {
        return sounds.contains(id) ? std::optional(sounds.value(id)) : std::nullopt;
    };
    hooks.lyricHit = [&heard](const Memo &m, const QString &text) { return heard.value(m.id).contains(text.toLower()); };
    hooks.notesMention = [](const Memo &, const QString &) { return false; };
    hooks.search = [&search] { return search; };
    hooks.activeFilters = [&filters] { return filters; };
    GoodBitsModel model(songs, hooks);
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
        search = QString::fromLatin1(e.text);
        filters = e.chips;
        const std::optional<GoodBitsModel::StyleResults> results = model.styleResults();
        const bool holds = e.style ? results && results->query.style == *e.style &&
                                         styleExampleIDs(results->soundsLike) == e.soundsLike &&
                                         styleExampleIDs(results->mentions) == e.mentions
                                   : !results;
        if (!holds) {
            appLogger().error("Style search example failed: %{public}s", search);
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
