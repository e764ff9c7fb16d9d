/*
 * Writes a song's snippets out as WAV files in a fresh folder and then joins the written ones into
 * one more file. exportSnippets runs in a fixed order: refuse bad targets, make the folder, settle
 * one output format, write snippet after snippet, join, report. Reading and writing of the single
 * recordings happens on the work pool, while the names and the lists of results are handled
 * between the waits. One set of used names and one naming scheme run through the whole export, and
 * a run that writes nothing takes its folder away again.
 */
#include "model/study/snippet_export.h"
#include "model/listening/listening_model.h"
#include "model/notes/notes_model.h"

#include "analysis/listening/part_names.h"
#include "export/snippet_join.h"
#include "export/wav_writer.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "platform/file_mask.h"
#include "platform/logger.h"
#include "platform/work_pool.h"
#include "songs/name_builder.h"
#include "songs/name_judging.h"
#include "songs/name_pieces.h"
#include "songs/safe_file_name.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "songs/tidy_pass.h"
#include "songs/wild_names.h"
#include "model/songspage/songs_page_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>

namespace vellory {

namespace {

NamingScheme snippetExportScheme(const SongNaming &naming, const Defaults &defaults, const QUuid &songID)
{
    // A style set for the song wins; the app-wide scheme is only the fallback.
    return naming.style(songID).value_or(currentNamingScheme(defaults));
}

QSet<QString> snippetExportKeepWords(AppModel &model)
{
    TidySource source;
    // The planner is given just this one test: a text counts as naming a part when at least one
    // part name is found in it.
    source.namesPart = [](const QString &text) { return !findPartNamesCached(text).isEmpty(); };
    return TidyPlanner(model.songs(), source).songNameWords();
}

void snippetExportToast(AppModel &model, const QString &text) { model.cornerCards().showToast(text, 3); }

// The run's own folder, still empty, goes to the Trash; where there is no Trash it is removed
// (an empty folder only: rmdir never takes anything with it).
void takeSnippetFolderAway(const QString &folder)
{
    if (!QFile::moveToTrash(folder))
        QDir().rmdir(folder);
}

// The first free of "<base> Snippets", "<base> Snippets 2", … inside `folder`.
QString freeSnippetFolder(const QString &folder, const QString &base)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(base + QStringLiteral(" Snippets"));
    // exists() follows links and says false for a link whose target is gone, so links are asked
    // about separately; such a name is taken as well. With "Porch Light Snippets" already there,
    // the first numbered try is "Porch Light Snippets 2".
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = dir.filePath(base + QStringLiteral(" Snippets ") + QString::number(n));
    return candidate;
}

} // namespace

QString snippetRecordingPath(AppModel &model, const Memo &memo)
{
    // An absolute path passes through unchanged, and so does a relative one while no Recordings
    // folder is set.
    if (QFileInfo(memo.url).isRelative() && model.folder())
        return *model.folder() + QLatin1Char('/') + memo.url;
    return memo.url;
}

QString snippetExportMessage(const QString &songName)
{
    return QStringLiteral("Choose where to save ") + songName + QStringLiteral("'s snippets.");
}

// Collects whatever is known into a NameInput and leaves the rest unset. A snippet whose memo is
// no longer in the library still gets a name from its own name, its part, the song and the number.
QString snippetFileName(AppModel &model, const Snippet &snippet, const QUuid &songID, int number)
{
    NameInput input;
    const QString song = model.songs().songName(songID);
    if (!song.isEmpty())
        input.song = song;
    input.title = snippet.name;
    input.part = snippet.part;
    const auto memo = model.songs().memos().constFind(snippet.memoID);
    // The vibe comes from the song that holds the memo now, which need not be `songID`, the song
    // whose shelf the snippet is on.
    if (const std::optional<QUuid> holder = model.songsPage().songAndPosition(snippet.memoID).second) {
        const QString vibe = model.notes().songNotes(*holder).vibe;
        if (!vibe.isEmpty())
            input.vibe = vibe;
    }
    if (memo != model.songs().memos().cend()) {
        if (const std::optional<AnalysisResult> analysis = model.listening().analysis(*memo)) {
            if (analysis->key)
                input.key = MusicalKey::fromName(*analysis->key);
            if (analysis->bpm)
                input.bpm = *analysis->bpm;
        }
        input.instruments = model.listening().labels(*memo);
    }
    input.number = number;
    input.keepWords = snippetExportKeepWords(model);
    const NamingScheme scheme = snippetExportScheme(model.naming(), model.defaults(), songID);
    // A name already joined by underscores, and which WildNames::kind does not class as wild, is
    // taken as a finished tidy name and only restyled to the scheme. Any other name goes in as the
    // title and the whole name is built from the pieces.
    const bool tidy = WildNames::isUnderscoreJoined(snippet.name)
                      && !WildNames::kind(snippet.name, false, input.keepWords).has_value();
    const QString name = tidy ? WildNames::restyleTidyName(snippet.name, input, scheme) : TidyNamer::name(input, scheme);
    // Made safe last, because the song, title and vibe are free text and may hold characters a
    // file name cannot.
    return safeFileName(name);
}

