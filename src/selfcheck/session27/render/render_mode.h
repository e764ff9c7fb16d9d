#pragma once
// Render mode: with devRender set in the self-check build, once the first listen is over it
// pictures every screen of the render table and every stop of the guided tour, at each
// window size and in each theme, into "<data folder>/Snapshots/s27/<run name>", writes one
// summary line and the done line, and quits. Main thread; one long task.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class AppModel;

namespace Session27Render {

// devRenderSizes: pieces at ",", each "<width>x<height>" (lower-case x, nothing trimmed);
// a piece without exactly two finite numbers above 0 is dropped.
QList<std::pair<double, double>> renderSizes(const QString &text);
// devRenderThemes: pieces at ",", empty ones dropped, nothing trimmed.
QStringList renderThemes(const QString &text);
// devRenderOnly: the names to picture; none when the switch is unset (every screen).
std::optional<QSet<QString>> renderFilter(const std::optional<QString> &text);
// The run's folder: the run's name made one safe folder name (no separators, never "." or
// ".."), under "Snapshots/s27" of `dataFolder`.
QString renderFolder(const QString &dataFolder, const QString &name);
// "songs-dark-1920.png".
QString renderPictureName(const QString &screen, const QString &theme, double width);
// "Render <name>: <n> pictures in <folder>, windows [\"1512 by 982\", …]", the sizes in
// text order.
QString renderSummary(const QString &name, int pictures, const QString &folder, const QSet<QString> &windows);

// The parts of a run a test may stand in for; unset parts are the real ones.
struct RunParts
{
    std::function<QCoro::Task<bool>(AppModel &)> waitForListen;
    std::function<void()> quit;
};

// One run with the switches as they are; gives nothing back.
QCoro::Task<> run(AppModel &app, QString name);
// The task of the starter: the listen, 1.5 s, the run, the done line, 0.5 s and the quit.
QCoro::Task<> renderTask(AppModel &app, QString name, RunParts parts = {});

} // namespace Session27Render

// Returns at once unless this is the self-check build and devRender holds a text (an empty
// one counts); then starts render mode's task and returns.
void startRenderMode(AppModel &app);

} // namespace vellory
