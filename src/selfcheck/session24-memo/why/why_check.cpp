/*
 * Checks the reason kept with a good bit from end to end, on a recording it writes and imports
 * itself. The finder's marks go into the listener's record, the memo is opened, and clicks and
 * keys open the reason panel, close it and play from it. It then strips the reasons from the kept
 * marks and has the app work them out again, with the app's own labels where those give marks.
 * Player and keyboard settings are switched for the run, so once the memo is in, each way out
 * passes through one closing step that reports, restores them and tidies up.
 */
#include "selfcheck/session24-memo/why/why_check.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "analysis/listening/good_bit_record.h"
#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/import/import_source.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/owned_player.h"
#include "model/relations/relations_model.h"
#include "model/study/reason_rework.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "model/takes/takes_moments.h"
#include "model/windows/windows_model.h"
#include "platform/harness_note.h"
#include "platform/trash.h"
#include "playback/player.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session24-memo/why/why_notes.h"
#include "study/memo_study.h"
#include "ui/timeline/why_panel.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

namespace vellory {
namespace {

const QString kWhyTitle = QStringLiteral("Why test");

Player *whyRealPlayer(AppModel &app)
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

double whyLiveTime(AppModel &app)
{
    const Player *real = whyRealPlayer(app);
    return real ? real->liveTime() : app.player().currentTime();
}

// The finder's marks of one recording, worked out off the main thread; none when it cannot
// be read.
QCoro::Task<std::vector<GoodBit>> whyFindMarks(QString path, QList<Chapter> chapters, QStringList labels)
{
    // The worker gets its own copies of the arguments and makes its own finder, so it shares no
    // state with the main thread. Awaiting the future leaves the event loop running meanwhile.
    QFuture<std::vector<GoodBit>> finding = QtConcurrent::run([path, chapters, labels] {
        ChromaGoodBitFinder finder;
        const SecondFeaturesLoader load = [](const QString &file) { return SecondFeatureMeter::load(file); };
        Result<std::vector<GoodBit>> found = findGoodBits(path, chapters, labels, load, finder);
        return found.ok() ? found.value() : std::vector<GoodBit>{};
    });
    co_return co_await finding;
}

// The memo's kept record: these bits, version 1, nothing dismissed, a change of good bits noted.
void whyKeepMarks(AppModel &app, const QString &memoID, const std::vector<GoodBit> &bits)
{
    if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener()))
        owned->real().setGoodBitsForCheck(memoID, bits);
}

std::vector<GoodBit> whyKeptMarks(AppModel &app, const QString &memoID)
{
    // A memo without a record gives an empty list, the same as one whose record holds no marks.
    return app.listener().goodBits().value(memoID).bits;
}

// The order counts: the screen closes and the player lets go of the recording before the file is
// moved. The two test settings are put back whether or not the recording goes to the Trash, since
// the rest of the app runs with them afterwards.
void cleanUpAfterWhyTest(AppModel &app, const Memo &memo, bool trashRecording)
{
    if (app.showingBigPlayer())
        app.navigation().closeMemoScreen();
    app.player().unload();
    if (Player *real = whyRealPlayer(app))
        real->silentForTest = false;
    keysWithoutKeyWindow() = false;
    // A memo that is not the check's own copy was already in the app: it stays.
    if (trashRecording) {
        app.goodBitsModel().removeMemos({memo.id});
        moveToTrash(memo.url);
    }
}

QCoro::Task<> whyClickMark(const QRectF &frame, QWidget *window)
{
    if (window)
        co_await click(framePoint(frame, 0.5, 0.5, window), window);
}

} // namespace

// Decides by path alone whether a recording may be thrown away, so doubtful input answers false.
// It doesn't ask whether the file exists.
bool whyRecordingIsImportedCopy(const QString &recording, const QString &importedFolder)
{
    if (recording.isEmpty() || importedFolder.isEmpty())
        return false;
    // The closing slash keeps a folder with a longer name from matching: "/a/Imported2/x.wav"
    // doesn't begin with "/a/Imported/". Cleaning both paths first settles ".." steps, so
    // "/a/Imported/../x.wav" becomes "/a/x.wav" and is refused.
    const QString folder = QDir::cleanPath(QFileInfo(importedFolder).absoluteFilePath()) + QLatin1Char('/');
    const QString file = QDir::cleanPath(QFileInfo(recording).absoluteFilePath());
    return file.startsWith(folder) && file.size() > folder.size();
}

