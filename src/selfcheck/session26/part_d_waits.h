#pragma once
// The Part D check's waits: each asks one fixed question of the app until the answer is yes
// or its time limit has passed (the core's waitUntil: a look at once, then every 50 ms,
// and one last look at the limit). Main thread.
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class Player;
class SongsModel;

// The memo screen is up.
QCoro::Task<bool> waitForMemoScreen(AppModel &app, double timeoutSeconds);
// The player's sound and the sound its units play are both speed 1, pitch 0, varispeed 1.
QCoro::Task<bool> waitForPlainSound(const Player &player, double timeoutSeconds);
// The "bigChangeCardsOff" switch is set.
QCoro::Task<bool> waitForBigChangeCardsOff(double timeoutSeconds);
// A sheet (a shown dialog) covers the window.
QCoro::Task<bool> waitForSheet(QWidget *window, double timeoutSeconds);
// No Settings window shows.
QCoro::Task<bool> waitForSettingsWindowGone(double timeoutSeconds);
// No memo row is flashing.
QCoro::Task<bool> waitForFlashOver(AppModel &app, double timeoutSeconds);
// The All page shows, with no song page over it.
QCoro::Task<bool> waitForAllPage(AppModel &app, double timeoutSeconds);
// The song exporter has finished, whatever its summary says.
QCoro::Task<bool> waitForExportFinished(AppModel &app, double timeoutSeconds);
// The song exporter asks which songs, with no song chosen.
QCoro::Task<bool> waitForExportChoice(AppModel &app, double timeoutSeconds);
// Exactly one memo fewer than `before` is left (two gone at once is not it).
QCoro::Task<bool> waitForOneMemoFewer(const SongsModel &songs, qsizetype before, double timeoutSeconds);
// Fewer memos than `before` are left.
QCoro::Task<bool> waitForFewerMemos(const SongsModel &songs, qsizetype before, double timeoutSeconds);

} // namespace vellory
