// Taking one of the user's own parts out of every part menu.
#include "model/parts/parts_model.h"

#include "model/your_parts.h"

namespace vellory {

void PartsModel::takePartOut(const QString &name)
{
    vellory::takePartOut(m_links.yourParts(), m_songs, name,
                         [this](const QString &text, const QUuid &token) { m_links.showActionToast(text, token); });
}

} // namespace vellory
