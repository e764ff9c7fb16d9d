#pragma once
// The help finish check: a song lacking a core part, a loose memo made to look like that
// part and a second song whose memos are planted as sounding like it; the computed ideas,
// the song header's Help me finish button, its side panel's rows (play, Add with the toast's
// Undo, Not this one, Show me more), Escape, a memo's "What fits this?" row and Home's Help
// me finish. Part overrides and pair scores are put back; parts.json is written from the
// saved overrides. Main thread.
#include "library/memo.h"
#include "study/help_finish.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class SongsModel;
class UndoFloor;

// One finding: its text and whether it held.
struct LaterNote
{
    QString text;
    bool holds = false;
};

// What the choice reads of the library: the unfinished songs in sidebar order (Loose ideas
// and finished songs left out) with their memos oldest first and the core parts their needs
// line asks for, and the loose memos oldest first.
struct HelpFinishLibrary
{
    struct Song
    {
        QUuid id;
        QList<Memo> memos;
        QStringList missing; // core parts, in core part order
    };
    QList<Song> songs;
    QList<Memo> loose;
    std::function<QStringList(const Memo &)> parts;
};

struct HelpFinishFixtures
{
    QUuid song;
    QString part;
    Memo looseMemo;
    QUuid otherSong;
    Memo songMemo;
    Memo otherMemo;
    Memo keeper;
    bool otherMemoHadPart = false;
};

// The first song lacking a core part with two memos or more, the first loose memo free of
// parts, the first other song with two memos or more, and their memos; none when one of the
// three is missing.
std::optional<HelpFinishFixtures> chooseHelpFinishFixtures(const HelpFinishLibrary &library);
// The part the keeper is given: "Chorus" for "Verse", else "Verse".
QString keeperPartFor(const QString &part);
// The overrides the check plants over `saved`: the loose memo as the part, the other memo as
// "Other takes" when it holds other parts, the keeper as the keeper's part.
QMap<QString, QString> plantedOverrides(const QMap<QString, QString> &saved, const HelpFinishFixtures &fixtures,
                                        const QStringList &otherMemoParts);

// Notes 1 and 2: the computed ideas' first part section and the more list.
LaterNote helpFinishSectionNote(const HelpFinishIdeas &ideas, const HelpFinishFixtures &fixtures,
                                const QString &songName, const QHash<QString, Memo> &memos);
LaterNote helpFinishMoreNote(const HelpFinishIdeas &ideas, const HelpFinishFixtures &fixtures,
                             const QHash<QString, Memo> &memos);

// Note 3: the header's button against Sort (none for a missing mark), the count, the
// needs line and its chips.
struct HelpFinishHeader
{
    std::optional<QRectF> button;
    std::optional<QRectF> sort;
    bool countShown = false;
    bool needsShown = false;
    int chips = 0;
    int waiting = 0;
};
LaterNote helpFinishHeaderNote(const HelpFinishHeader &header);

// Note 4: the loose idea's row above the other song's memo's row.
LaterNote helpFinishRowsNote(bool opened, const std::optional<QRectF> &looseRow, const std::optional<QRectF> &otherRow,
                             const QString &songName, const QString &otherSongName);
// Note 5: the parts with nothing, the line of the first (or of `part` when none).
LaterNote helpFinishNothingNote(const QList<HelpFinishIdeas::Section> &sections, const QString &part, bool marksShown);

// Note 7: Add, the toast and its Undo.
struct HelpFinishAdd
{
    bool moved = false;
    bool hasPart = false;
    QString toast;
    bool hadToken = false;
    bool undone = false;
    bool partNow = false; // the other memo holds the part after the undo
};
LaterNote helpFinishAddNote(const HelpFinishAdd &add, const HelpFinishFixtures &fixtures, const QString &songName,
                            const QString &otherSongName);
// Note 8: Not this one.
LaterNote helpFinishNotThisNote(bool hidden, bool rowGone, bool inMore);

// Takes back the newest step of the songs model only when the run made it (it is newer
// than the run's floor); gives whether it undid one. A user's own step stays.
bool undoRunStep(SongsModel &songs, const UndoFloor &runFloor);

// The check: reports "Help finish test" and gives whether every note held. No main window:
// false, with no note.
QCoro::Task<bool> helpFinishCheck(AppModel &app);

} // namespace vellory
