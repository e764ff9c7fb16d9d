#pragma once
// The right-click menus of a memo's own marks: a snippet's (on the Snippets tab and on a
// song page's snippet shelf) and a time note's (on the Notes tab and on a note's flag in the
// timeline). Rebuilt at every opening, so titles and enabled rows follow the marks.
#include "study/marks_file.h"
#include "ui/menus/brand_menu_item.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;

// `songID`: the song page the menu opens from (offers "Open its memo"); none on the memo screen.
BrandMenuItems snippetMenuItems(const Snippet &snippet, AppModel &model, std::optional<QUuid> songID);
// `atFlag`: opened on the note's flag in the timeline (its Edit happens there).
BrandMenuItems timeNoteMenuItems(const TimeNote &note, const QString &memoID, bool atFlag, AppModel &model);

// The colour rows both menus share: Blue first, Purple last; a pick runs `pick`.
BrandMenuItems marksColourMenuItems(std::function<void(SongColour)> pick);

} // namespace vellory
