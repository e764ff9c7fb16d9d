#pragma once
// The road over a songwriter's Voice Memos folder that the app's road tests share: the folder
// itself and the steps a user takes on it (Settings by its key, the first build through to
// Songs, the recap put away, the guide found on screen).
#include "app_road.h"
#include "app/settings_window.h"
#include "model/owned_player.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "songs/songs_model.h"
#include "model/study/demo_actions.h"
#include "platform/audio/audio_output.h"
#include "model/navigation/navigation_model.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "ui/guide/guide_window.h"
#include "ui/settings/appearance_settings.h"

#include <QTemporaryDir>

namespace vellory::testing {

using namespace vellory::fixtures;

// The memos of a songwriter's folder: takes of two songs, a spoken note, a silent memo and,
// when asked, one memo in Recently Deleted.
struct MemoFolder
{
    QTemporaryDir sources;
    VoiceMemosFolder folder;

    QString source(const QString &name) const { return sources.filePath(name); }

    void add(const QString &title, const QString &audio, std::optional<QDateTime> deleted = std::nullopt,
             std::optional<QDateTime> date = std::nullopt)
    {
        VoiceMemoRecording r;
        r.fileName = title + QStringLiteral(".m4a");
        r.title = title;
        r.sourceAudio = source(audio);
        r.deletedAt = deleted;
        r.date = date;
        folder.add(r);
    }

    // The usual library; `allDeleted`: every memo sits in Recently Deleted.
    bool buildSongwriters(bool withDeleted, bool allDeleted = false)
    {
        ProgressionSpec summer;
        summer.repeats = 1;
        ProgressionSpec night;
        night.key = KeySpec{9, true};
        night.numerals = {"i", "VI", "III", "VII"};
        night.timbre = Timbre::Guitar;
        night.repeats = 1;
        if (!writeProgression(source("summer.wav"), summer) || !writeProgression(source("night.wav"), night)
            || !writeSpeech(source("notes.wav"), SpeechSpec{})
            || !writeFixtureWav(source("silence.wav"), std::vector<float>(kMusicRate * 2, 0.0f)))
            return false;
        const std::optional<QDateTime> gone =
            allDeleted ? std::optional(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC)) : std::nullopt;
        add("Summer", "summer.wav", gone);
        add("Summer 2", "summer.wav", gone);
        add("Night drive", "night.wav", gone);
        add("Night drive 2", "night.wav", gone);
        add("Verse notes", "notes.wav", gone);
        add("New Recording", "silence.wav", gone);
        if (withDeleted && !allDeleted)
            add("Old idea", "summer.wav", QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
        return folder.build();
    }
};

class SongwritersRoad : public AppRoad
{
protected:
    // The app as main() builds it, with the real memo player and the demo player sounding into
    // outputs that no device pulls.
    void launchSounding()
    {
        wiring.reset();
        app.reset();
        auto listener = std::make_unique<InstantListener>();
        InstantListener *edge = listener.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener),
                                         std::make_unique<OwnedPlayer>(std::make_unique<audio::OfflineOutput>(), running),
                                         AppStores::process());
        app->demoActions().makeOutput = [] { return std::make_unique<audio::OfflineOutput>(); };
        edge->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
    }
    // Ctrl+, on the main window, made active first: the Settings window, shown.
    void openSettingsByKey(SettingsWindow **settings)
    {
        window()->activateWindow();
        QApplication::setActiveWindow(window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([&] { return shownSettingsWindow() != nullptr; }, 5000));
        *settings = qobject_cast<SettingsWindow *>(shownSettingsWindow());
        ASSERT_TRUE(*settings);
    }
    // An interface size picked in Settings' Theme page, by its button, then Settings closed
    // with Ctrl+W.
    void pickSize(const QString &size)
    {
        SettingsWindow *settings = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
        click(settings, QStringLiteral("Theme"));
        auto *appearance = settings->findChild<AppearanceSettings *>();
        ASSERT_TRUE(appearance && appearance->isVisible());
        click(appearance, size);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
    }
    // The guide's window, when it is up.
    static GuideWindow *shownGuide()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("guide") && w->isVisible())
                return w->findChild<GuideWindow *>();
        return nullptr;
    }
    // The first build's recap, when it stands over the window: Escape puts it away.
    void putTheRecapAway()
    {
        QDialog *recap = sheet(QStringLiteral("WhatHappenedSheet"));
        if (!recap)
            return;
        recap->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(recap));
        QTest::keyClick(recap->focusWidget() ? recap->focusWidget() : recap, Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WhatHappenedSheet")) && !app->navigation().sheetAttached(); }));
    }
    // From the greeting of a folder with nothing in Recently Deleted, through its build to Songs.
    void sortThroughToSongs(int buildMs)
    {
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        ASSERT_NO_FATAL_FAILURE(buildThroughToSongs(buildMs));
    }
    // The building screen until "Show me", then inside on Songs.
    void buildThroughToSongs(int buildMs)
    {
        waitForScreen(Screen::sorting);
        ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, buildMs));
        click(root()->currentScreen(), QStringLiteral("Show me"));
        waitForScreen(Screen::songs);
    }

    // As a listen leaves it: the first song's last take moved to Loose ideas and found to sound
    // like its first, one connection waiting for an answer.
    void leaveATakeWaitingToJoin(Song *target)
    {
        ASSERT_FALSE(app->songs().state().songs.isEmpty());
        *target = app->songs().state().songs.first();
        ASSERT_GE(target->memoIDs.size(), 2);
        app->songsPage().moveMemo(target->memoIDs.last(), SongsModel::looseIdeasID());
        Connection found;
        found.kind = Connection::memoToSong;
        found.memoA = target->memoIDs.last();
        found.memoB = target->memoIDs.value(0);
        found.songB = target->id;
        found.reasons = {QStringLiteral("Same melody")};
        found.when = QStringLiteral("Recorded a day apart");
        found.id = Connection::makeID(found.kind, found.memoA, Connection::songKey(target->id));
        ConnectionsFile file = app->relations().connectionsFile();
        file.connections = {found};
        app->relations().setConnectionsFile(file);
    }

    MemoFolder memos;
};

} // namespace vellory::testing
