#include "app/root_view.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/study/study_actions.h"
#include "ui/menus/toast_view.h"
#include "model/playing/playing_model.h"

#include "app/app_home_host.h"
#include "app/app_memo_list_host.h"
#include "app/app_song_page_host.h"
#include "app/app_song_view_host.h"
#include "app/app_tidy_source.h"
#include "app/connections_pages.h"
#include "app/corner_stack.h"
#include "app/import_views.h"
#include "app/memo_menu.h"
#include "app/menu_bar_state.h"
#include "app/wording.h"
#include "app/page_guard.h"
#include "app/response_probe.h"
#include "platform/eval_clock.h"
#include "app/first_run/greeting_view.h"
#include "app/first_run/loading_view.h"
#include "app/first_run/welcome_view.h"
#include "app/launch_hooks.h"
#include "app/outside_drop.h"
#include "app/root_view_watches.h"
#include "app/sheet_window.h"
#include "app/side_panel_routing.h"
#include "app/songs_screen_hooks.h"
#include "app/tidy_shell_source.h"
#include "app/top_bar/top_bar.h"
#include "platform/clock.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/windows/windows_model.h"
#include "songs/songs_model.h"
#include "study/pick_to_finish.h"
#include <qcoro/qcorotask.h>
#include "ui/design/interaction/stood_over.h"
#include "ui/design/motion/come_and_go.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/building/building_view.h"
#include "ui/building/stop_build_sheet.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/import/drop_overlay.h"
#include "ui/import/import_sheet.h"
#include "app/recordings_folder_picker.h"
#include "app/settings_window.h"
#include "ui/feedback/feedback_sheet.h"
#include "ui/wrapped/wrapped_page.h"
#include "ui/library/looks_empty_sheet.h"
#include "ui/memos/deleted_warning_sheet.h"
#include "ui/library/recently_deleted_sheet.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/selection_bar.h"
#include "ui/songs/songs_grid_page.h"
#include "ui/home/home_view.h"
#include "ui/newmemos/new_memos_sheet.h"
#include "ui/shelves/drag_shelf.h"
#include "ui/playback/hear_bar.h"
#include "study/hear_session.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/songs/song_menu.h"
#include "ui/timeline/playback_bar.h"
#include "ui/design/motion/motion.h"
#include "ui/tidy/messy_names_banner.h"
#include "ui/tidy/tidy_sheet.h"
#include "model/tour/tour_state.h"

#include <QVariantAnimation>
#include <QPointer>
#include <QDragEnterEvent>
#include <QPainter>
#include <utility>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace vellory {
namespace {

constexpr qint64 kCornerCardAfterUncoverMs = 400;
// The memo screen, the layers at the page's foot and the toast come and go with the whole-view
// fade: the memo screen as it opens or closes, the selection bar as the selection starts or
// ends, the bars as a memo loads or goes, the toast as its text changes.
constexpr int kMemoScreenFadeMs = 200;
constexpr int kSelectionFadeMs = 160;
constexpr int kBarFadeMs = 150;
constexpr int kToastFadeMs = 200;

// Shows or hides `layer` at once, fading it in as it rises by `travel` into place, or leaving a
// picture of it that fades out as it sinks by `travel`.
void comeOrGo(QWidget *layer, bool shown, int ms, int travel)
{
    if (!layer || shown == !layer->isHidden())
        return;
    if (shown) {
        layer->setVisible(true);
        fadeInAsShown(layer, ms, travel);
    } else {
        if (ms > 0)
            fadeOutAsHidden(layer, ms, travel);
        layer->setVisible(false);
    }
}

int scaled(double design) { return int(std::lround(design * interfaceScale())); }

// The page behind every screen: paper under the ink text.
class PageArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::paper.in(this)); }
};

// A host whose overlay children are laid over it again whenever it changes size.
class OverlayHost : public QWidget
{
public:
    explicit OverlayHost(std::function<void()> place) : m_place(std::move(place)) {}

protected:
    void resizeEvent(QResizeEvent *) override { m_place(); }

private:
    std::function<void()> m_place;
};

} // namespace

