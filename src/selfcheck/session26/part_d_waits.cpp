#include "selfcheck/session26/part_d_waits.h"

#include "app/window_registry.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

bool isPlainSound(const StudySound &sound) { return sound.speed == 1.0f && sound.pitch == 0.0f && sound.varispeed == 1.0f; }

} // namespace

QCoro::Task<bool> waitForMemoScreen(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    return waitUntil(timeoutSeconds, [model] { return model && model->showingBigPlayer(); });
}

QCoro::Task<bool> waitForPlainSound(const Player &player, double timeoutSeconds)
{
    const Player *p = &player;
    return waitUntil(timeoutSeconds, [p] { return isPlainSound(p->sound()) && isPlainSound(p->unitSound()); });
}

QCoro::Task<bool> waitForBigChangeCardsOff(double timeoutSeconds)
{
    return waitUntil(timeoutSeconds, [] { return Defaults::shared().boolValue(QStringLiteral("bigChangeCardsOff")); });
}

QCoro::Task<bool> waitForSheet(QWidget *window, double timeoutSeconds)
{
    QPointer<QWidget> w = window;
    return waitUntil(timeoutSeconds, [w] {
        if (!w)
            return false;
        const QList<QDialog *> dialogs = w->findChildren<QDialog *>();
        return std::any_of(dialogs.cbegin(), dialogs.cend(), [](const QDialog *d) { return d->isVisible(); });
    });
}

QCoro::Task<bool> waitForSettingsWindowGone(double timeoutSeconds)
{
    return waitUntil(timeoutSeconds, [] { return settingsWindowForTests() == nullptr; });
}

QCoro::Task<bool> waitForFlashOver(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    return waitUntil(timeoutSeconds, [model] { return model && !model->navigation().flashedMemoID().has_value(); });
}

QCoro::Task<bool> waitForAllPage(AppModel &app, double timeoutSeconds)
{
    QPointer<AppModel> model(&app);
    return waitUntil(timeoutSeconds,
                     [model] { return model && model->tab() == AppTab::all && !model->showingSongPage(); });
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
        return model && model->playing().songExporter().phase() == Exporter::Phase::choosing(std::nullopt);
    });
}

QCoro::Task<bool> waitForOneMemoFewer(const SongsModel &songs, qsizetype before, double timeoutSeconds)
{
    const SongsModel *s = &songs;
    return waitUntil(timeoutSeconds, [s, before] { return s->allMemosCount() == before - 1; });
}

QCoro::Task<bool> waitForFewerMemos(const SongsModel &songs, qsizetype before, double timeoutSeconds)
{
    const SongsModel *s = &songs;
    return waitUntil(timeoutSeconds, [s, before] { return s->allMemosCount() < before; });
}

} // namespace vellory
