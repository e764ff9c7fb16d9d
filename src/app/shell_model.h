#pragma once
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class NamesPageSource;
class TidyShellSource;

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

    // What the side panel shows: a memo, a song, or help to finish a song.
    struct Detail
    {
        enum class Kind { memo, song, helpFinish };
        Kind kind = Kind::memo;
        QString memoID;
        QUuid songID;
        friend bool operator==(const Detail &, const Detail &) = default;
    };

    // What the page guard learns from the windows (it writes them; the base keeps them).
    struct WindowCovers
    {
        bool sheetAttached = false;  // a sheet is attached to the main window
        bool windowInFront = false;  // the Settings or update window is shown, or a modal window exists
        bool popoverUp = false;      // a popup stands over the main window
        bool settingsBehind = false; // the Settings window is shown but something covers it
        bool menuOpen = false;       // one of the app's own menus is open
        friend bool operator==(const WindowCovers &, const WindowCovers &) = default;
    };

    using QObject::QObject;

    virtual Screen screen() const = 0;
    virtual Tab tab() const = 0;
    virtual bool isLoadingSongs() const = 0;
    virtual bool showingBigPlayer() const = 0;
    virtual void setShowingBigPlayer(bool showing) = 0;
    virtual bool showingSongPage() const = 0;
    virtual bool sheetShowing(Sheet sheet) const = 0;
    virtual void setSheetShowing(Sheet sheet, bool showing) = 0;
    // One of the app's own sheets or sheet-like states is up (by default: a sheet flag).
    virtual bool sheetUp() const;
    // Something covers the pages: a sheet, an attached sheet, a window in front or a popup.
    virtual bool pageCovered() const;
    // The connections introduction is up (hover effects stay quiet behind it).
    virtual bool introUp() const { return false; }
    bool pageOrIntroCovered() const { return pageCovered() || introUp(); }
    // The page is covered, an app menu is open or the connections intro popup is up:
    // commands and shortcuts do nothing.
    virtual bool inputBlocked() const;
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
    // Takes dropped local files and folders into the library, one take after another;
    // `onto` is the song whose card they were dropped on.
    virtual void takeDrop(const QStringList &paths, const std::optional<QUuid> &onto)
    {
        Q_UNUSED(paths);
        Q_UNUSED(onto);
    }
    // The import side's drag state: the overlay lit with the count of dragged files, what a
    // drop under the pointer would do (a song card, the big target or the page), and the
    // drag trace the self-checks read. They do nothing until the import side serves them.
    virtual void outsideDragEntered(int fileCount) { Q_UNUSED(fileCount); }
    virtual void outsideDragMoved(const QPointF &at) { Q_UNUSED(at); }
    // The overlay and the effect cleared.
    virtual void outsideDragCleared() {}
    // The song whose card is under the pointer now, if any.
    virtual std::optional<QUuid> dropTargetSong() const { return std::nullopt; }
    virtual void noteDragTrace(const QString &line) { Q_UNUSED(line); }

    // What the corner stack keeps clear of: ticked memos on the main pages, an open
    // side panel, a narrow window.
    virtual bool selectionShowing() const
    {
        return screen() == Screen::songs && ticking() && !selectedMemoIDs().isEmpty();
    }
    virtual bool sidePanelOpen() const { return detail().has_value(); }
    virtual bool narrowWindow() const { return false; }

    // The side panel, tick selection and the selection the root view keeps consistent.
    virtual std::optional<Detail> detail() const { return std::nullopt; }
    virtual void setDetail(const std::optional<Detail> &detail) { Q_UNUSED(detail); }
    virtual bool ticking() const { return false; }
    virtual void setTicking(bool on) { Q_UNUSED(on); }
    virtual QSet<QString> selectedMemoIDs() const { return {}; }
    virtual std::optional<QUuid> selectedSongID() const { return std::nullopt; }
    virtual void setShowingSongPage(bool showing) { Q_UNUSED(showing); }
    // The memo the player has loaded, and whether a song is heard as its best takes.
    virtual std::optional<QString> playingMemoID() const { return std::nullopt; }
    virtual bool isHearing() const { return false; }
    virtual void stopHearing() {}
    // The app-wide toast text, if one shows.
    virtual std::optional<QString> toast() const { return std::nullopt; }
    // The toast's action holds an undo token; undoing it from the toast's "Undo".
    virtual bool toastCanUndo() const { return false; }
    virtual void undoFromToast() {}
    // Shows a corner card that was held back while the page was covered.
    virtual void showWaitingCornerCard() {}
    // The help-to-finish panel shows a song that is gone or finished.
    virtual bool helpFinishPanelStale() const { return false; }
    // The pick-to-finish card is due; the second check and the card's shown flag.
    virtual bool pickToFinishDue() const { return false; }
    virtual void showPickToFinishIfDue() {}
    virtual bool pickToFinishShowing() const { return false; }
    virtual void setPickToFinishShowing(bool showing) { Q_UNUSED(showing); }

    // The first-run screens: the memos the scan found, whether the library comes from
    // import sources only, the welcome screen's problem line and the greeting's later line.
    virtual qint64 count() const { return 0; }
    virtual bool importOnly() const { return false; }
    virtual std::optional<QString> message() const { return std::nullopt; }
    virtual std::optional<QString> laterMessage() const { return std::nullopt; }
    // The user chose a Recordings folder on the welcome screen.
    virtual void useChosenFolder(const QString &folder) { Q_UNUSED(folder); }
    // "Sort them into songs" (asks about Recently Deleted first when it must).
    virtual void sortFromGreeting() {}
    virtual void greetingNotNow() {}
    virtual void greetingChooseDifferentFolder() {}
    // The once-a-day update check at launch (does nothing unless due).
    virtual void checkForUpdatesIfDue() {}

    // What the tidy sheet, the messy-names banner, the names keeper and the corner's rename
    // offer and big-change card read and call; nothing leaves them out of the window.
    virtual TidyShellSource *tidyViews() { return nullptr; }
    // What the Settings window's Names page reads and calls.
    virtual NamesPageSource *namesPage() { return nullptr; }

    // The page guard's window facts.
    const WindowCovers &windowCovers() const { return m_covers; }
    void setWindowCovers(const WindowCovers &covers);

signals:
    // Any property above changed (emitted only on a real change).
    void changed();

private:
    WindowCovers m_covers;
};

} // namespace vellory
