#pragma once
// The press kit's screens: each picture's staged screen (its set-up, how long it settles,
// its tear-down), the screens made from the screenshot run's shots, and the shot of one
// screen: set up, settled, tidied of what pops up on its own, captured, put back.
// Main thread, inside a kit run.
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {
class AppModel;
struct MarksFile;
} // namespace vellory

namespace vellory::Session27Kit {

struct Screen
{
    QString name;
    QString line; // every screen made here has none
    double settle = 2.2; // seconds after the set-up
    std::function<QCoro::Task<>(AppModel &)> setUp;
    std::function<QCoro::Task<>(AppModel &)> tearDown;
};

// The screen of a screenshot run shot: its name, its settle but at least 2.2 s, its own
// set-up and tear-down; none when no shot has the name.
std::optional<Screen> screenFromShot(const QString &name);
// "song", "helpfinish" and "sounds" are the kit's own; "memo" is the shot "bigPlayer",
// "connections" the shot "connectionsTab"; any other name its shot, else "home".
Screen screenNamed(const QString &name);

// The memo screen's two snippets, as stretches of a memo of `seconds` (20 when unknown).
QList<std::pair<double, double>> memoScreenSnippets(std::optional<double> seconds);
// Drops the snippets with these ids, the others kept in order.
void removeSnippets(MarksFile &file, const QList<QUuid> &ids);

// Stages the named screen and gives a picture of the main window and what lies over it;
// none without a main window (the set-up, waits and tear-down run all the same).
QCoro::Task<std::optional<QImage>> shoot(AppModel &app, QString name);

} // namespace vellory::Session27Kit
