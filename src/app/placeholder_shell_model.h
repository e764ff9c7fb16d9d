/*
 * Keeps a screen, a tab and one flag per sheet in memory, and answers the other shell questions
 * with fixed values. The setters that do something store the new value before they emit changed(),
 * so a listener that reads back at once sees the new state.
 */
#pragma once
#include "app/shell_model.h"

#include <array>

namespace vellory {

// Drives the shell until the app model lands: launch goes to the songs screen,
// tabs switch, sheet flags are kept; everything else does nothing.
class PlaceholderShellModel : public ShellModel
{
    Q_OBJECT
public:
    using ShellModel::ShellModel;

    Screen screen() const override { return m_screen; }
    Tab tab() const override { return m_tab; }
    bool isLoadingSongs() const override { return false; }
    bool showingBigPlayer() const override { return false; }
    // Ignored, so showingBigPlayer() stays false even after a call with true.
    void setShowingBigPlayer(bool) override {}
    bool showingSongPage() const override { return false; }
    bool sheetShowing(Sheet sheet) const override { return m_sheets[size_t(sheet)]; }
    void setSheetShowing(Sheet sheet, bool showing) override;
    qint64 shownConnections() const override { return 0; }
    bool hasMemos() const override { return false; }
    bool canUndo() const override { return false; }
    bool hasDoneMoment() const override { return false; }
    bool recentlyFinishedFirstListen() const override { return false; }
    bool canRename() const override { return false; }

    void launch() override;
    void showTab(Tab tab) override;
    void undo() override {}
    void askExport() override {}
    void newSongFromMenu() override {}
    void renameFromMenu() override {}
    void backFromSongPage() override {}
    void closeMemoStudy() override {}
    void startTour() override {}
    void checkForUpdates() override {}

private:
    Screen m_screen = Screen::starting;
    Tab m_tab = Tab::home;
    // Indexed by the Sheet value, which must stay below sheetCount; the braces start the flags at
    // false.
    std::array<bool, sheetCount> m_sheets{};
};

} // namespace vellory
