#pragma once
// The shell's view of the app model: the screen, page and covering flags the root view
// and the commands read, and the actions they call, answered by the one AppModel.
#include "app/shell_model.h"

#include <memory>

namespace vellory {

class AppModel;
class AppNamesSource;
class AppTidySource;

class AppModelShell : public ShellModel
{
    Q_OBJECT
public:
    // Drives `model`, which must outlive the shell model.
    explicit AppModelShell(AppModel &model, QObject *parent = nullptr);
    ~AppModelShell() override;

    AppModel &model() const { return m_model; }

    Screen screen() const override;
    Tab tab() const override;
    bool isLoadingSongs() const override;
    bool showingBigPlayer() const override;
    void setShowingBigPlayer(bool showing) override;
    bool showingSongPage() const override;
    bool sheetShowing(Sheet sheet) const override;
    void setSheetShowing(Sheet sheet, bool showing) override;
    // The model's sheets and sheet-like states; the shell adds the window covers.
    bool sheetUp() const override;
    bool introUp() const override;
    qint64 shownConnections() const override;

    bool hasMemos() const override;
    bool canUndo() const override;
    bool hasDoneMoment() const override;
    bool recentlyFinishedFirstListen() const override;
    bool canRename() const override;

    void launch() override;
    void showTab(Tab tab) override;
    void undo() override;
    void askExport() override;
    void newSongFromMenu() override;
    void renameFromMenu() override;
    void backFromSongPage() override;
    void closeMemoStudy() override;
    void startTour() override;
    void checkForUpdates() override;

    std::optional<QString> toast() const override;
    bool toastCanUndo() const override;
    void undoFromToast() override;

    bool selectionShowing() const override;
    bool sidePanelOpen() const override;
    bool narrowWindow() const override;

    TidyShellSource *tidyViews() override;
    NamesPageSource *namesPage() override;

protected:
    // Closing the main window writes notes waiting for their delayed save.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relay() { Q_EMIT changed(); }

    AppModel &m_model;
    std::unique_ptr<AppTidySource> m_tidy;
    std::unique_ptr<AppNamesSource> m_names;
};

} // namespace vellory
