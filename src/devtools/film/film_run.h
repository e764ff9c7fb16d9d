#pragma once
// The developer film run: with devTools and devFilm set it waits for the first listen,
// stages appearance, window size and a few settings, films the chosen scenes ("sort",
// "songs", "connections" frame by frame, "wrapped" live for an outside recorder), notes
// each result and puts the settings back. Main thread; one long task.
#include "devtools/film/film_scene.h"

#include <QSet>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The names of devFilm: split at commas, empty pieces dropped, nothing trimmed.
QSet<QString> filmSceneNames(const QString &text);

// The four scenes, with their song, memo and connections copy picked now.
QList<FilmScene> filmScenes(AppModel &app);

// Drives a fresh library to the main screen the way a user who accepts every offer would,
// then waits until the first listen is over and the app has been quiet 2 s (no listening
// and no connections check). False when `timeoutSeconds` of monotonic time pass first; a
// timeout of 0 or less gives false at once and changes nothing.
QCoro::Task<bool> waitForFirstListen(AppModel &app, double timeoutSeconds);


// Stores "appearance" and gives the app that look at once.
void applyStoredAppearance(const QString &text);

// The first-build screen at `fraction` of its memos heard; nothing is listened to.
void showListenPreview(AppModel &app, double fraction);

struct FilmRunParts
{
    std::function<QCoro::Task<bool>(AppModel &)> waitForListen;
    std::function<QCoro::Task<QString>(FilmScene, AppModel &)> record;
    std::function<QCoro::Task<QString>(FilmScene, AppModel &)> playLive;
    std::function<void(double, double)> resize;
    std::function<void()> quit;
};

QCoro::Task<void> filmRun(AppModel &app, QSet<QString> names, FilmRunParts parts = {});

// The launch starter's run: once per process, when devFilmIsOn().
void startFilmRun(AppModel *app);

} // namespace vellory
