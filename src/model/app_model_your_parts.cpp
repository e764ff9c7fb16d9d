/*
 * Takes a part name out through the shared parts store and this model's songs, with corner cards
 * showing the toast.
 */
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/your_parts.h"

namespace vellory {

void AppModel::takePartOut(const QString &name)
{
    // The qualifier is needed: unqualified, the name would find this method and not the free
    // function.
    vellory::takePartOut(YourParts::shared(), songs(), name,
                         [this](const QString &text, const QUuid &token) { m_cornerCards->showActionToast(text, token); });
}

} // namespace vellory
