/*
 * Copies three recordings into the folder the app reads, on a pool thread, while the coroutine
 * polls for them as memos and then judges how they came in. The writer hands back finish times by
 * file name, the poll records when a name was found and whether it was marked, and the arrival
 * trace supplies first reads and take counts; these meet in one ArrivalSeen per file. After this
 * common part the check splits on the keepNewMemosTidy setting: off expects memos left as they
 * were among the loose ideas, on waits for the hearing to end, looks for the filing toast and
 * tries its undo. The trace has to be on before the writer starts.
 */
#include "selfcheck/sessions18and19/arrival_check.h"

#include "library/arrival_trace.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/arrivals/arrival_texts.h"
#include "model/arrivals/arrivals_model.h"
#include "model/connections/connections_ui.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/fixture_library.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/sessions18and19/session18.h"
#include "selfcheck/sessions18and19/wrapped_check.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"
#include "model/cornercards/corner_cards_model.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

namespace vellory {
namespace {

QString arrivalFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Off the main thread: the three files, each its own way; the finish times by name.
QHash<QString, QDateTime> writeArrivalFixtures(const QStringList &sources, const QString &folder, const QStringList &names)
{
    QHash<QString, QDateTime> finished;
    QList<QByteArray> bytes;
    for (const QString &source : sources) {
        QFile file(source);
        if (file.open(QIODevice::ReadOnly))
            bytes << file.readAll();
    }
    // A source that couldn't be opened leaves fewer than three byte arrays. The empty result then
    // carries no finish times, so arrivalPiece calls the files "never arrived" and arrivalHolds
    // refuses them.
    if (bytes.size() != 3 || names.size() != 3)
        return finished;
    const QDir dir(folder);
    {
        // The file lives in its own block so that its destructor has flushed and closed it before
        // the finish time below is taken; otherwise the stamp could come before the last bytes.
        QFile first(dir.filePath(names[0]));
        if (first.open(QIODevice::WriteOnly | QIODevice::Truncate))
            first.write(bytes[0]);
    }
    finished.insert(names[0], QDateTime::currentDateTime());
    {
        // Written elsewhere, then moved in: the file shows up whole. A private name, made
        // by the system, so nothing else's file in the temporary folder is touched.
        QTemporaryFile staged(QDir::tempPath() + QStringLiteral("/arrival-XXXXXX.m4a"));
        if (staged.open()) {
            staged.write(bytes[1]);
            // Closed before the move, so that the bytes held in the buffer are on disk when the
            // file appears under its new name.
            staged.close();
            // This static rename tells the QTemporaryFile nothing, so it still holds the old path.
            // After a move there is nothing there to clear up; after a failed one auto-remove
            // stays on and the staged file goes.
            if (QFile::rename(staged.fileName(), dir.filePath(names[1])))
                staged.setAutoRemove(false);
        }
    }
    finished.insert(names[1], QDateTime::currentDateTime());
    QFile third(dir.filePath(names[2]));
    if (third.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QByteArray &all = bytes[2];
        // At least one byte, because a file under 16 bytes would give a step of 0 and the loop
        // would never end. 1000 bytes give a step of 62: sixteen pieces, then a last one of 8
        // bytes, with sixteen pauses or 4 s in all.
        const qsizetype piece = std::max<qsizetype>(1, all.size() / 16);
        for (qsizetype at = 0; at < all.size(); at += piece) {
            third.write(all.mid(at, piece));
            // Without the flush the pieces could gather in QFile's buffer, and the folder wouldn't
            // show a file that grows between the pauses.
            third.flush();
            // No pause after the last piece, so the finish time follows the last write closely.
            if (at + piece < all.size())
                QThread::msleep(250);
        }
        third.close();
    }
    finished.insert(names[2], QDateTime::currentDateTime());
    return finished;
}

// The name goes into the first file's name, and the filing toast and the memo's song are later
// compared with it. On a tie the earlier song stays: sizes 4, 7, 7 pick the second. An empty
// library gets a fixed name.
QString busiestSongName(AppModel &app)
{
    const QList<Song> &songs = app.songs().state().songs;
    if (songs.isEmpty())
        return QStringLiteral("Porch Light");
    const Song *pick = &songs.first();
    for (const Song &song : songs)
        if (song.memoIDs.size() > pick->memoIDs.size())
            pick = &song;
    return pick->name;
}

QString whereLine(const QString &id, AppModel &app)
{
    const QHash<QString, Memo> &memos = app.songs().memos();
    const auto memo = memos.constFind(id);
    // A memo that has left the library reads "gone"; one without an entry in the song map is put
    // down under the loose ideas name.
    const QString title = memo == memos.cend() ? QStringLiteral("gone") : memo->title;
    return title + QStringLiteral(" in ") + app.songs().songNameByMemo().value(id, SongPages::looseIdeasName());
}

// Texts quoted with quotes and backslashes escaped.
QString escapedList(const QStringList &texts)
{
    QStringList out;
    for (QString text : texts) {
        // Backslashes go first. The other way round, the backslash just added before a quote would
        // be doubled too, and the quote would end the text early.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out << QLatin1Char('"') + text + QLatin1Char('"');
    }
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

bool arrivalHolds(const ArrivalSeen &file)
{
    if (!file.finished || !file.seen)
        return false;
    // Positive when the memo was found after the finish: 12:00:00.0 and 12:00:01.2 give 1.2. A
    // memo found while its file was still being written gives a negative delay and fails below.
    const double delay = double(file.finished->msecsTo(*file.seen)) / 1000.0;
    // A file with no recorded read fails as well, since nothing then shows that the reader waited
    // for the finish.
    const bool notEarly = file.firstRead && *file.firstRead >= *file.finished;
    return delay >= 0 && delay <= 5.0 && notEarly && file.taken == 1;
}

QString arrivalPiece(const ArrivalSeen &file)
{
    if (!file.finished || !file.seen)
        return file.name + QStringLiteral(": never arrived");
    // The note rounds to a tenth while arrivalHolds compares the full value, so a delay of 5.04 s
    // prints as 5.0 and still fails.
    const double delay = double(file.finished->msecsTo(*file.seen)) / 1000.0;
    const QString first = file.firstRead
                              ? QString::asprintf("%.1f", double(file.finished->msecsTo(*file.firstRead)) / 1000.0)
                              : QStringLiteral("never");
    return file.name + QString::asprintf(": in %.1f s after it finished, first read ", delay) + first +
           QStringLiteral(" s after, taken %1 time").arg(file.taken) + (file.taken == 1 ? QString() : QStringLiteral("s"));
}

QList<Memo> arrivalSources(AppModel &app)
{
    QList<Memo> out;
    for (const Memo &memo : app.songs().allMemos()) {
        if (out.size() == 3)
            break;
        // A memo of unknown length is passed over like a short one. Fewer than three may come
        // back, and arrivalTest gives up on that before it writes.
        if (memo.duration && *memo.duration > 6.0 && !app.goodBitsModel().junkReasons().contains(memo.id))
            out << memo;
    }
    return out;
}

QCoro::Task<std::optional<bool>> arrivalTest(AppModel &model)
{
    // The coroutine sleeps many times and the app can go meanwhile. The QPointer turns null then,
    // which the reference can't show, so it is looked at again after a wait before the app is
    // used.
    QPointer<AppModel> app = &model;
    const std::optional<QString> folder = model.folder();
    if (!folder)
        co_return false;
    // It writes three recordings and leaves them: only into a library made for the checks.
    if (!isMarkedFixtureLibrary(*folder)) {
        reportSkipped(QString::fromLatin1(kArrivalClaim),
                      QStringLiteral("the Recordings folder is not a fixture library, and the check would leave its recordings there"));
        co_return std::nullopt;
    }
    setArrivalTraceOn(true);
    model.navigation().showTab(AppTab::home);
    // Read once, before the waits, so that the note and the branch taken below go by the same
    // value even if the setting changes during the run.
    const bool tidy = Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy"));
    const QList<Memo> sources = arrivalSources(model);
    if (sources.size() < 3)
        co_return false;
    const int r = int(QRandomGenerator::system()->bounded(100, 1000));
    const QString song = busiestSongName(model);
    // With 427 drawn and the song "Porch Light" the names are "Porch Light chorus 94271.m4a", "New
    // Recording 94272.m4a" and "New Recording 94273.m4a". The last digit is joined on after arg(),
    // because "%11" in one literal would be read as marker 11. The song's name is in the first
    // file name alone.
    const QStringList names{song + QStringLiteral(" chorus 9%1").arg(r) + QStringLiteral("1.m4a"),
                            QStringLiteral("New Recording 9%1").arg(r) + QStringLiteral("2.m4a"),
                            QStringLiteral("New Recording 9%1").arg(r) + QStringLiteral("3.m4a")};
    // Both counts are taken before the writer starts: the memo count must later have grown by
    // exactly three, and the toast count marks where this run's toasts begin.
    const qsizetype memosAtStart = model.songs().memos().size();
    const qsizetype toastsAtStart = model.cornerCards().toastHistory().size();
    const QStringList sourcePaths{sources[0].url, sources[1].url, sources[2].url};
    // Captured by value: the coroutine can end early while the pool thread is still writing, so
    // the writer mustn't lean on strings in this frame.
    QFuture<QHash<QString, QDateTime>> writing =
        QtConcurrent::run([sourcePaths, dir = *folder, names] { return writeArrivalFixtures(sourcePaths, dir, names); });
    QHash<QString, QDateTime> seenAt;
    QHash<QString, bool> markedAtOnce;
    const QDateTime started = QDateTime::currentDateTime();
    // Looks about every 50 ms, which is how late a found time may run, and gives up after 25 s.
    // The slow file is still being written during these looks, so a memo made too early is caught.
    while (seenAt.size() < 3 && started.msecsTo(QDateTime::currentDateTime()) < 25000) {
        if (!app)
            co_return false;
        for (const QString &name : names) {
            if (seenAt.contains(name) || !app->songs().memos().contains(name))
                continue;
            seenAt.insert(name, QDateTime::currentDateTime());
            // Noted at the same look that finds the memo, because the mark may be gone once the
            // recording has been heard.
            markedAtOnce.insert(name, app->arrivals().arrivals().contains(name));
        }
        co_await pause(50);
    }
    // Awaited even when the looks ran out, so that the finish times are complete before they are
    // judged. Awaiting suspends the coroutine and leaves the event loop running.
    const QHash<QString, QDateTime> finishedAt = co_await writing;
    if (!app)
        co_return false;

    bool ok = seenAt.size() == 3;
    QStringList pieces;
    for (const QString &name : names) {
        ArrivalSeen file{name};
        // A time that is missing stays empty rather than becoming an invalid date, and
        // arrivalHolds and arrivalPiece both test for that.
        if (finishedAt.contains(name))
            file.finished = finishedAt.value(name);
        if (seenAt.contains(name))
            file.seen = seenAt.value(name);
        file.firstRead = firstReadDate(name);
        file.taken = arrivalTakeCount(name);
        pieces << arrivalPiece(file);
        ok = ok && arrivalHolds(file);
    }
    // The first five memos stand for Latest here. The three new ones may be in any order among
    // them, with room for two others.
    const QList<Memo> newest = app->songs().allMemos().mid(0, 5);
    bool inLatest = !newest.isEmpty();
    for (const QString &name : names)
        inLatest = inLatest && std::any_of(newest.cbegin(), newest.cend(), [&](const Memo &m) { return m.id == name; });
    const qsizetype after = app->songs().memos().size();
    const QString checked = lastCheckedText(app->lastChecked(), app->clock().now());
    harnessNote(QStringLiteral("Arrival test (sort and name ") + (tidy ? QStringLiteral("on") : QStringLiteral("off")) +
                QStringLiteral("): ") + pieces.join(QStringLiteral("; ")) + QStringLiteral(". In Latest on Home: ") +
                arrivalFlag(inLatest) + QStringLiteral(". Memos %1 to %2. ").arg(memosAtStart).arg(after) + checked);
    // Shared by both branches below. From 40 memos it must be 43: 42 means one is missing, 44 that
    // something else came in or one was doubled.
    const bool firstPass = ok && inLatest && after == memosAtStart + 3 &&
                           lastCheckedText(app->lastChecked(), app->clock().now()) == QLatin1String("Last checked just now.");

    if (!tidy) {
        co_await pause(1000);
        if (!app)
            co_return false;
        // With 5 toasts at the start and 7 now, this takes the last two, so older toasts can't
        // satisfy the test.
        const QStringList newToasts = app->cornerCards().toastHistory().mid(toastsAtStart);
        const QList<Memo> loose = app->songs().memosOfSong(SongPages::looseIdeasID());
        bool looseOK = true;
        for (const QString &name : names) {
            const auto memo = app->songs().memos().constFind(name);
            // Left alone means both: the title is still the original one, and the memo is listed
            // among the loose ideas.
            looseOK = looseOK && memo != app->songs().memos().cend() && memo->title == memo->originalTitle &&
                      std::any_of(loose.cbegin(), loose.cend(), [&](const Memo &m) { return m.id == name; });
        }
        const bool addedToLoose = std::any_of(newToasts.cbegin(), newToasts.cend(), [](const QString &t) {
            return t.endsWith(QLatin1String("added to Loose ideas."));
        });
        const bool noneMarked = app->arrivals().arrivals().isEmpty();
        harnessNote(QStringLiteral("Arrival test, setting off: unnamed and in Loose ideas ") + arrivalFlag(looseOK) +
                    QStringLiteral("; toasts ") + escapedList(newToasts) + QStringLiteral("; none marked Listening ") +
                    arrivalFlag(noneMarked));
        co_return addedToLoose && firstPass && looseOK && noneMarked;
    }

    bool markedAll = true;
    // A file that never turned up has no entry and counts as not marked.
    for (const QString &name : names)
        markedAll = markedAll && markedAtOnce.value(name, false);
    // Up to 600 looks of 250 ms, 150 s in all. Running out doesn't end the check; marks still left
    // then fail it in the final verdict.
    for (int look = 0; look < 600; ++look) {
        if (!app)
            co_return false;
        if (app->arrivals().arrivals().isEmpty() && app->listener().isIdle())
            break;
        co_await pause(250);
    }
    co_await pause(1000);
    if (!app)
        co_return false;
    const QStringList newToasts = app->cornerCards().toastHistory().mid(toastsAtStart);
    const QHash<QString, QString> songOf = app->songs().songNameByMemo();
    const bool announced = std::any_of(newToasts.cbegin(), newToasts.cend(), [](const QString &t) {
        return t.startsWith(QLatin1String("New recording")) || t.contains(QLatin1String("new recordings"));
    });
    const bool filedText = std::any_of(newToasts.cbegin(), newToasts.cend(),
                                       [&](const QString &t) { return t.contains(QStringLiteral("filed under ") + song); });
    // Filing is judged by the first file, whose name holds the song's name. Where the other two
    // ended up shows in the note.
    const bool filedOK = announced && filedText && songOf.value(names[0]) == song;
    QStringList now;
    for (const QString &name : names)
        now << whereLine(name, *app);
    bool heard = true;
    for (const QString &name : names)
        heard = heard && app->listener().keptLabels().contains(name);
    // Stays true when the toast offers no token, as there is then no undo to judge.
    bool putBack = true;
    const std::optional<ToastAction> action = app->connectionsUI().toastAction();
    if (action && action->token) {
        // Gathered before the undo, because afterwards a memo that was put back looks just like
        // one that was never named or filed.
        QStringList touched;
        for (const QString &name : names) {
            const auto memo = app->songs().memos().constFind(name);
            if (memo != app->songs().memos().cend() && (memo->title != memo->originalTitle || songOf.contains(name)))
                touched << name;
        }
        app->cornerCards().undoFromToast(*action->token);
        co_await pause(300);
        if (!app)
            co_return false;
        const QHash<QString, QString> songNow = app->songs().songNameByMemo();
        // One memo put back is enough, but it needs both its original title and no song. With
        // nothing touched, any_of over the empty list gives false.
        putBack = std::any_of(touched.cbegin(), touched.cend(), [&](const QString &name) {
            const auto memo = app->songs().memos().constFind(name);
            return memo != app->songs().memos().cend() && memo->title == memo->originalTitle && !songNow.contains(name);
        });
    }
    harnessNote(QStringLiteral("Arrival test, after hearing: Listening shown at once ") + arrivalFlag(markedAll) +
                QStringLiteral("; toasts ") + escapedList(newToasts) + QStringLiteral("; now ") + escapedList(now) +
                QStringLiteral("; heard ") + arrivalFlag(heard) + QStringLiteral("; undo put one back ") + arrivalFlag(putBack));
    co_return heard && putBack && markedAll && firstPass && filedOK && app->arrivals().arrivals().isEmpty();
}

} // namespace vellory
