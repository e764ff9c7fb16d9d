#pragma once
// The press kit's staging: the song whose help-finish panel it pictures (up to two loose
// memos named after a part that some song still needs), and the window placed at an exact
// size at the top of its screen. Main thread, inside a kit run.
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {
class AppModel;
struct Memo;
} // namespace vellory

namespace vellory::Session27Kit {

// The song with the most part ideas in stored order (the first on a tie); the Porch Light
// song when there are no songs or the best has none.
std::optional<QUuid> helpFinishSongID(AppModel &app);

// What the staging picks, worked out without changing anything.
struct HelpFinishStaging
{
    QUuid song;
    QString part;          // Verse, Chorus, Bridge or Outro
    QList<QString> memoIDs; // at most two loose memos to call that
};
std::optional<HelpFinishStaging> planHelpFinishStaging(AppModel &app);
// Carries the plan out (partOverrides, namingRevision, the ideas cache) and writes
// "Kit: <song> needs <part>; [titles] called that; waiting N", or "Kit: no song that still
// needs a part" and changes nothing.
void prepareHelpFinishSong(AppModel &app);

// The window at `width` × `height` points, left edge kept, its top at the top of its
// screen's usable area (its own top without a screen; size only on Wayland), then 0.9 s.
QCoro::Task<> placeWindow(QWidget *window, int width, int height);

} // namespace vellory::Session27Kit
