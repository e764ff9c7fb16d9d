// The areas the model owns, and their links: what each area reads of the rest of the app,
// answered from the model's state.
#include "model/app_model.h"
#include "model/playing/playing_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "playback/waveform_overview.h"
#include "model/tidy/tidy_model.h"
#include "songs/safe_file_name.h"
#include "songs/songs_model.h"
#include "study/marks_file.h"
#include "study/pick_to_finish.h"

#include <QDateTime>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppRecentlyDeletedLinks final : public RecentlyDeletedLinks
{
public:
    explicit AppRecentlyDeletedLinks(AppModel &app) : m_app(app) {}

    int scanTotal() const override { return m_app.scanTotal(); }
    int memoCount() const override { return m_app.count(); }
    void setMemoCount(int count) override { m_app.setCount(count); }
    bool importOnly() const override { return m_app.importOnly(); }
    std::optional<QString> folder() const override { return m_app.folder(); }
    Screen screen() const override { return m_app.screen(); }
    bool sortWaiting() const override { return m_app.sortWaiting(); }
    QCoro::Task<void> loadLibraryAndSongs() override { return m_app.loadLibraryAndSongs(); }
    QCoro::Task<QStringList> refreshLibrary() override { return m_app.refreshLibrary(true, false, false); }
    void watchLibrary(const QString &folder) override
    {
        m_app.m_libraryWatched = true;
        m_app.watchLibrary(folder);
        m_app.startWatchingUse();
    }
    void dropNewMemosSheet() override
    {
        if (!m_app.showingNewMemos())
            return;
        m_app.setNewMemoIDs({});
        m_app.setNewMemoMatches({});
        m_app.m_newMemosPreview = false;
        m_app.setShowingNewMemos(false);
    }
    bool applicationActive() const override
    {
        const AppModel::FirstRunHooks &hooks = m_app.m_firstRunHooks;
        return !hooks.applicationActive || hooks.applicationActive();
    }
    bool pagesCovered() const override
    {
        if (m_app.showingWhatHappened() || m_app.showingWrapped() || m_app.isLoadingSongs())
            return true;
        // Our sheets are attached to the main window; the export sheet and the resort question too.
        bool sheet = m_app.sheetAttached() || m_app.exportOpen() || m_app.confirmingResort();
        for (AppSheet which : kAllAppSheets)
            sheet = sheet || m_app.sheetShowing(which);
        return sheet || m_app.menuOpen() || m_app.introUp();
    }
    void showToast(const QString &text, double seconds) override { m_app.showToast(text, seconds); }
    bool exportAsM4A() override { return exportFormatIsM4A(m_app); }
    bool exportEmbedsDetails() override { return exportEmbedsDetailsSetting(m_app); }
    void wireExporter() override { vellory::wireExporter(m_app); }
    ExportItem rescueItem(const Memo &memo, bool embed) override
    {
        const auto [position, song] = m_app.songAndPosition(memo.id);
        ExportItem item;
        item.source = memo.url;
        item.folderName = safeFileName(song ? m_app.songs().songName(*song) : QStringLiteral("Loose ideas"));
        // The name a song export gives the memo.
        item.baseName = safeFileName(m_app.tidyModel().tidyName(memo, song, position, true));
        item.date = memo.date;
        item.metadata = exportDetails(m_app, memo, song, embed);
        return item;
    }

private:
    AppModel &m_app;
};

class AppPlayingLinks final : public PlayingLinks
{
public:
    explicit AppPlayingLinks(AppModel &app) : m_app(app) {}

    PlayerSeam &player() override { return m_app.player(); }
    std::optional<QString> folder() const override { return m_app.folder(); }
    QSet<QString> starredMemoIDs() override { return m_app.takesModel().starredMemoIDs(); }
    QMap<QString, QString> bestTakePicks(const QUuid &songID) override
    {
        return m_app.takesModel().bestTakePicksOfSong(songID);
    }
    QList<Chapter> chapters(const Memo &memo) const override { return m_app.chapters(memo); }
    QStringList parts(const Memo &memo) const override { return m_app.parts(memo); }
    std::optional<std::vector<float>> overview(const QString &memoID) override
    {
        const QHash<QString, Waveform> &loaded = m_app.waveforms().waveforms();
        if (const auto found = loaded.constFind(memoID); found != loaded.constEnd())
            return *found;
        return readWaveformFile(memoID);
    }
    QList<Snippet> snippetsForSong(const QUuid &songID) override { return m_app.study().snippetsForSong(songID); }
    void closeMemoScreen() override
    {
        if (!m_app.showingBigPlayer())
            return;
        m_app.setShowingBigPlayer(false);
        m_app.study().closeMemoStudy();
    }
    void touchPickUp(const QUuid &songID) override { PickUpStore::shared().touch(songID, QDateTime::currentDateTime()); }

private:
    AppModel &m_app;
};

void AppModel::makeAreas()
{
    m_recentlyDeletedLinks = std::make_unique<AppRecentlyDeletedLinks>(*this);
    m_recentlyDeleted = std::make_unique<RecentlyDeletedModel>(m_clock, m_defaults, *m_songs, songExporter(),
                                                               *m_recentlyDeletedLinks);
    m_playingLinks = std::make_unique<AppPlayingLinks>(*this);
    m_playing = std::make_unique<PlayingModel>(*m_songs, *m_playingLinks);
}

} // namespace vellory
