/*
 * Clicks through the import sheet by its marked tiles and buttons, then hands files straight to
 * the import model, and notes what came of it. The picker, the cloud places and the opened links
 * go through global hooks that record or answer in place of the real thing, so they have to be
 * cleared on the way out. The order matters: the tiles are tried while the sheet is up, the sheet
 * is closed before the drops, and the library's ids are taken before the first drop, so that new
 * memos can be told apart, put back and the library compared at the end.
 */
#include "selfcheck/session26/import26_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/import/drop_files.h"
#include "model/import/import_model.h"
#include "model/import/import_source.h"
#include "model/navigation/navigation_model.h"
#include "model/pool_job.h"
#include "platform/temp_folder.h"
#include "platform/trash.h"
#include "platform/zip_writer.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session26/group4_pieces.h"
#include "selfcheck/session26/group4_rules.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/import/import_places.h"
#include "ui/import/import_sheet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

namespace vellory {
namespace {

QString importTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Builds the 44 byte header of a one channel WAV of 32-bit floats, with its numbers little-endian.
// Sizes are 32-bit, so the frame count has to stay below 2^30; a 3 second tone has 66150 frames
// and 264600 data bytes.
QByteArray floatWavHeader(quint32 frames, quint32 rate)
{
    const quint32 dataBytes = frames * 4;
    QByteArray header(44, '\0');
    char *h = header.data();
    std::memcpy(h, "RIFF", 4);
    // Counts what follows these first 8 bytes: the other 36 of the header and the data, so 264636
    // for a 3 second tone.
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(3, h + 20); // IEEE float
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(rate, h + 24);
    // Bytes per second, then bytes per frame: one channel of 4 bytes at 22050 frames a second
    // makes 88200.
    qToLittleEndian<quint32>(rate * 4, h + 28);
    qToLittleEndian<quint16>(4, h + 32);
    qToLittleEndian<quint16>(32, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    return header;
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write counts as a failure too. Truncate makes sure that no end of a longer, older
    // file stays behind the new text.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The entries of a folder, or none when it cannot be listed.
std::optional<qsizetype> entryCount(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    // Hidden and system entries count as well, so a dot file would be noticed. Folders inside are
    // counted but not looked into.
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size();
}

// Ids rather than a count, so that one memo lost and another gained doesn't pass as an unchanged
// library.
QSet<QString> libraryMemoIDs(const SongsModel &songs)
{
    QSet<QString> ids;
    for (const Memo &memo : songs.allMemos())
        ids.insert(memo.id);
    return ids;
}

// Looks the sheet up anew for this click, since it may have been closed and reopened since the
// last one. False means that no click was made, because the sheet or the mark isn't there; true
// says nothing of what the click led to.
QCoro::Task<bool> clickMarkInSheet(QWidget *window, const QString &mark)
{
    QPointer<QWidget> sheet = attachedSheet(window);
    if (!sheet)
        co_return false;
    const std::optional<QPointF> point = markPoint(mark, sheet);
    if (!point)
        co_return false;
    co_await click(windowPointFromWidgetPoint(sheet, *point), sheet);
    co_return true;
}

// The start folder of the newest request, which can be from an earlier click if the latest one
// opened nothing. Callers that care also look at how many openings there are.
std::optional<QString> lastOpening(const PickerOpenings &openings)
{
    return openings->isEmpty() ? std::nullopt : std::optional<QString>(openings->last().second);
}

// Cleaned first, because a path that ends in a slash has no file name: "/a/Downloads/" would give
// an empty text instead of "Downloads".
QString lastComponent(const QString &path) { return QFileInfo(QDir::cleanPath(path)).fileName(); }

// Compares the text of the cleaned paths, so a trailing slash or an "a/../" makes no difference,
// but links are not resolved. No place at all matches nothing, not even an empty path.
bool samePlace(const std::optional<QString> &a, const QString &b)
{
    return a && QDir::cleanPath(*a) == QDir::cleanPath(b);
}

// Puts the global hooks of the import test back to their empty state. A way out taken after they
// are set has to come through here, or later use of the sheet in the same process would still meet
// the recorder and the made-up cloud places.
void clearImportHooks()
{
    hoverHolds().forgetMarksOnDisappear = false;
    ImportSheet::setPicker({});
    CloudService::placeOverride() = {};
    CloudMissingView::openedLinks().reset();
}

} // namespace

bool writeTestToneFloat(const QString &path, double frequency, double seconds)
{
    constexpr double rate = 22050;
    const auto frames = quint32(std::max(0.0, seconds * rate));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = floatWavHeader(frames, quint32(rate));
    if (file.write(header) != header.size())
        return false;
    QByteArray data(qsizetype(frames) * 4, '\0');
    for (quint32 i = 0; i < frames; ++i) {
        // The phase comes from the frame number instead of a running sum, so rounding errors don't
        // pile up over a long tone.
        const float sample = float(0.3 * std::sin(double(i) * 2.0 * std::numbers::pi * frequency / rate));
        qToLittleEndian<float>(sample, data.data() + qsizetype(i) * 4);
    }
    // The flush brings out a failure to write what was still buffered, such as on a full disk,
    // which the byte count alone would miss.
    return file.write(data) == data.size() && file.flush();
}

QString putBackImportedMemos(const QList<Memo> &memos, const QString &importedFolder,
                             const std::function<bool(const QString &)> &trash)
{
    const ImportedSplit split = splitByImportedFolder(memos, importedFolder);
    // A file that can't be trashed isn't reported from here; its memo stays in the library, and
    // the comparison of ids at the end of the import test shows it.
    for (const Memo &memo : split.inside)
        trash(memo.url);
    return leftAloneNote(split.elsewhere);
}

// The steps run one after another on one window, with time limits on the waits. A wait that runs
// out doesn't end the test; the notes that follow judge what is there. There are two early ways
// out: no main window, before any hook is set, and no sheet, after.
QCoro::Task<bool> session26ImportTest(AppModel &app)
{
    Session24Tests::Checks checks;
    // A QPointer, since the window could be destroyed while the test is suspended at a wait.
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    const QString home = QStringLiteral("/Users/someone");
    const QString dropboxFolder = home + QStringLiteral("/Library/CloudStorage/Dropbox");
    const QString driveFolder = home + QStringLiteral("/Library/CloudStorage/GoogleDrive-someone");
    // Shared between the picker hook and this coroutine: the hook holds its own reference, and
    // what it records is read here after the clicks.
    PickerOpenings openings = std::make_shared<QList<std::pair<bool, QString>>>();
    ImportSheet::setPicker([openings](bool foldersOnly, const QString &, const QString &start) {
        return recordPickerRequest(foldersOnly, start, openings);
    });
    // An empty list, not none: the links pressed on the card are read back from it below, and
    // clearing the hooks makes it none again.
    CloudMissingView::openedLinks() = QList<QUrl>();
    // Old marks of these tiles go first, so that the ones found below come from this showing of
    // the sheet.
    for (int tile = 0; tile < 4; ++tile)
        FrameMarks::shared().removeMark(QStringLiteral("import:tile:") + QString::number(tile));
    hoverHolds().forgetMarksOnDisappear = true;
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await pause(300, &app);

    app.importModel().setShowingImport(true);
    // Here and below a waiting task gets a name and is then moved into co_await, so that its
    // captures don't live in a temporary of the awaited call.
    QCoro::Task<bool> sheetUp = waitUntil(3, [window] { return attachedSheet(window) != nullptr; }, &app);
    co_await std::move(sheetUp);
    QCoro::Task<bool> tilesWait = waitUntil(3, [] { return importTileMarksShown(0, 3); }, &app);
    const bool tilesShown = co_await std::move(tilesWait);
    co_await pause(400, &app);
    {
        QList<QRectF> frames;
        QSet<QString> sizes;
        for (int tile = 0; tile < 4; ++tile) {
            // A tile without a frame is passed over, so the list can be shorter than 4 and its
            // places then don't match the tile numbers. That is why the grid is judged with
            // exactly four.
            if (const std::optional<QRectF> frame = FrameMarks::shared().frame(QStringLiteral("import:tile:") + QString::number(tile))) {
                frames += *frame;
                // Whole points, cut and not rounded: widths of 180.2 and 180.9 count as the same,
                // 179.9 and 180.1 don't.
                sizes.insert(QString::number(qint64(frame->width())) + QLatin1Char('x') + QString::number(qint64(frame->height())));
            }
        }
        // With no frames the set is empty, so this is false then too.
        const bool sameSize = sizes.size() == 1;
        bool tidyGrid = frames.size() == 4;
        if (tidyGrid) {
            const QRectF &t0 = frames[0], &t1 = frames[1], &t2 = frames[2], &t3 = frames[3];
            // Tiles 0 and 1 share a top edge, and so do 2 and 3, to within a point. Tile 1 starts
            // at or past the right edge of tile 0, and tile 2 at or below its bottom and in line
            // with its left edge.
            tidyGrid = std::abs(t0.top() - t1.top()) < 1 && std::abs(t2.top() - t3.top()) < 1 && t1.left() >= t0.right() &&
                       t2.top() >= t0.bottom() && std::abs(t0.left() - t2.left()) < 1;
        }
        checks.note(QStringLiteral("the sheet has four tiles, in order ") +
                        textListLiteral({QStringLiteral("Voice Memos"), QStringLiteral("A folder"),
                                         QStringLiteral("Google Drive"), QStringLiteral("Dropbox")}) +
                        QStringLiteral(" (") + importTF(tilesShown) + QStringLiteral("), two by two, each ") +
                        (frames.isEmpty() ? QStringLiteral("?") : sizeText(frames[0])) + QStringLiteral(" (the same size: ") +
                        importTF(sameSize) + QStringLiteral(", in a tidy grid: ") + importTF(tidyGrid) + QStringLiteral(")"),
                    tilesShown && sameSize && tidyGrid);
    }
    // Without the sheet there is nothing to click, so the test reports what it has so far and
    // clears the hooks just as the normal end does.
    if (!attachedSheet(window)) {
        const bool early = checks.report(QStringLiteral("Import test"));
        clearImportHooks();
        co_return early;
    }

    const QString folderTile = QStringLiteral("import:tile:1");
    co_await clickMarkInSheet(window, folderTile);
    co_await pause(300, &app);
    {
        // This step goes by the real home folder of this computer, unlike the cloud steps below,
        // whose folders are made up and needn't exist.
        const QString sensible = guessPickerFolder(realHomeFolder());
        const std::optional<std::pair<bool, QString>> last =
            openings->isEmpty() ? std::nullopt : std::optional<std::pair<bool, QString>>(openings->last());
        const QString sensibleName = lastComponent(sensible);
        // The request must be for folders only and start at the guessed place. The guess itself
        // must also be Downloads or Desktop, since the picker agreeing with it would not show that
        // the guess is a good one.
        checks.note(QStringLiteral("A folder opens the picker for one folder at ") +
                        (last ? lastComponent(last->second) : QStringLiteral("nowhere")) +
                        QStringLiteral(" (the sensible place here: ") + sensibleName + QStringLiteral(")"),
                    last && last->first && samePlace(last->second, sensible) &&
                        (sensibleName == QStringLiteral("Downloads") || sensibleName == QStringLiteral("Desktop")));
    }
    // From here both services seem to have a folder on this computer. The paths are captured by
    // value, because the hook is global and is called later, from inside the clicks.
    CloudService::placeOverride() = [dropboxFolder, driveFolder](const CloudService &service) {
        return cloudPlaceFolder(service.kind == CloudService::dropbox, dropboxFolder, driveFolder);
    };
    const QString driveTile = QStringLiteral("import:tile:2");
    co_await clickMarkInSheet(window, driveTile);
    co_await pause(300, &app);
    // Read before the next click, which would put another entry at the end of the list.
    const std::optional<QString> driveOpening = lastOpening(openings);
    const QString dropboxTile = QStringLiteral("import:tile:3");
    co_await clickMarkInSheet(window, dropboxTile);
    co_await pause(300, &app);
    const std::optional<QString> dropboxOpening = lastOpening(openings);
    {
        const bool driveRight = samePlace(driveOpening, driveFolder);
        const bool dropboxRight = samePlace(dropboxOpening, dropboxFolder);
        // Three openings in all: the folder tile, Google Drive and Dropbox. A tile that opened
        // nothing, or opened the picker twice, shows in that count.
        checks.note(QStringLiteral("with the desktop apps here: Google Drive opens the picker at its own folder (") +
                        importTF(driveRight) + QStringLiteral(") and Dropbox at its own (") + importTF(dropboxRight) +
                        QStringLiteral(")"),
                    driveRight && dropboxRight && openings->size() == 3);
    }

    // Now the same two services seem to be missing, so their tiles should lead to the card and
    // leave the picker alone.
    CloudService::placeOverride() = [](const CloudService &) { return cloudPlaceMissing(); };
    QStringList cardLines;
    // The tile number and the kind have to agree with the order of the sheet: the click goes by
    // the number, while the links expected afterwards come from the kind.
    const std::pair<int, CloudService::Kind> trials[] = {{3, CloudService::dropbox}, {2, CloudService::googleDrive}};
    for (const auto &[tile, kind] : trials) {
        const CloudService service{kind};
        // Both trials use the same mark names, so marks left by the first could end the wait for
        // the second card too early.
        for (const char *mark : {"cloudmissing:web", "cloudmissing:app", "cloudmissing:line"})
            FrameMarks::shared().removeMark(QString::fromLatin1(mark));
        // The lists of openings and links keep growing over both trials, so their lengths are
        // noted first and the trial is judged by what is added after that.
        const qsizetype openingsBefore = openings->size();
        const QString trialTile = QStringLiteral("import:tile:") + QString::number(tile);
        co_await clickMarkInSheet(window, trialTile);
        QCoro::Task<bool> cardWait = waitUntil(2, [] { return cloudMissingCardShown(); }, &app);
        const bool cardShown = co_await std::move(cardWait);
        co_await pause(300, &app);
        const qsizetype linksBefore = CloudMissingView::openedLinks() ? CloudMissingView::openedLinks()->size() : 0;
        const QString webMark = QStringLiteral("cloudmissing:web"), appMark = QStringLiteral("cloudmissing:app");
        co_await clickMarkInSheet(window, webMark);
        co_await clickMarkInSheet(window, appMark);
        co_await pause(200, &app);
        // If the first trial left 2 links, the second takes those from index 2 on. No list at all
        // reads as no links, and the comparison below then fails.
        const QList<QUrl> newLinks =
            CloudMissingView::openedLinks() ? CloudMissingView::openedLinks()->mid(linksBefore) : QList<QUrl>();
        // Exactly two links in the order of the two clicks, web and then app; a missing, doubled
        // or swapped one fails.
        const bool linksRight = newLinks == QList<QUrl>({service.webURL(), service.appURL()});
        const bool noPicker = openings->size() == openingsBefore;
        // The note after the loop looks for lines that end in ": ok", so that ending has to stay
        // as it is here. A trial that fails spells out its three parts instead.
        cardLines += service.displayName() + QStringLiteral(": ") +
                     (cardShown && noPicker && linksRight
                          ? QStringLiteral("ok")
                          : QStringLiteral("card ") + importTF(cardShown) + QStringLiteral(", no picker ") +
                                importTF(noPicker) + QStringLiteral(", buttons opened ") +
                                textListLiteral(hostNames(newLinks)));
        // The sheet is taken down and put up again, so that the next tile is clicked in a new
        // showing and not on this trial's card. It is up again after the second trial too, which
        // is why it is closed once more after the loop.
        ImportSheet::setStartMissing(std::nullopt);
        app.importModel().setShowingImport(false);
        QCoro::Task<bool> downWait = waitUntil(3, [window] { return attachedSheet(window) == nullptr; }, &app);
        co_await std::move(downWait);
        co_await pause(500, &app);
        app.importModel().setShowingImport(true);
        QCoro::Task<bool> upWait = waitUntil(3, [window] { return attachedSheet(window) != nullptr; }, &app);
        co_await std::move(upWait);
        co_await pause(600, &app);
    }
    checks.note(QStringLiteral("not on this computer: the tile opens a card of three steps (\"Get your memos out of "
                               "Dropbox\", \"Open Dropbox\", \"2. Select your memos, right click, Download.\", the "
                               "desktop app as a link last), and no picker: ") +
                    textListLiteral(cardLines),
                std::all_of(cardLines.cbegin(), cardLines.cend(), [](const QString &line) { return line.endsWith(QLatin1String(": ok")); }));
    app.importModel().setShowingImport(false);
    QCoro::Task<bool> closedWait = waitUntil(3, [window] { return attachedSheet(window) == nullptr; }, &app);
    co_await std::move(closedWait);
    co_await pause(500, &app);

    // The zip and the broken recording, in a private folder of the check's own.
    CloudService::placeOverride() = {};
    SongsModel &songs = app.songs();
    const Result<QString> made = makeTempFolder(QStringLiteral("s26-zip-"));
    // When no folder could be made the root is empty, and the paths built from it stay empty too,
    // instead of becoming ones at the top of the disk such as "/My memos".
    const QString zipRoot = made ? *made : QString();
    // n marks the file names of this run and comes round again after 100000 seconds, a little over
    // a day. m is 0 to 49 and shifts the pitch of the tones: n = 12345 gives m = 45.
    const qint64 n = QDateTime::currentSecsSinceEpoch() % 100000;
    const qint64 m = n % 50;
    const QString number = QString::number(n);
    const QString memosFolder = zipRoot.isEmpty() ? QString() : zipRoot + QStringLiteral("/My memos");
    bool tonesMade = false;
    if (!zipRoot.isEmpty()) {
        QDir().mkpath(memosFolder + QStringLiteral("/Old ones/2019"));
        const QString tones[] = {memosFolder + QStringLiteral("/zip test ") + number + QStringLiteral(" a.wav"),
                                 memosFolder + QStringLiteral("/Old ones/zip test ") + number + QStringLiteral(" b.wav"),
                                 memosFolder + QStringLiteral("/Old ones/2019/zip test ") + number + QStringLiteral(" c.wav")};
        tonesMade = true;
        // The tones are 110 Hz apart, so the three files differ in content: m = 45 gives 375, 485
        // and 595 Hz. The loop stops at the first one that can't be written.
        for (int i = 0; i < 3 && tonesMade; ++i)
            tonesMade = writeTestToneFloat(tones[i], double(i * 110 + 330 + m), 3);
        // One file has no recording's ending, the other has the ending but only text inside.
        // Neither may become a memo, so 3 stays the right count.
        writeText(memosFolder + QStringLiteral("/notes.txt"), "not a recording");
        writeText(memosFolder + QStringLiteral("/Old ones/2019/broken ") + number + QStringLiteral(".m4a"),
                  "this only looks like one");
    }
    const QString zipPath = zipRoot.isEmpty() ? QString() : zipRoot + QStringLiteral("/My memos.zip");
    // The job holds copies of the paths, and gives false without zipping when there is no folder.
    QFuture<bool> zipping = poolJob([memosFolder, zipPath] { return !memosFolder.isEmpty() && zipFolder(memosFolder, zipPath); });
    const bool zipMade = co_await std::move(zipping);

    // Taken just before the drop: what counts as new, and so what is put back, is the difference
    // from this set.
    const QSet<QString> idsBefore = libraryMemoIDs(songs);
    const QString downloads = realHomeFolder() + QStringLiteral("/Downloads");
    const std::optional<qsizetype> downloadsBefore = entryCount(downloads);
    const qsizetype toastsBefore = app.cornerCards().toastHistory().size();
    QCoro::Task<void> intake = app.importModel().importDroppedFiles({zipPath});
    co_await std::move(intake);
    // Waits for at least three, for up to 20 seconds. The exact count is tested after a further
    // pause, in which a fourth could still turn up.
    QCoro::Task<bool> arrivedWait = waitUntil(20, [&app, idsBefore] { return atLeastThreeNewMemos(app, idsBefore); }, &app);
    co_await std::move(arrivedWait);
    co_await pause(800, &app);
    const QList<Memo> newMemos = memosNotIn(songs.allMemos(), idsBefore);
    const bool keptInside = allInImportedFolder(newMemos, importedFolderPath());
    const QString said = toastsSince(app.cornerCards().toastHistory(), toastsBefore).join(QStringLiteral(" | "));
    const std::optional<qsizetype> downloadsAfter = entryCount(downloads);
    // Two empty optionals are equal, so a Downloads folder that can't be listed either time counts
    // as unchanged; one that is listed only once doesn't.
    const bool nothingUnpacked = downloadsBefore.has_value() == downloadsAfter.has_value() && downloadsBefore == downloadsAfter;
    checks.note(QStringLiteral("a zip (made: ") + importTF(tonesMade && zipMade) +
                    QStringLiteral(") with 3 recordings in nested folders, a text file and a broken recording: ") +
                    QString::number(newMemos.size()) + QStringLiteral(" memos came in, each kept in Vellory's own storage (") +
                    importTF(keptInside) + QStringLiteral("), nothing unpacked into Downloads (") + importTF(nothingUnpacked) +
                    QStringLiteral("); it said \"") + said + QStringLiteral("\""),
                tonesMade && zipMade && newMemos.size() == 3 && keptInside && nothingUnpacked && said.contains(QLatin1Char('3')));

    // Only the copies in the Imported folder are the check's to remove.
    const QString leftAlone = putBackImportedMemos(newMemos, importedFolderPath(), [](const QString &path) { return moveToTrash(path); });
    if (!leftAlone.isEmpty())
        checks.add(leftAlone);
    if (!zipRoot.isEmpty())
        removeTreeNoFollow(zipRoot);
    // The sources are read again now that the files have been trashed, ahead of the comparison of
    // the library at the end.
    QCoro::Task<void> refresh = app.importModel().refreshFromSources(false);
    co_await std::move(refresh);
    co_await pause(600, &app);

    const Result<QString> brokenFolder = makeTempFolder(QStringLiteral("s26-broken-"));
    const QString brokenPath = brokenFolder ? *brokenFolder + QStringLiteral("/broken only ") + number + QStringLiteral(".m4a") : QString();
    if (!brokenPath.isEmpty())
        writeText(brokenPath, "this only looks like one");
    const qsizetype toastsMark = app.cornerCards().toastHistory().size();
    QCoro::Task<void> brokenIntake = app.importModel().importDroppedFiles({brokenPath});
    co_await std::move(brokenIntake);
    co_await pause(800, &app);
    const QStringList added = toastsSince(app.cornerCards().toastHistory(), toastsMark);
    // The newest toast of this drop; if the history didn't grow, the one showing now. With neither
    // the text is empty, and the note below fails.
    const QString answer = !added.isEmpty() ? added.last() : app.cornerCards().toast().value_or(QString());
    if (brokenFolder)
        removeTreeNoFollow(*brokenFolder);
    checks.note(QStringLiteral("step 29: a drop of only a broken recording says \"") + answer + QStringLiteral("\""),
                answer == QStringLiteral("Nothing added. 1 file couldn\u2019t be read."));
    // Catches both a memo that came in with the broken file and one from the zip that wasn't
    // removed.
    const bool same = libraryMemoIDs(songs) == idsBefore;
    checks.note(QStringLiteral("the library is as it was found (") + importTF(same) + QStringLiteral(")"), same);

    const bool holds = checks.report(QStringLiteral("Import test"));
    clearImportHooks();
    co_return holds;
}

} // namespace vellory
