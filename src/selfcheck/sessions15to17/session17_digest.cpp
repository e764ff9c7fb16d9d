/*
 * Waits for the first listen to finish, then gathers the app's conclusions into a plain struct,
 * turns that into JSON and writes it beside the listening log. After that it reads the log back,
 * counts repeated lines and reports the verdict. Gathering needs the live models, while building
 * the JSON, counting and judging work on plain values alone and can be called without an app. The
 * verdict rests on the log, not on the digest.
 */
#include "selfcheck/sessions15to17/session17_digest.h"

#include "devtools/film/film_run.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model/firstrun/first_run_model.h"
#include "platform/eval_clock.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace vellory {
namespace {

QJsonArray sortedArray(QStringList ids)
{
    // The list is taken by value, so sorting it leaves the caller's order alone.
    ids.sort();
    return QJsonArray::fromStringList(ids);
}

// The folder is found from the sort file's location: "eval" is its sibling in the same directory.
QString evalFolder() { return QFileInfo(sortFileLocation()).dir().filePath(QStringLiteral("eval")); }

} // namespace

DigestInputs digestInputs(AppModel &app)
{
    DigestInputs in;
    SongsModel &songs = app.songs();
    const QList<Memo> memos = songs.allMemos();
    in.memos = int(memos.size());
    // Songs go into a list of pairs rather than a map, so two songs with the same name are both
    // still present here.
    for (const Song &song : songs.state().songs)
        in.songs.append({song.name, song.memoIDs});
    for (const Memo &memo : songs.memosOfSong(SongsModel::looseIdeasID()))
        in.loose.append(memo.id);
    for (const Memo &memo : memos) {
        in.labels.insert(memo.id, app.listening().labels(memo));
        // A memo without an analysis gets no entry in keys or tempos. The two are tested
        // separately, so a memo may have a tempo and no key.
        if (const std::optional<AnalysisResult> analysis = app.listening().analysis(memo)) {
            if (analysis->key)
                in.keys.insert(memo.id, *analysis->key);
            if (analysis->bpm)
                in.tempos.insert(memo.id, *analysis->bpm);
        }
        // This counts memos that have stems, not the stems themselves.
        if (app.listening().hasStems(memo.id))
            ++in.split;
    }
    const JunkReasons reasons = app.goodBitsModel().junkReasons();
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        in.nothing.insert(it.key(), it.value());
    for (const Connection &connection : app.relations().connections().shownConnections())
        in.connections.append({connection.memoA, connection.memoB});
    in.lyrics = app.firstRun().countMemosWithLyrics();
    in.bestTakes = app.firstRun().allBestTakePicks();
    return in;
}

QJsonObject digestObject(const DigestInputs &in)
{
    QJsonObject songs;
    for (const auto &[name, ids] : in.songs)
        songs.insert(name, sortedArray(ids));
    QJsonObject labels;
    // Labels keep the order they were given in, unlike the memo lists, so a mere change of label
    // order shows up when two digests are compared.
    for (auto it = in.labels.cbegin(); it != in.labels.cend(); ++it)
        labels.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject keys;
    for (auto it = in.keys.cbegin(); it != in.keys.cend(); ++it)
        keys.insert(it.key(), it.value());
    QJsonObject tempos;
    for (auto it = in.tempos.cbegin(); it != in.tempos.cend(); ++it)
        tempos.insert(it.key(), it.value());
    QJsonObject nothing;
    for (auto it = in.nothing.cbegin(); it != in.nothing.cend(); ++it)
        nothing.insert(it.key(), it.value());
    QStringList connections;
    // The ends are put in text order, so the pairs (m7, m2) and (m2, m7) both give "m2|m7". Ids
    // compare as text, which puts "m10" before "m2".
    for (const auto &[a, b] : in.connections)
        connections.append(a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a);
    // QJsonObject keeps its keys sorted, so the order of these inserts has no effect on the
    // written file.
    QJsonObject out;
    out.insert(QStringLiteral("memos"), in.memos);
    out.insert(QStringLiteral("songs"), songs);
    out.insert(QStringLiteral("loose"), sortedArray(in.loose));
    out.insert(QStringLiteral("labels"), labels);
    out.insert(QStringLiteral("keys"), keys);
    out.insert(QStringLiteral("tempos"), tempos);
    out.insert(QStringLiteral("nothing"), nothing);
    out.insert(QStringLiteral("connections"), sortedArray(connections));
    out.insert(QStringLiteral("lyrics"), in.lyrics);
    out.insert(QStringLiteral("bestTakes"), in.bestTakes);
    out.insert(QStringLiteral("split"), in.split);
    return out;
}

