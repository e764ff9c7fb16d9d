#pragma once
// The app tests' ground: the real app model over a fresh data folder, fresh settings and a
// hand-driven clock (tests/model's ModelTest), with only the library read, the folder scan
// and the stems answered from memory. Views kept here go before the model does.
#include "model/model_fixture.h"
#include "songs/songs_model.h"

#include <QCoreApplication>
#include <QWidget>
#include <memory>
#include <vector>

namespace vellory::testing {

class AppUnderTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        make();
    }
    void TearDown() override
    {
        while (!views.empty())
            views.pop_back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }

    AppModel &model() const { return *app; }
    // The main pages, showing `tab`.
    void onPage(AppTab tab)
    {
        app->setScreen(Screen::songs);
        app->storeTab(tab);
    }
    // These memos in the library ("New Recording 1" …), all loose.
    void withMemos(const QStringList &ids)
    {
        QList<Memo> memos;
        for (int i = 0; i < ids.size(); ++i)
            memos.append(memo(ids[i], QStringLiteral("New Recording %1").arg(i + 1), i));
        app->songs().takeInLibrary(memos);
    }
    // Keeps a view until the test ends, destroyed before the model.
    template <class W>
    W &keep(W *view)
    {
        views.emplace_back(view);
        return *view;
    }

    std::vector<std::unique_ptr<QWidget>> views;
};

} // namespace vellory::testing
