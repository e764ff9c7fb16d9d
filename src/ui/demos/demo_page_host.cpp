/*
 * Joins a demo page to the app model in both directions. The feed's readers fetch the current
 * state each time the page asks, and the page's signals are passed on to the demo edits, the
 * player, the study actions and the export. The handlers never touch the page's display: it
 * changes when the model's own change signals call refresh, which reads everything through the
 * feed again. The model is held by a guarded pointer throughout, so a page that outlives it reads
 * empty values and its signals do nothing.
 */
#include "ui/demos/demo_page_host.h"

#include "model/app_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "playback/waveform_overview.h"
#include "songs/songs_model.h"
#include "study/demo_edits.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "ui/demos/demo_builder_page.h"
#include "ui/demos/demo_export_dialog.h"

#include <QFileDialog>
#include <QPointer>

namespace vellory {
namespace {

DemoBuilderPage::Feed demoPageFeed(QPointer<AppModel> app)
{
    DemoBuilderPage::Feed feed;
    feed.demo = [app](const QUuid &id) { return app ? app->demoActions().demo(id) : std::nullopt; };
    feed.songName = [app](const QUuid &songID) { return app ? app->songs().songName(songID) : QString(); };
    feed.memo = [app](const QString &memoID) {
        // An id the library does not hold leaves the title and duration at their defaults; the
        // levels are looked up by id either way.
        DemoBlockView::MemoInfo info;
        if (!app)
            return info;
        const auto memo = app->songs().memos().constFind(memoID);
        if (memo != app->songs().memos().cend()) {
            info.title = memo->title;
            info.duration = memo->duration;
        }
        info.levels = app->waveforms().waveforms().value(memoID);
        return info;
    };
    feed.snippets = [app](const QUuid &songID) {
        return app ? app->study().snippetsForSong(songID) : QList<Snippet>();
    };
    feed.songMemos = [app](const QUuid &songID) {
        QList<std::pair<QString, QString>> memos;
        if (app)
            for (const Memo &memo : app->songs().memosOfSong(songID))
                memos.append({memo.id, memo.title});
        return memos;
    };
    feed.takes = [app](const QString &part, const QUuid &songID) {
        return app ? app->demoActions().demoTakes(part, songID) : QList<DemoTake>();
    };
    feed.player = [app] {
        DemoBuilderPage::PlayerState state;
        if (!app)
            return state;
        const DemoPlayer &player = app->demoActions().player();
        state.current = player.current();
        state.isPlaying = player.isPlaying();
        state.time = player.time();
        state.currentDemo = player.currentDemo();
        return state;
    };
    // Nothing comes back from this call: loaded levels reach the page when waveformsChanged makes
    // it refresh and the memo reader finds them.
    feed.wantWaveform = [app](const QString &memoID) {
        if (!app)
            return;
        const auto memo = app->songs().memos().constFind(memoID);
        if (memo != app->songs().memos().cend())
            app->waveforms().loadWaveform(*memo, false);
    };
    return feed;
}

// The page is the context object of the connections to its signals, so they end with it. The model
// must be alive during this call, because the change signals at the end are connected straight
// from its parts.
void wireDemoPage(DemoBuilderPage *page, QPointer<AppModel> app)
{
    QObject::connect(page, &DemoBuilderPage::back, page, [app] {
        if (app)
            app->backFromSongPage();
    });
    QObject::connect(page, &DemoBuilderPage::playToggled, page, [app](const Demo &demo) {
        if (app)
            app->demoActions().player().togglePlay(demo);
    });
    QObject::connect(page, &DemoBuilderPage::playedFrom, page, [app](const Demo &demo, double from) {
        if (app)
            app->demoActions().player().play(demo, from);
    });
    QObject::connect(page, &DemoBuilderPage::renamed, page, [app](const QUuid &id, const QString &draft) {
        if (app)
            app->demoActions().edits().renameDemo(id, draft);
    });
    QObject::connect(page, &DemoBuilderPage::snippetAdded, page, [app](const Snippet &snippet, const QUuid &id) {
        if (app)
            app->demoActions().edits().addSnippet(snippet, id);
    });
    QObject::connect(page, &DemoBuilderPage::blockMoved, page, [app](const QUuid &block, const QUuid &id, int to) {
        if (app)
            app->demoActions().edits().moveBlock(block, id, to);
    });
    QObject::connect(page, &DemoBuilderPage::blockTrimmed, page,
                     [app](const QUuid &block, const QUuid &id, double start, double end) {
                         if (app)
                             app->demoActions().edits().trimBlock(block, id, start, end);
                     });
    QObject::connect(page, &DemoBuilderPage::blockRemoved, page, [app](const QUuid &block, const QUuid &id) {
        if (app)
            app->demoActions().edits().removeBlock(block, id);
    });
    QObject::connect(page, &DemoBuilderPage::takeSwapped, page,
                     [app](const DemoTake &take, const QUuid &block, const QUuid &id) {
                         if (app)
                             app->demoActions().edits().swapTake(take, block, id);
                     });
    QObject::connect(page, &DemoBuilderPage::takeHeard, page, [app](const DemoTake &take) {
        if (!app)
            return;
        // A take names its memo only by id, so the memo is looked up at the moment of playing; if
        // the library no longer holds it, nothing plays.
        const auto memo = app->songs().memos().constFind(take.memoID);
        if (memo != app->songs().memos().cend())
            app->study().playStretch(*memo, take.lower, take.upper);
    });
    QObject::connect(page, &DemoBuilderPage::memoOpened, page, [app](const QString &memoID) {
        if (!app)
            return;
        const auto memo = app->songs().memos().constFind(memoID);
        if (memo != app->songs().memos().cend())
            app->study().openMemoStudy(*memo);
    });
    QPointer<DemoBuilderPage> weakPage(page);
    QObject::connect(page, &DemoBuilderPage::exportAsked, page, [app, weakPage](const QUuid &id) {
        if (!app || !weakPage)
            return;
        // Read afresh on the click, so the dialog carries the present name; a demo that is gone,
        // or one without a song id, opens no dialog.
        const std::optional<Demo> demo = app->demoActions().demo(id);
        const std::optional<QUuid> song = weakPage->songID();
        if (!demo || !song)
            return;
        // The dialog belongs to the window and its answer is tied to the model, not to the page,
        // so a choice still exports if the page goes while the dialog is open. The demo and song
        // id are captured as copies: what is exported is the demo as it was when the dialog
        // opened, even if it is edited meanwhile.
        QFileDialog *dialog = makeDemoExportDialog(demo->name, weakPage->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::fileSelected, app.data(),
                         [app, shown = *demo, songID = *song](const QString &folder) {
                             if (app)
                                 app->demoActions().exportDemo(shown, songID, folder);
                         });
        // This returns at once. Cancelling sends no fileSelected, so nothing is exported, and the
        // dialog deletes itself on closing.
        dialog->open();
    });

    // What the page reads changes: the marks, the library, the waveforms, the player.
    const auto refresh = [weakPage] {
        if (weakPage)
            weakPage->refresh();
    };
    QObject::connect(&app->study().marks(), &MemoMarks::fileChanged, page, refresh);
    QObject::connect(&app->songs(), &SongsModel::memosChanged, page, refresh);
    QObject::connect(&app->songs(), &SongsModel::removedIDsChanged, page, refresh);
    QObject::connect(&app->waveforms(), &WaveformOverviews::waveformsChanged, page, refresh);
    DemoPlayer &player = app->demoActions().player();
    // Only a change of demo or of playing leads to a full refresh here; the running time is left
    // to the page's followPlayer.
    QObject::connect(&player, &DemoPlayer::currentChanged, page, refresh);
    QObject::connect(&player, &DemoPlayer::isPlayingChanged, page, refresh);
}

} // namespace

DemoBuilderPage *makeDemoPage(AppModel &model, const QUuid &demoID)
{
    // The page is made without a parent, so the caller has to place or own it.
    QPointer<AppModel> app(&model);
    auto *page = new DemoBuilderPage(demoID, demoPageFeed(app));
    wireDemoPage(page, app);
    // Comes after the wiring, so a change signal raised during this first read, such as by a
    // waveform load it asks for, already reaches the page.
    page->refresh();
    return page;
}

} // namespace vellory
