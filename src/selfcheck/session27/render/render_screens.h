#pragma once
// Render mode's screens: how each is brought up on the app model, how long it settles,
// which window is pictured and how it is put back. Main thread.
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Song;

namespace Session27Render {

struct Screen
{
    QString name;
    double settle = 2.0; // seconds
    QString of;          // "main", "settings" or "updates"
    std::function<QCoro::Task<>(AppModel &)> setUp;
    std::function<QCoro::Task<>(AppModel &)> tearDown;
};

// The 19 screens, from "firstrun-welcome" to "popup-connections"; made afresh each call.
QList<Screen> screens();

// The first song in stored order with fewer memos than every song before it; none without songs.
std::optional<QUuid> fewestMemosSong(const QList<Song> &songs);

// The searching sheet's folder: "s27-render-looking/Phone backup" in the app's private
// temporary folder, holding "take 1.m4a" … "take 30.m4a" of one byte each; empty when no
// private folder can be had or a link stands in the way.
QString makeLookingFixture();

} // namespace Session27Render
} // namespace vellory
