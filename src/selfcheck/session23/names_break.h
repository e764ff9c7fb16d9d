#pragma once
// The names break: puts the library into the state an earlier build's bad mass rename left
// (bad names, song names under the old rules, the repair not yet run) and records what it did
// in names-broken.json for the next launch's repair check. Then the flow ends the app.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace Session23Tests {

// Words as one piece: apostrophes removed, each word's first letter upper-cased, no separator.
QString joinedAsPiece(const QStringList &words);

// What the break knows of one memo when it picks its entry.
struct BreakMemo
{
    QString title;     // the memo's original title
    QString piece;     // its song's name in the copy as one piece; empty in no song
    bool wildWithTidy = false;
    std::optional<QString> tidyName;
    bool inOrla = false; // in the song "Orla"
};
struct BreakEntry
{
    bool fine = false; // a good name (else a bad one)
    QString name;
    bool oldSong = false; // the memo becomes the one named after its song's old name
    bool doubled = false; // the memo becomes the one whose name says a word twice
};
// The first rule that applies, given whether those two memos were found already.
BreakEntry breakEntryFor(const BreakMemo &memo, bool haveOldSong, bool haveDoubled);

// The break's note: the counts, the old-rules song names sorted, and the examples.
QString namesBrokenNote(qsizetype bad, qsizetype fine, QStringList oldSongNames, const QStringList &examples);

// Where both hold a key, the value already in `into` stays.
void mergeKeepingExisting(const QHash<QString, QString> &from, QHash<QString, QString> &into);

QCoro::Task<void> session23NamesBreak(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