QString RootView::sheetName(AppSheet which)
{
    switch (which) {
    case AppSheet::tidy: return QStringLiteral("TidySheet");
    case AppSheet::feedback: return QStringLiteral("FeedbackSheet");
    case AppSheet::import: return QStringLiteral("ImportSheet");
    case AppSheet::whatHappened: return QStringLiteral("WhatHappenedSheet");
    case AppSheet::wrapped: return QStringLiteral("WrappedSheet");
    case AppSheet::askingStopBuild: return QStringLiteral("StopBuildSheet");
    case AppSheet::removeConfirm: return QStringLiteral("RemoveConfirmSheet");
    case AppSheet::newMemos: return QStringLiteral("NewMemosSheet");
    case AppSheet::recentlyDeleted: return QStringLiteral("RecentlyDeletedSheet");
    case AppSheet::deletedWarning: return QStringLiteral("DeletedWarningSheet");
    case AppSheet::looksEmpty: return QStringLiteral("LooksEmptySheet");
    }
    return {};
}

RootView::RootView(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_topBar(new TopBar(model, this)), m_pageArea(new PageArea),
      m_screens(new QStackedWidget), m_songsScreen(nullptr), m_pages(nullptr), m_corner(nullptr),
      m_watches(new RootViewWatches(model, this)), m_tidy(std::make_unique<AppTidySource>(*model)),
      m_gridCards(std::make_unique<AppSongViewHost>(*model, PageKey::songsGrid())),
      m_homeCards(std::make_unique<AppSongViewHost>(*model, PageKey::home())),
      m_home(std::make_unique<AppHomeHost>(*model)), m_memoLists(std::make_unique<AppMemoListHost>(*model)),
      m_songPages(std::make_unique<AppSongPageHost>(*model, *m_memoLists))
{
    Q_ASSERT(model);
    setObjectName(QStringLiteral("ContentView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    m_topBar->setFixedHeight(m_topBar->sizeHint().height());
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        m_topBar->setFixedHeight(m_topBar->sizeHint().height());
        syncLayers();
    });

    // The page area: the screen switch (with its overlays and the corner stack) above the bottom bar.
    auto *pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto *screenHost = new OverlayHost([this] { placeOverlays(); });
    auto *screenLayout = new QVBoxLayout(screenHost);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    screenLayout->addWidget(m_screens);
    pageLayout->addWidget(screenHost, 1);
    {
        auto *hearBar = new HearBar(m_pageArea);
        hearBar->setObjectName(QStringLiteral("HearBar"));
        filmMark(hearBar, "hearbar:root");
        hearBar->hide();
        // A right click on the bar opens the heard song's menu at the pointer, its rows made
        // as it opens.
        connect(hearBar, &HearBar::menuRequested, this, [this](const QPoint &at) {
            const HearSession *session = m_model ? m_model->playing().hearSession() : nullptr;
            if (session && session->songID())
                BrandMenuController::open(songMenuItems(*m_model, *session->songID()), window(), std::nullopt, QPointF(at));
        });
        m_hearBar = hearBar;
        pageLayout->addWidget(hearBar);
        m_playbackBar = new PlaybackBar(*model, m_pageArea);
        filmMark(m_playbackBar, "bar:root");
        m_playbackBar->hide();
        pageLayout->addWidget(m_playbackBar);
    }
    layout->addWidget(m_pageArea, 1);

    const auto addScreen = [this](Screen screen, QWidget *widget) {
        m_screenWidgets.insert(screen, widget);
        m_screens->addWidget(widget);
    };
    addScreen(Screen::starting, new LoadingView);
    addScreen(Screen::welcome, new WelcomeView(model));
    addScreen(Screen::greeting, new GreetingView(model));
    addScreen(Screen::sorting, new BuildingView(model));

    // The songs screen: the pages of the tabs, with the memo screen and the selection bar over them.
    m_songsScreen = new OverlayHost([this] { placeOverlays(); });
    m_songsScreen->setObjectName(QStringLiteral("SongsScreen"));
    auto *songsLayout = new QVBoxLayout(m_songsScreen);
    songsLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new SongsScreen(*model, songsScreenHost(*model, this), *m_songPages);
    songsLayout->addWidget(m_pages);
    m_memoScreen = new BigPlayerView(*model, m_songsScreen);
    m_memoScreen->hide();
    {
        auto *bar = new SelectionBar(*model, appSongMenuModel(*model), m_songsScreen);
        bar->hide();
        m_layers.insert(QStringLiteral("SelectionBar"), bar);
    }
    addScreen(Screen::songs, m_songsScreen);

    const auto addPage = [this](AppTab tab, QWidget *widget) {
        m_pageWidgets.insert(tab, widget);
        m_pages->keepPage(tab, widget);
    };
    addPage(AppTab::home, makeHomePage());
    addPage(AppTab::songs, makeSongsPage());
    addPage(AppTab::connections, makeConnectionsPage(*model));
    addPage(AppTab::heard, makeSoundsPage(*model));
    addPage(AppTab::all, new AllMemosView(*model, *m_memoLists));

    m_corner = new CornerStack(model, m_tidy.get(), screenHost);
    m_toast = new ToastView(model, this);
    m_toast->setObjectName(QStringLiteral("ToastView"));
    m_toast->hide();
    QWidget *drop = makeDropOverlay(model, this);
    drop->hide();
    m_layers.insert(QStringLiteral("DropOverlay"), drop);
    drop->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The drag shelf spans the window's bottom edge while memos are dragged.
    m_layers.insert(QStringLiteral("DragShelf"), new DragShelf(*model, this));
    connect(&model->windows().dragShelf(), &DragShelfState::showingChanged, this, &RootView::syncLayers);
    // Files dragged in from other apps are taken anywhere on the window.
    setAcceptDrops(true);

    // The response test's hidden probe, over everything so it is always drawn.
    auto *probe = new ResponseProbe(model, this);
    probe->move(0, 0);
    probe->raise();

    connect(&model->navigation(), &NavigationModel::memoScreenLeavingAtOnce, this, [this] { m_memoScreenAtOnce = true; });
    connect(model, &AppModel::changed, this, &RootView::follow);
    connect(&model->finish().pickToFinish(), &PickToFinishState::showingChanged, this, &RootView::follow);
    m_seen = look();
    follow();
}

// The pages keep references to the hosts below, which go before the widgets do. Standing as a
// window of its own, the view would close (and move its focus through the pages) only after
// them: it hides first, while they still stand.
RootView::~RootView()
{
    // The views hold the shell's hosts (members of this view) by reference: they go first,
    // while the hosts are still there to answer a focus move or a last repaint.
    QList<QPointer<QWidget>> views;
    for (QWidget *view : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        views.append(view);
    for (const QPointer<QWidget> &view : views)
        delete view.data();
}

// The Songs page: the messy-names strip directly above the songs grid.
QWidget *RootView::makeSongsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SongsPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new MessyNamesBanner(*m_tidy, page);
    m_banner->setObjectName(QStringLiteral("MessyNamesBanner"));
    column->addWidget(m_banner);
    column->addWidget(new SongsGridPage(*m_model, *m_gridCards), 1);
    return page;
}

// The Home page, answered by the shell.
QWidget *RootView::makeHomePage() { return new HomeView(*m_model, *m_home, *m_homeCards); }

QWidget *RootView::currentScreen() const { return m_screens->currentWidget(); }
QWidget *RootView::currentPage() const
{
    return m_screens->currentWidget() == m_songsScreen && m_pages ? m_pages->currentPage() : nullptr;
}
QDialog *RootView::sheet(AppSheet which) const { return m_sheets.value(which).data(); }
QWidget *RootView::layer(const QString &name) const
{
    if (name == QLatin1String("ToastView"))
        return m_toast;
    if (name == QLatin1String("HearBar"))
        return m_hearBar;
    if (name == QLatin1String("PlaybackBar"))
        return m_playbackBar;
    if (name == QLatin1String("BigPlayerView") && m_memoScreen)
        return m_memoScreen;
    return m_layers.value(name);
}

bool RootView::memoScreenUp() const { return m_model && m_model->showingBigPlayer() && m_model->windows().playingMemoID(); }

// While a song is heard as one run, with no memo loaded, the hear bar stands in for the playback bar.
bool RootView::hearBarShown() const
{
    return m_model && m_model->screen() == Screen::songs && m_model->playing().isHearing() && !m_model->player().currentID();
}

bool RootView::playbackBarShown() const
{
    return m_model && m_model->screen() == Screen::songs && m_model->windows().playingMemoID()
           && !m_model->showingBigPlayer() && !m_model->study().openingMemoScreen();
}

int RootView::toastBottomSpace() const
{
    // The toast stands above the bar at the window's foot: the playback bar of a loaded memo,
    // or the hear bar while a song is heard as one run with nothing loaded.
    const bool loaded = m_model && m_model->windows().playingMemoID();
    const bool bar = loaded || hearBarShown();
    const bool selection = m_model && m_model->memoListArea().ticking() && !m_model->songs().selectedMemoIDs().isEmpty();
    return scaled((bar ? 84 : 24) + (selection ? 56 : 0));
}

RootView::Seen RootView::look() const
{
    if (!m_model)
        return {};
    return {m_model->windows().pageCovered(), m_model->songs().selectedMemoIDs(), m_model->songs().selectedSongID(),
            m_model->detail(), m_model->windows().playingMemoID()};
}

void RootView::follow()
{
    // Handlers change the model, which tells us again: finish this pass, then look once more.
    if (m_inFollow) {
        m_followAgain = true;
        return;
    }
    m_inFollow = true;
    do {
        m_followAgain = false;
        followOnce();
    } while (m_followAgain && m_model);
    m_inFollow = false;
}

void RootView::followOnce()
{
    if (!m_model)
        return;
    m_screens->setCurrentWidget(m_screenWidgets.value(m_model->screen()));
    // Hover effects stay quiet while something covers the page or the introduction is up.
    setEnvironmentValue(this, env::behindDim, m_model->windows().pageOrIntroCovered());
    const Seen was = m_seen;
    m_seen = look();
    runHandlers(was, m_seen);
    syncLayers();
    syncSheets();
    syncTidy();
    // The evaluation clock's moment songs first showed on a page.
    if (m_model->screen() == Screen::songs && isVisible() && !m_model->songs().memos().isEmpty())
        evalClockSongsOnScreen();
}

void RootView::syncTidy()
{
    TidyShellSource *tidy = m_tidy.get();
    if (!tidy)
        return;
    // The names keeper lives as long as the window's content, whichever page shows.
    tidy->keepNamesPrepared();
    // The strip reads and asks only while its page is on screen.
    if (m_banner && currentPage() == m_pageWidgets.value(AppTab::songs))
        m_banner->refresh();
}

void RootView::closeMemoScreen()
{
    if (!m_model || !m_model->showingBigPlayer())
        return;
    m_model->navigation().closeMemoScreen();
}

void RootView::runHandlers(const Seen &was, const Seen &now)
{
    // 1. Uncovered: a corner card held back meanwhile shows a moment later.
    if (was.covered && !now.covered)
        m_model->clock().schedule(kCornerCardAfterUncoverMs, [model = m_model] {
            if (model)
                model->cornerCards().showWaitingCornerCard();
        }, this);
    const bool memosChanged = was.memos != now.memos;
    // 2. The memo selection routes the side panel.
    if (memosChanged) {
        const auto routed = detailAfterMemosSelected(m_model->detail(), now.memos);
        if (routed != m_model->detail())
            m_model->setDetail(routed);
    }
    // 3. Unticking the last ticked memo leaves tick mode.
    if (memosChanged && now.memos.isEmpty() && m_model->memoListArea().ticking())
        m_model->memoListArea().setTicking(false);
    // 4. The root view watches.
    m_watches->follow();
    if (!m_model)
        return;
    const bool songChanged = was.song != now.song;
    // 5. to 7. Changing the song, opening the side panel or unloading the memo leaves the memo screen.
    if (songChanged)
        closeMemoScreen();
    if (now.detail && was.detail != now.detail)
        closeMemoScreen();
    if (was.playing && !now.playing)
        closeMemoScreen();
    // 8. The selected song routes the side panel.
    if (songChanged) {
        const auto routed = detailAfterSongSelected(m_model->detail(), now.song);
        if (routed != m_model->detail())
            m_model->setDetail(routed);
    }
    // 9. No song selected: no song page.
    if (songChanged && !now.song && m_model->showingSongPage())
        m_model->setShowingSongPage(false);
}

void RootView::syncLayers()
{
    if (!m_model)
        return;
    const bool songs = m_model->screen() == Screen::songs;
    const bool memoScreen = memoScreenUp();
    // The songs pages take no pointer, are not read out and open no field while the memo
    // screen stands over them.
    if (m_pages)
        setStoodOver(m_pages, memoScreen);
    // The memo screen fades itself in as it shows; it leaves a picture of itself fading out,
    // unless it is cut or left, which takes it away at once.
    const bool atOnce = !memoScreen && std::exchange(m_memoScreenAtOnce, false);
    comeOrGo(layer(QStringLiteral("BigPlayerView")), memoScreen, atOnce ? 0 : kMemoScreenFadeMs, 0);
    // The selection bar steps aside while the drag shelf shows.
    const bool selection = songs && !memoScreen && m_model->memoListArea().ticking() && !m_model->songs().selectedMemoIDs().isEmpty()
                           && !m_model->windows().dragShelf().showing();
    QWidget *selectionBar = m_layers[QStringLiteral("SelectionBar")];
    // It comes up from under the page's foot and goes back down there.
    comeOrGo(selectionBar, selection, kSelectionFadeMs, selectionBar->sizeHint().height() + scaled(16));
    // The hear bar follows the model's one session from the first time it shows.
    if (auto *hearBar = static_cast<HearBar *>(m_hearBar); hearBarShown() && hearBar->property("following").isNull()) {
        hearBar->follow(m_model->playing().hearSession());
        hearBar->setProperty("following", true);
        hearBar->setFixedHeight(hearBar->sizeHint().height());
    }
    // The bar steps aside for the memo screen; the pages beneath keep the room it took, so they
    // come back as they were left: grown into it and shrunk again, a page at the end of its list
    // would come back scrolled up by the bar's height.
    if (memoScreen && !m_barRoomBeneath)
        m_barRoomBeneath = m_playbackBar && m_playbackBar->isVisible() ? m_playbackBar->minimumHeight() : 0;
    comeOrGo(m_hearBar, hearBarShown(), kBarFadeMs, m_hearBar->sizeHint().height());
    if (m_playbackBar)
        followPlaybackBar(!hearBarShown() && playbackBarShown(), atOnce);
    keepPagesRoom();
    m_corner->setPlayerBar(hearBarShown() || playbackBarShown());
    const std::optional<QString> toast = m_model->cornerCards().toast();
    const bool toastWas = !m_toast->isHidden();
    const bool toastShown = toast && !toast->isEmpty();
    if (toastWas && !toastShown)
        fadeOutAsHidden(m_toast, kToastFadeMs);
    m_toast->show(toast, m_model->cornerCards().toastCanUndo());
    if (!toastWas && toastShown)
        fadeInAsShown(m_toast, kToastFadeMs);
    placeOverlays();
}

void RootView::followPlaybackBar(bool wanted, bool memoScreenAtOnce)
{
    const bool bigPlayer = m_model->showingBigPlayer();
    const bool songs = m_model->screen() == Screen::songs;
    // A memo loaded or unloaded on the songs screen eases the bar in or out (0.15 s); the memo
    // screen opening or closing eases it out or back in (0.2 s), unless the screen is cut away
    // at once. Reduce Motion shows every change at once.
    const bool withMemoScreen = bigPlayer != m_barSawBigPlayer;
    const bool eased = songs && m_barSawSongs && !(withMemoScreen && memoScreenAtOnce) && !reduceMotion() && isVisible();
    m_barSawBigPlayer = bigPlayer;
    m_barSawSongs = songs;
    const double target = wanted ? 1 : 0;
    const bool moving = m_barMotion && m_barMotion->state() == QAbstractAnimation::Running;
    const double standing = moving ? m_barMotion->endValue().toDouble() : m_playbackBar->isVisible() ? 1 : 0;
    if (standing == target)
        return;
    if (!m_barMotion) {
        m_barMotion = new QVariantAnimation(this);
        m_barMotion->setEasingCurve(easeOut());
        connect(m_barMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // Only a running rise moves the bar: setting the ends of a stopped one tells a value too.
            if (m_barMotion->state() != QAbstractAnimation::Running)
                return;
            const double rise = v.toDouble();
            m_playbackBar->setRise(rise);
            // Up from the first frame of its rise; gone once it is all the way down.
            m_playbackBar->setVisible(rise > 0 || m_barMotion->endValue().toDouble() > 0);
            keepPagesRoom();
        });
        connect(m_barMotion, &QVariantAnimation::finished, this, [this] {
            // A rise sent back to where it stood tells no value on the way: it ends here all the same.
            m_playbackBar->setRise(m_barMotion->endValue().toDouble());
            m_playbackBar->setVisible(m_barMotion->endValue().toDouble() > 0);
            keepPagesRoom();
        });
    }
    m_barMotion->stop();
    if (!eased) {
        m_playbackBar->setRise(target);
        m_playbackBar->setVisible(wanted);
        return;
    }
    const double from = m_playbackBar->isVisible() ? m_playbackBar->rise() : 0.0;
    m_barMotion->setDuration(withMemoScreen ? kMemoScreenFadeMs : kBarFadeMs);
    m_barMotion->setStartValue(from);
    m_barMotion->setEndValue(target);
    nameFade(m_barMotion, m_playbackBar, wanted);
    m_playbackBar->setRise(from);
    m_playbackBar->setVisible(true);
    m_barMotion->start();
}

