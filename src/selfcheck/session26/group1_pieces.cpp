/*
 * Small helpers the group's checks call to set up, read and restore the app. They keep no state of
 * their own: each works on the model, marks file or lists passed in, apart from the Help flag of
 * the what-happened sheet. The put-back works together with an UndoFloor that the check makes
 * before its first change.
 */
#include "selfcheck/session26/group1_pieces.h"

#include "export/exporter.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/windows/windows_model.h"
#include "platform/uptime.h"
#include "selfcheck/core/undo_floor.h"
#include "songs/songs_model.h"
#include "study/marks_file.h"
#include "ui/building/what_happened_sheet.h"
#include "model/playing/playing_model.h"

#include <algorithm>
#include <cmath>

namespace vellory {

std::optional<Song> firstSongWithTwoMemos(const QList<Song> &songs, const AppModel &app)
{
    for (const Song &song : songs)
        if (app.songs().memosOfSong(song.id).size() >= 2)
            return song;
    return std::nullopt;
}

void openWhatHappenedSheet(AppModel &app)
{
    // Set before the sheet is shown, so the flag already stands when it opens.
    WhatHappenedSheet::openFromHelp() = true;
    app.windows().setSheetShowing(AppSheet::whatHappened, true);
}

bool removeQuestionShowing(const AppModel &app) { return app.songsPage().removeRequest().has_value(); }

void closeExportSheet(AppModel &app)
{
    Exporter &exporter = app.playing().songExporter();
    const auto kind = exporter.phase().kind;
    if (kind == Exporter::Phase::Kind::choosing || kind == Exporter::Phase::Kind::finished)
        exporter.setPhase(Exporter::Phase::idle());
}

bool exportSheetShowing(AppModel &app) { return app.playing().songExporter().phase().kind != Exporter::Phase::Kind::idle; }

float peakLevel(qsizetype from, qsizetype through, const std::vector<float> &samples)
{
    const qsizetype lower = std::max<qsizetype>(from, 0);
    // The size is made signed before 1 is taken off: no samples gives -1 and the loop never runs,
    // where an unsigned size would wrap. With 5 samples, -3 through 10 becomes 0 through 4.
    const qsizetype upper = std::min<qsizetype>(through, qsizetype(samples.size()) - 1);
    float peak = 0;
    for (qsizetype i = lower; i <= upper; ++i)
        peak = std::max(peak, std::fabs(samples[size_t(i)]));
    return peak;
}

void recordEvent(const QString &label, QList<double> &times, QStringList &labels)
{
    times.append(systemUptime());
    labels.append(label);
}

void removeSongSnippets(MarksFile &file, const QUuid &songID, const AppModel &app)
{
    QSet<QString> memoIDs;
    for (const Memo &memo : app.songs().memosOfSong(songID))
        memoIDs.insert(memo.id);
    // The shelf is compared exactly, case included, so the id must be in capitals without braces.
    const QString shelf = songID.toString(QUuid::WithoutBraces).toUpper();
    file.snippets.removeIf([&](const Snippet &snippet) {
        return memoIDs.contains(snippet.memoID) || (snippet.shelf && *snippet.shelf == shelf);
    });
}

bool noSongBeingRenamed(const SongsModel &songs) { return !songs.renamingSongID().has_value(); }

int undoOwnSteps(SongsModel &songs, const UndoFloor &floor, int most, const std::function<bool()> &done)
{
    int undone = 0;
    // All three limits are tested before each undo, so with the floor already reached nothing is
    // undone and the result is 0.
    while (undone < most && !done() && !floor.reached(songs)) {
        songs.undo();
        ++undone;
    }
    return undone;
}

QList<QUuid> songIDList(const SongsModel &songs)
{
    QList<QUuid> ids;
    for (const Song &song : songs.state().songs)
        ids.append(song.id);
    return ids;
}

quint64 newestUndoSerial(const SongsModel &songs)
{
    return songs.undoStack().isEmpty() ? 0 : songs.undoStack().last().serial;
}

} // namespace vellory