ListenCount countListens(const QString &log)
{
    ListenCount out;
    QHash<QString, int> seen;
    QSet<QString> kinds, memos;
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        ++out.listens;
        // Testing for exactly 2 adds a line once, at its second sighting. With A three times and B
        // twice, listens is 5 and repeated holds A and B.
        if (++seen[line] == 2)
            out.repeated.append(line);
        // The first piece is taken as the kind and the last as the memo. A line without a tab
        // therefore counts as both, and pieces between the two are ignored, though they still
        // matter when whole lines are compared.
        const QStringList pieces = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue; // tabs only: a listen of no kind and no memo
        kinds.insert(pieces.first());
        memos.insert(pieces.last());
    }
    out.kinds = int(kinds.size());
    out.memos = int(memos.size());
    out.repeated.sort();
    return out;
}

QString listenCountNote(const ListenCount &count)
{
    QString note = QStringLiteral("Listen count: %1 listens of %2 kinds across %3 memos; repeated %4")
                       .arg(count.listens)
                       .arg(count.kinds)
                       .arg(count.memos)
                       .arg(count.repeated.size());
    if (!count.repeated.isEmpty()) {
        // At most six lines are listed, while the number before them is the full count: nine
        // repeats read "repeated 9" followed by six. mid gives a copy, so swapping tabs for blanks
        // leaves count.repeated as it was.
        QStringList shown = count.repeated.mid(0, 6);
        for (QString &line : shown)
            line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        note += QStringLiteral(": ") + shown.join(QStringLiteral(", "));
    }
    return note;
}

// Requiring a listen makes an empty log fail; without it, a log that couldn't be opened would pass
// for having no repeats.
bool listenCountHolds(const ListenCount &count) { return count.listens > 0 && count.repeated.isEmpty(); }

QCoro::Task<bool> digestFlow(AppModel &app)
{
    const bool listened = co_await waitForFirstListen(app, 1500);
    // Running out of time gives false with a note, before any digest is written or claim reported.
    if (!listened) {
        harnessNote(QStringLiteral("Digest: the listen didn't finish"));
        co_return false;
    }
    harnessNote(QStringLiteral("Whole listen done ") + QString::asprintf("%.1f", secondsSinceEvalClockStart()) +
                QStringLiteral(" s after this launch"));
    const QByteArray json = QJsonDocument(digestObject(digestInputs(app))).toJson(QJsonDocument::Indented);
    // The eval folder is the notes file's; the digest makes no folder of its own.
    if (QDir(evalFolder()).exists()) {
        QFile file(QDir(evalFolder()).filePath(QStringLiteral("digest.json")));
        // Truncating drops an earlier digest's text, so a shorter new one leaves no old tail
        // behind. If the file can't be opened, the flow still goes on to the count.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(json);
    }
    co_await pause(1000);
    QString log;
    QFile listens(QDir(evalFolder()).filePath(QStringLiteral("listens.txt")));
    // A log that can't be opened leaves the text empty, which gives 0 listens and a failed claim.
    if (listens.open(QIODevice::ReadOnly))
        log = QString::fromUtf8(listens.readAll());
    const ListenCount count = countListens(log);
    harnessNote(listenCountNote(count));
    const bool holds = listenCountHolds(count);
    reportSelfTest(QLatin1String(kHeardOnceClaim), holds);
    co_return holds;
}

} // namespace vellory
