#pragma once
#include "model/app_model.h"

#include <memory>
#include <optional>

#include <QMap>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QDialog;
class QVariantAnimation;

namespace vellory {

class ToastView;

class AppHomeHost;
class AppMemoListHost;
class AppSongPageHost;
class AppSongViewHost;
class AppTidySource;
class BigPlayerView;
class CornerStack;
class MessyNamesBanner;
class PlaybackBar;
class RootViewWatches;
class SongsScreen;
class TopBar;

// The main window's root: the top bar above the page area. The page area shows the
// screen the model names (on the songs screen, the page of its tab, and the memo
// screen over it), the selection bar at its foot, the corner stack, and the hear bar
// or playback bar below; over everything the toast and the drop highlight, and the
// sheets the model's flags ask for. It keeps the side panel and the memo screen
// consistent with the selection, starts the model's launch when first shown and runs
// the launch hooks at every showing.
class RootView : public QWidget
{
    Q_OBJECT
public:
    explicit RootView(AppModel *model, QWidget *parent = nullptr);
    ~RootView() override;

    TopBar *topBar() const { return m_topBar; }
    // The widget shown in the page area now, and the page of the songs screen.
    QWidget *currentScreen() const;
    QWidget *currentPage() const;
    // The sheet window up for a flag, if any.
    QDialog *sheet(AppSheet which) const;
    CornerStack *cornerStack() const { return m_corner; }
    RootViewWatches *watches() const { return m_watches; }
    // The layers that come and go, by their names ("BigPlayerView", "SelectionBar",
    // "HearBar", "PlaybackBar", "ToastView", "DropOverlay"); none when unknown.
    QWidget *layer(const QString &name) const;
    ToastView *toastView() const { return m_toast; }
    // The messy-names strip atop the Songs page; none without the model's tidy views.
    MessyNamesBanner *messyBanner() const { return m_banner; }

    // The memo screen is up: its flag is set and a memo is loaded.
    bool memoScreenUp() const;
    bool hearBarShown() const;
    bool playbackBarShown() const;
    // The toast's distance from the window's bottom edge: above the bar shown at its foot.
    int toastBottomSpace() const;

    static QString sheetName(AppSheet which);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Seen
    {
        bool covered = false;
        QSet<QString> memos;
        std::optional<QUuid> song;
        std::optional<Detail> detail;
        std::optional<QString> playing;
    };

    void follow();
    void followOnce();
    void runHandlers(const Seen &was, const Seen &now);
    void closeMemoScreen();
    void syncLayers();
    // Brings the playback bar up or down: eased as a memo is loaded or unloaded and as the memo
    // screen opens or closes (unless it was cut away at once), else at once.
    void followPlaybackBar(bool wanted, bool memoScreenAtOnce);
    // Keeps the pages' size while the bar moves under the memo screen.
    void keepPagesRoom();
    void placeOverlays();
    void syncSheets();
    void syncTidy();
    QWidget *makeSongsPage();
    QWidget *makeHomePage();
    Seen look() const;

    QPointer<AppModel> m_model;
    TopBar *m_topBar;
    QWidget *m_pageArea;
    QStackedWidget *m_screens;
    QWidget *m_songsScreen;
    SongsScreen *m_pages; // the page host of the songs screen
    QMap<Screen, QWidget *> m_screenWidgets;
    QMap<AppTab, QWidget *> m_pageWidgets;
    QMap<AppSheet, QPointer<QDialog>> m_sheets;
    QMap<QString, QWidget *> m_layers;
    QWidget *m_hearBar = nullptr;
    PlaybackBar *m_playbackBar = nullptr;
    // The playback bar coming up and going down as a memo is loaded and unloaded; what the
    // last look saw, to tell a load from the memo screen's coming and going.
    QVariantAnimation *m_barMotion = nullptr;
    bool m_barSawBigPlayer = false;
    // The memo screen is being cut or left: it goes at once, without its fade.
    bool m_memoScreenAtOnce = false;
    bool m_barSawSongs = false;
    // While the memo screen stands over the pages (and the bar moves after it): the room the
    // playback bar took as the screen came up.
    std::optional<int> m_barRoomBeneath;
    CornerStack *m_corner;
    BigPlayerView *m_memoScreen = nullptr; // the memo screen over the songs pages
    ToastView *m_toast;
    MessyNamesBanner *m_banner = nullptr;
    RootViewWatches *m_watches;
    std::unique_ptr<AppTidySource> m_tidy; // what the tidy views ask of the model
    // What the song cards of the Songs page and of Home, and Home itself, ask of the shell.
    std::unique_ptr<AppSongViewHost> m_gridCards;
    std::unique_ptr<AppSongViewHost> m_homeCards;
    std::unique_ptr<AppHomeHost> m_home;
    // What every memo list, and every song page, asks of the shell.
    std::unique_ptr<AppMemoListHost> m_memoLists;
    std::unique_ptr<AppSongPageHost> m_songPages;
    Seen m_seen;
    bool m_launched = false;
    bool m_inFollow = false;
    bool m_followAgain = false;
};

} // namespace vellory
