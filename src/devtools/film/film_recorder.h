#pragma once
// The frame-by-frame film recorder: plays a scene on a film clock of its own, captures the
// main window after each frame's steps have settled, draws the scripted pointer and writes
// the frame at its exact film time, ending on a fade back to the first picture.
// Main thread; one long task that lets the event loop run in its pauses.
#include "devtools/film/film_encoder.h"
#include "devtools/film/film_scene.h"

#include <QImage>
#include <QPointF>
#include <functional>
#include <qcoro/qcorotask.h>

class QPainter;

namespace vellory {

class AppModel;
class FilmDirector;

struct FilmRecorderParts
{
    std::function<std::unique_ptr<FilmEncoder>()> makeEncoder = makeH264FilmEncoder;
    // A null picture skips the frame.
    std::function<QImage()> capture;
    // The "Film" folder; empty: the data folder's.
    QString folder;
    // Brings the main window to the front before the set-up; none raises and activates it.
    std::function<void()> bringMainToFront;
};

// The summary of the film, a set-up failure ("no write", "no input", "could not start: …")
// or "write failed" when the encoder or the file failed part way (the tear-down has run).
QCoro::Task<QString> recordFilmScene(FilmScene scene, AppModel &app, FilmRecorderParts parts = {});

// Where the scripted pointer is drawn and how big: the window's top-left corner in the
// frame, frame pixels per window point, and the pointer's size unit in frame pixels.
struct FilmPointerPlace
{
    QPointF origin;
    double scale = 1;
    double unit = 1;
};
// The scripted pointer, in frame pixels (origin top left); nothing while it is hidden.
void drawFilmPointer(QPainter &painter, const FilmDirector &director, const FilmPointerPlace &place);

// One film frame: the background, the window picture (whole or cropped), the pointer
// unless cropped, and the first picture laid over at `fade` (0 to 1).
QImage composeFilmFrame(const QImage &window, const QImage &first, double fade, const FilmScene &scene,
                        const FilmDirector &director, const FilmSettings &settings);

// The "Film" folder of the data folder.
QString filmFolder();

} // namespace vellory
