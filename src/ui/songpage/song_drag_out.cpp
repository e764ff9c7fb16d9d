/*
 * Asks for the song's drag plan and, when there is one, hands its render, kinds and label to the
 * memo drag on the windows model's shelf.
 */
#include "ui/songpage/song_drag_out.h"

#include "model/windows/windows_model.h"
#include "model/app_model.h"
#include "model/study/export_actions.h"
#include "ui/export/memo_drag.h"

namespace vellory {

void dragSongOut(AppModel &model, const QUuid &songID, QWidget *source)
{
    if (const std::optional<DragPlan> plan = songDragPlan(model, songID))
        beginMemoDrag(model.windows().dragShelf(), source, plan->render, plan->kinds, plan->label);
}

} // namespace vellory
