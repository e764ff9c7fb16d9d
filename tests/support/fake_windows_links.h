/*
 * Holds the window state as plain fields, which the area's queries read and some of its requests
 * change. Closing the panel, dropping the remove question and showing the songs tab both count the
 * call and update the matching field, so the next query sees the result. Opening or naming a song
 * is only listed.
 */
#pragma once
// The rest of the app as the windows area sees it, answered from fields, with what the area
// asked of it.
#include "model/page_key.h"
#include "model/windows/windows_model.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <utility>

namespace vellory::test {

struct FakeWindowsLinks final : WindowsLinks
{
    Screen shownScreen = Screen::songs;
    AppTab shownTab = AppTab::home;
    bool songPage = false;
    bool bigPlayer = false;
    PageKey page = PageKey::home();
    bool removeQuestion = false;
    bool exporting = false;
    bool panel = false;
    qint64 connections = 0;
    QSet<QString> damaged;

    int removeQuestionsDropped = 0;
    int panelsClosed = 0;
    int songsTabsShown = 0;
    QList<std::pair<QUuid, bool>> songsOpened; // with whether the page took focus
    QList<QUuid> songsToName;

    Screen screen() const override { return shownScreen; }
    AppTab tab() const override { return shownTab; }
    bool showingSongPage() const override { return songPage; }
    bool showingBigPlayer() const override { return bigPlayer; }
    PageKey currentPage() const override { return page; }
    bool removeAsked() const override { return removeQuestion; }
    void dropRemoveQuestion() override
    {
        // Counted even when no question was up, so the number tells how often the area asked, not
        // how many questions went away.
        ++removeQuestionsDropped;
        removeQuestion = false;
    }
    bool exportOpen() const override { return exporting; }
    bool panelOpen() const override { return panel; }
    void closePanel() override
    {
        ++panelsClosed;
        panel = false;
    }
    qint64 shownConnections() const override { return connections; }
    bool isDamaged(const QString &memoID) const override { return damaged.contains(memoID); }
    void showSongsTab() override
    {
        // Only the tab changes: `shownScreen` and `songPage` keep their values, and a test that
        // needs them to agree sets them too.
        ++songsTabsShown;
        shownTab = AppTab::songs;
    }
    void setShowingSongPage(bool showing) override { songPage = showing; }
    // Leaves `page` and `songPage` alone, so currentPage still gives the home page unless the test
    // sets another.
    void openSong(const QUuid &songID, bool focus) override { songsOpened.append({songID, focus}); }
    void nameNewSong(const QUuid &songID) override { songsToName.append(songID); }
};

} // namespace vellory::test
