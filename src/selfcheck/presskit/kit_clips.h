#pragma once
// The press kit's clips: six scripted films of the live app (the first sort, a walk into a
// song, the Connections page, the help-finish panel, a new memo that fits a song, the year
// in review), built from the library when the list is made, filmed one at a time. Each
// tear-down undoes only what its own clip did. Main thread, inside a kit run.
#include "devtools/presskit/kit_film.h"
#include "model/arrivals/new_memos.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {
class AppModel;
struct Connection;
struct Memo;
namespace HelpFinish {
struct Idea;
}
} // namespace vellory

namespace vellory::Session27Kit {

// The first idea of the first part section that has one; none without.
std::optional<HelpFinish::Idea> firstPartIdea(AppModel &app, const QUuid &song);
// The newest Loose ideas memo without a part override.
std::optional<Memo> newestFreeLooseMemo(AppModel &app);
// The made-up "kit|new" connection of the memo to the song's oldest memo; none without
// either or when the song has no memos.
std::optional<Connection> newMemoConnection(AppModel &app, const std::optional<Memo> &memo,
                                            const std::optional<QUuid> &song);

// The new-memo marks put back after clip 5: the kept file, and the arrivals that came
// since (their dates and unseen marks), all but the one the clip made for `kitMemo`.
NewMemosFile newMemosPutBack(const NewMemosFile &kept, const NewMemosFile &now, const std::optional<QString> &kitMemo);

// Clip 3 from the film recorder's "connections" scene: its steps before 8 s, one glide at
// 8.2 s added, 10 s long.
Clip connectionsClipFrom(const FilmScene &connections);

// The clips in table order; a clip whose source is missing is left out. Writes the note
// "Kit clips: help … with …; new memo … offered …".
QList<Clip> clips(AppModel &app);

// The upright films (980 × 1200, devKitOnly filtering) and the wide film of the first clip
// (1280 × 720), each noted "Kit clip <file>: <report>" ("…_wide: " for the wide one).
QCoro::Task<> makeClips(AppModel &app, QWidget *window, bool upright, bool wide);

} // namespace vellory::Session27Kit
