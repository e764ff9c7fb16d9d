#pragma once
// What the windows read of the app and ask it: which sheet is up and what covers the pages,
// the menu facts, the New song and Rename commands, and files dragged in from other apps
// (the drop overlay and what a drop under the pointer would do) and the shelf memos are
// dragged onto. Main thread only; observed
// fields tell their signal only when the value really changed, and every one of them also
// tells changed().
#include "model/app_enums.h"
#include "model/import/import_drop_state.h"
#include "model/windows/drag_shelf_state.h"
#include "model/page_key.h"
#include "platform/observable.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class Clock;
class Defaults;
class GiveWay;
class SongsModel;
class NavigationModel;
class ImportModel;
class FirstRunModel;
class ArrivalsModel;
class RecentlyDeletedModel;
class PlayingModel;
class MemoListModel;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class WindowsLinks
{
public:
    virtual ~WindowsLinks() = default;
    virtual Screen screen() const = 0;
    virtual AppTab tab() const = 0;
    virtual bool showingSongPage() const = 0;
    virtual bool showingBigPlayer() const = 0;
    virtual PageKey currentPage() const = 0;
    // Sheet-like states kept elsewhere: the remove question, the export sheet and the side panel.
    virtual bool removeAsked() const = 0;
    virtual void dropRemoveQuestion() = 0;
    virtual bool exportOpen() const = 0;
    virtual bool panelOpen() const = 0;
    virtual void closePanel() = 0;
    // Connections shown once they are ready.
    virtual qint64 shownConnections() const = 0;
    // A recording that does not play: left out of every count of memos.
    virtual bool isDamaged(const QString &memoID) const = 0;
    // The Songs tab with a song's page open; the song's name waits to be edited.
    virtual void showSongsTab() = 0;
    virtual void setShowingSongPage(bool showing) = 0;
    virtual void openSong(const QUuid &songID, bool focus) = 0;
    virtual void nameNewSong(const QUuid &songID) = 0;
};

// The other areas the windows read; each outlives this one.
struct WindowsAreas
{
    NavigationModel &navigation;
    ImportModel &import;
    FirstRunModel &firstRun;
    ArrivalsModel &arrivals;
    RecentlyDeletedModel &recentlyDeleted;
    PlayingModel &playing;
    MemoListModel &memoList;
};

class WindowsModel : public QObject
{
    Q_OBJECT

public:
    // Every argument must outlive the model.
    WindowsModel(Clock &clock, Defaults &defaults, SongsModel &songs, GiveWay &giveWay, WindowsAreas areas,
                 WindowsLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    // The tab a song made by New song was made from; the song's page goes back there.
    VELLORY_OBSERVED(std::optional<AppTab>, newSongCameFrom, setNewSongCameFrom)

public:
    // The memo screen's view is on screen: kept by the view from its appearance to its going
    // away; nothing observes it.
    bool bigPlayerOnScreen = false;
    // How many page views of each tab stand shown now: kept by the page stack for each page it
    // shows; nothing observes it.
    QHash<AppTab, int> pagesOnScreen;

    // ---- sheets and what covers the pages ----
    bool sheetShowing(AppSheet sheet) const;
    // The window's way of closing a sheet clears its flag; a remove question opens only
    // with its memos, so the window can only close it.
    void setSheetShowing(AppSheet sheet, bool showing);
    // One of the app's own sheets or sheet-like states is up.
    bool sheetUp() const;
    // Something covers the pages: a sheet, an attached sheet, a window in front or a popup.
    bool pageCovered() const;
    bool pageOrIntroCovered() const;

    // ---- menu facts ----
    bool hasMemos() const;
    bool canUndo() const;
    // At least 20 memos not removed and at least one song.
    bool hasDoneMoment() const;
    // The first full listen ended less than 72 hours ago.
    bool recentlyFinishedFirstListen() const;
    qint64 shownConnections() const;
    // Ticked memos show on the main pages.
    bool selectionShowing() const;
    std::optional<QString> playingMemoID() const;

    // ---- Rename and New song ----
    // What the Rename command would rename; none when nothing suits.
    std::optional<RenameTarget> renameTarget() const;
    // The Rename command: the target's name is offered for editing in place.
    void renameFromMenu();
    // The New song command: a song of the ticked memos, or an empty one to be named.
    void newSongFromMenu(bool inputBlocked);
    // An empty song named "New song", its page open and its name editing.
    void makeNewSong();
    // A song of these memos (named from what their titles share), its page open with focus
    // and its name editing.
    void newSongFromMemos(const QSet<QString> &memoIDs);
    // The user pressed, typed, scrolled or dragged: a stem split under way gives way.
    void noteUserInput();

    // ---- files dragged in from other apps ----
    // The songs screen shows the Probably nothing page: drops are refused there.
    bool onProbablyNothingPage() const;
    // The screen takes files: the main pages or the welcome screen.
    bool canTakeDrop() const;
    // Takes dropped files into the library, one take after another; `onto` is the song
    // whose card they were dropped on.
    void takeDrop(const QStringList &paths, const std::optional<QUuid> &onto);
    // A drag of files (`paths`, the local ones it carries) came in: when this screen takes
    // drops the overlay lights and the audio among them is counted in the background.
    void outsideDragEntered(const QStringList &paths, bool carriesFiles);
    void outsideDragMoved(const QPointF &at);
    void outsideDragCleared();
    std::optional<QUuid> dropTargetSong() const;
    void noteDragTrace(const QString &line);
    // The drop overlay's state and what letting go would do, made and gone with the area.
    DropOverlayState &dropOverlay() { return m_dropOverlay; }
    OutsideDrop &outsideDrop() { return m_outsideDrop; }
    // The shelf of song tiles while memos are dragged out, made and gone with the area.
    DragShelfState &dragShelf() { return m_dragShelf; }

private:
    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    GiveWay &m_giveWay;
    WindowsAreas m_areas;
    WindowsLinks &m_links;
    DropOverlayState m_dropOverlay;
    OutsideDrop m_outsideDrop;
    DragShelfState m_dragShelf;
};

} // namespace vellory
