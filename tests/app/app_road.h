#pragma once
// The road the app tests walk: the app built through the same wiring as main(), over a folder
// the test made, and what a user sees and does on it (the screen up, a button by its text or
// accessible name, a sheet by its name, clicks, the folder panel's answer, the first run).
#include "platform/clock.h"
#include "app/app_wiring.h"
#include "app/first_run/greeting_view.h"
#include "app/first_run/welcome_view.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/top_bar/top_bar.h"
#include "model/model_fixture.h"
#include "model/owned_listener.h"
#include "study/pick_to_finish.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/finish/pick_to_finish_views.h"
#include "model/tour/tour_state.h"
#include "model/listening/listening_model.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace vellory::testing {

// The listening edge: hears every memo at once, so a first build ends in moments. Everything
// else of the app is the real one.
class InstantListener : public test::FakeListener
{
public:
    QPointer<AppModel> host;
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        test::FakeListener::start(memos, folder, newCount);
        QTimer::singleShot(20, qApp, [host = host] {
            if (!host)
                return;
            host->listening().listenerQuickFinished();
            host->listening().listenerFinished();
        });
    }
};

class AppRoad : public ModelTest
{
protected:
    // Whether the app hears its memos with the real Listener; else every memo is heard at once.
    virtual bool hearsForReal() const { return false; }

