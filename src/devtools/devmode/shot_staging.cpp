/*
 * Picks something worth showing from the library and puts the app into a state where it can be
 * seen. The choosers read the songs and listening models and hand back a copied memo, or none for
 * an empty library, in which case the staging functions return without touching anything. The
 * stagers then drive the page, selection, detail and player through the app model, selecting the
 * song page before the detail. Sample lyrics and preview colours go in by copying the current map,
 * changing one entry and setting it back.
 */
#include "devtools/devmode/shot_staging.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/clock_sleep.h"
#include "model/navigation/navigation_model.h"
#include "model/takes/goodbits_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/appearance.h"

#include <QApplication>

namespace vellory {

std::optional<Memo> richestOf(const QList<MemoRichness> &memos)
{
    const MemoRichness *best = nullptr;
    // The strict comparison keeps the first of equals. Two shown bits and 3 chapters score 203,
    // which beats no bits and 150 chapters.
    for (const MemoRichness &m : memos)
        if (!best || m.score() > best->score())
            best = &m;
    return best ? std::optional<Memo>(best->memo) : std::nullopt;
}

std::optional<Memo> richestMemo(AppModel &app)
{
    QList<MemoRichness> rows;
    const GoodBitFile &kept = app.listener().goodBits();
    for (const Memo &memo : app.songs().allMemos()) {
        const auto record = kept.constFind(memo.id);
        // A memo without a record still gets a row with 0 bits, so a library that has not been
        // listened to yields a memo all the same.
        rows.append({memo, record == kept.constEnd() ? 0 : int(record->shownBits().size()),
                     int(app.listening().chapters(memo).size())});
    }
    return richestOf(rows);
}

void showMemoInSong(const Memo &memo, AppModel &app)
{
    QUuid songID = SongsModel::looseIdeasID();
    for (const Song &song : app.songs().state().songs)
        if (song.memoIDs.contains(memo.id)) {
            songID = song.id;
            break;
        }
    app.songsPage().goToSong(songID);
    app.songs().setSelectedMemoIDs({memo.id});
}

const QStringList &sampleLyricLines()
{
    static const QStringList lines{
        QStringLiteral("Velvet sky, velvet sky, velvet sky over me now"),
        QStringLiteral("I was waiting for the velvet sky to fall"),
        QStringLiteral("Porch light burning low tonight"),
        QStringLiteral("Every song I hum comes back"),
        QStringLiteral("Velvet sky, velvet sky, velvet sky over me now"),
        QStringLiteral("Keep the tape rolling, keep it"),
        QStringLiteral("Old guitar and a paper cup"),
        QStringLiteral("Velvet sky, velvet sky, velvet sky over me now"),
    };
    return lines;
}

void fillSampleLyrics(AppModel &app)
{
    const QList<Memo> memos = app.songs().allMemos();
    if (memos.isEmpty())
        return;
    // The pointer goes into the local `memos`, which is const and outlives it.
    const Memo *longest = &memos.first();
    for (const Memo &memo : memos)
        if (memo.duration.value_or(0) > longest->duration.value_or(0))
            longest = &memo;
    QList<HeardLine> lines;
    double lineStart = 2.5;
    for (const QString &text : sampleLyricLines()) {
        HeardLine line;
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype k = 0; k < words.size(); ++k) {
            const double start = lineStart + 0.4 * double(k);
            // Words start 0.4 s apart and last 0.35 s. The first line has nine words: the last
            // starts at 5.7 s and ends at 6.05 s, so the next line starts at 7.25 s.
            line.words.append(HeardWord{words[k], start, start + 0.35, 0.9});
        }
        lineStart = (line.words.isEmpty() ? lineStart : line.words.last().end) + 1.2;
        lines.append(line);
    }
    QMap<QString, QList<HeardLine>> heard = app.listener().lyrics();
    heard.insert(longest->id, lines);
    app.listener().setHeardLinesForCheck(heard);
    // The views that show heard words follow the model's change.
    emit app.changed();
}

QCoro::Task<void> pausePlayerSoon(AppModel &app)
{
    co_await ClockSleep{Clock::shared(), 400, &app};
    // Asked after the wait, because toggling a player that has stopped meanwhile would start it
    // again.
    if (app.player().playing())
        app.player().togglePlay();
}

void showMemoDetail(AppModel &app)
{
    const std::optional<Memo> memo = richestMemo(app);
    if (!memo)
        return;
    showMemoInSong(*memo, app);
    app.setDetail(Detail::memo(memo->id));
}

void showSongDetailInColour(AppModel &app)
{
    const QList<Song> &songs = app.songs().state().songs;
    const Song *best = nullptr;
    for (const Song &song : songs)
        if (!best || song.memoIDs.size() > best->memoIDs.size())
            best = &song;
    if (!best)
        return;
    // Copied here so that nothing below needs `best`, which points into the model's own list.
    const QUuid id = best->id;
    app.navigation().showTab(AppTab::songs);
    app.openSong(id, true);
    PreviewColours colours = app.songsPage().previewColours();
    colours.insert(id, SongColour::orange);
    app.songsPage().setPreviewColours(colours);
    app.setDetail(Detail::song(id));
}

void showGoodBitsOnPlaybackBar(AppModel &app)
{
    const std::optional<Memo> memo = richestMemo(app);
    if (!memo)
        return;
    showMemoInSong(*memo, app);
    app.setDetail(std::nullopt);
    app.goodBitsModel().playGoodBit(*memo);
    // Not awaited: this function returns while the pause is still pending.
    pausePlayerSoon(app);
}

void applyAppearanceNow(const QString &text)
{
    Defaults::shared().setValue(QStringLiteral("appearance"), text);
    // Without an application object the setting is still written, but there is nothing to restyle.
    if (qApp)
        applyAppAppearance();
}

} // namespace vellory
