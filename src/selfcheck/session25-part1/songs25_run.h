#pragma once
// The songs check's run state and the stages its files share. Main thread.
#include "selfcheck/examples/checks.h"
#include "songs/song.h"

#include <QPointer>
#include <QUuid>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct Songs25Run
{
    AppModel &model;
    QPointer<QWidget> window;
    Song a, b;
    Session24Tests::Checks checks;
};

// Stages 1 to 3: the gear, the sort inside song A, the Finished tag and the glow.
QCoro::Task<> songs25PageStages(Songs25Run &run);
// Stage 3 alone: song A marked finished when it was not, read on its page and its card, and
// its mark left as it was found.
QCoro::Task<> songs25FinishedStage(Songs25Run &run);
// Whether a colour button for the song is on screen: its mark is forgotten first, so only a
// button that publishes it again within the 200 ms counts.
QCoro::Task<bool> colourButtonOnScreen(QUuid songID);
// Stages 4 to 6: the Sounds popup, the big change card and the Auto theme.
QCoro::Task<> songs25PopupStage(Songs25Run &run);
QCoro::Task<> songs25CardStage(Songs25Run &run);
QCoro::Task<> songs25AutoStage(Songs25Run &run);
// The Auto rule's sources back to the clock and the desktop, no hold, the stored choice as
// it was (invalid: none) and the application drawn by it.
void putAppearanceBack(const QVariant &appearance);

} // namespace vellory
