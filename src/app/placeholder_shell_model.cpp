#include "app/placeholder_shell_model.h"

namespace vellory {

void PlaceholderShellModel::setSheetShowing(Sheet sheet, bool showing)
{
    if (m_sheets[size_t(sheet)] == showing)
        return;
    m_sheets[size_t(sheet)] = showing;
    emit changed();
}

void PlaceholderShellModel::launch()
{
    // Only the first launch counts.
    if (m_screen != Screen::starting)
        return;
    m_screen = Screen::songs;
    emit changed();
}

void PlaceholderShellModel::showTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit changed();
}

} // namespace vellory
