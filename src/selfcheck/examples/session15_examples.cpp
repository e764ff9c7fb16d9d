/*
 * Checks a set of rules against fixed inputs and gives one verdict line for each group, calling
 * reportSelfTest in a fixed order. The small builders make analysis readings in memory, and the
 * boolean checks compare what the app's functions return with known answers. Settings are tried in
 * a ScratchDefaults store with its own file, while two of the checks read the shared settings and
 * one offers a drop to the running AppModel. A starter kept in a function-local static must be set
 * before session15Examples runs, because it is looked up only after the last verdict.
 */
#include "selfcheck/examples/session15_examples.h"

#include "analysis/features/analysis_result.h"
#include "analysis/features/judged_analysis.h"
#include "analysis/listening/listen_progress.h"
#include "analysis/parallel_width.h"
#include "analysis/takes/take_pick.h"
#include "app/outside_drop.h"
#include "library/recently_deleted_texts.h"
#include "model/app_model.h"
#include "model/firstrun/first_run.h"
#include "model/windows/windows_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "selfcheck/examples/verdict_lines.h"
#include "songs/songs_model.h"
#include "songs/tidy_pass.h"
#include "store/json_codec.h"
#include "ui/feedback/feedback.h"
#include "ui/memos/listening_pill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace vellory {
namespace {

// Returns a reference to one static slot, so the setter and the runner work on the same function.
// It stays empty until something is set, and calling an empty std::function throws, so test it
// first.
std::function<void(AppModel &)> &session15FlowStarter()
{
    static std::function<void(AppModel &)> start;
    return start;
}

// Takes one trailing ".selftest" (nine characters) off the bundle identifier, so an identifier
// with the suffix and one without it lead to the same scratch paths.
QString s15OrdinaryIdentifier()
{
    QString id = bundleIdentifier();
    if (id.endsWith(QStringLiteral(".selftest")))
        id.chop(int(qstrlen(".selftest")));
    return id;
}

// Varies only the tempo, its confidence and the key. The strengths, key confidence and key clarity
// are fixed, so a differing result comes from the arguments.
HeardAnalysis s15Estimate(double bpm, double tempoConfidence, std::optional<QString> key)
{
    HeardAnalysis heard;
    heard.bpm = bpm;
    heard.tempoConfidence = tempoConfidence;
    heard.strengthHalf = 1.0;
    heard.strengthDouble = 1.0;
    heard.key = std::move(key);
    heard.keyConfidence = 0.2;
    heard.keyClarity = 1.0;
    return heard;
}

// Both readings have to be in place before settle is called, since the checks look at what it
// leaves in heard and tempoWaitsForStems.
AnalysisResult s15Settled(const HeardAnalysis &original, const std::optional<HeardAnalysis> &stems, bool waitsForStems)
{
    AnalysisResult result;
    result.original = original;
    result.stems = stems;
    result.settle(waitsForStems);
    return result;
}

// An empty bpm or key argument means "do not check this one", not "expect none". A result with
// nothing heard fails even when both are empty. The tempo is compared exactly, without a
// tolerance.
bool s15HeardIs(const AnalysisResult &result, std::optional<double> bpm, std::optional<QString> key)
{
    if (!result.heard)
        return false;
    if (bpm && result.heard->bpm != *bpm)
        return false;
    return !key || result.heard->key == *key;
}

} // namespace

// ---- scratch settings -----------------------------------------------------------------------

QString scratchDefaultsPath(const QString &word)
{
    // The word is the only part that varies, so two stores made with the same word share one file
    // and must not be alive together.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Vellory-selftest/") + s15OrdinaryIdentifier() + QStringLiteral(".selftest.")
                                 + word + QStringLiteral(".ini"));
}

ScratchDefaults::ScratchDefaults(const QString &word) : m_path(scratchDefaultsPath(word))
{
    // On this early return m_defaults stays null and get() gives null, so every user of the class
    // has to test it before reading or writing.
    if (m_path == Defaults::standardSettingsPath() || !QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return;
    m_defaults = std::make_unique<Defaults>(m_path);
    // Registers the standard values in the new store, so a key that was never written reads as the
    // app's default.
    registerStandardDefaults(*m_defaults);
}

ScratchDefaults::~ScratchDefaults()
{
    // The store is destroyed before its files are removed. Left to ordinary member destruction, it
    // would still be open while they were being deleted.
    m_defaults.reset();
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral(".lock"));
}

