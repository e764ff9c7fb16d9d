// Every request a view of ours can make reaches something that answers it. The app is built
// as main() builds it and walked once through its pages, sheets, panels and overlays; at each
// stop every live object of ours is read for the signals its classes declare, and a signal
// that no object of its class ever had a receiver for is a request nothing answers. A field's
// change notice ("…Changed") is not a request: views read such fields when they draw.
#include "songwriters_road.h"

#include "app/settings_window.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/listening/listening_model.h"
#include "model/model_records.h"
#include "model/owned_player.h"
#include "ui/songpage/page_stack.h"
#include "model/parts/parts_model.h"
#include "ui/playback/hear_button.h"
#include "ui/songpage/song_detail.h"
#include "model/songspage/songs_page_model.h"
#include "model/song_memo_sorts.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "platform/audio/audio_output.h"
#include "analysis/listening/styles.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "ui/guide/guide_window.h"
#include "ui/menus/brand_menu_controller.h"

#include <QMetaMethod>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace vellory::testing {
namespace {

// Signals no view's request stands behind: what only tests, developer tools or the self-check
// harness listen to, each with why.
const std::map<QString, const char *> &listenedToElsewhere()
{
    static const std::map<QString, const char *> allowed = {
        // The toast's own Undo button of its form without the app model, which only the design
        // gallery builds; the app's toast answers Undo through its row of actions.
        {QStringLiteral("ToastView::undoClicked"), "the gallery's toast without a model"},
    };
    return allowed;
}

// Whether a signal of an object has a receiver: QObject asks this only of itself, so the
// question goes through its own member.
struct ReceiverCheck : QObject
{
    static bool connected(const QObject *object, const QMetaMethod &signal)
    {
        constexpr bool (QObject::*ask)(const QMetaMethod &) const = &ReceiverCheck::isSignalConnected;
        return (object->*ask)(signal);
    }
};

class MainRoadUnanswered : public SongwritersRoad
{
protected:
    // Every signal of ours seen so far, "Class::signal", with whether any object had a receiver.
    std::map<QString, bool> answered;
    QSet<QString> seenClasses;

    static bool isChangeNotice(const QByteArray &name) { return name == "changed" || name.endsWith("Changed"); }

    void read(QObject *object)
    {
        for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
            const QString cls = QString::fromLatin1(mo->className());
            if (!cls.startsWith(QLatin1String("vellory::")))
                continue;
            seenClasses.insert(cls);
            for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
                const QMetaMethod method = mo->method(i);
                if (method.methodType() != QMetaMethod::Signal || isChangeNotice(method.name()))
                    continue;
                const QString key = cls.mid(9) + QStringLiteral("::") + QString::fromLatin1(method.name());
                bool &heard = answered[key];
                heard = heard || ReceiverCheck::connected(object, method);
            }
        }
    }
    // Everything of ours alive now: the windows and all they hold, the model and its parts.
    void sweep()
    {
        QCoreApplication::processEvents();
        QSet<QObject *> all;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            all.insert(top);
            for (QObject *o : top->findChildren<QObject *>())
                all.insert(o);
        }
        for (QObject *root : std::initializer_list<QObject *>{app.get(), wiring.get()}) {
            all.insert(root);
            for (QObject *o : root->findChildren<QObject *>())
                all.insert(o);
        }
        // Parts the model keeps outside its object tree.
        all.insert(&app->demoActions().player());
        all.insert(&app->songsPage().memoSorts());
        if (Styles *styles = app->listening().styles())
            all.insert(styles);
        for (QObject *o : std::as_const(all))
            read(o);
    }
    // A tab's page, shown as its tab shows it.
    void onTab(AppTab tab, const QString &page)
    {
        app->setTab(tab);
        expectInsideOn(page);
        // Settled: the page change's fade is over before the next one is asked for.
        ASSERT_TRUE(test::eventually([&] {
            auto *stack = root()->findChild<PageStack *>();
            return stack && stack->layers().size() == 1 && stack->topPage() == root()->currentPage();
        }));
        sweep();
    }
    void pickFromAppMenu(const QString &title)
    {
        QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
        BrandMenuController *menu = BrandMenuController::current();
        ASSERT_TRUE(menu) << "the app menu opens";
        sweep();
        const std::optional<int> index = menu->indexOfTitle(title, false);
        ASSERT_TRUE(index) << title.toStdString();
        menu->pick(*index, false);
        ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 3000));
    }
    void closeMenus()
    {
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QStringLiteral("test"));
        ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 3000));
    }
    static QWidget *shown(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
};

