/*
 * Turns one evaluation run into a single JSON file of per-memo facts and per-pair rows.
 * writeRawDump is the one function here that touches the model and the disk: it fills a
 * RawMemoFacts for each memo and hands it to rawMemoObject, gives each judged pair with a fresh
 * comparison to rawPairRow, and lets rawDumpBytes join both lists. The other functions work from
 * their arguments alone. An absent value ends up as null, as zero or as a missing member,
 * depending on the field.
 */
#include "devtools/eval/eval_raw_dump.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "platform/app_identity.h"
#include "songs/songs_model.h"

#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>
#include <cmath>

namespace vellory::EvalReport {

namespace {

QJsonValue rawNumber(double value) { return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null); }
QJsonValue rawThree(double value)
{
    // Three decimals, halves away from zero: 0.12345 goes to 123.45, then 123, then 0.123.
    return std::isfinite(value) ? QJsonValue(std::round(value * 1000.0) / 1000.0) : QJsonValue(QJsonValue::Null);
}
// An absent text is null while an empty one stays a string, so a reader can tell the two apart.
QJsonValue rawText(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null); }

// All seven members are written each time; the caller leaves out the whole object when there is no
// estimate.
QJsonObject rawEstimate(const HeardAnalysis &e)
{
    return QJsonObject{
        {QStringLiteral("bpm"), e.bpm ? rawNumber(*e.bpm) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("tempoConfidence"), rawNumber(e.tempoConfidence)},
        {QStringLiteral("strengthHalf"), rawNumber(e.strengthHalf)},
        {QStringLiteral("strengthDouble"), rawNumber(e.strengthDouble)},
        {QStringLiteral("key"), rawText(e.key)},
        {QStringLiteral("keyConfidence"), rawNumber(e.keyConfidence)},
        {QStringLiteral("keyClarity"), rawNumber(e.keyClarity)},
    };
}

} // namespace

QJsonObject rawMemoObject(const RawMemoFacts &f)
{
    // QJsonObject keeps its keys sorted, so the order of these inserts does not show in the file.
    QJsonObject o;
    o.insert(QStringLiteral("id"), f.memo.id);
    o.insert(QStringLiteral("title"), f.memo.originalTitle);
    // An unknown duration is written as 0, not null.
    o.insert(QStringLiteral("duration"), rawNumber(f.memo.duration.value_or(0.0)));
    o.insert(QStringLiteral("keySong"), rawText(f.keySong));
    o.insert(QStringLiteral("appSong"), rawText(f.appSong));
    o.insert(QStringLiteral("labels"), QJsonArray::fromStringList(f.labels));
    o.insert(QStringLiteral("heardTags"), QJsonArray::fromStringList(f.heardTags));
    QJsonArray chapters;
    for (const Chapter &c : f.chapters)
        chapters.append(QJsonArray{rawNumber(c.start), c.label});
    o.insert(QStringLiteral("chapters"), chapters);
    // Without a kept analysis "bpm" and "key" are missing from the object; with one that holds no
    // value they are null.
    if (f.kept) {
        o.insert(QStringLiteral("bpm"), f.kept->bpm ? QJsonValue(*f.kept->bpm) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("key"), rawText(f.kept->key));
        if (f.kept->heard)
            o.insert(QStringLiteral("heard"), rawEstimate(*f.kept->heard));
        if (f.kept->original)
            o.insert(QStringLiteral("original"), rawEstimate(*f.kept->original));
        if (f.kept->stems)
            o.insert(QStringLiteral("stems"), rawEstimate(*f.kept->stems));
    }
    if (f.judged)
        o.insert(QStringLiteral("judged"),
                 QJsonObject{
                     {QStringLiteral("bpm"), f.judged->bpm ? QJsonValue(*f.judged->bpm) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("bpmConfidence"), rawNumber(f.judged->bpmConfidence)},
                     {QStringLiteral("key"), f.judged->key ? QJsonValue(f.judged->key->name()) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("keyConfidence"), rawNumber(f.judged->keyConfidence)},
                 });
    QJsonArray features;
    // A memo without a stray vector gives an empty array here, not a missing member.
    for (double v : f.features)
        features.append(rawNumber(v));
    o.insert(QStringLiteral("features"), features);
    return o;
}

