/*
 * Builds the covered and blocked answers on the sheet flags and the stored window covers.
 */
#include "app/shell_model.h"

#include "app/page_guard.h"

namespace vellory {

bool ShellModel::sheetUp() const
{
    // Casts each index to a Sheet, so sheetCount has to match the enum.
    for (int i = 0; i < sheetCount; ++i)
        if (sheetShowing(Sheet(i)))
            return true;
    return false;
}

bool ShellModel::pageCovered() const
{
    return sheetUp() || m_covers.sheetAttached || m_covers.windowInFront || m_covers.popoverUp;
}

bool ShellModel::inputBlocked() const { return pageCovered() || introUp() || introPopup().up || m_covers.menuOpen; }

void ShellModel::setWindowCovers(const WindowCovers &covers)
{
    if (covers == m_covers)
        return;
    m_covers = covers;
    emit changed();
}

} // namespace vellory
