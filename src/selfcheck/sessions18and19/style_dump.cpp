/*
 * Writes one JSON object per memo, setting what the app heard beside the style scores drawn from
 * it. styleDump waits for the style store to finish filling, then builds the entries in one go
 * with styleDumpEntry, which reads the songs, listening and good-bits models without changing the
 * memo. Values that may be unknown are mostly left out instead of written as null, so a reader
 * must test for the key. The file appears only where an "eval" folder already lies beside the
 * state file; the closing note is written either way.
 */
#include "selfcheck/sessions18and19/style_dump.h"

#include "analysis/goodbits/style_query.h"
#include "analysis/goodbits/style_scoring.h"
#include "analysis/listening/styles.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/takes/goodbits_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace vellory {
namespace {

QJsonObject numbersObject(const QMap<QString, double> &values)
{
    QJsonObject out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QJsonArray wholeNumbers(const std::vector<int> &values)
{
    QJsonArray out;
    for (int v : values)
        out.append(v);
    return out;
}

} // namespace

// A memo of unknown length gets 0 seconds and one without a song an empty name; those keys are
// present in every entry.
QJsonObject styleDumpEntry(AppModel &app, const Memo &memo)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), memo.id);
    o.insert(QStringLiteral("title"), memo.title);
    o.insert(QStringLiteral("seconds"), memo.duration.value_or(0));
    o.insert(QStringLiteral("song"), app.songs().songNameByMemo().value(memo.id));
    o.insert(QStringLiteral("junk"), app.goodBitsModel().junkReasons().contains(memo.id));
    o.insert(QStringLiteral("labels"), QJsonArray::fromStringList(app.listening().labels(memo)));
    if (const std::optional<AnalysisResult> sure = app.listening().analysis(memo)) {
        if (sure->key)
            o.insert(QStringLiteral("key"), *sure->key);
        if (sure->bpm)
            o.insert(QStringLiteral("bpm"), *sure->bpm);
    }
    // Written under keys of their own, so an unsure reading can't be mistaken for the one above.
    if (const std::optional<AnalysisResult> guess = app.listening().analysisWithUnsure(memo)) {
        if (guess->key)
            o.insert(QStringLiteral("guessKey"), *guess->key);
        if (guess->bpm)
            o.insert(QStringLiteral("guessBpm"), *guess->bpm);
    }
    const auto chords = app.listener().chords().constFind(memo.id);
    if (chords != app.listener().chords().cend()) {
        o.insert(QStringLiteral("chords"), wholeNumbers(chords->changes));
        o.insert(QStringLiteral("chordsMain"), wholeNumbers(chords->main));
    }
    const QList<HeardLine> lines = app.listener().lyrics().value(memo.id);
    // Counted over all lines; a memo without lyrics still gets "words": 0.
    qsizetype words = 0;
    for (const HeardLine &line : lines)
        words += line.words.size();
    o.insert(QStringLiteral("words"), qint64(words));
    // The span runs from the start of the first word to the start of the last, without the last
    // word's own length: starts at 2.0 and 14.5 give 12.5. The lists are checked for emptiness
    // before first() and last(), which need an element. A single word has no span and leaves the
    // key out.
    if (!lines.isEmpty() && !lines.first().words.isEmpty() && !lines.last().words.isEmpty() &&
        lines.last().words.last().start > lines.first().words.first().start)
        o.insert(QStringLiteral("wordSeconds"), lines.last().words.last().start - lines.first().words.first().start);
    // The app's one style store: what its style pass heard.
    const Styles *kept = app.listening().styles();
    // Without a store the iterator is only a placeholder; the test below checks `kept` first and
    // so never compares it.
    const auto sound = kept ? kept->kept.constFind(memo.id) : QMap<QString, StyleSound>::const_iterator();
    if (kept && sound != kept->kept.cend()) {
        o.insert(QStringLiteral("mean"), numbersObject(sound->mean));
        o.insert(QStringLiteral("share"), numbersObject(sound->share));
    }
    const QHash<MemoStyle, double> scores = styleMatches(app.goodBitsModel().styleFacts(memo));
    QJsonObject styles;
    // Goes through all styles, not just the scored ones, so each entry has the same keys, with 0
    // for a style without a score.
    for (const MemoStyle style : allMemoStyles())
        styles.insert(rawValue(style), scores.value(style, 0.0));
    o.insert(QStringLiteral("styles"), styles);
    return o;
}

QCoro::Task<bool> styleDump(AppModel &model)
{
    QPointer<AppModel> app = &model;
    // At most 1200 looks, with a pause of 500 only while the store is filling. A look that finds
    // no store, or one at rest, costs no time, so the remaining looks run through at once.
    for (int look = 0; look < 1200; ++look) {
        if (!app || !app->listening().styles() || !app->listening().styles()->filling())
            continue;
        co_await pause(500);
    }
    co_await pause(1000);
    if (!app)
        co_return false;
    // Nothing is awaited from here on, so the entries all describe the same moment.
    QJsonArray entries;
    for (const Memo &memo : app->songs().allMemos())
        entries.append(styleDumpEntry(*app, memo));
    // Pretty-printed; the document's objects keep their keys sorted.
    const QDir eval(QFileInfo(sortFileLocation()).dir().filePath(QStringLiteral("eval")));
    // The folder is never created here. An earlier dump in it is truncated and replaced.
    if (eval.exists()) {
        QFile file(eval.filePath(QStringLiteral("styles-dump.json")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(entries).toJson(QJsonDocument::Indented));
    }
    // The second number is the size of the style store, or 0 without one; it isn't counted from
    // the entries.
    harnessNote(QStringLiteral("Style dump: %1 memos, %2 with sounds kept").arg(entries.size()).arg(app->listening().styles() ? app->listening().styles()->kept.size() : 0));
    co_return true; // unread: the dump has no verdict
}

} // namespace vellory
