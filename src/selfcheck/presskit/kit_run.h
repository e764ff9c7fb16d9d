#pragma once
// The press kit's run: with devKit set in the self-check build it waits for the first
// listen, freezes the look and a few one-time hints, makes the asked parts in a fixed order
// (stills, store-page pictures, clips), puts everything back and quits. What it changes is
// kept in "kit-putback.json" first, so a run cut short is put back at the next launch.
// Main thread; one task.
#include "model/app_model.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory::Session27Kit {

// The stored state a run changes and puts back.
struct KeptState
{
    std::optional<QString> appearance;
    QMap<QString, QVariant> hints; // only the keys that had a value
    PartOverrides partOverrides;
};
// The hint keys the run sets: the sounds intro seen, the connections banner hidden and
// nudge shown, the messy-names banner hidden for 14 days.
const QStringList &kitHintKeys();
KeptState keepState(AppModel &app);
QJsonObject keptStateJson(const KeptState &kept);
std::optional<KeptState> keptStateFrom(const QJsonObject &json);
// Writes the kept state back: each key as it was (or removed), the parts saved to disk,
// then the connections' readiness when the run kept it, before the names are worked out
// again and the look is put back.
void putBack(AppModel &app, const KeptState &kept, std::optional<bool> connectionsReady = std::nullopt);

// "kit-putback.json" in the data folder.
QString putBackFilePath();
bool writePutBackFile(const KeptState &kept);
// A put-back file left by a run cut short: put back and removed. False when there was none.
bool putBackLeftovers(AppModel &app);

// The steps a run calls; unset parts are the real ones.
struct KitRunParts
{
    std::function<QCoro::Task<bool>(AppModel &)> waitForListen;
    std::function<QWidget *()> window;
    std::function<QCoro::Task<>(AppModel &, QWidget *)> stills;
    std::function<QCoro::Task<>(AppModel &, QWidget *)> kiosk;
    std::function<QCoro::Task<>(AppModel &, QWidget *, bool clips, bool wide)> clips;
    std::function<void()> quit;
};
QCoro::Task<> run(AppModel &app, QString text, KitRunParts parts = {});

// At launch in the self-check build: puts back what a cut-short run left, then starts the
// run when devKit is set (even empty). Returns at once.
void start(AppModel &app);

} // namespace vellory::Session27Kit
