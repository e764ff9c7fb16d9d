// The page, the song page and its demo.
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/songspage/songs_page_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/demo_actions.h"
#include "study/demo_player.h"
#include "songs/songs_model.h"


namespace vellory {

AppModel::PageKey AppModel::currentPage() const
{
    switch (m_tab) {
    case AppTab::home: return PageKey::home();
    case AppTab::connections: return PageKey::connections();
    case AppTab::heard: return PageKey::heard();
    case AppTab::all: return PageKey::all();
    case AppTab::songs: break;
    }
    // An open demo wins over the selected song; neither counts while the song page is off.
    if (m_showingSongPage && m_openDemoID)
        return PageKey::demo(*m_openDemoID);
    if (m_showingSongPage)
        if (const std::optional<QUuid> song = d->m_songs->selectedSongID())
            return PageKey::song(*song);
    return PageKey::songsGrid();
}

void AppModel::backFromSongPage()
{
    // One step back: an open demo closes, else the song page (a new song waiting for its
    // name stays).
    if (!m_showingSongPage)
        return;
    if (m_openDemoID) {
        // Leaving a demo's page stops the demo first: it never keeps sounding over the song page.
        demoActions().player().stop();
        setOpenDemoID(std::nullopt);
        return;
    }
    d->m_songs->setRenamingSongID(std::nullopt);
    d->m_songsPage->setNewSongToName(std::nullopt);
    setDetail(std::nullopt);
    d->m_memoListArea->clearTicks();
    setShowingSongPage(false);
}

void AppModel::setTab(AppTab tab)
{
    if (tab == AppTab::songs && m_tab == AppTab::songs && m_showingSongPage) {
        backFromSongPage();
        return;
    }
    if (tab == m_tab)
        return;
    d->m_memoListArea->clearTicks();
    setOpenDemoID(std::nullopt);
    storeTab(tab);
    if (tab == AppTab::songs)
        setShowingSongPage(false);
}

void AppModel::openSong(const QUuid &songID, bool focus)
{
    d->m_navigation->closeMemoScreen();
    d->m_memoListArea->clearTicks();
    setOpenDemoID(std::nullopt);
    storeTab(AppTab::songs);
    setDetail(std::nullopt);
    d->m_songs->setSelectedSongID(songID);
    setShowingSongPage(true);
    if (songID != SongsModel::looseIdeasID())
        d->m_services.touchSong(songID);
    if (focus) {
        d->m_navigation->setWantsSongFocus(true);
        d->m_navigation->setFocusSongToken(d->m_navigation->focusSongToken() + 1);
    }
}

void AppModel::openDemo(const QUuid &demoID)
{
    std::optional<QString> songText;
    if (d->m_services.demoSongID)
        songText = d->m_services.demoSongID(demoID);
    else if (const std::optional<Demo> demo = demoActions().demo(demoID))
        songText = demo->songID;
    if (!songText)
        return;
    const QUuid songID(*songText);
    if (songID.isNull())
        return;
    const bool shown = m_tab == AppTab::songs && m_showingSongPage && d->m_songs->selectedSongID() == songID;
    if (!shown)
        openSong(songID, true);
    setOpenDemoID(demoID);
}

} // namespace vellory
