/*
 * Makes five changes a user could make, puts an older version's connections file in place, runs
 * the connections pass and checks that the changes are still there. checkUpgrade drives it;
 * noteChanges looks at the same five facts before and after, through the ids kept in UpgradeRun.
 * The order matters: the undo floor is set before the first change, the older file is written only
 * after the changes are noted, and putting back comes last. The model is tested again after each
 * wait, since it may be gone by then.
 */
#include "selfcheck/session22/upgrade_check.h"

#include "app/sheet_window.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace vellory {
namespace {

const QString kConnectionsName = QStringLiteral("connections.json");
const QString kUpgradeSongName = QStringLiteral("Upgrade Test Song");
const QString kUpgradeMemoName = QStringLiteral("Upgrade test take");

// No sheet is counted twice: the first loop takes the top-level ones, the second only those
// embedded in another widget.
int visibleSheets()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<SheetWindow *>(w) && w->isVisible())
            ++count;
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<SheetWindow *>(w) && w->isVisible() && !w->isWindow())
            ++count;
    return count;
}

bool mainWindowHasSheet()
{
    QWidget *main = mainWindowForTests();
    if (!main)
        return false;
    const QList<SheetWindow *> sheets = main->findChildren<SheetWindow *>();
    return std::any_of(sheets.cbegin(), sheets.cend(), [](const SheetWindow *s) { return s->isVisible(); });
}

// The id comes from the kind and the two memo ids alone, so cards for the same pair share it
// whatever their songs, text or months. checkUpgrade relies on this to look up the answer's id
// before it makes the real card.
Connection madeUpCard(const QString &memoA, const QString &memoB, const QUuid &songA, const QUuid &songB,
                      const QString &when, qint64 months)
{
    Connection card;
    card.kind = Connection::memoToMemo;
    card.id = Connection::makeID(card.kind, memoA, memoB);
    card.memoA = memoA;
    card.memoB = memoB;
    card.songA = songA;
    card.songB = songB;
    card.score = 1.0;
    card.reasons = {QStringLiteral("Same chords")};
    card.when = when;
    card.monthsApart = months;
    return card;
}

// Holds ids, not copies of songs and memos, so both rounds of noteChanges read the model's present
// state. It must be filled, the card included, before the first round.
struct UpgradeRun
{
    QUuid joinedSong, namedSong;
    QString joined, removed, namedMemo;
    Connection card;
};

// The five changes, checked the same way before and after the update.
void noteChanges(const QString &prefix, AppModel &model, const UpgradeRun &run, QStringList &notes, bool &holds)
{
    SongsModel &songs = model.songs();
    const QList<Song> &state = songs.state().songs;
    // The first song that lists the memo decides, so a memo that ended up in another song fails
    // just as one in no song does.
    const auto holder = std::find_if(state.cbegin(), state.cend(), [&](const Song &s) { return s.memoIDs.contains(run.joined); });
    noteCheck(prefix + QStringLiteral("the joined memo is in its song"), holder != state.cend() && holder->id == run.joinedSong,
              notes, holds);
    noteCheck(prefix + QStringLiteral("the song has the name it was given"), songs.songName(run.namedSong) == kUpgradeSongName,
              notes, holds);
    noteCheck(prefix + QStringLiteral("the memo has the name it was given"),
              songs.names().value(run.namedMemo) == kUpgradeMemoName, notes, holds);
    const ConnectionsFile &file = model.relations().connectionsFile();
    // A set ignores order, so a card for the same two memos with A and B swapped, or under another
    // id, still counts as not gone.
    const QSet<QString> pair{run.card.memoA, run.card.memoB};
    const bool cardGone = std::none_of(file.connections.cbegin(), file.connections.cend(), [&](const Connection &c) {
        return c.id == run.card.id || QSet<QString>{c.memoA, c.memoB} == pair;
    });
    noteCheck(prefix + QStringLiteral("'Not the same' is on file and its card is gone"),
              file.notTheSame.contains(run.card.id) && cardGone, notes, holds);
    const QList<Memo> all = songs.allMemos();
    noteCheck(prefix + QStringLiteral("the removed memo is out"),
              songs.removedIDs().contains(run.removed) &&
                  std::none_of(all.cbegin(), all.cend(), [&](const Memo &m) { return m.id == run.removed; }),
              notes, holds);
}

} // namespace

