/*
 * Picks the song and loose memos that give the help-finish panel something to show, and sets the
 * window's size. planHelpFinishStaging chooses by reading the models, and prepareHelpFinishSong
 * then writes the choice into the part overrides. helpFinishSongID counts part ideas per song, so
 * it sees the effect of the staging when it is called after prepareHelpFinishSong.
 */
#include "selfcheck/presskit/kit_staging.h"

#include "analysis/goodbits/could_be.h"
#include "devtools/devmode/shot_setups.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/parts/parts_model.h"
#include "model/finish/finish_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"
#include "study/finish_line.h"
#include "study/help_finish.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vellory::Session27Kit {
namespace {

int partIdeasOf(AppModel &app, const QUuid &song) { return partIdeaCount(app.finish().helpFinishIdeas(song).parts); }

// The first main part the song's needs line names, in the parts' own order.
std::optional<QString> neededPart(AppModel &app, const QUuid &song)
{
    const FinishLine::Progress progress = app.finish().finishProgress(song);
    CouldBe::Progress needs{progress.partsFound, progress.hasLyrics, progress.hasBestTake};
    // The needs line decides which parts count, while the loop over mainParts decides which one
    // wins: if it names Bridge and Verse, the one that comes first in mainParts is returned.
    QSet<QString> named;
    for (const CouldBe::Piece &piece : CouldBe::needsLine(needs))
        if (piece.part)
            named.insert(*piece.part);
    for (const QString &part : FinishLine::mainParts())
        if (named.contains(part))
            return part;
    return std::nullopt;
}

} // namespace

std::optional<QUuid> helpFinishSongID(AppModel &app)
{
    const QList<Song> &songs = app.songs().state().songs;
    std::optional<QUuid> best;
    int bestCount = 0;
    for (const Song &song : songs) {
        const int count = partIdeasOf(app, song.id);
        // The strict comparison keeps the earlier song on a tie: counts of 0, 3 and 3 choose the
        // second song. The first song is taken even with a count of 0, which the check after the
        // loop then turns down.
        if (!best || count > bestCount) {
            best = song.id;
            bestCount = count;
        }
    }
    if (!best || bestCount <= 0)
        return porchLightSongID(app);
    return best;
}

std::optional<HelpFinishStaging> planHelpFinishStaging(AppModel &app)
{
    SongsModel &songs = app.songs();
    const std::optional<QUuid> porchLight = porchLightSongID(app);
    for (const SongsModel::SidebarItem &item : songs.sidebarItems()) {
        // An absent Porch Light song compares unequal to every id, so it rules nothing out.
        if (item.id == SongsModel::looseIdeasID() || item.id == porchLight || app.finish().isFinished(item.id))
            continue;
        if (songs.memosOfSong(item.id).size() < 2)
            continue;
        const std::optional<QString> part = neededPart(app, item.id);
        if (!part)
            continue;
        HelpFinishStaging plan{item.id, *part, {}};
        for (const Memo &memo : songs.memosOfSong(SongsModel::looseIdeasID())) {
            // Stops at two memos. The plan is returned with one or none as well, so the first song
            // that passes the checks above settles the search even when no loose memo fits.
            if (plan.memoIDs.size() == 2)
                break;
            if (app.songParts().parts(memo).isEmpty() && !app.relations().looksLikeSong(memo.id))
                plan.memoIDs.append(memo.id);
        }
        return plan;
    }
    return std::nullopt;
}

void prepareHelpFinishSong(AppModel &app)
{
    const std::optional<HelpFinishStaging> plan = planHelpFinishStaging(app);
    if (!plan) {
        harnessNote(QStringLiteral("Kit: no song that still needs a part"));
        return;
    }
    QStringList titles;
    for (const QString &id : plan->memoIDs) {
        // The overrides are copied, extended and set back whole for each memo, so those already
        // there, and the one from the previous round, are kept.
        PartOverrides overrides = app.songParts().partOverrides();
        overrides.insert(id, plan->part);
        app.songParts().setPartOverrides(overrides);
        titles << app.songs().memos().value(id).title;
    }
    app.setNamingRevision(app.namingRevision() + 1);
    // Has to come before the count in the note below, which would otherwise be free to use ideas
    // cached from before the memos were given their part.
    app.finish().dropHelpFinishCache();
    harnessNote(QStringLiteral("Kit: ") + app.songs().songName(plan->song) + QStringLiteral(" needs ") + plan->part +
                QStringLiteral("; ") + textListLiteral(titles) + QStringLiteral(" called that; waiting ") +
                QString::number(partIdeasOf(app, plan->song)));
}

QCoro::Task<> placeWindow(QWidget *window, int width, int height)
{
    if (window) {
        window->resize(width, height);
        // Where the desktop places windows itself, the size is all that can be set.
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            const QRect frame = window->frameGeometry();
            // move() places the window by its frame, title bar included, so the frame's left edge
            // is reused and the usable area's top applies to the title bar.
            const int top = window->screen() ? window->screen()->availableGeometry().top() : frame.top();
            window->move(frame.left(), top);
        }
        window->repaint();
    }
    // The wait runs without a window too, and the pointer is not used after it.
    co_await pause(900);
}

} // namespace vellory::Session27Kit
