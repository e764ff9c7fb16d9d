/*
 * Clicks from the playing memo screen to a page again and again, and judges the pictures taken
 * during each switch. Each pass brings up the memo screen, pictures it, posts a click on the
 * target's mark, and pictures the window until the time is up and once more after it has settled.
 * The frames are then labelled by how far they are from the first and the last picture, and the
 * labels decide whether the switch was clean. One run record gathers the results of all passes,
 * from which the closing notes are made.
 */
#include "selfcheck/session25-part2/cut_check.h"

#include "app/window_registry.h"
#include "devtools/window_picture.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/study/study_actions.h"
#include "model/arrivals/arrivals_model.h"
#include "platform/app_identity.h"
#include "platform/harness_note.h"
#include "platform/uptime.h"
#include "playback/waveform_overview.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "model/playing/playing_model.h"

#include <QDir>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Should stay a multiple of the five targets, so each gets the same share; the notes' texts name
// ten each and 50.
constexpr int kCutPasses = 50;

// The page a click should lead to, its name in the notes, and the mark that gives the place to
// click.
struct CutTarget
{
    AppTab tab;
    const char *title;
    const char *mark;
};
const CutTarget kCutTargets[] = {{AppTab::songs, "Songs", "tab:Songs"},
                                 {AppTab::connections, "Connections", "tab:Connections"},
                                 {AppTab::heard, "Sounds", "tab:Sounds"},
                                 {AppTab::all, "All", "tab:All"},
                                 {AppTab::home, "Home", "home"}};

