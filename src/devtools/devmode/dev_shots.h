#pragma once
// The screenshot run: with devTools and devShots set, once the Songs screen shows and the
// connections are ready, every chosen shot is pictured four times (light and dark, at
// 1280 × 820 and 980 × 640) into the Snapshots folder; then appearance and window size
// are put back and "Dev shots done" is logged. Main thread; one long task.
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace DevShots {

struct Shot
{
    QString name;
    double settle = 1.5; // seconds
    std::function<void(AppModel &)> setUp;
    std::function<void(AppModel &)> tearDown; // may be empty: nothing to undo
};

// Every shot in run order; the harness's blocks join at the end through addShots.
QList<Shot> shots();
// Shots another part adds at the end of the list (the self-check harness's blocks).
void addShots(std::function<QList<Shot>()> more);

// "player-dark-980": the shot, the look and the window width.
QString pictureName(const QString &shot, const QString &look, int width);
const QStringList &shotAppearances();
const QList<QSize> &shotWindowSizes();

// Names from devShots: split at commas, empty pieces dropped, nothing trimmed.
QSet<QString> names(const QString &text);

// Pictures one name. Tests put a recorder in place; none saves a snapshot.
using Picture = std::function<void(const QString &name)>;

} // namespace DevShots

QCoro::Task<void> runDevShots(AppModel &app, QSet<QString> names, DevShots::Picture picture = {});
// The launch starter's run: once per process, with devTools on and devShots set.
void startDevShots(AppModel *app);
// The set-up of "player": the richest memo in its song, played from its best good bit
// and paused 0.4 s later.
void playRichestMemo(AppModel &app);

} // namespace vellory