TEST_F(MainRoadUnanswered, EveryRequestOfEveryViewOnTheMainRoadHasAnAnswer)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSounding());
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    putTheRecapAway();
    sweep();

    // The five pages by their keys.
    onTab(AppTab::home, QStringLiteral("HomeView"));
    onTab(AppTab::heard, QStringLiteral("SoundsPage"));
    onTab(AppTab::all, QStringLiteral("AllPage"));
    onTab(AppTab::songs, QStringLiteral("SongsPage"));
    onTab(AppTab::connections, QStringLiteral("ConnectionsPage"));

    // A song's page with its panels, then its demo's page, Loose ideas and the quiet pages.
    QUuid song;
    for (const Song &s : app->songs().state().songs)
        if (s.memoIDs.size() >= 2 && song.isNull())
            song = s.id;
    ASSERT_FALSE(song.isNull());
    const QList<Memo> takes = app->songs().memosOfSong(song);
    app->songParts().setPart(QStringLiteral("Verse"), {takes.at(0).id});
    app->songParts().setPart(QStringLiteral("Chorus"), {takes.at(1).id});
    app->openSong(song, true);
    SongDetail *page = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        page = qobject_cast<SongDetail *>(root()->currentPage());
        return page && page->isVisible();
    }));
    sweep();
    // Its "Hear it as a song", with the hear bar it brings up.
    HearAsSongButton *hear = page->band()->hearButton();
    ASSERT_TRUE(hear);
    ASSERT_TRUE(test::eventually([&] { return hear->isVisible() && hear->isEnabled(); }));
    hear->click();
    ASSERT_TRUE(test::eventually([&] { return root()->hearBarShown(); })) << "the hear bar comes up";
    sweep();
    hear->click();
    for (const Detail &detail : {Detail::song(song), Detail::helpFinish(song),
                                 Detail::memo(app->songs().memosOfSong(song).first().id)}) {
        app->setDetail(detail);
        QCoreApplication::processEvents();
        sweep();
    }
    app->setDetail(std::nullopt);
    Demo demo;
    demo.id = QUuid::createUuid();
    demo.songID = songKey(song);
    demo.name = QStringLiteral("Demo 1");
    demo.made = app->clock().now();
    demo.blocks.append(
        DemoBlock{QUuid::createUuid(), app->songs().memosOfSong(song).first().id, 0.2, 1.6, QStringLiteral("Verse"), std::nullopt});
    MarksFile marks = app->study().marks().file();
    marks.demos.append(demo);
    app->study().marks().save(marks);
    sweep(); // the song page's demo card
    app->openDemo(demo.id);
    ASSERT_TRUE(test::eventually([&] { return app->currentPage() == AppModel::PageKey::demo(demo.id); }));
    QCoreApplication::processEvents();
    sweep();
    for (const QUuid &page : {SongsModel::looseIdeasID(), SongsModel::nothingPageID(), SongsModel::sortedAwayID()}) {
        app->openSong(page, false);
        QCoreApplication::processEvents();
        sweep();
    }

    // The memo screen over a memo.
    app->study().openMemoStudy(app->songs().memosOfSong(song).first());
    QCoreApplication::processEvents();
    sweep();
    QTest::keyClick(window(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    // Every sheet, each once.
    for (AppSheet which : kAllAppSheets) {
        app->windows().setSheetShowing(which, true);
        QCoreApplication::processEvents();
        sweep();
        app->windows().setSheetShowing(which, false);
        ASSERT_TRUE(test::eventually([&] { return !app->navigation().sheetAttached(); }, 5000));
    }

    // The overlays: a toast in the corner, the app menu, Settings and the guide.
    app->cornerCards().showActionToast(QStringLiteral("Renamed 2 memos."), std::nullopt);
    QCoreApplication::processEvents();
    sweep();
    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    sweep();
    settings->close();
    ASSERT_NO_FATAL_FAILURE(pickFromAppMenu(QStringLiteral("Vellory Guide")));
    ASSERT_TRUE(test::eventually([&] { return shownGuide() != nullptr; }));
    sweep();
    shownGuide()->window()->close();

    QStringList unanswered;
    for (const auto &[key, heard] : answered)
        if (!heard && !listenedToElsewhere().count(key))
            unanswered << key;
    EXPECT_TRUE(unanswered.isEmpty()) << "requests nothing answers:\n" << unanswered.join(u'\n').toStdString();
    // An allowed signal the walk no longer meets, or that is answered now, leaves the list.
    for (const auto &[key, why] : listenedToElsewhere()) {
        const auto it = answered.find(key);
        EXPECT_TRUE(it != answered.end() && !it->second) << key.toStdString() << " (" << why << ") stands on the list for nothing";
    }
    EXPECT_GT(seenClasses.size(), 100) << "the walk reads the app's objects";
    EXPECT_GT(answered.size(), 40u) << "and their requests";
}

} // namespace
} // namespace vellory::testing
