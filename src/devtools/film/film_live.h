#pragma once
// A scene played on the wall clock in a smaller window for a screen recorder outside the
// app, announced on the session bus: "ready|" + file 1.5 s after the set-up, then
// "start|" + seconds + "|" + poster time 4 s later. Nothing is expected back.
#include "devtools/film/film_scene.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The signal's interface, the same in both builds.
QString filmMessageInterface();
// Sends the text as the argument of the film signal on `bus` (the session bus); without a
// bus, nothing.
void postFilmMessage(const QString &text, QDBusConnection bus);
void postFilmMessage(const QString &text);
// Where the signal is sent from, and its name.
QString filmMessagePath();
QString filmMessageMember();
// The frame recorder's signals: a recorder outside may capture frames when they come; nothing
// answers. Sent from the film signal's path with member "frames" and one text argument, on
// the interface "local.vellory.Vellory.s19.frames" or ".s20.frames" (the release build's
// name in both builds).
QString framesSignalInterface(int session);
QDBusMessage framesSignal(int session, const QString &text);
void postFramesMessage(int session, const QString &text, QDBusConnection bus);
void postFramesMessage(int session, const QString &text);

// "start|" + seconds + "|" + posterAt, each the shortest decimal that reads back, with a
// digit after the point (12 is "12.0").
QString filmStartMessage(double seconds, double posterAt);

struct FilmLiveParts
{
    std::function<void(const QString &)> post = [](const QString &text) { postFilmMessage(text); };
    // Sets the main window's size; none uses resizeMainWindow.
    std::function<void(double, double)> resize;
    // Orders the main window to the front; none raises it.
    std::function<void()> orderMainFront;
};

// "played in real time for the recorder outside, 9.5 s, window 1024 by 640".
QCoro::Task<QString> playFilmSceneLive(FilmScene scene, AppModel &app, FilmLiveParts parts = {});

} // namespace vellory
