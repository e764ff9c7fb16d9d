#pragma once
// The rest of the app as the navigation area sees it, answered from fields, with what the
// area asked of it.
#include "model/navigation/navigation_model.h"
#include "model/page_key.h"

#include <QList>

namespace vellory::test {

struct FakeNavigationLinks final : NavigationLinks
{
    bool panel = false;
    AppTab tab = AppTab::home;
    bool memoScreen = false;

    int panelsClosed = 0;
    QList<AppTab> tabsSet;
    int memoScreensTakenDown = 0;

    bool panelOpen() const override { return panel; }
    void closePanel() override
    {
        ++panelsClosed;
        panel = false;
    }
    PageKey currentPage() const override { return tab == AppTab::home ? PageKey::home() : PageKey::all(); }
    void setTab(AppTab to) override
    {
        tabsSet << to;
        tab = to;
    }
    bool memoScreenUp() const override { return memoScreen; }
    void takeDownMemoScreen() override
    {
        ++memoScreensTakenDown;
        memoScreen = false;
    }
};

} // namespace vellory::test
