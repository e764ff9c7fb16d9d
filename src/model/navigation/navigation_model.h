#pragma once
// The windows' side of the app: going to a tab past the full-window memo screen, the sheets
// of the app menus (tidy names, feedback, the yearly recap), what covers the main window (an
// attached sheet, an open menu, a window in front, a popover, the connections intro, the
// Settings window behind another), the window's width, and the side panel that closes first
// in a narrow window. Main thread only; observed
// fields tell their signal only when the value really changed, and every one of them also
// tells changed().
#include "model/app_enums.h"
#include "model/navigation/intro_state.h"
#include "model/page_key.h"
#include "platform/observable.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorofwd.h>

namespace vellory {

class Clock;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class NavigationLinks
{
public:
    virtual ~NavigationLinks() = default;
    // The side panel (a memo's or a song's details) is open.
    virtual bool panelOpen() const = 0;
    virtual void closePanel() = 0;
    // What the main area shows, and the tab change that may change it.
    virtual PageKey currentPage() const = 0;
    virtual void setTab(AppTab tab) = 0;
    // The full-window memo screen is up; taking it down also closes the memo's study.
    virtual bool memoScreenUp() const = 0;
    virtual void takeDownMemoScreen() = 0;
};

class NavigationModel : public QObject
{
    Q_OBJECT

public:
    // Every argument must outlive the model.
    NavigationModel(Clock &clock, NavigationLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    // The sheets the app menus open.
    VELLORY_OBSERVED(bool, showingTidy, setShowingTidy, false)
    VELLORY_OBSERVED(bool, showingFeedback, setShowingFeedback, false)
    VELLORY_OBSERVED(bool, showingWrapped, setShowingWrapped, false)
    // The "What happened" recap sheet.
    VELLORY_OBSERVED(bool, showingWhatHappened, setShowingWhatHappened, false)
    // What the windows report: a sheet attached to the main window, an app menu open, another
    // window in front of it, a popover of it, the connections intro up, the Settings window
    // behind another window, and the main window too narrow for the panel beside the pages.
    VELLORY_OBSERVED(bool, sheetAttached, setSheetAttached, false)
    VELLORY_OBSERVED(bool, menuOpen, setMenuOpen, false)
    VELLORY_OBSERVED(bool, windowInFront, setWindowInFront, false)
    VELLORY_OBSERVED(bool, popoverUp, setPopoverUp, false)
    VELLORY_OBSERVED(bool, introUp, setIntroUp, false)
    VELLORY_OBSERVED(bool, settingsBehind, setSettingsBehind, false)
    VELLORY_OBSERVED(bool, narrowWindow, setNarrowWindow, false)
    // Raised to send the open Settings page back to its top.
    VELLORY_OBSERVED(int, settingsTopToken, setSettingsTopToken, 0)
    // A song page opened with focus: raised each time, and wanted until the song's list takes it.
    VELLORY_OBSERVED(int, focusSongToken, setFocusSongToken, 0)
    VELLORY_OBSERVED(bool, wantsSongFocus, setWantsSongFocus, false)
    // The memo screen's going to a song: the memo the lists scroll to, the row that flashes.
    VELLORY_OBSERVED(std::optional<QString>, memoToReveal, setMemoToReveal)
    VELLORY_OBSERVED(std::optional<QString>, flashedMemoID, setFlashedMemoID)

public:
    // How long the memo screen stays up over a page changed under it before it is cut.
    static constexpr qint64 memoScreenCutAfterMs = 1500;

    // Goes to the tab; over the memo screen, a page that changes under it cuts the screen
    // after memoScreenCutAfterMs, and the same page only leaves it.
    void showTab(AppTab tab);
    void closeMemoScreen();
    // Takes the memo screen down; `keepCut` keeps a cut under way marked as such.
    void leaveMemoScreen(bool keepCut);
    // A page changed under the memo screen and the cut has not settled yet.
    bool memoScreenCut() const { return m_memoScreenCut; }
    // Told just before the memo screen is taken down without animation (the cut, or leaving
    // it), so the views that follow the takedown take it away at once.
    Q_SIGNAL void memoScreenLeavingAtOnce();

    // In a narrow window with the side panel open: closes the panel and runs `then` once it
    // has slid away (true). Otherwise nothing (false): the caller goes on at once.
    bool closePanelIfNarrow(std::function<void()> then);

    // The Connections and Sounds pages' first-visit intros, made and gone with the area.
    IntroState &intro() { return m_intro; }
    const IntroState &intro() const { return m_intro; }

private:
    QCoro::Task<void> cutMemoScreen(int token);
    void takeDownAtOnce();
    QCoro::Task<void> runAfterPanelCloses(std::function<void()> action);

    Clock &m_clock;
    NavigationLinks &m_links;
    bool m_memoScreenCut = false;
    int m_memoScreenCutAsked = 0;
    IntroState m_intro;
};

} // namespace vellory