QJsonArray rawPairRow(const PairResult &pair, const ConnectionEngine::PairScore &fresh)
{
    // The places must keep the order of the column names in rawDumpBytes, since a row carries no
    // names of its own.
    return QJsonArray{pair.a,          pair.b, rawThree(pair.score), rawThree(fresh.melody), rawThree(fresh.chords),
                      fresh.keyAndTempo ? 1 : 0, rawThree(fresh.words)};
}

QByteArray rawDumpBytes(const QJsonArray &memos, const QJsonArray &pairs)
{
    const QJsonArray columns{QStringLiteral("a"),      QStringLiteral("b"),           QStringLiteral("score"),
                             QStringLiteral("melody"), QStringLiteral("chords"),      QStringLiteral("keyAndTempo"),
                             QStringLiteral("words")};
    const QJsonObject top{{QStringLiteral("memos"), memos},
                          {QStringLiteral("pairs"), pairs},
                          {QStringLiteral("pairColumns"), columns}};
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

void writeRawDump(AppModel &model, const QList<Memo> &memos, const Key &key, const QList<PairResult> &pairs,
                  const QHash<QString, ConnectionEngine::Side> &sides, const StrayFeatures &vectors)
{
    // Turns the songs' memo lists round into memo to song; if two songs list the same memo, the
    // later song wins.
    QHash<QString, QString> appSong;
    for (const Song &song : model.songs().state().songs)
        for (const QString &id : song.memoIDs)
            appSong.insert(id, song.id.toString(QUuid::WithoutBraces).toUpper());
    const QHash<QString, QString> songs = keySongs(key);
    const QMap<QString, JudgedAnalysis> &judged = model.listening().judgedAnalyses();
    const QMap<QString, AnalysisResult> &kept = model.listener().keptAnalysis();
    QJsonArray memoObjects;
    for (const Memo &m : memos) {
        RawMemoFacts f;
        f.memo = m;
        if (const auto s = songs.constFind(m.id); s != songs.cend())
            f.keySong = *s;
        if (const auto s = appSong.constFind(m.id); s != appSong.cend())
            f.appSong = *s;
        f.labels = model.listening().labels(m);
        f.heardTags = model.listening().shownLabels(m);
        f.chapters = model.listening().chapters(m);
        // f.kept and f.judged stay unset when their map has no entry, and rawMemoObject then
        // leaves their members out.
        if (const auto k = kept.constFind(m.id); k != kept.cend())
            f.kept = *k;
        if (const auto j = judged.constFind(m.id); j != judged.cend())
            f.judged = *j;
        f.features = vectors.value(m.id);
        memoObjects.append(rawMemoObject(f));
    }
    // The thresholds as the saved fair test gives them now, which may differ from the judging's.
    const Gate now = gate(model.relations().connections().fairTest());
    QJsonArray rows;
    for (const PairResult &p : pairs) {
        // The comparison needs both sides. A pair lacking one is skipped, so there can be fewer
        // rows than judged pairs.
        const auto a = sides.constFind(p.a), b = sides.constFind(p.b);
        if (a == sides.cend() || b == sides.cend())
            continue;
        // The row's score is still the one from the judging, while the parts come from this
        // comparison.
        rows.append(rawPairRow(p, ConnectionEngine::compare(*a, *b, now.melody, now.chords, false)));
    }
    const QByteArray bytes = rawDumpBytes(memoObjects, rows);
    // QSaveFile writes to a temporary file and replaces the old dump on commit; after a short
    // write nothing is committed and the old dump stays. It makes no folders, but runEval has just
    // read the answer key from the same one.
    QSaveFile file(QDir(dataFolder()).filePath(QStringLiteral("eval/raw-latest.json")));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace vellory::EvalReport
