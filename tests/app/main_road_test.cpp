// The main road: the app built through the same wiring as main(), over a generated Voice
// Memos folder, driven only by what a user does (clicks and keys on what the screen shows),
// from the first launch to the Songs screen. Each step asserts what the user sees; the
// Recordings folder is left byte for byte and date for date as it was.
#include "model/playing/playing_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "app/app_wiring.h"
#include "app/corner_stack.h"
#include "app_road.h"
#include "held_listener.h"
#include "songwriters_road.h"
#include "app/page_guard.h"
#include "app/first_run/first_run_heading.h"
#include "app/first_run/greeting_view.h"
#include "app/first_run/ink_text.h"
#include "app/first_run/welcome_view.h"
#include "app/library_claim.h"
#include "analysis/listening/styles.h"
#include "app/main_commands.h"
#include "ui/design/motion/cover_fade.h"
#include "ui/design/interaction/input_mode.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/settings_window.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "app/top_bar/tab_picker.h"
#include "export/drag_mime.h"
#include "export/exporter.h"
#include "model/study/export_actions.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "fixtures/zip_maker.h"
#include "library/recordings_folder.h"
#include "model/arrivals/arrivals_model.h"
#include "model/play_log.h"
#include "model/connections/connections_model.h"
#include "model/finish/finish_model.h"
#include "model/home/greeting.h"
#include "model/import/import_model.h"
#include "model/model_fixture.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/notes/notes_model.h"
#include "model/owned_player.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/study_actions.h"
#include "ui/design/controls/tabular_text.h"
#include "model/ticks/memo_ticks.h"
#include "ui/memos/tick_box.h"
#include "model/firstrun/first_run_model.h"
#include "platform/audio/audio_output.h"
#include "platform/maker_addresses.h"
#include "playback/memo_cache_name.h"
#include "playback/peaks.h"
#include "playback/player.h"
#include "playback/waveform_overview.h"
#include "study/pick_to_finish.h"
#include "study/progress_file.h"
#include "library/recordings_database.h"
#include "support/copy_places.h"
#include "support/eventually.h"
#include "support/failing_disk.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "store/stray_saves.h"
#include "support/folder_snapshot.h"
#include "support/drawn_text_sizes.h"
#include "support/speech_model_files.h"
#include "support/local_https_server.h"
#include "ui/building/building_parts.h"
#include "ui/building/building_view.h"
#include "ui/design/controls/build_text.h"
#include "ui/connections/connection_card.h"
#include "ui/connections/connections_intro.h"
#include "ui/connections/connections_nudge_card.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/controls/count_line.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/tint.h"
#include "ui/settings/appearance_settings.h"
#include "ui/finish/finish_card.h"
#include "ui/finish/help_finish_views.h"
#include "ui/finish/pick_to_finish_views.h"
#include "ui/guide/guide_doc.h"
#include "ui/guide/guide_window.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/home/compact_memo_row.h"
#include "ui/design/controls/brand_button.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_text.h"
#include "ui/home/home_view.h"
#include "ui/home/new_since_card.h"
#include "analysis/listening/junk_profile.h"
#include "ui/home/pick_up_card.h"
#include "ui/import/drop_zone.h"
#include "ui/import/import_sheet.h"
#include "ui/library/recently_deleted_badge.h"
#include "ui/design/controls/chip.h"
#include "ui/memo/ink_field.h"
#include "ui/memo/memo_tabs.h"
#include "ui/memo/memo_title.h"
#include "ui/memo/study_slider.h"
#include "ui/memo/study_controls.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/deleted_warning_sheet.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/memo_list.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_entry.h"
#include "ui/menus/toast_view.h"
#include "ui/panels/detail_panel.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/panels/share_button.h"
#include "ui/playback/hear_bar.h"
#include "ui/playback/hear_button.h"
#include "study/demo_player.h"
#include "model/study/demo_actions.h"
#include "playback/hear_as_song.h"
#include "ui/settings/brand_toggle.h"
#include "ui/settings/settings_pages.h"
#include "ui/settings/models_folder_row.h"
#include "ui/settings/choice_button.h"
#include "platform/ml/hub_models.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "songs/sort_state.h"
#include "store/state_file.h"
#include "ui/shelves/snippet_shelf.h"
#include "ui/takes/take_star.h"
#include "ui/demos/demo_builder_page.h"
#include "ui/demos/demo_card.h"
#include "ui/design/controls/back_pill.h"
#include "ui/goodbits/junk_view.h"
#include "ui/goodbits/painted_text.h"
#include "ui/connections/connections_page.h"
#include "ui/snippets/snippet_card.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/song_detail.h"
#include "ui/songpage/songs_screen.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/cover_waveform.h"
#include "ui/songs/song_card.h"
#include "ui/songs/song_link.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/song_colour_picker.h"
#include "ui/songs/song_settings_panel.h"
#include "ui/songs/songs_grid_page.h"
#include "ui/tidy/messy_names_banner.h"
#include "ui/tidy/song_rename_card.h"
#include "ui/timeline/bar_controls.h"
#include "ui/timeline/memo_timeline.h"
#include "ui/timeline/playback_bar.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_overlay.h"
#include "model/tour/tour_state.h"
#include "ui/wrapped/wrapped_cards.h"
#include "model/listening/listening_model.h"
#include "model/windows/windows_model.h"
#include "model/parts/parts_model.h"

#include <sqlite3.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QFileDialog>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QFileDialog>
#include <QCompleter>
#include <QAbstractItemView>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <QPainter>
#include <QImage>
#include <QTimer>
#include <QtConcurrent>
#include <QElapsedTimer>
#include <QStyleHints>
#include <csignal>
#include <tuple>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::testing {
namespace {

using namespace vellory::fixtures;

class MainRoad : public SongwritersRoad
{
protected:
    using AppRoad::goInsideAsUser;
    void goInsideAsUser() { goInsideAsUser(memos.folder.path()); }
    // Ctrl+5 inside: the All page, shown.
    void openAllByKey(AllMemosView **page)
    {
        QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("AllPage"));
        *page = qobject_cast<AllMemosView *>(root()->currentPage());
        ASSERT_TRUE(*page && (*page)->isVisible()) << "the All page, not a placeholder";
    }
    // The songwriters' library, its Voice Memos also listing "Lost idea", whose recording never
    // reached the folder: the user goes inside and opens the All page by its key.
    void openAllOverALibraryWithALostIdea(AllMemosView **page)
    {
        VoiceMemoRecording lost;
        lost.fileName = QStringLiteral("Lost idea.m4a");
        lost.title = QStringLiteral("Lost idea");
        lost.writeFile = false;
        lost.duration = 12.0;
        memos.folder.add(lost);
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        ASSERT_NO_FATAL_FAILURE(openAllByKey(page));
    }
    // What Settings' Import page shows in its Voice Memos row, as a screen reader reads it.
    static QString voiceMemosRowOn(QWidget *settings)
    {
        for (QWidget *row : settings->findChildren<QWidget *>(QStringLiteral("SourceRow")))
            if (row->isVisible() && row->accessibleName().startsWith(QLatin1String("Voice Memos, ")))
                return row->accessibleName();
        return QString();
    }
    // The folder sorted from the greeting through to the songs; with 20 memos or more the first
    // build ends on "So what just happened?", and Escape puts it away.
    void sortPastTheRecap()
    {
        launch();
        giveAccess(memos.folder.path());
        waitForScreen(Screen::greeting);
        ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(20'000));
        ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")) != nullptr; }, 5000));
        QDialog *recap = sheet(QStringLiteral("WhatHappenedSheet"));
        recap->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(recap));
        QTest::keyClick(recap->focusWidget() ? recap->focusWidget() : recap, Qt::Key_Escape);
        ASSERT_TRUE(test::eventually(
            [&] { return !sheet(QStringLiteral("WhatHappenedSheet")) && !app->navigation().sheetAttached(); }, 3000))
            << "nothing covers the main window";
    }
    // Inside the usual library after a first build, the main window taking the keys.
    void insideWithTheKeys()
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    // Whether a line of `in` (a sheet, a page), shown, reads `text`.
    static bool showsLine(QWidget *in, const QString &text)
    {
        if (!in)
            return false;
        for (BuildText *line : in->findChildren<BuildText *>())
            if (line->isVisible() && line->text() == text)
                return true;
        return false;
    }
    // The songwriters' folder given on the welcome, and "Not now" on the greeting: inside,
    // with nothing sorted.
    // "Take the tour" picked from the app menu once it has been open a moment, as a user picks it.
    void takeTheTourFromTheAppMenu()
    {
        QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
        BrandMenuController *menu = BrandMenuController::current();
        ASSERT_TRUE(menu) << "the app menu opens";
        QTest::qWait(150);
        const std::optional<int> row = menu->indexOfTitle(QStringLiteral("Take the tour"), false);
        ASSERT_TRUE(row);
        const std::optional<QRectF> frame = menu->rowFrame(*row, false);
        ASSERT_TRUE(frame);
        QWidget *panel = menu->rootPanel();
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(frame->center().toPoint()));
        TourState &tour = app->tour();
        ASSERT_TRUE(test::eventually([&] { return tour.running(); }, 2000)) << "the tour starts";
    }
    // The headings on show (the page's, or the memo screen's when it is up) that a ring, in
    // the window's coordinates, crosses: partly inside it and partly out.
    QStringList textsTheRingCuts(const QRectF &ring)
    {
        QWidget *shown = root()->memoScreenUp() ? root()->layer(QStringLiteral("BigPlayerView")) : root()->currentPage();
        QStringList cut;
        if (!shown)
            return cut;
        const auto crossed = [&](QWidget *w, const QString &text) {
            if (!w->isVisible() || text.trimmed().isEmpty())
                return;
            // The line box of the text, not the label's whole frame.
            const QRect line = w->fontMetrics().boundingRect(w->rect(), int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, text);
            const QRectF box(QPointF(w->mapTo(window(), line.topLeft())), QSizeF(line.size()));
            if (box.intersects(ring) && !ring.contains(box))
                cut << text;
        };
        for (QLabel *label : shown->findChildren<QLabel *>())
            if (QFontInfo(label->font()).pixelSize() >= 22)
                crossed(label, label->text());
        for (PixelHeading *heading : shown->findChildren<PixelHeading *>())
            crossed(heading, heading->text());
        for (PageHeading *heading : shown->findChildren<PageHeading *>())
            if (heading->isVisible()) {
                const QRectF box(QPointF(heading->mapTo(window(), QPoint(0, 0))), QSizeF(heading->size()));
                if (box.intersects(ring) && !ring.contains(box))
                    cut << heading->title();
            }
        return cut;
    }
    void goInsideUnsorted()
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        giveAccess(memos.folder.path());
        waitForScreen(Screen::greeting);
        click(onScreen<GreetingView>(), QStringLiteral("Not now"));
        waitForScreen(Screen::songs);
    }

    // ---- checks at the steps --------------------------------------------------------------
    void expectWelcome(const std::optional<QString> &message)
    {
        WelcomeView *welcome = onScreen<WelcomeView>();
        ASSERT_TRUE(welcome) << "on " << screenName().toStdString();
        const auto *heading = welcome->findChild<FirstRunHeading *>();
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), QStringLiteral("Let's find your voice memos."));
        EXPECT_EQ(heading->height(), heading->heightForWidth(heading->width())) << "the whole heading shows";
        EXPECT_GT(heading->lines(heading->width()).size(), 1) << "it wraps at the column's width";
        EXPECT_EQ(welcome->messageLine()->isVisible(), message.has_value());
        if (message) {
            EXPECT_EQ(welcome->messageLine()->text(), *message);
        }
    }
    void expectGreeting(int memos)
    {
        GreetingView *greeting = onScreen<GreetingView>();
        ASSERT_TRUE(greeting) << "on " << screenName().toStdString();
        EXPECT_EQ(greeting->heading()->text(), QStringLiteral("Found %1 voice memos.").arg(memos));
        EXPECT_EQ(greeting->heading()->height(), greeting->heading()->heightForWidth(greeting->heading()->width()));
        EXPECT_TRUE(greeting->sortButton()->isEnabled());
    }
    // A connection as listening leaves it: the song's last take moved to Loose ideas, found to
    // sound like the song's first memo.
    Connection leaveATakeLooseThatSoundsLikeItsSong(const Song &target)
    {
        app->songsPage().moveMemo(target.memoIDs.last(), SongsModel::looseIdeasID());
        Connection found;
        found.kind = Connection::memoToSong;
        found.memoA = target.memoIDs.last();
        found.memoB = target.memoIDs.value(0);
        found.songB = target.id;
        found.reasons = {QStringLiteral("Same melody")};
        found.when = QStringLiteral("Recorded a day apart");
        found.id = Connection::makeID(found.kind, found.memoA, Connection::songKey(target.id));
        ConnectionsFile file = app->relations().connectionsFile();
        file.connections = {found};
        app->relations().setConnectionsFile(file);
        return found;
    }

    // The songwriters' library opened as a user does, inside on Home, with its first song's
    // last take left loose and connected to it.
    void goInsideWithATakeLooseThatSoundsLikeItsSong(Song &target, Connection &found)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        expectInsideOn(QStringLiteral("HomeView"));
        ASSERT_FALSE(app->songs().state().songs.isEmpty());
        target = app->songs().state().songs.first();
        ASSERT_GE(target.memoIDs.size(), 2);
        found = leaveATakeLooseThatSoundsLikeItsSong(target);
    }

    // The song's card on the Songs grid opened: its page counts `count` and lists `take` where the
    // user sees it; then back to Songs.
    void readSongPage(SongsGridPage *grid, const QString &song, const QString &count, const QString &take)
    {
        SongCard *card = nullptr;
        for (SongCard *c : grid->grid()->cardsInOrder())
            if (app->songs().songName(c->songID()) == song)
                card = c;
        ASSERT_TRUE(card) << song.toStdString() << " is on Songs";
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        SongDetail *page = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            page = qobject_cast<SongDetail *>(root()->currentPage());
            return page && page->isVisible() && page->shownSongID() == card->songID();
        }));
        EXPECT_TRUE(test::eventually([&] { return page->band()->countLabel()->text() == count; }))
            << page->band()->countLabel()->text().toStdString();
        EXPECT_TRUE(test::eventually([&] {
            for (MemoCard *c : page->findChildren<MemoCard *>())
                if (c->isVisible() && c->accessibleName() == take)
                    return true;
            return false;
        })) << song.toStdString() << " lists " << take.toStdString();
        click(page, QStringLiteral("Back to Songs"));
        ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    }
    // From the greeting through the Recently Deleted question ("Dig through them") to Songs.
    void digThroughToSongs()
    {
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); }));
        click(sheet(QStringLiteral("RecentlyDeletedSheet")), QStringLiteral("Dig through them"));
        ASSERT_NO_FATAL_FAILURE(buildThroughToSongs(20'000));
    }
    // The rows settle once the listen is over (what it finds changes them, and the place
    // scrolled to); with 20 memos or more the first build then ends on its recap, put away.
    void waitForTheListenAndItsRecap()
    {
        const auto listening = [&] {
            const ListenProgress::Phase phase = app->listener().progress().phase;
            return phase == ListenProgress::Phase::Quick || phase == ListenProgress::Phase::Heavy;
        };
        ASSERT_TRUE(test::eventually([&] { return !listening(); }, 60'000)) << "the listen ends";
        if (test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")) != nullptr; }, 5000)) {
            ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
        }
    }
    // A turn of the mouse wheel over the list's top left.
    static void turnTheWheel(MemoList *list, int angle)
    {
        QWheelEvent turn(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, angle),
                         Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &turn);
    }
    // Down by the wheel until the list is scrolled and its top fade has grown whole.
    static void wheelDownUntilFaded(MemoList *list)
    {
        const double full = 22 * InterfaceScale::shared().value();
        ASSERT_TRUE(test::eventually([&] {
            if (!list->scrolledDown())
                turnTheWheel(list, -240);
            return list->scrolledDown() && list->topFadeHeight() == full;
        }));
    }
    // What the window shows at the top of the list's side margin: only the page and the fade
    // lie there, and the fade's top row is whole.
    QColor topFadeColour(MemoList *list) const
    {
        const QImage shot = window()->grab().toImage();
        const QPoint at = list->viewport()->mapTo(window(), QPoint(2, 0)) * shot.devicePixelRatio();
        return shot.pixelColor(at);
    }
    static bool near(const QColor &a, const QColor &b, int by)
    {
        return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by && std::abs(a.blue() - b.blue()) <= by;
    }
    // Theme picked in the Settings window, opened with Ctrl+, and closed with Ctrl+W.
    void pickThemeInSettings(const QString &theme)
    {
        ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000));
        QWidget *settings = shownSettingsWindow();
        click(settings, QStringLiteral("Theme"));
        auto *appearance = settings->findChild<AppearanceSettings *>();
        ASSERT_TRUE(appearance && appearance->isVisible());
        click(appearance, theme);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
    }

    // Inside the app, Ctrl+, opens Settings on General, which shows the models row.
    void openModelsRowInSettings(SettingsWindow **settings, ModelsFolderRow **row)
    {
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        window()->activateWindow();
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()) != nullptr; }, 5000))
            << "Ctrl+, opens Settings";
        *settings = qobject_cast<SettingsWindow *>(shownSettingsWindow());
        *row = (*settings)->content()->findChild<ModelsFolderRow *>();
        ASSERT_TRUE(*row && (*row)->isVisible()) << "General shows the models row";
    }
    // "Choose…" opens a folder panel; the user opens the folder in it, then presses its button.
    void chooseModelsFolder(SettingsWindow *settings, ModelsFolderRow *row, const QString &folder)
    {
        click(settings, QStringLiteral("Choose…"));
        QFileDialog *panel = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (panel = row->panel()) && panel->isVisible(); })) << "a folder panel opens";
        panel->setDirectory(folder);
        click(panel, QStringLiteral("Choose"));
        ASSERT_TRUE(test::eventually([&] { return !row->panel(); })) << "the panel closes on its button";
    }

    // The Songs tab opened from the top bar and the card of the song `which` picks, once the grid
    // shows it.
    void songCardOnTheSongsTab(const std::function<bool(const QUuid &)> &which, SongCard **card)
    {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid);
        *card = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (SongCard *c : grid->grid()->cardsInOrder())
                if (which(c->songID()))
                    *card = c;
            return *card != nullptr;
        }));
    }
    // The songwriters' library with two songs more of two takes each, its first run done by
    // the user: four songs in all.
    void inAfterAFirstRunOverFourSongs()
    {
        for (const char *song : {"Harbour lights", "Paper boats"}) {
            memos.add(QString::fromLatin1(song), QStringLiteral("summer.wav"));
            memos.add(QString::fromLatin1(song) + QStringLiteral(" 2"), QStringLiteral("night.wav"));
        }
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    }
    // The app quit and launched again as a new process is: at scale 1 while its windows are
    // made, the size stored before the launch heard only as the main window first shows.
    void relaunchAsANewProcess()
    {
        class SettleAtFirstShow : public QObject
        {
        protected:
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && qobject_cast<RootView *>(watched)) {
                    qApp->removeEventFilter(this);
                    InterfaceScale::shared().settle();
                }
                return false;
            }
        };
        wiring.reset();
        const QString stored = Defaults::shared().stringValue(QStringLiteral("interfaceSize"));
        {
            const QSignalBlocker unheard(&Defaults::shared());
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("default"));
            InterfaceScale::shared().settle();
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), stored);
        }
        SettleAtFirstShow settle;
        qApp->installEventFilter(&settle);
        launch();
        qApp->removeEventFilter(&settle);
    }

};

TEST_F(MainRoad, FromWelcomeThroughTheQuestionToTheSongsScreen)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());

    launch();
    expectWelcome(std::nullopt);

    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    expectGreeting(6);
    EXPECT_TRUE(hasRecordingsBookmark()) << "the chosen folder is kept for the next launch";

    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); }));
    QDialog *question = sheet(QStringLiteral("RecentlyDeletedSheet"));
    EXPECT_TRUE(button(question, QStringLiteral("Skip them")));
    // Its heading shows whole, wrapped at the sheet's width.
    auto *asked = question->findChild<PixelHeading *>();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text(), QStringLiteral("Want me to check Recently Deleted too?"));
    EXPECT_EQ(asked->height(), asked->heightForWidth(asked->width())) << "every line of the heading shows";
    EXPECT_GT(asked->linesAt(asked->width()).size(), 1);
    click(question, QStringLiteral("Dig through them"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RecentlyDeletedSheet")); }));

    // The building screen shows while every memo is heard, then gives way to the inside.
    waitForScreen(Screen::sorting);
    EXPECT_EQ(screenName(), QStringLiteral("BuildingView"));
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    EXPECT_EQ(app->songs().allMemos().size(), 7) << "Recently Deleted dug through";
    EXPECT_FALSE(app->songs().state().songs.isEmpty());

    // The tabs switch the pages.
    for (const auto &[tab, page] : {std::pair{"Songs", "SongsPage"}, std::pair{"All", "AllPage"},
                                    std::pair{"Home", "HomeView"}}) {
        click(root()->topBar(), QString::fromLatin1(tab));
        expectInsideOn(QString::fromLatin1(page));
    }

    // A second launch goes straight in.
    launch();
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    // The Songs screen shows before the library is read; the memos follow.
    EXPECT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 7; }, 20'000));

    wiring.reset();
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
}

TEST_F(MainRoad, TheGreetingsOtherWays)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();

    // "Not now": the main pages open on Home with nothing sorted.
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    expectGreeting(6);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    EXPECT_TRUE(app->songs().state().songs.isEmpty());
    EXPECT_TRUE(app->arrivals().sortWaiting());

    // Nothing was sorted, so the next launch greets again.
    launch();
    waitForScreen(Screen::greeting);
    expectGreeting(6);
}

TEST_F(MainRoad, ChoosingADifferentFolderGoesBackToTheWelcome)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Choose a different folder"));
    waitForScreen(Screen::welcome);
    expectWelcome(std::nullopt);
    EXPECT_FALSE(hasRecordingsBookmark());
}

TEST_F(MainRoad, EveryMemoInRecentlyDeletedAsksWhetherToDigForGold)
{
    ASSERT_TRUE(memos.buildSongwriters(false, true)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("LooksEmptySheet")); }, 30'000));
    QDialog *empty = sheet(QStringLiteral("LooksEmptySheet"));
    EXPECT_TRUE(button(empty, QStringLiteral("Not now")));
    click(empty, QStringLiteral("Dig for gold"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("LooksEmptySheet")); }));
    ASSERT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 6; }, 30'000));
}

TEST_F(MainRoad, AFolderThatCannotServeLeavesTheWelcomeUsable)
{
    QTemporaryDir empty;
    QTemporaryDir gone;
    const QString vanished = gone.path() + QStringLiteral("/Recordings");
    const struct
    {
        QString folder;
        const char *message;
    } cases[] = {
        {empty.path(), "I couldn't find any voice memos in that folder. Please choose the Recordings folder."},
        {vanished, "I couldn't keep access to that folder. Please try again."},
    };
    launch();
    for (const auto &c : cases) {
        giveAccess(c.folder);
        ASSERT_TRUE(test::eventually([&] { return app->message().has_value(); }, 20'000)) << c.message;
        EXPECT_EQ(app->screen(), Screen::welcome);
        // The screen says it once its line is drawn and laid out.
        EXPECT_TRUE(test::eventually([&] {
            const WelcomeView *welcome = onScreen<WelcomeView>();
            const auto *heading = welcome ? welcome->findChild<FirstRunHeading *>() : nullptr;
            return heading && welcome->messageLine()->isVisible()
                   && welcome->messageLine()->text() == QString::fromUtf8(c.message)
                   && heading->height() == heading->heightForWidth(heading->width());
        })) << c.message;
        expectWelcome(QString::fromUtf8(c.message));
        // Cancelling the panel leaves the screen as it was.
        giveAccess(std::nullopt);
        QCoreApplication::processEvents();
        expectWelcome(QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(QDir(empty.path()).isEmpty()) << "nothing is written into a chosen folder";
}

TEST_F(MainRoad, AKeptFolderThatIsGoneAsksForItAgain)
{
    QTemporaryDir place;
    const QString folder = place.path() + QStringLiteral("/Recordings");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(saveRecordingsBookmark(folder).ok());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    launch();
    waitForScreen(Screen::welcome);
    expectWelcome(QStringLiteral("I couldn't reopen the folder you chose last time. Please choose it again."));
}

// Every window hidden, the app is not in front: a build that ends then calls the user back.
TEST_F(MainRoad, WithEveryWindowHiddenTheAppIsNotInFront)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    const bool quitsOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QList<QWidget *> hidden;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible()) {
            hidden << top;
            top->hide();
        }
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_FALSE(app->firstRun().applicationActive());
    for (QWidget *top : hidden)
        top->show();
    QGuiApplication::setQuitOnLastWindowClosed(quitsOnLast);
}

// The app menu at the top bar's end, through the app's one event hub.
TEST_F(MainRoad, TheAppMenuOpensPicksAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());

    QWidget *menuButton = root()->topBar()->appMenu();
    const auto open = [&] {
        QTest::mouseClick(menuButton, Qt::LeftButton);
        return BrandMenuController::current() != nullptr;
    };
    const auto closed = [] { return test::eventually([] { return !BrandMenuController::current(); }, 2000); };

    ASSERT_TRUE(open());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
    EXPECT_TRUE(closed()) << "Escape closes it";

    ASSERT_TRUE(open());
    QTest::mouseClick(root()->currentPage(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(closed()) << "a click outside closes it";

    // A row picked by click: "All" shows the All page.
    ASSERT_TRUE(open());
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> all = menu->indexOfTitle(QStringLiteral("All"), false);
    ASSERT_TRUE(all);
    const std::optional<QRectF> row = menu->rowFrame(*all, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    ASSERT_TRUE(panel && panel->isVisible()) << "the menu's panel is on screen";
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    EXPECT_TRUE(closed());
    expectInsideOn(QStringLiteral("AllPage"));

    // A row picked by Return: the lit row runs.
    ASSERT_TRUE(open());
    menu = BrandMenuController::current();
    const std::optional<int> home = menu->indexOfTitle(QStringLiteral("Home"), false);
    ASSERT_TRUE(home);
    for (int step = 0; menu->rootHighlight() != home && step < 40; ++step)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Down);
    ASSERT_EQ(menu->rootHighlight(), home);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Return);
    EXPECT_TRUE(closed());
    expectInsideOn(QStringLiteral("HomeView"));
}

// ---- the building screen, as the user sees it ------------------------------------------------

class MainRoadBuilding : public MainRoad
{
protected:
    // A loose folder of two ideas with sounds of their own: copies of memos already here
    // would be left out as duplicates.
    static bool writeLooseIdeas(const QTemporaryDir &loose)
    {
        ProgressionSpec bridge;
        bridge.key = KeySpec{2, false};
        bridge.repeats = 1;
        ProgressionSpec chorus;
        chorus.key = KeySpec{7, false};
        chorus.timbre = Timbre::Guitar;
        chorus.repeats = 1;
        return writeProgression(loose.filePath(QStringLiteral("Bridge idea.wav")), bridge)
               && writeProgression(loose.filePath(QStringLiteral("Chorus idea.wav")), chorus);
    }
    void launchHeld()
    {
        ASSERT_NO_FATAL_FAILURE(launchHearing(std::make_unique<HeldListener>(), &edge));
    }
    // `asked`: the Recently Deleted question comes first (the choice is not made yet).
    void sortThem(bool asked)
    {
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        if (asked) {
            ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); }));
            click(sheet(QStringLiteral("RecentlyDeletedSheet")), QStringLiteral("Dig through them"));
        }
        waitForScreen(Screen::sorting);
    }
    static QStringList trashed()
    {
        const QString files = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Trash/files");
        return QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // A key pressed in `at`'s window, which is the active one as it is for the user.
    void key(QWidget *at, Qt::Key which)
    {
        if (QApplication::activeWindow() != at->window()) {
            // The offscreen platform gives no window back its activation when a sheet closes.
            QApplication::setActiveWindow(at->window());
        }

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : at, which);
        QCoreApplication::processEvents();
    }

    // Opens the app on the Recordings folder, sorts as the greeting offers and goes inside.
    void launchSortAndGoInside()
    {
        ASSERT_NO_FATAL_FAILURE(launchHeld());
        giveAccess(memos.folder.path());
        waitForScreen(Screen::greeting);
        ASSERT_NO_FATAL_FAILURE(sortAndGoInside());
    }

    // Sorts as the greeting offers, lets the held listen finish and goes inside by "Show me".
    void sortAndGoInside()
    {
        sortThem(false);
        ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000));
        edge->finish();
        BuildingView *view = onScreen<BuildingView>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Show me")); }, 5000));
        click(view, QStringLiteral("Show me"));
        waitForScreen(Screen::songs);
    }

    HeldListener *edge = nullptr;
};

TEST_F(MainRoadBuilding, TheBuildingScreenSkipsLeavesStopsAndFinishes)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());
    launchHeld();
    // The welcome's other way in opens the import sheet; Escape puts it away.
    click(onScreen<WelcomeView>(), QStringLiteral("Use a different folder"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    EXPECT_TRUE(button(sheet(QStringLiteral("ImportSheet")), QStringLiteral("A folder")));
    key(sheet(QStringLiteral("ImportSheet")), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
    EXPECT_EQ(app->screen(), Screen::welcome);

    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    sortThem(true);

    // What the screen tells while the listen runs.
    BuildingView *view = onScreen<BuildingView>();
    ASSERT_TRUE(view) << "on " << screenName().toStdString();
    EXPECT_EQ(view->heading()->text(), QStringLiteral("Building your library."));
    EXPECT_EQ(view->timeLine()->text(), QStringLiteral("Working out how long…"));
    ASSERT_TRUE(test::eventually([&] { return view->wall()->looks().size() == 7; }, 5000));
    EXPECT_EQ(view->counters()[0]->accessibleName(), QStringLiteral("Heard 0 of 7"));
    EXPECT_TRUE(button(view, QStringLiteral("Finish later")));
    EXPECT_FALSE(button(view, QStringLiteral("Show me")));

    // Halfway through the heavy pass, with a memo in hand that can be skipped.
    edge->shownProgress = edge->rawProgress = ListenProgress{ListenProgress::Phase::Heavy, 0, 7, 7, 7, 7, 7, 3, 7, 7, 0, 1};
    edge->activity() = ListenerActivity::listening(QStringLiteral("Night drive"));
    edge->skippable = std::pair{app->songs().allMemos().first().id, QStringLiteral("Night drive")};
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Skip this memo")); }, 3000));
    EXPECT_EQ(view->nowLine()->text(), QStringLiteral("Listening to \"Night drive\""));
    EXPECT_EQ(view->counters()[0]->accessibleName(), QStringLiteral("Heard 3 of 7"));
    EXPECT_EQ(view->ring()->percentText(), QStringLiteral("48%"));
    click(view, QStringLiteral("Skip this memo"));
    EXPECT_EQ(edge->skipped.size(), 1);
    EXPECT_TRUE(test::eventually([&] { return !button(view, QStringLiteral("Skip this memo")); }, 3000));

    // "Finish later" asks; "Keep going" stays.
    click(view, QStringLiteral("Finish later"));
    EXPECT_TRUE(view->leavePanel()->isVisible());
    click(view, QStringLiteral("Keep going"));
    EXPECT_FALSE(view->leavePanel()->isVisible());

    // "Cancel" asks in the app's own popup; Return and Escape keep going.
    for (Qt::Key answer : {Qt::Key_Return, Qt::Key_Escape}) {
        click(view, QStringLiteral("Cancel"));
        ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
        EXPECT_TRUE(button(sheet(QStringLiteral("StopBuildSheet")), QStringLiteral("Stop building")));
        key(sheet(QStringLiteral("StopBuildSheet")), answer);
        EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("StopBuildSheet")); })) << int(answer);
        EXPECT_EQ(app->screen(), Screen::sorting);
        EXPECT_TRUE(edge->running) << "the build carries on";
    }

    // "Stop building": everything made goes to the Trash, and the greeting shows again.
    click(view, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
    click(sheet(QStringLiteral("StopBuildSheet")), QStringLiteral("Stop building"));
    waitForScreen(Screen::greeting);
    expectGreeting(7); // Recently Deleted was dug through: the choice stays
    EXPECT_TRUE(test::eventually([&] { return !app->firstRun().stoppingBuild(); }, 5000));
    EXPECT_FALSE(edge->running);
    EXPECT_FALSE(QFileInfo::exists(sortFileLocation())) << "no sort kept";
    const QStringList inTrash = trashed();
    ASSERT_EQ(inTrash.size(), 1);
    EXPECT_TRUE(inTrash.first().startsWith(QStringLiteral("Vellory cancelled build "))) << inTrash.first().toStdString();

    // A second go runs to the end: everything in, "Show me" goes inside.
    sortThem(false);
    view = onScreen<BuildingView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000)) << "the listen started";
    edge->finish();
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Show me")); }, 5000));
    EXPECT_EQ(view->heading()->text(), QStringLiteral("All 7 memos are in."));
    EXPECT_EQ(view->timeLine()->text(), QStringLiteral("Everything's in."));
    EXPECT_FALSE(button(view, QStringLiteral("Cancel")));
    for (const StepRow *step : view->steps())
        EXPECT_EQ(step->state(), StepRow::State::done) << step->title().toStdString();
    key(view, Qt::Key_Return);
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));

    // Inside, the top bar's "Import" brings a loose folder in; Escape puts the sheet away.
    QTemporaryDir loose;
    ASSERT_TRUE(writeLooseIdeas(loose));
    const QMap<QString, QString> looseBefore = test::folderSnapshot(loose.path());
    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{loose.path()}; });
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    key(sheet(QStringLiteral("ImportSheet")), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    click(sheet(QStringLiteral("ImportSheet")), QStringLiteral("A folder"));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(QStringLiteral("ImportSheet")), QStringLiteral("Bring them in")); }, 10'000));
    click(sheet(QStringLiteral("ImportSheet")), QStringLiteral("Bring them in"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }, 10'000));
    EXPECT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 9; }, 20'000))
        << "the two loose recordings joined the seven";
    ImportSheet::setPicker(nullptr);

    wiring.reset();
    EXPECT_EQ(test::folderSnapshot(loose.path()), looseBefore) << "nothing in the imported folder changed";
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
        .removeRecursively();
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
}

// ---- A second start over the same library ------------------------------------------------

// The user turns to another program: its window (one of the test's own) takes the keys and goes,
// leaving no window of the app with them.
void turnToAnotherProgram()
{
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    other.reset();
    ASSERT_FALSE(QGuiApplication::focusWindow());
    ASSERT_FALSE(QApplication::activeWindow());
}

// The user turns to another program and starts Vellory again over `library`: the start hands over.
void startAgainOver(const QString &library)
{
    ASSERT_NO_FATAL_FAILURE(turnToAnotherProgram());
    QFuture<LibraryClaim::Outcome> second = QtConcurrent::run([library] { return LibraryClaim(library).claim(); });
    ASSERT_TRUE(test::eventually([&] { return second.isFinished(); }, 20'000));
    EXPECT_EQ(second.result(), LibraryClaim::Outcome::handedOver);
}

TEST_F(MainRoadBuilding, ASecondStartBringsTheWindowForwardKeepingTheBuildAndItsSheet)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchHeld());
    // The library held as main() holds it, its lock in a folder of the test's own.
    QTemporaryDir place;
    const QString library = place.filePath(QStringLiteral("Vellory"));
    LibraryClaim claim(library);
    ASSERT_EQ(claim.claim(), LibraryClaim::Outcome::run);
    wiring->answerHandovers(claim);

    // The first build under way, "Cancel" asking whether to stop it.
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    sortThem(false);
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000));
    BuildingView *view = onScreen<BuildingView>();
    ASSERT_TRUE(view);
    click(view, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
    QPointer<QDialog> asking = sheet(QStringLiteral("StopBuildSheet"));

    // The user puts the window away and starts Vellory again.
    window()->showMinimized();
    ASSERT_TRUE(test::eventually([&] { return window()->isMinimized(); }));
    ASSERT_NO_FATAL_FAILURE(startAgainOver(library));

    EXPECT_TRUE(test::eventually([&] { return !window()->isMinimized() && window()->isVisible(); })) << "the window is back";
    EXPECT_TRUE(test::eventually([&] { return QApplication::activeWindow() == asking; })) << "the sheet over it has the keys";
    EXPECT_EQ(sheet(QStringLiteral("StopBuildSheet")), asking.data()) << "the question stays up";
    EXPECT_EQ(app->screen(), Screen::sorting);
    EXPECT_EQ(onScreen<BuildingView>(), view);
    EXPECT_TRUE(edge->running) << "the build carries on";
    EXPECT_TRUE(app->navigation().sheetAttached());
    key(asking, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("StopBuildSheet")); }));
    EXPECT_TRUE(edge->running);
}

TEST_F(MainRoadBuilding, ASecondStartBringsForwardTheWindowLastInFrontWithTheKeys)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchHeld());
    // The library held as main() holds it, its lock in a folder of the test's own.
    QTemporaryDir place;
    const QString library = place.filePath(QStringLiteral("Vellory"));
    LibraryClaim claim(library);
    ASSERT_EQ(claim.claim(), LibraryClaim::Outcome::run);
    wiring->answerHandovers(claim);
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);

    // The guide by F1, then Settings by Ctrl+, on Theme, and the main window put away.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_F1);
    ASSERT_TRUE(test::eventually([&] { return shownGuide() && QApplication::activeWindow() == shownGuide()->window(); }));
    QWidget *guide = shownGuide()->window();
    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    click(settings, QStringLiteral("Theme"));
    auto *theme = settings->findChild<AppearanceSettings *>();
    ASSERT_TRUE(theme && theme->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    window()->showMinimized();
    ASSERT_TRUE(test::eventually([&] { return window()->isMinimized(); }));

    ASSERT_NO_FATAL_FAILURE(startAgainOver(library));
    EXPECT_TRUE(test::eventually([&] { return QApplication::activeWindow() == settings; })) << "Settings keeps the keys";
    EXPECT_TRUE(!window()->isMinimized() && window()->isVisible()) << "the main window is back";
    EXPECT_TRUE(settings->isVisible() && theme->isVisible()) << "still on Theme";
    EXPECT_TRUE(guide->isVisible());

    // The guide brought in front again by F1 on the main window: it is the one given the keys.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_F1);
    ASSERT_TRUE(test::eventually([&] { return QApplication::activeWindow() == guide; }));
    ASSERT_NO_FATAL_FAILURE(startAgainOver(library));
    EXPECT_TRUE(test::eventually([&] { return QApplication::activeWindow() == guide; })) << "the guide keeps the keys";
    EXPECT_TRUE(settings->isVisible() && window()->isVisible());
}

// ---- The update check and feedback, from the app menu -------------------------------------

// Picks a command from the app menu at the top bar's end, by click.
void pickFromAppMenu(RootView *root, const QString &title)
{
    QTest::mouseClick(root->topBar()->appMenu(), Qt::LeftButton);
    BrandMenuController *menu = BrandMenuController::current();
    ASSERT_TRUE(menu) << "the app menu opens";
    const std::optional<int> index = menu->indexOfTitle(title, false);
    ASSERT_TRUE(index) << title.toStdString();
    const std::optional<QRectF> row = menu->rowFrame(*index, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));
}

TEST_F(MainRoad, CheckingForUpdatesAndSendingFeedbackFromTheMenu)
{
    test::LocalHttpsServer server;
    if (!server.start())
        GTEST_SKIP() << server.problem().toStdString();
    const MakerAddresses saved = MakerAddresses::shared();
    server.setHandler([](const QByteArray &) {
        return test::LocalHttpsServer::response(
            200, "OK", R"({"version":"99.0","build":1,"minimumOS":"14.0","url":"","notes":["Faster sorting."]})");
    });
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    // The launch check has answered already ("failed": this build names no web host).
    MakerAddresses::shared().webHost = server.authority();
    MakerAddresses::shared().feedbackAddress = QStringLiteral("hello@vellory.test");

    // Asked by hand: the answer comes up in its own window, and "Later" puts it away.
    const auto updatesWindow = [] {
        return shownWindow(QStringLiteral("updates"));
    };
    pickFromAppMenu(root(), QStringLiteral("Check for updates…"));
    ASSERT_TRUE(test::eventually([&] { return updatesWindow() != nullptr; }, 10'000)) << "the update window shows";
    QWidget *updates = updatesWindow();
    EXPECT_TRUE(button(updates, QStringLiteral("A new Vellory is ready.")));
    click(updates, QStringLiteral("Later"));
    EXPECT_FALSE(updatesWindow());
    // The desktop hands the keyboard back to the main window (the offscreen one does not).
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    // Feedback: the sheet offers the routes; copying the address fills the clipboard and
    // the sheet goes a moment later.
    QGuiApplication::clipboard()->clear();
    pickFromAppMenu(root(), QStringLiteral("Send feedback…"));
    QDialog *feedback = sheet(QStringLiteral("FeedbackSheet"));
    ASSERT_TRUE(feedback) << "the feedback sheet is up";
    EXPECT_TRUE(button(feedback, QStringLiteral("Send feedback.")));
    // Every line of it shows whole: the sheet is as tall as its wrapped lines at its width.
    for (QLabel *line : feedback->findChildren<QLabel *>())
        if (line->isVisible() && line->wordWrap()) {
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
        }
    click(feedback, QStringLiteral("Copy address"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello@vellory.test"));
    clock.advance(900);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("FeedbackSheet")); }));
    EXPECT_FALSE(app->navigation().showingFeedback());
    MakerAddresses::shared() = saved;
}

// A build that names neither a web host nor a feedback address: "Check for updates…" says the
// checks are off, and the feedback sheet says there is nowhere to send from; Escape puts each away.
TEST_F(MainRoad, WithoutTheMakersAddressesUpdatesAndFeedbackSayWhatTheyCanDo)
{
    const MakerAddresses saved = MakerAddresses::shared();
    MakerAddresses::shared() = MakerAddresses{};
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());

    const auto updatesWindow = [] {
        return shownWindow(QStringLiteral("updates"));
    };
    pickFromAppMenu(root(), QStringLiteral("Check for updates…"));
    ASSERT_TRUE(test::eventually([&] { return updatesWindow() != nullptr; }, 5000)) << "the ask is answered";
    QWidget *updates = updatesWindow();
    EXPECT_TRUE(button(updates, QStringLiteral("Update checks are off in this build.")));
    // Headed in the pixel face of every other answer, and no taller than its words and button.
    auto *offHeading = updates->findChild<PixelHeading *>();
    ASSERT_TRUE(offHeading && offHeading->isVisible());
    EXPECT_EQ(offHeading->text(), QStringLiteral("Update checks are off in this build."));
    QWidget *ok = button(updates, QStringLiteral("OK"));
    ASSERT_TRUE(ok);
    EXPECT_LE(updates->height() - ok->mapTo(updates, QPoint(0, ok->height())).y(), 30)
        << "the window ends just under OK";
    QTest::keyClick(updates, Qt::Key_Escape);
    EXPECT_FALSE(updatesWindow()) << "Escape puts the answer away";
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    pickFromAppMenu(root(), QStringLiteral("Send feedback…"));
    QDialog *feedback = sheet(QStringLiteral("FeedbackSheet"));
    ASSERT_TRUE(feedback) << "the feedback sheet is up";
    EXPECT_FALSE(button(feedback, QStringLiteral("Copy address")));
    bool said = false;
    for (QLabel *line : feedback->findChildren<QLabel *>())
        said = said || (line->isVisible() && line->text().contains(QStringLiteral("no feedback address")));
    EXPECT_TRUE(said) << "the sheet says why it offers no way to write";
    QTest::keyClick(feedback, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("FeedbackSheet")); }));

    // Settings' update switch tells the same truth: off, not to be turned on, and saying why.
    window()->activateWindow();
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000));
    QWidget *settings = shownSettingsWindow();
    auto *updatesSwitch = settings->findChild<BrandToggle *>(QStringLiteral("settings:updates"));
    ASSERT_TRUE(updatesSwitch && updatesSwitch->isVisible());
    EXPECT_FALSE(updatesSwitch->isChecked()) << "no switch says on for a check that never runs";
    EXPECT_FALSE(updatesSwitch->isEnabled());
    QTest::mouseClick(updatesSwitch, Qt::LeftButton);
    EXPECT_FALSE(updatesSwitch->isChecked());
    auto *checkNow = settings->findChild<QAbstractButton *>(QStringLiteral("settings:checknow"));
    ASSERT_TRUE(checkNow);
    EXPECT_FALSE(checkNow->isEnabled());
    EXPECT_EQ(updatesSwitch->toolTip(), QStringLiteral("Update checks are off in this build."));
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
    MakerAddresses::shared() = saved;
}

// ---- the Songs page -------------------------------------------------------------------------
// Home, then the "Songs" tab: the grid shows the songs the first sort made, the order menu
// changes their order (kept over a relaunch), and a card opens its song.
TEST_F(MainRoad, TheSongsTabShowsTheSortedSongsAsCardsThatOpenTheirSong)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    expectInsideOn(QStringLiteral("HomeView"));

    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(page && page->isVisible()) << "the grid page, not a placeholder";
    const auto shownNames = [&] {
        QStringList names;
        for (SongCard *card : page->grid()->cardsInOrder())
            if (card->isVisible())
                names.append(card->shownName());
        return names;
    };
    QStringList sorted;
    for (const Song &song : app->songs().state().songs)
        sorted.append(song.name);
    ASSERT_FALSE(sorted.isEmpty());
    ASSERT_TRUE(test::eventually([&] { return shownNames().size() == sorted.size(); }));
    const QStringList shown = shownNames();
    EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()), QSet<QString>(sorted.cbegin(), sorted.cend()));
    const QList<QuietTile *> tiles = page->tiles();
    ASSERT_EQ(tiles.size(), 2) << "nothing was sorted while away";
    EXPECT_EQ(tiles[0]->accessibleName(), QStringLiteral("Loose ideas, %1. Ideas without a song yet.")
                                              .arg(app->songs().sidebarItems().last().count));
    EXPECT_EQ(tiles[1]->title(), QStringLiteral("Probably nothing"));

    // "A to Z" from the order menu puts the cards in name order.
    QTest::mouseClick(page->sortMenu(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> az = menu->indexOfTitle(QStringLiteral("A to Z"), false);
    ASSERT_TRUE(az);
    const std::optional<QRectF> row = menu->rowFrame(*az, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    QStringList byName = sorted;
    std::stable_sort(byName.begin(), byName.end(), nameComesFirst);
    ASSERT_TRUE(test::eventually([&] { return shownNames() == byName; })) << shownNames().join(", ").toStdString();

    // A click on a card opens its song's page.
    SongCard *first = page->grid()->cardsInOrder().value(0);
    ASSERT_TRUE(first);
    const QUuid opened = first->songID();
    QTest::mouseClick(first, Qt::LeftButton, {}, first->cardRect().center().toPoint());
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), opened);

    // The order stays over a relaunch.
    launch();
    waitForScreen(Screen::songs);
    EXPECT_EQ(app->songsPage().songSort(), SongSort::name);
}

// A later launch reads the kept overviews of the songs' best takes while Home is up, before
// any card asks: the Songs grid's cards then draw theirs in their first frame. A best take
// without a kept overview is left to its card; the launch builds none.
TEST_F(MainRoad, ALaterLaunchReadsTheBestTakesKeptOverviewsBeforeAnyCardAsks)
{
    // Two takes each of more songs than Home shows.
    for (const char *song : {"Harbour", "Rain on the roof", "Paper boats", "Late train", "Kitchen waltz"}) {
        memos.add(QString::fromUtf8(song), QStringLiteral("night.wav"));
        memos.add(QString::fromUtf8(song) + QStringLiteral(" 2"), QStringLiteral("night.wav"));
    }
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    expectInsideOn(QStringLiteral("HomeView"));
    // Home's pick-up card asks for its own song's overview: that song is left out.
    QSet<QUuid> askedOnHome;
    for (PickUpCard *card : root()->findChildren<PickUpCard *>())
        askedOnHome.insert(card->songID());
    for (SongCard *card : root()->findChildren<SongCard *>())
        if (card->isVisible())
            askedOnHome.insert(card->songID());
    QHash<QUuid, Memo> kept;
    std::optional<Memo> notKept;
    for (const Song &song : app->songs().state().songs) {
        const std::optional<Memo> best = app->songsPage().bestTake(song.id);
        if (!best || askedOnHome.contains(song.id))
            continue;
        QFile::remove(waveformFilePath(best->id));
        if (!notKept)
            notKept = *best;
        else
            kept.insert(song.id, *best);
    }
    ASSERT_TRUE(notKept) << app->songs().state().songs.size() << " songs, " << askedOnHome.size() << " on Home";
    ASSERT_GE(kept.size(), 2);
    const Waveform keptLevels(kOverviewValues, 0.625f);
    for (const Memo &best : std::as_const(kept))
        writeWaveformFile(keptLevels, best.id);

    launch();
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    const auto &inMemory = app->waveforms().waveforms();
    ASSERT_TRUE(test::eventually([&] {
        return std::all_of(kept.cbegin(), kept.cend(), [&](const Memo &best) {
            return inMemory.value(best.id) == keptLevels;
        });
    })) << "the kept overviews are read at launch";
    EXPECT_FALSE(inMemory.contains(notKept->id)) << "nothing asked for it yet";
    EXPECT_FALSE(QFileInfo::exists(waveformFilePath(notKept->id))) << "the launch builds no overview";

    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(test::eventually([&] {
        for (SongCard *card : grid->grid()->cardsInOrder())
            if (card->isVisible() && kept.contains(card->songID()))
                return true;
        return false;
    }));
    for (SongCard *card : grid->grid()->cardsInOrder())
        if (card->isVisible() && kept.contains(card->songID())) {
            EXPECT_TRUE(card->waveform()->isVisibleTo(card)) << card->shownName().toStdString() << " draws its overview";
            EXPECT_EQ(card->waveform()->levels(), keptLevels) << card->shownName().toStdString();
        }
}

// Large picked in Settings, the app quit and launched again: Home's first frame is drawn laid
// out at Large, its Latest rows one under another below "Songs closest to finished" (further
// down the page), not over each other where a layout that had not yet run left them, and its
// cards' art with the waveforms kept for them.
TEST_F(MainRoad, AfterARelaunchAtLargeHomesFirstFrameIsLaidOut)
{
    ASSERT_NO_FATAL_FAILURE(inAfterAFirstRunOverFourSongs());
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1280, 820));
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    // Before the quit, Home's cards have drawn their waveforms, so the app keeps them.
    ASSERT_TRUE(test::eventually([&] {
        auto *home = qobject_cast<HomeView *>(root()->currentPage());
        if (!home || !home->pickUpCard() || home->closestCards().isEmpty()
            || home->pickUpCard()->waveform()->levels().empty())
            return false;
        for (SongCard *card : home->closestCards())
            if (card->waveform()->levels().empty())
                return false;
        return true;
    })) << "Home's cards draw their waveforms before the quit";
    // What Home's first frame shows: where its Latest rows and that section stand (in view or
    // further down the page).
    struct FirstFrame : QObject
    {
        QStringList wrong;
        bool seen = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (seen || event->type() != QEvent::Paint || !watched->isWidgetType())
                return false;
            HomeView *home = nullptr;
            for (QObject *up = watched; up && !home; up = up->parent())
                home = qobject_cast<HomeView *>(up);
            if (!home)
                return false;
            seen = true;
            QWidget *closest = nullptr;
            for (QWidget *w : home->findChildren<QWidget *>())
                if (w->accessibleName() == QStringLiteral("Songs closest to finished") && w->isVisible())
                    closest = w;
            const auto at = [home](QWidget *w) { return QRect(w->mapTo(home, QPoint(0, 0)), w->size()); };
            const QList<CompactMemoRow *> rows = home->latestRows();
            if (rows.size() < 2)
                wrong << QStringLiteral("%1 Latest rows").arg(rows.size());
            for (int i = 0; i < rows.size(); ++i) {
                const QRect r = at(rows[i]);
                if (closest && r.top() < at(closest).bottom())
                    wrong << QStringLiteral("row %1 at %2 over the section ending at %3").arg(i).arg(r.top()).arg(at(closest).bottom());
                if (!rows[i]->isVisible())
                    wrong << QStringLiteral("row %1 not drawn").arg(i);
                if (i > 0 && r.intersects(at(rows[i - 1])))
                    wrong << QStringLiteral("row %1 at %2 over the row above at %3").arg(i).arg(r.top()).arg(at(rows[i - 1]).top());
            }
            if (!closest)
                wrong << QStringLiteral("no \"Songs closest to finished\"");
            // The cards' art with its waveform, the pick-up card's and the closest songs'.
            if (PickUpCard *pickUp = home->pickUpCard(); pickUp && pickUp->waveform()->levels().empty())
                wrong << QStringLiteral("the pick-up card's art without its waveform");
            if (home->closestCards().isEmpty())
                wrong << QStringLiteral("no song closest to finished");
            for (SongCard *card : home->closestCards())
                if (card->waveform()->levels().empty())
                    wrong << QStringLiteral("\"%1\"'s art without its waveform").arg(card->shownName());
            return false;
        }
    } frame;
    qApp->installEventFilter(&frame);
    ASSERT_NO_FATAL_FAILURE(relaunchAsANewProcess());
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    EXPECT_TRUE(test::eventually([&] { return frame.seen; }));
    qApp->removeEventFilter(&frame);
    ASSERT_EQ(InterfaceScale::shared().value(), 1.2);
    EXPECT_EQ(frame.wrong.join(QStringLiteral("; ")).toStdString(), "");
}

// A first run over four songs in a window of 1280 by 820, Large picked in Settings, the app quit
// and launched again, a moment on Home while the hidden Songs page is drawn ahead, then the
// Songs tab: every song the page counts stands on screen as a whole card at the new size, in
// the window as it opens, scrolled to the page's end and in a larger window.
TEST_F(MainRoad, AfterARelaunchAtLargeEverySongTheSongsPageCountsStandsOnIt)
{
    ASSERT_NO_FATAL_FAILURE(inAfterAFirstRunOverFourSongs());
    ASSERT_EQ(app->songs().state().songs.size(), 4);
    // Three cards to a row at Large: the second row is more than the hidden page's first guess
    // of its size holds.
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1280, 820));
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_NO_FATAL_FAILURE(relaunchAsANewProcess());
    waitForScreen(Screen::songs);
    ASSERT_EQ(InterfaceScale::shared().value(), 1.2);
    ASSERT_EQ(window()->size(), QSize(1280, 820)) << "the window opens as it was left";
    expectInsideOn(QStringLiteral("HomeView"));
    QWidget *songsTab = root()->findChild<QWidget *>(QStringLiteral("SongsPage"));
    auto *stack = root()->findChild<PageStack *>();
    ASSERT_TRUE(songsTab && stack && !songsTab->isVisible());
    auto *page = songsTab->findChild<SongsGridPage *>();
    ASSERT_TRUE(page);
    // The hidden page takes the pages' size as it is drawn ahead.
    ASSERT_TRUE(test::eventually([&] { return !songsTab->isVisible() && songsTab->geometry() == stack->rect(); }, 5000))
        << "the Songs page is drawn ahead while Home shows";
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    QStringList wrong;
    // Each song the page counts has a card shown whole at the size of the moment, inside the
    // grid and the page's content, and the window on screen shows it as the card draws itself
    // wherever the card is in view.
    const auto everyCardStands = [&] {
        wrong.clear();
        SongCardGrid *grid = page->grid();
        if (grid->songs().size() != 4)
            wrong << QStringLiteral("the page counts %1 songs").arg(grid->songs().size());
        const QImage screen = window()->windowHandle()->screen()->grabWindow(window()->winId()).toImage();
        const double ratio = screen.devicePixelRatio();
        const QRect content = page->widget()->rect();
        for (const QUuid &id : grid->songs()) {
            SongCard *card = grid->cards().value(id);
            const QString name = app->songs().songName(id);
            if (!card) {
                wrong << QStringLiteral("\"%1\" has no card").arg(name);
                continue;
            }
            const QRect at(card->mapTo(page->widget(), QPoint(0, 0)), card->size());
            if (!card->isVisible() || card->height() == 0 || std::abs(card->height() - card->sizeHint().height()) > 1
                || !grid->rect().contains(card->geometry()) || !content.contains(at)) {
                wrong << QStringLiteral("\"%1\" %2 %3x%4 at %5,%6 (asks %7) in a grid %8x%9")
                             .arg(name, card->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                             .arg(card->width())
                             .arg(card->height())
                             .arg(at.x())
                             .arg(at.y())
                             .arg(card->sizeHint().height())
                             .arg(grid->width())
                             .arg(grid->height());
                continue;
            }
            const QRect inView = card->rect() & QRect(card->mapFrom(page->viewport(), QPoint(0, 0)), page->viewport()->size());
            if (inView.height() < card->height() / 4) {
                wrong << QStringLiteral("\"%1\" out of view").arg(name);
                continue;
            }
            const QImage drawn = card->grab(inView).toImage().convertToFormat(QImage::Format_RGB32);
            const QPoint onScreen = card->mapTo(window(), inView.topLeft()) * ratio;
            int same = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    same += near(drawn.pixelColor(x, y), screen.pixelColor(onScreen + QPoint(x, y)), 8);
            if (same < 0.95 * drawn.width() * drawn.height())
                wrong << QStringLiteral("\"%1\" not on screen (%2% of its pixels there)")
                             .arg(name)
                             .arg(100 * same / std::max(1, drawn.width() * drawn.height()));
        }
        return wrong.isEmpty();
    };
    EXPECT_TRUE(test::eventually(everyCardStands)) << "as the page first shows: " << wrong.join(QStringLiteral(", ")).toStdString();
    // Down to the page's end by the wheel.
    QScrollBar *bar = page->verticalScrollBar();
    for (int turns = 0; turns < 40 && bar->value() < bar->maximum(); ++turns) {
        QWheelEvent turn(QPointF(20, 20), page->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(page->viewport(), &turn);
    }
    EXPECT_TRUE(test::eventually(everyCardStands)) << "at the page's end: " << wrong.join(QStringLiteral(", ")).toStdString();
    ASSERT_NO_FATAL_FAILURE(resizeWindow(kOpenedSize));
    ASSERT_TRUE(test::eventually([&] { return window()->width() == kOpenedSize.width(); }));
    EXPECT_TRUE(test::eventually(everyCardStands)) << "in a larger window: " << wrong.join(QStringLiteral(", ")).toStdString();
}

// ---- the song settings panel -------------------------------------------------------------------
// From the Songs grid, a card's right-click menu opens "Song settings…": the song's page comes
// up and the panel hangs from its gear. The gear stands where the song page will hold it.
// Return renames the song; Esc puts the name back.
TEST_F(MainRoad, SongSettingsFromACardsMenuRenameWithReturnAndKeepWithEsc)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    click(root()->topBar(), QStringLiteral("Songs"));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(page && page->isVisible());
    ASSERT_TRUE(test::eventually([&] { return !page->grid()->cardsInOrder().isEmpty(); }));
    SongCard *card = page->grid()->cardsInOrder().first();
    const QUuid songID = card->songID();
    const QString before = app->songs().songName(songID);
    auto *gear = new SongSettingsButton(*app, songID, window());
    gear->resize(gear->sizeHint());
    gear->move(window()->width() / 2, 80);
    gear->show();

    QTest::mouseClick(card, Qt::RightButton, {}, card->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> settings = menu->indexOfTitle(QStringLiteral("Song settings…"), false);
    ASSERT_TRUE(settings);
    const std::optional<QRectF> row = menu->rowFrame(*settings, false);
    ASSERT_TRUE(row);
    QWidget *panelWindow = menu->rootPanel();
    QTest::mouseClick(panelWindow, Qt::LeftButton, {}, panelWindow->mapFromGlobal(row->center().toPoint()));
    ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
    EXPECT_TRUE(app->showingSongPage());
    EXPECT_EQ(app->songs().selectedSongID(), songID);

    SongNameField *field = gear->panel()->nameField();
    EXPECT_EQ(field->text(), before);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("  Porch Light "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(app->songs().songName(songID), QStringLiteral("Porch Light"));
    EXPECT_EQ(field->text(), QStringLiteral("Porch Light"));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("Not this"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(app->songs().songName(songID), QStringLiteral("Porch Light")) << "Esc renames nothing";
    EXPECT_EQ(field->text(), QStringLiteral("Porch Light"));
    delete gear;
}

// ---- the Home page ----------------------------------------------------------------------------
// Inside, the user lands on Home: the greeting, the counts, the song to pick up with one of
// the sorted songs, the latest memos; "Open song" opens it, and "Pick another song" moves the
// card to another song.
TEST_F(MainRoad, HomeGreetsOffersASongToPickUpAndListsTheLatestMemos)
{
    resetHomeGreetingForTests();
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home) << "the Home page, not a placeholder";
    ASSERT_TRUE(test::eventually([&] { return home->pickUpCard() && home->pickUpCard()->isVisible(); }));

    PixelHeading *heading = home->greetingHeading();
    ASSERT_TRUE(heading && heading->isVisible());
    EXPECT_EQ(heading->text(), QStringLiteral("Here's everything you've made."));
    EXPECT_TRUE(home->statusLine().startsWith(QStringLiteral("6 memos \u00B7 "))) << home->statusLine().toStdString();
    QStringList sorted;
    for (const Song &song : app->songs().state().songs)
        sorted.append(song.name);
    PickUpCard *card = home->pickUpCard();
    EXPECT_TRUE(sorted.contains(card->shownName())) << card->shownName().toStdString();
    EXPECT_FALSE(home->latestRows().isEmpty());
    for (CompactMemoRow *row : home->latestRows())
        EXPECT_TRUE(row->isVisible());

    // "Open song" opens the song on the card.
    const QUuid offered = card->songID();
    click(card, QStringLiteral("Open song"));
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), offered);

    // Back on Home, "Pick another song" offers the other songs; choosing one moves the card.
    click(root()->topBar(), QStringLiteral("Home"));
    ASSERT_TRUE(test::eventually([&] { return home->isVisible() && home->pickUpCard()->isVisible(); }));
    QTest::mouseClick(home->pickUpCard()->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    QString other;
    for (const QString &name : sorted)
        if (name != home->pickUpCard()->shownName() && menu->indexOfTitle(name, false))
            other = name;
    ASSERT_FALSE(other.isEmpty()) << "the menu lists another song";
    EXPECT_TRUE(menu->indexOfTitle(QStringLiteral("See all songs"), false));
    const std::optional<QRectF> row = menu->rowFrame(*menu->indexOfTitle(other, false), false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    EXPECT_TRUE(test::eventually([&] { return home->pickUpCard()->shownName() == other; }))
        << home->pickUpCard()->shownName().toStdString();

    // A file dragged in from another app over the card now aims at the song it shows.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/someone/idea.wav"))});
    PickUpCard *moved = home->pickUpCard();
    const QPoint over = moved->mapTo(root(), moved->rect().center());
    QDragEnterEvent enter(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(root(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(root(), &move);
    EXPECT_EQ(app->windows().outsideDrop().effect(), OutsideDrop::Effect::onSong(moved->songID()));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(root(), &leave);

    // A Ctrl-click ticks a latest memo; the other rows' circles show then, and a click on one
    // ticks it too; clicked again, both circles untick.
    const QList<CompactMemoRow *> latestRows = home->latestRows();
    ASSERT_GE(latestRows.size(), 2);
    QTest::mouseClick(latestRows[0], Qt::LeftButton, Qt::ControlModifier,
                      QPoint(latestRows[0]->width() / 2, latestRows[0]->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return latestRows[1]->tickSlot()->box()->isVisible(); }));
    QTest::mouseClick(latestRows[1]->tickSlot()->box(), Qt::LeftButton);
    EXPECT_EQ(app->songs().selectedMemoIDs(), (QSet<QString>{latestRows[0]->memo().id, latestRows[1]->memo().id}));
    QTest::mouseClick(latestRows[1]->tickSlot()->box(), Qt::LeftButton);
    QTest::mouseClick(latestRows[0]->tickSlot()->box(), Qt::LeftButton);
    EXPECT_TRUE(app->songs().selectedMemoIDs().isEmpty());

    // The info button of a picked row opens that memo's panel, and again closes it.
    CompactMemoRow *first = latestRows[0];
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return first->infoButton()->isVisible() && first->infoButton()->showing(); }));
    QTest::mouseClick(first->infoButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return app->detail() == Detail::memo(first->memo().id); }));
    QTest::mouseClick(first->infoButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return !app->detail().has_value(); }));

    // Removing the newest memo moves every other up a row: each row names its own memo's song.
    const auto namesTheirSongs = [&] {
        for (CompactMemoRow *row : home->latestRows()) {
            const auto song = app->songs().songByMemo().constFind(row->memo().id);
            const QString want = song == app->songs().songByMemo().constEnd() ? QStringLiteral("Loose") : song->second;
            if (row->songLink()->shownText() != want)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(namesTheirSongs());
    const QString removed = first->memo().id;
    QTest::keyClick(window(), Qt::Key_Delete);
    QDialog *ask = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
    QTest::keyClick(ask->findChild<RemoveConfirmSheet *>(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return home->latestRows().first()->memo().id != removed; }));
    EXPECT_TRUE(namesTheirSongs());
}

// ---- Settings, the guide and the tour ---------------------------------------------------------
// Inside, Ctrl+, opens Settings on General; a switch flipped there holds over a relaunch and
// another page is picked from the sidebar. The Help menu opens the guide, whose search narrows
// the sections; "Take the tour" starts the tour, which Return steps and Esc ends.

TEST_F(MainRoad, SettingsTheGuideAndTheTour)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());

    const auto shownSettings = [] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()); };
    const auto openSettings = [&] {
        window()->activateWindow();
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        return test::eventually([&] { return shownSettings() != nullptr; }, 5000);
    };
    ASSERT_TRUE(openSettings()) << "Ctrl+, opens Settings";
    SettingsWindow *settings = shownSettings();
    ASSERT_TRUE(settings->content()->findChild<GeneralSettings *>()) << "on General, not a placeholder";
    EXPECT_TRUE(settings->content()->rows().first()->selected());

    // "Chapters on long memos" is on; a click turns it off and stores it.
    auto *chapters = settings->findChild<BrandToggle *>(QStringLiteral("settings:chapters"));
    ASSERT_TRUE(chapters && chapters->isVisible());
    EXPECT_TRUE(chapters->isChecked());
    QTest::mouseClick(chapters, Qt::LeftButton);
    EXPECT_FALSE(chapters->isChecked());
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("chaptersOnLongMemos")));

    // The sidebar's Export row shows the Export page; its M4A choice is stored.
    click(settings, QStringLiteral("Export"));
    auto *exporting = settings->content()->findChild<ExportSettings *>();
    ASSERT_TRUE(exporting && exporting->isVisible());
    click(exporting, QStringLiteral("M4A (smaller)"));
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("exportFormat")), QStringLiteral("m4a"));
    {
        QStringList named;
        for (QLabel *label : exporting->findChildren<QLabel *>())
            if (label->isVisible())
                named << label->text();
        EXPECT_TRUE(named.contains(QStringLiteral("Apps like Reaper and Files can read them."))) << "programs that run here";
    }
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !shownSettings(); }));

    // Over a relaunch Settings opens where it was left, and the switch stays off.
    launch();
    waitForScreen(Screen::songs);
    ASSERT_TRUE(openSettings());
    settings = shownSettings();
    EXPECT_TRUE(settings->content()->findChild<ExportSettings *>()) << "the page left open";
    click(settings, QStringLiteral("General"));
    chapters = settings->findChild<BrandToggle *>(QStringLiteral("settings:chapters"));
    ASSERT_TRUE(chapters);
    EXPECT_FALSE(chapters->isChecked()) << "the switch held over the relaunch";
    settings->close();

    // The guide from the Help menu: the first section shows; a search narrows the list.
    pickFromAppMenu(root(), QStringLiteral("Vellory Guide"));
    GuideWindow *guide = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (guide = shownGuide()) != nullptr; }));
    ASSERT_FALSE(guide->rows().isEmpty()) << "the shipped guide is read";
    EXPECT_TRUE(guide->rows().first()->selected());
    QTest::keyClicks(guide->searchField(), QStringLiteral("good bit"));
    const auto listed = [&] {
        int n = 0;
        for (GuideSectionRow *row : guide->rows())
            n += row->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_GT(listed(), 0);
    EXPECT_LT(listed(), guide->rows().size());
    QTest::keyClicks(guide->searchField(), QStringLiteral(" qqzz"));
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(guide->page()->findChild<QWidget *>(QStringLiteral("guide:nothing")));
    QTest::keyClick(guide->searchField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(guide->searchField(), Qt::Key_Backspace);
    EXPECT_EQ(listed(), guide->rows().size()) << "a cleared search lists every section";
    guide->window()->close();

    // The tour from the Help menu; Return steps, Esc ends it as skipped.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(test::eventually(
        [&] { return !app->navigation().windowInFront() && !app->navigation().sheetAttached(); }, 3000))
        << "nothing covers the main window";
    // The menu bar's state catches up on the test's clock.
    clock.advance(200);
    QCoreApplication::processEvents();
    pickFromAppMenu(root(), QStringLiteral("Take the tour"));
    TourState &tour = app->tour();
    ASSERT_TRUE(tour.running());
    ASSERT_GE(tour.stops().size(), 2);
    ASSERT_TRUE(test::eventually([&] { return tour.shown(); }, 3000)) << "the card comes up";
    auto *card = root()->findChild<TourCard *>();
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_EQ(card->headingLabel()->text(), tour.heading());
    const int before = tour.index();
    QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return tour.index() == before + 1 && tour.shown(); }, 3000));
    EXPECT_EQ(card->counter()->text(), QStringLiteral("%1 of %2").arg(before + 2).arg(tour.stops().size()));
    // The tour leaves keys to whatever covers the page (a closing menu, an intro): on a busy
    // machine the step's page change can still be settling.
    ASSERT_TRUE(test::eventually([&] { return !inputBlocked(*app); }, 3000));
    QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !tour.running(); }, 2000));
    EXPECT_EQ(tour.lastEnd, QStringLiteral("skipped"));
}

// The words a damaged memo's row shows are in the guide: a search for either finds the fixes,
// whose page says what the memo is and how it comes back.
TEST_F(MainRoad, TheGuideFindsTheWordsADamagedMemoShows)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    QTest::keyClick(window(), Qt::Key_F1);
    GuideWindow *guide = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (guide = shownGuide()) != nullptr; })) << "F1 opens the guide";
    const auto pageShows = [&](const QString &text) {
        for (QLabel *label : guide->page()->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    };
    for (const char *typed : {"damaged", "can't be played"}) {
        SCOPED_TRACE(typed);
        QTest::mouseClick(guide->searchField(), Qt::LeftButton);
        QTest::keyClick(guide->searchField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(guide->searchField(), QString::fromUtf8(typed));
        GuideSectionRow *fixes = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (GuideSectionRow *row : guide->rows())
                if (row->isVisible() && row->sectionID() == QLatin1String("fixes"))
                    fixes = row;
            return fixes != nullptr;
        })) << "the fixes are listed";
        QTest::mouseClick(fixes, Qt::LeftButton);
        EXPECT_TRUE(test::eventually([&] { return pageShows(QStringLiteral("A memo says Damaged: can't be played")); }));
    }
    guide->window()->close();
}

// Ctrl+1 to Ctrl+5 go from page to page; the page that goes hands its focus on, and the logo
// first in line takes none of it (no ring lights on it).
TEST_F(MainRoad, GoingFromPageToPageByKeysLeavesTheLogoUnringed)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    QWidget *logo = root()->topBar()->findChild<QWidget *>(QStringLiteral("logo"));
    ASSERT_TRUE(logo);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    for (const Qt::Key key : {Qt::Key_2, Qt::Key_5, Qt::Key_3, Qt::Key_4, Qt::Key_1, Qt::Key_5}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), key, Qt::ControlModifier);
        QTest::qWait(120);
        EXPECT_FALSE(logo->hasFocus()) << "after Ctrl+" << char('0' + (key - Qt::Key_0));
    }
}

// Settings and the guide each close by Escape and by Ctrl+W, with or without a window manager
// to offer a close button; the guide opens wholly on the screen, over the main window.
TEST_F(MainRoad, SettingsAndTheGuideCloseByEscapeOrCtrlW)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());

    const auto shownGuide = [] {
        return shownWindow(QStringLiteral("guide"));
    };
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } ways[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000));
        QWidget *settings = shownSettingsWindow();
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key(way.key), way.modifiers);
        EXPECT_TRUE(test::eventually([] { return !shownSettingsWindow(); })) << "Settings closes";

        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        pickFromAppMenu(root(), QStringLiteral("Vellory Guide"));
        ASSERT_TRUE(test::eventually([&] { return shownGuide() != nullptr; }));
        QWidget *guide = shownGuide();
        const QRect screen = guide->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(guide->frameGeometry())) << "the whole guide is on the screen";
        EXPECT_LE((guide->frameGeometry().center() - window()->frameGeometry().center()).manhattanLength(), 8)
            << "over the main window";
        guide->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
        QTest::keyClick(guide, Qt::Key(way.key), way.modifiers);
        EXPECT_TRUE(test::eventually([&] { return !shownGuide(); })) << "the guide closes";
    }

    // F1, the desktop's help key, opens the guide too.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_F1);
    ASSERT_TRUE(test::eventually([&] { return shownGuide() != nullptr; })) << "F1 opens the guide";
    shownGuide()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shownGuide()));
    QTest::keyClick(shownGuide(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !shownGuide(); }));

    // "Download as PDF" asks where in a panel that opens in the user's own folders (not
    // wherever the app was started from); the PDF keeps its words whole, "fi" included.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_F1);
    ASSERT_TRUE(test::eventually([&] { return shownGuide() != nullptr; }));
    auto *guideView = shownGuide()->findChild<GuideWindow *>();
    ASSERT_TRUE(guideView);
    QTemporaryDir pdfPlace;
    const QString pdfPath = QDir(pdfPlace.path()).filePath(QStringLiteral("Guide.pdf"));
    QString pdfStartedIn;
    bool pdfPanelSeen = false;
    QTimer pdfWatch;
    pdfWatch.setInterval(50);
    QObject::connect(&pdfWatch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *panel = qobject_cast<QFileDialog *>(w); panel && panel->isVisible() && !pdfPanelSeen) {
                pdfPanelSeen = true;
                pdfWatch.stop();
                pdfStartedIn = panel->directory().absolutePath();
                auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    panel->reject();
                    return;
                }
                name->selectAll();
                QTest::keyClicks(name, pdfPath);
                for (int i = 0; i < 3 && panel->isVisible(); ++i) {
                    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name, Qt::Key_Return);
                    QTest::qWait(150);
                }
            }
    });
    pdfWatch.start();
    click(guideView, QStringLiteral("Download as PDF"));
    ASSERT_TRUE(test::eventually([&] { return pdfPanelSeen; }, 5000));
    EXPECT_TRUE(QFileInfo(pdfStartedIn).isDir());
    EXPECT_NE(QDir(pdfStartedIn).canonicalPath(), QDir::current().canonicalPath()) << "opened where the app was started";
    ASSERT_TRUE(test::eventually([&] { return QFileInfo(pdfPath).size() > 0; }, 5000)) << "the PDF is saved";
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfPath), QPdfDocument::Error::None);
    QString pdfText;
    for (int page = 0; page < pdf.pageCount(); ++page)
        pdfText += pdf.getAllText(page).text() + QLatin1Char(' ');
    EXPECT_TRUE(pdfText.contains(QStringLiteral("files"))) << "its words read back whole";
    EXPECT_FALSE(pdfText.contains(QChar(0xFB01)));
    // The panel closed, the guide is the window in front again before the user's key.
    ASSERT_TRUE(test::eventually([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog *>(w) && w->isVisible())
                return false;
        return true;
    })) << "the save panel closes";
    shownGuide()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shownGuide()));
    QTest::keyClick(shownGuide(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !shownGuide(); }));

    // The window's third dot is named as this desktop names it.
    auto *third = root()->topBar()->findChild<QAbstractButton *>(QStringLiteral("Maximise"));
    ASSERT_TRUE(third) << "the third dot";
    EXPECT_EQ(third->toolTip(), QStringLiteral("Maximise"));
    // Pressed, the window fills the screen and the dot offers to put it back; pressed again, to
    // fill it once more.
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return third->toolTip() == QStringLiteral("Restore"); }, 3000));
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return third->toolTip() == QStringLiteral("Maximise"); }, 3000));
}

// ---- playing a song from the Songs page: the playback bar and the playback keys ------------

class MainRoadPlaying : public MainRoad
{
protected:
    // The demo player's output, once it is made, and the memo player's.
    audio::OfflineOutput *demoOutput = nullptr;
    audio::OfflineOutput *memoOutput = nullptr;
    // The app as main() builds it, with the real memo player and the demo player sounding into
    // outputs that no device pulls.
    void launchSounding()
    {
        wiring.reset();
        app.reset();
        auto listener = std::make_unique<InstantListener>();
        InstantListener *edge = listener.get();
        auto output = std::make_unique<audio::OfflineOutput>();
        memoOutput = output.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener),
                                         std::make_unique<OwnedPlayer>(std::move(output), running), AppStores::process());
        app->demoActions().makeOutput = [this] {
            auto made = std::make_unique<audio::OfflineOutput>();
            demoOutput = made.get();
            return made;
        };
        edge->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
    }
    // Inside after a first build that sounds, the first song of two takes or more with its first
    // take given as the verse, and its card clicked on the Songs tab.
    void openASongOfTwoTakes(std::optional<Song> &song)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launchSounding();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        for (const Song &s : app->songs().state().songs)
            if (s.memoIDs.size() >= 2 && !song)
                song = s;
        ASSERT_TRUE(song);
        app->songParts().setPart(QStringLiteral("Verse"), {song->memoIDs.at(0)});
        SongCard *card = nullptr;
        ASSERT_NO_FATAL_FAILURE(songCardOnTheSongsTab([&](const QUuid &id) { return id == song->id; }, &card));
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
    }
    // Every memo split into voice and music (copies of its recording stand in for the stems).
    void giveEveryMemoStems()
    {
        for (const Memo &memo : app->songs().allMemos()) {
            QDir().mkpath(QFileInfo(stemVoiceURL(memo.id)).absolutePath());
            QFile::copy(memo.url, stemVoiceURL(memo.id));
            QFile::copy(memo.url, stemMusicURL(memo.id));
            StemRecord record;
            record.model = QString::fromLatin1(kStemModelID);
            record.seconds = memo.duration.value_or(0);
            test::fake(app->listener()).keptStems().insert(memo.id, record);
        }
    }
    Player &player() const { return static_cast<OwnedPlayer &>(app->player()).real(); }
    // The Songs tab clicked, then Tab until a song card takes the keys.
    void tabToASongCard()
    {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        window()->activateWindow();
        for (int i = 0; i < 120 && !qobject_cast<SongCard *>(QApplication::focusWidget()); ++i)
            press(Qt::Key_Tab);
        ASSERT_TRUE(qobject_cast<SongCard *>(QApplication::focusWidget())) << "Tab reaches a song card";
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
};

// A song page's "Hear it as a song" plays the song's parts one after another: the hear bar
// comes up, and a second press pauses the run.
TEST_F(MainRoadPlaying, ASongPagesHearItAsASongStartsTheHearBar)
{
    // A song whose two takes were given parts, as the part menu gives them.
    std::optional<Song> song;
    ASSERT_NO_FATAL_FAILURE(openASongOfTwoTakes(song));
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && qobject_cast<SongDetail *>(root()->currentPage()); }));
    auto *page = qobject_cast<SongDetail *>(root()->currentPage());
    // The second part is given with the page up: what the song needs follows at once.
    const auto needsShown = [&] {
        for (QLabel *label : root()->currentPage()->findChildren<QLabel *>())
            if (label->isVisible() && label->property(filmMarkProperty()).toString() == QStringLiteral("song:needs"))
                return label->text();
        return QString();
    };
    ASSERT_TRUE(test::eventually([&] { return needsShown().contains(QStringLiteral("a chorus")); }));
    app->songParts().setPart(QStringLiteral("Chorus"), {song->memoIDs.at(1)});
    ASSERT_TRUE(test::eventually([&] { return !needsShown().isEmpty() && !needsShown().contains(QStringLiteral("a chorus")); }))
        << needsShown().toStdString();
    page = qobject_cast<SongDetail *>(root()->currentPage());
    ASSERT_TRUE(page);
    HearAsSongButton *hear = page->band()->hearButton();
    ASSERT_TRUE(hear);
    ASSERT_TRUE(test::eventually([&] { return hear->isVisible() && hear->isEnabled(); }))
        << "two parts with a take: the song can be heard";
    EXPECT_EQ(hear->text(), QStringLiteral("Hear it as a song"));
    EXPECT_EQ(hear->toolTip(), QString::fromLatin1(HearAsSongButton::kCanHearHelp));
    EXPECT_FALSE(root()->hearBarShown());

    QTest::mouseClick(hear, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return app->playing().isHearing() && root()->hearBarShown(); })) << "the hear bar comes up";
    EXPECT_TRUE(root()->layer(QStringLiteral("HearBar"))->isVisible());
    ASSERT_TRUE(test::eventually([&] { return hear->hearing(); }));
    // The run is one rendered demo on the demo player, the memo player let go of.
    DemoPlayer &demoPlayer = app->demoActions().player();
    EXPECT_EQ(demoPlayer.current(), HearAsSong::kDemoID);
    EXPECT_EQ(demoPlayer.starts().size(), 2u);
    EXPECT_FALSE(app->player().currentID());
    auto *bar = qobject_cast<HearBar *>(root()->layer(QStringLiteral("HearBar")));
    ASSERT_TRUE(bar);
    ASSERT_TRUE(test::eventually([&] { return bar->nextButton()->isEnabled(); })) << "the bar has read the run";
    QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
    // The halt before the chorus fades down as the output is pulled.
    EXPECT_TRUE(test::eventually([&] {
        if (demoOutput && demoPlayer.isFadingDown())
            demoOutput->pull(96);
        demoPlayer.settleStart();
        return demoPlayer.currentBlockIndex() == 1 && demoPlayer.isPlaying();
    })) << "Next part plays the chorus; block " << demoPlayer.currentBlockIndex().value_or(-1) << " playing "
        << demoPlayer.isPlaying() << " at " << demoPlayer.time();
    EXPECT_EQ(hear->accessibleName(), QStringLiteral("Pause Hear it as a song"));
    QTest::mouseClick(hear, Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return !hear->hearing(); })) << "a second press pauses the run";
    EXPECT_EQ(hear->accessibleName(), QStringLiteral("Hear it as a song"));
    app->playing().stopHearing();
}

// A song whose every take turns out damaged has nothing to play: "Hear it as a song" says so in
// the toast, and no run starts.
TEST_F(MainRoadPlaying, HearingASongWhoseTakesAreAllDamagedSaysSo)
{
    std::optional<Song> song;
    ASSERT_NO_FATAL_FAILURE(openASongOfTwoTakes(song));
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && qobject_cast<SongDetail *>(root()->currentPage()); }));
    app->songParts().setPart(QStringLiteral("Chorus"), {song->memoIDs.at(1)});
    QMap<QString, JunkProfile> unreadable;
    for (const QString &id : song->memoIDs)
        unreadable.insert(id, JunkProfile{});
    test::fake(app->listener()).junk().failedReads = unreadable;
    app->listening().refreshJunkReasons();
    emit app->changed(); // as the listening tells of what it kept
    auto *page = qobject_cast<SongDetail *>(root()->currentPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(test::eventually([&] {
        return page->band()->countLabel()->text().endsWith(QStringLiteral("%1 damaged").arg(song->memoIDs.size()));
    })) << "the page shows its takes damaged: " << page->band()->countLabel()->text().toStdString();
    HearAsSongButton *hear = page->band()->hearButton();
    ASSERT_TRUE(hear);
    ASSERT_TRUE(test::eventually([&] { return hear->isVisible() && hear->isEnabled(); })) << "two parts with a take";

    QTest::mouseClick(hear, Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] {
        return root()->toastView()->text() == QStringLiteral("I couldn't play any of this song's takes.");
    })) << root()->toastView()->text().toStdString();
    EXPECT_FALSE(app->playing().isHearing());
    EXPECT_FALSE(root()->hearBarShown());
    EXPECT_FALSE(hear->hearing());
}

// A click on `w` at `at`, and a key, as the window system hands them to the window they fall in.
void clickThroughWindow(QWidget *w, QPoint at)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
    QCoreApplication::processEvents();
}
void pressOnWindow(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

// While a song is heard as one run, the toast of a memo removed on All stands above the hear
// bar, its part label in sight; it comes down to the window's foot when the bar goes, and
// rises again when the bar comes back, all while it shows.
TEST_F(MainRoadPlaying, TheToastStandsAboveTheHearBarAndFollowsItsComingAndGoing)
{
    std::optional<Song> song;
    ASSERT_NO_FATAL_FAILURE(openASongOfTwoTakes(song));
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && qobject_cast<SongDetail *>(root()->currentPage()); }));
    app->songParts().setPart(QStringLiteral("Chorus"), {song->memoIDs.at(1)});
    HearAsSongButton *hear = nullptr;
    const auto hearTheSong = [&] {
        auto *page = qobject_cast<SongDetail *>(root()->currentPage());
        ASSERT_TRUE(page);
        hear = page->band()->hearButton();
        ASSERT_TRUE(hear);
        ASSERT_TRUE(test::eventually([&] { return hear->isVisible() && hear->isEnabled(); })) << "the song can be heard";
        clickThroughWindow(hear, hear->rect().center());
        ASSERT_TRUE(test::eventually([&] { return root()->hearBarShown() && root()->layer(QStringLiteral("HearBar"))->isVisible(); }))
            << "the hear bar comes up";
    };
    ASSERT_NO_FATAL_FAILURE(hearTheSong());
    auto *bar = qobject_cast<HearBar *>(root()->layer(QStringLiteral("HearBar")));
    ASSERT_TRUE(bar);
    ASSERT_TRUE(test::eventually([&] { return bar->readout().part == QStringLiteral("Verse"); })) << "the bar names the verse";

    // On All, a memo of no song heard is picked and removed: Delete, then Return to the question.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    pressOnWindow(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(all);
    MemoCard *picked = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *card : all->list()->builtCards())
            if (card->isVisible() && card->memo().title == QStringLiteral("Verse notes"))
                picked = card;
        return picked != nullptr;
    }));
    clickThroughWindow(picked, QPoint(picked->width() / 2, picked->height() / 2 - 2));
    ASSERT_EQ(app->songs().selectedMemoIDs(), QSet<QString>{picked->memo().id});
    pressOnWindow(window(), Qt::Key_Delete);
    QDialog *ask = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ask));
    pressOnWindow(ask, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")); }));
    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    ASSERT_TRUE(test::eventually([&] {
        return toast->isVisible() && root()->toastView()->text() == QStringLiteral("Removed 1 memo.") && button(toast, QStringLiteral("Undo"));
    })) << root()->toastView()->text().toStdString();

    // Where the toast and the bars stand in the window.
    const auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(window(), QPoint(0, 0)), w->size()); };
    const int foot = int(std::lround(24 * interfaceScale()));
    const auto toastAboveTheHearBar = [&] {
        return toast->isVisible() && bar->isVisible() && inWindow(toast).bottom() < inWindow(bar).top()
               && !inWindow(toast).intersects(inWindow(bar->titleBlock()));
    };
    const auto told = [&] {
        return "toast " + std::to_string(inWindow(toast).top()) + ".." + std::to_string(inWindow(toast).bottom()) + ", hear bar "
               + (bar->isVisible() ? std::to_string(inWindow(bar).top()) + ".." + std::to_string(inWindow(bar).bottom()) : "gone")
               + ", window " + std::to_string(window()->height());
    };
    EXPECT_TRUE(test::eventually(toastAboveTheHearBar)) << "over the hear bar: " << told();

    // Stop: the bar goes, and the toast comes down to the window's foot.
    clickThroughWindow(bar->stopButton(), bar->stopButton()->rect().center());
    ASSERT_TRUE(test::eventually([&] { return !bar->isVisible(); })) << "Stop ends the run";
    EXPECT_TRUE(test::eventually([&] {
        return toast->isVisible() && window()->height() - 1 - inWindow(toast).bottom() == foot;
    })) << "the toast at the foot: " << told();

    // Heard again from its page while the toast still shows: the toast rises above the bar.
    // The offscreen platform gives no window back its activation when a sheet closes.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    pressOnWindow(window(), Qt::Key_2, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    SongCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (SongCard *c : grid->grid()->cardsInOrder())
            if (c->songID() == song->id && c->isVisible())
                card = c;
        return card != nullptr;
    }));
    clickThroughWindow(card, card->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([&] {
        auto *page = qobject_cast<SongDetail *>(root()->currentPage());
        return page && page->isVisible() && page->shownSongID() == song->id;
    })) << "the song's page";
    ASSERT_NO_FATAL_FAILURE(hearTheSong());
    ASSERT_TRUE(toast->isVisible()) << "the toast still shows";
    EXPECT_TRUE(test::eventually(toastAboveTheHearBar)) << "over the hear bar: " << told();
    app->playing().stopHearing();
}

TEST_F(MainRoadPlaying, ASongCardPlaysAndTheBarAndKeysDriveThePlayer)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launchSounding();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    giveEveryMemoStems();
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    QWidget *bar = root()->layer(QStringLiteral("PlaybackBar"));
    ASSERT_TRUE(qobject_cast<PlaybackBar *>(bar)) << "the playback bar, not a placeholder";
    EXPECT_FALSE(bar->isVisible()) << "nothing is loaded yet";

    // Tab to a song card, then Space plays its best take.
    window()->activateWindow();
    for (int i = 0; i < 120 && !qobject_cast<SongCard *>(QApplication::focusWidget()); ++i)
        press(Qt::Key_Tab);
    auto *card = qobject_cast<SongCard *>(QApplication::focusWidget());
    ASSERT_TRUE(card) << "Tab reaches a song card";
    press(Qt::Key_Space);
    ASSERT_TRUE(test::eventually([&] { return app->playing().playingMemo().has_value() && bar->isVisible(); }));
    EXPECT_TRUE(player().isPlaying());
    auto *playback = static_cast<PlaybackBar *>(bar);
    EXPECT_EQ(playback->playButton()->accessibleName(), QStringLiteral("Pause ") + app->playing().playingMemo()->title);

    // Space pauses and resumes.
    press(Qt::Key_Space);
    EXPECT_TRUE(test::eventually([&] { return !player().isPlaying(); }));
    press(Qt::Key_Space);
    EXPECT_TRUE(test::eventually([&] { return player().isPlaying(); }));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::eventually([&] { return !player().isPlaying(); }));

    // The arrows move the playhead by five seconds, never before the start.
    player().seek(0);
    press(Qt::Key_Right);
    EXPECT_NEAR(player().currentTime(), 5, 0.01);
    press(Qt::Key_Left);
    EXPECT_NEAR(player().currentTime(), 0, 0.01);
    press(Qt::Key_Left);
    EXPECT_NEAR(player().currentTime(), 0, 0.01);

    // The stem chips: "Voice only", then V on to the music, then "No voice" back to normal.
    ASSERT_TRUE(test::eventually([&] { return playback->stems() && playback->stems()->isVisible(); }))
        << "a memo with stems shows the chips";
    QTest::mouseClick(playback->stems()->voiceChip(), Qt::LeftButton);
    EXPECT_EQ(player().mode(), StemMode::voice);
    press(Qt::Key_V);
    EXPECT_EQ(player().mode(), StemMode::music);
    QTest::mouseClick(playback->stems()->musicChip(), Qt::LeftButton);
    EXPECT_EQ(player().mode(), StemMode::normal);

    // The bar's own play button plays, and its expand button opens the memo screen.
    QTest::mouseClick(playback->playButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return player().isPlaying(); }));
    QTest::mouseClick(playback->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return app->showingBigPlayer() && !bar->isVisible(); }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !app->showingBigPlayer() && bar->isVisible(); }));
}

// The memo screen over a memo the real player holds paused: the arrow keys move the player
// without the screen, which hears of each move from the player itself and draws its readout
// and its waveform strip at the new time, with no tick of its own running.
TEST_F(MainRoadPlaying, ThePausedMemoScreenFollowsAMoveThePlayerTellsItOf)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launchSounding();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    AllMemosView *all = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllByKey(&all));
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *built : all->list()->builtCards())
            if (!card && built->isVisible() && built->memo().duration.value_or(0) > 8)
                card = built;
        return card != nullptr;
    }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    QTest::keyClick(all->list(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer(); }));
    auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
    ASSERT_TRUE(screen && screen->isVisible());
    ASSERT_EQ(player().currentID(), card->memo().id);
    ASSERT_FALSE(player().isPlaying());
    ASSERT_FALSE(screen->following());
    const auto readout = [&] {
        for (QWidget *w : screen->playRow()->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName().contains(QStringLiteral(" of ")))
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    ASSERT_TRUE(readout());
    struct Paints : QObject
    {
        QWidget *strip = nullptr;
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched == strip)
                ++count;
            return false;
        }
    } paints;
    paints.strip = screen->timeline();
    ASSERT_TRUE(test::eventually([&] { return !fadingInOverPicture(screen); }));
    window()->activateWindow();
    for (const auto &[key, to] : {std::pair{Qt::Key_Right, 5.0}, std::pair{Qt::Key_Right, 10.0}, std::pair{Qt::Key_Left, 5.0}}) {
        SCOPED_TRACE(to);
        paints.count = 0;
        qApp->installEventFilter(&paints);
        press(key);
        ASSERT_NEAR(player().currentTime(), to, 0.01) << "the arrow moved the paused player";
        ASSERT_FALSE(player().isPlaying());
        const QString moved = memoScreenTimeReadout(to, card->memo().duration);
        EXPECT_TRUE(test::eventually([&] { return readout()->accessibleName() == moved && paints.count > 0; }))
            << "the readout says " << readout()->accessibleName().toStdString() << " after the move to "
            << moved.toStdString() << "; the strip drew " << paints.count << " times";
        qApp->removeEventFilter(&paints);
        EXPECT_FALSE(screen->following()) << "no tick stands for a paused memo";
    }
}

// With a sound output that will not open, Space on a song card plays nothing and the toast
// says why, where before the press went by unanswered.
TEST_F(MainRoadPlaying, PlayingWithASoundOutputThatWillNotOpenSaysSo)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launchSounding();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    memoOutput->failStarts(true);
    ASSERT_NO_FATAL_FAILURE(tabToASongCard());
    press(Qt::Key_Space);
    EXPECT_TRUE(test::eventually([&] {
        return root()->toastView()->text() == QStringLiteral("I couldn't open the sound output, so nothing is playing.");
    })) << root()->toastView()->text().toStdString();
    EXPECT_FALSE(player().isPlaying());
    EXPECT_TRUE(app->playing().playingMemo().has_value()) << "the take stays loaded, to be played again";
}

// The playing take's title in the bar shows the take where it lives: its song's page opens,
// scrolled to the take, whose card flashes a moment.
TEST_F(MainRoadPlaying, TheBarsTitleShowsThePlayingTakeOnItsSongsPageWithAFlash)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launchSounding();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    ASSERT_NO_FATAL_FAILURE(tabToASongCard());
    press(Qt::Key_Space);
    QWidget *bar = root()->layer(QStringLiteral("PlaybackBar"));
    ASSERT_TRUE(test::eventually([&] { return app->playing().playingMemo().has_value() && bar->isVisible(); }));
    const QString playing = app->playing().playingMemo()->id;

    MemoTitle *title = bar->findChild<MemoTitle *>();
    ASSERT_TRUE(title && title->hasAction());
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        list = root()->currentPage() ? root()->currentPage()->findChild<MemoList *>() : nullptr;
        return list && list->isVisible() && list->flashMark()->isVisible();
    })) << "the take flashes";
    const MemoCard *card = list->cardFor(playing);
    ASSERT_TRUE(card);
    EXPECT_EQ(list->flashMark()->geometry().topLeft(), card->pos()) << "over the take's card";
    EXPECT_TRUE(test::eventually([&] { return !list->flashMark()->isVisible(); })) << "and the flash goes";
}

// A song's page, its takes played as the user plays them: a take played from its row's button
// shows its playing face there, as the bar does, and its paused face once its button pauses it.
// Another take opened full-window by a double click on its row, played and paused there with
// Space: after Escape its row shows it loaded and paused, and the bar stands for it.
TEST_F(MainRoadPlaying, EachTakesRowShowsWhetherItPlaysWhereverItWasStarted)
{
    std::optional<Song> song;
    ASSERT_NO_FATAL_FAILURE(openASongOfTwoTakes(song));
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        list = root()->currentPage() ? root()->currentPage()->findChild<MemoList *>() : nullptr;
        return list && list->isVisible() && list->builtCards().size() >= 2;
    })) << "the song's page lists its takes";
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    auto *bar = static_cast<PlaybackBar *>(root()->layer(QStringLiteral("PlaybackBar")));
    const auto clickIn = [](QWidget *w, QPoint at) {
        QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), at));
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
        QCoreApplication::processEvents();
    };
    // The row's title drawn in the accent, as a loaded memo's is.
    const auto titleInAccent = [](MemoCard *card) {
        const QColor accent = Tint::shared().accentColour().in(card);
        for (CardText *text : card->findChildren<CardText *>()) {
            if (!text->isVisible() || text->text() != card->memo().title)
                continue;
            const QImage drawn = text->grab().toImage();
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue()) < 40)
                        return true;
                }
        }
        return false;
    };

    // The first take from its row's button: playing there as in the bar; pausing there too.
    MemoCard *first = list->builtCards().at(0);
    const QString firstTitle = first->memo().title;
    PlayButton *button = first->playButton();
    clickIn(button, button->rect().center());
    ASSERT_TRUE(test::eventually([&] { return player().isPlaying() && player().currentID() == first->memo().id; }));
    ASSERT_TRUE(test::eventually([&] { return bar->isVisible() && bar->playButton()->isPlaying(); })) << "the bar shows the pause sign";
    EXPECT_TRUE(test::eventually([&] { return first->playButton()->isPlaying(); }))
        << "the row's button shows \"" << first->playButton()->accessibleName().toStdString() << '"';
    EXPECT_EQ(first->playButton()->accessibleName(), QStringLiteral("Pause ") + firstTitle);
    EXPECT_NE(first->playButton()->face(), PlayButton::Face::play) << "its playing face, not the play sign";
    clickIn(first->playButton(), first->playButton()->rect().center());
    ASSERT_TRUE(test::eventually([&] { return !player().isPlaying(); }));
    EXPECT_TRUE(test::eventually([&] { return !first->playButton()->isPlaying() && !bar->playButton()->isPlaying(); }))
        << "paused in the row and the bar";

    // The second take, never loaded, opened full-window, played and paused there, then left.
    MemoCard *second = list->builtCards().at(1);
    const Memo secondMemo = second->memo();
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {},
                       second->mapTo(window(), QPoint(second->width() * 3 / 4, second->height() / 2)));
    ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer() && player().currentID() == secondMemo.id; }))
        << "the double click opens the take";
    press(Qt::Key_Space);
    ASSERT_TRUE(test::eventually([&] { return player().isPlaying(); })) << "Space plays it on the memo screen";
    // Paused by the screen's own button (a second Space at once would start it over).
    QWidget *screenPlay = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        QWidget *screen = root()->layer(QStringLiteral("BigPlayerView"));
        for (QWidget *w : screen->findChildren<QWidget *>())
            if (w->isVisible() && w->property(filmMarkProperty()).toString() == QLatin1String("memoscreen:play"))
                screenPlay = w;
        return screenPlay != nullptr;
    }));
    clickIn(screenPlay, screenPlay->rect().center());
    ASSERT_TRUE(test::eventually([&] { return !player().isPlaying(); })) << "and its button pauses it";
    press(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !app->showingBigPlayer(); }));
    EXPECT_TRUE(test::eventually([&] { return bar->isVisible() && app->playing().playingMemo()
                                              && app->playing().playingMemo()->id == secondMemo.id; }))
        << "the bar stands for the paused take";
    EXPECT_FALSE(bar->playButton()->isPlaying());
    MemoCard *row = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (row = list->cardFor(secondMemo.id)) && row->isVisible(); }));
    EXPECT_TRUE(test::eventually([&] { return titleInAccent(row); })) << "its row shows it loaded";
    EXPECT_FALSE(row->playButton()->isPlaying()) << "and paused";
    EXPECT_EQ(row->playButton()->accessibleName(), QStringLiteral("Play ") + secondMemo.title);
}

// ---- The memo screen: one memo studied full-window ---------------------------------------------
// The Songs page: a song card's Space plays its best take; on the All page a click on that
// memo's card and Return open it full-window, and Esc comes back to the All page.
class MainRoadMemoScreen : public MainRoad
{
protected:
    // Up to the Songs page, then Space on the first card with a best take.
    void playABestTakeAsUser()
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        click(root()->topBar(), QStringLiteral("Songs"));
        auto *page = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(test::eventually([&] { return !page->grid()->cardsInOrder().isEmpty(); }));
        for (SongCard *card : page->grid()->cardsInOrder()) {
            card->setFocus(Qt::TabFocusReason);
            QTest::keyClick(card, Qt::Key_Space);
            if (app->playing().playingMemo())
                break;
        }
        ASSERT_TRUE(app->playing().playingMemo()) << "a card's Space loads its best take";
    }
    BigPlayerView *openMemoScreenAsUser()
    {
        playABestTakeAsUser();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        return openPlayingMemoAsUser();
    }
    BigPlayerView *openPlayingMemoAsUser()
    {
        // On the All page, Return on the playing memo's card opens it full-window.
        const QString playing = app->playing().playingMemo()->id;
        QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("AllPage"));
        auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
        EXPECT_TRUE(all) << "on the All page";
        if (!all)
            return nullptr;
        MemoCard *card = nullptr;
        EXPECT_TRUE(test::eventually([&] { return (card = all->list()->cardFor(playing)) != nullptr; }));
        if (!card)
            return nullptr;
        // A click picks the card, and Return opens its memo.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
        EXPECT_EQ(app->songs().selectedMemoIDs(), QSet<QString>{playing});
        QTest::keyClick(all->list(), Qt::Key_Return);
        EXPECT_TRUE(test::eventually([&] { return app->showingBigPlayer(); }));
        return qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
    }
    // A stretch dragged out on the timeline between two shares of its width, kept with Shift+Ctrl+S.
    void keepStretchAsSnippetAsUser(BigPlayerView *screen, double from, double to)
    {
        auto *timeline = screen->findChild<MemoTimeline *>();
        ASSERT_TRUE(timeline && timeline->isVisible());
        const TimelineLanes lanes = timeline->lanes();
        const int y = int(lanes.waveTop + lanes.wave / 2);
        const int x0 = int(timeline->width() * from);
        const int x1 = int(timeline->width() * to);
        QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(x0, y));
        for (int x = x0; x <= x1; x += 10)
            QTest::mouseMove(timeline, QPoint(x, y));
        QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(x1, y));
        ASSERT_TRUE(app->study().study().selection()) << "a stretch is selected";
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Escape leaves the memo screen; the Songs tab, then a click on the song's card, opens its page.
    void leaveForSongPageAsUser(BigPlayerView *screen, const QUuid &song)
    {
        screen->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(screen, Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
        click(root()->topBar(), QStringLiteral("Songs"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid);
        SongCard *songCard = nullptr;
        for (SongCard *card : grid->grid()->cardsInOrder())
            if (card->songID() == song)
                songCard = card;
        ASSERT_TRUE(songCard);
        QTest::mouseClick(songCard, Qt::LeftButton, {}, songCard->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && app->songs().selectedSongID() == song; }));
    }
    QWidget *marked(QWidget *in, const QString &mark) const
    {
        for (QWidget *w : in->findChildren<QWidget *>())
            if (w->isVisible() && w->property(filmMarkProperty()).toString() == mark)
                return w;
        return nullptr;
    }
};

// The memo screen's tab names and slider titles read whole at Default, and again after Large is
// picked in Settings, on the screen opened once more.
TEST_F(MainRoadMemoScreen, ItsTabsAndSliderTitlesReadWholeAtDefaultAndLarge)
{
    const auto expectWhole = [&](BigPlayerView *screen) {
        const double s = interfaceScale();
        QFont tabFont = appFont(Face::instrumentSansBold, 12 * s);
        tabFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * s);
        for (const QString &tab : {QStringLiteral("Snippets"), QStringLiteral("Notes")}) {
            QWidget *button = marked(screen, QStringLiteral("memotab:") + tab);
            ASSERT_TRUE(button) << tab.toStdString();
            const double needs = QFontMetricsF(tabFont).horizontalAdvance(tab.toUpper());
            EXPECT_TRUE(test::eventually([&] { return button->width() >= needs; }))
                << tab.toStdString() << " at " << s << ": " << button->width() << " for " << needs;
        }
        const QList<StudySlider *> sliders = screen->findChildren<StudySlider *>();
        ASSERT_EQ(sliders.size(), 3);
        for (StudySlider *slider : sliders)
            EXPECT_TRUE(test::eventually([&] { return slider->shownTitle() == slider->title().toUpper(); }))
                << slider->shownTitle().toStdString() << " at " << s;
    };
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    ASSERT_EQ(interfaceScale(), 1.0);
    expectWhole(screen);

    screen->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_EQ(interfaceScale(), 1.2);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    screen = openPlayingMemoAsUser();
    ASSERT_TRUE(screen);
    expectWhole(screen);
}

// A memo opened by a double click on its row with nothing loaded: the memo screen comes over
// the page as it stood. The playback bar never stands up for the memo beneath the screen, and
// the page never shrinks to make room for it (and grows back), which would cost the screen's
// first frame.
// As the app is wired, the memo screen's actions hold still while something covers the window:
// with a menu open, opening a memo's screen does nothing; once it closes, the same open goes.
TEST_F(MainRoadMemoScreen, ItStaysDownWhileAMenuCoversTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(all);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *built : all->list()->builtCards())
            if (built->isVisible() && built->memo().duration.value_or(0) > 1)
                card = built;
        return card != nullptr;
    }));
    app->navigation().setMenuOpen(true);
    app->study().openMemoStudy(card->memo());
    EXPECT_FALSE(app->showingBigPlayer()) << "opened under an open menu";
    app->navigation().setMenuOpen(false);
    app->study().openMemoStudy(card->memo());
    EXPECT_TRUE(test::eventually([&] { return root()->memoScreenUp(); }));
}

TEST_F(MainRoadMemoScreen, OpenedWithNothingLoadedItComesOverThePageAsItStood)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(all);
    ASSERT_FALSE(app->playing().playingMemo());
    // Apart from the clicks that came in, so the two are one double click of their own; the card
    // is found once what that time settles (a size the window's width asks for) has run.
    clock.advance(1000);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *built : all->list()->builtCards())
            if (built->isVisible() && built->memo().duration.value_or(0) > 1)
                card = built;
        return card != nullptr;
    }));
    struct Resizes : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Resize;
            return false;
        }
    } resizes;
    ASSERT_TRUE(card->isVisible());
    all->installEventFilter(&resizes);
    const int height = all->height();
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {},
                       card->mapTo(window(), QPoint(card->width() * 3 / 4, card->height() / 2)));
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "the double click opens the memo";
    EXPECT_EQ(app->playing().playingMemo()->id, card->memo().id);
    EXPECT_EQ(resizes.count, 0) << "the page kept its height: no playback bar stood up beneath the screen";
    EXPECT_EQ(all->height(), height);
    EXPECT_FALSE(root()->layer(QStringLiteral("PlaybackBar"))->isVisible());
    all->removeEventFilter(&resizes);
}

// A memo whose screen was never opened has no peaks: building them decodes the whole
// recording on another thread, which, started with the open, takes the processor from the
// screen's first frame. That frame, the memo's title on it, is drawn before the build begins;
// the waveform comes in after it.
TEST_F(MainRoadMemoScreen, AMemoNeverOpenedShowsItsScreenBeforeItsPeaksAreBuilt)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    AllMemosView *all = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllByKey(&all));
    PeakStore &peaks = PeakStore::shared();
    // Apart from the clicks that came in, so the two are one double click of their own.
    clock.advance(1000);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *built : all->list()->builtCards())
            if (built->isVisible() && built->memo().duration.value_or(0) > 1 && !peaks.ready().contains(built->memo().id)
                && !peaks.isBuilding(built->memo().id))
                card = built;
        return card != nullptr;
    })) << "a memo whose peaks no one has built";
    const Memo memo = card->memo();
    auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
    ASSERT_TRUE(screen && screen->timeline());
    struct FirstFrame : QObject
    {
        QWidget *timeline = nullptr;
        QString memoID;
        std::optional<bool> peaksBegun;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == timeline && event->type() == QEvent::Paint && !peaksBegun)
                peaksBegun = PeakStore::shared().isBuilding(memoID) || PeakStore::shared().ready().contains(memoID);
            return false;
        }
    } firstFrame;
    firstFrame.timeline = screen->timeline();
    firstFrame.memoID = memo.id;
    qApp->installEventFilter(&firstFrame);
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {},
                       card->mapTo(window(), QPoint(card->width() * 3 / 4, card->height() / 2)));
    ASSERT_TRUE(test::eventually([&] { return firstFrame.peaksBegun.has_value(); })) << "the screen draws its waveform strip";
    qApp->removeEventFilter(&firstFrame);
    EXPECT_FALSE(*firstFrame.peaksBegun) << "the peaks build began before the screen's first frame";
    ASSERT_TRUE(root()->memoScreenUp());
    auto *title = qobject_cast<MemoTitle *>(marked(screen, QStringLiteral("memotitle:screen")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->shownText(), memo.title);
    // Then the peaks are built, and the strip has their bars to draw.
    ASSERT_TRUE(test::eventually([&] { return peaks.ready().contains(memo.id); }, 10000)) << "the peaks come in";
    EXPECT_FALSE(screen->timeline()->columnsNow().empty());
}

TEST_F(MainRoadMemoScreen, StudyingAMemoFullWindowThenGoingBack)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen) << "the memo screen, not a placeholder";
    ASSERT_TRUE(root()->memoScreenUp());
    ASSERT_TRUE(screen->isVisible());
    EXPECT_TRUE(marked(screen, QStringLiteral("memotitle:screen")));
    // The tabs, by clicks.
    for (const QString &tab : {QStringLiteral("Notes"), QStringLiteral("Snippets")}) {
        QWidget *button = marked(screen, QStringLiteral("memotab:") + tab);
        ASSERT_TRUE(button) << tab.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(test::eventually([&] { return memoTabName(screen->tabs()->shownTab()) == tab; }))
            << "shows " << memoTabName(screen->tabs()->shownTab()).toStdString();
    }
    // Play and pause with the play button.
    QWidget *play = marked(screen, QStringLiteral("memoscreen:play"));
    ASSERT_TRUE(play);
    const bool wasPlaying = app->player().playing();
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_NE(app->player().playing(), wasPlaying);
    // A slider, by a click on its track and the arrow keys.
    QWidget *speed = marked(screen, QStringLiteral("slider:speed"));
    ASSERT_TRUE(speed);
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(speed->width() - 2, speed->height() / 2));
    EXPECT_FLOAT_EQ(app->player().sound().speed, 2.0f);
    QTest::keyClick(speed, Qt::Key_Left);
    QTest::keyClick(speed, Qt::Key_Left);
    EXPECT_FLOAT_EQ(app->player().sound().speed, 1.9f);
    EXPECT_TRUE(button(screen, QStringLiteral("Reset")) || marked(screen, QStringLiteral("slider:reset")));
    QTest::mouseClick(marked(screen, QStringLiteral("slider:reset")), Qt::LeftButton);
    EXPECT_TRUE(app->player().sound().isNeutral());
    // Esc goes back to the page behind.
    screen->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !root()->memoScreenUp() && !screen->isVisible(); }));
    expectInsideOn(QStringLiteral("AllPage"));
}

// The memo screen over a paused memo sleeps: nothing on the app's clock wakes it and nothing
// of it is drawn again while time passes. Its play button wakes the tick, which follows the
// playhead; a pause puts it to sleep again.
TEST_F(MainRoadMemoScreen, OverAPausedMemoItWakesForNothingUntilItsMemoPlays)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    QWidget *play = marked(screen, QStringLiteral("memoscreen:play"));
    ASSERT_TRUE(play);
    ASSERT_TRUE(app->player().playing());
    EXPECT_TRUE(screen->following()) << "its memo plays: the playhead is followed";
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_FALSE(app->player().playing());
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Play"));
    EXPECT_FALSE(screen->following()) << "paused, no tick stands on the clock";
    // Once the fade and what the pause asked for are drawn, a second of the app's clock draws nothing.
    ASSERT_TRUE(test::eventually([&] { return !fadingInOverPicture(screen); }));
    struct Paints : QObject
    {
        QWidget *screen = nullptr;
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Paint && widget && (widget == screen || screen->isAncestorOf(widget)))
                ++count;
            return false;
        }
    } paints;
    paints.screen = screen;
    const auto aSecondPasses = [&] {
        for (int i = 0; i < 20; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
    };
    aSecondPasses(); // what the pause and the open set going on the clock (the zoom hint) comes first
    qApp->installEventFilter(&paints);
    aSecondPasses();
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.count, 0) << "the idle screen drew itself again";
    EXPECT_FALSE(screen->following());
    // Played again from its button, the tick follows the memo; paused, it goes.
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(app->player().playing());
    EXPECT_TRUE(screen->following());
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Pause"));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(screen->following());
}

// While the memo screen stands over the All page, fading in or whole, a press anywhere over
// the page beneath (on the screen's own ground between its controls, or on them) reaches no
// widget of the page, and picks no memo there.
TEST_F(MainRoadMemoScreen, ThePageBeneathTakesNoPressWhileTheScreenStandsOverIt)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    AllMemosView *all = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllByKey(&all));
    // The card is found once what a second settles (a size the window's width asks for) has run.
    clock.advance(1000);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *built : all->list()->builtCards())
            if (built->isVisible() && built->memo().duration.value_or(0) > 1)
                card = built;
        return card != nullptr;
    }));
    struct Presses : QObject
    {
        QWidget *page = nullptr;
        QStringList taken;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const QEvent::Type type = event->type();
            auto *widget = qobject_cast<QWidget *>(watched);
            if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && widget
                && (widget == page || page->isAncestorOf(widget)))
                taken << QString::fromLatin1(widget->metaObject()->className());
            return false;
        }
    } presses;
    presses.page = root()->currentPage();
    const QPoint opening = card->mapTo(window(), QPoint(card->width() * 3 / 4, card->height() / 2));
    qApp->installEventFilter(&presses);
    QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, opening);
    presses.taken.clear(); // the double click that opened it was the page's own
    ASSERT_TRUE(root()->memoScreenUp());
    QWidget *screen = root()->layer(QStringLiteral("BigPlayerView"));
    ASSERT_TRUE(screen->isVisible());
    ASSERT_TRUE(fadingInOverPicture(screen)) << "the screen fades in";
    // The cards' points, at their ends and middles, where the screen shows its ground, its
    // labels or its waveform (no button that would take the screen away).
    QList<QPoint> points;
    for (MemoCard *built : all->list()->builtCards())
        if (built->isVisible())
            for (const int x : {built->width() / 8, built->width() / 2, built->width() * 7 / 8}) {
                const QPoint p = built->mapTo(window(), QPoint(x, built->height() / 2));
                QWidget *at = screen->childAt(screen->mapFrom(window(), p));
                if (!at || at->metaObject() == &QWidget::staticMetaObject || qobject_cast<QLabel *>(at)
                    || qobject_cast<MemoTimeline *>(at))
                    points << p;
            }
    ASSERT_GE(points.size(), 3);
    // Pressed at each point in turn, while `going` holds; gives how many were pressed.
    const auto pressEverywhere = [&](const char *when, const std::function<bool()> &going) {
        SCOPED_TRACE(when);
        const QSet<QString> picked = app->songs().selectedMemoIDs();
        int pressed = 0;
        for (const QPoint &p : points) {
            if (!going())
                break;
            QTest::mousePress(window()->windowHandle(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(window()->windowHandle(), Qt::LeftButton, {}, p);
            clock.advance(1000);
            ++pressed;
        }
        EXPECT_EQ(presses.taken, QStringList{}) << "the page beneath took presses";
        EXPECT_EQ(app->songs().selectedMemoIDs(), picked) << "a memo beneath was picked";
        presses.taken.clear();
        return pressed;
    };
    EXPECT_GT(pressEverywhere("as the screen fades in", [&] { return fadingInOverPicture(screen); }), 0);
    ASSERT_TRUE(test::eventually([&] { return !fadingInOverPicture(screen); }));
    ASSERT_TRUE(root()->memoScreenUp());
    pressEverywhere("with the screen whole", [] { return true; });
    ASSERT_TRUE(root()->memoScreenUp()) << "no press left the screen";
    // The screen takes every press over it itself; let it pass them through, and only the
    // pages' own block keeps the presses from them.
    screen->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    pressEverywhere("with the screen clear to presses", [] { return true; });
    screen->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    ASSERT_TRUE(root()->memoScreenUp());
    qApp->removeEventFilter(&presses);
}

// A tab clicked over the memo screen shows its page in the same change as the top bar's highlight,
// before the main loop draws again; the memo screen under it goes, and the memo plays on in the
// mini player.
TEST_F(MainRoadMemoScreen, ATabClickedOverTheMemoScreenShowsItsPageInOneCut)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen && root()->memoScreenUp());
    const QString memo = app->playing().playingMemo()->id;
    ASSERT_TRUE(app->player().playing());
    QWidget *songsTab = button(root()->topBar(), QStringLiteral("Songs"));
    ASSERT_TRUE(songsTab);
    QTest::mouseClick(songsTab, Qt::LeftButton);
    ASSERT_TRUE(root()->currentPage()) << "the page comes in the click's own change";
    EXPECT_TRUE(root()->currentPage()->isVisible());
    EXPECT_TRUE(root()->currentPage()->findChild<SongsGridPage *>()) << "the Songs page is already the one shown";
    EXPECT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); })) << "then the memo screen under it goes";
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(app->tab(), AppTab::songs);
    EXPECT_TRUE(app->player().playing());
    EXPECT_EQ(app->player().currentID(), std::optional<QString>(memo)) << "the same memo plays on in the mini player";
}

// With the app menu open over the memo screen, Escape closes the menu and only the menu; the
// next Escape goes back to the page behind.
TEST_F(MainRoadMemoScreen, EscapeWithTheAppMenuOpenClosesOnlyTheMenu)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    const auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(window()); };
    QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
    ASSERT_TRUE(BrandMenuController::current()) << "the app menu opens over the memo screen";
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));
    clock.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(root()->memoScreenUp()) << "the memo screen stays behind the closed menu";
    EXPECT_TRUE(screen->isVisible());
    ASSERT_TRUE(test::eventually([&] { return !inputBlocked(*app); }, 3000));
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
}

// The rows of the All page, by key and by double click, with the search field chosen and not:
// Space plays or pauses unless the user clicked into the field, Return opens the picked memo,
// a double click on a row opens it and one on the memo's name renames it.
TEST_F(MainRoadMemoScreen, AllPageRowsAnswerSpaceReturnAndDoubleClicks)
{
    playABestTakeAsUser();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QString playing = app->playing().playingMemo()->id;
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(all) << "on the All page";
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (card = all->list()->cardFor(playing)) != nullptr; }));
    QLineEdit *search = all->searchField();
    const auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(window()); };
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // The Songs page fades out under the All page; until it is gone its focused card keeps Space.
    ASSERT_TRUE(test::eventually([&] {
        const auto *songs = root()->findChild<SongsGridPage *>();
        return !songs || !songs->isVisible();
    })) << "the Songs page has gone";
    QCoreApplication::processEvents();

    // Nothing clicked yet: the field is not chosen, so Space pauses and plays.
    EXPECT_FALSE(search->hasFocus()) << "the search field does not take the keys by itself";
    for (int press = 0; press < 2; ++press) {
        const bool was = app->player().playing();
        QTest::keyClick(focused(), Qt::Key_Space);
        EXPECT_NE(app->player().playing(), was) << "press " << press;
    }
    EXPECT_TRUE(search->text().isEmpty());
    // Clicked into the field, Space and Return are the field's.
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(search->hasFocus());
    const bool was = app->player().playing();
    QTest::keyClick(search, Qt::Key_Space);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(search->text(), QStringLiteral(" "));
    EXPECT_EQ(app->player().playing(), was);
    EXPECT_FALSE(app->showingBigPlayer());
    QTest::keyClick(search, Qt::Key_Backspace);
    ASSERT_TRUE(test::eventually([&] { return (card = all->list()->cardFor(playing)) != nullptr; }));

    // A click picks the row; Return opens it, Escape comes back.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() * 3 / 4, card->height() / 2));
    ASSERT_EQ(app->songs().selectedMemoIDs(), QSet<QString>{playing});
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer(); })) << "Return opens the picked memo";
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !app->showingBigPlayer(); }));

    // Double clicks: on the row beside the name and far right it opens; on the name it renames.
    ASSERT_TRUE(test::eventually([&] { return (card = all->list()->cardFor(playing)) != nullptr && card->isVisible(); }));
    CardText *title = nullptr;
    for (CardText *text : card->findChildren<CardText *>())
        if (text->isVisible() && text->text() == card->shownTitle())
            title = text;
    ASSERT_TRUE(title);
    const QRectF words = title->textRect();
    ASSERT_GT(title->width(), words.right() + 40) << "room beside the name";
    const int middle = title->height() / 2;
    const struct
    {
        const char *where;
        QPoint at;
        bool renames;
    } clicks[] = {
        {"beside the name", title->mapTo(card, QPoint(int(words.right()) + 30, middle)), false},
        {"at the row's right", QPoint(card->width() * 3 / 4, card->height() / 2), false},
        {"on the name", title->mapTo(card, QPoint(int(words.center().x()), middle)), true},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.where);
        // Apart from the last click, so two steps never count as one double click.
        clock.advance(1000);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        ASSERT_TRUE(test::eventually([&] { return (card = all->list()->cardFor(playing)) != nullptr && card->isVisible(); }));
        // Through the window, as the pointer does: the row under it may be made anew between
        // the two clicks.
        QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, card->mapTo(window(), c.at));
        QCoreApplication::processEvents();
        if (c.renames) {
            EXPECT_TRUE(test::eventually([&] { return app->songs().renamingMemoID() == playing; }));
            EXPECT_FALSE(app->showingBigPlayer());
            QTest::keyClick(focused(), Qt::Key_Escape);
            EXPECT_TRUE(test::eventually([&] { return !app->songs().renamingMemoID(); }));
        } else {
            EXPECT_TRUE(test::eventually([&] { return app->showingBigPlayer(); })) << "the double click opens the memo";
            EXPECT_FALSE(app->songs().renamingMemoID());
            QTest::keyClick(focused(), Qt::Key_Escape);
            EXPECT_TRUE(test::eventually([&] { return !app->showingBigPlayer(); }));
        }
    }
}

// ---- the All page ---------------------------------------------------------------------------
// Inside, Ctrl+5 opens the All tab: every memo as a card. Two Ctrl-clicks tick two memos,
// Ctrl+Backspace asks before taking them out, Return removes them, and the toast's Undo
// brings them back.
TEST_F(MainRoad, TheAllTabListsTheMemosTicksTwoRemovesThemAndUndoes)
{
    AllMemosView *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllOverALibraryWithALostIdea(&page));
    const int total = int(app->songs().allMemos().size());
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total; }));
    EXPECT_EQ(page->heading()->title(), QStringLiteral("All"));
    // It is no row, and the page says why.
    const QString told = QStringLiteral("1 recording listed in the database has no audio file: \u201CLost idea\u201D.");
    const QList<QWidget *> parts = page->findChildren<QWidget *>();
    EXPECT_TRUE(std::any_of(parts.cbegin(), parts.cend(),
                            [&](const QWidget *w) { return w->isVisible() && w->accessibleName() == told; }))
        << "the All page names the memo without its recording";

    const QList<MemoCard *> cards = page->list()->builtCards();
    const QString first = cards[0]->memo().id;
    const QString second = cards[1]->memo().id;
    for (MemoCard *card : {cards[0], cards[1]})
        QTest::mouseClick(card, Qt::LeftButton, Qt::ControlModifier, QPoint(card->width() / 2, card->height() / 2 - 2));
    EXPECT_TRUE(app->memoListArea().ticking());
    EXPECT_EQ(app->songs().selectedMemoIDs(), (QSet<QString>{first, second}));
    QWidget *bar = root()->layer(QStringLiteral("SelectionBar"));
    ASSERT_TRUE(test::eventually([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("2 selected"));

    QTest::keyClick(page->list(), Qt::Key_Backspace, Qt::ControlModifier);
    QDialog *ask = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
    auto *confirm = ask->findChild<RemoveConfirmSheet *>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), QStringLiteral("Remove 2 memos from Vellory?"));
    QTest::keyClick(confirm, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")); }));
    EXPECT_TRUE(app->songs().removedIDs().contains(first));
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total - 2; }));
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Removed 2 memos."));

    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    ASSERT_TRUE(test::eventually([&] { return toast->isVisible() && button(toast, QStringLiteral("Undo")); }));
    click(toast, QStringLiteral("Undo"));
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total; }));
    EXPECT_FALSE(app->songs().removedIDs().contains(first));
    EXPECT_FALSE(app->songs().removedIDs().contains(second));

    // Removed once more, and undone by Ctrl+Z: the toast that offered the undo goes with it.
    MemoCard *again = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (again = page->list()->cardFor(first)) && again->isVisible(); }));
    if (!app->songs().selectedMemoIDs().contains(first))
        QTest::mouseClick(again, Qt::LeftButton, Qt::ControlModifier, QPoint(again->width() / 2, again->height() / 2 - 2));
    ASSERT_TRUE(app->songs().selectedMemoIDs().contains(first));
    QTest::keyClick(page->list(), Qt::Key_Backspace, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
    QTest::keyClick(ask->findChild<RemoveConfirmSheet *>(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return toast->isVisible() && button(toast, QStringLiteral("Undo")); }));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")) && !inputBlocked(*app); }));
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(page->list(), Qt::Key_Z, Qt::ControlModifier);
    if (!test::eventually([&] { return !app->songs().removedIDs().contains(first); }, 1000)) {
        // The offscreen window may not take the key as the desktop does: the menu's Undo is the same command.
        pickFromAppMenu(root(), QStringLiteral("Undo"));
    }
    ASSERT_TRUE(test::eventually([&] { return !app->songs().removedIDs().contains(first); }));
    EXPECT_TRUE(test::eventually([&] { return !toast->isVisible() || !button(toast, QStringLiteral("Undo")); }, 2000))
        << "no Undo left for a change already undone";

    // Widened past the page's column and filtered by a chip, the rows still start under the
    // heading, the search stands where it stood against it, and the chips start under it.
    const auto leftOf = [&](QWidget *w) { return w->mapTo(page, QPoint(0, 0)).x(); };
    const auto fromHeading = [&](QWidget *w) { return leftOf(w) - leftOf(page->heading()); };
    const int searchWas = fromHeading(page->searchField());
    resizeWindow(3000, 900);
    ASSERT_TRUE(test::eventually([&] { return window()->width() == 3000; }));
    QWidget *chip = page->chipButtons().first();
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    ASSERT_TRUE(test::eventually([&] { return !app->memoListArea().activeFilters().isEmpty(); }));
    ASSERT_TRUE(test::eventually([&] {
        const QList<MemoCard *> shown = page->list()->builtCards();
        return !shown.isEmpty() && std::abs(fromHeading(shown.first())) <= 8;
    })) << "rows at " << (page->list()->builtCards().isEmpty() ? -1 : leftOf(page->list()->builtCards().first()))
        << ", the heading at " << leftOf(page->heading());
    EXPECT_TRUE(test::eventually([&] {
        return fromHeading(page->searchField()) == searchWas && !page->chipButtons().isEmpty()
               && std::abs(fromHeading(page->chipButtons().first())) <= 24;
    })) << "the search at " << fromHeading(page->searchField()) << " from the heading, was " << searchWas << "; the chips at "
        << (page->chipButtons().isEmpty() ? -1 : fromHeading(page->chipButtons().first()));
}

// Large picked in Settings with the All page open, then Default again: each filter chip reads
// its label whole, drawn inside the chip and the chip as large as that label needs at the size of
// the moment; back at Default the chips, the search box and the page's margins are as they were.
TEST_F(MainRoad, TheAllPagesChipsReadWholeAfterASwitchToLargeAndBack)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    // The sounds listening heard, a few on each memo, beside the parts the titles name.
    const QStringList heard{QStringLiteral("Guitar"), QStringLiteral("Vocals"), QStringLiteral("Keys"),
                            QStringLiteral("Beat"), QStringLiteral("Humming"), QStringLiteral("Not sure")};
    qsizetype next = 0;
    for (const Memo &m : app->songs().allMemos()) {
        test::fake(app->listener()).keptLabels().insert(m.id, {heard[next % heard.size()], heard[(next + 1) % heard.size()]});
        next += 2;
    }
    AllMemosView *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllByKey(&page));
    ASSERT_TRUE(test::eventually([&] { return page->chipButtons().size() > heard.size(); })) << "the chips are up";
    ASSERT_EQ(interfaceScale(), 1.0);
    // Narrow enough that the side margins are the least the page keeps, at both sizes; once the
    // window has taken the frame it opens with, or that frame undoes the resize.
    ASSERT_TRUE(test::eventually([&] { return window()->frameSettled(); }, 5000));
    resizeWindow(1280, 900);
    ASSERT_TRUE(test::eventually([&] { return window()->width() == 1280 && page->heading()->mapTo(page, QPoint()).x() == 28; }))
        << "the heading at " << page->heading()->mapTo(page, QPoint()).x();

    // Each chip's label as the chip draws it, and whether it reads whole: the whole label in one
    // run, inside the chip, and the chip given what its label asks for now.
    const auto label = [](QWidget *chip) { return chip->accessibleName().mid(QStringLiteral("Filter by ").size()); };
    const auto unreadChips = [&] {
        QStringList unread;
        for (QWidget *chip : page->chipButtons()) {
            auto *face = chip->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            const QList<test::TextRun> runs = test::textRunsOf(chip);
            const bool whole = chip->isVisible() && face && runs.size() == 1 && runs[0].text == label(chip)
                               && QRectF(chip->rect()).contains(runs[0].rect) && chip->width() >= face->sizeHint().width()
                               && chip->height() >= face->sizeHint().height();
            if (!whole)
                unread << QStringLiteral("%1 (%2 wide, drawn \"%3\" %4 wide)")
                              .arg(label(chip))
                              .arg(chip->width())
                              .arg(runs.isEmpty() ? QString() : runs[0].text)
                              .arg(runs.isEmpty() ? 0.0 : runs[0].rect.right());
        }
        return unread;
    };
    // What the size switch moves: each chip's size, the search box, the heading's place.
    struct Sizes
    {
        QHash<QString, QSize> chips;
        QSize search;
        QPoint heading;
        bool operator==(const Sizes &) const = default;
    };
    const auto sizesNow = [&] {
        Sizes now;
        for (QWidget *chip : page->chipButtons())
            if (chip->isVisible())
                now.chips.insert(label(chip), chip->size());
        now.search = page->searchField()->parentWidget()->size();
        now.heading = page->heading()->mapTo(page, QPoint(0, 0));
        return now;
    };
    QStringList unread;
    EXPECT_TRUE(test::eventually([&] { return (unread = unreadChips()).isEmpty(); }))
        << "at Default: " << unread.join(QStringLiteral(", ")).toStdString();
    const Sizes atDefault = sizesNow();
    ASSERT_EQ(atDefault.chips.size(), page->chipButtons().size());

    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_EQ(interfaceScale(), 1.2);
    EXPECT_TRUE(test::eventually([&] { return (unread = unreadChips()).isEmpty(); }))
        << "at Large: " << unread.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(test::eventually([&] {
        const Sizes now = sizesNow();
        return now.search == QSize(384, 43) && now.heading.x() > atDefault.heading.x() && now.heading.y() > atDefault.heading.y();
    })) << "the search box and the margins grow: the box " << sizesNow().search.width() << "x" << sizesNow().search.height()
        << ", the heading at " << sizesNow().heading.x() << "," << sizesNow().heading.y();

    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Default")));
    ASSERT_EQ(interfaceScale(), 1.0);
    EXPECT_TRUE(test::eventually([&] { return (unread = unreadChips()).isEmpty(); }))
        << "at Default again: " << unread.join(QStringLiteral(", ")).toStdString();
    Sizes back;
    EXPECT_TRUE(test::eventually([&] { return (back = sizesNow()) == atDefault; }))
        << "the search box " << back.search.width() << "x" << back.search.height() << ", the heading at "
        << back.heading.x() << "," << back.heading.y() << " (was " << atDefault.heading.x() << "," << atDefault.heading.y()
        << "); chips as they were: " << (back.chips == atDefault.chips);
}

// A search read as a sound and a key that matches nothing, on a page that names a memo without
// its recording: Large picked in Settings draws the search's readings, the line about the missing
// recording and the page's empty line larger, each whole in its place; Default puts them back.
TEST_F(MainRoad, TheAllPagesReadingsAndLinesFollowASwitchToLargeAndBack)
{
    AllMemosView *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllOverALibraryWithALostIdea(&page));
    QTest::mouseClick(page->searchField(), Qt::LeftButton);
    QTest::keyClicks(page->searchField(), QStringLiteral("f# minor piano"));
    ASSERT_TRUE(test::eventually([&] { return page->emptyText() == QStringLiteral("Nothing matches that."); }));

    const QString told = QStringLiteral("1 recording listed in the database has no audio file: \u201CLost idea\u201D.");
    const QStringList texts{QStringLiteral("Keys"), QStringLiteral("F# minor"), told, QStringLiteral("Nothing matches that.")};
    // Each text's drawn size on the page, when each is drawn once, whole inside what draws it.
    const auto drawn = [&](QString *why) -> std::optional<QHash<QString, double>> {
        QHash<QString, double> sizes;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible() || !texts.contains(w->accessibleName()))
                continue;
            for (const test::TextRun &run : test::textRunsOf(w)) {
                if (!texts.contains(run.text))
                    continue;
                if (!QRectF(w->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(run.rect)) {
                    *why = QStringLiteral("\"%1\" drawn past its %2x%3").arg(run.text).arg(w->width()).arg(w->height());
                    return std::nullopt;
                }
                sizes.insert(run.text, run.pixels);
            }
        }
        if (sizes.size() != texts.size()) {
            *why = QStringLiteral("drawn: ") + QStringList(sizes.keys()).join(QStringLiteral(", "));
            return std::nullopt;
        }
        return sizes;
    };
    QString why;
    std::optional<QHash<QString, double>> atDefault;
    ASSERT_TRUE(test::eventually([&] { return (atDefault = drawn(&why)).has_value(); })) << why.toStdString();

    const auto grownBy = [&](double by) {
        const std::optional<QHash<QString, double>> now = drawn(&why);
        if (!now)
            return false;
        QStringList off;
        for (const QString &text : texts)
            if (std::abs(now->value(text) - atDefault->value(text) * by) > 0.05)
                off << QStringLiteral("\"%1\" %2 (%3 at Default)").arg(text).arg(now->value(text)).arg(atDefault->value(text));
        why = off.join(QStringLiteral(", "));
        return off.isEmpty();
    };
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_EQ(interfaceScale(), 1.2);
    EXPECT_TRUE(test::eventually([&] { return grownBy(1.2); })) << "at Large: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Default")));
    ASSERT_EQ(interfaceScale(), 1.0);
    EXPECT_TRUE(test::eventually([&] { return grownBy(1.0); })) << "at Default again: " << why.toStdString();
}

// Scrolled down by the wheel, the All page's list fades its top into the paper; scrolled back
// to the top, nothing fades.
TEST_F(MainRoad, TheAllListFadesItsTopOnlyWhileScrolledDown)
{
    // More short ideas than the window holds rows.
    ASSERT_TRUE(writeFixtureWav(memos.source("short.wav"), std::vector<float>(kMusicRate, 0.0f)));
    for (int i = 1; i <= 14; ++i)
        memos.add(QStringLiteral("Idea %1").arg(i), QStringLiteral("short.wav"));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    AllMemosView *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAllByKey(&page));
    MemoList *list = page->list();
    ASSERT_TRUE(test::eventually([&] { return list->verticalScrollBar()->maximum() > 0; }))
        << "the list must run past the window";
    EXPECT_EQ(list->topFadeHeight(), 0) << "at the top nothing fades";
    ASSERT_NO_FATAL_FAILURE(waitForTheListenAndItsRecap());
    ASSERT_NO_FATAL_FAILURE(wheelDownUntilFaded(list));
    // The fade's top row is the paper the page stands on.
    EXPECT_TRUE(test::eventually([&] { return near(topFadeColour(list), Theme::paper.resolve(false), 4); }))
        << topFadeColour(list).name().toStdString();
    // Back to the top by the wheel, a notch at a time as a hand turns it; then the fade eases out.
    QScrollBar *bar = list->verticalScrollBar();
    for (int notch = 0; notch < 40 && bar->value() > bar->minimum(); ++notch) {
        turnTheWheel(list, 120);
        QTest::qWait(20);
    }
    ASSERT_EQ(bar->value(), bar->minimum()) << "the wheel takes the list back to its top";
    EXPECT_TRUE(test::eventually([&] { return !list->scrolledDown() && list->topFadeHeight() == 0; }))
        << "scrolled " << list->scrolledDown() << ", fade " << list->topFadeHeight();
}

// ---- heard words ------------------------------------------------------------------------------
// Words heard sung in a take. On the All page a search for a few of them shows the line under
// the take's card, and a click on the line plays the take from just before the word; a search
// of blanks shows no line. Opened full-window, Ctrl+I goes to the take's panel, which lists
// every heard line with its time.
TEST_F(MainRoadPlaying, ASearchFindsHeardWordsAndTheirLinePlaysTheTakeFromThere)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launchSounding();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    std::optional<Memo> take;
    for (const Memo &m : app->songs().allMemos())
        if (m.title == QStringLiteral("Summer 2"))
            take = m;
    ASSERT_TRUE(take);
    // As listening left it.
    test::fake(app->listener()).lyrics().insert(take->id, {HeardLine::example(QStringLiteral("hold on to the night"), 3.0),
                                             HeardLine::example(QStringLiteral("we were young"), 9.0)});

    press(Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *page = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(page);
    const auto shownLine = [&]() -> LyricHitRow * {
        for (LyricHitRow *row : page->list()->findChildren<LyricHitRow *>())
            if (row->isVisible())
                return row;
        return nullptr;
    };
    EXPECT_FALSE(shownLine());
    QTest::mouseClick(page->searchField(), Qt::LeftButton);
    QTest::keyClicks(page->searchField(), QStringLiteral("to the nig"));
    LyricHitRow *line = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (line = shownLine()) != nullptr; }));
    ASSERT_EQ(page->list()->builtCards().size(), 1);
    EXPECT_EQ(page->list()->builtCards().first()->memo().id, take->id);
    EXPECT_EQ(line->accessibleName(), QStringLiteral("Heard: hold on to the night"));
    EXPECT_EQ(line->accessibleDescription(), QStringLiteral("Plays from to"));
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 30, line->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return app->playing().playingMemo() && app->playing().playingMemo()->id == take->id && player().isPlaying(); }));
    EXPECT_NEAR(player().currentTime(), 3.8 - 0.15, 0.25) << "from just before \"to\"";

    // Blanks: no line.
    QTest::mouseClick(page->searchField(), Qt::LeftButton);
    QTest::keyClick(page->searchField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->searchField(), QStringLiteral("   "));
    EXPECT_EQ(app->memoListArea().search(), QStringLiteral("   "));
    EXPECT_FALSE(shownLine());
    EXPECT_TRUE(page->list()->lyricHits().isEmpty());

    // Full-window, then Ctrl+I: the take's panel with its heard lines.
    click(page, QStringLiteral("Clear"));
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (card = page->list()->cardFor(take->id)) != nullptr; }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    QTest::keyClick(page->list(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer(); }));
    press(Qt::Key_I, Qt::ControlModifier);
    HeardInMemoSection *heard = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        heard = root()->findChild<HeardInMemoSection *>();
        return heard && heard->isVisible();
    }));
    EXPECT_FALSE(app->showingBigPlayer());
    QStringList lines;
    for (QAbstractButton *row : heard->rows())
        lines.append(row->accessibleName());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("hold on to the night, at 0:03"), QStringLiteral("we were young, at 0:09")}));

    // The panel left open through a change of theme draws its lines in the new ink and accent.
    const auto rowsIn = [&](bool dark) {
        const QColor ink = Theme::ink.resolve(dark);
        const QString words = QStringLiteral("rgba(%1,%2,%3,").arg(ink.red()).arg(ink.green()).arg(ink.blue());
        const QColor time = Tint::shared().accentColour().resolve(dark);
        const QList<QAbstractButton *> rows = heard->rows();
        return rows.size() == 2 && std::all_of(rows.cbegin(), rows.cend(), [&](QAbstractButton *row) {
                   const QList<QLabel *> labels = row->findChildren<QLabel *>();
                   return labels.size() == 2 && labels[0]->palette().color(QPalette::WindowText) == time
                          && labels[1]->text().contains(words);
               });
    };
    ASSERT_TRUE(rowsIn(false)) << "light at first";
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Dark")));
    heard = root()->findChild<HeardInMemoSection *>();
    ASSERT_TRUE(heard && heard->isVisible());
    EXPECT_TRUE(test::eventually([&] { return rowsIn(true); })) << "dark after the change";
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Light")));
    EXPECT_TRUE(test::eventually([&] { return rowsIn(false); })) << "light again";
}

// ---- a song's page ----------------------------------------------------------------------------
// Inside, the "Songs" tab, a click on a song card: the song's page fades in over the grid with
// its name, its memo count and its memos by part; the "Songs" pill and then Ctrl+[ go back.

class MainRoadSongPage : public MainRoad
{
protected:
    SongDetail *songPage() const { return qobject_cast<SongDetail *>(root()->currentPage()); }
    bool settledOn(QWidget *page) const
    {
        auto *stack = root()->findChild<PageStack *>();
        return stack && stack->layers().size() == 1 && stack->topPage() == page && page && page->isVisible();
    }
    // Songs by its tab, then its first tile: the Loose ideas page, settled.
    void openLooseIdeas()
    {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid && !grid->tiles().isEmpty());
        QuietTile *loose = grid->tiles().first();
        QTest::mouseClick(loose, Qt::LeftButton, {}, loose->rect().center());
        ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }));
    }
    // Inside over the songwriters' library, the recordings titled `titles` taken out of their
    // songs into Loose ideas as new ones made while Summer's song played here: `made` in the
    // order of `titles`, `played` that song.
    void insideWithLooseMadeWhileSummerPlayed(const QStringList &titles, QList<Memo> *made, QUuid *played)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        for (const QString &title : titles)
            for (const Memo &memo : app->songs().allMemos())
                if (memo.title == title)
                    made->append(memo);
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == QStringLiteral("Summer 2"))
                *played = app->songs().songByMemo().value(memo.id).first;
        ASSERT_EQ(made->size(), titles.size());
        ASSERT_FALSE(played->isNull()) << "Summer's takes make a song";
        for (const Memo &memo : std::as_const(*made)) {
            app->songsPage().moveMemo(memo.id, SongsModel::looseIdeasID());
            app->newMemos().markArrived({memo.id}, app->clock().now());
            app->arrivals().playLog().add(*played, memo.date.addSecs(-600));
        }
    }
    // Inside over the songwriters' library, on the page of the Songs tab's first card.
    void firstSongsPageOfTheSongwriters(QUuid *opened)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        ASSERT_NO_FATAL_FAILURE(openFirstCard(opened));
    }

    void openFirstCard(QUuid *opened)
    {
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid);
        ASSERT_TRUE(test::eventually([&] { return !grid->grid()->cardsInOrder().isEmpty(); }));
        SongCard *card = grid->grid()->cardsInOrder().value(0);
        *opened = card->songID();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }))
            << "song page " << app->showingSongPage() << ", layers "
            << [&] {
                   std::string out;
                   auto *stack = root()->findChild<PageStack *>();
                   for (const PageStack::Layer &l : stack->layers())
                       out += std::to_string(l.id) + ":" + std::to_string(int(l.key.kind)) + (stack->revealed().contains(l.id) ? "r " : " ");
                   return out + " settled " + std::to_string(stack->settled());
               }() << ", shown "
            << (root()->currentPage() ? root()->currentPage()->objectName().toStdString() : "none");
    }
};

// A later start that can't read the Voice Memos list, nor has any earlier read of it: the songs'
// cards and pages say the list couldn't be read, where "No memos yet" or "0 memos" would read as
// lost work, and say nothing of parts the song lacks.
TEST_F(MainRoadSongPage, WhileTheVoiceMemosListCantBeReadTheSongsSayWhyTheirMemosArentShown)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    // A song one of whose takes was first known by its file name, for the pick-up card below.
    ASSERT_FALSE(app->songs().state().songs.isEmpty());
    SortState byName = app->songs().state();
    Song &picked = byName.songs.first();
    ASSERT_GE(picked.memoIDs.size(), 2);
    const QString firstTake = QFileInfo(app->songs().memos().value(picked.memoIDs.first()).url).fileName();
    ASSERT_FALSE(firstTake.isEmpty());
    picked.memoIDs.first() = firstTake;
    MemoLibrary::forgetLastGoodReadsForTesting();
    QFile::remove(stateFileLocation(QStringLiteral("voicememoslist.json")));
    test::WithoutCopyPlaces without(true);
    launch();
    waitForScreen(Screen::songs);
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    const qsizetype songs = app->songs().state().songs.size();
    ASSERT_GT(songs, 0);
    ASSERT_TRUE(test::eventually([&] { return grid->grid()->cardsInOrder().size() == songs; }));
    for (SongCard *card : grid->grid()->cardsInOrder()) {
        SCOPED_TRACE(card->shownName().toStdString());
        EXPECT_EQ(card->countLine(), SongsModel::outOfSightLine());
        EXPECT_EQ(card->needsLine(), QString());
    }
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(openFirstCard(&opened));
    SongDetail *page = songPage();
    EXPECT_EQ(page->band()->countLabel()->text(), SongsModel::outOfSightLine());
    EXPECT_TRUE(page->band()->countLabel()->isVisible());
    for (const QLabel *label : page->findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text().startsWith(QStringLiteral("Needs a"))) << label->text().toStdString();
    // The page's empty line says why, where it would say the song has no memos.
    const EmptyPageLine *line = page->findChild<EmptyPageLine *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(line->textRect().isEmpty());
    EXPECT_EQ(line->accessibleName(), QStringLiteral("I couldn't read the Voice Memos list, so these memos can't be shown yet. "
                                                     "They come back once it reads."));

    // Home's pick-up card, for a song with a take in sight and the rest out of it, says why the
    // rest aren't there.
    ASSERT_TRUE(writeStateBytes(QStringLiteral("sort.json"), encodeSortFile(byName)).ok());
    launch();
    waitForScreen(Screen::songs);
    click(root()->topBar(), QStringLiteral("Home"));
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    ASSERT_TRUE(test::eventually([&] { return home->pickUpCard() && home->pickUpCard()->isVisible(); }));
    EXPECT_EQ(home->pickUpCard()->songID(), picked.id);
    EXPECT_EQ(home->pickUpCard()->statusLine(), SongsModel::outOfSightLine() + QLatin1Char('.'));
}

// Alt+Left, this desktop's back key, typed to the window steps back as "‹ Songs" does: from the
// Loose ideas page and from a song's page to the Songs grid; on the grid it does nothing more.
TEST_F(MainRoadSongPage, AltLeftGoesBackFromLooseIdeasAndASongsPageToTheSongs)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    const auto altLeft = [] {
        QWidget *active = QApplication::activeWindow();
        QTest::keyClick(active ? active->windowHandle() : QGuiApplication::focusWindow(), Qt::Key_Left, Qt::AltModifier);
        QCoreApplication::processEvents();
    };
    const auto onTheGrid = [&] {
        return !app->showingSongPage() && root()->currentPage() && root()->currentPage()->findChild<SongsGridPage *>();
    };
    ASSERT_NO_FATAL_FAILURE(openLooseIdeas());
    ASSERT_EQ(songPage()->shownSongID(), SongsModel::looseIdeasID());
    altLeft();
    EXPECT_TRUE(test::eventually(onTheGrid)) << "back to the Songs grid from Loose ideas";

    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(openFirstCard(&opened));
    altLeft();
    EXPECT_TRUE(test::eventually(onTheGrid)) << "back to the Songs grid from a song's page";
    altLeft();
    EXPECT_TRUE(onTheGrid()) << "the grid stays";
    EXPECT_EQ(app->tab(), AppTab::songs);
}

TEST_F(MainRoadSongPage, ASongCardOpensItsPageAndTheWayBackLeadsToTheGrid)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    SongDetail *page = songPage();
    EXPECT_EQ(page->shownSongID(), opened);
    EXPECT_EQ(page->band()->nameLabel()->text(), app->songs().songName(opened));
    EXPECT_TRUE(page->band()->nameLabel()->isVisible());
    const QList<Memo> songMemos = app->songs().memosOfSong(opened);
    ASSERT_FALSE(songMemos.isEmpty());
    EXPECT_EQ(page->band()->countLabel()->text(), SongHeadingBand::countText(songMemos.size()));
    // Every memo of the song stands in one of the page's sections.
    QStringList listed;
    for (const MemoSection &section : page->sections(songMemos))
        for (const Memo &memo : section.memos)
            listed.append(memo.id);
    EXPECT_EQ(listed.size(), songMemos.size());
    auto *list = qobject_cast<MemoList *>(page->memoList());
    ASSERT_TRUE(list) << "the memo list, not a stand-in";
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->allMemos().size(), songMemos.size());
    EXPECT_TRUE(test::eventually([&] { return !list->builtCards().isEmpty(); })) << "its memos show as cards";

    // A memo row's right click opens its menu once, found where every other menu place is; the
    // menu key opens it too, and Ctrl with a left click only ticks.
    MemoCard *row = list->builtCards().first();
    EXPECT_TRUE(row->findChild<BrandMenuCatcher *>()) << "the row is a menu place";
    const qint64 openedBefore = BrandMenuController::openCount;
    QTest::mouseClick(row, Qt::RightButton, {}, row->faceRect().center().toPoint());
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    EXPECT_EQ(BrandMenuController::openCount, openedBefore + 1) << "one menu for one right click";
    EXPECT_TRUE(BrandMenuController::current()->indexOfTitle(QStringLiteral("Info"), false)) << "the memo menu";
    BrandMenuController::current()->close(false, QString());
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, row->rect().center(), row->mapToGlobal(row->rect().center()));
    QApplication::sendEvent(row, &menuKey);
    ASSERT_TRUE(BrandMenuController::current());
    BrandMenuController::current()->close(false, QString());
    QTest::mouseClick(row, Qt::LeftButton, Qt::ControlModifier, row->faceRect().center().toPoint());
    EXPECT_FALSE(BrandMenuController::current());

    // The "Songs" pill goes back to the grid.
    click(page, QStringLiteral("Back to Songs"));
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    ASSERT_TRUE(test::eventually([&] { return settledOn(root()->currentPage()); }));
    expectInsideOn(QStringLiteral("SongsPage"));

    // And Ctrl+[ from the page does too.
    openFirstCard(&opened);
    QTest::keyClick(window(), Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    ASSERT_TRUE(test::eventually([&] { return settledOn(root()->currentPage()); }));
    expectInsideOn(QStringLiteral("SongsPage"));
}

// A song's page is washed in the song's colour: scrolled down by the wheel, its list fades its
// top into that wash, not into the plain paper, in the light and in the dark.
TEST_F(MainRoadSongPage, ASongPagesListFadesItsTopIntoTheSongsWashInLightAndDark)
{
    // More takes of Summer than the page holds rows.
    for (int take = 3; take <= 14; ++take)
        memos.add(QStringLiteral("Summer %1").arg(take), QStringLiteral("summer.wav"));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    ASSERT_NO_FATAL_FAILURE(waitForTheListenAndItsRecap());
    SongCard *card = nullptr;
    ASSERT_NO_FATAL_FAILURE(songCardOnTheSongsTab(
        [&](const QUuid &id) { return app->songs().songName(id) == QLatin1String("Summer"); }, &card))
        << "the takes make the song Summer";
    const QUuid summer = card->songID();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }));
    auto *list = qobject_cast<MemoList *>(songPage()->memoList());
    ASSERT_TRUE(list);
    // A shorter window, as a user drags it, so the takes run past it.
    resizeWindow(1280, 560);
    ASSERT_TRUE(test::eventually([&] { return list->verticalScrollBar()->maximum() > 0; }))
        << "the list runs past the window: " << app->songs().memosOfSong(summer).size() << " memos, "
        << list->viewport()->height() << " high";
    EXPECT_EQ(list->topFadeHeight(), 0) << "at the top nothing fades";
    ASSERT_NO_FATAL_FAILURE(wheelDownUntilFaded(list));

    const SongColour colour = app->songsPage().songColour(summer);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) {
            ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Dark")));
        }
        const QColor wash = songWashColour(colour, dark);
        ASSERT_FALSE(near(wash, Theme::paper.resolve(dark), 4)) << "the wash stands apart from the paper";
        EXPECT_TRUE(test::eventually([&] { return near(topFadeColour(list), wash, 4); }))
            << "the fade's top " << topFadeColour(list).name().toStdString() << ", the wash " << wash.name().toStdString();
        // The scroll bar's groove beside it is the wash too: down its middle no paper shows.
        const auto grooveIsTheWash = [&] {
            const QImage bar = list->verticalScrollBar()->grab().toImage();
            bool washed = false;
            for (int y = 0; y < bar.height(); ++y) {
                const QColor c = bar.pixelColor(bar.width() / 2, y);
                if (near(c, Theme::paper.resolve(dark), 2))
                    return false;
                washed = washed || near(c, wash, 4);
            }
            return washed;
        };
        EXPECT_TRUE(test::eventually(grooveIsTheWash, 3000));
        EXPECT_TRUE(list->scrolledDown());
    }
}

// A song card's "Rename" opens the song's page with its name field editing and the keys in it:
// what is typed and Return name the song. A double click on the page's title, whose tip says it
// renames, opens the song's panel with its first click and starts the same editing with its
// second; Esc there keeps the name.
TEST_F(MainRoadSongPage, ACardsRenameAndADoubleClickOnTheTitleEditTheSongsName)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    SongCard *card = nullptr;
    ASSERT_NO_FATAL_FAILURE(songCardOnTheSongsTab([](const QUuid &) { return true; }, &card));
    const QUuid songID = card->songID();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    QTest::mouseClick(card, Qt::RightButton, {}, card->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> rename = menu->indexOfTitle(QStringLiteral("Rename"), false);
    ASSERT_TRUE(rename);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(menu->rowFrame(*rename, false)->center().toPoint()));
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }));
    SongDetail *page = songPage();
    EXPECT_EQ(page->shownSongID(), songID);
    QLineEdit *field = page->band()->nameField();
    const auto editing = [&] { return field->isVisible() && QApplication::focusWidget() == field; };
    // Once the page has settled and its list has answered the page's call for the keys, they
    // are the field's.
    ASSERT_TRUE(test::eventually([&] { return settledOn(page) && !app->navigation().wantsSongFocus(); }));
    ASSERT_TRUE(test::eventually(editing)) << "the name field is open with the keys in it";
    EXPECT_EQ(field->text(), app->songs().songName(songID));
    EXPECT_EQ(field->selectedText(), field->text()) << "the name is ready to be typed over";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Porch Light"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(app->songs().songName(songID), QStringLiteral("Porch Light"));
    // Back on screen, the title is laid out again at the new name's width, and all of it shows.
    ASSERT_TRUE(test::eventually([&] { return page->band()->nameLabel()->isVisible() && !field->isVisible(); }));
    EXPECT_EQ(page->band()->nameLabel()->text(), QStringLiteral("Porch Light"));

    QLabel *title = page->band()->nameLabel();
    EXPECT_TRUE(title->toolTip().contains(QStringLiteral("Double click to rename")));
    // A double click as the window system gives it: a click, then a press read as the second.
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(test::eventually(editing)) << "a double click on the title opens its field";
    EXPECT_EQ(app->detail(), Detail::song(songID)) << "its first click opened the song's panel";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Not this"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return title->isVisible() && !field->isVisible(); }));
    EXPECT_EQ(app->songs().songName(songID), QStringLiteral("Porch Light")) << "Esc keeps the name";
}

// The window made narrow as the user does, by its size: a click on the song's title waits out
// the double-click time before its panel comes as a sheet over the page (the sheet would take
// the second click of a double click for itself), and a double click renames with no sheet.
TEST_F(MainRoadSongPage, InANarrowWindowTheTitlesClickWaitsOutADoubleClickBeforeItsPanelComesAsASheet)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    // Once the window has taken the frame it opens with, the user makes it narrow.
    ASSERT_TRUE(test::eventually([&] { return window()->frameSettled(); }, 5000));
    resizeWindow(window()->minimumWidth(), 720);
    ASSERT_TRUE(test::eventually([&] { return window()->width() == window()->minimumWidth() && app->navigation().narrowWindow(); }))
        << "a window " << window()->width() << " wide";
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    SongDetail *page = songPage();
    ASSERT_TRUE(page && page->shownSongID() == opened);
    QLabel *title = page->band()->nameLabel();
    ASSERT_TRUE(test::eventually([&] { return settledOn(page) && title->isVisible(); }));
    const int doubleClick = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const auto panelSheet = [&] { return sheet(QStringLiteral("PanelSheet")); };

    QElapsedTimer since;
    since.start();
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    EXPECT_FALSE(app->detail()) << "no panel while a second click may still come";
    EXPECT_FALSE(panelSheet());
    QDialog *shown = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (shown = panelSheet()) && shown->findChild<SongDetailPanel *>(); }))
        << "then the song's panel comes as a sheet";
    EXPECT_GE(since.elapsed(), doubleClick);
    EXPECT_EQ(app->detail(), Detail::song(opened));
    // The keys go to the sheet once the window system has given it them, and back to the
    // window once it has given them back: a focus change still on its way would take the
    // keys from the name field the double click below opens, and so end the rename.
    ASSERT_TRUE(test::eventually([&] { return QGuiApplication::focusWindow() == shown->windowHandle(); }));
    QTest::keyClick(shown, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !panelSheet() && !app->detail(); }));
    window()->activateWindow();
    ASSERT_TRUE(test::eventually([&] {
        return QGuiApplication::focusWindow() == window()->windowHandle() && QApplication::activeWindow() == window();
    }));

    // A double click as the window system gives it: a click, then a press read as the second.
    QLineEdit *field = page->band()->nameField();
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(test::eventually([&] { return field->isVisible() && QApplication::focusWidget() == field; }))
        << "a double click on the title opens its field";
    // Past the double-click time no sheet has come over the field.
    bool waited = false;
    QTimer::singleShot(doubleClick, [&] { waited = true; });
    ASSERT_TRUE(test::eventually([&] { return waited; }));
    EXPECT_FALSE(panelSheet());
    EXPECT_FALSE(app->detail());
    const QString longName = QStringLiteral("Narrow Road Past The Harbour Lights And Home Again");
    QTest::keyClicks(field, longName);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(app->songs().songName(opened), longName);
    // Too long for the narrow band, the name is cut at its end, clear of the buttons beside it.
    ElidedLabel *name = page->band()->nameLabel();
    ASSERT_TRUE(test::eventually([&] { return name->isVisible() && name->fullText() == longName; }));
    EXPECT_TRUE(name->text().size() > 1 && name->text().endsWith(QChar(0x2026))
                && longName.startsWith(name->text().chopped(1)))
        << name->text().toStdString();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    auto *info = page->band()->findChild<SongInfoButton *>();
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_LE(name->mapTo(page->band(), QPoint(name->width(), 0)).x(), info->mapTo(page->band(), QPoint(0, 0)).x());

    // The offer to carry the new name into the memos' names shows its whole question and both
    // its buttons in the corner, and Not now puts it away.
    SongRenameCard *offer = root()->cornerStack()->renameCard();
    ASSERT_TRUE(test::eventually([&] { return offer->isVisible() && offer->text().endsWith(QStringLiteral(" to ") + longName + QStringLiteral("?")); }))
        << "offered: " << offer->text().toStdString();
    QLabel *question = offer->questionLabel();
    EXPECT_TRUE(test::eventually([&] { return question->height() >= question->heightForWidth(question->width()); }))
        << question->height() << " high for lines " << question->heightForWidth(question->width()) << " high";
    for (QWidget *button : {static_cast<QWidget *>(offer->notNowButton()), static_cast<QWidget *>(offer->updateButton())})
        EXPECT_TRUE(offer->rect().contains(button->geometry()));
    const auto names = app->songs().names();
    QTest::mouseClick(offer->notNowButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return !offer->isVisible(); }));
    EXPECT_EQ(app->songs().names(), names) << "Not now leaves the memos' names";
}

// In a wide window a double click on a song page's title opens the song's panel with its first
// click while its second starts the rename: the panel, fading in as the name is typed and
// saved, ends wholly drawn, under the new name.
TEST_F(MainRoadSongPage, ATitlesDoubleClickRenamesAndItsPanelEndsSolidUnderTheNewName)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    resizeWindow(1280, 800);
    ASSERT_TRUE(test::eventually([&] { return root()->findChild<SongsScreen *>()->width() == 1280; }));
    ASSERT_FALSE(app->navigation().narrowWindow()) << "1280 wide holds the panel at the side";
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    SongDetail *page = songPage();
    QLabel *title = page->band()->nameLabel();
    QLineEdit *field = page->band()->nameField();
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    // The second click of the pair comes as the panel the first one opened is fading in, with
    // the page's own changes of the moment going on around it.
    QWidget *side = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        side = root()->findChild<QWidget *>(QStringLiteral("SidePanel"));
        return side && side->isVisible() && wholeFade(side) > 0 && wholeFade(side) < 1;
    })) << "the first click's panel fades in";
    QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(test::eventually([&] { return field->isVisible() && QApplication::focusWidget() == field; }));
    QTest::keyClicks(field, QStringLiteral("Porch Light"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(app->songs().songName(opened), QStringLiteral("Porch Light"));

    auto *panel = side->findChild<SongDetailPanel *>();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_TRUE(test::eventually([&] { return wholeFade(side) == 1.0; }))
        << "the panel's fade ended at " << wholeFade(side);
    EXPECT_EQ(side->geometry().right(), root()->findChild<SongsScreen *>()->rect().right())
        << "and its slide at the window's edge";
    EXPECT_EQ(panel->nameLabel()->text(), QStringLiteral("Porch Light"));
    EXPECT_TRUE(panel->nameLabel()->isVisible());
}

// Large picked in Settings while a song's page shows: the page is laid out at the new size at
// once, its name grown and its buttons each given what they need, and so are the song cards of
// the Songs page behind it when the user goes back.
TEST_F(MainRoadSongPage, LargeFromSettingsLaysOutTheOpenPagesAgainAtOnce)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    SongDetail *page = songPage();
    ASSERT_TRUE(page->band()->hearButton() && page->band()->helpFinishButton());
    const double titleSize = page->band()->nameLabel()->font().pointSizeF();
    // The Theme page of Settings holds the interface size too.
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_EQ(InterfaceScale::shared().value(), 1.2);
    EXPECT_TRUE(test::eventually([&] { return std::abs(page->band()->nameLabel()->font().pointSizeF() - titleSize * 1.2) < 0.01; }))
        << "the song's name grows with the rest";
    // Given at least the size it asks for now, at the new scale.
    const auto whole = [](QWidget *w) {
        const QSize needs = w->sizeHint();
        return w->isVisible() && w->width() >= needs.width() && w->height() >= needs.height();
    };
    EXPECT_TRUE(test::eventually([&] { return whole(page->band()->hearButton()); })) << "Hear it as a song";
    EXPECT_TRUE(test::eventually([&] { return whole(page->band()->helpFinishButton()); })) << "Help me finish";

    // At Large a window 1280 wide is too narrow for the side panel, which comes as a sheet
    // instead: a double click on the title still renames; no sheet comes over the field.
    // Once the window has taken the frame it opens with, or that frame undoes the resize.
    ASSERT_TRUE(test::eventually([&] { return window()->frameSettled(); }, 5000));
    resizeWindow(1280, window()->height());
    ASSERT_TRUE(test::eventually([&] { return window()->width() == 1280 && app->navigation().narrowWindow(); }))
        << window()->width();
    window()->activateWindow(); // the offscreen platform gives no activation back when Settings closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QLabel *title = page->band()->nameLabel();
    QLineEdit *field = page->band()->nameField();
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(test::eventually([&] { return field->isVisible() && QApplication::focusWidget() == field; }))
        << "the name field is open with the keys in it";
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return title->isVisible(); }));
    EXPECT_FALSE(app->detail()) << "no panel came over the rename";

    click(page, QStringLiteral("Back to Songs"));
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage() && settledOn(root()->currentPage()); }));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid && !grid->grid()->cardsInOrder().isEmpty());
    for (SongCard *card : grid->grid()->cardsInOrder())
        EXPECT_TRUE(test::eventually([&] { return whole(card); })) << "a song card, whole";
}

// Large picked in Settings: every text the pages draw grows with the rest, the Songs page's
// This week strip and messy-names strip, the song's panel, the first-visit intros and the
// connections nudge as well as the headings, on each page the user goes to by its tab or its
// card, and in Settings.
TEST_F(MainRoadSongPage, AtLargeEveryTextOfEveryPageIsDrawnLarger)
{
    // Two takes of Summer from this week, for the Songs page's strip; the folder is read by
    // today's date too. Ten takes under the recorder's own names, for the messy-names strip.
    clock.setNow(QDateTime::currentDateTimeUtc());
    for (const int daysAgo : {1, 2}) {
        VoiceMemoRecording take;
        take.title = QStringLiteral("Summer %1").arg(2 + daysAgo);
        take.fileName = *take.title + QStringLiteral(".m4a");
        take.sourceAudio = memos.source(QStringLiteral("summer.wav"));
        take.date = QDateTime::currentDateTimeUtc().addDays(-daysAgo);
        memos.folder.add(take);
    }
    for (int n = 2; n <= 11; ++n)
        memos.add(QStringLiteral("New Recording %1").arg(n), QStringLiteral("night.wav"));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    // By the top bar's tabs, which stay in reach while a page's first-visit intro is up; the
    // Connections tab is heard with its count of unanswered ones.
    const auto byTab = [&](const QString &tab, const QString &page) {
        if (app->showingSongPage())
            click(songPage(), QStringLiteral("Back to Songs"));
        QString named = tab;
        for (auto *b : root()->topBar()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->accessibleName().startsWith(tab + QStringLiteral(", ")))
                named = b->accessibleName();
        click(root()->topBar(), named);
        expectInsideOn(page);
        EXPECT_TRUE(test::eventually([&] { return settledOn(root()->currentPage()); })) << page.toStdString();
    };

    // First with nothing sorted ("Not now" on the greeting): the empty Songs page's line and the
    // gap above it follow each switch, with the page open through it or opened after it.
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);
    const QString noSongs = QStringLiteral("No songs yet. Memos that belong together will show up here.");
    // The empty line's drawn size and the gap above it, once it shows.
    const auto emptyLine = [&]() -> std::optional<std::pair<double, int>> {
        auto *grid = root()->currentPage() ? root()->currentPage()->findChild<SongsGridPage *>() : nullptr;
        for (QLabel *line : grid ? grid->findChildren<QLabel *>() : QList<QLabel *>())
            if (line->isVisible() && line->text() == noSongs)
                if (const QList<test::TextRun> runs = test::textRunsOf(line); !runs.isEmpty())
                    return std::pair(runs.first().pixels, line->y());
        return std::nullopt;
    };
    byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
    std::optional<std::pair<double, int>> empty;
    ASSERT_TRUE(test::eventually([&] { return (empty = emptyLine()).has_value(); })) << "Songs shows its empty line";
    EXPECT_EQ(empty->second, 28);
    const struct
    {
        const char *size;
        double scale;
        bool open; // the page is up through the switch, else opened from Home after it
    } switches[] = {{"Large", 1.2, true}, {"Default", 1.0, false}, {"Large", 1.2, false}, {"Default", 1.0, true}};
    for (const auto &to : switches) {
        SCOPED_TRACE(std::string(to.open ? "open through the switch to " : "opened after the switch to ") + to.size);
        if (!to.open)
            byTab(QStringLiteral("Home"), QStringLiteral("HomeView"));
        ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QString::fromLatin1(to.size)));
        if (!to.open)
            byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
        std::optional<std::pair<double, int>> now;
        EXPECT_TRUE(test::eventually([&] {
            now = emptyLine();
            return now && std::abs(now->first - empty->first * to.scale) < 0.05 && std::abs(now->second - 28 * to.scale) < 1;
        })) << "the empty line drawn at " << (now ? now->first : 0) << " (" << empty->first << " at Default), "
            << (now ? now->second : 0) << " below the gap's top";
    }
    // Launched again, the greeting asks once more: sorted into songs this time.
    // The nudge comes a moment after Home shows instead of half a minute.
    Defaults::shared().setValue(QStringLiteral("devNudgeAfter"), 0.3);
    launch();
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(20'000));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    // A take left loose that sounds like its song: a connection for the Connections page and
    // the nudge.
    const Connection found = leaveATakeLooseThatSoundsLikeItsSong(app->songs().state().songs.first());
    const auto connectionRounds = [&] {
        const QStringList lines = log.lines();
        return std::count_if(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith(QStringLiteral("Connections: ")); });
    };
    // The intros and the nudge come once in a lifetime: each reading finds them new.
    const auto asIfNew = [] {
        for (const char *key : {"connectionsBannerHidden", "soundsIntroSeen", "connectionsNudged"})
            Defaults::shared().setValue(QString::fromLatin1(key), false);
    };
    resizeWindow(kOpenedSize);
    struct Stop
    {
        QString name;
        std::function<QWidget *()> go; // the window to read, once the page is up
        std::function<void()> after = {};
        QStringList among = {}; // beginnings of texts the reading holds (a wrapped text is read by its lines)
    };
    // A first visit's intro, read with its page, is answered before going on.
    const auto intro = [&] {
        EXPECT_TRUE(test::eventually([&] {
            auto *up = root()->currentPage()->findChild<ConnectionsIntro *>();
            return up && up->present() && up->isVisible() && button(up->card(), QStringLiteral("Got it"));
        })) << "the page's intro is up";
        return window();
    };
    const auto answerIntro = [&] {
        if (QWidget *gotIt = button(root()->currentPage(), QStringLiteral("Got it")))
            QTest::mouseClick(gotIt, Qt::LeftButton);
        EXPECT_TRUE(test::eventually([&] { return !app->navigation().introUp(); }));
    };
    const auto nudge = [&]() -> ConnectionsNudgeCard * {
        auto *card = root()->findChild<ConnectionsNudgeCard *>();
        return card && card->isVisible() ? card : nullptr;
    };
    const QList<Stop> stops = {
        // Home shown again once the connection is there; the nudge comes into its corner.
        {QStringLiteral("Home"),
         [&] {
             byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
             byTab(QStringLiteral("Home"), QStringLiteral("HomeView"));
             EXPECT_TRUE(test::eventually([&] {
                 auto *host = root()->findChild<CornerCardHost *>();
                 return nudge() && host && host->shown() == 1.0;
             }, 5000)) << "the connections nudge";
             return window();
         },
         [&] {
             if (ConnectionsNudgeCard *card = nudge())
                 click(card, QStringLiteral("Close"));
             EXPECT_TRUE(test::eventually([&] { return !nudge(); }));
         },
         {QStringLiteral("Old ideas that sound"), QStringLiteral("Take a look")}},
        {QStringLiteral("Connections"),
         [&] {
             byTab(QStringLiteral("Connections"), QStringLiteral("ConnectionsPage"));
             return intro();
         },
         answerIntro,
         {QStringLiteral("Each card is two memos"), QStringLiteral("car park melody"), QStringLiteral("September")}},
        {QStringLiteral("Sounds"),
         [&] {
             byTab(QStringLiteral("Sounds"), QStringLiteral("SoundsPage"));
             return intro();
         },
         answerIntro,
         {QStringLiteral("Every memo, grouped by"), QStringLiteral("I listened to every memo.")}},
        {QStringLiteral("All"), [&] { byTab(QStringLiteral("All"), QStringLiteral("AllPage")); return window(); }},
        {QStringLiteral("Songs"),
         [&]() -> QWidget * {
             byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
             auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
             EXPECT_TRUE(test::eventually([&] {
                 for (auto *card : grid->findChildren<FinishCard *>())
                     if (card->isVisible() && card->accessibleName() == QLatin1String("This week"))
                         return true;
                 return false;
             })) << "the This week strip";
             EXPECT_TRUE(test::eventually([&] { return root()->messyBanner()->isVisible(); }, 5000))
                 << "the messy-names strip";
             return window();
         },
         {},
         {QStringLiteral("Tidy them")}},
        {QStringLiteral("Summer's page and panel"),
         [&]() -> QWidget * {
             SongCard *card = nullptr;
             songCardOnTheSongsTab([&](const QUuid &id) { return app->songs().songName(id) == QLatin1String("Summer"); },
                                   &card);
             if (!card)
                 return nullptr;
             QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
             EXPECT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }));
             auto *info = songPage()->findChild<SongInfoButton *>();
             QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
             EXPECT_TRUE(test::eventually([&] {
                 QWidget *side = root()->findChild<QWidget *>(QStringLiteral("SidePanel"));
                 return side && side->findChild<SongDetailPanel *>() && wholeFade(side) == 1.0;
             })) << "the song's panel, solid";
             return window();
         }},
        {QStringLiteral("Settings"),
         [&]() -> QWidget * {
             // The song's panel closed by its button first, so no page after it shows it.
             if (QWidget *side = root()->findChild<QWidget *>(QStringLiteral("SidePanel")))
                 click(side, QStringLiteral("Close"));
             EXPECT_TRUE(test::eventually([&] { return !root()->findChild<QWidget *>(QStringLiteral("SidePanel")); }));
             SettingsWindow *settings = nullptr;
             openSettingsByKey(&settings);
             click(settings, QStringLiteral("Theme"));
             return settings;
         }},
    };
    const auto closeSettings = [&] {
        if (QWidget *settings = shownSettingsWindow()) {
            settings->activateWindow();
            QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
            ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
        }
    };
    // What a stop draws. An open intro's card is under its fade, which a reading of the window
    // passes over: it is read by itself, once it has grown in.
    const auto reading = [&](QWidget *shown) {
        test::DrawnTextSizes read = test::drawnTextSizes(shown);
        for (auto *up : shown->findChildren<ConnectionsIntro *>())
            if (up->isVisible() && up->present()) {
                // Read once the card has grown in, as it stands after its fade.
                EXPECT_TRUE(test::eventually([up] { return up->cardScale() >= 1; }));
                const test::DrawnTextSizes card = test::drawnTextSizes(up->card());
                for (auto it = card.cbegin(); it != card.cend(); ++it)
                    read[it.key()] << it.value();
            }
        for (QList<double> &each : read)
            std::sort(each.begin(), each.end());
        return read;
    };
    // A text by its beginning, at the size of its first line: at another size a wrapped text
    // breaks at other words, so its lines read as other texts.
    const auto sizeOf = [](const test::DrawnTextSizes &read, const QString &beginning) -> std::optional<double> {
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            if (it.key().startsWith(beginning))
                return it->last();
        return std::nullopt;
    };
    const auto holds = [&](const Stop &stop, const test::DrawnTextSizes &read) {
        for (const QString &text : stop.among)
            EXPECT_TRUE(sizeOf(read, text)) << stop.name.toStdString() << " draws \"" << text.toStdString() << "\"";
    };
    // Those of a stop's texts that did not grow from `before` to `after`.
    const auto notGrown = [&](const Stop &stop, const test::DrawnTextSizes &before, const test::DrawnTextSizes &after) {
        QStringList stayed = test::textsThatDidNotGrow(before, after, 1.15);
        for (const QString &text : stop.among) {
            const std::optional<double> was = sizeOf(before, text), is = sizeOf(after, text);
            if (was && is && *is < *was * 1.15 - 0.01)
                stayed << QStringLiteral("\"%1…\" (%2 -> %3)").arg(text).arg(*was).arg(*is);
        }
        return stayed;
    };
    QHash<QString, test::DrawnTextSizes> atDefault;
    for (const Stop &stop : stops) {
        SCOPED_TRACE(stop.name.toStdString() + " at Default");
        QWidget *shown = stop.go();
        ASSERT_TRUE(shown) << stop.name.toStdString();
        atDefault.insert(stop.name, reading(shown));
        EXPECT_FALSE(atDefault.value(stop.name).isEmpty()) << stop.name.toStdString() << " draws texts";
        holds(stop, atDefault.value(stop.name));
        if (stop.after)
            stop.after();
    }
    // The messy-names strip's line, as it reads with this library's count.
    const QString messyLine = root()->messyBanner()->text();
    EXPECT_TRUE(atDefault.value(QStringLiteral("Songs")).contains(messyLine)) << messyLine.toStdString();
    ASSERT_NO_FATAL_FAILURE(closeSettings());
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_EQ(InterfaceScale::shared().value(), 1.2);
    // Switched while the pages are open, then launched again at Large.
    for (const bool relaunched : {false, true}) {
        asIfNew();
        if (relaunched) {
            const auto rounds = connectionRounds();
            wiring.reset();
            app.reset();
            // This week was on screen, so a launch later the same week leaves it away; its
            // mark is taken off for the card to be read again at Large.
            ProgressFile progress = loadProgressFile();
            ASSERT_TRUE(progress.weekShown.has_value()) << "the card was seen";
            progress.weekShown.reset();
            writeState(QString::fromLatin1(ProgressFile::kFileName), progress);
            launch();
            waitForScreen(Screen::songs);
            resizeWindow(kOpenedSize);
            ASSERT_EQ(InterfaceScale::shared().value(), 1.2);
            ASSERT_TRUE(test::eventually([&] { return button(root()->topBar(), QStringLiteral("Home")); }))
                << "the tabs are up, on " << screenName().toStdString();
            // The launch's listen works the connections out afresh; the loose take's is put back
            // once it has.
            ASSERT_TRUE(test::eventually([&] { return connectionRounds() > rounds && app->listener().isIdle(); }, 20'000));
            ConnectionsFile file = app->relations().connectionsFile();
            file.connections = {found};
            app->relations().setConnectionsFile(file);
        }
        for (const Stop &stop : stops) {
            SCOPED_TRACE(stop.name.toStdString() + (relaunched ? " launched at Large" : " after Large was picked"));
            QWidget *shown = stop.go();
            ASSERT_TRUE(shown) << stop.name.toStdString();
            // A page lays itself out again a moment after the change.
            QStringList stayed;
            test::DrawnTextSizes read;
            EXPECT_TRUE(test::eventually([&] {
                read = reading(shown);
                stayed = notGrown(stop, atDefault.value(stop.name), read);
                return stayed.isEmpty();
            }, 2000)) << stop.name.toStdString() << " keeps texts at their Default size: "
                      << stayed.join(QStringLiteral(", ")).toStdString();
            holds(stop, read);
            if (stop.name == QLatin1String("Songs"))
                EXPECT_TRUE(read.contains(messyLine)) << messyLine.toStdString();
            if (stop.after)
                stop.after();
        }
        ASSERT_NO_FATAL_FAILURE(closeSettings());
    }
}

// On a song page Ctrl+E is the File menu's Export…, the whole library's; the song's own panel
// exports the song. Each chooser says what it copies; the panel tells where the song's memos
// live by the Recordings folder's name.
TEST_F(MainRoadSongPage, ExportingFromASongPageAsksForTheLibraryOrTheSongAndThePanelNamesTheFolder)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    const auto chooserSays = [&](const QString &title, const QString &format) {
        QDialog *chooser = nullptr;
        if (!test::eventually([&] { return (chooser = sheet(QStringLiteral("ExportSheet"))) != nullptr; }))
            return ::testing::AssertionFailure() << "no export sheet";
        QStringList lines;
        for (QLabel *label : chooser->findChildren<QLabel *>())
            if (label->isVisible())
                lines << label->text();
        if (!lines.contains(title) || !lines.contains(format))
            return ::testing::AssertionFailure() << lines.join(QStringLiteral(" | ")).toStdString();
        QTest::mouseClick(button(chooser, QStringLiteral("Cancel")), Qt::LeftButton);
        if (!test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }))
            return ::testing::AssertionFailure() << "Cancel leaves the chooser up";
        return ::testing::AssertionSuccess();
    };
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(chooserSays(QStringLiteral("Export"), QStringLiteral("Copies your songs into a folder, one folder per song, "
                                                                     "named and tidy. Your originals stay where they are.")))
        << "Ctrl+E exports every song";

    auto *info = songPage()->findChild<SongInfoButton *>();
    ASSERT_TRUE(info && info->isVisible());
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    SongDetailPanel *panel = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        panel = root()->findChild<SongDetailPanel *>();
        return panel && panel->isVisible();
    })) << "the song's panel opens";
    Fact *where = panel->fact(QStringLiteral("Where its memos live"));
    ASSERT_TRUE(where);
    EXPECT_EQ(where->value(), QFileInfo(QDir::cleanPath(memos.folder.path())).fileName())
        << "the folder they were read from, not a program of another computer";
    ASSERT_TRUE(panel->exportButton()->isEnabled());
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(chooserSays(QStringLiteral("Export ") + app->songs().songName(opened),
                            QStringLiteral("Copies this song into a folder, named and tidy. Your originals stay where they are.")));
}

// A song exported as WAV from its panel onto a disk with room for one recording: the sheet says
// the disk is full, never "Done.", and no original stands in for a WAV. Exported again once the
// disk is read only, the take already there is told as such and nothing as copied.
TEST_F(MainRoadSongPage, ASongExportedAsWAVOntoADiskThatFillsSaysTheDiskIsFull)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    const qsizetype takes = app->songs().memosOfSong(opened).size();
    ASSERT_GE(takes, 2);
    QTemporaryDir place;
    app->playing().songExporter().chooseFolder = [&](const QString &) { return std::optional<QString>(place.path()); };
    std::optional<testing::FailingDisk> disk;
    disk.emplace(ENOSPC, testing::FailingDisk::At::write, 2);

    const auto lines = [&] {
        QStringList shown;
        if (QDialog *now = sheet(QStringLiteral("ExportSheet")))
            for (QLabel *label : now->findChildren<QLabel *>())
                if (label->isVisible())
                    shown << label->text();
        return shown;
    };
    const auto exportFromThePanel = [&] {
        auto *info = songPage()->findChild<SongInfoButton *>();
        ASSERT_TRUE(info && info->isVisible());
        SongDetailPanel *panel = root()->findChild<SongDetailPanel *>();
        if (!panel || !panel->isVisible())
            QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
        ASSERT_TRUE(test::eventually([&] { return (panel = root()->findChild<SongDetailPanel *>()) && panel->isVisible(); }));
        QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
        QDialog *exporting = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (exporting = sheet(QStringLiteral("ExportSheet"))) != nullptr; }));
        click(exporting, QStringLiteral("Export"));
    };
    ASSERT_NO_FATAL_FAILURE(exportFromThePanel());
    const QString why = QStringLiteral("The disk is full. Free some space, or choose another place.");
    ASSERT_TRUE(test::eventually([&] { return lines().contains(why); }, 20'000)) << lines().join(" | ").toStdString();
    EXPECT_TRUE(lines().contains(QStringLiteral("Stopped. 1 memo copied."))) << lines().join(" | ").toStdString();
    EXPECT_FALSE(lines().join(" ").contains(QStringLiteral("Done."))) << lines().join(" | ").toStdString();

    QStringList written;
    QDirIterator it(place.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QFileInfo(it.next()).fileName();
    ASSERT_EQ(written.size(), 1) << written.join(", ").toStdString();
    EXPECT_TRUE(written.first().endsWith(QStringLiteral(".wav"))) << "no part file, no original: " << written.first().toStdString();
    click(sheet(QStringLiteral("ExportSheet")), QStringLiteral("Close"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }));

    disk.reset();
    disk.emplace(EROFS, testing::FailingDisk::At::open, 1);
    ASSERT_NO_FATAL_FAILURE(exportFromThePanel());
    const QStringList readOnly{QStringLiteral("Stopped. 0 memos copied."), QStringLiteral("The disk is read only. Choose another place."),
                               QStringLiteral("1 was already there, so I left it alone.")};
    ASSERT_TRUE(test::eventually([&] { return lines().contains(readOnly.last()); }, 20'000)) << lines().join(" | ").toStdString();
    QStringList told = lines();
    told.removeAll(QStringLiteral("Show in Files"));
    told.removeAll(QStringLiteral("Close"));
    EXPECT_EQ(told, readOnly) << "one count of each, in the order shown";
    click(sheet(QStringLiteral("ExportSheet")), QStringLiteral("Close"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }));
}

// The export's folder panel as the user meets it: from the song's panel, Export, then in the
// folder panel a place typed into its field, the keys through the panel's window, and one click
// on "Save here" through the window or Return. The copies land in the folder typed: one the
// panel's list picks out among the folders it shows, with a trailing slash or without, and one
// that stands elsewhere, one from the home with "~", one in the folder shown with a trailing
// slash, and one typed after another was picked in the list (what was typed wins). A path that
// is no folder, missing or a file, is said to be none directly under the field, in a room that
// was there before, so nothing moves, and the panel stays up.
TEST_F(MainRoadSongPage, TheExportsFolderPanelGivesTheFolderTypedInItsField)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    const qsizetype takes = app->songs().memosOfSong(opened).size();
    QTemporaryDir places(QDir::homePath() + QStringLiteral("/places-XXXXXX"));
    ASSERT_TRUE(places.isValid());
    const QString base = QDir::cleanPath(places.path());
    for (const char *folder : {"saved/again", "picked/inner", "tilde/inner", "typed"})
        ASSERT_TRUE(QDir(base).mkpath(QString::fromLatin1(folder)));
    QFile notes(base + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("words") == 5);
    notes.close();

    enum class Press { saveHere, returnKey };
    struct Typed
    {
        QString path;
        Press press;
        QString told; // what the panel says; empty: it goes and the copies land in `lands`, else in `path`
        QString pick = {};  // a folder of the list clicked before the typing
        QString lands = {};
    };
    struct Case
    {
        const char *what;
        QList<Typed> typed; // in turn, in one panel
    };
    const QString missing = base + QStringLiteral("/missing");
    const QString file = base + QStringLiteral("/notes.txt");
    // The panel opens where the last export went, so each case's panel shows the folder before.
    const QList<Case> cases = {
        {"a folder typed whole", {{base, Press::saveHere, {}}}},
        {"a folder the panel's list picks out among those it shows", {{base + QStringLiteral("/saved"), Press::saveHere, {}}}},
        {"a folder the list picks out, typed with a trailing slash and Return",
         {{base + QStringLiteral("/saved/again/"), Press::returnKey, {}}}},
        {"a folder that stands elsewhere", {{base + QStringLiteral("/picked/inner"), Press::saveHere, {}}}},
        {"a path that is no folder",
         {{missing, Press::saveHere, QStringLiteral("There's no folder at ") + missing + u'.'},
          {file, Press::returnKey, file + QStringLiteral(" is a file, not a folder.")}}},
        {"a folder typed from the home with \"~\"",
         {{QStringLiteral("~") + base.mid(QDir::homePath().size()) + QStringLiteral("/tilde"), Press::saveHere, {}, {},
           base + QStringLiteral("/tilde")}}},
        {"a folder in the one shown, typed with a trailing slash",
         {{QStringLiteral("inner/"), Press::saveHere, {}, {}, base + QStringLiteral("/tilde/inner")}}},
        {"a folder picked in the list, then another typed: the typed one",
         {{base + QStringLiteral("/typed"), Press::saveHere, {}, QStringLiteral("Vellory Songs")}}},
    };
    const auto copiesIn = [](const QString &place) {
        QStringList found;
        QDirIterator it(place + QStringLiteral("/Vellory Songs"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    const auto toldIn = [](QWidget *panel) {
        QStringList told;
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                told << label->text();
        return told;
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The panel is modal: it is driven from a timer once it is up.
        QString trouble = QStringLiteral("the folder panel never came up");
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QFileDialog *panel = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                    panel = d;
            if (!panel || !panel->windowHandle() || !panel->windowHandle()->isExposed())
                return;
            driver.stop();
            QWindow *window = panel->windowHandle();
            // Where the field, the list and the buttons stand: words coming or going move none.
            const auto standing = [panel] {
                QList<QRect> at;
                for (const char *name : {"fileNameEdit", "listView", "fileTypeCombo"})
                    if (auto *w = panel->findChild<QWidget *>(QString::fromLatin1(name)))
                        at << QRect(w->mapTo(panel, QPoint()), w->size());
                for (const QString &title : {QStringLiteral("Save here"), QStringLiteral("Cancel")})
                    if (QWidget *w = button(panel, title))
                        at << QRect(w->mapTo(panel, QPoint()), w->size());
                return at;
            };
            const QList<QRect> stoodFirst = standing();
            for (const Typed &typed : c.typed) {
                if (!typed.pick.isEmpty()) {
                    // The panel's list of folders, whichever of its two views shows.
                    QAbstractItemView *list = nullptr;
                    for (const char *name : {"listView", "treeView"})
                        if (auto *view = panel->findChild<QAbstractItemView *>(QString::fromLatin1(name)); view && view->isVisible())
                            list = view;
                    QModelIndex row;
                    const bool listed = list && test::eventually([&] {
                        for (int i = 0; i < list->model()->rowCount(list->rootIndex()) && !row.isValid(); ++i)
                            if (list->model()->index(i, 0, list->rootIndex()).data().toString() == typed.pick)
                                row = list->model()->index(i, 0, list->rootIndex());
                        return row.isValid();
                    });
                    if (!listed) {
                        trouble = QStringLiteral("the list never showed ") + typed.pick;
                        panel->reject();
                        return;
                    }
                    QTest::mouseClick(window, Qt::LeftButton, {},
                                      list->viewport()->mapTo(panel, list->visualRect(row).center()));
                    if (!test::eventually([&] { return list->selectionModel()->isSelected(row); })) {
                        trouble = QStringLiteral("a click did not pick ") + typed.pick;
                        panel->reject();
                        return;
                    }
                }
                // The keys go where the panel put them, its field; for a second path, a click
                // into the field and its text picked out, for the typing to replace.
                auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                if (!field) {
                    for (QLineEdit *line : panel->findChildren<QLineEdit *>())
                        if (line->isVisible())
                            field = line;
                    if (field)
                        QTest::mouseClick(window, Qt::LeftButton, {}, field->mapTo(panel, field->rect().center()));
                }
                if (field && !field->text().isEmpty())
                    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                for (const QChar ch : typed.path)
                    QTest::keyClick(window, ch.toLatin1());
                field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                if (!test::eventually([&] { return field && field->text() == typed.path; })) {
                    trouble = QStringLiteral("the keys did not reach the panel's field");
                    panel->reject();
                    return;
                }
                if (typed.press == Press::returnKey) {
                    QTest::keyClick(window, Qt::Key_Return);
                } else {
                    QWidget *save = button(panel, QStringLiteral("Save here"));
                    if (!save || !save->isEnabled()) {
                        trouble = QStringLiteral("no \"Save here\" to click for ") + typed.path;
                        panel->reject();
                        return;
                    }
                    QTest::mouseClick(window, Qt::LeftButton, {}, save->mapTo(panel, save->rect().center()));
                }
                if (typed.told.isEmpty()) {
                    if (!test::eventually([&] { return !panel->isVisible(); }, 3000)) {
                        trouble = QStringLiteral("the panel stayed up for ") + typed.path + QStringLiteral(", saying ")
                                  + toldIn(panel).join(QStringLiteral(" | "));
                        panel->reject();
                        return;
                    }
                    continue;
                }
                if (!test::eventually([&] { return toldIn(panel).contains(typed.told); }, 3000) || !panel->isVisible()) {
                    trouble = QStringLiteral("for ") + typed.path + QStringLiteral(" the panel says: ")
                              + toldIn(panel).join(QStringLiteral(" | "));
                    panel->reject();
                    return;
                }
                // The words stand in a room of their own directly under the field, and the
                // field, the list and the buttons stay where they stood before them.
                QLabel *words = nullptr;
                for (QLabel *label : panel->findChildren<QLabel *>())
                    if (label->isVisible() && label->text() == typed.told)
                        words = label;
                auto *fieldNow = panel->findChild<QWidget *>(QStringLiteral("fileNameEdit"));
                auto *types = panel->findChild<QWidget *>(QStringLiteral("fileTypeCombo"));
                const QRect said(words->mapTo(panel, QPoint()), words->size());
                const QRect typedIn(fieldNow->mapTo(panel, QPoint()), fieldNow->size());
                const bool under = said.top() >= typedIn.bottom() && said.top() - typedIn.bottom() <= 12
                                   && said.left() < typedIn.right() && said.right() > typedIn.left()
                                   && (!types || !types->isVisible() || said.bottom() <= types->mapTo(panel, QPoint()).y());
                if (!under || standing() != stoodFirst) {
                    trouble = QStringLiteral("the words moved the panel or stand away from its field, for ") + typed.path;
                    panel->reject();
                    return;
                }
                // The user clicks back into the field (a click on "Save here" took the focus) and types.
                QTest::mouseClick(window, Qt::LeftButton, {}, typedIn.center());
                QTest::keyClick(window, Qt::Key_Backspace);
                if (!test::eventually([&] { return !toldIn(panel).contains(typed.told); }) || standing() != stoodFirst) {
                    QStringList moved;
                    const QList<QRect> now = standing();
                    for (qsizetype i = 0; i < now.size() && i < stoodFirst.size(); ++i)
                        if (now[i] != stoodFirst[i])
                            moved << QStringLiteral("%1: %2,%3 %4x%5 to %6,%7 %8x%9").arg(i).arg(stoodFirst[i].x()).arg(stoodFirst[i].y())
                                         .arg(stoodFirst[i].width()).arg(stoodFirst[i].height()).arg(now[i].x()).arg(now[i].y())
                                         .arg(now[i].width()).arg(now[i].height());
                    trouble = QStringLiteral("the first key typed after the words moved the panel, for ") + typed.path
                              + QStringLiteral(": ") + moved.join(QStringLiteral("; "));
                    panel->reject();
                    return;
                }
            }
            if (panel->isVisible()) {
                QWidget *cancel = button(panel, QStringLiteral("Cancel"));
                if (cancel)
                    QTest::mouseClick(window, Qt::LeftButton, {}, cancel->mapTo(panel, cancel->rect().center()));
                if (!test::eventually([&] { return !panel->isVisible(); }, 3000))
                    panel->reject();
            }
            trouble.clear();
        });

        auto *info = songPage()->findChild<SongInfoButton *>();
        ASSERT_TRUE(info && info->isVisible());
        SongDetailPanel *panel = root()->findChild<SongDetailPanel *>();
        if (!panel || !panel->isVisible())
            QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
        ASSERT_TRUE(test::eventually([&] { return (panel = root()->findChild<SongDetailPanel *>()) && panel->isVisible(); }));
        QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
        QDialog *exporting = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (exporting = sheet(QStringLiteral("ExportSheet"))) != nullptr; }));
        driver.start();
        click(exporting, QStringLiteral("Export"));
        ASSERT_EQ(trouble.toStdString(), "");

        const Typed &last = c.typed.last();
        if (!last.told.isEmpty()) {
            EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); })) << "cancelled, nothing copied";
            EXPECT_TRUE(copiesIn(base).size() == takes) << "nothing more beside the first copies";
            continue;
        }
        // The song's folder in the folder typed, a copy of each take in it.
        const QString place = QDir::cleanPath(last.lands.isEmpty() ? last.path : last.lands);
        EXPECT_TRUE(test::eventually([&] { return copiesIn(place).size() == takes; }, 20'000))
            << "in " << place.toStdString() << ": " << copiesIn(place).join(", ").toStdString() << "; beside it: "
            << copiesIn(QFileInfo(place).path()).join(", ").toStdString();
        QWidget *close = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            QDialog *done = sheet(QStringLiteral("ExportSheet"));
            return done && (close = button(done, QStringLiteral("Close")));
        })) << "the sheet tells the export done";
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }));
    }
}

// A song dragged out whose copies can't all be made, the disk under them refusing the second:
// the receiving app that asks for the song gets its folder with the copies there are, and the
// window tells how many memos it lacks, once however often the app asks, for 3 seconds.
TEST_F(MainRoadSongPage, ASongDraggedOutWithoutSomeCopiesSaysHowManyCouldntBeCopied)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    const qsizetype takes = app->songs().memosOfSong(opened).size();
    ASSERT_GE(takes, 2);
    const QString said = QStringLiteral("1 couldn't be copied.");
    {
        testing::FailingDisk disk(ENOSPC, testing::FailingDisk::At::open, 2, 2);
        // What the song page's drag offers, asked for as a receiving app asks, twice.
        const std::optional<DragPlan> plan = songDragPlan(*app, opened);
        ASSERT_TRUE(plan);
        DragMimeData offered(plan->render, plan->kinds);
        const QList<QUrl> handed = offered.urls();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(QDir(handed.first().toLocalFile()).entryList(QDir::Files).size(), takes - 1);
        offered.urls();
    }
    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    ASSERT_TRUE(test::eventually([&] { return toast->isVisible() && root()->toastView()->text() == said; }))
        << "the toast says \"" << root()->toastView()->text().toStdString() << '"';
    EXPECT_EQ(app->cornerCards().toastHistory().count(said), 1);
    clock.advance(2900);
    EXPECT_TRUE(toast->isVisible() && root()->toastView()->text() == said) << "still up before 3 seconds";
    clock.advance(200);
    EXPECT_TRUE(test::eventually([&] { return !app->cornerCards().toast(); })) << "gone after 3 seconds";
}

// Two songs named as the user names them, each title on one line: the chooser's text stands as
// far under "Export Harbour Lights" as under "Export Winter Road". Exported onto a place whose
// song folder is a link, the sheet tells it by the song's name in a sentence; the path is the log's.
TEST_F(MainRoadSongPage, TheExportChoosersTitleStandsAlikeAndALinkedSongFolderIsToldByTheSongsName)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    const auto marked = [](QWidget *in, const QString &mark) {
        for (QLabel *label : in->findChildren<QLabel *>())
            if (label->isVisible() && label->property(filmMarkProperty()).toString() == mark)
                return label;
        return static_cast<QLabel *>(nullptr);
    };
    // From the Songs tab, a song not named yet: its page, its title renamed by a double click,
    // and its panel's Export.
    QList<QUuid> named;
    const auto nameAndExport = [&](const QString &name, QDialog **chooser) {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid);
        SongCard *card = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (SongCard *c : grid->grid()->cardsInOrder())
                if (!named.contains(c->songID()))
                    return (card = c) != nullptr;
            return false;
        }));
        const QUuid song = card->songID();
        named << song;
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()) && songPage()->shownSongID() == song; }));
        QLabel *heading = songPage()->band()->nameLabel();
        QLineEdit *field = songPage()->band()->nameField();
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::mouseClick(heading, Qt::LeftButton, {}, heading->rect().center());
        QTest::mouseDClick(heading, Qt::LeftButton, {}, heading->rect().center());
        ASSERT_TRUE(test::eventually([&] { return field->isVisible() && QApplication::focusWidget() == field; }));
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_EQ(app->songs().songName(song), name);
        // The title's first click opened the song's panel.
        SongDetailPanel *panel = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (SongDetailPanel *shown : root()->findChildren<SongDetailPanel *>())
                if (shown->isVisible() && shown->nameLabel()->text() == name)
                    panel = shown;
            return panel != nullptr;
        }));
        QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return (*chooser = sheet(QStringLiteral("ExportSheet"))) != nullptr; }));
    };

    QTemporaryDir place, elsewhere;
    ASSERT_TRUE(QDir().mkpath(place.filePath(QStringLiteral("Vellory Songs"))));
    const QString linked = place.filePath(QStringLiteral("Vellory Songs/Harbour Lights"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));
    app->playing().songExporter().chooseFolder = [&](const QString &) { return std::optional<QString>(place.path()); };
    LogCapture log;
    // From the title's top to the top of the text under it, for each name.
    QMap<QString, int> under;
    QDialog *chooser = nullptr;
    for (const QString &name : {QStringLiteral("Winter Road"), QStringLiteral("Harbour Lights")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(nameAndExport(name, &chooser));
        QLabel *title = nullptr, *line = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            return (title = marked(chooser, QStringLiteral("export:title"))) && (line = marked(chooser, QStringLiteral("export:line")));
        }));
        ASSERT_EQ(title->text(), QStringLiteral("Export ") + name);
        ASSERT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->contentsRect().width())
            << "the title fits on one line";
        under[name] = line->mapTo(chooser, QPoint()).y() - title->mapTo(chooser, QPoint()).y();
        if (name == QLatin1String("Winter Road")) {
            QTest::mouseClick(button(chooser, QStringLiteral("Cancel")), Qt::LeftButton);
            ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }));
        }
    }
    EXPECT_EQ(under.value(QStringLiteral("Harbour Lights")), under.value(QStringLiteral("Winter Road")))
        << "the text stands as far under a one-line title whatever its length";

    click(chooser, QStringLiteral("Export"));
    const QString told = QStringLiteral("Harbour Lights: its folder there is a link, so I left it alone.");
    QStringList lines;
    EXPECT_TRUE(test::eventually([&] {
        lines.clear();
        if (QDialog *now = sheet(QStringLiteral("ExportSheet")))
            for (QLabel *label : now->findChildren<QLabel *>())
                if (label->isVisible())
                    lines << label->text();
        return lines.contains(told);
    }, 20'000)) << lines.join(" | ").toStdString();
    EXPECT_FALSE(lines.join(" ").contains(place.path())) << "the path is the log's, not the sheet's";
    EXPECT_TRUE(log.contains(QStringLiteral("Export: %1 is a link, left alone").arg(linked)))
        << log.lines().join("\n").toStdString();
    click(sheet(QStringLiteral("ExportSheet")), QStringLiteral("Close"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }));
}

// New recordings that wait for their listening stand apart on the Loose ideas page, under
// "Not sorted yet", with the other loose memos under "Loose ideas"; once filed the page groups
// as before.
TEST_F(MainRoadSongPage, LooseIdeasShowsTheMemosNotSortedYetApart)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    // What a new recording is while its listening runs: loose, and waiting to be filed.
    const Song first = app->songs().state().songs.value(0);
    ASSERT_GE(first.memoIDs.size(), 2);
    const QString waiting = first.memoIDs.last();
    app->songsPage().moveMemo(waiting, SongsModel::looseIdeasID());
    app->songsPage().moveMemo(first.memoIDs.first(), SongsModel::looseIdeasID());
    app->arrivals().setArrivals({waiting});

    ASSERT_NO_FATAL_FAILURE(openLooseIdeas());
    SongDetail *page = songPage();
    EXPECT_EQ(page->shownSongID(), SongsModel::looseIdeasID());
    const auto headings = [&] {
        QStringList out;
        if (auto *list = qobject_cast<MemoList *>(page->memoList()))
            for (QWidget *w : list->rowsWidget()->findChildren<QWidget *>())
                if (w->isVisible() && !qobject_cast<MemoCard *>(w) && !w->accessibleName().isEmpty()
                    && w->accessibleName() != QStringLiteral("Memos") && w->parentWidget() == list->rowsWidget())
                    out.append(w->accessibleName());
        return out;
    };
    const qsizetype others = app->songs().memosOfSong(SongsModel::looseIdeasID()).size() - 1;
    ASSERT_TRUE(test::eventually([&] {
        return headings() == QStringList{QStringLiteral("Not sorted yet, 1"), QStringLiteral("Loose ideas, %1").arg(others)};
    })) << headings().join(" | ").toStdString();
    const QList<MemoSection> sections = page->sections(app->songs().memosOfSong(SongsModel::looseIdeasID()));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.first().id, QStringLiteral("notsorted"));
    ASSERT_EQ(sections.first().memos.size(), 1);
    EXPECT_EQ(sections.first().memos.first().id, waiting);

    // Filed (here: no longer waiting), the page drops the two headings.
    app->arrivals().setArrivals({});
    EXPECT_TRUE(test::eventually([&] {
        const QString shown = headings().join(QStringLiteral(" | "));
        return !shown.contains(QStringLiteral("Not sorted yet")) && !shown.contains(QStringLiteral("Loose ideas, "));
    })) << headings().join(" | ").toStdString();
}

// A loose new recording made while a song was playing here: its row on the Loose ideas page
// offers that song ("This could be " and its name, with Add), and Add files it there.
TEST_F(MainRoadSongPage, ANewRecordingMadeWhileASongPlayedIsOfferedThatSong)
{
    // Taken out of its song it is loose, and no song keeps two takes within an hour of it, so
    // the play says where it goes.
    QList<Memo> made;
    QUuid played;
    ASSERT_NO_FATAL_FAILURE(insideWithLooseMadeWhileSummerPlayed({QStringLiteral("Night drive 2")}, &made, &played));
    const Memo *fresh = &made.first();
    ASSERT_FALSE(app->relations().connectionsReady() && app->relations().connections().suggestedSongForMemo(fresh->id))
        << "no connection speaks for it first";

    ASSERT_NO_FATAL_FAILURE(openLooseIdeas());
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (list = qobject_cast<MemoList *>(songPage()->memoList())) != nullptr; }))
        << "Loose ideas lists its memos";
    MemoCard *row = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (MemoCard *card : list->builtCards())
            if (card->memo().id == fresh->id)
                row = card;
        return row != nullptr;
    })) << "the new recording has a row; rows: " << [&] {
        std::string out;
        for (MemoCard *card : list->builtCards())
            out += card->memo().title.toStdString() + ", ";
        for (const Memo &m : app->songs().memosOfSong(SongsModel::looseIdeasID()))
            out += "[" + m.title.toStdString() + "] ";
        return out;
    }();
    const QString offer = QStringLiteral("This could be ") + app->songs().songName(played);
    ChipButton *chip = nullptr;
    for (ChipButton *c : row->findChildren<ChipButton *>())
        if (c->accessibleName() == offer)
            chip = c;
    ASSERT_TRUE(chip) << "the row offers the song that was playing";
    EXPECT_TRUE(chip->isVisible());
    QAbstractButton *add = nullptr;
    for (QAbstractButton *b : row->findChildren<QAbstractButton *>())
        if (b->text() == QStringLiteral("Add") && b->isVisible())
            add = b;
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_TRUE(test::eventually([&] { return app->songs().songByMemo().value(fresh->id).first == played; }))
        << "Add files it into that song";
}

// Two loose new recordings made while a song played: the one that plays is offered that song,
// the one found damaged joins no new song, so its row on Loose ideas offers none and has no Add.
TEST_F(MainRoadSongPage, ADamagedRecordingInLooseIdeasIsOfferedNoSong)
{
    QList<Memo> made;
    QUuid played;
    ASSERT_NO_FATAL_FAILURE(insideWithLooseMadeWhileSummerPlayed(
        {QStringLiteral("Night drive 2"), QStringLiteral("Night drive")}, &made, &played));
    const Memo *fresh = &made[0];
    const Memo *broken = &made[1];
    // One of them turns out not to decode.
    JunkFile &junk = test::fake(app->listener()).junk();
    junk.failedReads = QMap<QString, JunkProfile>{{broken->id, JunkProfile{}}};
    app->listening().refreshJunkReasons();
    emit app->changed(); // as the listening tells of what it kept

    ASSERT_NO_FATAL_FAILURE(openLooseIdeas());
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (list = qobject_cast<MemoList *>(songPage()->memoList())) != nullptr; }));
    const auto rowOf = [&](const QString &id) -> MemoCard * {
        for (MemoCard *card : list->builtCards())
            if (card->memo().id == id && card->isVisible())
                return card;
        return nullptr;
    };
    const QString offer = QStringLiteral("This could be ") + app->songs().songName(played);
    const auto offers = [&](MemoCard *row) {
        for (ChipButton *c : row->findChildren<ChipButton *>())
            if (c->isVisible() && c->accessibleName().startsWith(QStringLiteral("This could be ")))
                return c->accessibleName();
        return QString();
    };
    const auto addShown = [&](MemoCard *row) {
        for (QAbstractButton *b : row->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Add") && b->isVisible())
                return true;
        return false;
    };
    const auto says = [&](MemoCard *row, const QString &text) {
        for (CardText *t : row->findChildren<CardText *>())
            if (t->isVisible() && t->text() == text)
                return true;
        return false;
    };
    MemoCard *playable = nullptr;
    MemoCard *damaged = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        playable = rowOf(fresh->id);
        damaged = rowOf(broken->id);
        return playable && damaged && offers(playable) == offer && says(damaged, MemoCard::damagedLine());
    })) << "both have rows, the playable one offered the song and the other shown as damaged";
    EXPECT_TRUE(addShown(playable));
    EXPECT_EQ(offers(damaged), QString()) << "the damaged recording is offered no song";
    EXPECT_FALSE(addShown(damaged)) << "and has no Add";
}

// Six clips of two sine tones made last month are copied into the watched Recordings folder a
// few minutes after Summer's song played here, beside a clip recorded just then. Only the one
// recorded while the song played is offered it: Loose ideas shows no "This could be" on the
// tones and Home's "New since last time" asks nothing of them, and the log's suggestions line
// counts the offers the rows show.
TEST_F(MainRoadSongPage, ClipsCopiedInAfterASongPlayedAreOfferedItOnlyWhenRecordedThen)
{
    // The app's clock reads as the files' own dates do.
    clock.setNow(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    QUuid summer;
    for (const Memo &memo : app->songs().allMemos())
        if (memo.title == QStringLiteral("Summer 2"))
            summer = app->songs().songByMemo().value(memo.id).first;
    ASSERT_FALSE(summer.isNull()) << "Summer's takes make a song";

    QStringList tones;
    for (int i = 1; i <= 6; ++i)
        tones.append(memos.folder.filePath(QStringLiteral("Tones %1.wav").arg(i)));
    const QString recordedThen = memos.folder.filePath(QStringLiteral("Window idea.wav"));
    for (const QString &path : tones + QStringList{recordedThen}) {
        ASSERT_TRUE(fixtures::writeTones(path, {440.0, 660.0}, 8.0));
        if (path == recordedThen)
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-30), QFileDevice::FileModificationTime));
    }
    const QFileInfo then(recordedThen);
    app->arrivals().playLog().add(summer, (then.birthTime().isValid() ? then.birthTime() : then.lastModified()).addSecs(-300));

    // The folder's next reads take them in once they have settled, and their listen ends
    // with the suggestions line.
    const auto idOf = [&](const QString &path) {
        for (const Memo &memo : app->songs().allMemos())
            if (memo.url == path)
                return memo.id;
        return QString();
    };
    ASSERT_TRUE(test::eventually([&] {
        clock.advance(2000);
        QCoro::waitFor(app->refreshLibrary(false, false, false));
        return std::all_of(tones.cbegin(), tones.cend(), [&](const QString &p) { return !idOf(p).isEmpty(); })
               && !idOf(recordedThen).isEmpty();
    }, 20'000)) << "the copied clips come in; " << [&] {
        std::string out = memos.folder.path().toStdString() + ": ";
        for (const Memo &memo : app->songs().allMemos())
            out += memo.url.toStdString() + ", ";
        return out;
    }();
    const auto suggestionsLine = [&] {
        QString last;
        for (const QString &line : log.lines())
            if (line.startsWith(QStringLiteral("Suggestions: ")))
                last = line;
        return last;
    };
    ASSERT_TRUE(test::eventually([&] {
        return app->arrivals().arrivals().isEmpty() && app->listener().isIdle()
               && suggestionsLine().endsWith(QStringLiteral(" of %1 loose memos")
                                                 .arg(app->songs().memosOfSong(SongsModel::looseIdeasID()).size()));
    }, 20'000)) << "the listen of the clips ends: " << suggestionsLine().toStdString();

    const QString offer = QStringLiteral("This could be ") + app->songs().songName(summer);
    ASSERT_NO_FATAL_FAILURE(openLooseIdeas());
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (list = qobject_cast<MemoList *>(songPage()->memoList())) != nullptr; }));
    const auto offerOf = [&](MemoCard *row) {
        for (ChipButton *c : row->findChildren<ChipButton *>())
            if (c->isVisible() && c->accessibleName().startsWith(QStringLiteral("This could be ")))
                return c->accessibleName();
        return QString();
    };
    QHash<QString, QString> shown; // memo id -> the offer on its row
    ASSERT_TRUE(test::eventually([&] {
        shown.clear();
        for (MemoCard *card : list->builtCards())
            if (card->isVisible())
                shown.insert(card->memo().id, offerOf(card));
        return shown.contains(idOf(recordedThen)) && shown.value(idOf(recordedThen)) == offer;
    })) << "the clip recorded while Summer played is offered it";
    for (const QString &path : tones) {
        EXPECT_TRUE(shown.contains(idOf(path))) << path.toStdString() << " has a row";
        EXPECT_EQ(shown.value(idOf(path)), QString()) << path.toStdString() << " is offered no song";
    }
    const qsizetype offers = std::count_if(shown.cbegin(), shown.cend(), [](const QString &o) { return !o.isEmpty(); });
    EXPECT_TRUE(suggestionsLine().startsWith(QStringLiteral("Suggestions: %1 of ").arg(offers)))
        << suggestionsLine().toStdString() << ", while " << offers << " rows offer a song";

    QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    home->newSinceCard()->refresh();
    QHash<QString, QString> where;
    for (NewSinceRow *row : home->newSinceCard()->rows())
        where.insert(row->memo().id, row->whereText());
    for (const QString &path : tones)
        if (where.contains(idOf(path)))
            EXPECT_EQ(where.value(idOf(path)), QStringLiteral("Not in a song yet.")) << path.toStdString();
    EXPECT_EQ(where.value(idOf(recordedThen)),
              QStringLiteral("Not in a song yet. Sounds like %1? Add it.").arg(app->songs().songName(summer)));
}

// ---- the Connections and Sounds pages -------------------------------------------------------
// Inside, Ctrl+3 opens Connections and Ctrl+4 Sounds; each page's first-visit intro is
// answered with "Got it"; a connection card adds its memo to the song and the toast opens
// that song; a sound card opens All filtered to its label.
TEST_F(MainRoad, CtrlThreeAndFourOpenConnectionsAndSoundsWhoseCardsLeadOn)
{
    // The library as listening left it: a take that stayed loose and sounds like its song,
    // and sound labels on every memo.
    Song target;
    Connection found;
    ASSERT_NO_FATAL_FAILURE(goInsideWithATakeLooseThatSoundsLikeItsSong(target, found));
    for (const Memo &m : app->songs().allMemos())
        test::fake(app->listener()).keptLabels().insert(m.id, {QStringLiteral("Guitar")});

    QTest::keyClick(window(), Qt::Key_3, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("ConnectionsPage"));
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }));
    EXPECT_TRUE(app->navigation().introUp());
    // Behind the intro the page takes no key: Space, wherever the focus sits, starts nothing
    // and leaves the intro up.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Space);
    QTest::qWait(100);
    EXPECT_FALSE(app->player().playing()) << "Space behind the intro started playback";
    EXPECT_TRUE(app->navigation().introUp());
    click(root()->currentPage(), QStringLiteral("Got it"));
    EXPECT_FALSE(app->navigation().introUp());
    const QString add = QStringLiteral("Add to ") + app->songs().songName(target.id);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), add); }))
        << add.toStdString() << " among " << app->relations().connections().shownConnections().size() << " shown";
    click(root()->currentPage(), add);
    EXPECT_TRUE(app->songs().state().songs.first().memoIDs.contains(found.memoA));
    // The answered card stays in its place with the outcome line, then fades out and goes.
    auto *connectionsPage = root()->currentPage()->findChild<ConnectionsView *>();
    if (!connectionsPage)
        connectionsPage = qobject_cast<ConnectionsView *>(root()->currentPage());
    ASSERT_TRUE(connectionsPage);
    ASSERT_FALSE(connectionsPage->cards().isEmpty());
    QPointer<ConnectionCard> leaving = connectionsPage->cards().first();
    EXPECT_TRUE(leaving->leavingCard()) << "the card shows what the link did";
    EXPECT_TRUE(test::eventually([&] { return !leaving || wholeFade(leaving) < 1; }, 4000)) << "it fades";
    EXPECT_TRUE(test::eventually([&] { return connectionsPage->cards().isEmpty(); }, 4000)) << "and goes";
    ASSERT_TRUE(test::eventually([&] { return button(root()->toastView(), QStringLiteral("Open song")); }));
    click(root()->toastView(), QStringLiteral("Open song"));
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), target.id);

    QTest::keyClick(window(), Qt::Key_4, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("SoundsPage"));
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }));
    QTest::keyClick(window(), Qt::Key_Return); // Return answers the intro as "Got it" does
    EXPECT_TRUE(test::eventually([&] { return !app->navigation().introUp(); }));
    int heard = 0;
    for (const LabelCount &row : app->listening().labelCounts())
        if (row.label == QStringLiteral("Guitar"))
            heard = row.count;
    const QString guitar = QStringLiteral("Guitar, %1 memos").arg(heard);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), guitar); })) << guitar.toStdString();
    click(root()->currentPage(), guitar);
    expectInsideOn(QStringLiteral("AllPage"));
    EXPECT_EQ(app->memoListArea().activeFilters(), QSet<QString>{QStringLiteral("Guitar")});
}

// Each page's first-visit intro left open while Large, then Default, is picked in Settings: the
// card comes back whole at each size, its heading, sentence and "Got it" drawn inside it at that
// size and the card as tall as what it holds, the keys still on "Got it"; "Got it" then closes it.
TEST_F(MainRoad, AFirstVisitIntroOpenDuringASizeSwitchComesBackWholeAtTheNewSize)
{
    Song target;
    Connection found;
    ASSERT_NO_FATAL_FAILURE(goInsideWithATakeLooseThatSoundsLikeItsSong(target, found));
    for (const Memo &m : app->songs().allMemos())
        test::fake(app->listener()).keptLabels().insert(m.id, {QStringLiteral("Guitar")});
    struct Read
    {
        QStringList missing; // what is not drawn whole inside the card
        QHash<QString, double> pixels;
    };
    // The card's texts by their beginnings, each drawn inside the card, and the card holding
    // every part it lays out.
    const auto readCard = [](ConnectionsIntro *intro, const QStringList &texts) {
        Read read;
        QWidget *card = intro->card();
        const QList<test::TextRun> runs = test::textRunsOf(card);
        for (const QString &text : texts) {
            const auto run = std::find_if(runs.cbegin(), runs.cend(), [&](const test::TextRun &r) { return r.text.startsWith(text); });
            if (run == runs.cend() || !QRectF(card->rect()).contains(run->rect))
                read.missing << text;
            else
                read.pixels.insert(text, run->pixels);
        }
        for (QWidget *part : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!part->isVisible() || !card->rect().contains(part->geometry()))
                read.missing << QStringLiteral("%1 at %2,%3 %4x%5 in a card %6 tall")
                                    .arg(QString::fromLatin1(part->metaObject()->className()))
                                    .arg(part->x()).arg(part->y()).arg(part->width()).arg(part->height()).arg(card->height());
        if (card->height() < card->layout()->heightForWidth(card->width()))
            read.missing << QStringLiteral("a card %1 tall for a column of %2").arg(card->height()).arg(card->layout()->heightForWidth(card->width()));
        return read;
    };
    const struct
    {
        const char *tab;
        const char *page;
        QStringList texts; // the heading's words, the sentence's beginning, the button
        bool byReturn;
    } intros[] = {
        {"Connections", "ConnectionsPage", {QStringLiteral("Good call."), QStringLiteral("Each card is two"), QStringLiteral("Got it")}, false},
        {"Sounds", "SoundsPage", {QStringLiteral("Sounds"), QStringLiteral("Every memo, grouped"), QStringLiteral("Got it")}, true},
    };
    // The pages are opened by their tabs, the Connections tab named with its count.
    for (const auto &each : intros) {
        SCOPED_TRACE(each.page);
        const QString tab = QString::fromLatin1(each.tab);
        QString named = tab;
        for (auto *b : root()->topBar()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->accessibleName().startsWith(tab + QStringLiteral(", ")))
                named = b->accessibleName();
        click(root()->topBar(), named);
        expectInsideOn(QString::fromLatin1(each.page));
        ConnectionsIntro *intro = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            intro = root()->currentPage()->findChild<ConnectionsIntro *>();
            return intro && intro->present() && intro->isVisible() && intro->gotItButton();
        })) << "the intro is up";
        Read atDefault;
        ASSERT_TRUE(test::eventually([&] { return (atDefault = readCard(intro, each.texts)).missing.isEmpty(); }))
            << "at Default: " << atDefault.missing.join(QStringLiteral(", ")).toStdString();
        for (const auto &[size, grown] : {std::pair{"Large", 1.2}, std::pair{"Default", 1.0}}) {
            SCOPED_TRACE(size);
            ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QString::fromLatin1(size)));
            ASSERT_EQ(interfaceScale(), grown);
            ASSERT_TRUE(intro->present() && app->navigation().introUp()) << "the intro stays up";
            Read now;
            EXPECT_TRUE(test::eventually([&] {
                now = readCard(intro, each.texts);
                if (!now.missing.isEmpty())
                    return false;
                for (auto it = atDefault.pixels.cbegin(); it != atDefault.pixels.cend(); ++it)
                    if (std::abs(now.pixels.value(it.key()) - it.value() * grown) > it.value() * 0.05)
                        return false;
                return true;
            })) << "missing: " << now.missing.join(QStringLiteral(", ")).toStdString() << "; \"Got it\" at "
                << now.pixels.value(QStringLiteral("Got it")) << " px, was " << atDefault.pixels.value(QStringLiteral("Got it"));
        }
        // Answered by its button, or by Return, its default key, which the window still hands it.
        if (each.byReturn)
            QTest::keyClick(window(), Qt::Key_Return);
        else
            QTest::mouseClick(intro->gotItButton(), Qt::LeftButton);
        EXPECT_TRUE(test::eventually([&] { return !app->navigation().introUp(); })) << "the intro closes";
    }
}

// The Probably nothing page, then the window made wide (maximised): the "< Songs" pill keeps
// to the same edge as the page's heading and its rows, as on a song page.
TEST_F(MainRoadSongPage, ThePageOfSetAsideMemosKeepsItsPillInLineWithItsHeadingWhenWidened)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    resizeWindow(1440, 900);
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid && grid->tiles().size() == 2);
    QuietTile *nothing = grid->tiles()[1];
    QTest::mouseClick(nothing, Qt::LeftButton, {}, nothing->rect().center());
    ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }));
    const auto edges = [&] {
        auto *junk = songPage()->findChild<JunkView *>();
        auto *pill = songPage()->findChild<BackPill *>();
        const PageHeading *heading = junk ? junk->heading() : nullptr;
        return pill && heading && heading->title() == QStringLiteral("Probably nothing") ? std::pair(pill->mapTo(songPage(), QPoint(0, 0)).x(), heading->mapTo(songPage(), QPoint(0, 0)).x())
                               : std::pair(-1, -2);
    };
    EXPECT_TRUE(test::eventually([&] { return edges().first == edges().second; }))
        << "pill at " << edges().first << ", heading at " << edges().second;
    for (const int wide : {2000, 2600}) {
        resizeWindow(wide, 900);
        EXPECT_TRUE(test::eventually([&] { return edges().first == edges().second && edges().first > 40; }))
            << wide << " wide: pill at " << edges().first << ", heading at " << edges().second;
    }
}

// A take filed into its song from its row on Loose ideas, not from the connection's card: the
// Connections page then says there is none, and its tab carries no count.
TEST_F(MainRoadSongPage, ATakeFiledByHandLeavesTheConnectionsTabWithoutACount)
{
    Song target;
    Connection found;
    ASSERT_NO_FATAL_FAILURE(goInsideWithATakeLooseThatSoundsLikeItsSong(target, found));
    TabButton *tab = root()->topBar()->tabs()->button(AppTab::connections);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(test::eventually([&] { return tab->accessibleName() == QStringLiteral("Connections, 1 unanswered"); }))
        << tab->accessibleName().toStdString();

    ASSERT_NO_FATAL_FAILURE(openLooseIdeas());
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        auto *list = qobject_cast<MemoList *>(songPage()->memoList());
        for (MemoCard *card : list ? list->builtCards() : QList<MemoCard *>())
            if (card->memo().id == found.memoA)
                for (QAbstractButton *b : card->findChildren<QAbstractButton *>())
                    if (b->text() == QStringLiteral("Add") && b->isVisible())
                        add = b;
        return add != nullptr;
    })) << "the take's row offers its song";
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    ASSERT_TRUE(test::eventually([&] { return app->songs().songByMemo().value(found.memoA).first == target.id; }));

    QTest::keyClick(window(), Qt::Key_3, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("ConnectionsPage"));
    if (test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }, 2'000))
        click(root()->currentPage(), QStringLiteral("Got it"));
    auto *page = qobject_cast<ConnectionsView *>(root()->currentPage());
    if (!page)
        page = root()->currentPage()->findChild<ConnectionsView *>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(test::eventually([&] { return page->countLine()->text() == QStringLiteral("No connections right now."); }))
        << page->countLine()->text().toStdString();
    EXPECT_TRUE(test::eventually([&] { return tab->accessibleName() == QStringLiteral("Connections"); }))
        << tab->accessibleName().toStdString();
    EXPECT_EQ(tab->badgeCount(), 0);
}

// ---- on the memo screen: its keys, and a note written at its flag --------------------------
// With the memo screen up, L loops the playing memo and again stops the loop, Ctrl+0 shows
// the whole memo, and Space pauses. A right click on the waveform adds a note there; Tab
// reaches its flag, and a double click on the flag opens a field right at it whose Return
// keeps the typed words.
TEST_F(MainRoadMemoScreen, TheScreensKeysAndANoteWrittenAtItsFlag)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    auto *timeline = screen->findChild<MemoTimeline *>();
    ASSERT_TRUE(timeline && timeline->isVisible());
    EXPECT_TRUE(app->windows().bigPlayerOnScreen);
    auto *pages = root()->findChild<SongsScreen *>();
    ASSERT_TRUE(pages);
    const auto readOut = [&] { return !QAccessible::queryAccessibleInterface(pages)->state().invisible; };
    EXPECT_FALSE(readOut()) << "the pages under the memo screen are not read out";
    const Memo memo = *app->playing().playingMemo();
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    screen->setFocus(Qt::OtherFocusReason);
    const auto press = [&](int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    };
    press(Qt::Key_L);
    EXPECT_TRUE(app->player().loop()) << "L loops";
    press(Qt::Key_L);
    EXPECT_FALSE(app->player().loop()) << "L again ends the loop";
    MemoStudy &study = app->study().study();
    QWidget *zoomIn = marked(screen, QStringLiteral("zoom:in"));
    ASSERT_TRUE(zoomIn);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    ASSERT_LT(study.span(), study.duration()) << "zoomed in";
    screen->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(study.start(), 0);
    EXPECT_DOUBLE_EQ(study.span(), study.duration()) << "Ctrl+0 shows the whole memo";
    const bool playing = app->player().playing();
    press(Qt::Key_Space);
    EXPECT_NE(app->player().playing(), playing) << "Space plays or pauses";

    // A note through the waveform's own menu.
    const QPoint at(timeline->width() / 3, int(timeline->lanes().waveTop + timeline->lanes().wave / 2));
    QTest::mouseClick(timeline, Qt::RightButton, {}, at);
    BrandMenuController *menu = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (menu = BrandMenuController::current()) != nullptr; }, 2000));
    const std::optional<int> row = menu->indexOfTitle(QStringLiteral("Add a note here"), false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(menu->rowFrame(*row, false)->center().toPoint()));
    ASSERT_TRUE(test::eventually([&] { return app->study().marks().notes(memo.id).size() == 1; }, 2000));
    const TimeNote note = app->study().marks().notes(memo.id).first();
    // The new note opens its text in the Notes tab; Esc there leaves it empty and so takes it
    // away, so the words go in first and Return keeps them.
    if (study.editingNote()) {
        InkField *field = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (InkField *f : screen->findChildren<InkField *>())
                if (f->isVisible() && !f->isDone())
                    field = f;
            return field != nullptr;
        }, 2000)) << "the new note's field";
        QTest::keyClicks(field->editor(), QStringLiteral("hook"));
        QTest::keyClick(field->editor(), Qt::Key_Return);
    }
    ASSERT_TRUE(test::eventually([&] { return !study.editingNote(); }, 2000));
    ASSERT_EQ(app->study().marks().notes(memo.id).size(), 1);
    timeline->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_TRUE(timeline->focusedItem());
    EXPECT_EQ(timeline->focusedItem()->note, note.id) << "Tab reaches the flag";
    const QRectF flag = timeline->noteFlagRect(note.id);
    ASSERT_FALSE(flag.isEmpty());
    QTest::mouseDClick(timeline, Qt::LeftButton, {}, flag.center().toPoint());
    ASSERT_TRUE(test::eventually([&] { return timeline->noteFieldNow() != nullptr; }, 2000)) << "the field at the flag";
    auto *line = qobject_cast<QLineEdit *>(timeline->noteFieldNow()->editor());
    ASSERT_TRUE(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("the hook comes back here"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !timeline->noteFieldNow(); }, 2000));
    EXPECT_EQ(app->study().marks().notes(memo.id).first().text, QStringLiteral("the hook comes back here"));
    screen->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !app->windows().bigPlayerOnScreen; }, 2000)) << "Esc takes the screen away";
    EXPECT_TRUE(readOut()) << "and the pages are read out again";
}

// ---- the year in review, from the app menu ----------------------------------------------------
// After the first sort: "Your songwriting, wrapped" opens the sheet on its first card; the
// arrow keys page, "Hide song names" takes the names off, "Save images" saves the four
// pictures where the user chose, and "Done" puts the sheet away.

TEST_F(MainRoad, TheYearInReviewPagesHidesNamesAndSavesItsFourPictures)
{
    // The year in review comes alive at 20 memos: takes of two songs.
    ProgressionSpec summer;
    summer.repeats = 1;
    ProgressionSpec night;
    night.key = KeySpec{9, true};
    night.numerals = {"i", "VI", "III", "VII"};
    night.timbre = Timbre::Guitar;
    night.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("summer.wav"), summer) && writeProgression(memos.source("night.wav"), night));
    // The take that turns out damaged was recorded an hour ago, the first night drive in 2023,
    // the rest in 2024.
    for (int i = 1; i <= 11; ++i) {
        memos.add(QStringLiteral("Summer %1").arg(i), QStringLiteral("summer.wav"), std::nullopt,
                  i == 11 ? std::optional(clock.now().addSecs(-3600)) : std::nullopt);
        memos.add(QStringLiteral("Night drive %1").arg(i), QStringLiteral("night.wav"), std::nullopt,
                  i == 1 ? std::optional(QDateTime(QDate(2023, 6, 1), QTime(9, 0), Qt::UTC)) : std::nullopt);
    }
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(sortPastTheRecap());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    clock.advance(200);
    QCoreApplication::processEvents();

    // Put away, the recap comes back from the app menu's "So what just happened?".
    pickFromAppMenu(root(), QStringLiteral("So what just happened?"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")) != nullptr; }, 3000));
    QDialog *recap = sheet(QStringLiteral("WhatHappenedSheet"));
    EXPECT_TRUE(button(recap, QStringLiteral("So what just happened?"))) << "the recap's heading";
    recap->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(recap));
    QTest::keyClick(recap->focusWidget() ? recap->focusWidget() : recap, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually(
        [&] { return !sheet(QStringLiteral("WhatHappenedSheet")) && !app->navigation().sheetAttached(); }, 3000));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    clock.advance(200);
    QCoreApplication::processEvents();

    // One recording turns out not to decode: Home leaves it out of its count, and so does the year.
    for (const Memo &memo : app->songs().allMemos())
        if (memo.title == QLatin1String("Summer 11")) {
            JunkFile &junk = test::fake(app->listener()).junk();
            junk.failedReads = QMap<QString, JunkProfile>{{memo.id, JunkProfile{}}};
            app->listening().refreshJunkReasons();
            emit app->changed(); // as the listening tells of what it kept
        }
    QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    QString homeCount;
    ASSERT_TRUE(test::eventually([&] {
        homeCount = home->statusLine().section(QStringLiteral(" \u00B7 "), 0, 0);
        return homeCount == QStringLiteral("21 memos");
    })) << home->statusLine().toStdString();

    // Opened from All, its memo screen says it is damaged where the others say what was heard.
    QString damagedID;
    for (const Memo &memo : app->songs().allMemos())
        if (memo.title == QLatin1String("Summer 11"))
            damagedID = memo.id;
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(all);
    QLineEdit *search = all->searchField();
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("Summer 11"));
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (card = all->list()->cardFor(damagedID)) != nullptr && card->isVisible(); }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() * 3 / 4, card->height() / 2));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer(); })) << "Return opens the damaged memo";
    StudyControls *controls = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (StudyControls *c : root()->findChildren<StudyControls *>())
            if (c->isVisible())
                controls = c;
        return controls != nullptr;
    }));
    EXPECT_EQ(controls->heardLine(), QStringLiteral("Damaged: can't be played"));
    EXPECT_TRUE(controls->heardShown().isEmpty()) << controls->heardShown().join(QStringLiteral(", ")).toStdString();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !app->showingBigPlayer(); }));
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(search, Qt::Key_Backspace);
    // All lists it and counts as Home does, saying how many of its rows are damaged.
    EXPECT_TRUE(test::eventually([&] {
        return all->heading()->countLine()->accessibleName() == QStringLiteral("21 memos \u00b7 1 damaged");
    })) << all->heading()->countLine()->accessibleName().toStdString();

    // It stays in its song: Summer's card counts the ten that play, Loose ideas still counts
    // none, and Summer's page lists it as one damaged row.
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    const auto shownOnGrid = [&](const QString &line) {
        for (QWidget *w : grid->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName().startsWith(line))
                return true;
        return false;
    };
    EXPECT_TRUE(test::eventually([&] { return shownOnGrid(QStringLiteral("Summer, 10 memos \u00b7 1 damaged")); }));
    EXPECT_TRUE(shownOnGrid(QStringLiteral("Loose ideas, 0.")));
    ASSERT_NO_FATAL_FAILURE(
        readSongPage(grid, QStringLiteral("Summer"), QStringLiteral("10 memos \u00b7 1 damaged"), QStringLiteral("Summer 11")));

    QTemporaryDir saveHere;
    WrappedChoosers::shared().folder = [&](QWidget *) { return std::optional<QString>(saveHere.path()); };
    pickFromAppMenu(root(), QStringLiteral("Your songwriting, wrapped"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WrappedSheet")) != nullptr; }, 3000));
    QDialog *wrapped = sheet(QStringLiteral("WrappedSheet"));
    EXPECT_TRUE(button(wrapped, QStringLiteral("Your songwriting, wrapped."))) << "the page, not a placeholder";
    const auto cardShown = [&] {
        for (QWidget *w : wrapped->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName().startsWith(QLatin1String("Card ")) &&
                w->accessibleName().contains(QLatin1String(". ")))
                return w->accessibleName();
        return QString();
    };
    EXPECT_TRUE(cardShown().startsWith(QLatin1String("Card 1 of 4. Your songwriting, wrapped., ")))
        << cardShown().toStdString();
    EXPECT_TRUE(cardShown().startsWith(QStringLiteral("Card 1 of 4. Your songwriting, wrapped., 21, memos")))
        << "the year counts as Home does: " << cardShown().toStdString();
    // Its year tabs: the years with memos that play; today's, with the damaged take alone, has none.
    const auto tabsShown = [&] {
        QStringList tabs;
        for (QWidget *w : wrapped->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName() == QLatin1String("Which years"))
                for (QAbstractButton *chip : w->findChildren<QAbstractButton *>())
                    if (chip->isVisible())
                        tabs << chip->accessibleName();
        return tabs;
    };
    const QStringList tabs{QStringLiteral("All time"), QStringLiteral("2024"), QStringLiteral("2023")};
    EXPECT_TRUE(test::eventually([&] { return tabsShown() == tabs; })) << tabsShown().join(QStringLiteral(", ")).toStdString();
    // The sheet takes the keyboard as the desktop gives it to a new window (the offscreen one does not).
    wrapped->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wrapped));
    QWidget *keys = wrapped->focusWidget() ? wrapped->focusWidget() : wrapped;
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_TRUE(cardShown().startsWith(QLatin1String("Card 3 of 4. Your songs"))) << cardShown().toStdString();

    // Names hidden: no song the sort made is named on any card.
    QStringList names;
    for (const Song &song : app->songs().state().songs)
        names << app->songs().songName(song.id);
    ASSERT_FALSE(names.isEmpty());
    click(wrapped, QStringLiteral("Hide song names"));
    for (int i = 0; i < 4; ++i) {
        for (const QString &name : names)
            EXPECT_FALSE(cardShown().contains(name)) << name.toStdString();
        QTest::keyClick(keys, i < 2 ? Qt::Key_Right : Qt::Key_Left);
    }

    click(wrapped, QStringLiteral("Save images"));
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Saved 4 images."));
    EXPECT_EQ(QDir(saveHere.path()).entryList(QDir::Files).size(), 4);
    // "Save" into a folder that is no longer there says so on screen, as "Save images" would.
    const QString gone = saveHere.filePath(QStringLiteral("Taken away/Vellory Wrapped 1.png"));
    WrappedChoosers::shared().file = [&](QWidget *, const QString &) { return std::optional<QString>(gone); };
    click(wrapped, QStringLiteral("Save"));
    EXPECT_TRUE(test::eventually([&] {
        return root()->toastView()->isVisible() && root()->toastView()->text() == QStringLiteral("Couldn't save this card.");
    })) << root()->toastView()->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(gone));
    click(wrapped, QStringLiteral("Done"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WrappedSheet")); }, 3000));
    EXPECT_FALSE(app->navigation().showingWrapped());
    WrappedChoosers::shared() = {};
}

// ---- a song of damaged takes alone, counted -----------------------------------------------------
// Twenty takes of Summer and two of Night drive, and both Night drive takes turn out not to
// decode. Night drive stays a song with no memo that counts: Home's count line and year tile
// say two songs, and the review the tile opens has the same two on the go. Settings' Import
// page and the import sheet count the Voice Memos library as Home counts its memos: twenty.
TEST_F(MainRoad, DamagedTakesCountAsNoMemoAndTheirSongAsASongEverywhere)
{
    ProgressionSpec summer;
    summer.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("summer.wav"), summer));
    for (int i = 1; i <= 20; ++i)
        memos.add(QStringLiteral("Summer %1").arg(i), QStringLiteral("summer.wav"));
    memos.add(QStringLiteral("Night drive"), QStringLiteral("summer.wav"));
    memos.add(QStringLiteral("Night drive 2"), QStringLiteral("summer.wav"));
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(sortPastTheRecap());

    QMap<QString, JunkProfile> unreadable;
    for (const Memo &memo : app->songs().allMemos())
        if (memo.title.startsWith(QLatin1String("Night drive")))
            unreadable.insert(memo.id, JunkProfile{});
    ASSERT_EQ(unreadable.size(), 2);
    ASSERT_EQ(app->songs().state().songs.size(), 2) << "Summer and Night drive";
    test::fake(app->listener()).junk().failedReads = unreadable;
    app->listening().refreshJunkReasons();
    emit app->changed(); // as the listening tells of what it kept

    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    EXPECT_TRUE(test::eventually([&] { return home->statusLine().startsWith(QStringLiteral("20 memos \u00B7 2 songs")); }))
        << home->statusLine().toStdString();
    QuietTile *tile = home->tiles().last();
    ASSERT_TRUE(test::eventually([&] { return (tile = home->tiles().last()) && tile->isEnabled(); }));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Your Wrapped. 2 songs so far."));

    // The tile opens the review, whose songs card counts the same two songs.
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WrappedSheet")) != nullptr; }, 3000));
    QDialog *wrapped = sheet(QStringLiteral("WrappedSheet"));
    wrapped->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wrapped));
    QWidget *keys = wrapped->focusWidget() ? wrapped->focusWidget() : wrapped;
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Right);
    const auto songsCard = [&] {
        for (QWidget *w : wrapped->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName().startsWith(QLatin1String("Card 3 of 4. Your songs")))
                return w->accessibleName();
        return QString();
    };
    EXPECT_TRUE(test::eventually([&] { return songsCard().contains(QLatin1String("2 songs on the go")); }))
        << songsCard().toStdString();
    click(wrapped, QStringLiteral("Done"));
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WrappedSheet")); }, 3000));

    // Settings' Import page: the Voice Memos row counts the twenty that play.
    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    click(settings, QStringLiteral("Import"));
    const auto voiceMemosRow = [&] { return voiceMemosRowOn(settings); };
    EXPECT_TRUE(test::eventually([&] { return voiceMemosRow() == QStringLiteral("Voice Memos, 20 memos"); }))
        << voiceMemosRow().toStdString();
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() == nullptr; }));

    // And so does the import sheet's Voice Memos tile.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")) != nullptr; }));
    EXPECT_TRUE(test::eventually([&] {
        for (QAbstractButton *b : sheet(QStringLiteral("ImportSheet"))->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->accessibleName().endsWith(QLatin1String(". Connected: 20 memos.")))
                return true;
        return false;
    }));
    QDialog *importing = sheet(QStringLiteral("ImportSheet"));
    QApplication::setActiveWindow(importing);
    QTest::keyClick(importing->focusWidget() ? importing->focusWidget() : importing, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }, 3000));
}

// Settings' Import page left open in front of the main window follows the library: a memo
// whose recording Voice Memos took away (the next read of the folder leaves it out), and then
// one that listening finds damaged, each leave its Voice Memos count.
TEST_F(MainRoad, SettingsImportPageFollowsAMemoRemovedOrFoundDamagedWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    const int total = int(app->songs().counted(app->songs().allMemos()).size());
    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    click(settings, QStringLiteral("Import"));
    const auto voiceMemosRow = [&] { return voiceMemosRowOn(settings); };
    const auto counting = [](int n) { return QStringLiteral("Voice Memos, %1 memos").arg(n); };
    ASSERT_TRUE(test::eventually([&] { return voiceMemosRow() == counting(total); })) << voiceMemosRow().toStdString();

    // A recording gone from the folder, read again as the safety net reads it.
    const Memo gone = app->songs().allMemos().first();
    ASSERT_TRUE(QFile::remove(gone.url));
    QCoro::waitFor(app->refreshLibrary(false, false, false));
    ASSERT_FALSE(app->songs().memos().contains(gone.id));
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(test::eventually([&] { return voiceMemosRow() == counting(total - 1); })) << voiceMemosRow().toStdString();

    // Another found damaged as listening reads it again.
    const QString damaged = app->songs().allMemos().first().id;
    test::fake(app->listener()).junk().failedReads = QMap<QString, JunkProfile>{{damaged, JunkProfile{}}};
    app->listening().refreshJunkReasons();
    emit app->changed(); // as the listening tells of what it kept
    EXPECT_TRUE(test::eventually([&] { return voiceMemosRow() == counting(total - 2); })) << voiceMemosRow().toStdString();
    QApplication::setActiveWindow(settings);
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() == nullptr; }));
}

// ---- a library copied in moments before the first build -------------------------------------
// Its damaged recordings (a take the database gives a length whose file does not open, a file
// the database has no row for that does not open, an empty one with no row) have no length to
// measure and changed moments ago: the first read holds them back as maybe still being written.
// When a later read takes them in after "Show me" they are the first build's memos: Home's
// "New since last time" holds none of them and no toast calls them new recordings.

TEST_F(MainRoad, DamagedFilesOfALibraryCopiedJustBeforeTheFirstBuildDoNotArriveAsNew)
{
    ProgressionSpec summer;
    summer.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("summer.wav"), summer));
    for (int i = 1; i <= 3; ++i)
        memos.add(QStringLiteral("Summer %1").arg(i), QStringLiteral("summer.wav"));
    const QByteArray unreadable = QByteArray("not a recording ").repeated(64);
    struct Damaged
    {
        QString title;
        QByteArray bytes;
        bool row;
    };
    const QList<Damaged> damaged = {
        {QStringLiteral("Broken take"), unreadable, true},
        {QStringLiteral("Bus stop riff"), unreadable, false},
        {QStringLiteral("Zero length"), QByteArray(), false},
    };
    for (const Damaged &d : damaged) {
        VoiceMemoRecording r;
        r.fileName = d.title + QStringLiteral(".m4a");
        r.title = d.title;
        r.writeFile = false;
        r.writeRow = d.row;
        r.duration = 21.0;
        memos.folder.add(r);
        memos.folder.addFile(r.fileName, d.bytes);
    }
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    // Copied in ten seconds before the app first reads the folder.
    for (const Damaged &d : damaged) {
        QFile file(memos.folder.filePath(d.title + QStringLiteral(".m4a")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(clock.now().addSecs(-10), QFileDevice::FileModificationTime));
    }

    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    EXPECT_EQ(app->songs().memos().size(), 3) << "the damaged files wait for a later look";
    clock.advance(25'000); // the build took its time: they are no longer fresh
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    ASSERT_TRUE(test::eventually([&] { return app->songs().memos().size() == 6; }, 20'000))
        << "the later look takes them in";
    ASSERT_NO_FATAL_FAILURE(waitForTheListenAndItsRecap());

    QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    home->newSinceCard()->refresh();
    QStringList listed;
    for (NewSinceRow *row : home->newSinceCard()->rows())
        listed.append(row->memo().title);
    for (const Damaged &d : damaged)
        EXPECT_FALSE(listed.contains(d.title)) << d.title.toStdString() << " is not new since last time";
    EXPECT_EQ(home->newSinceCard()->summary(), QStringLiteral("Nothing new since last time."));
    for (const QString &toast : app->cornerCards().toastHistory())
        EXPECT_FALSE(toast.contains(QStringLiteral("recording"), Qt::CaseInsensitive)) << toast.toStdString();
}

// ---- a take damaged after the first build, then put back ------------------------------------
// Heard for real. After the first build one take's file is zeroed (its database row still
// gives its length): at the next launch it is heard again and found damaged, and its song
// reads "· 1 damaged" where it stood, on its card and its page. Put back, the launch after
// hears it again and the song counts three memos, its name and colour kept.
class MainRoadHeard : public MainRoad
{
protected:
    bool hearsForReal() const override { return true; }
    // Songs' grid, by its key as the user reaches it.
    SongsGridPage *songsGrid()
    {
        QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("SongsPage"));
        return root()->currentPage()->findChild<SongsGridPage *>();
    }
    static QString cardLine(SongsGridPage *grid, const QString &name)
    {
        for (SongCard *card : grid->grid()->cardsInOrder())
            if (card->isVisible() && card->accessibleName().startsWith(name + QStringLiteral(", ")))
                return card->accessibleName();
        return {};
    }
};

TEST_F(MainRoadHeard, ATakeDamagedAfterTheFirstBuildShowsDamagedInItsSongUntilItIsPutBack)
{
    ProgressionSpec lantern;
    lantern.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("lantern.wav"), lantern));
    for (const char *title : {"Lantern Light", "Lantern Light 2", "Lantern Light 3"})
        memos.add(QString::fromLatin1(title), QStringLiteral("lantern.wav"));
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(60'000));

    SongsGridPage *grid = songsGrid();
    ASSERT_TRUE(grid);
    const QString name = QStringLiteral("Lantern Light");
    ASSERT_TRUE(test::eventually([&] { return cardLine(grid, name).startsWith(name + QStringLiteral(", 3 memos \u00b7 ")); }))
        << cardLine(grid, name).toStdString();
    QUuid song;
    for (const Song &s : app->songs().state().songs)
        if (s.name == name)
            song = s.id;
    ASSERT_FALSE(song.isNull());
    const SongColour colour = app->songsPage().songColour(song);
    // Every take heard through, the heavy part too, before the app is closed.
    ASSERT_TRUE(test::eventually([&] { return app->listener().quickFinished() && app->listener().isIdle(); }, 120'000));

    const QString take = memos.folder.filePath(QStringLiteral("Lantern Light 3.m4a"));
    QByteArray original;
    {
        QFile file(take);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        original = file.readAll();
    }
    const auto writeTake = [&](const QByteArray &bytes, int minutesLater) {
        QFile file(take);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60 * minutesLater),
                                     QFileDevice::FileModificationTime));
    };

    // Zeroed while the app is closed: the next launch hears it again and finds it damaged.
    ASSERT_NO_FATAL_FAILURE(writeTake(QByteArray(original.size(), '\0'), 1));
    launch();
    waitForScreen(Screen::songs);
    grid = songsGrid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(test::eventually([&] { return cardLine(grid, name).startsWith(name + QStringLiteral(", 2 memos \u00b7 1 damaged")); },
                                 60'000))
        << cardLine(grid, name).toStdString();
    ASSERT_NO_FATAL_FAILURE(readSongPage(grid, name, QStringLiteral("2 memos \u00b7 1 damaged"), QStringLiteral("Lantern Light 3")));
    EXPECT_TRUE(test::eventually([&] {
        for (QWidget *w : grid->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName().startsWith(QStringLiteral("Loose ideas, 0.")))
                return true;
        return false;
    })) << "nothing went to Loose ideas";
    ASSERT_TRUE(test::eventually([&] { return app->listener().isIdle(); }, 120'000));

    // Put back: heard again, it counts where it stands.
    ASSERT_NO_FATAL_FAILURE(writeTake(original, 2));
    launch();
    waitForScreen(Screen::songs);
    grid = songsGrid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(test::eventually([&] {
        const QString line = cardLine(grid, name);
        return line.startsWith(name + QStringLiteral(", 3 memos \u00b7 ")) && !line.contains(QStringLiteral("damaged"));
    }, 60'000)) << cardLine(grid, name).toStdString();
    EXPECT_EQ(app->songs().songName(song), name) << "the same song, its name kept";
    EXPECT_EQ(app->songsPage().songColour(song), colour) << "and its colour";
}

// ---- the quit's save of everything ends with the style profiles ------------------------------
// Heard for real. Once the first build is heard through, a memo's style profile changes in the
// one style store as the listening keeps one, its delayed save still waiting; Ctrl+Q quits in
// the app's own event loop, and styles.json holds the new profile: the next launch does not
// hear it again.
TEST_F(MainRoadHeard, QuittingWritesTheStyleProfilesNotSavedYet)
{
    ProgressionSpec lantern;
    lantern.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("lantern.wav"), lantern));
    memos.add(QStringLiteral("Lantern Light"), QStringLiteral("lantern.wav"));
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(60'000));
    ASSERT_TRUE(test::eventually([&] { return app->listener().quickFinished() && app->listener().isIdle(); }, 120'000));
    Styles *styles = app->listening().styles();
    ASSERT_TRUE(styles);
    ASSERT_EQ(app->songs().allMemos().size(), 1);
    const QString memoID = app->songs().allMemos().first().id;
    const auto saved = [] { return loadStateFile<StyleFile>(QLatin1String(kStylesFileName)).value_or(StyleFile{}).memos; };
    // The style pass after the listen has heard it and saved as it ended.
    ASSERT_TRUE(test::eventually([&] { return !styles->filling() && saved().contains(memoID); }, 60'000));

    StyleSound heard;
    heard.mean = {{QStringLiteral("guitar"), 0.5}, {QStringLiteral("singing"), 0.25}};
    heard.share = {{QStringLiteral("guitar"), 0.4}};
    ASSERT_NE(saved().value(memoID), heard);
    styles->kept.insert(memoID, heard);
    styles->scheduleSave();

    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QObject watch;
    bool ended = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &watch, [&] { ended = true; });
    QTimer::singleShot(0, window(), [this] { QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier); });
    // A quit that never comes ends the loop here, and the test fails below.
    QTimer::singleShot(60'000, &watch, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0) << "Ctrl+Q ends the app's event loop";
    ASSERT_TRUE(ended);
    EXPECT_EQ(saved().value(memoID), heard) << "the quit wrote the profile its delayed save had not";
}

// ---- what was heard stays heard across relaunches --------------------------------------------
// Heard for real. A song of three takes, one of them a link to a recording on another drive.
// Written again with their own bytes and new dates (a folder copied without its dates), the
// takes are not heard again at the next launch: its plan reads "to listen to: 0". The drive
// unmounted, the linked take shows damaged without being heard again; mounted again, it counts
// with nothing listened to. Then the library as the last version saved it (its profiles
// without a size, date or fingerprint), one take zeroed since: nothing is heard again and the
// zeroed take shows damaged in its song.
class MainRoadHeardAgain : public MainRoadHeard
{
protected:
    // The launch's plan lines, read once the launch has planned.
    QStringList relaunchPlans()
    {
        log.clear();
        launch();
        waitForScreen(Screen::songs);
        QStringList plans;
        test::eventually([&] {
            plans = log.lines().filter(QStringLiteral("Labels loaded: "));
            return !plans.isEmpty() && app->listener().isIdle();
        }, 60'000);
        return plans;
    }
    static void rewrite(const QString &path, const QByteArray &bytes, int minutesLater)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60 * minutesLater),
                                     QFileDevice::FileModificationTime));
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    LogCapture log;
};

TEST_F(MainRoadHeardAgain, TakesWrittenAgainAwayAndBackOrHeardByTheLastVersionAreNotHeardAgain)
{
    ProgressionSpec ember;
    ember.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("ember.wav"), ember));
    const QStringList titles = {QStringLiteral("Ember Road"), QStringLiteral("Ember Road 2"), QStringLiteral("Ember Road 3")};
    for (const QString &title : titles)
        memos.add(title, QStringLiteral("ember.wav"));
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    QTemporaryDir drives;
    const QString drive = drives.filePath(QStringLiteral("Drive"));
    ASSERT_TRUE(QDir().mkpath(drive));
    const QString linked = memos.folder.filePath(titles[1] + QStringLiteral(".m4a"));
    ASSERT_TRUE(QFile::rename(linked, drive + QStringLiteral("/") + titles[1] + QStringLiteral(".m4a")));
    ASSERT_TRUE(QFile::link(drive + QStringLiteral("/") + titles[1] + QStringLiteral(".m4a"), linked));

    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(60'000));
    const QString name = QStringLiteral("Ember Road");
    const auto songReads = [&](const QString &count) {
        SongsGridPage *grid = songsGrid();
        return grid && test::eventually([&] { return cardLine(grid, name).startsWith(name + QStringLiteral(", ") + count); }, 60'000);
    };
    ASSERT_TRUE(songReads(QStringLiteral("3 memos \u00b7 ")));
    ASSERT_TRUE(test::eventually([&] { return app->listener().quickFinished() && app->listener().isIdle(); }, 120'000));
    const auto heardNothing = [](const QStringList &plans) {
        return !plans.isEmpty() && std::all_of(plans.cbegin(), plans.cend(), [](const QString &plan) {
            return plan.contains(QStringLiteral(" to listen to: 0 ")) && plan.contains(QStringLiteral(" heavy listens: 0 "));
        });
    };

    // Every take written again with its own bytes, two minutes later.
    for (const QString &title : titles) {
        const QString path = memos.folder.filePath(title + QStringLiteral(".m4a"));
        ASSERT_NO_FATAL_FAILURE(rewrite(path, bytesOf(path), 2));
    }
    QStringList plans = relaunchPlans();
    EXPECT_TRUE(heardNothing(plans)) << plans.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(songReads(QStringLiteral("3 memos \u00b7 "))) << cardLine(songsGrid(), name).toStdString();

    // The drive unmounted: the linked take shows damaged where it stands, nothing heard again.
    ASSERT_TRUE(QDir().rename(drive, drive + QStringLiteral(" (unmounted)")));
    plans = relaunchPlans();
    EXPECT_TRUE(heardNothing(plans)) << plans.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(songReads(QStringLiteral("2 memos \u00b7 1 damaged"))) << cardLine(songsGrid(), name).toStdString();

    // Mounted again, it counts again.
    ASSERT_TRUE(QDir().rename(drive + QStringLiteral(" (unmounted)"), drive));
    plans = relaunchPlans();
    EXPECT_TRUE(heardNothing(plans)) << plans.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(test::eventually([&] {
        const QString line = cardLine(songsGrid(), name);
        return line.startsWith(name + QStringLiteral(", 3 memos \u00b7 ")) && !line.contains(QStringLiteral("damaged"));
    }, 60'000)) << cardLine(songsGrid(), name).toStdString();

    // The library as the last version saved it, the third take zeroed since it was heard (its
    // database row still gives its length).
    wiring.reset();
    app.reset();
    QFile junk(stateFileLocation(QString::fromLatin1(kJunkFileName)));
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    QJsonObject saved = QJsonDocument::fromJson(junk.readAll()).object();
    junk.close();
    QJsonObject profiles = saved.value(QStringLiteral("profiles")).toObject();
    ASSERT_EQ(profiles.size(), 3);
    for (auto it = profiles.begin(); it != profiles.end(); ++it) {
        QJsonObject profile = it.value().toObject();
        for (const char *key : {"fileSize", "fileDate", "fileFingerprint"})
            profile.remove(QString::fromLatin1(key));
        it.value() = profile;
    }
    saved.insert(QStringLiteral("profiles"), profiles);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write(QJsonDocument(saved).toJson());
    junk.close();
    const QString zeroed = memos.folder.filePath(titles[2] + QStringLiteral(".m4a"));
    ASSERT_NO_FATAL_FAILURE(rewrite(zeroed, QByteArray(bytesOf(zeroed).size(), '\0'), 3));
    plans = relaunchPlans();
    EXPECT_TRUE(heardNothing(plans)) << plans.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(songReads(QStringLiteral("2 memos \u00b7 1 damaged"))) << cardLine(songsGrid(), name).toStdString();
}

// ---- a part's one take damaged, then put back ------------------------------------------------
// Heard for real: two chorus takes and a bridge. While the bridge's one take is damaged,
// Home's card says what the playable takes hold (the chorus alone), and the chorus takes
// show the key and the best-take star they showed before; put back, all reads as it did.
class MainRoadHeardParts : public MainRoadHeard
{
protected:
    struct TakeShown
    {
        QString key;
        bool star = false;
        bool operator==(const TakeShown &) const = default;
    };
    // The recording written again with `bytes`, dated `minutesLater` from now.
    static void writeAgain(const QString &path, const QByteArray &bytes, int minutesLater)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(60 * minutesLater);
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // The take `title` of `song` zeroed while the app is closed, dated `minutesLater`; the next
    // launch finds it damaged where it stands. Its bytes before go to `original`.
    void zeroAndRelaunch(const QUuid &song, const QString &title, int minutesLater, QByteArray &original)
    {
        const QString path = memos.folder.filePath(title + QStringLiteral(".m4a"));
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        original = kept.readAll();
        kept.close();
        ASSERT_NO_FATAL_FAILURE(writeAgain(path, QByteArray(original.size(), '\0'), minutesLater));
        launch();
        waitForScreen(Screen::songs);
        ASSERT_TRUE(test::eventually([&] {
            const QList<Memo> takes = app->songs().memosOfSong(song);
            return std::any_of(takes.cbegin(), takes.cend(),
                               [&](const Memo &m) { return m.title == title && app->songs().isDamaged(m.id); });
        }, 60'000)) << title.toStdString() << " is damaged where it stands";
        ASSERT_TRUE(test::eventually([&] { return app->listener().isIdle(); }, 120'000));
    }
    // Home's big card line, by its key as the user reaches it.
    QString homeCardLine()
    {
        QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("HomeView"));
        auto *home = qobject_cast<HomeView *>(root()->currentPage());
        if (!home || !test::eventually([&] { return home->pickUpCard() && home->pickUpCard()->isVisible(); }))
            return {};
        return home->pickUpCard()->statusLine();
    }
    // The song's page opened from Songs: each take's star on its card and the key its panel
    // shows, the pointer over the card and a click on its info button; then back to Songs.
    QMap<QString, TakeShown> takesShown(const QUuid &song, const QStringList &titles)
    {
        QMap<QString, TakeShown> shown;
        SongsGridPage *grid = songsGrid();
        SongCard *songCard = nullptr;
        for (SongCard *c : grid ? grid->grid()->cardsInOrder() : QList<SongCard *>{})
            if (c->songID() == song)
                songCard = c;
        EXPECT_TRUE(songCard) << "the song is on Songs";
        if (!songCard)
            return shown;
        QTest::mouseClick(songCard, Qt::LeftButton, {}, songCard->cardRect().center().toPoint());
        SongDetail *page = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            page = qobject_cast<SongDetail *>(root()->currentPage());
            return page && page->isVisible() && page->shownSongID() == song;
        }));
        if (!page)
            return shown;
        for (const QString &title : titles) {
            MemoCard *card = nullptr;
            EXPECT_TRUE(test::eventually([&] {
                for (MemoCard *c : page->findChildren<MemoCard *>())
                    if (c->isVisible() && c->accessibleName() == title)
                        card = c;
                return card != nullptr;
            })) << title.toStdString();
            if (!card)
                continue;
            TakeShown take;
            const TakeStar *star = card->findChild<TakeStar *>();
            take.star = star && star->isVisible();
            InfoButton *info = card->infoButton();
            QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
            EXPECT_TRUE(test::eventually([&] { return info->focusPolicy() == Qt::TabFocus; }));
            QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
            MemoDetail *panel = nullptr;
            EXPECT_TRUE(test::eventually([&] {
                panel = nullptr;
                for (MemoDetail *p : root()->findChildren<MemoDetail *>())
                    if (p->isVisible())
                        panel = p;
                return panel && app->detail() == Detail::memo(card->memo().id);
            })) << "the panel of " << title.toStdString();
            if (panel && panel->fact(QStringLiteral("Key")))
                take.key = panel->fact(QStringLiteral("Key"))->value();
            QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
            EXPECT_TRUE(test::eventually([&] { return !app->detail(); }));
            shown.insert(title, take);
        }
        click(page, QStringLiteral("Back to Songs"));
        EXPECT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
        return shown;
    }
};

TEST_F(MainRoadHeardParts, APartsOneTakeDamagedLeavesHomesProgressAndChangesNothingOfTheOtherTakes)
{
    ProgressionSpec harbour;
    harbour.repeats = 1;
    ASSERT_TRUE(writeProgression(memos.source("harbour.wav"), harbour));
    const QStringList chorus{QStringLiteral("Harbour Lights chorus"), QStringLiteral("Harbour Lights chorus 2")};
    const QString bridge = QStringLiteral("Harbour Lights bridge");
    for (const QString &title : chorus + QStringList{bridge})
        memos.add(title, QStringLiteral("harbour.wav"));
    ASSERT_TRUE(memos.folder.build()) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(60'000));
    ASSERT_TRUE(test::eventually([&] { return app->listener().quickFinished() && app->listener().isIdle(); }, 120'000));
    putTheRecapAway();
    QUuid song;
    for (const Song &s : app->songs().state().songs)
        if (s.memoIDs.size() == 3)
            song = s.id;
    ASSERT_FALSE(song.isNull()) << "the three takes make one song";

    const QString whole = homeCardLine();
    EXPECT_TRUE(whole.startsWith(QStringLiteral("3 memos. Chorus and bridge are here. Needs a verse, an outro")))
        << whole.toStdString();
    const QMap<QString, TakeShown> before = takesShown(song, chorus);
    ASSERT_EQ(before.size(), 2);
    for (const TakeShown &take : before)
        EXPECT_NE(take.key, QStringLiteral("Not sure")) << "the chorus takes agree on a key";
    EXPECT_TRUE(std::any_of(before.cbegin(), before.cend(), [](const TakeShown &take) { return take.star; }))
        << "one chorus take is the best take";

    const QString take = memos.folder.filePath(bridge + QStringLiteral(".m4a"));
    QByteArray original;
    // The bridge's one take zeroed while the app is closed: the next launch finds it damaged.
    ASSERT_NO_FATAL_FAILURE(zeroAndRelaunch(song, bridge, 1, original));
    EXPECT_TRUE(test::eventually([&] {
        return homeCardLine().startsWith(QStringLiteral("2 memos. Chorus is here. Needs a verse, a bridge, an outro"));
    })) << homeCardLine().toStdString();
    EXPECT_EQ(takesShown(song, chorus), before) << "the chorus takes keep their key and star";

    // Put back: the song reads as it did.
    ASSERT_NO_FATAL_FAILURE(writeAgain(take, original, 2));
    launch();
    waitForScreen(Screen::songs);
    ASSERT_TRUE(test::eventually([&] { return app->listener().quickFinished() && app->listener().isIdle(); }, 120'000));
    EXPECT_TRUE(test::eventually([&] { return homeCardLine() == whole; })) << homeCardLine().toStdString();
    EXPECT_EQ(takesShown(song, chorus), before);

    // One chorus take zeroed: the other, the best take, keeps its key and its star.
    const QString starred = before.value(chorus[0]).star ? chorus[0] : chorus[1];
    const QString other = starred == chorus[0] ? chorus[1] : chorus[0];
    QByteArray chorusBytes;
    ASSERT_NO_FATAL_FAILURE(zeroAndRelaunch(song, other, 3, chorusBytes));
    EXPECT_EQ(takesShown(song, {starred}).value(starred), before.value(starred))
        << "the intact chorus take keeps its key and its star";
}

// ---- a first build big enough for the recap, and the song to finish first ------------------

class MainRoadRecap : public MainRoadBuilding
{
protected:
    void SetUp() override
    {
        MainRoadBuilding::SetUp();
        Defaults::shared().remove(QString::fromLatin1(kPickToFinishDoneKey));
    }
    // Twenty-two takes of two songs: enough memos for the recap, two songs to pick from.
    bool buildTwoSongs()
    {
        ProgressionSpec summer;
        summer.repeats = 1;
        ProgressionSpec night;
        night.key = KeySpec{9, true};
        night.numerals = {"i", "VI", "III", "VII"};
        night.timbre = Timbre::Guitar;
        night.repeats = 1;
        if (!writeProgression(memos.source("summer.wav"), summer) || !writeProgression(memos.source("night.wav"), night))
            return false;
        for (int take = 1; take <= 11; ++take) {
            memos.add(QStringLiteral("Summer %1").arg(take), QStringLiteral("summer.wav"));
            memos.add(QStringLiteral("Night drive %1").arg(take), QStringLiteral("night.wav"));
        }
        return memos.folder.build();
    }
};

TEST_F(MainRoadRecap, TheFirstBuildEndsInTheRecapAndTheCardAsksWhichSongToFinishFirst)
{
    ASSERT_TRUE(buildTwoSongs()) << memos.folder.error().toStdString();
    launchHeld();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    expectGreeting(22);
    sortThem(false);

    // The building screen: the ring at its start and a square for each memo.
    BuildingView *view = onScreen<BuildingView>();
    ASSERT_TRUE(view) << "on " << screenName().toStdString();
    ASSERT_TRUE(test::eventually([&] { return view->wall()->looks().size() == 22; }, 5000));
    EXPECT_EQ(view->ring()->accessibleName(), QStringLiteral("Progress"));
    EXPECT_EQ(view->ring()->percentText(), QStringLiteral("0%"));

    // "Cancel", then Return in the popup: the build goes on.
    click(view, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
    key(sheet(QStringLiteral("StopBuildSheet")), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("StopBuildSheet")); }));
    EXPECT_EQ(app->screen(), Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000)) << "the listen runs on";

    // Everything in: "Show me" goes inside and the recap follows with the counts.
    edge->finish();
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Show me")); }, 5000));
    EXPECT_EQ(view->heading()->text(), QStringLiteral("All 22 memos are in."));
    click(view, QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")); }, 5000));
    QDialog *recap = sheet(QStringLiteral("WhatHappenedSheet"));
    ASSERT_TRUE(test::eventually([&] { return button(recap, QStringLiteral("Skip")); }));
    const int songs = int(app->songs().state().songs.size());
    ASSERT_GE(songs, 2) << "the first sort made the two songs";
    EXPECT_TRUE(button(recap, QStringLiteral("22 memos found")));
    EXPECT_TRUE(button(recap, QStringLiteral("%1 songs made").arg(songs)));
    click(recap, QStringLiteral("Skip"));
    if (QDialog *names = sheet(QStringLiteral("WhatHappenedSheet")))
        click(names, QStringLiteral("Not now")); // wild names get their page first
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WhatHappenedSheet")); }));
    expectInsideOn(QStringLiteral("HomeView"));

    // With nothing over the window the card asks which song to finish first; picking one opens it.
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("PickToFinishCard")); }, 5000));
    QDialog *ask = sheet(QStringLiteral("PickToFinishCard"));
    auto *card = ask->findChild<PickToFinishCard *>();
    ASSERT_TRUE(card) << "the card itself, not a stand-in";
    ASSERT_EQ(card->rowButtons().size(), std::min(3, songs));
    const QList<QUuid> closest = app->finish().unfinishedSongsByCloseness();
    const QString first = app->songs().songName(closest.first());
    EXPECT_TRUE(card->rowButtons().first()->accessibleName().startsWith(first + QStringLiteral(". ")))
        << card->rowButtons().first()->accessibleName().toStdString();
    QTest::mouseClick(card->rowButtons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("PickToFinishCard")); }));
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), closest.first());
    EXPECT_EQ(app->finish().pickUpStore().picked(), closest.first()) << "Home offers it to pick up";
    EXPECT_EQ(app->finish().pickToFinish().stripSong(), closest.first());
    EXPECT_TRUE(Defaults::shared().boolValue(QString::fromLatin1(kPickToFinishDoneKey))) << "asked once only";
}

// ---- bringing memos in from inside, taking the import back, removing a source ------------------
// Inside, the top bar's "Import" opens the sheet (Escape puts it away); a loose folder is
// brought in; "Watch it build", "Cancel" and "Stop building" take the import back; brought in
// again, Settings' Import page removes its source. The folder itself is never touched.
TEST_F(MainRoadBuilding, AnImportIsBroughtInTakenBackAndItsSourceRemoved)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    const int inside = int(app->songs().allMemos().size());

    QTemporaryDir loose;
    ASSERT_TRUE(writeLooseIdeas(loose));
    const QMap<QString, QString> looseBefore = test::folderSnapshot(loose.path());
    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{loose.path()}; });
    const QString sheetName = QStringLiteral("ImportSheet");
    const auto bringIn = [&] {
        click(root()->topBar(), QStringLiteral("Import"));
        ASSERT_TRUE(test::eventually([&] { return sheet(sheetName); }));
        click(sheet(sheetName), QStringLiteral("A folder"));
        ASSERT_TRUE(test::eventually([&] { return button(sheet(sheetName), QStringLiteral("Bring them in")); }, 10'000));
        click(sheet(sheetName), QStringLiteral("Bring them in"));
        ASSERT_TRUE(test::eventually([&] { return !sheet(sheetName); }, 10'000));
        ASSERT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == inside + 2; }, 20'000));
    };
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(sheetName); }));
    // A click on a tab behind the sheet changes nothing there, and the keyboard stays with the
    // sheet: Esc, typed wherever the keyboard now is, closes it.
    const AppTab tabUnderSheet = app->tab();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    click(root()->topBar(), QStringLiteral("Songs"));
    EXPECT_EQ(app->tab(), tabUnderSheet) << "the tab behind the sheet took the click";
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet(sheetName))) << "the keyboard did not come back to the sheet";
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !sheet(sheetName); }));
    bringIn();
    ASSERT_TRUE(app->firstRun().importInHand()) << "the import can still be taken back while it is listened to";
    ASSERT_EQ(app->importModel().sources().size(), 1);

    // The import is listened to: Home offers to watch it, and from there to stop it.
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000));
    edge->heavyProgress(ListenProgress{ListenProgress::Phase::Heavy, 0, 8, 8, 6, 8, 6, 3, 8, 8, 0, 1});
    QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Watch it build")); }, 5000));
    click(root()->currentPage(), QStringLiteral("Watch it build"));
    waitForScreen(Screen::sorting);
    BuildingView *view = onScreen<BuildingView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Cancel")); }));
    click(view, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
    click(sheet(QStringLiteral("StopBuildSheet")), QStringLiteral("Stop building"));
    waitForScreen(Screen::songs);
    EXPECT_TRUE(test::eventually([&] { return !app->firstRun().stoppingBuild(); }, 5000));
    EXPECT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == inside; }, 10'000))
        << "only the import's memos went";
    EXPECT_TRUE(app->importModel().sources().isEmpty()) << "the source came only from the import";
    EXPECT_TRUE(test::eventually([&] {
        return root()->toastView()->text() == QStringLiteral("Import stopped. Nothing from it was kept.");
    }));

    // Brought in again, and its source removed on Settings' Import page.
    edge->finish();
    bringIn();
    ASSERT_EQ(app->importModel().sources().size(), 1);
    const QString sourceName = app->importModel().sources().first().name;
    key(window(), Qt::Key_Escape); // makes the main window the active one again, as it is for the user
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    const auto shownSettings = [] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()); };
    ASSERT_TRUE(test::eventually([&] { return shownSettings() != nullptr; }, 5000));
    SettingsWindow *settings = shownSettings();
    click(settings, QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Remove ") + sourceName); }));
    EXPECT_TRUE(button(settings, sourceName + QStringLiteral(", Watching")));
    click(settings, QStringLiteral("Remove ") + sourceName);
    EXPECT_TRUE(app->importModel().sources().isEmpty());
    EXPECT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == inside; }, 20'000))
        << "the library is read again without it";
    // "Add a folder" lays the import sheet over Settings; Escape brings the page back. The page's
    // rows are made again without the source, shown a turn of the event loop later.
    ASSERT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Add a folder")); }));
    click(settings, QStringLiteral("Add a folder"));
    ASSERT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Back to Settings")); }));
    key(button(settings, QStringLiteral("Back to Settings")), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Add a folder")); }));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    ImportSheet::setPicker(nullptr);

    wiring.reset();
    EXPECT_EQ(test::folderSnapshot(loose.path()), looseBefore) << "nothing in the imported folder changed";
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
        .removeRecursively();
}

// A second import folder added from Settings' Import page: the page's rows are made again with
// both sources, and each row holds its "Remove" button whole.
TEST_F(MainRoadBuilding, ASecondImportFolderAddedInSettingsShowsEachRowWhole)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    const int inside = int(app->songs().allMemos().size());

    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(writeLooseIdeas(first));
    ProgressionSpec hook;
    hook.key = KeySpec{4, true};
    hook.timbre = Timbre::Guitar;
    hook.repeats = 1;
    ASSERT_TRUE(writeProgression(second.filePath(QStringLiteral("Hook idea.wav")), hook));
    QString picked = first.path();
    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{picked}; });
    const QString sheetName = QStringLiteral("ImportSheet");
    // In the sheet, wherever it is laid: "A folder", then "Bring them in", and the listen of it ends.
    const auto bringIn = [&](QWidget *over, int memosAfter) {
        ASSERT_TRUE(test::eventually([&] { return sheet(sheetName); }));
        click(over, QStringLiteral("A folder"));
        ASSERT_TRUE(test::eventually([&] { return button(over, QStringLiteral("Bring them in")); }, 10'000));
        click(over, QStringLiteral("Bring them in"));
        ASSERT_TRUE(test::eventually([&] { return !sheet(sheetName); }, 10'000));
        ASSERT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == memosAfter; }, 20'000));
        ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000));
        edge->finish();
    };
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_NO_FATAL_FAILURE(bringIn(sheet(sheetName), inside + 2));
    ASSERT_EQ(app->importModel().sources().size(), 1);

    key(window(), Qt::Key_Escape); // makes the main window the active one again, as it is for the user
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()) != nullptr; }, 5000));
    auto *settings = qobject_cast<SettingsWindow *>(shownSettingsWindow());
    click(settings, QStringLiteral("Import"));
    const QString firstName = app->importModel().sources().first().name;
    ASSERT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Remove ") + firstName); }));
    picked = second.path();
    click(settings, QStringLiteral("Add a folder"));
    ASSERT_NO_FATAL_FAILURE(bringIn(settings, inside + 3));
    ASSERT_EQ(app->importModel().sources().size(), 2);

    // Each source's row holds its "Remove" button from top to bottom.
    const auto rowsShown = [&] {
        QStringList whole;
        for (QWidget *row : settings->findChildren<QWidget *>(QStringLiteral("SourceRow")))
            if (row->isVisible())
                for (QAbstractButton *remove : row->findChildren<QAbstractButton *>())
                    if (remove->isVisible() && remove->accessibleName().startsWith(QStringLiteral("Remove ")) &&
                        row->rect().contains(remove->geometry()))
                        whole << remove->accessibleName();
        return whole;
    };
    const auto placed = [&] {
        std::string out;
        for (QWidget *row : settings->findChildren<QWidget *>(QStringLiteral("SourceRow")))
            if (row->isVisible())
                for (QAbstractButton *remove : row->findChildren<QAbstractButton *>()) {
                    const QRect g = remove->geometry();
                    out += row->accessibleName().toStdString() + ": row " + std::to_string(row->height()) + " high, button " +
                           std::to_string(g.top()) + " to " + std::to_string(g.bottom()) + "; ";
                }
        return out;
    };
    EXPECT_TRUE(test::eventually([&] { return rowsShown().size() == 2; })) << placed();
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    ImportSheet::setPicker(nullptr);
}

// ---- a data folder the user moved, and an Imported folder left as a link ---------------------
class MainRoadMovedFolder : public MainRoadBuilding
{
protected:
    // While the app is closed, the user moves `folder` to `to` and leaves a link in its place.
    static void moveLeavingALink(const QString &folder, const QString &to)
    {
        ASSERT_TRUE(QDir().rename(folder, to));
        ASSERT_TRUE(QFile::link(to, folder));
    }
    // The app launched again, as each launch prepares its data folder, and the Songs tab opened.
    void relaunchOnTheSongsTab(SongsGridPage **grid)
    {
        prepareDataFolder();
        ASSERT_NO_FATAL_FAILURE(launchHeld());
        waitForScreen(Screen::songs);
        ASSERT_TRUE(test::eventually([&] { return button(root()->topBar(), QStringLiteral("Songs")); }, 10'000));
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(*grid);
    }
};

// The user moved Vellory's data folder onto a disk that is one of the import folders, leaving
// a link in its place: each relaunch opens on the same songs, and none of our files there
// comes in as a memo.
TEST_F(MainRoadMovedFolder, ADataFolderMovedIntoAnImportFolderKeepsTheLibraryOverARelaunch)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    const int inside = int(app->songs().allMemos().size());
    // On the disk of the data folder, so that it can be moved there whole.
    QTemporaryDir disk(fixtures::freshFolder() + QStringLiteral("/Other disk-XXXXXX"));
    ASSERT_TRUE(writeLooseIdeas(disk));
    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{disk.path()}; });
    const QString sheetName = QStringLiteral("ImportSheet");
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(sheetName); }));
    click(sheet(sheetName), QStringLiteral("A folder"));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(sheetName), QStringLiteral("Bring them in")); }, 10'000));
    click(sheet(sheetName), QStringLiteral("Bring them in"));
    ASSERT_TRUE(test::eventually([&] { return !sheet(sheetName); }, 10'000));
    ASSERT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == inside + 2; }, 20'000));
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000));
    edge->finish();
    ImportSheet::setPicker(nullptr);
    const auto songNames = [&] {
        QStringList names;
        for (const Song &song : app->songs().state().songs)
            names << song.name;
        names.sort();
        return names;
    };
    const QStringList songs = songNames();
    ASSERT_FALSE(songs.isEmpty());

    // Quit; the data folder, with a stem the last version split, moved onto that disk.
    wiring.reset();
    app.reset();
    ASSERT_TRUE(QDir().mkpath(dataFolder() + QStringLiteral("/stems/ABC")));
    ASSERT_TRUE(fixtures::writeTone(dataFolder() + QStringLiteral("/stems/ABC/voice.m4a.wav"), 440, 1));
    const QString moved = disk.filePath(QStringLiteral("Vellory"));
    ASSERT_NO_FATAL_FAILURE(moveLeavingALink(dataFolder(), moved));
    for (const char *when : {"relaunched", "relaunched again"}) {
        SCOPED_TRACE(when);
        SongsGridPage *grid = nullptr;
        ASSERT_NO_FATAL_FAILURE(relaunchOnTheSongsTab(&grid));
        EXPECT_TRUE(QFileInfo(dataFolder()).isSymLink()) << "the link stays where the user left it";
        const auto shownNames = [&] {
            QStringList names;
            for (SongCard *card : grid->grid()->cardsInOrder())
                if (card->isVisible())
                    names << card->shownName();
            names.sort();
            return names;
        };
        EXPECT_TRUE(test::eventually([&] { return shownNames() == songs; })) << shownNames().join(", ").toStdString();
        EXPECT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == inside + 2; }, 10'000))
            << "the import's two memos, and none of our files";
    }
    wiring.reset();
    app.reset();
    QFile::remove(dataFolder());
    ASSERT_TRUE(QDir().rename(moved, dataFolder()));
}

// The last version kept the dropped memos in an Imported folder the user had moved, a link
// left at its place: the relaunch keeps such a memo in its song, read through the link, and a
// drop on Import's "Add memos here" copies nothing and says why and what to do.
TEST_F(MainRoadMovedFolder, AnImportedFolderLeftAsALinkKeepsItsMemosInTheirSongsAndADropSaysWhy)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    QTemporaryDir from;
    ASSERT_TRUE(writeLooseIdeas(from));
    const Song target = app->songs().state().songs.first();
    const auto memosOf = [&](const QUuid &id) {
        for (const Song &song : app->songs().state().songs)
            if (song.id == id)
                return song.memoIDs;
        return QStringList{};
    };
    const QStringList before = memosOf(target.id);
    app->importModel().takeDrop({from.filePath(QStringLiteral("Bridge idea.wav"))}, target.id);
    ASSERT_TRUE(test::eventually([&] { return memosOf(target.id).size() == before.size() + 1; }, 20'000))
        << "the dropped memo went into its song";

    // Quit; the Imported folder moved elsewhere by the user, a link left at its place.
    wiring.reset();
    app.reset();
    QTemporaryDir disk(fixtures::freshFolder() + QStringLiteral("/Other disk-XXXXXX"));
    const QString moved = disk.filePath(QStringLiteral("Imported"));
    ASSERT_NO_FATAL_FAILURE(moveLeavingALink(importedFolderPath(), moved));
    const QMap<QString, QString> movedBefore = test::folderSnapshot(disk.path());
    SongsGridPage *grid = nullptr;
    ASSERT_NO_FATAL_FAILURE(relaunchOnTheSongsTab(&grid));
    EXPECT_TRUE(QFileInfo(importedFolderPath()).isSymLink()) << "the link stays";
    ASSERT_TRUE(test::eventually([&] { return !grid->grid()->cardsInOrder().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(readSongPage(grid, target.name, SongHeadingBand::countText(int(before.size()) + 1),
                                         QStringLiteral("Bridge idea")));

    // A drop on the import sheet's drop zone, as the desktop hands it over.
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    auto *zone = qobject_cast<DropZone *>(button(sheet(QStringLiteral("ImportSheet")), QStringLiteral("Add memos here")));
    ASSERT_TRUE(zone);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(from.filePath(QStringLiteral("Chorus idea.wav")))});
    const QPoint at = zone->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &drop);
    const QString why =
        QStringLiteral("Nothing added. The Imported folder is a link: take the link away, or add its folder as an import folder.");
    EXPECT_TRUE(test::eventually([&] { return root()->toastView()->text() == why; }, 10'000))
        << root()->toastView()->text().toStdString();
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
    EXPECT_EQ(test::folderSnapshot(disk.path()), movedBefore) << "nothing written where the link leads";
    EXPECT_TRUE(memosOf(target.id).size() == before.size() + 1) << "the song keeps its memo";
    wiring.reset();
    app.reset();
    QFile::remove(importedFolderPath());
}

// The user moved the data folder into the Recordings folder and left a link in its place. The
// app never writes where it reads, so the link is set aside and a new library begins: the
// greeting says where the old one is and why, and the log says it was set aside, not read.
TEST_F(MainRoadMovedFolder, ADataFolderMovedIntoTheRecordingsIsSetAsideAndTheGreetingSaysWhere)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    wiring.reset();
    app.reset();
    const QString moved = memos.folder.path() + QStringLiteral("/Vellory");
    ASSERT_NO_FATAL_FAILURE(moveLeavingALink(dataFolder(), moved));
    const QString ledTo = QFileInfo(moved).canonicalFilePath();
    LogCapture log;
    prepareDataFolder();
    ASSERT_NO_FATAL_FAILURE(launchHeld());
    waitForScreen(Screen::greeting);
    const QString base = QFileInfo(dataFolder()).path();
    const auto messageLine = [&] {
        const GreetingView *greeting = onScreen<GreetingView>();
        return greeting && greeting->messageLine()->isVisible() ? greeting->messageLine()->text() : QString();
    };
    const QRegularExpression said(
        QStringLiteral("^I started a new library: your old one is inside your Recordings folder, which I only read \\(%1\\)\\. "
                       "Its link is set aside as \u201CVellory\\.unreadable-[0-9T-]+Z\u201D in %2\\.$")
            .arg(QRegularExpression::escape(ledTo), QRegularExpression::escape(base)));
    EXPECT_TRUE(test::eventually([&] { return said.match(messageLine()).hasMatch(); })) << messageLine().toStdString();
    EXPECT_EQ(onScreen<GreetingView>()->heading()->text(), QStringLiteral("Found 6 voice memos."));
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("Set aside Vellory as Vellory.unreadable-")) &&
               line.endsWith(QLatin1String(": it leads into a folder the app reads"));
    })) << lines.join('\n').toStdString();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const QString &line) { return line.startsWith(QLatin1String("Could not read Vellory")); }));
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/sort.json"))) << "the old library is left as it was";
    wiring.reset();
    app.reset();
    QDir(dataFolder()).removeRecursively();
    for (const QString &name : QDir(base).entryList({QStringLiteral("Vellory.unreadable-*")}, QDir::System | QDir::AllEntries))
        QFile::remove(base + QLatin1Char('/') + name);
    ASSERT_TRUE(QDir().rename(moved, dataFolder()));
}

// ---- old recordings dropped on the window ------------------------------------------------------
// A recording last written long ago, dropped on the window as it is and inside a zip that stores
// its entry's date: the All page's rows read the days they were made, not the day of the drop.
TEST_F(MainRoadBuilding, OldRecordingsDroppedOnTheWindowKeepTheirDatesOnTheAllPage)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    QTemporaryDir from;
    ASSERT_TRUE(writeLooseIdeas(from));
    const QString take = from.filePath(QStringLiteral("Bridge idea.wav"));
    const QDateTime written(QDate(2023, 3, 4), QTime(10, 11));
    const timespec times[2] = {{written.toSecsSinceEpoch(), 0}, {written.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(take).constData(), times, 0), 0);
    fixtures::ZipEntry stored = fixtures::zipFileEntry("Chorus idea.wav", from.filePath(QStringLiteral("Chorus idea.wav")));
    stored.modified = QDateTime(QDate(2024, 5, 6), QTime(9, 30));
    const QString zip = from.filePath(QStringLiteral("Old takes.zip"));
    ASSERT_TRUE(fixtures::writeZip(zip, {stored}));

    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *page = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(page);
    // Let go over the page, as the desktop hands a drop over.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(take), QUrl::fromLocalFile(zip)});
    const QPoint over = page->mapTo(root(), page->rect().center());
    QDragEnterEvent enter(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(root(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(root(), &move);
    QDropEvent drop(QPointF(over), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(root(), &drop);

    const auto dateOf = [&](const QString &title) {
        for (MemoCard *card : page->list()->builtCards())
            if (card->memo().title == title && card->dateShown())
                return card->dateText();
        return QString();
    };
    EXPECT_TRUE(test::eventually([&] { return dateOf(QStringLiteral("Bridge idea")) == QStringLiteral("4 Mar 2023, 10:11 am"); },
                                 20'000))
        << dateOf(QStringLiteral("Bridge idea")).toStdString();
    EXPECT_TRUE(test::eventually([&] { return dateOf(QStringLiteral("Chorus idea")) == QStringLiteral("6 May 2024, 9:30 am"); }))
        << dateOf(QStringLiteral("Chorus idea")).toStdString();
    EXPECT_TRUE(test::eventually([&] { return !app->importModel().dropRunning(); }));
    edge->finish();
}

// ---- our own folder offered for import ---------------------------------------------------------
// The user picks Vellory's own data folder (or a link to it) as a folder to import, from Settings'
// Import page and from the main window's import sheet: the sheet says at once why it is no place
// to import from, nothing is added, and the saves go on.
TEST_F(MainRoad, OurOwnDataFolderOfferedForImportIsRefusedWithWhy)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    // A library that already has stems of ours.
    ASSERT_TRUE(QDir().mkpath(dataFolder() + QStringLiteral("/stems/ABC")));
    ASSERT_TRUE(fixtures::writeTone(dataFolder() + QStringLiteral("/stems/ABC/voice.m4a.wav"), 440, 1));
    const QString link = QFileInfo(dataFolder()).path() + QStringLiteral("/Vellory link");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(dataFolder(), link));
    QStringList picks{dataFolder(), dataFolder(), link};
    ImportSheet::setPicker([&](bool, const QString &, const QString &) {
        return picks.isEmpty() ? QStringList{} : QStringList{picks.takeFirst()};
    });
    const QString why = QStringLiteral("That's Vellory's own folder, where it keeps what it makes. Pick a folder of yours.");

    // The main window's import sheet, and Settings' Import page, say why.
    const QString sheetName = QStringLiteral("ImportSheet");
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(sheetName); }));
    click(sheet(sheetName), QStringLiteral("A folder"));
    EXPECT_TRUE(test::eventually([&] { return showsLine(sheet(sheetName), why); }));
    QTest::keyClick(sheet(sheetName), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !sheet(sheetName); }));

    // The offscreen platform gives the main window no activation back when a sheet closes.
    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    click(settings, QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Add a folder")); }));
    click(settings, QStringLiteral("Add a folder"));
    ASSERT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("A folder")); }));
    click(settings, QStringLiteral("A folder"));
    EXPECT_TRUE(test::eventually([&] { return showsLine(settings, why); })) << "the sheet says why";
    EXPECT_EQ(ImportSheet::readings().shownHeading, QStringLiteral("No memos in there."));
    ASSERT_TRUE(button(settings, QStringLiteral("Try another folder")));
    // A link to it is the same folder.
    click(settings, QStringLiteral("Try another folder"));
    EXPECT_TRUE(test::eventually([&] { return picks.isEmpty() && showsLine(settings, why); }));
    QTest::keyClick(button(settings, QStringLiteral("Try another folder")), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return button(settings, QStringLiteral("Add a folder")); }));
    EXPECT_TRUE(app->importModel().sources().isEmpty()) << "nothing was added";
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    ImportSheet::setPicker(nullptr);

    EXPECT_TRUE(app->importModel().sources().isEmpty());
    EXPECT_TRUE(saveStateFile(QStringList{QStringLiteral("kept")}, QStringLiteral("save-probe.json")).ok()) << "the saves go on";
    QFile::remove(link);
}

// ---- the rescue's own folder panel --------------------------------------------------------------
// "Rescue all" asks for a place in a panel of its own: its own title, opened in a folder that
// is there. The user types a folder's first letters, the completion list comes up, Return
// picks the place and the list goes with the panel. The copy is named with the memo's title
// composed, as it reads here. With no program to open folders, "Show in Files" says where
// the copies are.
TEST_F(MainRoad, TheRescuesFolderPanelIsItsOwnAndTheCopyKeepsTheTitle)
{
    const QString decomposed = QString::fromUtf8("Cafe\xcc\x81 sketch");
    const QString composed = decomposed.normalized(QString::NormalizationForm_C);
    memos.add(decomposed, QStringLiteral("summer.wav"), QDateTime(QDate(2024, 5, 2), QTime(9, 0), Qt::UTC));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    QTemporaryDir copies;
    ASSERT_TRUE(QDir(copies.path()).mkpath(QStringLiteral("Pickings")));
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(digThroughToSongs());

    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    auto *general = settings->content()->findChild<GeneralSettings *>();
    ASSERT_TRUE(general);
    ASSERT_TRUE(test::eventually([&] { return button(general->deletedRows(), QStringLiteral("Rescue all")); }));

    // What the user meets in the panel, read while it is up.
    QString title, startedIn, typedName;
    bool saveHereEnabled = false, completionShown = false, panelSeen = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QFileDialog *panel = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                panel = d;
        if (!panel || panelSeen)
            return;
        panelSeen = true;
        watch.stop();
        title = panel->windowTitle();
        startedIn = panel->directory().absolutePath();
        for (QAbstractButton *b : panel->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Save here"))
                saveHereEnabled = b->isEnabled();
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        // The user has gone to the folder that will hold the copies, and types its subfolder's name.
        panel->setDirectory(copies.path());
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Pick"));
        const auto listUp = [&] {
            for (QCompleter *c : panel->findChildren<QCompleter *>())
                if (c->popup() && c->popup()->isVisible())
                    return true;
            return false;
        };
        // The list comes up as the folder is read; Down asks for it as well.
        if (!test::eventually(listUp, 1500))
            QTest::keyClick(name, Qt::Key_Down);
        completionShown = test::eventually(listUp, 1500);
        // The rest of the name, then Return where the keyboard goes: to the list while it is up.
        QTest::keyClicks(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name, QStringLiteral("ings"));
        typedName = name->text();
        if (typedName != QLatin1String("Pickings")) {
            panel->reject(); // never a copy anywhere but the test's own folder
            return;
        }
        for (int i = 0; i < 3 && panel->isVisible(); ++i) {
            QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name;
            QTest::keyClick(keys, Qt::Key_Return);
            QTest::qWait(200);
        }
    });
    watch.start();
    click(general->deletedRows(), QStringLiteral("Rescue all"));
    ASSERT_TRUE(test::eventually([&] { return panelSeen; }, 5000)) << "the folder panel came up";
    EXPECT_EQ(title, QStringLiteral("Choose where to keep copies of the memos in Recently Deleted. Your voice memos stay "
                                    "where they are."))
        << "the rescue's own words, not the song export's";
    EXPECT_TRUE(QFileInfo(startedIn).isDir()) << startedIn.toStdString();
    EXPECT_TRUE(saveHereEnabled) << "the panel opens where Save here can be pressed";
    if (!completionShown)
        std::fprintf(stderr, "the completion list did not come up on this screen\n");
    bool listLeft = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QAbstractItemView *>(w) && w->isVisible())
            listLeft = true;
    EXPECT_FALSE(listLeft) << "the completion list closed with its panel";
    ASSERT_TRUE(test::eventually([&] { return app->recentlyDeleted().rescued().folder.has_value(); }, 20'000))
        << "typed " << typedName.toStdString();
    EXPECT_EQ(*app->recentlyDeleted().rescued().folder,
              QDir(copies.path()).filePath(QStringLiteral("Pickings/Vellory Songs")))
        << "typed " << typedName.toStdString();

    QDialog *warning = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (warning = sheet(QStringLiteral("DeletedWarningSheet"))) != nullptr; }));
    ASSERT_TRUE(test::eventually([&] { return button(warning, QStringLiteral("Done")); }, 20'000));
    click(warning, QStringLiteral("Done"));
    QStringList written;
    for (QDirIterator it(QDir(copies.path()).filePath(QStringLiteral("Pickings")), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        written << QFileInfo(it.next()).fileName();
    // Named in the song's style from the title, its accent composed as the title reads here.
    const QString accented = composed.left(4), spread = decomposed.left(5);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(accented)) << written.first().toStdString();
    EXPECT_FALSE(written.first().contains(spread));
    EXPECT_EQ(written.first(), written.first().normalized(QString::NormalizationForm_C));

    // Nothing on this computer opens folders: "Show in Files" tells where the copies are.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir noPrograms;
    qputenv("PATH", QFile::encodeName(noPrograms.path()));
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(test::eventually([&] { return button(general->deletedRows(), QStringLiteral("Show in Files")); }));
    click(general->deletedRows(), QStringLiteral("Show in Files"));
    const bool told = test::eventually(
        [&] {
            const std::optional<QString> toast = app->cornerCards().toast();
            return toast && toast->startsWith(QStringLiteral("Nothing here could open a file manager. It's in "))
                && toast->contains(QStringLiteral("Vellory Songs"));
        },
        5000);
    qputenv("PATH", path);
    EXPECT_TRUE(told) << app->cornerCards().toast().value_or(QString()).toStdString();
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
}

// ---- memos in Recently Deleted: the warning and the rescue -------------------------------------
// Inside over a folder with one memo in Recently Deleted (dug through at the question):
// Settings tells it is at risk, "Rescue all" asks for a place, the warning sheet shows the
// copy and "All safe.", and "Done" closes it; the row then tells it is backed up. On the All
// page the memo's card carries the badge, whose "Rescue" copies it again. Nothing in the
// Recordings folder changes.

TEST_F(MainRoad, RecentlyDeletedMemosAreRescuedFromSettingsAndFromTheirCard)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());
    QTemporaryDir copies;
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(digThroughToSongs());
    // The folder panel: the user picks `copies`.
    app->playing().songExporter().chooseFolder = [&](const QString &) { return std::optional<QString>(copies.path()); };

    // The question's sheet has gone: the main window is the active one again.
    SettingsWindow *settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    auto *general = settings->content()->findChild<GeneralSettings *>();
    ASSERT_TRUE(general);
    const QString atRisk = QStringLiteral("1 of your memos is in Voice Memos' Recently Deleted. Voice Memos may clear it.");
    const auto rowShows = [&](const QString &text) {
        for (QLabel *label : general->deletedRows()->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    };
    ASSERT_TRUE(test::eventually([&] { return rowShows(atRisk); }));
    click(general->deletedRows(), QStringLiteral("Rescue all"));

    QDialog *warning = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (warning = sheet(QStringLiteral("DeletedWarningSheet"))) != nullptr; }));
    auto *content = warning->findChild<DeletedWarningSheet *>();
    ASSERT_TRUE(content) << "the warning, not a placeholder";
    EXPECT_FALSE(sheet(QStringLiteral("ExportSheet"))) << "the warning shows the copy; the chooser stays down";
    ASSERT_TRUE(test::eventually([&] { return button(warning, QStringLiteral("Done")); }, 20'000));
    EXPECT_EQ(content->shown().heading, QStringLiteral("All safe."));
    EXPECT_EQ(content->shown().line, QStringLiteral("1 memo is backed up in %1.").arg(QFileInfo(copies.path()).fileName()));
    click(warning, QStringLiteral("Done"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("DeletedWarningSheet")); }));

    const QString oldIdea = [&] {
        for (const Memo &m : app->songs().allMemos())
            if (m.recentlyDeleted)
                return m.id;
        return QString();
    }();
    EXPECT_EQ(app->recentlyDeleted().rescued().ids, QStringList{oldIdea});
    EXPECT_EQ(app->recentlyDeleted().rescued().folder, QDir(copies.path()).filePath(QStringLiteral("Vellory Songs")));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("deletedWarningSaved")));
    EXPECT_TRUE(test::eventually([&] { return rowShows(QStringLiteral("1 memo from Recently Deleted is backed up.")); }));
    // Back in Settings (the warning had the focus), Ctrl+W closes it.
    QApplication::setActiveWindow(settings);
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !shownSettingsWindow(); }));

    // The card's badge copies the memo once more; the export sheet shows that copy.
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    ASSERT_TRUE(test::eventually([&] { return !app->windows().pageCovered(); }));
    click(root()->topBar(), QStringLiteral("All"));
    expectInsideOn(QStringLiteral("AllPage"));
    auto *page = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(page);
    RecentlyDeletedBadge *badge = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        MemoCard *card = page->list()->cardFor(oldIdea);
        badge = card ? card->findChild<RecentlyDeletedBadge *>() : nullptr;
        return badge && badge->isVisible();
    }));
    QTest::mouseClick(badge->rescueButton(), Qt::LeftButton);
    EXPECT_FALSE(app->recentlyDeleted().showingDeletedWarning()) << "the badge never raises the warning";
    QDialog *exporting = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (exporting = sheet(QStringLiteral("ExportSheet"))) != nullptr; }));
    ASSERT_TRUE(test::eventually([&] { return app->playing().songExporter().phase().kind == Exporter::Phase::Kind::finished; }, 20'000));
    ASSERT_TRUE(test::eventually([&] { return button(exporting, QStringLiteral("Close")); }));
    click(exporting, QStringLiteral("Close"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")); }));
    EXPECT_EQ(app->recentlyDeleted().rescued().ids, QStringList{oldIdea});

    wiring.reset();
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
}

// ---- snippets on a song's page ----------------------------------------------------------------
// On the memo screen a stretch dragged out on the timeline becomes a snippet with Shift+Ctrl+S;
// back on the Songs page the memo's song card opens its page, whose list ends with the
// "Snippets" shelf showing that snippet as a card.

TEST_F(MainRoadMemoScreen, ASnippetMadeOnTheMemoScreenShowsOnItsSongsShelf)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    const Memo studied = *app->playing().playingMemo();
    const std::optional<QUuid> holder = app->songsPage().songAndPosition(studied.id).second;
    ASSERT_TRUE(holder) << "the best take belongs to its song";

    ASSERT_NO_FATAL_FAILURE(keepStretchAsSnippetAsUser(screen, 0.2, 0.5));
    ASSERT_EQ(app->study().snippetsForSong(*holder).size(), 1) << "Shift+Ctrl+S keeps it as a snippet";
    const QString name = app->study().snippetsForSong(*holder).first().name;

    ASSERT_NO_FATAL_FAILURE(leaveForSongPageAsUser(screen, *holder));

    // The shelf ends the song's list: scrolled to by the wheel as a user would.
    SnippetShelf *shelf = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = root()->findChild<SnippetShelf *>();
        if (!shelf || !shelf->isVisible()) {
            for (auto *list : root()->findChildren<QAbstractScrollArea *>(QStringLiteral("MemoList")))
                if (list->isVisible()) {
                    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240),
                                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list->viewport(), &wheel);
                }
            return false;
        }
        return true;
    }, 10'000)) << "the song page ends with its snippet shelf";
    EXPECT_EQ(shelf->songID(), *holder);
    ASSERT_EQ(shelf->cards().size(), 1);
    EXPECT_EQ(shelf->cards().first()->snippet().name, name);
    EXPECT_TRUE(shelf->cards().first()->isVisible());
    EXPECT_TRUE(shelf->playAllButton()->isVisible());
    EXPECT_EQ(shelf->cards().first()->accessibleName().left(8), QStringLiteral("Snippet "));
}

// ---- typing as the window hands the keys over -----------------------------------------------------
// A user's keys reach the window, which gives them to whatever has the focus; a user's clicks land
// on the window at a point. Every field is started as a user starts it and typed into that way.

class MainRoadTyping : public MainRoadMemoScreen
{
protected:
    // Wider than any rename's field, and cut by none of their limits to a name that fits.
    static inline const QString kWideName = QStringLiteral("WINTER ROAD VERSE WHERE THE MELODY CLIMBS UP HIGH AT LAST");
    // The songwriters' library gone into as a user does, the window at its opening size and in
    // front; the take "Summer 2" and its song.
    void insideWithSummersTake(QUuid &summer, Memo &take)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
        ASSERT_NO_FATAL_FAILURE(resizeWindow(kOpenedSize));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == QLatin1String("Summer 2")) {
                take = memo;
                summer = app->songsPage().songAndPosition(memo.id).second.value_or(QUuid());
            }
        ASSERT_FALSE(summer.isNull()) << "Summer's takes make a song";
    }
    // The song the take "Summer 2" is in (null if it is in none).
    QUuid summersSong()
    {
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == QLatin1String("Summer 2"))
                return app->songsPage().songAndPosition(memo.id).second.value_or(QUuid());
        return {};
    }
    // The Songs tab, then the song's card clicked through the window: its page's list, once it
    // lists its takes.
    void openSongFromItsCard(const QUuid &song, MemoList *&list)
    {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid);
        SongCard *card = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (SongCard *c : grid->grid()->cardsInOrder())
                if (c->songID() == song && c->isVisible())
                    card = c;
            return card != nullptr;
        }));
        clickInWindow(card, card->cardRect().center().toPoint());
        list = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            auto *page = qobject_cast<SongDetail *>(root()->currentPage());
            list = page && page->shownSongID() == song ? page->findChild<MemoList *>() : nullptr;
            return list && list->isVisible() && !list->builtCards().isEmpty();
        })) << "the song's page lists its takes";
    }
    static QWindow *handleOf(QWidget *w) { return w->window()->windowHandle(); }
    // Keys to the window in front (the main window, or the one over it).
    static QWindow *keysWindow()
    {
        QWidget *active = QApplication::activeWindow();
        return active ? active->windowHandle() : QGuiApplication::focusWindow();
    }
    static void keyInWindow(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(keysWindow(), key, mods);
        QCoreApplication::processEvents();
    }
    static void typeInWindow(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(keysWindow(), c.toLatin1());
        QCoreApplication::processEvents();
    }
    // Once the window shows `w` at that point (a page coming in is drawn over by its stack
    // until it stands).
    static void waitUnderPointer(QWidget *w, QPoint at)
    {
        // What went since the last step is gone, as the app's own loop has it between a user's steps.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A part that lets the pointer through (a card's text) is the card's to take.
        QWidget *takes = w;
        while (takes->testAttribute(Qt::WA_TransparentForMouseEvents) && takes->parentWidget())
            takes = takes->parentWidget();
        EXPECT_TRUE(test::eventually([&] {
            QWidget *under = w->window()->childAt(w->mapTo(w->window(), at));
            return takes == w->window() || under == takes || takes->isAncestorOf(under);
        })) << "the window shows " << takes->metaObject()->className() << " under the pointer";
    }
    static void clickInWindow(QWidget *w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        waitUnderPointer(w, at);
        QTest::mouseClick(handleOf(w), button, {}, w->mapTo(w->window(), at));
        QCoreApplication::processEvents();
    }
    static void doubleClickInWindow(QWidget *w, QPoint at)
    {
        waitUnderPointer(w, at);
        QTest::mouseDClick(handleOf(w), Qt::LeftButton, {}, w->mapTo(w->window(), at));
        QCoreApplication::processEvents();
    }
    // The row titled `title` of the menu that has just opened, clicked.
    static void pickInMenu(const QString &title)
    {
        BrandMenuController *menu = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (menu = BrandMenuController::current()) != nullptr; }, 2000)) << "a menu opens";
        const std::optional<int> row = menu->indexOfTitle(title, false);
        ASSERT_TRUE(row) << "the menu has \"" << title.toStdString() << '"';
        const std::optional<QRectF> frame = menu->rowFrame(*row, false);
        ASSERT_TRUE(frame);
        QWidget *panel = menu->rootPanel();
        clickInWindow(panel, panel->mapFromGlobal(frame->center().toPoint()));
        ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000)) << "the menu closes";
    }
    // The text of the field that has the keys, and what of it is picked out.
    static QString typedHere()
    {
        QWidget *keys = QApplication::focusWidget();
        if (auto *line = qobject_cast<QLineEdit *>(keys))
            return line->text();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(keys))
            return plain->toPlainText();
        return QStringLiteral("(the keys are with %1)").arg(keys ? QString::fromLatin1(keys->metaObject()->className()) : QStringLiteral("nothing"));
    }
    static QString pickedOutHere()
    {
        QWidget *keys = QApplication::focusWidget();
        if (auto *line = qobject_cast<QLineEdit *>(keys))
            return line->selectedText();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(keys))
            return plain->textCursor().selectedText();
        return QString();
    }
    // A name picked out as its field opens reads from its first letter, and stands whole where it
    // fits: what the field with the keys shows of its text, as it is drawn. Empty when it does.
    static QString shownFromItsStart()
    {
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!line)
            return QStringLiteral("no one-line field has the keys");
        // Drawn now, so it stands scrolled as the screen shows it.
        (void)line->grab();
        const QFontMetricsF metrics(line->font());
        const QString text = line->text();
        // Where its first letter is drawn: the caret's place less the text before the caret.
        const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const double start = caret.center().x() - metrics.horizontalAdvance(text.left(line->cursorPosition()));
        const double end = start + metrics.horizontalAdvance(text);
        const QRect area = line->contentsRect();
        if (start < area.left() - 1)
            return QStringLiteral("its first letter is out of sight, %1 px left of the field").arg(area.left() - start);
        if (end - start <= area.width() - 4 && end > area.right() + 1)
            return QStringLiteral("it fits, but its end is out of sight");
        return QString();
    }
    static bool widerThanItsField()
    {
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return line && QFontMetricsF(line->font()).horizontalAdvance(line->text()) > line->contentsRect().width();
    }
    // The rename fields standing anywhere in the app outside `view`: a field made for a rename,
    // or a song's name field shown on its band. Empty when there are none.
    static QString renameFieldsOutside(QWidget *view)
    {
        // A field gone since the last step is gone, as the app's own loop has it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList found;
        for (QWidget *w : QApplication::allWidgets()) {
            const bool made = qobject_cast<MemoRenameField *>(w) || qobject_cast<SnippetNameField *>(w) || qobject_cast<InkField *>(w);
            auto *band = qobject_cast<SongHeadingBand *>(w->parentWidget());
            const bool bandField = band && w == band->nameField() && !w->isHidden();
            if ((made || bandField) && !view->isAncestorOf(w))
                found << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" under ")
                             + QString::fromLatin1(w->parentWidget() ? w->parentWidget()->metaObject()->className() : "nothing");
        }
        return found.join(QStringLiteral(", "));
    }
    // The memo screen's marks of `memo`, each started from its row's menu and by a double click
    // on the row, then ended by Return and by Escape: the snippet `snippet`, the chapter at 0:04
    // of the two it is heard in, and the time note `note`. A snippet's and a chapter's name open
    // picked out, so typing replaces them, a note opens with the caret at its end; the field
    // stands on the memo screen with the keys, the typing arrives, Return keeps it and Escape
    // keeps what was there.
    void renameEachMarkAsUser(BigPlayerView *screen, const Memo &memo, const QUuid &snippet, const QUuid &note)
    {
        const auto rowNamed = [](const QString &kind, const QUuid &id) {
            return kind + QStringLiteral(":row:") + id.toString(QUuid::WithoutBraces).toUpper();
        };
        const struct
        {
            const char *what;
            QString tab;
            QString row;
            QString field;
            QString menuRow;
            bool rename;
            std::function<QString()> kept;
            // Names it as an earlier session did (a rename only).
            std::function<void(const QString &)> name;
        } marks[] = {
            {"a snippet", QStringLiteral("Snippets"), rowNamed(QStringLiteral("snippet"), snippet), QStringLiteral("snippet:field"),
             QStringLiteral("Rename"), true, [&] { return app->study().marks().snippet(snippet)->name; },
             [&](const QString &name) { app->study().renameSnippet(snippet, name); }},
            {"a chapter", QStringLiteral("Chapters"), QStringLiteral("chapter:row:1"), QStringLiteral("chapter:field"),
             QStringLiteral("Rename"), true,
             [&] {
                 // As a screen reader reads its row: "Play from 0:04, Riff".
                 QWidget *row = marked(screen, QStringLiteral("chapter:row:1"));
                 return row ? row->accessibleName().section(QStringLiteral(", "), 1) : QStringLiteral("(no row)");
             },
             [&](const QString &name) { app->study().renameChapter(name, 4, memo); }},
            {"a time note", QStringLiteral("Notes"), rowNamed(QStringLiteral("note"), note), QStringLiteral("note:field"),
             QStringLiteral("Edit"), false,
             [&] {
                 const QList<TimeNote> notes = app->study().marks().notes(memo.id);
                 return notes.isEmpty() ? QStringLiteral("(no note)") : notes.first().text;
             },
             nullptr},
        };
        for (const auto &mark : marks)
            for (const bool fromMenu : {true, false})
                for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
                    SCOPED_TRACE(std::string(mark.what) + (fromMenu ? ", from its menu" : ", by a double click")
                                 + (end == Qt::Key_Return ? ", then Return" : ", then Escape"));
                    // Its first rename starts from a name wider than its field; the next from the short
                    // one typed.
                    const bool wide = mark.rename && fromMenu && end == Qt::Key_Return;
                    if (wide)
                        mark.name(kWideName);
                    QWidget *tab = marked(screen, QStringLiteral("memotab:") + mark.tab);
                    ASSERT_TRUE(tab) << "the memo screen offers its tab";
                    clickInWindow(tab, tab->rect().center());
                    const QString before = mark.kept();
                    QWidget *row = nullptr;
                    ASSERT_TRUE(test::eventually([&] { return (row = marked(screen, mark.row)) != nullptr; })) << "its row is listed";
                    // Apart from the last step, so two never count as one double click.
                    QTest::qWait(QApplication::doubleClickInterval() + 50);
                    const QPoint at(row->width() / 2, row->height() / 2);
                    if (fromMenu) {
                        clickInWindow(row, at, Qt::RightButton);
                        ASSERT_NO_FATAL_FAILURE(pickInMenu(mark.menuRow));
                    } else {
                        doubleClickInWindow(row, at);
                    }
                    QWidget *field = nullptr;
                    ASSERT_TRUE(test::eventually([&] {
                        field = marked(screen, mark.field);
                        return field && field->isVisible() && field->height() > 10 && field->isAncestorOf(QApplication::focusWidget());
                    })) << "the field has the keys: they are in \"" << typedHere().toStdString() << "\", the field "
                        << (field ? field->height() : -1) << " high";
                    EXPECT_EQ(renameFieldsOutside(screen).toStdString(), "") << "no field opens beneath the memo screen";
                    const QString word = end == Qt::Key_Return ? QStringLiteral("Hook") : QStringLiteral("Gone");
                    if (mark.rename) {
                        EXPECT_TRUE(test::eventually([&] { return pickedOutHere() == before; }))
                            << "the name is picked out: \"" << pickedOutHere().toStdString() << "\" of \"" << typedHere().toStdString() << '"';
                        EXPECT_EQ(shownFromItsStart().toStdString(), "") << "showing \"" << typedHere().toStdString() << '"';
                        if (wide)
                            EXPECT_TRUE(widerThanItsField()) << "\"" << typedHere().toStdString() << "\" is wider than its field";
                    }
                    const QString expected = mark.rename ? word : before + word;
                    typeInWindow(word);
                    EXPECT_EQ(typedHere().toStdString(), expected.toStdString()) << "the typing arrives";
                    keyInWindow(end);
                    EXPECT_TRUE(test::eventually([&] { return !marked(screen, mark.field); })) << "the field goes";
                    const QString now = end == Qt::Key_Return ? expected : before;
                    EXPECT_TRUE(test::eventually([&] { return mark.kept() == now; }))
                        << "kept \"" << mark.kept().toStdString() << "\", not \"" << now.toStdString() << '"';
                }
    }
};

// The memo screen's marks, each started from its row's menu and by a double click on the row,
// on the memo screen opened from the All page.
TEST_F(MainRoadTyping, TheMemoScreensSnippetsChaptersAndNotesTakeTheKeys)
{
    playABestTakeAsUser();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Memo memo = *app->playing().playingMemo();
    // Heard in two parts.
    test::fake(app->listener()).keptChapters().insert(
        memo.id, {Chapter{0, QStringLiteral("Intro"), {}}, Chapter{4, QStringLiteral("Riff"), {}}});
    BigPlayerView *screen = openPlayingMemoAsUser();
    ASSERT_TRUE(screen);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_NO_FATAL_FAILURE(keepStretchAsSnippetAsUser(screen, 0.2, 0.5));
    ASSERT_TRUE(test::eventually([&] { return app->study().study().renamingSnippet().has_value(); }));
    const QUuid snippet = *app->study().study().renamingSnippet();
    // The name it was made with, kept.
    keyInWindow(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); }));
    const std::optional<QUuid> note = app->study().addTimeNote(memo, 2.0, std::nullopt, QStringLiteral("Hum it"), std::nullopt);
    ASSERT_TRUE(note);
    app->study().study().setEditingNote(std::nullopt);

    // In the narrowest window: the fields at their narrowest, the names wider than them.
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    ASSERT_NO_FATAL_FAILURE(renameEachMarkAsUser(screen, memo, snippet, *note));
}

// The same over a song's page: the library sorted into songs, a memo opened from its song's page
// by a double click on its row, the song's shelf beneath the memo screen holding the memo's
// snippets (one kept from before and one made there). Each rename opens on the memo screen and in
// nothing beneath it, and back on the song's page the shelf shows the name kept.
TEST_F(MainRoadTyping, OverASongsPageTheMemoScreensMarksTakeTheKeysAndItsShelfShowsTheName)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    click(root()->topBar(), QStringLiteral("Songs"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(test::eventually([&] { return !grid->grid()->cardsInOrder().isEmpty(); }));
    SongCard *songCard = grid->grid()->cardsInOrder().first();
    const QUuid song = songCard->songID();
    clickInWindow(songCard, songCard->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && app->songs().selectedSongID() == song; }));
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        list = root()->currentPage() ? root()->currentPage()->findChild<MemoList *>() : nullptr;
        return list && list->isVisible() && !list->builtCards().isEmpty() && list->builtCards().first()->isVisible();
    })) << "the song's page lists its memos";
    const Memo memo = list->builtCards().first()->memo();
    ASSERT_TRUE(app->songsPage().songAndPosition(memo.id).second == song) << "the memo is the song's";
    // Kept from an earlier session: a snippet of its opening, its two parts, a time note.
    const std::optional<QUuid> old = app->study().makeSnippet(memo, 0.5, 2.5, std::nullopt);
    ASSERT_TRUE(old);
    app->study().study().setRenamingSnippet(std::nullopt);
    test::fake(app->listener()).keptChapters().insert(
        memo.id, {Chapter{0, QStringLiteral("Intro"), {}}, Chapter{4, QStringLiteral("Riff"), {}}});
    const std::optional<QUuid> note = app->study().addTimeNote(memo, 2.0, std::nullopt, QStringLiteral("Hum it"), std::nullopt);
    ASSERT_TRUE(note);
    app->study().study().setEditingNote(std::nullopt);
    SnippetShelf *shelf = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = root()->currentPage()->findChild<SnippetShelf *>();
        return shelf && shelf->cards().size() == 1;
    })) << "the song's shelf holds the kept snippet";

    // A double click on the memo's row, away from its name, opens it full-window over the page.
    MemoCard *card = list->cardFor(memo.id);
    ASSERT_TRUE(card);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    doubleClickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "the double click opens the memo";
    auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
    ASSERT_TRUE(screen);
    ASSERT_EQ(app->playing().playingMemo()->id, memo.id);
    ASSERT_TRUE(root()->currentPage()->isAncestorOf(shelf)) << "the song's page stands beneath";

    // A snippet made there opens its name on the memo screen, with the keys.
    ASSERT_TRUE(test::eventually([&] { return screen->findChild<MemoTimeline *>() && screen->findChild<MemoTimeline *>()->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(keepStretchAsSnippetAsUser(screen, 0.5, 0.8));
    ASSERT_TRUE(test::eventually([&] { return app->study().study().renamingSnippet().has_value(); }));
    const QUuid made = *app->study().study().renamingSnippet();
    QWidget *field = nullptr;
    // Once the shelf beneath holds it too.
    EXPECT_TRUE(test::eventually([&] {
        field = marked(screen, QStringLiteral("snippet:field"));
        return shelf->cards().size() == 2 && field && field->isAncestorOf(QApplication::focusWidget());
    })) << "the new snippet's name has the keys: they are in \"" << typedHere().toStdString() << '"';
    EXPECT_FALSE(shelf->findChild<SnippetNameField *>()) << "no field opens on the shelf beneath";
    keyInWindow(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); }));
    ASSERT_TRUE(root()->memoScreenUp()) << "Escape ended the name, not the memo screen";

    // In the narrowest window, as the memo screen opened from All is tried.
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    for (const QUuid &snippet : {*old, made}) {
        SCOPED_TRACE(snippet == made ? "the snippet made just then" : "the snippet kept from before");
        ASSERT_NO_FATAL_FAILURE(renameEachMarkAsUser(screen, memo, snippet, *note));
        EXPECT_FALSE(shelf->findChild<SnippetNameField *>()) << "no field was left on the shelf beneath";
    }
    const QString kept = app->study().marks().snippet(*old)->name;

    // Back on the song's page, its shelf shows the name kept.
    keyInWindow(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    ASSERT_TRUE(app->showingSongPage() && app->songs().selectedSongID() == song) << "back on the song's page";
    SnippetCard *oldCard = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = root()->currentPage()->findChild<SnippetShelf *>();
        oldCard = nullptr;
        if (shelf)
            for (SnippetCard *c : shelf->cards())
                if (c->snippet().id == *old)
                    oldCard = c;
        return oldCard && shelf->cards().size() == 2;
    })) << "the shelf holds both snippets";
    EXPECT_TRUE(test::eventually([&] { return oldCard->accessibleName().startsWith(QStringLiteral("Snippet ") + kept + u','); }))
        << "the shelf reads \"" << oldCard->accessibleName().toStdString() << "\", not the name \"" << kept.toStdString() << '"';
    EXPECT_EQ(kept, QStringLiteral("Hook")) << "the last Return kept its typing";
}

// A song's page of many takes in the narrowest window, its shelf at the page's end built ahead of
// the scroll and out of sight below the rows shown, holding a snippet of a take. The memo screen
// opened from the take's row renames that snippet from its Snippets tab: the field opens there,
// with the keys, and the shelf's card out of sight opens none, neither while the memo screen is
// up nor once the page is back; the shelf then reads the name kept.
TEST_F(MainRoadTyping, ASnippetRenamedOnTheMemoScreenOpensNoFieldOnItsShelfOutOfSight)
{
    for (int take = 3; take <= 6; ++take)
        memos.add(QStringLiteral("Summer %1").arg(take), QStringLiteral("summer.wav"));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    const QUuid summer = summersSong();
    ASSERT_FALSE(summer.isNull()) << "Summer's takes make a song";
    const QList<Memo> takes = app->songs().memosOfSong(summer);
    ASSERT_GE(takes.size(), 5);
    const std::optional<QUuid> snippet = app->study().makeSnippet(takes.first(), 0.5, 2.5, std::nullopt);
    ASSERT_TRUE(snippet);
    app->study().study().setRenamingSnippet(std::nullopt);

    MemoList *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSongFromItsCard(summer, list));
    SnippetShelf *shelf = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = list->findChild<SnippetShelf *>();
        return shelf && shelf->cards().size() == 1;
    })) << "Summer's page has built its shelf";
    SnippetCard *shelfCard = shelf->cards().first();
    const QRect inList(shelfCard->mapTo(list->viewport(), QPoint()), shelfCard->size());
    ASSERT_FALSE(list->viewport()->rect().intersects(inList)) << "the shelf's card is out of sight, at " << inList.y()
                                                              << " below a view " << list->viewport()->height() << " high";

    // The take's row double clicked: the memo screen, on its snippets.
    MemoCard *row = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (row = list->cardFor(takes.first().id)) && row->isVisible(); }));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    doubleClickInWindow(row, QPoint(row->width() * 3 / 4, row->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "the double click opens the memo";
    auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(test::eventually([&] { return marked(screen, QStringLiteral("memotab:Snippets")); }));
    QWidget *tab = marked(screen, QStringLiteral("memotab:Snippets"));
    clickInWindow(tab, tab->rect().center());
    QWidget *snippetRow = nullptr;
    const QString rowMark = QStringLiteral("snippet:row:") + snippet->toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(test::eventually([&] { return (snippetRow = marked(screen, rowMark)) != nullptr; })) << "the memo screen lists the snippet";
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    doubleClickInWindow(snippetRow, QPoint(snippetRow->width() / 2, snippetRow->height() / 2));
    QWidget *field = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        field = marked(screen, QStringLiteral("snippet:field"));
        return field && field->isAncestorOf(QApplication::focusWidget());
    })) << "the name opens on the memo screen with the keys: they are in \"" << typedHere().toStdString() << '"';
    EXPECT_FALSE(shelfCard->findChild<SnippetNameField *>()) << "the shelf's card out of sight opens no field";
    typeInWindow(QStringLiteral("Bridge"));
    EXPECT_FALSE(shelfCard->findChild<SnippetNameField *>()) << "nor as the name is typed";
    keyInWindow(Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); }));
    EXPECT_EQ(app->study().marks().snippet(*snippet)->name, QStringLiteral("Bridge"));

    // Back on the song's page, scrolled down to its shelf: the name kept, and no field.
    keyInWindow(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_TRUE(test::eventually([&] {
        if (bar->value() < bar->maximum())
            turnTheWheel(list, -120);
        return bar->value() == bar->maximum();
    })) << "the wheel scrolls the page to its shelf";
    SnippetCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = list->findChild<SnippetShelf *>();
        card = shelf && !shelf->cards().isEmpty() ? shelf->cards().first() : nullptr;
        return card && card->isVisible() && card->accessibleName().startsWith(QStringLiteral("Snippet Bridge,"));
    })) << "the shelf reads \"" << (card ? card->accessibleName().toStdString() : std::string("no card")) << '"';
    EXPECT_EQ(renameFieldsOutside(screen).toStdString(), "") << "no field was left on the page";
}

// Every rename and typed field of the main window, started as a user starts it (a menu's row,
// a double click, a click into it), typed into through the window: the keys arrive, a rename
// opens with the name picked out so the typing replaces it, Return (or the field's own keeping
// as it is typed) keeps the text, and Escape goes back to what was there.
TEST_F(MainRoadTyping, EveryRenameAndTypedFieldTakesTheKeysThroughTheWindow)
{
    QUuid summer;
    Memo take;
    ASSERT_NO_FATAL_FAILURE(insideWithSummersTake(summer, take));
    // A snippet of the take on Summer's shelf, named as it was made.
    const std::optional<QUuid> snippet = app->study().makeSnippet(take, 1.0, 3.0, std::nullopt);
    ASSERT_TRUE(snippet);
    app->study().study().setRenamingSnippet(std::nullopt);

    const auto songPage = [&] { return qobject_cast<SongDetail *>(root()->currentPage()); };
    // The page come in and the one it replaced gone.
    const auto settled = [&] {
        auto *stack = root()->findChild<PageStack *>();
        ASSERT_TRUE(test::eventually([&] { return stack && stack->layers().size() == 1 && stack->topPage() == root()->currentPage(); }))
            << "the page stands alone";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto onSongs = [&] {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        ASSERT_NO_FATAL_FAILURE(settled());
    };
    const auto summersCard = [&]() -> SongCard * {
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        SongCard *found = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            for (SongCard *card : grid ? grid->grid()->cardsInOrder() : QList<SongCard *>())
                if (card->songID() == summer && card->isVisible())
                    found = card;
            return found != nullptr;
        })) << "Summer's card on the Songs page";
        return found;
    };
    const auto openSummer = [&] {
        onSongs();
        SongCard *card = summersCard();
        ASSERT_TRUE(card);
        clickInWindow(card, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return songPage() && songPage()->isVisible() && songPage()->shownSongID() == summer; }));
        ASSERT_NO_FATAL_FAILURE(settled());
    };
    const auto summersShelfCard = [&]() -> SnippetCard * {
        SnippetCard *found = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            SnippetShelf *shelf = songPage() ? songPage()->findChild<SnippetShelf *>() : nullptr;
            found = shelf && shelf->isVisible() && !shelf->cards().isEmpty() ? shelf->cards().first() : nullptr;
            return found && found->isVisible();
        })) << "the snippet on Summer's shelf";
        return found;
    };
    const auto onAll = [&]() -> MemoCard * {
        keyInWindow(Qt::Key_5, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("AllPage"));
        settled();
        auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
        MemoCard *card = nullptr;
        EXPECT_TRUE(test::eventually([&] { return all && (card = all->list()->cardFor(take.id)) && card->isVisible(); }))
            << "the take's row on the All page";
        return card;
    };
    const auto songPanel = [&]() -> SongDetailPanel * {
        auto *info = songPage() ? songPage()->band()->findChild<SongInfoButton *>() : nullptr;
        EXPECT_TRUE(info && info->isVisible());
        if (!info)
            return nullptr;
        SongDetailPanel *panel = root()->findChild<SongDetailPanel *>();
        if (!panel || !panel->isVisible())
            clickInWindow(info, info->rect().center());
        EXPECT_TRUE(test::eventually([&] { return (panel = root()->findChild<SongDetailPanel *>()) && panel->isVisible(); }))
            << "the song's panel opens";
        return panel;
    };
    const auto memoName = [&] { return app->songs().names().value(take.id, take.title); };
    const auto snippetName = [&] { return app->study().marks().snippet(*snippet)->name; };

    const auto memoPanel = [&]() -> MemoDetail * {
        MemoCard *card = onAll();
        EXPECT_TRUE(card);
        if (!card)
            return nullptr;
        // The info button shows as the pointer comes over the row.
        QTest::mouseMove(handleOf(card), card->mapTo(window(), QPoint(card->width() / 2, card->height() / 2)));
        InfoButton *info = card->infoButton();
        EXPECT_TRUE(test::eventually([&] { return info->isVisible() && info->focusPolicy() == Qt::TabFocus; }))
            << "hovering shows the info button";
        clickInWindow(info, info->rect().center());
        MemoDetail *panel = nullptr;
        EXPECT_TRUE(test::eventually([&] { return (panel = root()->findChild<MemoDetail *>()) && panel->isVisible(); }))
            << "the memo's panel opens";
        return panel;
    };

    enum class Keeps { onReturn, asTyped };
    struct Field
    {
        const char *where;
        // Opens its view and starts the typing as a user does.
        std::function<void()> start;
        // What the app keeps of it.
        std::function<QString()> kept;
        bool rename;
        Keeps keeps;
        // How the user ends it: Return keeps the text, Escape goes back; none for a search,
        // which is emptied again.
        QList<Qt::Key> ends = {Qt::Key_Return, Qt::Key_Escape};
        // Names it as an earlier session did (a rename only).
        std::function<void(const QString &)> name = {};
    };
    const QList<Qt::Key> bothEnds = {Qt::Key_Return, Qt::Key_Escape};
    const auto nameSong = [&](const QString &name) { app->songs().renameSong(summer, name); };
    // A memo's row is wide: twice over.
    const auto nameMemo = [&](const QString &name) { app->songs().renameMemo(take.id, name + QStringLiteral(", TAKE TWO: ") + name); };
    const auto nameSnippet = [&](const QString &name) { app->study().renameSnippet(*snippet, name); };
    const QList<Field> fields = {
        {"a song from its card's menu on the Songs page",
         [&] {
             onSongs();
             SongCard *card = summersCard();
             ASSERT_TRUE(card);
             clickInWindow(card, card->cardRect().center().toPoint(), Qt::RightButton);
             ASSERT_NO_FATAL_FAILURE(pickInMenu(QStringLiteral("Rename")));
         },
         [&] { return app->songs().songName(summer); }, true, Keeps::onReturn, bothEnds, nameSong},
        {"a song by a double click on its page's title",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             // With the song's panel at the side, as the title's first click opens it.
             ASSERT_TRUE(songPanel());
             QLabel *title = songPage()->band()->nameLabel();
             doubleClickInWindow(title, title->rect().center());
         },
         [&] { return app->songs().songName(summer); }, true, Keeps::onReturn, bothEnds, nameSong},
        {"a song's name in its settings",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             auto *gear = songPage()->band()->findChild<SongSettingsButton *>();
             ASSERT_TRUE(gear && gear->isVisible());
             clickInWindow(gear, gear->rect().center());
             ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
             SongNameField *name = gear->panel()->nameField();
             clickInWindow(name, name->rect().center());
         },
         [&] { return app->songs().songName(summer); }, false, Keeps::onReturn},
        {"a memo from its menu on the All page",
         [&] {
             MemoCard *card = onAll();
             ASSERT_TRUE(card);
             clickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2), Qt::RightButton);
             ASSERT_NO_FATAL_FAILURE(pickInMenu(QStringLiteral("Rename")));
         },
         memoName, true, Keeps::onReturn, bothEnds, nameMemo},
        {"a memo by a double click on its name",
         [&] {
             MemoCard *card = onAll();
             ASSERT_TRUE(card);
             CardText *title = nullptr;
             for (CardText *text : card->findChildren<CardText *>())
                 if (text->isVisible() && text->shownText() == card->shownTitle())
                     title = text;
             ASSERT_TRUE(title);
             doubleClickInWindow(title, QPoint(int(title->textRect().center().x()), title->height() / 2));
         },
         memoName, true, Keeps::onReturn, bothEnds, nameMemo},
        {"a snippet by a double click on its card on the song's shelf",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             SnippetCard *card = summersShelfCard();
             ASSERT_TRUE(card);
             doubleClickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2));
         },
         snippetName, true, Keeps::onReturn, bothEnds, nameSnippet},
        {"a snippet from its card's menu on the song's shelf",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             SnippetCard *card = summersShelfCard();
             ASSERT_TRUE(card);
             clickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2), Qt::RightButton);
             ASSERT_NO_FATAL_FAILURE(pickInMenu(QStringLiteral("Rename")));
         },
         snippetName, true, Keeps::onReturn, bothEnds, nameSnippet},
        {"a song's lyrics in its panel",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             SongDetailPanel *panel = songPanel();
             ASSERT_TRUE(panel);
             clickInWindow(panel->lyricsEditor()->viewport(), QPoint(10, 10));
         },
         [&] { return app->notes().songNotes(summer).lyrics; }, false, Keeps::asTyped, {Qt::Key_Escape}},
        {"a song's vibe in its panel",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             SongDetailPanel *panel = songPanel();
             ASSERT_TRUE(panel);
             clickInWindow(panel->vibeField(), panel->vibeField()->rect().center());
         },
         [&] { return app->notes().songNotes(summer).vibe; }, false, Keeps::asTyped},
        {"a memo's notes in its panel",
         [&] {
             MemoDetail *panel = memoPanel();
             ASSERT_TRUE(panel);
             clickInWindow(panel->notesEditor()->viewport(), QPoint(10, 10));
         },
         [&] { return app->notes().memoNotes(take.id); }, false, Keeps::asTyped, {Qt::Key_Escape}},
        {"the All page's search",
         [&] {
             auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
             if (!all) {
                 ASSERT_TRUE(onAll());
                 all = qobject_cast<AllMemosView *>(root()->currentPage());
             }
             ASSERT_TRUE(all);
             clickInWindow(all->searchField(), all->searchField()->rect().center());
         },
         [&] { return app->memoListArea().search(); }, false, Keeps::asTyped, {}},
        {"the guide's search",
         [&] {
             window()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
             keyInWindow(Qt::Key_F1);
             ASSERT_TRUE(test::eventually([&] { return shownGuide() && QApplication::activeWindow() == shownGuide()->window(); }))
                 << "F1 brings the guide in front";
             clickInWindow(shownGuide()->searchField(), shownGuide()->searchField()->rect().center());
         },
         [&] { return GuideState::shared().typed(); }, false, Keeps::asTyped, {}},
        {"a song's notes in its panel",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openSummer());
             SongDetailPanel *panel = songPanel();
             ASSERT_TRUE(panel);
             clickInWindow(panel->notesEditor()->viewport(), QPoint(10, 10));
         },
         [&] { return app->notes().songNotes(summer).notes; }, false, Keeps::asTyped, {Qt::Key_Escape}},
    };

    for (const Field &field : fields)
        for (const Qt::Key end : field.ends.isEmpty() ? QList<Qt::Key>{Qt::Key_unknown} : field.ends) {
            SCOPED_TRACE(std::string(field.where)
                         + (end == Qt::Key_Return ? ", then Return" : end == Qt::Key_Escape ? ", then Escape" : ""));
            // Apart from the last step, so two never count as one double click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // A rename's first run starts from a name wider than its field, its second from the
            // short one typed.
            const bool wide = field.rename && end == Qt::Key_Return;
            if (wide)
                field.name(kWideName);
            const QString before = field.kept();
            ASSERT_NO_FATAL_FAILURE(field.start());
            ASSERT_TRUE(test::eventually([&] {
                QWidget *keys = QApplication::focusWidget();
                return keys && keys->isVisible() && (qobject_cast<QLineEdit *>(keys) || qobject_cast<QPlainTextEdit *>(keys));
            })) << "a field has the keys: they are with " << typedHere().toStdString();
            // A word of its own for each end, so what is kept tells which one acted.
            const QString word = end == Qt::Key_Return ? QStringLiteral("Zed") : QStringLiteral("Gone");
            QString expected;
            if (field.rename) {
                EXPECT_TRUE(test::eventually([&] { return !before.isEmpty() && pickedOutHere() == before; }))
                    << "the name is picked out: \"" << pickedOutHere().toStdString() << "\" of \"" << typedHere().toStdString() << '"';
                EXPECT_EQ(shownFromItsStart().toStdString(), "") << "showing \"" << typedHere().toStdString() << '"';
                if (wide)
                    EXPECT_TRUE(widerThanItsField()) << "\"" << typedHere().toStdString() << "\" is wider than its field";
                expected = word;
            } else {
                // The end of the text: End in a one-line field (which takes no Ctrl+End), Ctrl+End in
                // a text of many lines.
                const bool lines = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()) != nullptr;
                keyInWindow(Qt::Key_End, field.keeps == Keeps::asTyped && lines ? Qt::ControlModifier : Qt::NoModifier);
                expected = typedHere() + word;
            }
            typeInWindow(word);
            EXPECT_EQ(typedHere().toStdString(), expected.toStdString()) << "the typing arrives";
            if (field.keeps == Keeps::asTyped) {
                EXPECT_TRUE(test::eventually([&] { return field.kept() == expected; })) << "kept as it is typed: \"" << field.kept().toStdString() << '"';
                if (end == Qt::Key_Return) {
                    keyInWindow(Qt::Key_Return);
                    EXPECT_TRUE(test::eventually([&] { return field.kept() == expected && !qobject_cast<QLineEdit *>(QApplication::focusWidget()); }))
                        << "Return keeps it and leaves the field: \"" << field.kept().toStdString() << '"';
                } else if (end == Qt::Key_Escape) {
                    // Escape goes back to what was there before the click.
                    keyInWindow(Qt::Key_Escape);
                    EXPECT_TRUE(test::eventually([&] { return field.kept() == before; }))
                        << "Escape puts back what was there: \"" << field.kept().toStdString() << '"';
                } else {
                    // A search is emptied as it was typed.
                    keyInWindow(Qt::Key_A, Qt::ControlModifier);
                    keyInWindow(Qt::Key_Backspace);
                    EXPECT_TRUE(test::eventually([&] { return field.kept() == before; })) << "the search emptied";
                }
                // The guide put away by its key, the main window in front again.
                if (shownGuide()) {
                    keyInWindow(Qt::Key_W, Qt::ControlModifier);
                    EXPECT_TRUE(test::eventually([&] { return !shownGuide(); }));
                    window()->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
                }
                continue;
            }
            keyInWindow(end);
            const QString now = end == Qt::Key_Return ? expected : before;
            EXPECT_TRUE(test::eventually([&] { return field.kept() == now; }))
                << "kept \"" << field.kept().toStdString() << "\", not \"" << now.toStdString() << '"';
            // A panel the field was in is put away as the user does, by Escape.
            for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
                QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
            ASSERT_TRUE(test::eventually([&] { return !BrandMenuController::current() && !QApplication::activePopupWidget(); }));
        }
}

// Every rename of the app asked where a user asks it, with every page of the app built first:
// each tab visited, the memo screen opened over a song's page and closed, the All page scrolled
// to its end and back. Each opens its field in the view it was asked in and in no other (a page
// built ahead and out of sight, or stood over, holds the same memo, song or snippet); the field
// has the keys typed to the window, Return keeps the name and Escape gives the old one back.
TEST_F(MainRoadTyping, EachRenameOpensInTheViewItWasAskedInWithEveryPageBuilt)
{
    QUuid summer;
    Memo take;
    ASSERT_NO_FATAL_FAILURE(insideWithSummersTake(summer, take));
    // Kept from an earlier session: a snippet of the take on Summer's shelf, its two parts, a note.
    const std::optional<QUuid> snippet = app->study().makeSnippet(take, 1.0, 3.0, std::nullopt);
    ASSERT_TRUE(snippet);
    app->study().study().setRenamingSnippet(std::nullopt);
    test::fake(app->listener()).keptChapters().insert(
        take.id, {Chapter{0, QStringLiteral("Intro"), {}}, Chapter{4, QStringLiteral("Riff"), {}}});
    const std::optional<QUuid> note = app->study().addTimeNote(take, 2.0, std::nullopt, QStringLiteral("Hum it"), std::nullopt);
    ASSERT_TRUE(note);
    app->study().study().setEditingNote(std::nullopt);

    const auto songPage = [&] { return qobject_cast<SongDetail *>(root()->currentPage()); };
    const auto settled = [&] {
        auto *stack = root()->findChild<PageStack *>();
        ASSERT_TRUE(test::eventually([&] { return stack && stack->layers().size() == 1 && stack->topPage() == root()->currentPage(); }))
            << "the page stands alone";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto onTab = [&](Qt::Key key, const QString &page) {
        keyInWindow(key, Qt::ControlModifier);
        expectInsideOn(page);
        ASSERT_NO_FATAL_FAILURE(settled());
    };
    const auto summersCard = [&]() -> SongCard * {
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        SongCard *found = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            for (SongCard *card : grid ? grid->grid()->cardsInOrder() : QList<SongCard *>())
                if (card->songID() == summer && card->isVisible())
                    found = card;
            return found != nullptr;
        })) << "Summer's card on the Songs page";
        return found;
    };
    const auto openSummer = [&] {
        ASSERT_NO_FATAL_FAILURE(onTab(Qt::Key_2, QStringLiteral("SongsPage")));
        SongCard *card = summersCard();
        ASSERT_TRUE(card);
        clickInWindow(card, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return songPage() && songPage()->isVisible() && songPage()->shownSongID() == summer; }));
        ASSERT_NO_FATAL_FAILURE(settled());
    };
    // The take's row on the page shown, and its title's text.
    const auto takesRow = [&]() -> MemoCard * {
        MemoList *list = root()->currentPage()->findChild<MemoList *>();
        MemoCard *card = nullptr;
        EXPECT_TRUE(test::eventually([&] { return list && (card = list->cardFor(take.id)) && card->isVisible(); }))
            << "the take's row on " << root()->currentPage()->objectName().toStdString();
        return card;
    };
    const auto titleOf = [](MemoCard *card) -> CardText * {
        for (CardText *text : card->findChildren<CardText *>())
            if (text->isVisible() && text->shownText() == card->shownTitle())
                return text;
        return nullptr;
    };
    const auto onAll = [&] { ASSERT_NO_FATAL_FAILURE(onTab(Qt::Key_5, QStringLiteral("AllPage"))); };
    // A memo's row renamed from its menu, or by a double click on its name.
    const auto renameByMenu = [&](MemoCard *card) -> QWidget * {
        if (!card)
            return nullptr;
        clickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2), Qt::RightButton);
        pickInMenu(QStringLiteral("Rename"));
        return card;
    };
    const auto renameByDoubleClick = [&](MemoCard *card) -> QWidget * {
        CardText *title = card ? titleOf(card) : nullptr;
        if (!title)
            return nullptr;
        doubleClickInWindow(title, QPoint(int(title->textRect().center().x()), title->height() / 2));
        return card;
    };
    const auto shelfCard = [&]() -> SnippetCard * {
        SnippetCard *found = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            SnippetShelf *shelf = songPage() ? songPage()->findChild<SnippetShelf *>() : nullptr;
            found = shelf && shelf->isVisible() && !shelf->cards().isEmpty() ? shelf->cards().first() : nullptr;
            return found && found->isVisible();
        })) << "the snippet on Summer's shelf";
        return found;
    };
    const auto openTheMemoScreen = [&]() -> BigPlayerView * {
        MemoCard *card = takesRow();
        EXPECT_TRUE(card);
        if (!card)
            return nullptr;
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        doubleClickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2));
        EXPECT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "the double click opens the memo";
        auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
        EXPECT_TRUE(screen && test::eventually([&] { return screen->findChild<MemoTimeline *>() && screen->findChild<MemoTimeline *>()->isVisible(); }));
        return screen;
    };

    // Every page built: each tab visited, All scrolled to its end and back, the memo screen
    // opened over Summer's page and closed.
    ASSERT_NO_FATAL_FAILURE(onTab(Qt::Key_1, QStringLiteral("HomeView")));
    ASSERT_NO_FATAL_FAILURE(onTab(Qt::Key_2, QStringLiteral("SongsPage")));
    for (const auto &[key, page] : {std::pair{Qt::Key_3, "ConnectionsPage"}, std::pair{Qt::Key_4, "SoundsPage"}}) {
        ASSERT_NO_FATAL_FAILURE(onTab(key, QString::fromLatin1(page)));
        // Its first visit's intro, answered.
        ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); })) << page;
        keyInWindow(Qt::Key_Return);
        ASSERT_TRUE(test::eventually([&] { return !app->navigation().introUp(); })) << page;
    }
    ASSERT_NO_FATAL_FAILURE(onAll());
    {
        MemoList *list = qobject_cast<AllMemosView *>(root()->currentPage())->list();
        QScrollBar *bar = list->verticalScrollBar();
        ASSERT_TRUE(test::eventually([&] {
            turnTheWheel(list, -240);
            return bar->value() == bar->maximum();
        })) << "All scrolled to its end";
        ASSERT_TRUE(test::eventually([&] {
            turnTheWheel(list, 240);
            return bar->value() == 0;
        })) << "and back";
    }
    ASSERT_NO_FATAL_FAILURE(openSummer());
    BigPlayerView *screen = openTheMemoScreen();
    ASSERT_TRUE(screen);
    // Left on its snippets, which the shelf beneath lists too.
    QWidget *snippetsTab = marked(screen, QStringLiteral("memotab:Snippets"));
    ASSERT_TRUE(snippetsTab);
    clickInWindow(snippetsTab, snippetsTab->rect().center());
    ASSERT_TRUE(test::eventually([&] {
        return marked(screen, QStringLiteral("snippet:row:") + snippet->toString(QUuid::WithoutBraces).toUpper());
    })) << "the memo screen lists the snippet";
    keyInWindow(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    ASSERT_NO_FATAL_FAILURE(settled());

    const auto memoName = [&] { return app->songs().names().value(take.id, take.title); };
    const auto songName = [&] { return app->songs().songName(summer); };
    const auto snippetName = [&] { return app->study().marks().snippet(*snippet)->name; };
    struct Place
    {
        const char *where;
        // Asks the rename as a user does and gives the view its field must open in.
        std::function<QWidget *()> ask;
        std::function<QString()> kept;
    };
    const QList<Place> places = {
        {"a song from its card's menu on the Songs page",
         [&]() -> QWidget * {
             onTab(Qt::Key_2, QStringLiteral("SongsPage"));
             SongCard *card = summersCard();
             if (!card)
                 return nullptr;
             clickInWindow(card, card->cardRect().center().toPoint(), Qt::RightButton);
             pickInMenu(QStringLiteral("Rename"));
             // Its page opens with the name ready.
             EXPECT_TRUE(test::eventually([&] { return songPage() && songPage()->shownSongID() == summer; }));
             return songPage() ? songPage()->band() : nullptr;
         },
         songName},
        {"a song by a double click on its page's title",
         [&]() -> QWidget * {
             openSummer();
             // With the song's panel at the side, as the title's first click opens it.
             QLabel *title = songPage()->band()->nameLabel();
             if (!root()->findChild<SongDetailPanel *>() || !root()->findChild<SongDetailPanel *>()->isVisible()) {
                 clickInWindow(title, title->rect().center());
                 EXPECT_TRUE(test::eventually([&] {
                     auto *panel = root()->findChild<SongDetailPanel *>();
                     return panel && panel->isVisible();
                 })) << "the song's panel opens";
                 QTest::qWait(QApplication::doubleClickInterval() + 50);
             }
             doubleClickInWindow(title, title->rect().center());
             return songPage()->band();
         },
         songName},
        {"a memo from its row's menu on its song's page",
         [&]() -> QWidget * {
             openSummer();
             return renameByMenu(takesRow());
         },
         memoName},
        {"a memo by a double click on its name on its song's page",
         [&]() -> QWidget * {
             openSummer();
             return renameByDoubleClick(takesRow());
         },
         memoName},
        {"a memo from its row's menu on the All page",
         [&]() -> QWidget * {
             onAll();
             return renameByMenu(takesRow());
         },
         memoName},
        {"a memo by a double click on its name on the All page",
         [&]() -> QWidget * {
             onAll();
             return renameByDoubleClick(takesRow());
         },
         memoName},
        {"a memo from its row's menu among Home's latest",
         [&]() -> QWidget * {
             onTab(Qt::Key_1, QStringLiteral("HomeView"));
             auto *home = qobject_cast<HomeView *>(root()->currentPage());
             CompactMemoRow *row = nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 for (CompactMemoRow *r : home ? home->latestRows() : QList<CompactMemoRow *>())
                     if (r->memo().id == take.id && r->isVisible())
                         row = r;
                 return row != nullptr;
             })) << "the take among Home's latest";
             if (!row)
                 return nullptr;
             clickInWindow(row, QPoint(row->width() * 3 / 4, row->height() / 2), Qt::RightButton);
             pickInMenu(QStringLiteral("Rename"));
             // Its song's page opens, its row in rename there.
             EXPECT_TRUE(test::eventually([&] { return songPage() && songPage()->shownSongID() == summer; }));
             return songPage();
         },
         memoName},
        {"a snippet from its card's menu on the song's shelf",
         [&]() -> QWidget * {
             openSummer();
             SnippetCard *card = shelfCard();
             if (!card)
                 return nullptr;
             clickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2), Qt::RightButton);
             pickInMenu(QStringLiteral("Rename"));
             return card;
         },
         snippetName},
        {"a snippet by a double click on its card on the song's shelf",
         [&]() -> QWidget * {
             openSummer();
             SnippetCard *card = shelfCard();
             if (!card)
                 return nullptr;
             doubleClickInWindow(card, QPoint(card->width() * 3 / 4, card->height() / 2));
             return card;
         },
         snippetName},
    };
    for (const Place &place : places)
        for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(place.where) + (end == Qt::Key_Return ? ", then Return" : ", then Escape"));
            // Apart from the last step, so two never count as one double click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            const QString before = place.kept();
            QPointer<QWidget> view = place.ask();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ASSERT_TRUE(view) << "the place is on screen";
            ASSERT_TRUE(test::eventually([&] {
                QWidget *keys = QApplication::focusWidget();
                return view && keys && keys->isVisible() && qobject_cast<QLineEdit *>(keys) && view->isAncestorOf(keys);
            })) << "the field asked for has the keys: they are in \"" << typedHere().toStdString() << "\"; fields elsewhere: "
                << renameFieldsOutside(view).toStdString();
            EXPECT_EQ(renameFieldsOutside(view).toStdString(), "") << "no field opens in another view";
            EXPECT_TRUE(test::eventually([&] { return pickedOutHere() == before; }))
                << "the name is picked out: \"" << pickedOutHere().toStdString() << "\" of \"" << typedHere().toStdString() << '"';
            const QString word = end == Qt::Key_Return ? QStringLiteral("Zed") : QStringLiteral("Gone");
            typeInWindow(word);
            EXPECT_EQ(typedHere().toStdString(), word.toStdString()) << "the typing arrives";
            keyInWindow(end);
            const QString now = end == Qt::Key_Return ? word : before;
            EXPECT_TRUE(test::eventually([&] { return place.kept() == now; }))
                << "kept \"" << place.kept().toStdString() << "\", not \"" << now.toStdString() << '"';
            EXPECT_TRUE(test::eventually([&] { return !qobject_cast<QLineEdit *>(QApplication::focusWidget()); }))
                << "the field goes: the keys are in \"" << typedHere().toStdString() << '"';
        }

    // The memo screen's marks, over Summer's page: each opens there and in nothing beneath.
    ASSERT_NO_FATAL_FAILURE(openSummer());
    screen = openTheMemoScreen();
    ASSERT_TRUE(screen);
    // In the narrowest window, as the memo screen's marks are tried elsewhere.
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    ASSERT_NO_FATAL_FAILURE(renameEachMarkAsUser(screen, take, *snippet, *note));
    EXPECT_EQ(renameFieldsOutside(screen).toStdString(), "") << "no field was left beneath the memo screen";
}

// A song's page keeps its place behind the memo screen: at Large in the narrowest window, over
// a song of many takes, a take played from its row (the playback bar at the window's foot) and
// its row double clicked opens the memo screen, which the bar steps aside for; Escape brings the
// page back scrolled to its end with the row where it stood, and the bar again.
TEST_F(MainRoadTyping, ASongsPageKeepsItsPlaceBehindTheMemoScreen)
{
    for (int take = 3; take <= 9; ++take)
        memos.add(QStringLiteral("Summer %1").arg(take), QStringLiteral("summer.wav"));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    const QUuid summer = summersSong();
    ASSERT_FALSE(summer.isNull()) << "Summer's takes make a song";
    ASSERT_GE(app->songs().memosOfSong(summer).size(), 8) << "Summer's takes are many";
    // Its shelf at the page's end holds snippets of two takes.
    for (const Memo &memo : app->songs().memosOfSong(summer).mid(0, 2)) {
        ASSERT_TRUE(app->study().makeSnippet(memo, 0.5, 2.5, std::nullopt));
        app->study().study().setRenamingSnippet(std::nullopt);
    }
    MemoList *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSongFromItsCard(summer, list));
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "Summer's page is longer than the window";
    const auto playbackBar = [&] {
        for (QWidget *w : root()->findChildren<QWidget *>())
            if (w->property(filmMarkProperty()).toString() == QLatin1String("bar:root") && w->isVisible())
                return true;
        return false;
    };
    const auto wheelDown = [&](bool toEnd) {
        return test::eventually([&] {
            if (bar->value() < bar->maximum())
                turnTheWheel(list, -120);
            return toEnd && bar->value() == bar->maximum();
        });
    };
    const auto inSight = [&](MemoCard *c) {
        return c && c->isVisible() && list->viewport()->rect().contains(QRect(c->mapTo(list->viewport(), QPoint()), c->size()));
    };
    // The lowest take's row wholly in sight.
    const auto rowInSight = [&]() -> MemoCard * {
        // Rows gone since the last step are gone, as the app's own loop has it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MemoCard *lowest = nullptr;
        for (MemoCard *c : list->builtCards())
            if (inSight(c))
                lowest = c;
        return lowest;
    };

    // Scrolled to its end, where a taller page would have less to scroll.
    ASSERT_TRUE(wheelDown(true)) << "the wheel scrolls the page";
    MemoCard *row = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (row = rowInSight()) != nullptr; })) << "a take's row in sight";
    const QString id = row->memo().id;
    // Where the row stands now: the list builds its rows again as it likes.
    QTest::mouseClick(handleOf(list), Qt::LeftButton, {}, row->playButton()->mapTo(window(), row->playButton()->rect().center()));
    ASSERT_TRUE(test::eventually(playbackBar)) << "the playback bar shows the take playing";
    // Risen all the way: the page's place is read over the bar as it stands.
    auto *risen = static_cast<PlaybackBar *>(root()->layer(QStringLiteral("PlaybackBar")));
    ASSERT_TRUE(test::eventually([&] { return risen->rise() == 1 && risen->height() == risen->sizeHint().height(); }));
    ASSERT_TRUE(wheelDown(true)) << "the wheel scrolls the page to its end over the bar";
    ASSERT_TRUE(test::eventually([&] { return inSight(row = list->cardFor(id)); })) << "the take's row in sight";
    const int rowY = row->mapTo(window(), QPoint()).y();
    const int value = bar->value();
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    ASSERT_TRUE(test::eventually([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return inSight(row = list->cardFor(id));
    }));
    QTest::mouseDClick(handleOf(list), Qt::LeftButton, {}, row->mapTo(window(), QPoint(row->width() * 3 / 4, row->height() / 2)));
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp() && !playbackBar(); }))
        << "the double click opens the memo screen, the bar stepping aside";
    // Once it stands whole, its fade over the page done.
    QWidget *screen = root()->layer(QStringLiteral("BigPlayerView"));
    ASSERT_TRUE(test::eventually([&] {
        auto *timeline = screen->findChild<MemoTimeline *>();
        return timeline && timeline->isVisible() && !fadingInOverPicture(screen);
    })) << "the memo screen stands whole";
    keyInWindow(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp() && playbackBar(); })) << "back on the page over the bar";
    MemoCard *back = nullptr;
    EXPECT_TRUE(test::eventually([&] {
        back = list->cardFor(id);
        return bar->value() == value && back && back->isVisible() && back->mapTo(window(), QPoint()).y() == rowY;
    })) << "the row stands at y " << (back ? back->mapTo(window(), QPoint()).y() : -1) << ", not " << rowY
        << "; the page scrolled " << bar->value() << " of " << bar->maximum() << ", not " << value;
}

// A memo renamed from its row among Home's latest opens in its row on its song's page, the row
// brought into view where the page is longer than the window: at Large in the narrowest window,
// the newest of many takes, listed last on its song's page.
TEST_F(MainRoadTyping, ARenameFromHomesLatestOpensInItsRowBroughtIntoView)
{
    // Recorded the days before the library's other memos, the last of them just after those.
    const QDateTime last(QDate(2024, 3, 1), QTime(21, 30), Qt::UTC);
    for (int take = 3; take <= 9; ++take)
        memos.add(QStringLiteral("Summer %1").arg(take), QStringLiteral("summer.wav"), std::nullopt,
                  take == 9 ? last : last.addDays(take - 10));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    keyInWindow(Qt::Key_1, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    CompactMemoRow *newest = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (CompactMemoRow *row : home->latestRows())
            if (row->memo().title == QLatin1String("Summer 9") && row->isVisible())
                newest = row;
        return newest != nullptr;
    })) << "the newest take among Home's latest";
    const QString id = newest->memo().id;
    // Home wheeled down until the row stands in the window.
    QAbstractScrollArea *homeScroll = nullptr;
    for (QWidget *w = newest->parentWidget(); w && !homeScroll; w = w->parentWidget())
        homeScroll = qobject_cast<QAbstractScrollArea *>(w);
    ASSERT_TRUE(homeScroll);
    ASSERT_TRUE(test::eventually([&] {
        const QRect at(newest->mapTo(window(), QPoint()), newest->size());
        if (window()->rect().contains(at))
            return true;
        QWheelEvent turn(QPointF(20, 20), homeScroll->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton,
                         {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(homeScroll->viewport(), &turn);
        return false;
    })) << "the row comes into the window";
    clickInWindow(newest, QPoint(newest->width() * 3 / 4, newest->height() / 2), Qt::RightButton);
    ASSERT_NO_FATAL_FAILURE(pickInMenu(QStringLiteral("Rename")));
    MemoRenameField *field = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        auto *page = qobject_cast<SongDetail *>(root()->currentPage());
        MemoList *list = page ? page->findChild<MemoList *>() : nullptr;
        field = qobject_cast<MemoRenameField *>(QApplication::focusWidget());
        return list && field && field->isVisible() && list->isAncestorOf(field)
               && list->viewport()->rect().contains(QRect(field->mapTo(list->viewport(), QPoint()), field->size()));
    })) << "the field on the take's row, in view, has the keys: they are in \"" << typedHere().toStdString() << '"';
    typeInWindow(QStringLiteral("Zed"));
    keyInWindow(Qt::Key_Return);
    EXPECT_TRUE(test::eventually([&] { return app->songs().names().value(id) == QLatin1String("Zed"); }))
        << "kept \"" << app->songs().names().value(id).toStdString() << '"';
}

// A song whose memos have no snippet yet: its page ends with the "Snippets" heading and the
// button that finds the best takes, and nothing under them; no count, no tip, no empty area
// waiting for cards.
TEST_F(MainRoadSongPage, ASongWithoutSnippetsEndsWithTheirHeadingAndTheFindButton)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    ASSERT_TRUE(app->study().snippetsForSong(opened).isEmpty());
    SnippetShelf *shelf = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = songPage()->findChild<SnippetShelf *>();
        return shelf && shelf->isVisible() && shelf->demoButton()->isVisible();
    })) << "the song's page ends with its shelf";
    EXPECT_EQ(shelf->songID(), opened);

    QLabel *heading = nullptr;
    QStringList shown;
    for (QLabel *label : shelf->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty()) {
            shown << label->text();
            if (label->text() == QStringLiteral("Snippets"))
                heading = label;
        }
    ASSERT_TRUE(heading);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Snippets")}) << "no count, no tip and no message under it";
    EXPECT_TRUE(shelf->demoButton()->text() == QStringLiteral("Find my best takes")
                || shelf->demoButton()->text() == QStringLiteral("Best takes found"))
        << shelf->demoButton()->text().toStdString();
    EXPECT_TRUE(shelf->demoButton()->isEnabled());
    EXPECT_FALSE(shelf->playAllButton()->isVisible());
    EXPECT_FALSE(shelf->exportButton()->isVisible());
    EXPECT_FALSE(shelf->snippetArea()->isVisible());

    // The shelf is as tall as its heading row and its bottom margin, and the list gives it no
    // more room than that.
    QTest::qWait(100);
    const int rowBottom = std::max(heading->geometry().bottom(), shelf->demoButton()->geometry().bottom()) + 1;
    EXPECT_LE(shelf->height() - rowBottom, int(std::ceil(4 * interfaceScale())))
        << "shelf " << shelf->height() << " high, its heading row ends at " << rowBottom;
    EXPECT_EQ(shelf->height(), shelf->heightForWidth(shelf->width()));
}

// ---- a demo from two snippets, and its page ------------------------------------------------------
// Two stretches kept as snippets on the memo screen; on the song's page the shelf's "Build a
// demo" makes a demo whose card opens the demo's page, whose back pill leads to the song again.

TEST_F(MainRoadMemoScreen, TwoSnippetsBuildADemoWhoseCardOpensItsPage)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    const Memo studied = *app->playing().playingMemo();
    const std::optional<QUuid> holder = app->songsPage().songAndPosition(studied.id).second;
    ASSERT_TRUE(holder) << "the best take belongs to its song";
    for (const auto &[from, to] : {std::pair{0.1, 0.4}, std::pair{0.55, 0.85}})
        ASSERT_NO_FATAL_FAILURE(keepStretchAsSnippetAsUser(screen, from, to));
    ASSERT_EQ(app->study().snippetsForSong(*holder).size(), 2) << "two snippets kept";

    ASSERT_NO_FATAL_FAILURE(leaveForSongPageAsUser(screen, *holder));
    SnippetShelf *shelf = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = root()->findChild<SnippetShelf *>();
        if (!shelf || !shelf->isVisible() || !shelf->demoButton()->isVisible()) {
            for (auto *list : root()->findChildren<QAbstractScrollArea *>(QStringLiteral("MemoList")))
                if (list->isVisible()) {
                    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240),
                                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list->viewport(), &wheel);
                }
            return false;
        }
        return true;
    }, 10'000)) << "the song page ends with its snippet shelf";

    QTest::mouseClick(shelf->demoButton(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return !shelf->demoCards().isEmpty() && shelf->demoCards().first()->isVisible(); },
                                 20'000))
        << "Build a demo makes a demo card";
    DemoCard *card = shelf->demoCards().first();
    const QUuid demoID = card->demo().id;
    QPoint at(card->width() / 4, card->height() / 2);
    if (card->playButtonRect().contains(at))
        at = QPoint(card->width() * 3 / 4, card->height() / 2);
    QTest::mouseClick(card, Qt::LeftButton, {}, at);
    DemoBuilderPage *page = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        page = root()->findChild<DemoBuilderPage *>();
        return page && page->isVisible() && page->demoID() == demoID;
    })) << "the card opens the demo's page";
    EXPECT_EQ(page->blockViews().size(), 2);
    EXPECT_EQ(app->currentPage(), PageKey::demo(demoID));

    auto *back = page->findChild<BackPill *>();
    ASSERT_TRUE(back && back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    ASSERT_TRUE(test::eventually([&] { return app->currentPage() == PageKey::song(*holder); }))
        << "the back pill leads to the song's page";
}

// ---- finishing from a song's page ---------------------------------------------------------------
// On a song's page "Help me finish" opens the help panel at the side, whose close button puts it
// away; the band's right click opens the song's menu; the gear marks the song finished, the
// page says "Finished.", and that heading's right click takes the mark away again.
TEST_F(MainRoadSongPage, HelpToFinishAndTheFinishedHeadingFromASongsPage)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    SongDetail *page = songPage();
    const QString name = app->songs().songName(opened);

    // Help me finish: the real panel, headed with the song's name, not a stand-in.
    click(page->band(), QStringLiteral("Help me finish"));
    HelpFinishPanel *help = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        help = root()->findChild<HelpFinishPanel *>();
        return help && help->isVisible();
    }));
    EXPECT_EQ(app->detail(), Detail::helpFinish(opened));
    bool headed = false;
    for (QLabel *label : help->findChildren<QLabel *>())
        headed |= label->isVisible() && label->text() == QStringLiteral("Bits that could fit ") + name;
    EXPECT_TRUE(headed);
    for (QWidget *w : root()->findChildren<QWidget *>())
        EXPECT_NE(w->objectName(), QStringLiteral("HelpFinishPanel")) << "no placeholder";
    click(help, QStringLiteral("Close"));
    ASSERT_TRUE(test::eventually([&] { return !app->detail(); }));

    // The band's right click: the song's menu.
    QTest::mouseClick(page->band()->nameLabel(), Qt::RightButton);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    EXPECT_TRUE(BrandMenuController::current()->indexOfTitle(QStringLiteral("Rename"), false));
    QTest::keyClick(BrandMenuController::current()->rootPanel(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));

    // The gear's Finished toggle: the page says "Finished." where the progress stood.
    auto *gear = page->band()->findChild<SongSettingsButton *>();
    ASSERT_TRUE(gear);
    QTest::mouseClick(gear, Qt::LeftButton, {}, gear->rect().center());
    ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
    click(gear->panel(), QStringLiteral("Finished"));
    ASSERT_TRUE(test::eventually([&] { return app->finish().isFinished(opened); }));
    if (gear->panel())
        QTest::keyClick(gear->panel(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return songPage() && songPage()->finishedHeading(); }));
    QWidget *heading = songPage()->finishedHeading();
    ASSERT_TRUE(test::eventually([&] { return heading->isVisible(); }));
    EXPECT_FALSE(songPage()->band()->helpFinishButton()->isVisible());

    QTest::mouseClick(heading, Qt::RightButton, {}, heading->rect().center());
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> row = menu->indexOfTitle(QStringLiteral("Mark not finished"), false);
    ASSERT_TRUE(row);
    const std::optional<QRectF> frame = menu->rowFrame(*row, false);
    ASSERT_TRUE(frame);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(frame->center().toPoint()));
    ASSERT_TRUE(test::eventually([&] { return !app->finish().isFinished(opened); }));
    ASSERT_TRUE(test::eventually([&] { return songPage() && !songPage()->finishedHeading(); }));
    EXPECT_TRUE(test::eventually([&] { return songPage()->band()->helpFinishButton()->isVisible(); }));
}

// The app quit while the recap still stood over the first build, so the card never asked: the
// next launch asks it once the songs are read, and only then counts it as asked.
TEST_F(MainRoadRecap, ACardOwedWhenTheAppQuitAsksAtTheNextLaunch)
{
    ASSERT_TRUE(buildTwoSongs()) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")); }, 5000)) << "the recap stands";
    ASSERT_TRUE(Defaults::shared().boolValue(QString::fromLatin1(kPickToFinishDueKey))) << "the card is owed";
    ASSERT_FALSE(Defaults::shared().boolValue(QString::fromLatin1(kPickToFinishDoneKey)));

    ASSERT_NO_FATAL_FAILURE(launchHeld());
    if (test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")) != nullptr; }, 1000))
        click(sheet(QStringLiteral("WhatHappenedSheet")), QStringLiteral("Skip"));
    EXPECT_TRUE(test::eventually([&] {
        QDialog *card = sheet(QStringLiteral("PickToFinishCard"));
        return card && button(card, QStringLiteral("Not now"));
    }, 5000)) << "the card asks at the next launch; settled: "
              << Defaults::shared().boolValue(QString::fromLatin1(kPickToFinishDoneKey));
    if (QDialog *card = sheet(QStringLiteral("PickToFinishCard")))
        click(card, QStringLiteral("Not now"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("PickToFinishCard")) && !app->navigation().sheetAttached(); }));
}

// Put away, the recap stays beneath what replaces it while it goes: as its last button is taken
// the Home page is in under a recap that still stands, held under, and then it is gone.
TEST_F(MainRoadRecap, TheRecapStaysBeneathWhatReplacesItWhileItGoes)
{
    ASSERT_TRUE(buildTwoSongs()) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")); }, 5000));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(QStringLiteral("WhatHappenedSheet")), QStringLiteral("Skip")); }));
    QPointer<QDialog> recap = sheet(QStringLiteral("WhatHappenedSheet"));
    QTest::mouseClick(button(recap, QStringLiteral("Skip")), Qt::LeftButton);
    if (QWidget *notNow = button(recap, QStringLiteral("Not now")); notNow && notNow->isVisible())
        QTest::mouseClick(notNow, Qt::LeftButton);
    EXPECT_FALSE(app->navigation().showingWhatHappened());
    EXPECT_EQ(app->tab(), AppTab::home);
    ASSERT_TRUE(recap);
    EXPECT_TRUE(recap->isVisible() && heldUnder(recap)) << "the recap went before the page that replaces it";
    EXPECT_FALSE(sheet(QStringLiteral("WhatHappenedSheet"))) << "held under, it covers nothing";
    EXPECT_TRUE(test::eventually([&] { return !recap || !recap->isVisible(); }));
}

// After the first build the card asks which song to finish first; the picked song's page shows
// the finish strip under its heading: its "Help me finish" opens the help panel and its close
// button puts the strip away.
TEST_F(MainRoadRecap, ThePickedSongsPageShowsTheFinishStrip)
{
    ASSERT_TRUE(buildTwoSongs()) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")); }, 5000));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(QStringLiteral("WhatHappenedSheet")), QStringLiteral("Skip")); }));
    click(sheet(QStringLiteral("WhatHappenedSheet")), QStringLiteral("Skip"));
    if (QDialog *names = sheet(QStringLiteral("WhatHappenedSheet")))
        click(names, QStringLiteral("Not now"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("PickToFinishCard")); }, 5000));
    auto *card = sheet(QStringLiteral("PickToFinishCard"))->findChild<PickToFinishCard *>();
    ASSERT_TRUE(card);
    QTest::mouseClick(card->rowButtons().first(), Qt::LeftButton);
    const QUuid picked = app->finish().unfinishedSongsByCloseness().value(0);
    ASSERT_TRUE(test::eventually([&] {
        auto *page = qobject_cast<SongDetail *>(root()->currentPage());
        return page && page->shownSongID() == picked && page->finishStrip() && page->finishStrip()->isVisible();
    }));
    auto *page = qobject_cast<SongDetail *>(root()->currentPage());
    FinishStrip *strip = page->finishStrip();
    EXPECT_TRUE(strip->line().startsWith(app->songs().songName(picked))) << strip->line().toStdString();

    click(strip, QStringLiteral("Help me finish"));
    ASSERT_TRUE(test::eventually([&] {
        auto *help = root()->findChild<HelpFinishPanel *>();
        return help && help->isVisible();
    }));
    EXPECT_EQ(app->detail(), Detail::helpFinish(picked));
    click(strip, QStringLiteral("Close"));
    EXPECT_TRUE(test::eventually([&] { return !strip->isVisible(); }));
    EXPECT_EQ(app->finish().pickToFinish().stripSong(), std::nullopt);
}

// ---- a memo's panel on a song page, and sharing it --------------------------------------------
// Songs tab → a card → the pointer over a memo card shows its info button → the memo's panel
// opens beside the page → "Share" copies the memo and its menu lists the copy → "Copy" puts
// the copy on the clipboard for a file manager.
TEST_F(MainRoadSongPage, AMemosPanelOnItsSongPageSharesTheMemoAndKeepsItsNote)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    auto *list = qobject_cast<MemoList *>(songPage()->memoList());
    ASSERT_TRUE(list);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        const QList<MemoCard *> cards = list->builtCards();
        card = cards.isEmpty() ? nullptr : cards.first();
        return card && card->isVisible();
    }));
    const QString memoID = card->memo().id;
    InfoButton *info = card->infoButton();
    ASSERT_TRUE(info);
    // With another memo's right click menu open, the pointer over this card lights nothing;
    // once Esc has closed the menu, the same pointer does.
    MemoCard *other = nullptr;
    for (MemoCard *c : list->builtCards())
        if (c != card && c->isVisible() && !other)
            other = c;
    ASSERT_TRUE(other) << "a second memo on the song page";
    // A spot on the card's own face, clear of its buttons.
    QPoint spot = other->rect().center();
    for (int x = other->width() / 2; x < other->width() - 8; x += 8)
        if (!other->childAt(QPoint(x, spot.y()))) {
            spot.setX(x);
            break;
        }
    QTest::mousePress(other, Qt::RightButton, {}, spot);
    {
        // The menu request that a right press makes.
        QContextMenuEvent request(QContextMenuEvent::Mouse, spot, other->mapToGlobal(spot));
        QApplication::sendEvent(other, &request);
    }
    QTest::mouseRelease(other, Qt::RightButton, {}, spot, 20);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
    QTest::qWait(150);
    EXPECT_NE(info->focusPolicy(), Qt::TabFocus) << "a card behind the open menu lit up";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() == nullptr; }));
    QTest::mouseMove(card, QPoint(card->width() / 2 + 3, card->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return info->focusPolicy() == Qt::TabFocus; })) << "hovering shows the info button";
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());

    MemoDetail *panel = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        panel = root()->findChild<MemoDetail *>();
        return panel && panel->isVisible();
    })) << "the memo's panel opens beside the page";
    ShareButton *share = panel->shareButton();
    ASSERT_TRUE(share && share->isEnabled());
    QTest::mouseClick(share, Qt::LeftButton, {}, share->rect().center());
    BrandMenuController *menu = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (menu = BrandMenuController::current()) != nullptr; }, 10'000))
        << "the copy is made, then the share menu opens";
    ASSERT_EQ(share->lastCopies().size(), 1);
    const QString copy = share->lastCopies().first();
    EXPECT_TRUE(QFileInfo(copy).isFile());
    QStringList titles;
    for (const BrandMenuItem &item : menu->rootItems())
        titles << item.title;
    EXPECT_EQ(titles.first(), QFileInfo(copy).fileName()) << "the menu lists the copy";
    EXPECT_TRUE(titles.contains(QStringLiteral("Show in Files")));
    const std::optional<int> copyRow = menu->indexOfTitle(QStringLiteral("Copy"), false);
    ASSERT_TRUE(copyRow);
    const std::optional<QRectF> row = menu->rowFrame(*copyRow, false);
    ASSERT_TRUE(row);
    QWidget *menuPanel = menu->rootPanel();
    ASSERT_TRUE(menuPanel && menuPanel->isVisible());
    QTest::mouseClick(menuPanel, Qt::LeftButton, {}, menuPanel->mapFromGlobal(row->center().toPoint()));
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(copy)});
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("x-special/gnome-copied-files")));
    EXPECT_EQ(app->detail(), Detail::memo(memoID));

    // A note typed in the panel is kept for the memo as it is typed, stays in the field while
    // the panel hears its own change, and shows again in the panel opened anew.
    QPlainTextEdit *notes = panel->notesEditor();
    ASSERT_TRUE(notes && notes->isVisible());
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->viewport()->rect().center());
    ASSERT_TRUE(test::eventually([&] { return notes->hasFocus(); }));
    QTest::keyClicks(notes, QStringLiteral("bridge idea"));
    EXPECT_EQ(app->notes().memoNotes(memoID), QStringLiteral("bridge idea"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("bridge idea"));
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    ASSERT_TRUE(test::eventually([&] { return !app->detail(); })) << "the info button closes its memo's panel";
    QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return info->focusPolicy() == Qt::TabFocus; }));
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    ASSERT_TRUE(test::eventually([&] {
        panel = root()->findChild<MemoDetail *>();
        return panel && panel->isVisible();
    }));
    EXPECT_EQ(panel->notesEditor()->toPlainText(), QStringLiteral("bridge idea"));

    // The panel left open while the theme turns dark draws its facts in the dark ink.
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Dark")));
    const QList<Fact *> facts = panel->findChildren<Fact *>();
    ASSERT_FALSE(facts.isEmpty());
    for (Fact *fact : facts) {
        SCOPED_TRACE(fact->accessibleName().toStdString());
        const auto ink = [fact] { return fact->valueLabel()->palette().color(QPalette::WindowText); };
        const QColor want = fact->number() ? Tint::shared().accentColour().resolve(true) : Theme::ink.resolve(true);
        EXPECT_TRUE(test::eventually([&] { return near(ink(), want, 2); }))
            << ink().name().toStdString() << " for " << want.name().toStdString();
    }
}

// The session ends (a log-out, the user's service manager, the terminal closing) the moment
// after a note is typed: the app quits as Quit does, and the note, still waiting for its
// delayed save, is in its file.
TEST_F(MainRoadSongPage, TheSessionsEndRightAfterANoteIsTypedQuitsKeepingTheNote)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    quitWhenTheSessionEnds();
    auto *list = qobject_cast<MemoList *>(songPage()->memoList());
    ASSERT_TRUE(list);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        const QList<MemoCard *> cards = list->builtCards();
        card = cards.isEmpty() ? nullptr : cards.first();
        return card && card->isVisible();
    }));
    const QString memoID = card->memo().id;
    InfoButton *info = card->infoButton();
    ASSERT_TRUE(info);
    QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
    ASSERT_TRUE(test::eventually([&] { return info->focusPolicy() == Qt::TabFocus; })) << "hovering shows the info button";
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    MemoDetail *panel = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        panel = root()->findChild<MemoDetail *>();
        return panel && panel->isVisible();
    }));
    QPlainTextEdit *notes = panel->notesEditor();
    ASSERT_TRUE(notes && notes->isVisible());
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->viewport()->rect().center());
    ASSERT_TRUE(test::eventually([&] { return notes->hasFocus(); }));
    const QString notesFile = stateFileLocation(QStringLiteral("notes.json"));
    const auto kept = [&] {
        QFile file(notesFile);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const Result<NotesFile> read = decodeStateJson<NotesFile>(file.readAll());
        return read ? read->memos.value(memoID).notes : QString();
    };
    ASSERT_NE(kept(), QStringLiteral("second verse idea"));

    QTest::keyClicks(notes, QStringLiteral("second verse idea"));
    ::raise(SIGTERM);
    ASSERT_TRUE(test::eventually([&] { return !window()->isVisible(); })) << "the app quits";
    EXPECT_EQ(kept(), QStringLiteral("second verse idea")) << "the note was saved as the window closed";
}

// ---- Home after the first build: the year tile, a connection card, its list and the tour -------
// Inside over 22 memos, Home's "Your Wrapped" tile opens the year in review; a connection the
// listening found shows as a real card in Home's Connections column, whose link leads to the
// Connections page; coming back, Home's latest memos are the list on screen again; and while
// the library is listened to again, "What am I looking at?" starts the tour, which Esc ends.

TEST_F(MainRoadRecap, HomeOpensTheYearShowsAConnectionAndStartsTheTour)
{
    ASSERT_TRUE(buildTwoSongs()) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")); }, 5000));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(QStringLiteral("WhatHappenedSheet")), QStringLiteral("Skip")); }));
    click(sheet(QStringLiteral("WhatHappenedSheet")), QStringLiteral("Skip"));
    if (QDialog *names = sheet(QStringLiteral("WhatHappenedSheet")))
        click(names, QStringLiteral("Not now")); // wild names get their page first
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WhatHappenedSheet")); }));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("PickToFinishCard")); }, 5000));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(QStringLiteral("PickToFinishCard")), QStringLiteral("Not now")); }));
    click(sheet(QStringLiteral("PickToFinishCard")), QStringLiteral("Not now"));
    ASSERT_TRUE(test::eventually(
        [&] { return !sheet(QStringLiteral("PickToFinishCard")) && !app->navigation().sheetAttached(); }));
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);

    // The year tile: alive at 22 memos, it opens the year in review.
    QuietTile *year = home->tiles().value(2);
    ASSERT_TRUE(year && year->isEnabled() && year->isVisible());
    QTest::mouseClick(year, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WrappedSheet")) != nullptr; }, 3000));
    EXPECT_TRUE(button(sheet(QStringLiteral("WrappedSheet")), QStringLiteral("Your songwriting, wrapped.")))
        << "the year in review, not a placeholder";
    click(sheet(QStringLiteral("WrappedSheet")), QStringLiteral("Done"));
    ASSERT_TRUE(test::eventually(
        [&] { return !sheet(QStringLiteral("WrappedSheet")) && !app->navigation().sheetAttached(); }, 3000));

    // A connection as listening leaves it: a take that stayed loose sounds like its song.
    const Song target = app->songs().state().songs.first();
    ASSERT_GE(target.memoIDs.size(), 2);
    const Connection found = leaveATakeLooseThatSoundsLikeItsSong(target);

    click(root()->topBar(), QStringLiteral("All"));
    expectInsideOn(QStringLiteral("AllPage"));
    click(root()->topBar(), QStringLiteral("Home"));
    expectInsideOn(QStringLiteral("HomeView"));
    ASSERT_TRUE(test::eventually([&] { return home->connectionCards().size() == 1; }));
    auto *card = qobject_cast<ConnectionCard *>(home->connectionCards().first());
    ASSERT_TRUE(card) << "a connection card, not a placeholder";
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->connection().id, found.id);
    QStringList latest;
    for (CompactMemoRow *row : home->latestRows())
        latest.append(row->memo().id);
    EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), latest) << "Home's latest memos are the list on screen";
    ASSERT_TRUE(home->connectionsLink());
    EXPECT_EQ(home->connectionsLink()->text(), QStringLiteral("See it in Connections"));
    QTest::mouseClick(home->connectionsLink(), Qt::LeftButton);
    expectInsideOn(QStringLiteral("ConnectionsPage"));
    if (button(root()->currentPage(), QStringLiteral("Got it")))
        click(root()->currentPage(), QStringLiteral("Got it"));
    click(root()->topBar(), QStringLiteral("Home"));
    expectInsideOn(QStringLiteral("HomeView"));
    // Once the page under has gone, what is listed on screen is Home's again.
    const auto listsUnder = [&] {
        for (auto *list : root()->findChildren<QAbstractScrollArea *>(QStringLiteral("MemoList")))
            if (list->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(test::eventually([&] { return !listsUnder(); }, 3000));
    EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), latest) << "and again after another page";

    // Listened to again: the still-building card's "What am I looking at?" starts the tour.
    edge->running = true;
    edge->shownProgress = edge->rawProgress = ListenProgress{ListenProgress::Phase::Heavy, 0, 8, 8, 6, 8, 6, 3, 8, 8, 0, 1};
    click(root()->topBar(), QStringLiteral("Songs"));
    click(root()->topBar(), QStringLiteral("Home"));
    ASSERT_TRUE(test::eventually([&] { return home->stillBuildingCard()->isVisible(); }, 3000));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    clock.advance(200);
    QCoreApplication::processEvents();
    TourState &tour = app->tour();
    QTest::mouseClick(home->stillBuildingCard()->whatButton(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] {
        clock.advance(50);
        return tour.running();
    }, 3000)) << "the tour starts";
    ASSERT_TRUE(test::eventually([&] { return tour.shown(); }, 3000));
    QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !tour.running(); }, 2000));
    edge->running = false;
}

// ---- the building screen coming up, its fading controls, and the import sheet's drop zone ---
// The first read waits for the building screen to be up; the "now" line is heard as a line
// that updates often; at the end "Show me" fades in where "Finish later" went; inside, the
// import sheet tells the self checks what it shows, and its drop zone lights under the pointer.

TEST_F(MainRoadBuilding, TheBuildingScreenIsUpBeforeTheReadItsControlsFadeAndTheDropZoneLights)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    launchHeld();
    BuildingView::shownAtUptime().reset();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    sortThem(true);
    BuildingView *view = onScreen<BuildingView>();
    ASSERT_TRUE(view) << "on " << screenName().toStdString();
    EXPECT_TRUE(app->firstRun().sortingScreenShown());
    EXPECT_TRUE(BuildingView::shownAtUptime().has_value()) << "the screen came up";

    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000)) << "the listen started";
    edge->activity() = ListenerActivity::listening(QStringLiteral("Night drive"));
    ASSERT_TRUE(test::eventually([&] { return view->nowLine()->text() == QStringLiteral("Listening to \"Night drive\""); }, 3000));
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(view->nowLine());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->role(), QAccessible::StaticText);
    EXPECT_TRUE(line->state().animated) << "heard as a line that updates often";
    EXPECT_EQ(line->text(QAccessible::Name), view->nowLine()->text());

    edge->finish();
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Show me")); }, 5000));
    EXPECT_FALSE(button(view, QStringLiteral("Finish later"))) << "gone at once, its picture fading";
    EXPECT_TRUE(test::eventually([&] { return wholeFade(view->showMeButton()) == 1.0; }, 3000)) << "faded in whole";
    key(view, Qt::Key_Return);
    waitForScreen(Screen::songs);

    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    QDialog *importSheet = sheet(QStringLiteral("ImportSheet"));
    EXPECT_EQ(ImportSheet::readings().shownHeading, QStringLiteral("Where are your memos?"));
    EXPECT_EQ(ImportSheet::readings().openedFromSettings, false);
    auto *zone = qobject_cast<DropZone *>(button(importSheet, QStringLiteral("Add memos here")));
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->hoverShown(), 0);
    // The pointer moves in over the sheet's window as the desktop reports it.
    const QPoint inside = zone->mapTo(importSheet, zone->rect().center());
    QTest::mouseMove(importSheet->windowHandle(), inside - QPoint(0, zone->height()));
    QTest::mouseMove(importSheet->windowHandle(), inside);
    EXPECT_TRUE(test::eventually([&] { return zone->hoverShown() == 1; }, 3000)) << "the pointer lights the drop zone";
    key(importSheet, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
}

// ---- the tour through every stop, over the real screens ---------------------------------------
// Inside over the songwriter's folder, with a connection and a heard sound in the library: the
// Help menu's "Take the tour" walks all nine stops by Return alone. Each stop's place is on
// screen with its spot ringed (the song card, the song page, the memo's wave, the stretch the
// tour selected, a memo row with its sliding copy, the Connections and Sounds pages, the All
// page's search) and the card names it; Shift+Return steps back once. "Done" on the last stop
// ends the tour as done on Home. Settings' "Start the sort over" asks in a sheet over Settings,
// and its Import page's "Add a folder" lays the import sheet over it.

// ---- the tour and the pick-up choice ----------------------------------------------------------
// The tour opens a song's page on the user's behalf: that is not the user's work, so the songs
// it opens are not recorded for the pick-up card. Once it ends, opening a song counts again.
TEST_F(MainRoad, TheTourLeavesThePickUpStoreUntouched)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    PickUpStore &store = app->finish().pickUpStore();
    store.reset();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(test::eventually(
        [&] { return !app->navigation().windowInFront() && !app->navigation().sheetAttached(); }, 3000));

    ASSERT_NO_FATAL_FAILURE(takeTheTourFromTheAppMenu());
    TourState &tour = app->tour();
    const int songStop = int(tour.stops().indexOf(TourState::Stop::song));
    ASSERT_GE(songStop, 0);
    for (int i = 0; i <= songStop; ++i) {
        ASSERT_TRUE(test::eventually([&] { return tour.index() == i && tour.shown(); }, 5000)) << "stop " << i + 1;
        if (i < songStop)
            QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Return);
    }
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }, 3000)) << "the tour opened a song";
    const QUuid shownByTour = app->songs().selectedSongID().value_or(QUuid());
    EXPECT_TRUE(store.touched().isEmpty()) << "nothing the tour opens is recorded";
    QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !tour.running(); }, 3000)) << "Esc ends the tour";
    EXPECT_TRUE(store.touched().isEmpty());

    // After the tour a song the user opens from the grid is recorded.
    click(root()->topBar(), QStringLiteral("Songs"));
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage() && root()->currentPage()
                                              && root()->currentPage()->findChild<SongsGridPage *>(); }));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(test::eventually([&] { return !page->grid()->cardsInOrder().isEmpty(); }));
    SongCard *first = page->grid()->cardsInOrder().value(0);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_TRUE(store.touched().contains(first->songID()));
    EXPECT_EQ(store.touched().size(), 1) << "only the user's open, not the tour's " << shownByTour.toString().toStdString();
    store.reset();
}

TEST_F(MainRoad, TheTourWalksEveryStopOverTheRealScreens)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    // What the listening would have found: a take left loose that sounds like its song (a
    // connection the Connections page shows), and a sound in one memo.
    const QList<Memo> all = app->songs().allMemos();
    ASSERT_GE(all.size(), 4);
    ASSERT_FALSE(app->songs().state().songs.isEmpty());
    const Song target = app->songs().state().songs.first();
    ASSERT_GE(target.memoIDs.size(), 2);
    app->relations().setConnectionsReady(true);
    leaveATakeLooseThatSoundsLikeItsSong(target);
    test::fake(app->listener()).keptLabels().insert(all.at(1).id, {QStringLiteral("Guitar")});
    Defaults::shared().setValue(QStringLiteral("connectionsIntroSeen"), true);
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);

    // "Start the sort over" asks in a sheet over Settings; Cancel leaves the songs as they are.
    window()->activateWindow();
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return shownSettingsWindow() != nullptr; }, 5000));
    QWidget *settings = shownSettingsWindow();
    click(settings, QStringLiteral("Start the sort over"));
    QDialog *resort = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (resort = sheet(QStringLiteral("ResortSheet"))) != nullptr; }));
    EXPECT_EQ(resort->parentWidget(), settings) << "over Settings, not the main window";
    auto *confirm = resort->findChild<ConfirmSheet *>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), QStringLiteral("Sort again from scratch?"));
    const QList<Song> songsBefore = app->songs().state().songs;
    click(resort, QStringLiteral("Cancel"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ResortSheet")); }));
    EXPECT_EQ(app->songs().state().songs.size(), songsBefore.size());
    // The Names page's "Rename everything now" asks in the same kind of sheet over Settings;
    // Esc leaves every name as it was.
    click(settings, QStringLiteral("Names"));
    QStringList titlesBefore;
    for (const Memo &memo : app->songs().allMemos())
        titlesBefore << memo.title;
    click(settings, QStringLiteral("Rename everything now"));
    QDialog *rename = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (rename = sheet(QStringLiteral("RenameSheet"))) != nullptr; }));
    EXPECT_EQ(rename->parentWidget(), settings) << "over Settings";
    auto *renameQuestion = rename->findChild<ConfirmSheet *>();
    ASSERT_TRUE(renameQuestion);
    EXPECT_EQ(renameQuestion->title(), QStringLiteral("Rename every memo?"));
    EXPECT_TRUE(button(rename, QStringLiteral("Rename")));
    QTest::keyClick(rename->focusWidget() ? rename->focusWidget() : rename, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RenameSheet")); }));
    QStringList titlesAfter;
    for (const Memo &memo : app->songs().allMemos())
        titlesAfter << memo.title;
    EXPECT_EQ(titlesAfter, titlesBefore) << "Esc renames nothing";
    // The Import page's "Add a folder" lays the import sheet over Settings; Esc takes it away.
    click(settings, QStringLiteral("Import"));
    click(settings, QStringLiteral("Add a folder"));
    QDialog *import = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (import = sheet(QStringLiteral("ImportSheet"))) != nullptr; }));
    EXPECT_EQ(import->parentWidget(), settings);
    EXPECT_TRUE(app->importModel().importInSettings());
    EXPECT_TRUE(button(settings, QStringLiteral("Add a folder"))) << "the page stays under the sheet";
    QTest::keyClick(import->focusWidget() ? import->focusWidget() : import, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
    EXPECT_FALSE(app->importModel().importInSettings());
    EXPECT_TRUE(test::eventually([&] { return QApplication::activeModalWidget() == nullptr; }))
        << "nothing modal is left over Settings";

    // Back in Settings, Ctrl+W closes it.
    ASSERT_TRUE(test::eventually([&] {
        settings->activateWindow();
        return QApplication::activeWindow() == settings;
    }));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return !shownSettingsWindow(); }));

    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(test::eventually(
        [&] { return !app->navigation().windowInFront() && !app->navigation().sheetAttached(); }, 3000));
    clock.advance(200);
    QCoreApplication::processEvents();
    // "Take the tour" picked once the menu has been open a moment, as a user picks it: the
    // commands went quiet while the menu covered the window, and the pick still runs.
    ASSERT_NO_FATAL_FAILURE(takeTheTourFromTheAppMenu());
    TourState &tour = app->tour();
    using Stop = TourState::Stop;
    ASSERT_EQ(tour.stops(), (QList<Stop>{Stop::songs, Stop::song, Stop::memo, Stop::keep, Stop::drag, Stop::connections,
                                         Stop::sounds, Stop::all, Stop::sortSwitch}))
        << "every place of the window has its stop";
    auto *card = root()->findChild<TourCard *>();
    auto *overlay = root()->findChild<TourOverlay *>();
    ASSERT_TRUE(card && overlay);
    const auto press = [&](Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Return, modifiers);
    };
    const auto landedOn = [&](int index) {
        return test::eventually([&] { return tour.index() == index && tour.shown() && card->isVisible(); }, 5000);
    };
    const int ghosts = tour.ghostRuns;
    for (int i = 0; i < tour.stops().size(); ++i) {
        const Stop stop = tour.stops().at(i);
        SCOPED_TRACE(tour.heading().toStdString());
        ASSERT_TRUE(landedOn(i)) << "stop " << i + 1;
        ASSERT_TRUE(tour.placeIsShowing(*app)) << "the window went to the stop's place";
        EXPECT_EQ(card->headingLabel()->text(), tour.heading());
        EXPECT_EQ(card->counter()->text(), QStringLiteral("%1 of 9").arg(i + 1));
        if (stop != Stop::sortSwitch) {
            EXPECT_TRUE(test::eventually([&] { return tour.ring.has_value(); }, 3000)) << "its spot is ringed";
            if (tour.ring) {
                const QStringList cut = textsTheRingCuts(*tour.ring);
                EXPECT_TRUE(cut.isEmpty()) << "the ring runs through " << cut.join(QStringLiteral(", ")).toStdString();
            }
        } else {
            EXPECT_TRUE(card->keepTidy()->isVisible());
            EXPECT_EQ(card->forwardButton()->text(), QStringLiteral("Done"));
        }
        switch (stop) {
        case Stop::memo: EXPECT_TRUE(root()->memoScreenUp()); break;
        case Stop::keep: {
            EXPECT_TRUE(app->study().study().selection()) << "the tour picked out a stretch";
            // The ring stands around the stretch the memo screen draws, not the whole wave.
            auto *timeline = root()->findChild<MemoTimeline *>();
            ASSERT_TRUE(timeline && tour.ring);
            const QRectF wave(QPointF(timeline->mapTo(window(), QPoint(0, 0))), QSizeF(timeline->size()));
            EXPECT_LT(tour.ring->width(), wave.width() / 2) << "the stretch is ringed";
            EXPECT_TRUE(wave.adjusted(-1, -1, 1, 1).contains(*tour.ring));
            break;
        }
        case Stop::drag:
            EXPECT_EQ(card->lineLabel()->text(),
                      QStringLiteral("Drag any memo or snippet straight into Ardour, Reaper or a folder."))
                << "it names recording programs that run here";
            EXPECT_FALSE(app->study().study().selection()) << "and took it away again";
            EXPECT_TRUE(test::eventually([&] { return tour.ghostRuns == ghosts + 1; }, 3000))
                << "a copy of the row slides away";
            EXPECT_FALSE(overlay->ghostCopy().isNull());
            break;
        case Stop::connections: EXPECT_EQ(app->tab(), AppTab::connections); break;
        case Stop::sounds: EXPECT_EQ(app->tab(), AppTab::heard); break;
        case Stop::all: EXPECT_EQ(app->tab(), AppTab::all); break;
        default: break;
        }
        if (stop == Stop::song) {
            // Shift+Return: one stop back, then on again.
            press(Qt::ShiftModifier);
            ASSERT_TRUE(landedOn(i - 1));
            press();
            ASSERT_TRUE(landedOn(i));
        }
        press();
    }
    EXPECT_TRUE(test::eventually([&] { return !tour.running(); }, 3000));
    EXPECT_EQ(tour.lastEnd, QStringLiteral("done"));
    EXPECT_EQ(app->tab(), AppTab::home);
    EXPECT_FALSE(app->navigation().showingWhatHappened()) << "fewer than 20 memos: no recap";
}

// ---- Settings: the models folder ----------------------------------------------------------------
// On General, the models row lists the speech models setup fetched among the app's resources;
// "Choose…" opens a folder panel, the folder typed there is kept and the model it holds is
// listed with its size, and a click on its choice makes it the one that hears the words.

TEST_F(MainRoad, SettingsListsTheModelsFoundAndTakesAModelsFolder)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    QTemporaryDir place;
    const QString chosen = place.filePath(QStringLiteral("Models"));
    const QString small = chosen + QStringLiteral("/whisper-small");
    ASSERT_TRUE(test::writeSpeechModelFiles(small, 2000));
    QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SettingsWindow *settings = nullptr;
    ModelsFolderRow *row = nullptr;
    ASSERT_NO_FATAL_FAILURE(openModelsRowInSettings(&settings, &row));
    const auto shownSettings = [] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()); };
    EXPECT_EQ(row->folderLine()->text(), QStringLiteral("No folder chosen"));
    const QString resources = resourcePath(QStringLiteral("models"));
    for (const QString &repo : ml::speechModels()) {
        const QString name = repo.section(QLatin1Char('/'), -1);
        if (!QFileInfo::exists(resources + QLatin1Char('/') + name + QStringLiteral("/model.safetensors")))
            continue;
        const QRegularExpression line(QStringLiteral("^%1 · \\d+ MB · resources$").arg(QRegularExpression::escape(repo)));
        const QStringList shown = row->shownModels();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &l) { return line.match(l).hasMatch(); }))
            << repo.toStdString() << " is not listed: " << shown.join(QStringLiteral(" | ")).toStdString();
    }
    // Of all that setup fetched, only models that hear something are listed: the speech models
    // and the stem model.
    QStringList hearing = ml::speechModels();
    hearing.append(QString::fromLatin1(kStemModelRepo));
    for (const QString &shown : row->shownModels()) {
        if (shown.contains(QStringLiteral(" · "))) {
            EXPECT_TRUE(hearing.contains(shown.section(QStringLiteral(" · "), 0, 0)))
                << "Settings lists a model that hears nothing: " << shown.toStdString();
        }
    }

    ASSERT_NO_FATAL_FAILURE(chooseModelsFolder(settings, row, chosen));
    EXPECT_EQ(row->folderLine()->text(), chosen);
    EXPECT_TRUE(row->shownModels().contains(QStringLiteral("openai/whisper-small · 14 kB · chosen folder")))
        << row->shownModels().join(QStringLiteral(" | ")).toStdString();

    click(row, QStringLiteral("Words heard by Small"));
    EXPECT_EQ(ml::chosenSpeechModel(), QStringLiteral("openai/whisper-small"));
    QWidget *smallChoice = button(row, QStringLiteral("Words heard by Small"));
    ASSERT_TRUE(smallChoice);
    EXPECT_TRUE(qobject_cast<ChoiceButton *>(smallChoice)->selected());
    settings->activateWindow(); // the panel gone, Settings is the window the keys reach again
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !shownSettings(); }));
}

// A model folder in the chosen folder that another user owns (modes 755 and 644; a model the
// app's own files lack, as those are looked in first): the row names what they can change and
// lists nothing of it, so no word is heard through their files.
TEST_F(MainRoad, AModelFolderAnotherUserOwnsIsNamedInSettingsAndLeftAlone)
{
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == ::geteuid())
        GTEST_SKIP() << "no other user to give files to";
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    QTemporaryDir place;
    const QString chosen = place.filePath(QStringLiteral("Models"));
    const QString theirs = chosen + QStringLiteral("/whisper-small");
    ASSERT_TRUE(test::writeSpeechModelFiles(theirs));
    QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList given{theirs};
    for (const QString &name : QDir(theirs).entryList(QDir::Files))
        given.append(theirs + QLatin1Char('/') + name);
    for (const QString &item : given)
        if (::chown(QFile::encodeName(item).constData(), nobody->pw_uid, gid_t(-1)) != 0)
            GTEST_SKIP() << "files cannot be given to another user here";

    SettingsWindow *settings = nullptr;
    ModelsFolderRow *row = nullptr;
    ASSERT_NO_FATAL_FAILURE(openModelsRowInSettings(&settings, &row));
    const auto shownSettings = [] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()); };
    EXPECT_FALSE(row->refusedLine()->isVisible()) << "nothing chosen, nothing refused";

    ASSERT_NO_FATAL_FAILURE(chooseModelsFolder(settings, row, chosen));

    QString named = QFileInfo(theirs).canonicalFilePath();
    if (named.startsWith(QDir::homePath() + QLatin1Char('/')))
        named = QLatin1Char('~') + named.mid(QDir::homePath().size());
    const QString told = QStringLiteral("Other people on this computer can change %1, so Vellory leaves it alone.").arg(named);
    EXPECT_TRUE(test::eventually([&] { return row->refusedLine()->isVisible() && row->refusedLine()->text() == told; }))
        << "shown: " << row->refusedLine()->text().toStdString();
    EXPECT_EQ(row->folderLine()->text(), chosen);
    EXPECT_FALSE(row->shownModels().join(QLatin1Char('|')).contains(QStringLiteral("chosen folder")))
        << row->shownModels().join(QStringLiteral(" | ")).toStdString();
    // Words are heard through the app's own lookup, which never reaches into their folder.
    const std::optional<ml::FoundModel> small = ml::findHubModel(QStringLiteral("openai/whisper-small"));
    EXPECT_TRUE(!small || small->place != QLatin1String(ml::kPlaceChosenFolder)) << "found in " << small->place.toStdString();
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !shownSettings(); }));
}

// A models folder deep in the disk: its path is shortened in the middle and "Choose…" stays
// inside the Settings window, so the folder can still be picked again (also run at 2x).
TEST_F(MainRoad, ALongModelsFolderPathIsShortenedAndChooseStaysInTheWindow)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    QTemporaryDir place;
    QString chosen = place.path();
    for (int i = 0; i < 6; ++i)
        chosen += QStringLiteral("/a folder with a rather long name for models number %1").arg(i);
    QDir().mkpath(chosen);
    SettingsWindow *settings = nullptr;
    ModelsFolderRow *row = nullptr;
    ASSERT_NO_FATAL_FAILURE(openModelsRowInSettings(&settings, &row));
    const auto shownSettings = [] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()); };
    const int width = settings->width();

    const auto chooseInWindow = [&] {
        QWidget *choose = row->chooseButton();
        const QRect inWindow(choose->mapTo(settings, QPoint(0, 0)), choose->size());
        return choose->isVisible() && settings->rect().contains(inWindow);
    };
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick == 0 ? "the first pick" : "picked again");
        ASSERT_NO_FATAL_FAILURE(chooseModelsFolder(settings, row, chosen));
        settings->activateWindow();
        ASSERT_TRUE(test::eventually([&] { return row->folderLine()->fullText() == chosen && chooseInWindow(); }))
            << "Choose… left the window: its row is " << row->width() << " wide in a window " << settings->width() << " wide";
        const QString shown = row->folderLine()->text();
        EXPECT_NE(shown, chosen);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("number 5"))) << "the last folder stays: " << shown.toStdString();
        EXPECT_EQ(row->folderLine()->toolTip(), chosen);
        EXPECT_EQ(settings->width(), width) << "the window keeps its width";
    }
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !shownSettings(); }));
}

// ---- this desktop's keys: closing, quitting, removing, playing after a slider ---------------

// Keyboard mode, which shows the focus rings: a key turns it on, a left or right click turns it
// off, a middle click leaves it as it was.
TEST_F(MainRoad, KeysTurnKeyboardModeOnAndOnlyLeftOrRightClicksTurnItOff)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // The top bar between the logo and the tabs: where the window is dragged, nothing to press.
    QWidget *bar = root()->topBar();
    const QPoint open(bar->width() / 4, bar->height() / 2);
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool keyboard;
    } steps[] = {
        {"Tab", [&] { QTest::keyClick(window(), Qt::Key_Tab); }, true},
        {"a middle click", [&] { QTest::mouseClick(bar, Qt::MiddleButton, {}, open); }, true},
        {"a left click", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, open); }, false},
        {"Tab again", [&] { QTest::keyClick(window(), Qt::Key_Tab); }, true},
        {"a right click", [&] { QTest::mouseClick(bar, Qt::RightButton, {}, open); }, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(InputMode::shared().keyboard(), step.keyboard);
    }
}

// The app menu lists Quit with its key; Ctrl+W closes the main window as its close dot does, and
// after a relaunch Ctrl+Q closes every window the app has up (Settings too) and ends it.
TEST_F(MainRoad, CtrlWClosesTheWindowAndCtrlQQuitsFromEveryWindow)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
    BrandMenuController *menu = BrandMenuController::current();
    ASSERT_TRUE(menu) << "the app menu opens";
    const std::optional<int> quit = menu->indexOfTitle(QStringLiteral("Quit"), false);
    ASSERT_TRUE(quit) << "the app menu has Quit";
    EXPECT_EQ(menu->rootItems()[*quit].shortcut.value_or(QString()), QStringLiteral("Ctrl+Q"));
    EXPECT_TRUE(menu->indexOfTitle(QStringLiteral("Close window"), false));
    QTest::keyClick(menu->rootPanel(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));

    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !window()->isVisible(); })) << "Ctrl+W closes the main window";

    launch();
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !window()->isVisible() && !shownSettingsWindow(); }))
        << "Ctrl+Q closes Settings and the main window";
}

// A memo picked on the All page goes with plain Delete, as the remove command takes it (asking
// first), and the toast's Undo brings it back; the guide's key list names the key.
TEST_F(MainRoad, PlainDeleteRemovesThePickedMemoAndUndoBringsItBack)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *page = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(page);
    const int total = int(app->songs().allMemos().size());
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total; }));
    MemoCard *card = page->list()->builtCards().first();
    const QString picked = card->memo().id;
    const QString title = card->memo().title;
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    ASSERT_EQ(app->songs().selectedMemoIDs(), QSet<QString>{picked});

    QTest::keyClick(page->list(), Qt::Key_Delete);
    QDialog *ask = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }))
        << "Delete asks, as the remove command does";
    auto *confirm = ask->findChild<RemoveConfirmSheet *>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), QStringLiteral("Remove \u201C%1\u201D from Vellory?").arg(title));
    QTest::keyClick(confirm, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")); }));
    EXPECT_TRUE(app->songs().removedIDs().contains(picked));
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total - 1; }));

    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    ASSERT_TRUE(test::eventually([&] { return toast->isVisible() && button(toast, QStringLiteral("Undo")); }));
    click(toast, QStringLiteral("Undo"));
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total; }));
    EXPECT_FALSE(app->songs().removedIDs().contains(picked));

    // Typed in the search field, Delete edits the text and removes nothing.
    MemoCard *again = page->list()->builtCards().first();
    QTest::mouseClick(again, Qt::LeftButton, {}, QPoint(again->width() / 2, again->height() / 2 - 2));
    // The offscreen platform gives no window back its activation when a sheet closes.
    QApplication::setActiveWindow(window());
    QTest::mouseClick(page->searchField(), Qt::LeftButton);
    page->searchField()->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), page->searchField())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    QTest::keyClicks(page->searchField(), QStringLiteral("ab"));
    QTest::keyClick(page->searchField(), Qt::Key_Home);
    QTest::keyClick(page->searchField(), Qt::Key_Delete);
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("b"));
    EXPECT_FALSE(sheet(QStringLiteral("RemoveConfirmSheet")));
}

// After the Speed slider is dragged with the mouse (the slider keeps the focus), Space still
// pauses and plays, to hear the change.
TEST_F(MainRoadMemoScreen, SpacePlaysAndPausesAfterAStudySliderIsDragged)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen && root()->memoScreenUp());
    ASSERT_TRUE(app->player().playing());
    for (const char *mark : {"slider:speed", "slider:pitch"}) {
        SCOPED_TRACE(mark);
        QWidget *slider = marked(screen, QString::fromLatin1(mark));
        ASSERT_TRUE(slider);
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
        for (int x = slider->width() / 2; x < slider->width() * 3 / 4; x += 8)
            QTest::mouseMove(slider, QPoint(x, y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, y));
        EXPECT_FALSE(app->player().sound().isNeutral()) << "the drag moved the slider";
        ASSERT_EQ(QApplication::focusWidget(), slider) << "the slider keeps the focus";
        const bool before = app->player().playing();
        QTest::keyClick(slider, Qt::Key_Space);
        EXPECT_NE(app->player().playing(), before) << "Space after the drag";
        QTest::keyClick(slider, Qt::Key_Space);
        EXPECT_EQ(app->player().playing(), before) << "and again";
        QTest::mouseClick(marked(screen, QStringLiteral("slider:reset")), Qt::LeftButton);
    }
}

// In a wide window (1600 by 1000, as maximised on a big screen) Home's pick-up card shows whole:
// the song's name and line at their full height, and the three actions in one row inside it.
TEST_F(MainRoad, ThePickUpCardShowsWholeInAWideWindow)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    for (const QSize size : {QSize(1600, 1000), QSize(1180, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        ASSERT_TRUE(test::eventually([&] { return home->pickUpCard() && home->pickUpCard()->isVisible(); }));
        QTest::qWait(50);
        PickUpCard *card = home->pickUpCard();
        EXPECT_GE(card->height(), card->heightForWidth(card->width())) << "the card is as tall as what it holds";
        for (HomeText *text : card->findChildren<HomeText *>())
            if (text->isVisible()) {
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
            }
        const QRect inside = card->rect();
        for (BrandButton *action : {card->hearButton(), card->helpButton(), card->openButton()}) {
            const QRect at(action->mapTo(card, QPoint(0, 0)), action->size());
            EXPECT_TRUE(inside.contains(at)) << action->text().toStdString() << " lies inside the card";
            EXPECT_GE(action->height(), action->sizeHint().height()) << action->text().toStdString();
        }
        if (!card->actionsStacked()) {
            EXPECT_EQ(card->openButton()->y(), card->hearButton()->y()) << "\"Open song\" stays in the row";
        }
    }
}


// A long list's scroll bar is drawn in the page's colours in either theme chosen in Settings:
// its groove the page itself, its handle darker than the page in light and lighter in dark
// (not the plain style's grey bar, light on a dark page).
TEST_F(MainRoad, ScrollBarsTakeThePageColoursInLightAndDark)
{
    ASSERT_TRUE(writeFixtureWav(memos.source("short.wav"), std::vector<float>(kMusicRate, 0.0f)));
    for (int i = 1; i <= 14; ++i)
        memos.add(QStringLiteral("Idea %1").arg(i), QStringLiteral("short.wav"));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    // With 20 memos the first build ends on its recap: put away before Settings is opened, not
    // arriving over the window between one theme and the next.
    ASSERT_NO_FATAL_FAILURE(waitForTheListenAndItsRecap());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    auto *page = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(page);
    QScrollBar *bar = page->list()->verticalScrollBar();
    ASSERT_TRUE(test::eventually([&] { return bar->isVisible() && bar->maximum() > 0; })) << "the list runs past the window";

    const auto lightness = [](const QColor &c) { return c.red() * 299 + c.green() * 587 + c.blue() * 114; };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(dark ? QStringLiteral("Dark") : QStringLiteral("Light")));
        const QColor paper = Theme::paper.resolve(dark);
        QColor groove, handle;
        // Read down the bar's middle at the top of the list: the handle above, the groove below it.
        const auto read = [&] {
            const QImage shot = bar->grab().toImage();
            if (shot.isNull())
                return false;
            const int x = shot.width() / 2;
            groove = shot.pixelColor(x, shot.height() - shot.width() - 3);
            handle = groove;
            for (int y = 0; y < shot.height(); ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(lightness(c) - lightness(groove)) > std::abs(lightness(handle) - lightness(groove)))
                    handle = c;
            }
            return std::abs(groove.red() - paper.red()) <= 6 && std::abs(groove.green() - paper.green()) <= 6 &&
                   std::abs(groove.blue() - paper.blue()) <= 6;
        };
        EXPECT_TRUE(test::eventually(read, 3000)) << "the groove is the page: " << groove.name().toStdString()
                                                  << " against " << paper.name().toStdString();
        if (dark) {
            EXPECT_GT(lightness(handle), lightness(groove) + 40000) << "a lighter handle: " << handle.name().toStdString();
        } else {
            EXPECT_LT(lightness(handle), lightness(groove) - 40000) << "a darker handle: " << handle.name().toStdString();
        }
    }
}


// Every row of the Settings sidebar shows its page's symbol beside its title, selected or not.
TEST_F(MainRoad, TheSettingsSidebarShowsEveryPagesSymbol)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()) != nullptr; }, 5000));
    auto *settings = qobject_cast<SettingsWindow *>(shownSettingsWindow());
    const double s = interfaceScale();
    // The pixels of the symbol's square that differ from the row's ground behind it.
    const auto drawnInSymbol = [&](SettingsSidebarRow *row) {
        const QImage shot = row->grab().toImage();
        const double ratio = shot.devicePixelRatio();
        const QRect box = QRectF(12 * s * ratio, (row->height() - 18 * s) / 2 * ratio, 18 * s * ratio, 18 * s * ratio).toRect();
        const QColor ground = shot.pixelColor(box.left(), box.top());
        int drawn = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                drawn += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                 std::abs(c.blue() - ground.blue()) > 90 ? 1 : 0;
            }
        return drawn;
    };
    const QList<SettingsSidebarRow *> rows = settings->content()->rows();
    ASSERT_EQ(rows.size(), 6);
    for (SettingsSidebarRow *row : rows) {
        SCOPED_TRACE(row->text().toStdString());
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return row->selected(); }));
        EXPECT_GT(drawnInSymbol(row), 10) << "selected";
        SettingsSidebarRow *other = row == rows.first() ? rows.last() : rows.first();
        EXPECT_GT(drawnInSymbol(other), 10) << other->text().toStdString() << ", not selected";
    }
}


// Home's greeting is drawn in the accent of the theme on show: turned dark and back to light in
// Settings while another page is up, Home shows it in the new theme's accent when it comes back,
// not at the next change of the library.
TEST_F(MainRoad, HomesGreetingFollowsTheThemeChosenInSettings)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    // Kept dark from an earlier launch.
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    ASSERT_TRUE(test::eventually([&] { return home->greetingHeading() && home->greetingHeading()->isVisible(); }));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("SongsPage"));
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000));
        QWidget *settings = shownSettingsWindow();
        click(settings, QStringLiteral("Theme"));
        auto *appearance = settings->findChild<AppearanceSettings *>();
        ASSERT_TRUE(appearance && appearance->isVisible());
        click(appearance, dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([&] {
            home = qobject_cast<HomeView *>(root()->currentPage());
            return home && home->greetingHeading() && home->greetingHeading()->isVisible();
        }));
        const QColor accent = Tint::shared().accentColour().resolve(dark);
        const QColor other = Tint::shared().accentColour().resolve(!dark);
        // The pixels of the greeting in one colour or the other.
        const auto countOf = [&](const QColor &colour) {
            const QImage shot = home->greetingHeading()->grab().toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                 std::abs(c.blue() - colour.blue()) <= 12 ? 1 : 0;
                }
            return n;
        };
        EXPECT_TRUE(test::eventually([&] { return countOf(accent) > 50 && countOf(other) == 0; }, 3000))
            << "drawn in " << accent.name().toStdString() << ": " << countOf(accent) << " pixels, in the other theme's "
            << other.name().toStdString() << ": " << countOf(other);
    }
}


// Inside with nothing sorted ("Not now" on the greeting), Home's empty card stands whole: its
// wrapped line and its Import button at full height inside the card.
TEST_F(MainRoad, HomesEmptyCardHoldsItsImportButtonWhole)
{
    ASSERT_NO_FATAL_FAILURE(goInsideUnsorted());
    HomeEmptyCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        card = root()->currentPage() ? root()->currentPage()->findChild<HomeEmptyCard *>() : nullptr;
        return card && card->isVisible();
    })) << "Home shows its empty card";
    QTest::qWait(50);
    BrandButton *import = card->importButton();
    const QRect at(import->mapTo(card, QPoint(0, 0)), import->size());
    EXPECT_GE(import->height(), import->sizeHint().height()) << "the button at its full height";
    EXPECT_TRUE(card->rect().adjusted(0, 0, 0, -4 * int(interfaceScale())).contains(at)) << "the button lies inside the card";
    for (HomeText *text : card->findChildren<HomeText *>())
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
}

// On a song page the memo screen is opened from the page's list and left with Esc; the keyboard
// stays with the page behind, wherever the focus landed: the next Esc lets go of the picked
// memo and the one after steps back from the song page to the grid.
TEST_F(MainRoadMemoScreen, EscapeAfterTheMemoScreenStepsBackFromTheSongPage)
{
    playABestTakeAsUser();
    const QString playing = app->playing().playingMemo()->id;
    const QUuid song = app->songs().songByMemo().value(playing).first;
    ASSERT_FALSE(song.isNull());
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    SongCard *songCard = nullptr;
    for (SongCard *card : grid->grid()->cardsInOrder())
        if (card->songID() == song)
            songCard = card;
    ASSERT_TRUE(songCard);
    QTest::mouseClick(songCard, Qt::LeftButton, {}, songCard->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && app->songs().selectedSongID() == song; }));
    MemoList *list = nullptr;
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        list = root()->currentPage() ? root()->currentPage()->findChild<MemoList *>() : nullptr;
        card = list && list->isVisible() ? list->cardFor(playing) : nullptr;
        return card != nullptr;
    }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    ASSERT_EQ(app->songs().selectedMemoIDs(), QSet<QString>{playing});
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "Return opens the picked memo";

    const auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(window()); };
    const auto focusName = [&] { return std::string(focused()->metaObject()->className()); };
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    EXPECT_TRUE(app->showingSongPage()) << "the memo screen goes back to the song page";
    QTest::qWait(300); // the screen's fade ends and the focus settles where it lands
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return app->songs().selectedMemoIDs().isEmpty(); }, 2000))
        << "Esc lets go of the picked memo; the focus was on " << focusName();
    EXPECT_TRUE(app->showingSongPage());
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !app->showingSongPage(); }, 2000))
        << "Esc steps back from the song page; the focus was on " << focusName();
}

// A song page's gear opens the song's settings inside the window, in a wide window and in a
// narrow one. Picking a naming style offers to rename as many memos as it then renames, and
// the style's example is the name the song's first memo gets.
TEST_F(MainRoadSongPage, TheSongSettingsPanelStaysInTheWindowAndRenamesAsManyAsItSays)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    const auto closePanel = [&](SongSettingsButton *gear) {
        for (int i = 0; i < 3 && gear->panel() && gear->panel()->isVisible(); ++i) {
            QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : gear->panel();
            QTest::keyClick(keys->focusWidget() ? keys->focusWidget() : keys, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        return test::eventually([&] { return !gear->panel() || !gear->panel()->isVisible(); }, 2000);
    };
    SongSettingsButton *gear = nullptr;
    for (const QSize size : {QSize(1600, 1000), QSize(window()->minimumWidth(), 720)}) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        ASSERT_TRUE(test::eventually([&] {
            gear = songPage() ? songPage()->findChild<SongSettingsButton *>() : nullptr;
            return gear && gear->isVisible() && window()->width() == size.width();
        }));
        QTest::qWait(50);
        QTest::mouseClick(gear, Qt::LeftButton, {}, gear->rect().center());
        ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); })) << "the gear opens the panel";
        const QRect popover = gear->panel()->window()->geometry();
        // Its border keeps clear of the window's sides.
        EXPECT_TRUE(window()->geometry().adjusted(8, 0, -8, 0).contains(popover))
            << "panel at " << popover.x() << "," << popover.y() << " " << popover.width() << "x" << popover.height()
            << " in a window of " << window()->width() << "x" << window()->height();
        ASSERT_TRUE(closePanel(gear));
        EXPECT_TRUE(app->showingSongPage()) << "Esc closes the panel and only the panel";
    }

    QTest::mouseClick(gear, Qt::LeftButton, {}, gear->rect().center());
    ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
    SongSettingsPanel *panel = gear->panel();
    SongStyleChoice *lowercase = nullptr;
    for (SongStyleChoice *choice : panel->styleChoices())
        if (choice->style() == NamingScheme::lowercase)
            lowercase = choice;
    ASSERT_TRUE(lowercase);
    QTest::mouseClick(lowercase, Qt::LeftButton, {}, lowercase->rect().center());
    ASSERT_TRUE(test::eventually([&] { return lowercase->selected() && panel->applyButton()->isVisible(); }))
        << "a style that changes names offers to apply it";
    const QString example = lowercase->example();
    const QString label = panel->applyButton()->text();
    const QList<Memo> before = app->songs().memosOfSong(opened);
    ASSERT_FALSE(before.isEmpty());
    QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
    const QList<Memo> after = app->songs().memosOfSong(opened);
    ASSERT_EQ(after.size(), before.size());
    int renamed = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        renamed += before[i].title != after[i].title ? 1 : 0;
    EXPECT_GT(renamed, 0);
    EXPECT_EQ(label, renamed == 1 ? QStringLiteral("Apply to 1 memo") : QStringLiteral("Apply to %1 memos").arg(renamed))
        << "the button said what it did";
    EXPECT_EQ(after.first().title, example) << "the example was the first memo's name in the style";
    EXPECT_TRUE(test::eventually([&] { return !panel->applyButton()->isVisible(); })) << "nothing is left to apply";
    // The page under the panel shows the new names at once.
    auto *list = qobject_cast<MemoList *>(songPage()->memoList());
    ASSERT_TRUE(list);
    const auto rowNames = [&] {
        QStringList names;
        for (MemoCard *card : list->builtCards())
            if (card->isVisible())
                names << card->shownTitle();
        names.sort();
        return names;
    };
    const auto sortedTitles = [](const QList<Memo> &memos) {
        QStringList titles;
        for (const Memo &memo : memos)
            titles << memo.title;
        titles.sort();
        return titles;
    };
    QStringList wanted = sortedTitles(after);
    EXPECT_TRUE(test::eventually([&] { return rowNames() == wanted; }, 2000))
        << rowNames().join(QStringLiteral(", ")).toStdString() << " on the page, not "
        << wanted.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(closePanel(gear));

    // Ctrl+Z puts every name back, on the page too.
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    wanted = sortedTitles(before);
    ASSERT_TRUE(test::eventually([&] { return sortedTitles(app->songs().memosOfSong(opened)) == wanted; }, 2000))
        << "Ctrl+Z takes the renames back";
    EXPECT_TRUE(test::eventually([&] { return rowNames() == wanted; }, 2000))
        << rowNames().join(QStringLiteral(", ")).toStdString() << " on the page, not "
        << wanted.join(QStringLiteral(", ")).toStdString();
}

// ---- a folder with damaged files brought in: every file told for -----------------------------
// Inside, "Import" and "A folder" pick a folder of two new ideas, a copy of a memo already
// here, a garbled recording and three files that do not play: the sheet says what it found
// and how much is here already, and the line after "Bring them in" tells for every file.
TEST_F(MainRoadBuilding, AFolderWithDamagedFilesIsToldForEveryFile)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSortAndGoInside());

    QTemporaryDir folder;
    ASSERT_TRUE(writeLooseIdeas(folder));
    const QStringList here = QDir(memos.folder.path()).entryList({QStringLiteral("*.m4a")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(here.isEmpty());
    ASSERT_TRUE(QFile::copy(QDir(memos.folder.path()).filePath(here.first()), folder.filePath(QStringLiteral("again.m4a"))));
    using fixtures::Damage;
    ASSERT_TRUE(fixtures::writeDamagedRecording(folder.filePath(QStringLiteral("garbled.m4a")), Damage::garbled, 1));
    ASSERT_TRUE(fixtures::writeDamagedRecording(folder.filePath(QStringLiteral("empty.m4a")), Damage::empty, 2));
    ASSERT_TRUE(fixtures::writeDamagedRecording(folder.filePath(QStringLiteral("cut short.m4a")), Damage::noIndex, 3));
    ASSERT_TRUE(fixtures::writeDamagedRecording(folder.filePath(QStringLiteral("fast clock.m4a")), Damage::forgedRate, 4));
    const QString name = QFileInfo(folder.path()).fileName();

    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{folder.path()}; });
    const QString sheetName = QStringLiteral("ImportSheet");
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(sheetName); }));
    click(sheet(sheetName), QStringLiteral("A folder"));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(sheetName), QStringLiteral("Bring them in")); }, 20'000));
    const QString found = QStringLiteral("Found 7 recordings in %1. 1 is already here.").arg(name);
    const auto sheetShows = [&](const QString &text) { return showsLine(sheet(sheetName), text); };
    EXPECT_TRUE(test::eventually([&] { return sheetShows(found); })) << "the sheet says " << found.toStdString();
    click(sheet(sheetName), QStringLiteral("Bring them in"));
    ASSERT_TRUE(test::eventually([&] { return !sheet(sheetName); }, 20'000));
    const QString told = QStringLiteral("3 added. 1 skipped, already here. 3 files couldn’t be read.");
    EXPECT_TRUE(test::eventually([&] { return root()->toastView()->text() == told; }, 20'000))
        << root()->toastView()->text().toStdString();
    ImportSheet::setPicker(nullptr);
}

// ---- The building screen's save trouble ---------------------------------------------------

class MainRoadSaveTrouble : public MainRoadBuilding
{
protected:
    // Chooses `folder` on the welcome and sorts: the building screen, with the listen held.
    BuildingView *buildFrom(const QString &folder)
    {
        launchHeld();
        giveAccess(folder);
        waitForScreen(Screen::greeting);
        sortThem(false);
        return onScreen<BuildingView>();
    }
};

// A link of ours into the Recordings folder is set aside once the folder is chosen, and every
// save goes on into a folder of our own: the building screen tells of no trouble.
TEST_F(MainRoadSaveTrouble, ALinkOfOursSetAsideLeavesTheBuildingScreenUntroubled)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());
    QDir().mkpath(dataFolder());
    ASSERT_TRUE(QFile::link(memos.folder.path(), dataFolder() + QStringLiteral("/stems")));
    BuildingView *view = buildFrom(memos.folder.path());
    ASSERT_TRUE(view) << "on " << screenName().toStdString();
    ASSERT_TRUE(test::eventually([&] { return view->wall()->looks().size() == 6; }, 5000));
    EXPECT_EQ(view->timeLine()->text(), QStringLiteral("Working out how long…"));
    EXPECT_EQ(app->cornerCards().saveTrouble(), std::nullopt);
    const QStringList aside =
        QDir(dataFolder()).entryList({QStringLiteral("stems.unreadable-*")}, QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1) << "the link set aside";
    EXPECT_TRUE(QFileInfo(dataFolder() + QLatin1Char('/') + aside.first()).isSymLink());
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000)) << "the listen started";
    edge->finish();
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Show me")); }, 5000));
    EXPECT_EQ(view->timeLine()->text(), QStringLiteral("Everything's in."));
    click(view, QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    EXPECT_TRUE(test::eventually([] { return QFileInfo::exists(sortFileLocation()); }, 5000))
        << "the sort saved in our own folder";
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
}

// A Recordings folder that holds our data folder is never written into: the building screen
// says so in place of the time left, wrapped under the ring and shown whole.
TEST_F(MainRoadSaveTrouble, ASaveTroubleThatStaysIsShownWholeUnderTheRing)
{
    const QString holding = QFileInfo(dataFolder()).path();
    VoiceMemosFolder recordings(holding);
    VoiceMemoRecording memo;
    memo.fileName = QStringLiteral("Summer.m4a");
    memo.title = QStringLiteral("Summer");
    ProgressionSpec summer;
    summer.repeats = 1;
    memo.sourceAudio = memos.source(QStringLiteral("summer.wav"));
    ASSERT_TRUE(writeProgression(memo.sourceAudio, summer));
    recordings.add(memo);
    ASSERT_TRUE(recordings.build()) << recordings.error().toStdString();
    BuildingView *view = buildFrom(holding);
    ASSERT_TRUE(view) << "on " << screenName().toStdString();
    const QString trouble = QStringLiteral("I couldn't save my work: my folder can't be written to.");
    ASSERT_TRUE(test::eventually([&] { return view->timeLine()->text() == trouble; }, 5000))
        << view->timeLine()->text().toStdString();
    BuildText *line = view->timeLine();
    ASSERT_TRUE(test::eventually([&] {
        const QRectF needs = QFontMetricsF(line->font()).boundingRect(QRectF(0, 0, line->width(), 1e5), Qt::TextWordWrap, trouble);
        return line->isVisible() && needs.height() <= line->height() && needs.width() <= line->width();
    })) << "the line is cut: " << line->width() << " by " << line->height();
    EXPECT_LE(line->width(), std::lround(200 * InterfaceScale::shared().value())) << "within the ring's column";
    EXPECT_FALSE(QFileInfo::exists(sortFileLocation()));
}

// A song heard as one run and paused, then a memo of the song opened from its page: the run is
// over: Space plays the memo, not the run; the memo's bar stands where the run's was, and the
// song's button starts the run again from its first part.
TEST_F(MainRoadPlaying, OpeningAMemoEndsAPausedRunOfTheSong)
{
    std::optional<Song> song;
    ASSERT_NO_FATAL_FAILURE(openASongOfTwoTakes(song));
    app->songParts().setPart(QStringLiteral("Chorus"), {song->memoIDs.at(1)});
    SongDetail *page = nullptr;
    HearAsSongButton *hear = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        page = qobject_cast<SongDetail *>(root()->currentPage());
        hear = page ? page->band()->hearButton() : nullptr;
        return hear && hear->isVisible() && hear->isEnabled();
    })) << "the song page offers to hear the song";
    QTest::mouseClick(hear, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return hear->hearing() && root()->hearBarShown(); })) << "the run plays";
    QTest::mouseClick(hear, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return !hear->hearing(); })) << "a second press pauses it";
    ASSERT_TRUE(root()->hearBarShown()) << "a paused run keeps its bar";
    DemoPlayer &demoPlayer = app->demoActions().player();

    // The verse's take picked in the song's list and opened with Return.
    auto *list = qobject_cast<MemoList *>(page->memoList());
    ASSERT_TRUE(list);
    const QString take = song->memoIDs.at(0);
    MemoCard *row = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (row = list->cardFor(take)) && row->isVisible(); }));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() * 3 / 4, row->height() / 2));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "Return opens the take";
    EXPECT_TRUE(test::eventually([&] { return !app->playing().isHearing(); })) << "opening a memo ends the paused run";
    // Space is the take's now: it plays it, and the run stays silent.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    press(Qt::Key_Space);
    EXPECT_TRUE(test::eventually([&] { return player().isPlaying(); })) << "Space plays the take";
    EXPECT_FALSE(demoPlayer.isPlaying()) << "the run stays silent";
    press(Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    // Back on the song page the take is the one loaded: its bar, not the run's.
    auto *bar = qobject_cast<PlaybackBar *>(root()->layer(QStringLiteral("PlaybackBar")));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(test::eventually([&] { return bar->isVisible(); }));
    EXPECT_FALSE(root()->hearBarShown());
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return !player().isPlaying(); })) << "the bar pauses the take";
    EXPECT_FALSE(demoPlayer.isPlaying());
    ASSERT_TRUE(test::eventually([&] {
        page = qobject_cast<SongDetail *>(root()->currentPage());
        hear = page ? page->band()->hearButton() : nullptr;
        return hear && hear->isVisible();
    })) << "the song page is back: " << (root()->currentPage() ? root()->currentPage()->objectName().toStdString() : "none")
        << " showingSongPage " << app->showingSongPage();
    QTest::mouseClick(hear, Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return hear->hearing() && demoPlayer.currentBlockIndex() == 0; }))
        << "the run starts again from its first part";
    app->playing().stopHearing();
}

// Ctrl+Q quits while a sheet that came up by itself holds the keys, and answers nothing for the
// user: the Recently Deleted question at the first build, then, after a relaunch, the Recently
// Deleted warning raised over the songs as its timer raises it. No window of the app stays up.
TEST_F(MainRoad, CtrlQQuitsOverASheetThatCameUpByItself)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    const auto quitFrom = [&](const QString &name) {
        QDialog *up = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (up = sheet(name)) != nullptr; })) << name.toStdString();
        if (QApplication::activeWindow() != up) {
            up->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(up));
        }
        // What stands on screen as the main window closes: a desktop keeps a sheet that refused
        // to close there, and the quit waits on it.
        struct SheetsAtClose : QObject
        {
            int shown = -1;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Close) {
                    shown = 0;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        shown += w->isVisible() && w->windowType() == Qt::Sheet ? 1 : 0;
                }
                return false;
            }
        } atClose;
        window()->installEventFilter(&atClose);
        QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : up;
        QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(test::eventually([&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return !window()->isVisible()
                   && std::none_of(windows.cbegin(), windows.cend(), [](const QWidget *w) { return w->isVisible(); });
        })) << "Ctrl+Q over " << name.toStdString() << " closes every window";
        window()->removeEventFilter(&atClose);
        EXPECT_EQ(atClose.shown, 0) << name.toStdString() << " was down before the main window closed";
    };
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    ASSERT_NO_FATAL_FAILURE(quitFrom(QStringLiteral("RecentlyDeletedSheet")));
    EXPECT_EQ(app->screen(), Screen::greeting) << "the question was left unanswered: nothing was sorted";

    launch();
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(digThroughToSongs());
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_TRUE(test::eventually([&] { return !app->windows().pageCovered(); }));
    app->recentlyDeleted().setShowingDeletedWarning(true);
    ASSERT_NO_FATAL_FAILURE(quitFrom(QStringLiteral("DeletedWarningSheet")));
    EXPECT_EQ(app->playing().songExporter().phase().kind, Exporter::Phase::Kind::idle) << "no copy was started";
    EXPECT_TRUE(app->recentlyDeleted().showingDeletedWarning()) << "nor was it put off till tomorrow";
}

// Maximised on the welcome by the window's own third dot, through the first build to Home and
// again after a relaunch that comes back filling the screen: Home's "Songs closest to
// finished" heading stands whole inside the page, in sight, drawn in ink.
TEST_F(MainRoad, HomesClosestSongsHeadingShowsInAMaximisedWindow)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    const auto expectHeading = [&](const char *when) {
        SCOPED_TRACE(when);
        HomeView *home = nullptr;
        HomeText *heading = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            home = qobject_cast<HomeView *>(root()->currentPage());
            heading = nullptr;
            if (home)
                for (HomeText *text : home->findChildren<HomeText *>())
                    if (text->text() == QStringLiteral("Songs closest to finished"))
                        heading = text;
            return heading && heading->isVisible() && !home->closestCards().isEmpty();
        })) << "Home lists the closest songs under their heading";
        QTest::qWait(100);
        EXPECT_GE(heading->width(), heading->sizeHint().width()) << "the whole title has room";
        EXPECT_GE(heading->height(), heading->sizeHint().height());
        QWidget *viewport = home->scrollArea()->viewport();
        const QRect at(heading->mapTo(viewport, QPoint(0, 0)), heading->size());
        EXPECT_TRUE(viewport->rect().contains(at)) << "the heading lies in sight";
        const QImage shot = window()->grab().toImage();
        const QColor ink = Theme::ink.in(heading);
        const QRect inWindow = QRect(heading->mapTo(window(), QPoint(0, 0)), heading->size());
        int inked = 0;
        for (int y = inWindow.top(); y <= inWindow.bottom(); ++y)
            for (int x = inWindow.left(); x <= inWindow.right(); ++x)
                inked += near(shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()), ink, 40) ? 1 : 0;
        EXPECT_GT(inked, 20) << "the heading is drawn, not the page's flat colour";
    };
    launch();
    auto *third = root()->topBar()->findChild<QAbstractButton *>(QStringLiteral("Maximise"));
    ASSERT_TRUE(third);
    QTest::mouseClick(third, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return third->toolTip() == QStringLiteral("Restore"); }, 3000));
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
    ASSERT_NO_FATAL_FAILURE(expectHeading("after the first build"));

    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return !window()->isVisible(); }));
    launch();
    waitForScreen(Screen::songs);
    ASSERT_NO_FATAL_FAILURE(expectHeading("after a relaunch"));
}

// The Songs page says "No songs yet…" only while it has none: there after "Not now" on the
// greeting, gone once the memos are sorted into songs, where the song cards stand instead.
TEST_F(MainRoadSongPage, TheSongsPageSaysNoSongsYetOnlyWhileItHasNone)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    const QString noSongs = QStringLiteral("No songs yet. Memos that belong together will show up here.");
    // On the Songs page by its tab, settled: whether its empty line shows, and its song cards.
    const auto songsPage = [&](bool *lineShown, qsizetype *cards) {
        click(root()->topBar(), QStringLiteral("Songs"));
        expectInsideOn(QStringLiteral("SongsPage"));
        ASSERT_TRUE(test::eventually([&] { return settledOn(root()->currentPage()); }));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid && grid->isVisible());
        QCoreApplication::processEvents();
        *lineShown = false;
        for (QLabel *line : grid->findChildren<QLabel *>())
            *lineShown = *lineShown || (line->isVisible() && line->text() == noSongs);
        *cards = 0;
        for (SongCard *card : grid->grid()->cardsInOrder())
            *cards += card->isVisible() ? 1 : 0;
    };
    bool lineShown = false;
    qsizetype cards = 0;

    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);
    ASSERT_NO_FATAL_FAILURE(songsPage(&lineShown, &cards));
    EXPECT_TRUE(lineShown) << "nothing sorted: the Songs page says it has no songs";
    EXPECT_EQ(cards, 0);

    // Launched again, the greeting asks once more: sorted into songs this time.
    launch();
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(20'000));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_FALSE(app->songs().state().songs.isEmpty()) << "the build made songs";
    auto *grid = root()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(test::eventually([&] { return !grid->grid()->cardsInOrder().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(songsPage(&lineShown, &cards));
    EXPECT_GT(cards, 0) << "the songs show as cards";
    EXPECT_FALSE(lineShown) << "\"No songs yet…\" shown over a library with " << app->songs().state().songs.size()
                            << " songs";
}

// Rename on a song's page selects its whole title: on every song colour, in light and dark,
// the selection stands out from the band the title is written on, and the name reads on it.
// The same once the window's width has brought a new size while the name stands selected: the
// field made again at that size is drawn in the colours the first one had.
TEST_F(MainRoadSongPage, ARenamedTitlesSelectionStandsOutOnEverySongColour)
{
    QUuid opened;
    ASSERT_NO_FATAL_FAILURE(firstSongsPageOfTheSongwriters(&opened));
    ASSERT_EQ(InterfaceScale::currentChoice(), InterfaceScale::Choice::auto_);
    // The colour most pixels of `image` have, of those `among` keeps.
    const auto mostCommon = [](const QImage &image, const std::function<bool(int, int)> &among) {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (among(x, y))
                    ++counts[image.pixel(x, y)];
        QRgb best = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        return std::pair(QColor::fromRgb(best), std::max(0, most));
    };
    for (const bool throughASize : {false, true}) {
        for (const QString theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
            ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(theme));
            for (const SongColour colour : allSongColours()) {
                SCOPED_TRACE((theme + QLatin1Char(' ') + storedText(colour) + (throughASize ? QStringLiteral(", through a new size") : QString())).toStdString());
                // The colour picked in the song's settings, by its swatch.
                window()->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
                SongSettingsButton *gear = nullptr;
                ASSERT_TRUE(test::eventually([&] {
                    // The band's own: one made again goes a moment after the new one stands.
                    gear = songPage() && songPage()->band() ? songPage()->band()->findChild<SongSettingsButton *>() : nullptr;
                    return gear && gear->isVisible();
                }));
                QTest::mouseClick(gear, Qt::LeftButton, {}, gear->rect().center());
                ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
                SongColourSwatch *swatch = gear->panel()->colourPicker()->swatches().value(allSongColours().indexOf(colour));
                ASSERT_TRUE(swatch);
                if (!swatch->picked())
                    QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
                ASSERT_TRUE(test::eventually([&] { return app->songsPage().songColour(opened) == colour; }));
                for (int i = 0; i < 3 && gear->panel() && gear->panel()->isVisible(); ++i) {
                    QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : gear->panel();
                    QTest::keyClick(keys->focusWidget() ? keys->focusWidget() : keys, Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
                ASSERT_TRUE(test::eventually([&] { return !gear->panel() || !gear->panel()->isVisible(); }));

                // Rename by a double click on the title: the whole name comes selected.
                SongHeadingBand *band = songPage()->band();
                QLabel *title = band->nameLabel();
                QLineEdit *field = band->nameField();
                const QString name = app->songs().songName(opened);
                // The offscreen platform gives no activation back when the panel closes.
                window()->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
                QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
                ASSERT_TRUE(test::eventually([&] {
                    return field->isVisible() && QApplication::focusWidget() == field && field->selectedText() == name;
                })) << "the name field opens with the whole name selected: \"" << field->selectedText().toStdString()
                    << "\" of \"" << name.toStdString() << "\"";
                if (throughASize) {
                    const QPalette first = field->palette();
                    // Wider or narrower, the other side of 1680: the page is made again at the size.
                    const bool wider = InterfaceScale::shared().value() == 1.0;
                    resizeWindow(wider ? 2000 : 1280, 800);
                    ASSERT_TRUE(test::eventually([&] {
                        clock.advance(50);
                        return InterfaceScale::shared().value() == (wider ? 1.15 : 1.0);
                    })) << "the size on Auto at the new width";
                    ASSERT_TRUE(test::eventually([&] {
                        band = songPage() ? songPage()->band() : nullptr;
                        field = band ? band->nameField() : nullptr;
                        return field && field->isVisible() && QApplication::focusWidget() == field && field->selectedText() == name;
                    })) << "the field made again has the keys with the name selected";
                    title = band->nameLabel();
                    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
                        EXPECT_EQ(field->palette().color(role).name(QColor::HexArgb).toStdString(),
                                  first.color(role).name(QColor::HexArgb).toStdString())
                            << "the field made again is drawn as the first was, colour role " << int(role);
                }
                const QRect at = field->geometry();
                const QImage selected = band->grab(at).toImage().convertToFormat(QImage::Format_RGB32);
                QTest::keyClick(field, Qt::Key_End);
                ASSERT_TRUE(test::eventually([&] { return !field->hasSelectedText(); }));
                const QImage plain = band->grab(at).toImage().convertToFormat(QImage::Format_RGB32);
                QTest::keyClick(field, Qt::Key_Escape);
                ASSERT_TRUE(test::eventually([&] { return title->isVisible(); }));
                ASSERT_EQ(app->songs().songName(opened), name);

                ASSERT_EQ(selected.size(), plain.size());
                const auto changed = [&](int x, int y) { return selected.pixel(x, y) != plain.pixel(x, y); };
                const QColor ground = mostCommon(plain, [](int, int) { return true; }).first;
                const auto [highlight, highlighted] = mostCommon(selected, changed);
                if (highlighted < 50) {
                    ADD_FAILURE() << "the selected name looks as the unselected one does on the band's "
                                  << ground.name().toStdString();
                    continue;
                }
                EXPECT_GE(contrastRatio(highlight, ground), 3.0)
                    << "selection " << highlight.name().toStdString() << " on the band's "
                    << ground.name().toStdString();
                // The selected name's letters, against the selection behind them.
                const int lettered = mostCommon(selected, [&](int x, int y) {
                    return changed(x, y) && contrastRatio(selected.pixelColor(x, y), highlight) >= 3.0;
                }).second;
                EXPECT_GT(lettered, 20) << "the name reads on the selection " << highlight.name().toStdString();
            }
        }
    }
}

// ---- a memo changed in Voice Memos while its list is shown -------------------------------------
// With the All page, the page of the memo's song or "Probably nothing" up, the memo goes into
// Voice Memos' Recently Deleted; the user then switches "Include Recently Deleted" on in
// Settings, which reads the library again. The same memos are listed, but the memo's card now
// carries the "Recently deleted" badge.

class MainRoadChangedMemo : public MainRoad
{
protected:
    // What Voice Memos writes when a recording goes into Recently Deleted.
    void putInRecentlyDeleted(const QString &memoID)
    {
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(memos.folder.filePath(QStringLiteral("CloudRecordings.db")));
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray sql = QStringLiteral("UPDATE ZCLOUDRECORDING SET ZEVICTIONDATE = %1 WHERE ZUNIQUEID = '%2'")
                                   .arg(fixtures::coreDataSeconds(QDateTime(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC)), 0, 'f', 0)
                                   .arg(memoID)
                                   .toUtf8();
        char *message = nullptr;
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
        const std::string error = message ? message : "";
        sqlite3_free(message);
        const int changed = sqlite3_changes(db);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << error;
        ASSERT_EQ(changed, 1) << "the memo's row";
    }
    QString memoTitled(const QString &title) const
    {
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == title)
                return memo.id;
        return {};
    }
    // What the memo's card on `page` shows of Recently Deleted: the badge's chip text, when shown.
    static QString deletedBadgeOn(QWidget *page, const QString &memoID)
    {
        for (MemoCard *card : page->findChildren<MemoCard *>())
            if (card->isVisible() && card->memo().id == memoID) {
                auto *badge = card->findChild<RecentlyDeletedBadge *>();
                return badge && badge->isVisible() ? badge->chip()->text() : QString();
            }
        return QStringLiteral("(no card)");
    }
    void switchRecentlyDeletedOn()
    {
        SettingsWindow *settings = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
        auto *general = settings->content()->findChild<GeneralSettings *>();
        ASSERT_TRUE(general && general->includeDeleted());
        ASSERT_FALSE(general->includeDeleted()->isChecked());
        QTest::mouseClick(general->includeDeleted(), Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return general->includeDeleted()->isChecked(); }));
        QApplication::setActiveWindow(settings);
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([&] { return !shownSettingsWindow(); }));
        window()->activateWindow();
        QApplication::setActiveWindow(window());
    }
    enum class Where { all, itsSong, probablyNothing };
    // The list the memo `id` is in, opened as the user opens it: All by its key, or the Songs
    // page by its key and then the memo's song card or the "Probably nothing" tile.
    void openTheListOf(const QString &id, Where where)
    {
        if (where != Where::all) {
            QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
            expectInsideOn(QStringLiteral("SongsPage"));
            auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
            ASSERT_TRUE(grid);
            const auto of = app->songs().songByMemo().constFind(id);
            ASSERT_TRUE(where == Where::probablyNothing || of != app->songs().songByMemo().cend()) << "the memo is in a song";
            const QUuid song = where == Where::probablyNothing ? SongsModel::nothingPageID() : of->first;
            if (where == Where::probablyNothing) {
                QuietTile *tile = nullptr;
                ASSERT_TRUE(test::eventually([&] {
                    for (QuietTile *t : grid->tiles())
                        if (t->title() == QStringLiteral("Probably nothing") && t->isVisible())
                            tile = t;
                    return tile != nullptr;
                }));
                QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
            } else {
                SongCard *card = nullptr;
                ASSERT_TRUE(test::eventually([&] {
                    for (SongCard *s : grid->grid()->cardsInOrder())
                        if (s->songID() == song && s->isVisible())
                            card = s;
                    return card != nullptr;
                }));
                QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
            }
            ASSERT_TRUE(test::eventually([&] {
                auto *page = qobject_cast<SongDetail *>(root()->currentPage());
                return page && page->isVisible() && page->shownSongID() == song;
            }));
        } else {
            AllMemosView *page = nullptr;
            ASSERT_NO_FATAL_FAILURE(openAllByKey(&page));
        }
    }
    // The memo titled `title` is on screen in a list (All, its song's page or "Probably
    // nothing"), then goes into Recently Deleted and the switch reads the library again: its
    // card shows the badge.
    void readAgainWithTheListUp(const QString &title, Where where)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        const QString id = memoTitled(title);
        ASSERT_FALSE(id.isEmpty());
        ASSERT_NO_FATAL_FAILURE(openTheListOf(id, where));
        QWidget *page = root()->currentPage();
        ASSERT_TRUE(test::eventually([&] { return deletedBadgeOn(page, id).isEmpty(); })) << deletedBadgeOn(page, id).toStdString();

        ASSERT_NO_FATAL_FAILURE(putInRecentlyDeleted(id));
        ASSERT_NO_FATAL_FAILURE(switchRecentlyDeletedOn());
        ASSERT_TRUE(test::eventually([&] { return app->songs().memos().value(id).recentlyDeleted; }, 20'000))
            << "the library read again";
        ASSERT_EQ(root()->currentPage(), page) << "the same page stands";
        EXPECT_TRUE(test::eventually([&] { return deletedBadgeOn(page, id) == QStringLiteral("Recently deleted"); }))
            << "the card shows: \"" << deletedBadgeOn(page, id).toStdString() << "\", its memo in Recently Deleted: "
            << [&] {
                   for (MemoCard *card : page->findChildren<MemoCard *>())
                       if (card->isVisible() && card->memo().id == id)
                           return card->memo().recentlyDeleted;
                   return false;
               }()
            << ", the badge shows for such memos: " << app->recentlyDeleted().deletedChipShows();
    }
};

TEST_F(MainRoadChangedMemo, AMemoPutInRecentlyDeletedWithAllUpShowsTheBadgeThere)
{
    readAgainWithTheListUp(QStringLiteral("New Recording"), Where::all);
}

TEST_F(MainRoadChangedMemo, AMemoPutInRecentlyDeletedWithItsSongsPageUpShowsTheBadgeThere)
{
    readAgainWithTheListUp(QStringLiteral("Summer 2"), Where::itsSong);
}

TEST_F(MainRoadChangedMemo, AMemoPutInRecentlyDeletedWithProbablyNothingUpShowsTheBadgeThere)
{
    readAgainWithTheListUp(QStringLiteral("New Recording"), Where::probablyNothing);
}

// ---- a memo renamed in Voice Memos while its list is shown ---------------------------------------
// With All, the page of the memo's song or "Probably nothing" up, the memo's title changes in the
// library's database; at the library's next read its card takes the new title and keeps what
// listening heard of it: its key, its tempo and its labels.

class MainRoadRetitledMemo : public MainRoadChangedMemo
{
protected:
    // What Voice Memos writes when the user renames a recording.
    void retitleInDatabase(const QString &memoID, const QString &title)
    {
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(memos.folder.filePath(QStringLiteral("CloudRecordings.db")));
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray sql = QStringLiteral("UPDATE ZCLOUDRECORDING SET ZENCRYPTEDTITLE = '%1', ZCUSTOMLABEL = '%1', "
                                              "ZCUSTOMLABELFORSORTING = '%1' WHERE ZUNIQUEID = '%2'")
                                   .arg(title, memoID)
                                   .toUtf8();
        char *message = nullptr;
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
        const std::string error = message ? message : "";
        sqlite3_free(message);
        const int changed = sqlite3_changes(db);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << error;
        ASSERT_EQ(changed, 1) << "the memo's row";
    }
    // What the memo's card on `page` reads: its title, its key and tempo, its labels.
    struct CardTexts
    {
        QString title, heard, labels;
        bool operator==(const CardTexts &) const = default;
    };
    static std::optional<CardTexts> cardOn(QWidget *page, const QString &memoID)
    {
        for (MemoCard *card : page->findChildren<MemoCard *>()) {
            if (!card->isVisible() || card->memo().id != memoID)
                continue;
            // The title as a screen reader reads it: drawn, a long one is cut at the tail.
            CardTexts texts{card->accessibleName(), {}, {}};
            for (CardText *text : card->findChildren<CardText *>())
                if (text->isVisible() && text->toolTip() == QStringLiteral("Key and tempo I heard"))
                    texts.heard = text->shownText();
            for (QWidget *w : card->findChildren<QWidget *>())
                if (w->isVisible() && w->accessibleName().startsWith(QStringLiteral("Labels: ")))
                    texts.labels = w->accessibleName();
            return texts;
        }
        return std::nullopt;
    }
    static std::string told(const std::optional<CardTexts> &t)
    {
        return t ? ("\"" + t->title + "\", \"" + t->heard + "\", \"" + t->labels + "\"").toStdString() : "no card";
    }
    // A long title, as Voice Memos takes one.
    static inline const QString kNewTitle = QStringLiteral("Bridge idea for the second verse, slower, after the long drive home");
    void retitleWithTheListUp(const QString &title, Where where)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser());
        const QString id = memoTitled(title);
        ASSERT_FALSE(id.isEmpty());
        // What listening heard of the memo.
        test::FakeListener &listener = test::fake(app->listener());
        AnalysisResult heard;
        heard.key = QStringLiteral("D minor");
        heard.bpm = 118;
        listener.keptAnalysis().insert(id, heard);
        listener.keptLabels().insert(id, {QStringLiteral("Guitar"), QStringLiteral("Vocals")});
        ++listener.analysisRevision();
        emit app->changed(); // as the listening tells of what it kept
        ASSERT_NO_FATAL_FAILURE(openTheListOf(id, where));
        QWidget *page = root()->currentPage();
        const CardTexts before{title, QStringLiteral("D minor, 118 bpm"), QStringLiteral("Labels: Guitar, Vocals")};
        ASSERT_TRUE(test::eventually([&] { return cardOn(page, id) == before; })) << told(cardOn(page, id));

        const int reads = app->libraryReads();
        ASSERT_NO_FATAL_FAILURE(retitleInDatabase(id, kNewTitle));
        // The library's next read: the switch in Settings reads it at once, where the app's own
        // check of the folder would come within the minute.
        ASSERT_NO_FATAL_FAILURE(switchRecentlyDeletedOn());
        ASSERT_TRUE(test::eventually([&] { return app->libraryReads() > reads; }, 20'000)) << "the library is read again";
        ASSERT_EQ(root()->currentPage(), page) << "the same page stands";
        const CardTexts after{kNewTitle, before.heard, before.labels};
        EXPECT_TRUE(test::eventually([&] { return cardOn(page, id) == after; })) << told(cardOn(page, id));
    }
};

TEST_F(MainRoadRetitledMemo, RenamedWithAllUpItsCardKeepsItsKeyTempoAndLabels)
{
    retitleWithTheListUp(QStringLiteral("Summer 2"), Where::all);
}

TEST_F(MainRoadRetitledMemo, RenamedWithItsSongsPageUpItsCardKeepsItsKeyTempoAndLabels)
{
    retitleWithTheListUp(QStringLiteral("Summer 2"), Where::itsSong);
}

TEST_F(MainRoadRetitledMemo, RenamedWithProbablyNothingUpItsCardKeepsItsKeyTempoAndLabels)
{
    retitleWithTheListUp(QStringLiteral("New Recording"), Where::probablyNothing);
}


// ---- the memo screen's lists in the narrowest window at Large ---------------------------------
// Large picked in Settings and the window made as small as it goes: the Snippets tab's rows stand
// whole in the box, a name too long for its row cut with an ellipsis before the row's times; a
// row's field, opened from its menu or by a double click, stands inside its row and moves the list
// no way sideways, and after Escape the rows stand as before. The second chapter's field opens in
// sight, below the tab names.
TEST_F(MainRoadTyping, InTheNarrowestWindowAtLargeTheMemoScreensRowsAndFieldsStandInTheBox)
{
    playABestTakeAsUser();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Memo memo = *app->playing().playingMemo();
    // Heard in more parts than the box shows at once.
    QList<Chapter> parts;
    for (int i = 0; i < 12; ++i)
        parts.append(Chapter{0.5 * i, QStringLiteral("Part %1").arg(i + 1), {}});
    test::fake(app->listener()).keptChapters().insert(memo.id, parts);
    // Kept from an earlier session: a snippet named longer than its row has room for, and a short one.
    QList<std::pair<QUuid, QString>> kept;
    for (const auto &[from, to, name] : {std::tuple{0.5, 2.5, kWideName}, std::tuple{3.0, 4.0, QStringLiteral("Some two")}}) {
        const std::optional<QUuid> id = app->study().makeSnippet(memo, from, to, std::nullopt);
        ASSERT_TRUE(id);
        app->study().study().setRenamingSnippet(std::nullopt);
        app->study().renameSnippet(*id, name);
        kept.append({*id, name});
    }
    // And more than the box shows at once.
    for (int i = 0; i < 9; ++i) {
        const std::optional<QUuid> id = app->study().makeSnippet(memo, 0.1 * i, 0.1 * i + 0.3, std::nullopt);
        ASSERT_TRUE(id);
        app->study().study().setRenamingSnippet(std::nullopt);
        kept.append({*id, app->study().marks().snippet(*id)->name});
    }
    ASSERT_NO_FATAL_FAILURE(pickThemeInSettings(QStringLiteral("Large")));
    ASSERT_EQ(interfaceScale(), 1.2);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_NO_FATAL_FAILURE(resizeWindow(InterfaceScale::shared().minimumWindowSize()));
    ASSERT_TRUE(test::eventually([&] { return window()->size() == QSize(1176, 730); })) << "the window is "
        << window()->width() << " by " << window()->height();
    BigPlayerView *screen = openPlayingMemoAsUser();
    ASSERT_TRUE(screen);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    const auto viewport = [&]() -> QWidget * {
        auto *tabs = screen->findChild<MemoTabs *>();
        auto *area = tabs && tabs->list() ? tabs->list()->findChild<QScrollArea *>() : nullptr;
        return area ? area->viewport() : nullptr;
    };
    const auto rowOf = [&](const QUuid &id) {
        return marked(screen, QStringLiteral("snippet:row:") + id.toString(QUuid::WithoutBraces).toUpper());
    };
    const auto told = [](const QRect &r) { return QStringLiteral("%1..%2").arg(r.left()).arg(r.right()); };
    // What of the snippet rows stands out of place: a row not at the box's left or past its right,
    // a part of a row outside it, its times not whole or a name that runs into them, a name too
    // long for its room not cut with an ellipsis. Empty when all stand.
    const auto snippetRowsOutOfPlace = [&]() -> std::string {
        QWidget *box = viewport();
        if (!box)
            return "no list in the box";
        QStringList wrong;
        for (const auto &[id, name] : kept) {
            QWidget *row = rowOf(id);
            if (!row) {
                wrong << QStringLiteral("no row for ") + name;
                continue;
            }
            const QRect inBox(row->mapTo(box, QPoint(0, 0)), row->size());
            if (inBox.left() != 0 || inBox.right() >= box->width())
                wrong << QStringLiteral("%1's row at %2 of a box %3 wide").arg(name, told(inBox)).arg(box->width());
            for (QWidget *part : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (part->isVisible() && !row->rect().contains(part->geometry()))
                    wrong << QStringLiteral("%1 at %2 out of %3's row (%4)")
                                 .arg(QString::fromLatin1(part->metaObject()->className()), told(part->geometry()), name,
                                      told(row->rect()));
            const std::optional<Snippet> snippet = app->study().marks().snippet(id);
            const QString stretch = snippet ? stretchLengthText(snippet->start, snippet->end) : QString();
            // The times are drawn with digits of one width; the name is a label.
            TabularText *times = nullptr;
            QLabel *shown = nullptr;
            for (TabularText *text : row->findChildren<TabularText *>(Qt::FindDirectChildrenOnly))
                if (text->isVisible() && text->text() == stretch)
                    times = text;
            for (QLabel *label : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (label->isVisible())
                    shown = label;
            if (!times) {
                wrong << QStringLiteral("%1's times not shown").arg(name);
                continue;
            }
            if (times->width() < times->sizeHint().width())
                wrong << QStringLiteral("%1's times %2 wide of %3").arg(name).arg(times->width()).arg(times->sizeHint().width());
            if (!shown)
                continue; // its field stands there
            if (shown->geometry().right() >= times->geometry().left())
                wrong << QStringLiteral("%1's name at %2 runs into its times at %3").arg(name, told(shown->geometry()), told(times->geometry()));
            const bool fits = QFontMetricsF(shown->font()).horizontalAdvance(name) <= shown->width();
            if (fits ? shown->text() != name : !shown->text().endsWith(QChar(0x2026)))
                wrong << QStringLiteral("%1 shown as \"%2\" in %3 px").arg(name, shown->text()).arg(shown->width());
        }
        return wrong.join(QStringLiteral("; ")).toStdString();
    };
    std::string why;
    EXPECT_TRUE(test::eventually([&] { return (why = snippetRowsOutOfPlace()).empty(); })) << "at rest: " << why;

    // The long name's field, from the row's menu and by a double click, ended by Escape.
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "the snippet's field from its menu" : "the snippet's field by a double click");
        QWidget *row = rowOf(kept.first().first);
        ASSERT_TRUE(row);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QPoint at(std::min(row->width() / 2, viewport()->width() / 2), row->height() / 2);
        if (fromMenu) {
            clickInWindow(row, at, Qt::RightButton);
            ASSERT_NO_FATAL_FAILURE(pickInMenu(QStringLiteral("Rename")));
        } else {
            doubleClickInWindow(row, at);
        }
        QWidget *field = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            field = marked(screen, QStringLiteral("snippet:field"));
            return field && field->isAncestorOf(QApplication::focusWidget());
        })) << "the field has the keys: they are in \"" << typedHere().toStdString() << '"';
        EXPECT_TRUE(test::eventually([&] { return (why = snippetRowsOutOfPlace()).empty(); })) << "with the field open: " << why;
        EXPECT_EQ(shownFromItsStart().toStdString(), "") << "showing \"" << typedHere().toStdString() << '"';
        keyInWindow(Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !marked(screen, QStringLiteral("snippet:field")); })) << "Escape ends it";
        EXPECT_TRUE(test::eventually([&] { return (why = snippetRowsOutOfPlace()).empty(); })) << "after Escape: " << why;
    }

    // The second chapter's field, from its menu and by a double click: whole in the box's list,
    // which scrolls; after Escape the rows stand where they stood.
    QWidget *tab = marked(screen, QStringLiteral("memotab:Chapters"));
    ASSERT_TRUE(tab) << "the memo screen offers its chapters";
    clickInWindow(tab, tab->rect().center());
    const auto firstRowAt = [&] {
        QWidget *first = marked(screen, QStringLiteral("chapter:row:0"));
        return first && viewport() ? first->mapTo(viewport(), QPoint(0, 0)) : QPoint(-1000, -1000);
    };
    ASSERT_TRUE(test::eventually([&] {
        QWidget *last = marked(screen, QStringLiteral("chapter:row:11"));
        return last && viewport() && last->mapTo(viewport(), QPoint(0, last->height())).y() > viewport()->height();
    })) << "the list of chapters runs on past the box";
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "the chapter's field from its menu" : "the chapter's field by a double click");
        QWidget *row = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (row = marked(screen, QStringLiteral("chapter:row:1"))) != nullptr; }));
        const QPoint stood = firstRowAt();
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        if (fromMenu) {
            clickInWindow(row, row->rect().center(), Qt::RightButton);
            ASSERT_NO_FATAL_FAILURE(pickInMenu(QStringLiteral("Rename")));
        } else {
            doubleClickInWindow(row, row->rect().center());
        }
        QWidget *field = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            field = marked(screen, QStringLiteral("chapter:field"));
            return field && field->isAncestorOf(QApplication::focusWidget());
        })) << "the field has the keys: they are in \"" << typedHere().toStdString() << '"';
        QRect inBox;
        EXPECT_TRUE(test::eventually([&] {
            QWidget *box = viewport();
            inBox = box ? QRect(field->mapTo(box, QPoint(0, 0)), field->size()) : QRect();
            return box && box->rect().contains(inBox);
        })) << "the field stands at " << inBox.top() << ".." << inBox.bottom() << " of a list showing 0.."
            << (viewport() ? viewport()->height() - 1 : -1);
        keyInWindow(Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !marked(screen, QStringLiteral("chapter:field")); })) << "Escape ends it";
        EXPECT_TRUE(test::eventually([&] { return firstRowAt() == stood; }))
            << "the first row stands at " << firstRowAt().y() << ", not " << stood.y() << " as before";
    }

    // A snippet made near the memo's end, its row last in a list shown from its top: its name's
    // field opens in sight, the list scrolled to it.
    tab = marked(screen, QStringLiteral("memotab:Snippets"));
    ASSERT_TRUE(tab);
    clickInWindow(tab, tab->rect().center());
    ASSERT_TRUE(test::eventually([&] { return rowOf(kept.first().first) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(keepStretchAsSnippetAsUser(screen, 0.85, 0.95));
    QWidget *field = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        field = marked(screen, QStringLiteral("snippet:field"));
        return field && field->isAncestorOf(QApplication::focusWidget());
    })) << "the new snippet's name has the keys: they are in \"" << typedHere().toStdString() << '"';
    QRect inBox;
    EXPECT_TRUE(test::eventually([&] {
        QWidget *box = viewport();
        inBox = box ? QRect(field->mapTo(box, QPoint(0, 0)), field->size()) : QRect();
        return box && box->rect().contains(inBox);
    })) << "the field stands at " << inBox.top() << ".." << inBox.bottom() << " of a list showing 0.."
        << (viewport() ? viewport()->height() - 1 : -1);
    keyInWindow(Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !marked(screen, QStringLiteral("snippet:field")); })) << "Escape ends it";
}

// ---- the guide through a switch of the interface size -----------------------------------------
// The guide's article scrolled part way by keys, then Large picked in Settings and Default again:
// the line at the top of the article before each switch is at its top after it. Once the user
// scrolls by the wheel, the line kept is let go: the window made shorter and the next switch keep
// the line the wheel brought up.

// The line at the top of the guide's article: the text of the label the top falls in, and which
// of its lines (none when the top falls in the gap above it).
struct GuideTopLine
{
    QString label;
    std::optional<int> line;
    bool operator==(const GuideTopLine &) const = default;
};

GuideTopLine guideTopLine(GuideWindow *guide)
{
    QWidget *page = guide->pageArea()->widget();
    const int top = guide->pageArea()->verticalScrollBar()->value();
    std::optional<std::pair<QRect, QLabel *>> at, below;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect r(label->mapTo(page, QPoint(0, 0)), label->size());
        if (r.top() <= top && top <= r.bottom() && (!at || r.height() < at->first.height()))
            at = std::pair(r, label);
        if (r.top() > top && (!below || r.top() < below->first.top()))
            below = std::pair(r, label);
    }
    if (at)
        return {at->second->text(), (top - at->first.top()) / QFontMetrics(at->second->font()).lineSpacing()};
    if (below)
        return {below->second->text(), std::nullopt};
    return {};
}

std::string toldLine(const GuideTopLine &l)
{
    return "\"" + l.label.left(60).toStdString() + "\" line " + (l.line ? std::to_string(*l.line) : "(gap above)");
}

class MainRoadGuide : public MainRoad
{
protected:
    // F1, the list cleared of any search, and the keys' article (the longest) clicked in it: the
    // guide, once the article scrolls. `size`: the guide's window made that size first.
    GuideWindow *openTheKeysArticle(std::optional<QSize> size)
    {
        pressOnWindow(window(), Qt::Key_F1);
        GuideWindow *guide = nullptr;
        EXPECT_TRUE(test::eventually([&] { return (guide = shownGuide()) != nullptr; })) << "F1 opens the guide";
        if (!guide)
            return nullptr;
        QWidget *host = guide->window();
        if (size)
            host->resize(*size);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host));
        clickThroughWindow(guide->searchField(), guide->searchField()->rect().center());
        pressOnWindow(host, Qt::Key_A, Qt::ControlModifier);
        pressOnWindow(host, Qt::Key_Backspace);
        GuideSectionRow *keys = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            for (GuideSectionRow *row : guide->rows())
                if (row->isVisible() && row->sectionID() == QLatin1String("keyboard-shortcuts"))
                    keys = row;
            return keys != nullptr;
        }));
        if (!keys)
            return nullptr;
        // The list turned by the wheel until the row stands whole in it: at the guide's own
        // size it starts below the list's foot.
        QAbstractScrollArea *list = nullptr;
        for (QWidget *up = keys->parentWidget(); up && !list; up = up->parentWidget())
            list = qobject_cast<QAbstractScrollArea *>(up);
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        const auto whole = [&] {
            const QRect row(keys->mapTo(list->viewport(), QPoint(0, 0)), keys->size());
            return list->viewport()->rect().contains(row);
        };
        EXPECT_TRUE(test::eventually([&] {
            if (whole())
                return true;
            QWheelEvent turn(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton,
                             {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &turn);
            return whole();
        })) << "the keys' row in sight in the list";
        clickThroughWindow(keys, keys->rect().center());
        QScrollBar *scroll = guide->pageArea()->verticalScrollBar();
        EXPECT_TRUE(test::eventually([&] {
            return guide->page()->findChild<QWidget *>(QStringLiteral("guide:title")) && scroll->maximum() > 150;
        })) << "the article scrolls: " << scroll->maximum();
        return guide;
    }
    // Ctrl+, on the main window, Theme, the size, and Ctrl+W.
    void switchTo(const char *size, double scale)
    {
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        pressOnWindow(window(), Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000));
        QWidget *settings = shownSettingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        QWidget *theme = button(settings, QStringLiteral("Theme"));
        ASSERT_TRUE(theme);
        clickThroughWindow(theme, theme->rect().center());
        auto *appearance = settings->findChild<AppearanceSettings *>();
        ASSERT_TRUE(test::eventually([&] { return appearance && appearance->isVisible(); }));
        QWidget *choice = button(appearance, QString::fromLatin1(size));
        ASSERT_TRUE(choice);
        clickThroughWindow(choice, choice->rect().center());
        ASSERT_TRUE(test::eventually([&] { return std::abs(interfaceScale() - scale) < 1e-9; })) << "now " << interfaceScale();
        pressOnWindow(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
    }
    // A notch of the wheel, or `delta` of one, down over the article.
    static void wheelDown(GuideWindow *guide, int delta = 120)
    {
        QWidget *article = guide->pageArea()->viewport();
        QWheelEvent turn(QPointF(40, 40), article->mapToGlobal(QPointF(40, 40)), {}, QPoint(0, -delta), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(article, &turn);
    }
};

TEST_F(MainRoadGuide, TheGuideKeepsTheLineAtItsTopThroughASizeSwitchUntilTheUserScrolls)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    // Wide enough that the article's column is as wide as it gets at both sizes: its lines wrap
    // alike before and after.
    GuideWindow *guide = openTheKeysArticle(QSize(1500, 900));
    ASSERT_TRUE(guide);
    QWidget *host = guide->window();
    QScrollBar *scroll = guide->pageArea()->verticalScrollBar();

    // Part way down by keys, the article clicked first to take them.
    QWidget *title = guide->page()->findChild<QWidget *>(QStringLiteral("guide:title"));
    clickThroughWindow(title, title->rect().center());
    for (int i = 0; i < 5; ++i)
        pressOnWindow(host, Qt::Key_Down);
    ASSERT_TRUE(test::eventually([&] { return scroll->value() > 50 && scroll->value() < scroll->maximum(); }))
        << "scrolled to " << scroll->value() << " of " << scroll->maximum();
    const GuideTopLine before = guideTopLine(guide);
    ASSERT_FALSE(before.label.isEmpty());

    for (const auto &[size, scale] : {std::pair{"Large", 1.2}, std::pair{"Default", 1.0}}) {
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(switchTo(size, scale));
        EXPECT_TRUE(test::eventually([&] { return guideTopLine(guide) == before; }))
            << "at the top: " << toldLine(guideTopLine(guide)) << ", before the switches: " << toldLine(before) << " (at "
            << scroll->value() << " of " << scroll->maximum() << ")";
    }

    // Down by a notch of the wheel over the article.
    QWidget *article = guide->pageArea()->viewport();
    const int kept = scroll->value();
    wheelDown(guide);
    ASSERT_TRUE(test::eventually([&] { return scroll->value() > kept && scroll->value() < scroll->maximum(); }))
        << "the wheel scrolls the article: at " << scroll->value() << " of " << scroll->maximum() << ", from " << kept;
    const GuideTopLine wheeled = guideTopLine(guide);
    ASSERT_FALSE(wheeled == before) << "the wheel brings another line up: " << toldLine(wheeled);

    // The window made shorter: the article is laid out again and stays where the wheel left it.
    const int shown = article->height();
    const int range = scroll->maximum();
    host->resize(1500, 800);
    ASSERT_TRUE(test::eventually([&] { return article->height() < shown && scroll->maximum() > range; }))
        << "the article shows less: " << article->height() << " high, its range " << scroll->maximum();
    EXPECT_TRUE(guideTopLine(guide) == wheeled) << "at the top: " << toldLine(guideTopLine(guide)) << ", the wheel left "
                                                << toldLine(wheeled) << ", kept before it " << toldLine(before);

    // And the next switch keeps that line.
    ASSERT_NO_FATAL_FAILURE(switchTo("Large", 1.2));
    EXPECT_TRUE(test::eventually([&] { return guideTopLine(guide) == wheeled; }))
        << "at the top: " << toldLine(guideTopLine(guide)) << ", the wheel left " << toldLine(wheeled) << ", kept before it "
        << toldLine(before);
    host->close();
}

// The same road at the guide's own size, as a user takes it: the keys' article turned by the
// wheel until "Ctrl+? This guide" stands at its top, the window made shorter, then Large picked,
// which makes the window wider as it grows to its least size there, and Default again: that line
// stays at the top through each.
TEST_F(MainRoadGuide, AtItsOwnSizeTheWheelsLineStaysAtTheTopThroughAShorterWindowAndASizeSwitch)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    GuideWindow *guide = openTheKeysArticle(std::nullopt);
    ASSERT_TRUE(guide);
    QWidget *host = guide->window();
    QScrollBar *scroll = guide->pageArea()->verticalScrollBar();
    const auto atTop = [&] {
        const GuideTopLine line = guideTopLine(guide);
        return line.label == QLatin1String("Ctrl+?") || line.label == QLatin1String("This guide");
    };
    // A third of a notch at a time, less than a row of the table.
    for (int turns = 0; turns < 200 && !atTop() && scroll->value() < scroll->maximum(); ++turns) {
        const int was = scroll->value();
        wheelDown(guide, 40);
        ASSERT_TRUE(test::eventually([&] { return scroll->value() > was; })) << "the wheel turns the article";
    }
    ASSERT_TRUE(atTop()) << "at the top: " << toldLine(guideTopLine(guide));
    const GuideTopLine wheeled = guideTopLine(guide);

    QWidget *article = guide->pageArea()->viewport();
    const int shown = article->height();
    host->resize(host->width(), host->height() - 100);
    ASSERT_TRUE(test::eventually([&] { return article->height() < shown; })) << "the article shows less";
    EXPECT_TRUE(guideTopLine(guide) == wheeled) << "in the shorter window: " << toldLine(guideTopLine(guide)) << ", not "
                                                << toldLine(wheeled);
    const int narrow = host->width();
    for (const auto &[size, scale] : {std::pair{"Large", 1.2}, std::pair{"Default", 1.0}}) {
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(switchTo(size, scale));
        if (scale > 1)
            ASSERT_TRUE(test::eventually([&] { return host->width() > narrow; })) << "the window grows to its least size";
        EXPECT_TRUE(test::eventually([&] { return guideTopLine(guide) == wheeled; }))
            << "at the top: " << toldLine(guideTopLine(guide)) << ", the wheel left " << toldLine(wheeled) << " (at "
            << scroll->value() << " of " << scroll->maximum() << ")";
    }
    host->close();
}

// Near the article's end in the guide's shortest window: Large makes the window taller as it
// grows to its least size there, which at the old size leaves less to scroll, and Default again
// leaves the page less to scroll than the line needs. The wheel's line stays at the top through
// each, one notch back from the end and at the end itself.
TEST_F(MainRoadGuide, NearTheArticlesEndTheWheelsLineStaysAtTheTopWhenASizeSwitchGrowsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(insideWithTheKeys());
    GuideWindow *guide = openTheKeysArticle(std::nullopt);
    ASSERT_TRUE(guide);
    QWidget *host = guide->window();
    QScrollBar *scroll = guide->pageArea()->verticalScrollBar();
    QWidget *article = guide->pageArea()->viewport();
    for (const int back : {1, 0}) {
        SCOPED_TRACE(std::to_string(back) + " notches back from the end");
        const int shown = article->height();
        host->resize(host->width(), host->minimumHeight());
        ASSERT_TRUE(test::eventually([&] { return article->height() < shown; })) << "the article shows less";
        for (int turns = 0; turns < 100 && scroll->value() < scroll->maximum(); ++turns) {
            const int was = scroll->value();
            wheelDown(guide);
            ASSERT_TRUE(test::eventually([&] { return scroll->value() > was; })) << "the wheel turns the article";
        }
        for (int i = 0; i < back; ++i) {
            const int was = scroll->value();
            wheelDown(guide, -120);
            ASSERT_TRUE(test::eventually([&] { return scroll->value() < was; })) << "the wheel turns the article back";
        }
        const GuideTopLine wheeled = guideTopLine(guide);
        ASSERT_FALSE(wheeled.label.isEmpty());
        const int height = host->height();
        for (const auto &[size, scale] : {std::pair{"Large", 1.2}, std::pair{"Default", 1.0}}) {
            SCOPED_TRACE(size);
            ASSERT_NO_FATAL_FAILURE(switchTo(size, scale));
            if (scale > 1)
                ASSERT_TRUE(test::eventually([&] { return host->height() > height; })) << "the window grows to its least size";
            EXPECT_TRUE(test::eventually([&] { return guideTopLine(guide) == wheeled; }))
                << "at the top: " << toldLine(guideTopLine(guide)) << ", the wheel left " << toldLine(wheeled) << " (at "
                << scroll->value() << " of " << scroll->maximum() << ")";
        }
    }
    host->close();
}

} // namespace
} // namespace vellory::testing
