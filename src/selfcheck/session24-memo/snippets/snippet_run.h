#pragma once
// What the snippet check's three stretches share: the values its set-up picked and what the
// earlier steps made. Main thread.
#include "library/memo.h"
#include "selfcheck/examples/checks.h"
#include "songs/song.h"
#include "study/marks_file.h"

#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class Player;

struct SnippetRun
{
    AppModel &app;
    QPointer<QWidget> window;
    Session24Tests::Checks checks;
    Song firstSong;
    Song secondSong;
    Memo memo;
    Memo looseMemo;
    QString folder; // the check's own private folder; empty when it could not be made
    qsizetype songSnippetsBefore = 0;
    MarksFile kept;
    Snippet first;
    std::optional<Snippet> second;
    std::optional<QRectF> shelfFrame;
    // What the put-back takes back: the snippets the run made or changed, and the songs
    // whose shelf order it moved.
    QSet<QUuid> touched;
    QStringList songKeys;
};

inline const QString kSnippetTitle = QStringLiteral("Snippet test");

// A UUID as mark ids and keys write it: upper case, dashes, no braces.
QString snippetIdText(const QUuid &id);
QString snippetTrueFalse(bool value);
Player *snippetRealPlayer(AppModel &app);
QList<QUuid> snippetIds(const QList<Snippet> &snippets);

// The folder goes, the memo screen closes, the player unloads and the test switches clear;
// the run's own changes of the marks are taken back (one undo step, none when nothing
// differs) and Home shows.
void cleanUpSnippetCheck(SnippetRun &run);

// The song's shelf, drops on it, the empty shelf of the second song and the paste.
QCoro::Task<> snippetShelfSteps(SnippetRun &run);
// Playing, labels, delete and undo, order, Play all, export, refusals, the loose memo,
// removal, trimming and the recording; then the report and the clean-up. Gives holds.
QCoro::Task<bool> snippetFinishSteps(SnippetRun &run);

} // namespace vellory
