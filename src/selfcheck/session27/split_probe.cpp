#include "selfcheck/session27/split_probe.h"

#include "analysis/stems/give_way.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/uptime.h"
#include "platform/work_priority.h"
#include "selfcheck/core/waits.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace vellory {
namespace {

struct ProbeRun
{
    std::shared_ptr<CancelToken> cancel = std::make_shared<CancelToken>();
    std::optional<QCoro::Task<>> task;
};

SplitProbeState &probeState()
{
    static SplitProbeState state;
    return state;
}

std::shared_ptr<ProbeRun> &probeRun()
{
    static std::shared_ptr<ProbeRun> run;
    return run;
}

void removeProbeFolder() { QDir(stemFolder(QString::fromLatin1(kSplitProbeID))).removeRecursively(); }

QString oneDecimal(double value) { return QString::asprintf("%.1f", value); }

void noteSplitProbeRound(const QString &file, double seconds)
{
    SplitProbeState &state = probeState();
    state.rounds += 1;
    state.lastRoundSeconds = seconds;
    const GiveWay::Counters counters = GiveWay::shared().counters();
    harnessNote(splitProbeRoundNote(state.rounds, QFileInfo(file).fileName(), seconds, counters.windows,
                                    counters.waits, counters.waitedSeconds));
}

QCoro::Task<> splitProbeLoop(QString file, ProbeSplit split, std::shared_ptr<CancelToken> cancel)
{
    while (!cancel->isCancelled()) {
        const double start = systemUptime();
        const std::optional<Failure> failure = co_await split(file, QString::fromLatin1(kSplitProbeID), cancel);
        if (!failure) {
            noteSplitProbeRound(file, systemUptime() - start);
            continue;
        }
        if (failure->kind == ErrorKind::cancelled)
            break;
        harnessNote(QStringLiteral("Split probe: the split failed: ") + failure->message);
        co_await pause(2000);
    }
    probeState().ended = true;
}

} // namespace

ProbeSplit poolSplit()
{
    return [](QString file, QString memoID, std::shared_ptr<CancelToken> cancel) -> QCoro::Task<std::optional<Failure>> {
        QFuture<std::optional<Failure>> job = QtConcurrent::run([file, memoID, cancel]() -> std::optional<Failure> {
            setWorkPriority(WorkPriority::utility);
            stemModel();
            const Result<StemRecord> made = StemEngine::split(file, memoID, nullptr, cancel.get());
            if (made)
                return std::nullopt;
            return made.failure();
        });
        co_return co_await job;
    };
}

const SplitProbeState &splitProbeState() { return probeState(); }

QString splitProbeRoundNote(qint64 round, const QString &fileName, double seconds, int windows, int waits,
                            double waitedSeconds)
{
    return QStringLiteral("Split probe: round ") + QString::number(round) + QStringLiteral(" of ") + fileName +
           QStringLiteral(" took ") + oneDecimal(seconds) + QStringLiteral(" s; windows so far ") +
           QString::number(windows) + QStringLiteral(", waited ") + QString::number(waits) +
           QStringLiteral(" times for ") + oneDecimal(waitedSeconds) + QStringLiteral(" s");
}

void startSplitProbe(const QString &file, ProbeSplit split)
{
    if (probeRun())
        return;
    removeProbeFolder();
    auto run = std::make_shared<ProbeRun>();
    probeRun() = run;
    SplitProbeState &state = probeState();
    state.running = true;
    state.ended = false;
    run->task.emplace(splitProbeLoop(file, split ? std::move(split) : poolSplit(), run->cancel));
}

void startSplitProbeIfAsked()
{
    if (!isSelfCheckBuild())
        return;
    const QString path = Defaults::shared().stringValue(QStringLiteral("devSplitDuring"));
    if (path.isEmpty())
        return;
    startSplitProbe(QFileInfo(path).absoluteFilePath());
}

QCoro::Task<> stopSplitProbe()
{
    if (const std::shared_ptr<ProbeRun> run = probeRun()) {
        run->cancel->cancel();
        if (run->task)
            co_await *run->task;
        probeRun().reset();
        probeState().running = false;
    }
    removeProbeFolder();
}

} // namespace vellory