// Quotes inside an item are escaped with a backslash, so the list stays readable; an empty list
// gives [].
QString cutList(const QStringList &items)
{
    QStringList quoted;
    for (QString item : items)
        quoted << QLatin1Char('"') + item.replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString cutNumbers(const QList<int> &numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Takes the first memo in a song whose length is known and over 20 seconds. A pass takes a few
// seconds from starting the memo to asking whether it still plays, so a short one could end by
// itself and look like a miss.
std::optional<Memo> cutMemo(const SongsModel &songs)
{
    const auto &inSongs = songs.songByMemo();
    for (const Memo &memo : songs.allMemos())
        if (memo.duration && *memo.duration > 20 && inSongs.contains(memo.id))
            return memo;
    return std::nullopt;
}

// Whole percent, rounded down, of the songs that have a best take: two waveforms in memory out of
// three covers give 66. Songs without one are not counted, and no covers at all gives 0.
int coverShare(AppModel &app)
{
    int covers = 0;
    int inMemory = 0;
    for (const Song &song : app.songs().state().songs) {
        const std::optional<Memo> cover = app.songsPage().bestTake(song.id);
        if (!cover)
            continue;
        ++covers;
        inMemory += app.waveforms().waveforms().contains(cover->id);
    }
    return covers ? inMemory * 100 / covers : 0;
}

// Number 0 is the picture before the click, the frames follow from 1, and the highest number is
// the settled page: three frames give 0 to 4.
void writeCutPictures(int pass, const QImage &before, const QList<QImage> &frames, const QImage &after)
{
    const QDir eval(QDir(dataFolder()).filePath(QStringLiteral("eval")));
    QList<QImage> all{before};
    all += frames;
    all << after;
    for (int i = 0; i < all.size(); ++i)
        all[i].save(eval.filePath(QStringLiteral("cut-%1-%2.png").arg(pass).arg(i)), "PNG");
}

// Totals over the passes. A pass that could not be pictured is not counted in switches, so the
// first note can tell that some are missing.
struct CutRun
{
    int switches = 0;
    int framesPictured = 0;
    int mixedFrames = 0;
    int misses = 0;
    QList<int> firstNewFrames;
    QStringList notClean;
    QList<int> shares;
};

void judgeCutPass(CutRun &run, int pass, const CutTarget &target, const QImage &before, const QList<QImage> &frames,
                  const QImage &after)
{
    ++run.switches;
    run.framesPictured += int(frames.size());
    QList<CutFrame> kinds;
    QStringList labels;
    for (const QImage &frame : frames) {
        // The settled page has to be pictured before any frame can be labelled, which is why
        // judging waits until the pass is over.
        const CutLabel label = labelCutFrame(pictureDifference(frame, before), pictureDifference(frame, after));
        kinds << label.frame;
        labels << label.text;
    }
    run.mixedFrames += int(std::count(kinds.begin(), kinds.end(), CutFrame::mixed));
    // The index counts from 0: a 3 means three frames were pictured before the new page first
    // showed. A pass with no new frame adds no number.
    if (const qsizetype firstNew = kinds.indexOf(CutFrame::newPage); firstNew >= 0)
        run.firstNewFrames << int(firstNew);
    if (cutIsClean(kinds))
        return;
    run.notClean << QString::number(pass) + QStringLiteral(" to ") + QString::fromUtf8(target.title) +
                        QStringLiteral(": ") + cutList(labels.mid(0, 8));
    // Pictures are kept for the first three entries of the list; passes whose memo screen didn't
    // open are entries too and use up places.
    if (run.notClean.size() <= 3)
        writeCutPictures(pass, before, frames, after);
}

} // namespace

double pictureDifference(const QImage &a, const QImage &b)
{
    // Pictures of unequal size can't be compared point by point, so they count as wholly
    // different.
    if (a.size() != b.size())
        return 1.0;
    // Both get the same byte layout, so the same offset means the same channel whatever format the
    // capture came in.
    const QImage pa = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    qint64 samples = 0;
    qint64 differ = 0;
    // Every fourth point each way is a sixteenth of the picture: 800 by 600 gives 200 times 150,
    // or 30000 samples.
    for (int y = 0; y < pa.height(); y += 4) {
        const uchar *ra = pa.constScanLine(y);
        const uchar *rb = pb.constScanLine(y);
        for (int x = 0; x < pa.width(); x += 4) {
            ++samples;
            const uchar *qa = ra + 4 * x;
            const uchar *qb = rb + 4 * x;
            bool different = false;
            // Bytes 0 to 2 are red, green and blue in this format. One channel 25 or more apart is
            // enough, and a sample counts once however many channels differ.
            for (int channel = 0; channel < 3; ++channel)
                different = different || std::abs(int(qa[channel]) - int(qb[channel])) >= 25;
            differ += different;
        }
    }
    return samples ? double(differ) / double(samples) : 1.0;
}

// The old screen is tried first, so a frame that matches both pictures counts as old. The shares
// in a mixed label are cut to whole percent: 0.305 and 0.725 give "mixed 30%/72%".
CutLabel labelCutFrame(double fromBefore, double fromAfter)
{
    if (fromBefore < 0.01)
        return {CutFrame::oldScreen, QStringLiteral("old")};
    if (fromAfter < 0.01)
        return {CutFrame::newPage, QStringLiteral("new")};
    return {CutFrame::mixed, QStringLiteral("mixed %1%/%2%").arg(qint64(fromBefore * 100)).arg(qint64(fromAfter * 100))};
}

// The sorting test leans on the order of the CutFrame values, old before mixed before new. Old,
// old, new is clean; old, new, old is not, and neither is a row of old frames alone.
bool cutIsClean(const QList<CutFrame> &frames)
{
    return !frames.contains(CutFrame::mixed) && std::is_sorted(frames.begin(), frames.end()) &&
           frames.contains(CutFrame::newPage);
}

QCoro::Task<bool> session25CutTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    const std::optional<Memo> chosen = cutMemo(app.songs());
    if (!window || !chosen) {
        harnessNote(QStringLiteral("Cut test: needs a memo over 20 seconds in a song. Holds: false"));
        co_return false;
    }
    const Memo memo = *chosen;
    QPointer<AppModel> alive(&app);
    hoverHolds().harnessHoverHold = true;
    CutRun run;
    for (int pass = 0; pass < kCutPasses && alive && window; ++pass) {
        const CutTarget &target = kCutTargets[pass % 5];
        // Starts from the page two places further in the table, so the click has to change the
        // page: pass 0 goes to Songs from Sounds, pass 3 to All from Songs.
        app.navigation().showTab(kCutTargets[(pass + 2) % 5].tab);
        co_await pause(250);
        if (!alive || !window)
            break;
        if (app.hasVoiceMemosFolder()) {
            app.arrivals().logSongPlay(memo);
            app.playing().play(memo, 2.0);
        }
        app.study().openMemoStudy(memo);
        // Gives up after 2 seconds without ending the pass; the check for the big player below
        // decides whether there is anything to picture.
        co_await waitUntil(2, [&app] { return app.showingBigPlayer() && app.player().playing(); });
        co_await pause(500);
        if (!alive || !window)
            break;
        // An empty picture stands for a memo screen that isn't up. It is handled like a missing
        // mark: the pass is listed as not clean and the next one begins.
        const QImage before = app.showingBigPlayer() ? captureMainWindowImage() : QImage();
        const std::optional<QRectF> mark = markFrame(QString::fromUtf8(target.mark));
        if (before.isNull() || !mark) {
            run.notClean << QString::number(pass) + QStringLiteral(": the memo screen didn't open");
            continue;
        }
        const QPointF point = framePoint(*mark, 0.5, 0.5, window);
        postMouseEvent(MouseAction::leftDown, window, point);
        co_await pause(20);
        if (!window)
            break;
        postMouseEvent(MouseAction::leftUp, window, point);
        // The 0.4 seconds run from the release of the button. Taking a picture takes time of its
        // own on top of the 12 ms pause, so the number of frames differs from pass to pass.
        const double start = systemUptime();
        QList<QImage> frames;
        bool shareMeasured = false;
        while (systemUptime() - start < 0.4) {
            if (const QImage frame = captureMainWindowImage(); !frame.isNull())
                frames << frame;
            // Measured once in each pass to Songs, at the first look that finds the big player
            // gone; later, more waveforms could have been loaded.
            if (target.tab == AppTab::songs && !shareMeasured && !app.showingBigPlayer()) {
                shareMeasured = true;
                run.shares << coverShare(app);
            }
            co_await pause(12);
            // Leaves the picture loop only; the check after the next pause ends the passes.
            if (!alive)
                break;
        }
        co_await pause(500);
        if (!alive || !window)
            break;
        // Taken half a second after the last frame, so the page has had time to settle: it is the
        // measure of what new means for this pass.
        const QImage after = captureMainWindowImage();
        if (after.isNull())
            continue;
        judgeCutPass(run, pass, target, before, frames, after);
        // All four must be true: still playing, the same memo, the big player closed, and the page
        // that was clicked showing.
        const bool playsOn = app.player().playing() && app.player().currentID() == memo.id && !app.showingBigPlayer() &&
                             app.tab() == target.tab;
        run.misses += !playsOn;
    }
    if (!alive)
        co_return false;
    app.player().unload();
    app.navigation().showTab(AppTab::home);

    // The slowest pass is reported, so one late switch shows even when the others were quick.
    const QString newBy = run.firstNewFrames.isEmpty()
                              ? QStringLiteral("none")
                              : QString::number(*std::max_element(run.firstNewFrames.begin(), run.firstNewFrames.end()));
    // Holds only when all 50 passes were judged: one without a usable picture lowers the count and
    // fails the note.
    checks.note(QString::number(run.switches) +
                    QStringLiteral(" switches from the memo screen (Songs, Connections, Sounds, All and Home, 10 "
                                   "each), ") +
                    QString::number(run.framesPictured) + QStringLiteral(" frames pictured: ") +
                    QString::number(run.mixedFrames) +
                    QStringLiteral(" showed parts of both or the page elsewhere; the new page was there by frame ") +
                    newBy + QStringLiteral("; not clean: ") + cutList(run.notClean.mid(0, 4)),
                run.switches == kCutPasses && run.mixedFrames == 0 && run.notClean.isEmpty());
    // Added for information, with no condition of its own.
    checks.add(QStringLiteral("on Songs, the share of cards whose cover waveform was in memory as the memo screen "
                              "went: ") +
               cutNumbers(run.shares) + QStringLiteral("%"));
    checks.note(QStringLiteral("each time the memo played on in the mini player, on the page clicked: ") +
                    QString::number(kCutPasses - run.misses) + QStringLiteral(" of 50"),
                run.misses == 0);
    const bool holds = checks.report(QStringLiteral("Cut test"));
    hoverHolds().harnessHoverHold = false;
    co_return holds;
}

} // namespace vellory
