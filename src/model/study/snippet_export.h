#pragma once
// A song's snippets saved as WAV files: a new folder named after the song inside the chosen
// one, one 24-bit WAV per snippet in the song's naming style, then one WAV of them all joined
// in shelf order. Every file takes the rate and channels of the first snippet whose recording
// reads. The outcome is one toast (3 s) and, when files were written, one log line. Only
// recordings are read; nothing is written into a folder the app reads from. Main thread.
#include "library/memo.h"
#include "study/marks_file.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The export folder when at least one snippet file was written; none otherwise.
QCoro::Task<std::optional<QString>> exportSnippets(AppModel &model, QUuid songID, QString folder);

// The snippet's file name without ".wav", made safe: built in the song's naming style from
// the song, the snippet's name and part, the memo's key, tempo and sounds, and `number`.
QString snippetFileName(AppModel &model, const Snippet &snippet, const QUuid &songID, int number);

// The memo's recording, a name relative to the Recordings folder made whole.
QString snippetRecordingPath(AppModel &model, const Memo &memo);

// "Choose where to save Porch Light's snippets."
QString snippetExportMessage(const QString &songName);

} // namespace vellory
