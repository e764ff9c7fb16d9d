/*
 * Packs each question about the app into a small lambda and hands it to waitUntil, whose task goes
 * straight back to the caller, so the functions here are plain ones and not coroutines. What a
 * lambda needs is captured by value: a QPointer for the app model or the window, a bare address
 * for the player or the songs model. Those last two therefore have to outlive the wait.
 */
#include "selfcheck/session26/part_d_waits.h"

#include "app/window_registry.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session26/part_d_routines.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"

#include <QPointer>
#include <QWidget>

namespace vellory {

QCoro::Task<bool> waitForMemoScreen(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    // A destroyed model reads as null and answers no, so the wait then ends at its limit instead
    // of reading freed memory.
    return waitUntil(timeoutSeconds, [model] { return model && model->showingBigPlayer(); });
}

QCoro::Task<bool> waitForPlainSound(const Player &player, double timeoutSeconds)
{
    const Player *p = &player;
    return waitUntil(timeoutSeconds, [p] { return soundIsNormal(*p); });
}

QCoro::Task<bool> waitForBigChangeCardsOff(double timeoutSeconds)
{
    return waitUntil(timeoutSeconds, [] { return Defaults::shared().boolValue(QStringLiteral("bigChangeCardsOff")); });
}

QCoro::Task<bool> waitForSheet(QWidget *window, double timeoutSeconds)
{
    QPointer<QWidget> w = window;
    return waitUntil(timeoutSeconds, [w] { return attachedSheet(w) != nullptr; });
}

QCoro::Task<bool> waitForSettingsWindowGone(double timeoutSeconds)
{
    return waitUntil(timeoutSeconds, [] { return settingsWindowForTests() == nullptr; });
}

QCoro::Task<bool> waitForFlashOver(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    // The model is tested first: its destruction must not pass for a flash that ended.
    return waitUntil(timeoutSeconds, [model] { return model && !model->navigation().flashedMemoID().has_value(); });
}

QCoro::Task<bool> waitForAllPage(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    return waitUntil(timeoutSeconds, [model] { return model && allPageShows(*model); });
}

QCoro::Task<bool> waitForExportFinished(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    return waitUntil(timeoutSeconds, [model] {
        return model && model->playing().songExporter().phase().kind == Exporter::Phase::Kind::finished;
    });
}

QCoro::Task<bool> waitForExportChoice(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    return waitUntil(timeoutSeconds, [model] {
        // The whole phase is compared, not just its kind, so a choice that starts with a song
        // filled in does not match.
        return model && model->playing().songExporter().phase() == Exporter::Phase::choosing(std::nullopt);
    });
}

QCoro::Task<bool> waitForOneMemoFewer(const SongsModel &songs, qsizetype before, double timeoutSeconds)
{
    const SongsModel *s = &songs;
    // With 12 before, 11 is yes and both 12 and 10 are no. The caller has to take the count before
    // it removes anything.
    return waitUntil(timeoutSeconds, [s, before] { return s->allMemosCount() == before - 1; });
}

QCoro::Task<bool> waitForFewerMemos(const SongsModel &songs, qsizetype before, double timeoutSeconds)
{
    const SongsModel *s = &songs;
    return waitUntil(timeoutSeconds, [s, before] { return s->allMemosCount() < before; });
}

} // namespace vellory