void RootView::keepPagesRoom()
{
    // While the memo screen stands over the pages, and while the bar moves after it, the pages
    // keep the room the bar took less what the bar takes now: their size holds still.
    const bool barMoving = m_barMotion && m_barMotion->state() == QAbstractAnimation::Running;
    if (!memoScreenUp() && !barMoving)
        m_barRoomBeneath.reset();
    // The height the bar is given, which the layout has yet to hand it.
    const int barNow = m_playbackBar && m_playbackBar->isVisible() ? m_playbackBar->minimumHeight() : 0;
    const int room = m_barRoomBeneath ? std::max(0, *m_barRoomBeneath - barNow) : 0;
    if (QLayout *pages = m_songsScreen ? m_songsScreen->layout() : nullptr; pages && pages->contentsMargins().bottom() != room)
        pages->setContentsMargins(0, 0, 0, room);
}

void RootView::placeOverlays()
{
    if (m_songsScreen)
        if (QWidget *big = layer(QStringLiteral("BigPlayerView"))) {
            big->setGeometry(m_songsScreen->rect());
            big->raise();
        }
    if (QWidget *bar = m_layers.value(QStringLiteral("SelectionBar"))) {
        const QSize size = bar->sizeHint();
        bar->setGeometry((m_songsScreen->width() - size.width()) / 2, m_songsScreen->height() - size.height() - scaled(16),
                         size.width(), size.height());
        bar->raise();
    }
    if (auto *shelf = qobject_cast<DragShelf *>(m_layers.value(QStringLiteral("DragShelf"))))
        shelf->place();
    {
        const QSize size = m_toast->sizeHint();
        m_toast->setGeometry((width() - size.width()) / 2, height() - size.height() - toastBottomSpace(), size.width(),
                             size.height());
        m_toast->raise();
    }
    if (QWidget *drop = m_layers.value(QStringLiteral("DropOverlay"))) {
        drop->setGeometry(rect());
        drop->raise();
    }
    if (m_corner)
        m_corner->place();
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void RootView::syncSheets()
{
    for (AppSheet which : kAllAppSheets) {
        const bool wanted = m_model->windows().sheetShowing(which);
        QPointer<QDialog> &up = m_sheets[which];
        if (wanted && !up && isVisible()) {
            // The sheets whose answers are their own buttons (Escape among them) close only by them.
            const bool escapeCloses = which != AppSheet::deletedWarning && which != AppSheet::recentlyDeleted
                                      && which != AppSheet::looksEmpty;
            QWidget *content = nullptr;
            // The tidy sheet is made anew at each showing, so it asks for its choices again.
            if (which == AppSheet::tidy)
                content = new TidySheet(*m_tidy);
            else if (which == AppSheet::recentlyDeleted)
                content = new RecentlyDeletedSheet(m_model->recentlyDeleted());
            else if (which == AppSheet::looksEmpty)
                content = new LooksEmptySheet(m_model->recentlyDeleted());
            else if (which == AppSheet::deletedWarning)
                content = new DeletedWarningSheet(*m_model);
            else if (which == AppSheet::removeConfirm && m_model->songsPage().removeRequest())
                content = new RemoveConfirmSheet(*m_model, *m_model->songsPage().removeRequest());
            else if (which == AppSheet::askingStopBuild)
                content = new StopBuildSheet(m_model->firstRun());
            else if (which == AppSheet::import)
                content = new ImportSheet(*m_model, [this] {
                    // After the sheet has gone: the Recordings folder is asked for.
                    QTimer::singleShot(0, this, [this] {
                        if (const std::optional<QString> folder = chooseRecordingsFolder(window()); folder && m_model)
                            m_model->addVoiceMemosFolder(*folder);
                    });
                });
            else if (which == AppSheet::whatHappened)
                content = new WhatHappenedSheet(
                    *m_model, [model = m_model] {
                        if (model)
                            model->tour().startOnceClear(*model);
                    }, [] { showSettingsWindow(); });
            else if (which == AppSheet::newMemos) {
                auto *sheet = new NewMemosSheet;
                sheet->setCounts(int(m_model->arrivals().newMemoIDs().size()), int(m_model->arrivals().newMemoMatches().size()));
                connect(sheet, &NewMemosSheet::sortThem, this, [model = m_model] {
                    if (model)
                        model->arrivals().closeNewMemos(true);
                });
                connect(sheet, &NewMemosSheet::closeWithoutSorting, this, [model = m_model] {
                    if (model)
                        model->arrivals().closeNewMemos(false);
                });
                // Memos arriving while it is up count in at once. The recount waits a turn: a
                // button empties the lists just before it closes the sheet, which must keep the
                // counts it was answered on while it goes.
                const auto recount = [sheet = QPointer<NewMemosSheet>(sheet), model = m_model] {
                    QMetaObject::invokeMethod(
                        sheet,
                        [sheet, model] {
                            if (sheet && model && model->arrivals().showingNewMemos())
                                sheet->setCounts(int(model->arrivals().newMemoIDs().size()),
                                                 int(model->arrivals().newMemoMatches().size()));
                        },
                        Qt::QueuedConnection);
                };
                connect(&m_model->arrivals(), &ArrivalsModel::newMemoIDsChanged, sheet, recount);
                connect(&m_model->arrivals(), &ArrivalsModel::newMemoMatchesChanged, sheet, recount);
                content = sheet;
            } else if (which == AppSheet::feedback)
                content = new FeedbackSheet(*m_model, [model = m_model] {
                    if (model)
                        model->windows().setSheetShowing(AppSheet::feedback, false);
                });
            else if (which == AppSheet::wrapped)
                content = new WrappedSheet(*m_model);
            // Asked to confirm a removal that is no longer there: nothing to show.
            if (!content)
                continue;
            // A sheet's own controls react to the pointer over the page it covers.
            setEnvironmentValue(content, env::behindDim, false);
            up = new SheetWindow(sheetName(which), content, escapeCloses, window());
            up->setAttribute(Qt::WA_DeleteOnClose);
            // Closing the sheet by any means clears its flag.
            connect(up.data(), &QDialog::finished, this, [this, which] {
                if (m_model)
                    m_model->windows().setSheetShowing(which, false);
            });
            up->open();
        } else if (!wanted && up) {
            // The recap stays beneath what replaces it while it goes.
            if (which == AppSheet::whatHappened)
                closeSheetHeldUnder(up, this);
            else
                closeSheetQuietly(up, this);
        }
    }
}

void RootView::dragEnterEvent(QDragEnterEvent *event)
{
    const bool accepted =
        m_model && outsideDragEnter(*m_model, event->mimeData(), event->source() != nullptr, event->position());
    // The highlight shows while files from another app are over the window.
    m_layers[QStringLiteral("DropOverlay")]->setVisible(accepted);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void RootView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_model && outsideDragMove(*m_model, event->mimeData(), event->source() != nullptr, event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RootView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_layers[QStringLiteral("DropOverlay")]->hide();
    if (m_model)
        outsideDragExit(*m_model);
    QWidget::dragLeaveEvent(event);
}

void RootView::dropEvent(QDropEvent *event)
{
    // The highlight goes whatever the outcome.
    m_layers[QStringLiteral("DropOverlay")]->hide();
    if (m_model && outsideDragDrop(*m_model, event->mimeData(), event->source() != nullptr, event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyAppAppearance();
    installAppHooks(m_model);
    syncSheets();
    follow();
    if (!m_launched && m_model) {
        m_launched = true;
        QTimer::singleShot(0, m_model, [model = m_model] {
            if (model)
                model->launch();
        });
    }
}

} // namespace vellory
