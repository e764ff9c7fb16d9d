#pragma once
// Bug proofs: small checks, each against the running app, that a fixed bug stays fixed.
// The runner runs the proofs a launch switch names, one verdict line each in the harness
// notes, then saves the listening results and ends the process. Only proofs registered
// in this build run: a name is never turned into code.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

class BugProof
{
public:
    virtual ~BugProof() = default;
    struct Verdict
    {
        bool holds = false;
        QString detail;
    };
    virtual QCoro::Task<Verdict> prove(AppModel &model) = 0;
};

using BugProofMaker = std::function<std::unique_ptr<BugProof>()>;

// Registers a proof under its class name, "Proof_" and the proof's name with dashes as
// underscores.
void registerBugProof(const QString &className, BugProofMaker make);
void forgetBugProofsForTests();

// "Proof_" and the name, every "-" as "_".
QString bugProofClassName(const QString &name);
// The names of the switch's text: split on commas, empty pieces dropped, never trimmed.
QStringList bugProofNames(const QString &text);

struct BugProofEnding
{
    // Whether the app stays open after the proofs (devBugStay).
    bool stay = false;
    // Ends the process after the results are saved; the real one exits at once with 0.
    std::function<void()> end;
    qint64 pauseMs = 800;
};

// Runs the named proofs in order and writes their lines; then, unless it stays, waits,
// saves the listening results and ends.
QCoro::Task<> runBugProofs(AppModel &model, QStringList names, BugProofEnding ending);

// The launch starter: in the self-check build with devBugProof set, starts the run.
void startBugProofs(AppModel *model);

} // namespace vellory
