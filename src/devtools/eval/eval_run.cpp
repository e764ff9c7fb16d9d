/*
 * Measures the app against the answer key in one pass and can end the process afterwards.
 * installEvalRun hooks startEvalRun to the model, which awaits runEval. runEval suspends at one
 * point, the pair judging; its result then feeds the connection figures, the what-fits figures and
 * the raw dump. The report is filled step by step and must be complete before saveReport and
 * logSummary at the end.
 */
#include "devtools/eval/eval_run.h"

#include "analysis/listening/deep_pass_gate.h"
#include "devtools/eval/eval_measures.h"
#include "devtools/eval/eval_raw_dump.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/clock_sleep.h"
#include "model/connections/connections_model.h"
#include "model/eval_run_hook.h"
#include "model/map_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "model/listening/listening_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vellory::EvalReport {

// The label is taken by value because the coroutine outlives the caller's statement once it
// suspends.
QCoro::Task<std::optional<Report>> runEval(AppModel &model, QString label)
{
    // Watches the model across the suspension below, during which it may be destroyed.
    QPointer<AppModel> self(&model);
    const QString keyPath = answerKeyPath();
    const std::optional<Key> key = loadEvalKey(keyPath);
    if (!key) {
        appLogger().error("Eval: no answer key at %{public}s", keyPath);
        co_return std::nullopt;
    }
    const QList<Memo> memos = keyedMemos(*key, model.songs().allMemos());
    QStringList ids;
    for (const Memo &m : memos)
        ids.append(m.id);
    // The same text order that Key::joinedPairs uses within its pair keys.
    std::sort(ids.begin(), ids.end(), evalTextLess);

    Report report = newReport(Clock::shared().now());
    report.label = label;
    report.memos = memos.size();
    report.sortShare = sortShare(memos, *key);

    const QHash<QString, ConnectionEngine::Side> sides = model.relations().connections().sidesOf(memos);
    const Gate judging = gate(model.relations().connections().fairTest());
    // ids, sides and the gate live in the coroutine's frame, so they stay valid while the judging
    // runs.
    auto judged = judgePairs(ids, sides, judging);
    const QList<PairResult> pairs = co_await judged;
    // Everything after this uses `model`, so a destroyed model ends the run without a report.
    if (!self)
        co_return std::nullopt;
    measureConnections(report, pairs, *key, judging.bar);

    QMap<QString, int> tempos;
    QMap<QString, MusicalKey> keys;
    for (const Memo &m : memos)
        if (const std::optional<AnalysisResult> shown = model.listening().analysis(m)) {
            // Tempo and key are taken separately: a memo may have one without the other, and a key
            // name that fromName can't read is left out.
            if (shown->bpm)
                tempos.insert(m.id, *shown->bpm);
            if (shown->key)
                if (const std::optional<MusicalKey> k = MusicalKey::fromName(*shown->key))
                    keys.insert(m.id, *k);
        }
    measureTempoAndKey(report, ids, *key, tempos, keys);
    setEntryFigures(report, EntryClock{evalSecondsToEntry(), evalEntryReason(), evalKeysAtEntry(), evalTemposAtEntry()},
                    tempos, keys);

    // Refreshed first so that the strays counted below match the current state.
    model.mapState().refresh(model);
    report.appConnections = model.relations().connections().shownConnections().size();
    report.appStrays = model.mapState().strays().size();
    report.appSuggestions = model.relations().connectedMemos().size();

    // The app's vectors may cover memos outside the key; just the keyed ones go into the stray
    // figures and the dump.
    const QSet<QString> keyed(ids.cbegin(), ids.cend());
    StrayFeatures vectors;
    const QHash<QString, std::vector<double>> all = model.listening().strayVectors();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (keyed.contains(it.key()))
            vectors.insert(it.key(), *it);
    measureStrays(report, ids, *key, vectors);
    measureWhatFits(report, ids, *key, pairs, kDefaultBar);

    writeRawDump(model, memos, *key, pairs, sides, vectors);

    report.secondsToSongs = evalSecondsToSongs();
    report.secondsFullListen = evalSecondsFullListen();
    // Megabytes of a million bytes: 52,400,000 bytes gives 52.4.
    report.appMB = double(installedBytes(QCoreApplication::applicationFilePath(), resourcePath(QString()))) / 1e6;
    report.stages = evalStageTimes();
    report.stages.insert(QStringLiteral("waitedForBusyMac"), DeepPassGate::shared().waitedSeconds());
    report.notes.append(runNote());

    saveReport(report);
    logSummary(report);
    co_return report;
}

QCoro::Task<void> startEvalRun(AppModel &model, EvalEnding ending)
{
    const QString label = Defaults::shared().switchValue(QStringLiteral("evalLabel")).toString();
    auto run = runEval(model, label);
    co_await run;
    // Logged even when runEval returned none, so this line marks the end of the run, not its
    // success.
    appLogger().log("Eval done");
    if (!Defaults::shared().switchOn(QStringLiteral("evalQuit")))
        co_return;
    co_await ClockSleep{Clock::shared(), 1000, nullptr};
    if (ending.end) {
        ending.end();
        co_return;
    }
    // _Exit runs no destructors or exit handlers and flushes no streams, so both are flushed by
    // hand.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace vellory::EvalReport

namespace vellory {

void installEvalRun()
{
    // The returned task is dropped on purpose: a QCoro task starts when called and runs on without
    // its handle.
    attachEvalRun([](AppModel &model) { EvalReport::startEvalRun(model); });
}

} // namespace vellory