QCoro::Task<bool> session24WhyTest(AppModel &app)
{
    // Guarded, because the window could be destroyed during one of the many waits. It would then
    // read as null, which whyClickMark tests for.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    const QString couldNot = QStringLiteral("Why test: the recording couldn't be made or brought in. Holds: false");
    Session24Tests::Checks checks;
    FixtureFolder folder(QStringLiteral("s24-why-"));
    // The time goes into both the title and the recording's opening, so the import is looked up by
    // a title made for this run.
    const qint64 stamp = QDateTime::currentSecsSinceEpoch();
    const QString title = whyRecordingTitle(stamp);
    const QString path = folder.filePath(title + QStringLiteral(".wav"));
    if (!folder.ok() || !writeThreeTakes(path, whyOpeningSeconds(stamp))) {
        harnessNote(couldNot);
        co_return false;
    }
    const std::optional<Memo> found = co_await importFixtureAndWait(path, title, app);
    if (!found) {
        harnessNote(couldNot);
        co_return false;
    }
    const Memo memo = *found;
    // Only the app's own copy of the dropped file may go to the Trash: a memo of this title
    // lying anywhere else is someone's recording.
    const bool ownCopy = whyRecordingIsImportedCopy(memo.url, importedFolderPath());
    // Reports before cleaning up. The copy decision is captured by value, made once while the memo
    // had just come in.
    const auto reportAndCleanUp = [&app, &checks, &memo, ownCopy] {
        if (!ownCopy)
            checks.add(QStringLiteral("the recording at ") + memo.url +
                       QStringLiteral(" isn't the app's own copy, so it stays where it lies and in the app"));
        const bool holds = checks.report(kWhyTitle);
        cleanUpAfterWhyTest(app, memo, ownCopy);
        return holds;
    };

    // Set only now that the memo is in, so the early returns above have nothing to restore. From
    // here on, leaving without reportAndCleanUp would keep the player silent and the keys
    // switched.
    if (Player *real = whyRealPlayer(app))
        real->silentForTest = true;
    keysWithoutKeyWindow() = true;

    // Named arguments: a braced list inside a co_await expression is miscompiled here.
    const QStringList firstLabels{QStringLiteral("Vocals"), QStringLiteral("Keys")};
    // This first pass uses fixed labels and no chapters, so it doesn't depend on the app having
    // finished its own listening.
    const std::vector<GoodBit> first = co_await whyFindMarks(memo.url, QList<Chapter>(), firstLabels);
    const std::optional<qsizetype> bestAt = bestMarkIndex(first);
    // The later steps open and compare this mark's reason, so without a mark or a reason there is
    // nothing to go on with.
    if (!bestAt || !first[size_t(*bestAt)].why) {
        checks.note(QStringLiteral("the finder marks the last take of the phrase and keeps its reason (") +
                        QString::number(first.size()) + QStringLiteral(" marks)"),
                    false);
        co_return reportAndCleanUp();
    }
    const GoodBit best = first[size_t(*bestAt)];
    const WhyNote finderNote = whyFinderNote(first, best);
    checks.note(finderNote.text, finderNote.holds);

    // Stored before the memo is opened, so the screen's moments are worked out from these marks.
    whyKeepMarks(app, memo.id, first);
    app.study().openMemoStudy(memo);
    const auto screenUp = [&app] { return app.windows().bigPlayerOnScreen; };
    // The outcome of these waits isn't tested here. If the screen or the moments never come, the
    // missing diamond below reports it.
    co_await waitUntil(3, screenUp);
    const auto momentsWorkedOut = [&app, &memo] { return app.relations().momentStore().records().contains(memo.id); };
    co_await waitUntil(6, momentsWorkedOut);
    co_await pause(400);

    const std::vector<GoodBit> shown = app.relations().momentsToShow(memo);
    qsizetype position = 0;
    // Diamonds are numbered by their place among the shown moments. The start is compared exactly,
    // which relies on it being carried through unchanged; with no match the first place is used.
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].start == best.start) {
            position = qsizetype(i);
            break;
        }
    const std::optional<QRectF> diamond = co_await waitForMark(QStringLiteral("diamond:%1").arg(position), 3);
    if (!diamond) {
        checks.note(QStringLiteral("the mark's diamond is on the waveform"), false);
        co_return reportAndCleanUp();
    }
    co_await whyClickMark(*diamond, window);
    const auto panelUp = [] { return markExists(QStringLiteral("why:panel")); };
    const bool panelShown = co_await waitUntil(2, panelUp);
    saveSnapshot(QStringLiteral("s24-why-panel"), false);

    MemoStudy &study = app.study().study();
    WhyPanelSeen seen;
    seen.shown = panelShown;
    seen.whyOpen = study.whyOpen();
    // Worked out from the mark and the memo's current instrument, so the note judges the lines for
    // the same player the panel is speaking to.
    seen.lines = goodBitWhyLines(best, app.study().currentMemoInstrument());
    seen.playButton = markFrame(QStringLiteral("why:play")).has_value();
    seen.othersButton = markFrame(QStringLiteral("why:others")).has_value();
    seen.playing = app.player().playing();
    const WhyNote panelNote = whyPanelNote(best, seen);
    checks.note(panelNote.text, panelNote.holds);

    // Escape must close one layer only: the panel goes and the memo screen stays.
    co_await typeKey(53, QString(QChar(0x1b)), Qt::NoModifier, window);
    checks.note(QStringLiteral("Escape closes the panel and leaves the memo screen open"),
                !study.whyOpen().has_value() && app.showingBigPlayer());

    co_await whyClickMark(*diamond, window);
    // whyOpen holds the start of the mark whose panel is open, so this waits for the panel of this
    // mark and not just any panel.
    const auto panelAgain = [&study, &best] {
        return study.whyOpen() == best.start && markExists(QStringLiteral("why:play"));
    };
    co_await waitUntil(2, panelAgain);
    co_await pause(450);
    if (const std::optional<QRectF> play = markFrame(QStringLiteral("why:play")))
        co_await whyClickMark(*play, window);
    // Being in play isn't enough, as the player could be running from an earlier place: the live
    // time must have reached the mark's start.
    const auto playsFromMark = [&app, &best] { return app.player().playing() && whyLiveTime(app) >= best.start; };
    const bool playing = co_await waitUntil(3, playsFromMark);
    const WhyNote playNote = whyPlayNote(playing, whyLiveTime(app), best.start, !study.whyOpen().has_value());
    checks.note(playNote.text, playNote.holds);
    // Stops the sound before the long wait below, so the recording doesn't run on.
    app.player().togglePlay();

    const auto labelled = [&app, &memo] { return app.listener().keptLabels().contains(memo.id); };
    // The app's own listening can take a while, hence up to 90 s. If it isn't done by then the
    // labels are empty, and the finder runs with what there is.
    co_await waitUntil(90, labelled);
    const QStringList labels = app.listener().keptLabels().value(memo.id);
    const QList<Chapter> chapters = app.listener().keptChapters().value(memo.id);
    const std::vector<GoodBit> fresh = co_await whyFindMarks(memo.url, chapters, labels);
    if (!fresh.empty()) {
        // The fresh marks go in without their reasons while the full set is kept aside, so the
        // note can compare what the app fills in with what the finder said.
        whyKeepMarks(app, memo.id, withoutReasons(fresh));
        WhyRework rework;
        rework.labels = labels;
        rework.standout = allSayStandout(app.goodBitsModel().goodBits(memo), app.study().currentMemoInstrument());
        rework.fresh = fresh;
        QElapsedTimer timer;
        timer.start();
        // Takes out an entry left by earlier work on this memo, so that it can't keep the reasons
        // from being worked out now. The same is done in the other branch.
        reasonsReworked().remove(memo.id);
        co_await fillMissingReasons(app, memo);
        rework.seconds = double(timer.nsecsElapsed()) / 1e9;
        rework.kept = whyKeptMarks(app, memo.id);
        const WhyNote reworkNote = whyReworkNote(rework);
        checks.note(reworkNote.text, reworkNote.holds);
    } else {
        checks.add(QStringLiteral("heard as ") + quotedList(labels) +
                   QStringLiteral(", this recording gets no marks from the app itself, so the working out again was "
                                  "shown on the finder's own marks instead"));
        // Falls back on the first pass's marks, again without reasons. Those were found under the
        // fixed labels, so what is kept afterwards is compared with that first list.
        whyKeepMarks(app, memo.id, withoutReasons(first));
        reasonsReworked().remove(memo.id);
        co_await fillMissingReasons(app, memo);
        const WhyNote madeUp = whyNothingMadeUpNote(first, whyKeptMarks(app, memo.id));
        checks.note(madeUp.text, madeUp.holds);
    }
    checks.note(QStringLiteral("the lines' own sums hold"), goodBitExamplesHold());
    co_return reportAndCleanUp();
}

} // namespace vellory