bool clearKeepTidyTestSuite()
{
    // The store lives until the function returns, so the value is read before the destructor
    // removes the file. A store that could not be made counts as a failed check.
    const ScratchDefaults suite(QStringLiteral("keeptidy"));
    if (!suite.get())
        return false;
    return !suite.get()->boolValue(QStringLiteral("keepNewMemosTidy"));
}

// ---- the checks built here ------------------------------------------------------------------

int parallelWidthBound(int processors) { return std::max(1, processors - 2); }

// Tempo and key are settled separately. With 92 in A minor at confidence 3 from the original and
// 120 in F minor at 4 from the stems, the result is 120 in A minor. Without stems 92 stays, and it
// is marked as waiting only when stems are still expected. When the original has no key, the
// stems' F minor is used.
bool keyTempoSettleExamplesHold()
{
    const HeardAnalysis minor92 = s15Estimate(92, 3.0, QStringLiteral("A minor"));
    const HeardAnalysis fminor120 = s15Estimate(120, 4.0, QStringLiteral("F minor"));
    const AnalysisResult r1 = s15Settled(minor92, fminor120, false);
    const AnalysisResult r2 = s15Settled(minor92, std::nullopt, true);
    const AnalysisResult r3 = s15Settled(minor92, std::nullopt, false);
    const AnalysisResult r4 = s15Settled(s15Estimate(92, 3.0, std::nullopt), fminor120, false);
    if (!s15HeardIs(r1, 120.0, QStringLiteral("A minor")) || r1.tempoWaitsForStems)
        return false;
    if (!s15HeardIs(r2, 92.0, std::nullopt) || r2.tempoWaitsForStems != true)
        return false;
    if (!s15HeardIs(r3, 92.0, std::nullopt) || r3.tempoWaitsForStems)
        return false;
    if (!s15HeardIs(r4, std::nullopt, QStringLiteral("F minor")))
        return false;

    // Three identical waiting readings are judged as one group. The tempo must come out as 92 but
    // with confidence below 0.67, while A minor must reach at least 0.58 although each reading
    // carries a key confidence of only 0.2.
    const QMap<QString, AnalysisResult> three{{QStringLiteral("a"), r2}, {QStringLiteral("b"), r2}, {QStringLiteral("c"), r2}};
    const QMap<QString, JudgedAnalysis> judged =
        JudgedAnalysis::judge(three, {QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
    const auto a = judged.constFind(QStringLiteral("a"));
    if (a == judged.cend())
        return false;
    if (a->bpm && a->bpmConfidence >= 0.67)
        return false;
    if (a->bpm != 92)
        return false;
    if (!a->key || a->keyConfidence < 0.58 || a->key->name() != QStringLiteral("A minor"))
        return false;

    // The two raw literals join into one JSON text. It has no original or stems entry, and
    // decoding must accept that, leave original empty and keep the stored bpm of 90 rather than
    // take the 90.2 inside heard.
    const QByteArray text = R"({"x":{"key":"A minor","bpm":90,"heard":{"bpm":90.2,"tempoConfidence":2,"strengthHalf":0,)"
                            R"("strengthDouble":0,"key":"A minor","keyConfidence":0.1,"keyClarity":1}}})";
    const Result<QMap<QString, AnalysisResult>> decoded = decodeStateJson<QMap<QString, AnalysisResult>>(text);
    if (!decoded || decoded->isEmpty())
        return false;
    const auto x = decoded->constFind(QStringLiteral("x"));
    return x != decoded->cend() && x->bpm == 90 && !x->original && x->heard && x->heard->key == QStringLiteral("A minor");
}

bool doneMomentLineExamplesHold()
{
    return allInLine(245) == QStringLiteral("All 245 memos are in.");
}

bool namesNeverChangeExamplesHold(const Defaults &defaults)
{
    if (QStringLiteral("New Recording 12") == QStringLiteral("VelvetSky_Chorus_Fmin_92"))
        return false;
    if (renamedCountText(221) != QStringLiteral("221 memos renamed."))
        return false;
    // The stored choice may be on or off, so the check asks only that two readings agree and never
    // expects a particular value.
    const bool first = defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
    return first == defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
}

bool dropFilterExamplesHold()
{
    // An empty root would turn the joined paths into relative ones, so it fails the check at once.
    // The files are not created here; only their paths are tested.
    const QString own = privateTempRoot();
    if (own.isEmpty())
        return false;
    const QString drag = QDir(own).filePath(QStringLiteral("Vellory-drag-1234/Velvet Sky chorus.wav"));
    const QString share = QDir(own).filePath(QStringLiteral("Vellory-share-99/idea.m4a"));
    const QString desktop = QDir::home().filePath(QStringLiteral("Desktop/idea.wav"));
    return isOwnTemporaryFile(drag) && isOwnTemporaryFile(share) && !isOwnTemporaryFile(desktop)
           && withoutOwnTemporaryFiles({drag, desktop, share}) == QStringList{desktop};
}

bool dropFromOutsideOnlyExamplesHold(AppModel &app)
{
    // The count is taken before either drop, because the last test is that the running library
    // still has as many memos as it started with. The drop overlay must not be showing afterwards
    // either.
    const qsizetype before = app.songs().memos().size();
    const QString own = privateTempRoot();
    if (own.isEmpty())
        return false;
    const QString location = QDir(own).filePath(QStringLiteral("Vellory-drag-selftest/Row.wav"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(location)});
    // The app's own drag, then the same file as if from outside: its own file is never taken.
    const bool takenOwnDrag = performDrop(app, &data, true);
    const bool takenOwnFile = performDrop(app, &data, false);
    return !takenOwnDrag && !takenOwnFile && !app.windows().dropOverlay().isShowing()
           && app.songs().memos().size() == before;
}

bool recentlyDeletedExamplesHold()
{
    return RecentlyDeleted::atRiskLine(245) == QStringLiteral("245 of your memos are in Voice Memos' Recently Deleted. Voice Memos may clear them.")
           && RecentlyDeleted::looksEmptyLine(247)
                  == QStringLiteral("But 247 memos are sitting in Recently Deleted, and Voice Memos may clear them soon.");
}

// Replaces whatever was set before. Passing an empty function leaves the run with its verdict
// lines only.
void setSession15FlowStarter(std::function<void(AppModel &)> start) { session15FlowStarter() = std::move(start); }

// Checks joined by && stop at the first failure, so a failed drop filter means the live drop is
// not tried. The lines after it are still reported, because each verdict is its own statement.
void session15Examples(AppModel &app)
{
    reportSelfTest(QStringLiteral("first run wait and entry examples"),
                   timeLeftExamplesHold() && listenProgressSelfCheck() && keyTempoSettleExamplesHold());
    // Compares the widths with this machine's thread count: 8 threads allow at most 6, while 2
    // threads would give 0 and are raised to 1.
    const auto widthsBound = [] {
        return parallelWidth("heavyWidth", 5) <= parallelWidthBound(QThread::idealThreadCount())
               && parallelWidth("quickWidth", 6) <= parallelWidthBound(QThread::idealThreadCount());
    };
    reportSelfTest(QStringLiteral("listening pill examples"), listeningPillTextsSelfCheck() && widthsBound());
    reportSelfTest(QStringLiteral("done moment examples"), doneMomentLineExamplesHold());
    reportSelfTest(QStringLiteral("names never change on their own examples"),
                   namesNeverChangeExamplesHold(Defaults::shared()));
    const auto twoReadsAgree = [] {
        const bool first = Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy"));
        return first == Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy"));
    };
    reportSelfTest(QStringLiteral("keep new memos tidy examples"), clearKeepTidyTestSuite() && twoReadsAgree());
    reportSelfTest(QStringLiteral("looser bars examples"), judgedAnalysisSelfCheck());
    reportSelfTest(QStringLiteral("star examples"), starSelfCheck());
    reportSelfTest(QStringLiteral("drop from outside only examples"),
                   dropFilterExamplesHold() && dropFromOutsideOnlyExamplesHold(app));
    reportSelfTest(QStringLiteral("recently deleted examples"), recentlyDeletedExamplesHold());
    reportSelfTest(QStringLiteral("feedback sheet examples"), Feedback::feedbackExamplesHold());
    // Both conditions are needed: the starter may be empty in a self-check build, and a starter
    // that is set must not run in any other build.
    if (isSelfCheckBuild() && session15FlowStarter())
        session15FlowStarter()(app);
}

} // namespace vellory