void sortSongsLargestFirst(QList<Song> &songs)
{
    // Songs B, C and A with 5, 2 and 5 memos come out as A, B, C.
    std::stable_sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) {
        if (a.memoIDs.size() != b.memoIDs.size())
            return a.memoIDs.size() > b.memoIDs.size();
        return a.name < b.name;
    });
}

ConnectionsFile olderConnectionsFile(const Connection &oldCard, const QStringList &notTheSame, QStringList memoIDs)
{
    ConnectionsFile older;
    older.version = 4;
    older.connections = {oldCard};
    older.notTheSame = notTheSame;
    std::sort(memoIDs.begin(), memoIDs.end());
    older.settled = memoIDs;
    return older;
}

ConnectionsFile upgradedConnectionsFile(const QByteArray &bytes, const QString &location)
{
    // The version is set only after the read, so readConnectionsFile gets the bytes with the
    // version they were written with.
    ConnectionsFile file = readConnectionsFile(bytes, location);
    file.version = ConnectionsFile::kVersion;
    return file;
}

QCoro::Task<bool> checkUpgrade(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QStringList notes;
    bool holds = true;
    model.memoListArea().clearTicks();
    model.setDetail(std::nullopt);
    model.navigation().showTab(AppTab::all);
    SongsModel &songs = model.songs();
    // A copy, so sorting leaves the model's own order alone and the picks below stay fixed while
    // the songs change.
    QList<Song> biggest = songs.state().songs;
    sortSongsLargestFirst(biggest);
    const QList<Memo> loose = songs.memosOfSong(SongsModel::looseIdeasID());
    // The three songs each need a memo: one to join to, one to name, one whose memo is named. Of
    // the two loose memos one is joined and one removed. This is tested before the first edit, so
    // a library too small has nothing to undo.
    if (biggest.size() < 3 || loose.size() < 2 || biggest[0].memoIDs.isEmpty() || biggest[1].memoIDs.isEmpty() ||
        biggest[2].memoIDs.isEmpty()) {
        harnessNote(QStringLiteral("Upgrade test: the made up library hasn't 3 songs and 2 loose memos. Holds: false"));
        co_return false;
    }
    // Must stand before the first edit, as it marks how far the undos at the end go back.
    const UndoFloor floor(songs);
    UpgradeRun run;
    run.joined = loose[0].id;
    run.removed = loose[1].id;
    run.joinedSong = biggest[0].id;
    run.namedSong = biggest[1].id;
    run.namedMemo = biggest[2].memoIDs.first();
    const QString partner = biggest[0].memoIDs.first();
    // If the library already held this answer, putting back must leave it there.
    const bool answerWasThere = model.relations().connectionsFile().notTheSame.contains(
        madeUpCard(biggest[1].memoIDs.first(), biggest[2].memoIDs.last(), biggest[1].id, biggest[2].id, {}, 0).id);

    // The partner already belongs to the largest song, so the link is expected to bring the loose
    // memo into that song.
    model.relations().linkMemos({run.joined, partner});
    co_await pause(500);
    if (!app)
        co_return false;
    songs.renameSong(run.namedSong, kUpgradeSongName);
    songs.renameMemo(run.namedMemo, kUpgradeMemoName);
    run.card = madeUpCard(biggest[1].memoIDs.first(), biggest[2].memoIDs.last(), biggest[1].id, biggest[2].id,
                          QStringLiteral("Recorded 2 months apart"), 2);
    // The card goes on file first, so that "Not the same" is answered about a card that is there.
    ConnectionsFile withCard = model.relations().connectionsFile();
    withCard.connections.prepend(run.card);
    model.relations().setConnectionsFile(withCard);
    model.relations().connections().notTheSame(run.card);
    model.songsPage().removeFromApp({run.removed});
    co_await pause(700);
    if (!app)
        co_return false;
    noteChanges(QStringLiteral("Before: "), model, run, notes, holds);

    // Joins the largest song with the third, while run.card joins the second with the third. The
    // two cards thus differ even when the third song has one memo, which is then both its first
    // and its last.
    const Connection oldCard = madeUpCard(partner, run.namedMemo, biggest[0].id, biggest[2].id, QString(), 0);
    const QStringList written = model.relations().connectionsFile().notTheSame;
    QStringList everyMemo;
    for (const Memo &memo : songs.allMemos())
        everyMemo << memo.id;
    // Written out and read back, so the check covers the file's bytes and not only the struct in
    // memory.
    saveStateFile(olderConnectionsFile(oldCard, written, everyMemo), kConnectionsName);
    QFile back(stateFileLocation(kConnectionsName));
    const QByteArray bytes = back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
    const ConnectionsFile upgraded = upgradedConnectionsFile(bytes, stateFileLocation(kConnectionsName));
    noteCheck(QStringLiteral("An older version's file is read: its cards are to be worked out again, its 'Not the same' "
                             "answers kept"),
              upgraded.connections.isEmpty() && !upgraded.settled && upgraded.notTheSame == written, notes, holds);
    model.relations().setConnectionsFile(upgraded);
    // Sheets already open are allowed for in this count; the main window, though, must show none
    // after the pass.
    const int sheetsBefore = visibleSheets();

    co_await model.relations().connections().checkConnections();
    if (!app)
        co_return false;
    model.relations().connections().markConnectionsSettled();
    co_await pause(600);
    if (!app)
        co_return false;
    noteCheck(QStringLiteral("The pass asked nothing (no sheet, no question)"),
              visibleSheets() == sheetsBefore && !mainWindowHasSheet(), notes, holds);
    const QList<Connection> &after = model.relations().connectionsFile().connections;
    noteCheck(QStringLiteral("The older version's own card is gone (worked out again, not carried over)"),
              std::none_of(after.cbegin(), after.cend(), [&](const Connection &c) { return c.id == oldCard.id; }), notes,
              holds);
    // Read from disk afresh, since the model could be right and the file not. Settled alone would
    // prove little: the older file was written with it set too.
    QFile onDisk(stateFileLocation(kConnectionsName));
    const QByteArray diskBytes = onDisk.open(QIODevice::ReadOnly) ? onDisk.readAll() : QByteArray();
    const Result<ConnectionsFile> decoded = decodeStateJson<ConnectionsFile>(diskBytes);
    noteCheck(QStringLiteral("The file on disk is this version's, and settled"),
              decoded && decoded.value().version == ConnectionsFile::kVersion && decoded.value().settled.has_value(), notes,
              holds);
    noteChanges(QStringLiteral("After: "), model, run, notes, holds);

    // Put back only what the check did: its own undo steps, and its own "Not the same"
    // answer. The connections the pass worked out are the library's own.
    while (app && !floor.reached(songs)) {
        // A zero means no undo was done; without this stop the loop could go on for ever short of
        // the floor.
        if (floor.undoToFloor(songs) == 0)
            break;
        co_await pause(250);
    }
    if (!app)
        co_return false;
    ConnectionsFile putBack = model.relations().connectionsFile();
    if (!answerWasThere)
        putBack.notTheSame.removeAll(run.card.id);
    model.relations().setConnectionsFile(putBack);
    saveStateFile(putBack, kConnectionsName);
    const QList<Memo> looseNow = songs.memosOfSong(SongsModel::looseIdeasID());
    // Judges the undos by the four song and memo edits: the removed memo back, both test names
    // gone, the joined memo loose again.
    const bool restored = !songs.removedIDs().contains(run.removed) &&
                          songs.names().value(run.namedMemo) != kUpgradeMemoName &&
                          songs.songName(run.namedSong) != kUpgradeSongName &&
                          std::any_of(looseNow.cbegin(), looseNow.cend(), [&](const Memo &m) { return m.id == run.joined; });
    noteCheck(QStringLiteral("Put back as it was"), restored, notes, holds);
    harnessNote(resultLine(QStringLiteral("Upgrade test"), notes, holds));
    model.navigation().showTab(AppTab::home);
    co_return holds;
}

} // namespace vellory
