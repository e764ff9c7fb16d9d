#pragma once
// The import check of session 26: the sheet's four tiles, where each opens the picker or the
// card of a service that isn't here, a zip with nested folders, other files and a broken
// recording, and a broken recording alone; the library put back. Main thread.
#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

QCoro::Task<bool> session26ImportTest(AppModel &app);

// A tone of `frequency` at 0.3 peak for `seconds` (whole frames), one channel of 32-bit
// floats at 22,050 Hz, as WAV. False when the file cannot be written.
bool writeTestToneFloat(const QString &path, double frequency, double seconds);

// The put-back of the memos the intake brought in: the files inside the Imported folder go
// to the trash (through `trash`, failures ignored); any other memo is left where it is and
// named in the note given back (empty when there is none).
QString putBackImportedMemos(const QList<Memo> &memos, const QString &importedFolder,
                             const std::function<bool(const QString &)> &trash);

} // namespace vellory
