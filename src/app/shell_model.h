#pragma once
#include <QObject>
#include <QString>

namespace vellory {

// What the app shell needs of the app model: the screen and page, the flags of
// what covers the page, the menu facts and the actions the commands call. The
// app model implements it; tests use a fake.
class ShellModel : public QObject
{
    Q_OBJECT
public:
    enum class Screen { starting, welcome, greeting, sorting, songs };
    enum class Tab { home, songs, connections, heard, all };
    // The sheets and sheet-like states the root view presents, in its order.
    enum class Sheet {
        tidy, feedback, import, whatHappened, wrapped, askingStopBuild, removeConfirm,
        newMemos, recentlyDeleted, deletedWarning, looksEmpty
    };
    static constexpr int sheetCount = 11;

    using QObject::QObject;

    virtual Screen screen() const = 0;
    virtual Tab tab() const = 0;
    virtual bool isLoadingSongs() const = 0;
    virtual bool showingBigPlayer() const = 0;
    virtual void setShowingBigPlayer(bool showing) = 0;
    virtual bool showingSongPage() const = 0;
    virtual bool sheetShowing(Sheet sheet) const = 0;
    virtual void setSheetShowing(Sheet sheet, bool showing) = 0;
    // Something covers the pages (a sheet, a popover, a window in front).
    virtual bool pageCovered() const = 0;
    // The page is covered, an app menu is open or the connections intro is up:
    // commands and shortcuts do nothing.
    virtual bool inputBlocked() const = 0;
    virtual qint64 shownConnections() const = 0;

    // Facts the menu bar reads.
    virtual bool hasMemos() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool hasDoneMoment() const = 0;
    virtual bool recentlyFinishedFirstListen() const = 0;
    virtual bool canRename() const = 0;

    // Actions.
    virtual void launch() = 0;
    virtual void showTab(Tab tab) = 0;
    virtual void undo() = 0;
    virtual void askExport() = 0;
    virtual void newSongFromMenu() = 0;
    virtual void renameFromMenu() = 0;
    virtual void backFromSongPage() = 0;
    virtual void closeMemoStudy() = 0;
    virtual void startTour() = 0;
    virtual void checkForUpdates() = 0;
    // The launch hooks' one-time steps that belong to the model's subsystems.
    virtual void installModelHooks() {}
    // The user pressed, typed, scrolled or dragged: the stem splitter's give-way gate
    // hears it (GiveWay::noteInput). Called by the app's one event monitor.
    virtual void noteUserInput() {}

    // The import entry that outside drops go to (the import side implements it).
    // The screen can take files: the main pages or the welcome screen.
    virtual bool canTakeDrop() const { return screen() == Screen::songs || screen() == Screen::welcome; }
    // The Probably nothing page is open: drops are refused there.
    virtual bool onProbablyNothingPage() const { return false; }
    // Takes dropped local files and folders into the library, one take after another.
    virtual void takeDrop(const QStringList &paths) { Q_UNUSED(paths); }

    // What the corner stack keeps clear of: ticked memos on the main pages, an open
    // side panel, a narrow window.
    virtual bool selectionShowing() const { return false; }
    virtual bool sidePanelOpen() const { return false; }
    virtual bool narrowWindow() const { return false; }

signals:
    // Any property above changed (emitted only on a real change).
    void changed();
};

} // namespace vellory