    void SetUp() override
    {
        ModelTest::SetUp();
        // After the first listen the pick card comes up on the real clock once the window
        // has been quiet a moment; on a slow run it would cover a later step. It counts as
        // asked here; the recap road asks for it.
        Defaults::shared().setValue(QString::fromLatin1(kPickToFinishDoneKey), true);
        if (hearsForReal()) {
            // The Listener's saves and progress go by the running clock, as in the app, and
            // its deep pass never waits for a quiet machine: what a page shows is read once
            // everything is heard, however busy the machine running the tests is.
            Clock::setShared(&running);
            Defaults::shared().setValue(QStringLiteral("deepPassNeverWaits"), true);
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                upBefore.append(w);
    }
    void TearDown() override
    {
        // What waits on the shared clock (a menu's closing fade, a panel's) ends while the app
        // is still here: left waiting it would never run, and its windows would stay up.
        clock.advance(5000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wiring.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!upBefore.contains(w)) {
                EXPECT_FALSE(w->isVisible()) << "left on screen: " << w->metaObject()->className();
            }
        }
        // The app's wide window set the automatic size; later tests start without one, at 1.
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("default"));
        InterfaceScale::shared().settle();
        WelcomeView::setFolderChooser(nullptr);
        ModelTest::TearDown();
    }

    // ---- the app, as main() builds it ---------------------------------------------------
    void launch()
    {
        if (hearsForReal()) {
            wiring.reset();
            app.reset();
            app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(),
                                             OwnedListener::forApp(Clock::shared()), std::make_unique<test::FakePlayer>(), AppStores::process());
            ASSERT_NO_FATAL_FAILURE(standUp());
        } else {
            ASSERT_NO_FATAL_FAILURE(launchHearing(std::make_unique<InstantListener>()));
        }
    }
    // The same, hearing through a listener of the test's own, which is told its host.
    template <class Listener>
    void launchHearing(std::unique_ptr<Listener> listener, Listener **edge = nullptr)
    {
        wiring.reset();
        app.reset();
        Listener *heard = listener.get();
        if (edge)
            *edge = heard;
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener),
                                         std::make_unique<test::FakePlayer>(), AppStores::process());
        heard->host = app.get();
        ASSERT_NO_FATAL_FAILURE(standUp());
    }
    // The window built over the app and opened, as the user first sees it to work in.
    void standUp()
    {
        wiring = std::make_unique<AppWiring>(*app);
        window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
        ASSERT_TRUE(test::eventually([&] { return window()->frameSettled(); })) << "the window's frame settles after launch";
    }
    MainWindow *window() const { return wiring->mainWindow(); }
    // The user resizes the window once it stands where it opened: while the launch still puts
    // its frame back (a few times over a second, as the desktop places it), a resize made
    // earlier would be undone.
    void resizeWindow(const QSize &size)
    {
        ASSERT_TRUE(test::eventually([&] { return window()->frameSettled(); })) << "the window's frame settles after launch";
        window()->resize(size);
    }
    void resizeWindow(int width, int height) { resizeWindow(QSize(width, height)); }
    // The window as it opens on the tests' 2560 by 1600 screen: wide enough at Large too for
    // every page to keep its wide form, the song's panel at the side, and tall enough for
    // every page's rows.
    static constexpr QSize kOpenedSize{2048, 1280};
    RootView *root() const { return window()->rootView(); }
    // The folder the folder panel hands back when the user picks one.
    void willChoose(std::optional<QString> folder)
    {
        WelcomeView::setFolderChooser([folder](QWidget *) { return folder; });
    }

    // ---- what the user sees ---------------------------------------------------------------
    template <class T> T *onScreen() const
    {
        T *found = root()->currentScreen()->findChild<T *>();
        if (!found)
            found = qobject_cast<T *>(root()->currentScreen());
        return found && found->isVisible() ? found : nullptr;
    }
    // A visible control in `in` whose text or accessible name is `title`.
    static QWidget *button(QWidget *in, const QString &title)
    {
        for (QWidget *w : in->findChildren<QWidget *>()) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            if (w->isVisible() && ((b && b->text() == title) || w->accessibleName() == title))
                return w;
        }
        return nullptr;
    }
    // The window on screen with this name, if one is.
    static QWidget *shownWindow(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    // The sheet up over the main window with this name.
    QDialog *sheet(const QString &name) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && !heldUnder(d) && d->objectName() == name)
                return d;
        return nullptr;
    }
    QString screenName() const { return root()->currentScreen()->objectName(); }

    // ---- what the user does ---------------------------------------------------------------
    void click(QWidget *in, const QString &title)
    {
        // A screen not (yet) up fails here rather than crashing the whole run.
        ASSERT_TRUE(in) << "nothing on screen to click \"" << title.toStdString() << "\" in, showing "
                        << screenName().toStdString();
        QWidget *b = button(in, title);
        ASSERT_TRUE(b) << "no button \"" << title.toStdString() << "\" on " << in->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << title.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void giveAccess(const std::optional<QString> &folder)
    {
        willChoose(folder);
        WelcomeView *welcome = onScreen<WelcomeView>();
        ASSERT_TRUE(welcome) << "on " << screenName().toStdString();
        click(welcome, QStringLiteral("Give access to Voice Memos"));
    }
    void waitForScreen(Screen screen, int ms = 30'000)
    {
        ASSERT_TRUE(test::eventually([&] { return app->screen() == screen; }, ms))
            << "screen stayed " << int(app->screen()) << ", showing " << screenName().toStdString();
        QCoreApplication::processEvents();
    }

    // The first run as a user takes it: give access, sort, wait for the building, "Show me".
    void goInsideAsUser(const QString &folder, int buildMs = 20'000)
    {
        giveAccess(folder);
        waitForScreen(Screen::greeting);
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        waitForScreen(Screen::sorting);
        ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, buildMs));
        click(root()->currentScreen(), QStringLiteral("Show me"));
        waitForScreen(Screen::songs);
    }

    void expectInsideOn(const QString &page)
    {
        EXPECT_EQ(screenName(), QStringLiteral("SongsScreen"));
        // A page change is pushed on a queued call: on a busy machine it lands a moment later. A
        // tab's page is the current one before it is drawn: it counts once it stands visible.
        EXPECT_TRUE(test::eventually([&] {
            return root()->currentPage() && root()->currentPage()->objectName() == page && root()->currentPage()->isVisible();
        }))
            << "over the window: "
            << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName().toStdString() : "nothing");
        ASSERT_TRUE(root()->currentPage());
        EXPECT_EQ(root()->currentPage()->objectName(), page);
        EXPECT_TRUE(root()->topBar()->isVisible());
    }


    SystemClock running;
    std::unique_ptr<AppWiring> wiring;
    QList<QPointer<QWidget>> upBefore; // windows earlier tests left up: not this test's to answer for
};

} // namespace vellory::testing
