/*
 * Keeps a table of proof makers by class name and runs the requested ones against the live model,
 * one after another. The launch starter reads the names from the settings and starts a coroutine
 * that notes each verdict, then either stays or saves and ends the process. Proofs must be
 * registered before the run reaches their names, since the table is read at that moment.
 */
#include "devtools/diagnostics/bug_proofs.h"

#include "model/app_model.h"
#include "model/clock_sleep.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"

#include <QHash>
#include <cstdio>
#include <cstdlib>

namespace vellory {
namespace {

QHash<QString, BugProofMaker> &proofMakers()
{
    // Built on first use, so registration works even during static initialisation.
    static QHash<QString, BugProofMaker> makers;
    return makers;
}

QString holdsText(bool holds) { return holds ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

void registerBugProof(const QString &className, BugProofMaker make) { proofMakers().insert(className, std::move(make)); }
void forgetBugProofsForTests() { proofMakers().clear(); }

QString bugProofClassName(const QString &name)
{
    QString className = name;
    // For example, "late-save" becomes "Proof_late_save".
    className.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QStringLiteral("Proof_") + className;
}

QStringList bugProofNames(const QString &text) { return text.split(QLatin1Char(','), Qt::SkipEmptyParts); }

QCoro::Task<> runBugProofs(AppModel &model, QStringList names, BugProofEnding ending)
{
    // The model may be destroyed during any of the awaits below, so it is checked after each one.
    QPointer<AppModel> alive(&model);
    for (const QString &name : std::as_const(names)) {
        const QString className = bugProofClassName(name);
        const BugProofMaker make = proofMakers().value(className);
        std::unique_ptr<BugProof> proof = make ? make() : nullptr;
        // An unknown name is noted as not holding, and the run goes on to the next.
        if (!proof) {
            harnessNote(QStringLiteral("Bug proof %1: there is no %2").arg(name, className));
            harnessNote(QStringLiteral("Self test. bug %1 is fixed holds: false").arg(name));
            continue;
        }
        const BugProof::Verdict verdict = co_await proof->prove(model);
        harnessNote(QStringLiteral("Bug proof %1: %2 Holds: %3").arg(name, verdict.detail, holdsText(verdict.holds)));
        harnessNote(QStringLiteral("Self test. bug %1 is fixed holds: %2").arg(name, holdsText(verdict.holds)));
        if (!alive)
            co_return;
    }
    harnessNote(QStringLiteral("Bug proofs done"));
    if (ending.stay)
        co_return;
    co_await ClockSleep{Clock::shared(), ending.pauseMs, alive.data()};
    if (!alive)
        co_return;
    // Must come before the ending, which may exit without running destructors.
    alive->listener().saveAllNow();
    if (ending.end)
        ending.end();
}

void startBugProofs(AppModel *model)
{
    if (!model || !isSelfCheckBuild())
        return;
    const QString text = Defaults::shared().stringValue(QStringLiteral("devBugProof"));
    if (text.isEmpty())
        return;
    BugProofEnding ending;
    ending.stay = Defaults::shared().boolValue(QStringLiteral("devBugStay"));
    // Ends without the orderly quit: the results are saved, the log and notes are whole.
    ending.end = [] {
        // `_Exit` does not flush the standard streams, so text still buffered would be lost.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    };
    runBugProofs(*model, bugProofNames(text), std::move(ending));
}

} // namespace vellory