QCoro::Task<std::optional<QString>> exportSnippets(AppModel &model, QUuid songID, QString folder)
{
    const QList<Snippet> snippets = model.study().snippetsForSong(songID);
    // An empty shelf ends quietly, without a toast. The refusal below shows its own, so this
    // function adds none there.
    if (snippets.isEmpty())
        co_return std::nullopt;
    // Has to come before mkpath: even an empty folder must not appear inside a place the app reads
    // from.
    if (refuseIfReadFolder(model, folder))
        co_return std::nullopt;
    const QString songName = model.songs().songName(songID);
    const QString exportFolder = freeSnippetFolder(folder, safeFileName(songName));
    if (!QDir().mkpath(exportFolder)) {
        snippetExportToast(model, QStringLiteral("Couldn't save there."));
        co_return std::nullopt;
    }
    // The user's folder, with the user's mask rather than the app's.
    ::chmod(QFile::encodeName(exportFolder).constData(), userFolderMode());

    // The format of the first snippet whose recording reads: a missing first memo must not
    // sink the snippets that can still be written.
    std::optional<WavWriter::OutputFormat> format;
    for (const Snippet &snippet : snippets) {
        const auto memo = model.songs().memos().constFind(snippet.memoID);
        if (memo == model.songs().memos().cend())
            continue;
        const QString url = snippetRecordingPath(model, *memo);
        // Named futures: a lambda made inside a co_await expression does not live long enough.
        QFuture<std::optional<WavWriter::OutputFormat>> reading =
            QtConcurrent::run(&workPool(), [url] { return WavWriter::sourceFormat(url); });
        // Each reading replaces the last, so a recording that fails leaves `format` empty and the
        // loop moves on. If the first memo is missing and the second fails, the third decides.
        format = co_await reading;
        if (format)
            break;
    }
    // No file has been started at this point, so the new folder is still empty and can be taken
    // away.
    if (!format) {
        takeSnippetFolderAway(exportFolder);
        snippetExportToast(model, QStringLiteral("Couldn't read the recording."));
        co_return std::nullopt;
    }

    const NamingScheme scheme = snippetExportScheme(model.naming(), model.defaults(), songID);
    // Shared by the snippet files and the joined file, so that a snippet that is itself called
    // "Snippets" and the joined WAV are told apart.
    QSet<QString> used;
    QStringList written;
    for (int i = 0; i < snippets.size(); ++i) {
        const Snippet &snippet = snippets[i];
        const auto memo = model.songs().memos().constFind(snippet.memoID);
        if (memo == model.songs().memos().cend())
            continue;
        const QString url = snippetRecordingPath(model, *memo);
        // The number is the snippet's place on the shelf, not a count of files. When the second of
        // three is passed over, the others keep 1 and 3.
        const QString file = QDir(exportFolder).filePath(
            uniqueName(snippetFileName(model, snippet, songID, i + 1), used, scheme) + QStringLiteral(".wav"));
        // Written as a negated comparison so that NaN ends are caught too, since any comparison
        // with NaN is false. Equal ends pass this test.
        if (!(snippet.end >= snippet.start)) {
            appLogger().error("Snippet export failed: %{public}s", QStringLiteral("the snippet ends before it starts"));
            continue;
        }
        const std::pair<double, double> range{snippet.start, snippet.end};
        // The worker gets copies of the path, range, format and file name, so it reads none of the
        // coroutine's changing state.
        const WavWriter::OutputFormat chosen = *format;
        QFuture<Status> writing = QtConcurrent::run(&workPool(),
            [url, range, file, chosen] { return WavWriter::write(url, range, file, std::nullopt, chosen); });
        // Waiting for each write before the next keeps `written` in shelf order, which the join
        // relies on. A failure is logged and the loop goes on, so one bad recording does not cost
        // the others.
        const Status status = co_await writing;
        if (status.ok())
            written << file;
        else
            appLogger().error("Snippet export failed: %{public}s", status.error());
    }
    // Also reached when each snippet was passed over above and no write was tried.
    if (written.isEmpty()) {
        takeSnippetFolderAway(exportFolder);
        snippetExportToast(model, QStringLiteral("Couldn't export the snippets."));
        co_return std::nullopt;
    }

    NameInput joinedInput;
    if (!songName.isEmpty())
        joinedInput.song = songName;
    joinedInput.title = QStringLiteral("Snippets");
    const QString joinedName = uniqueName(safeFileName(TidyNamer::name(joinedInput, scheme)), used, scheme);
    // Joins only the files that were written, so a failed snippet is simply absent from the joined
    // WAV. A failed join does not fail the export: the snippets stay and the folder is still
    // returned.
    const bool joined = joinSnippetWavs(written, QDir(exportFolder).filePath(joinedName + QStringLiteral(".wav")));

    const int count = int(written.size());
    QString text;
    // Three files give "3 snippets exported, and one WAV of them joined." or, without the join, "3
    // snippets exported." With a single file the joined copy is not mentioned.
    if (count == 1)
        text = QStringLiteral("1 snippet exported.");
    else
        text = QString::number(count) + QStringLiteral(" snippets exported")
               + (joined ? QStringLiteral(", and one WAV of them joined") : QString()) + QStringLiteral(".");
    snippetExportToast(model, text);
    appLogger().log("Snippets exported: %{public}ld, joined %{bool,public}d", long(count), joined);
    co_return exportFolder;
}

} // namespace vellory
