#pragma once
// The style dump of session 18: for every memo, what the style search works from (length,
// song, junk mark, sound labels, key and tempo sure and unsure, chords, heard words, sound
// profile) and the score of each of the fourteen styles, into eval/styles-dump.json for study.
#include <QJsonObject>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

// One memo's object; keys whose facts are missing are left out.
QJsonObject styleDumpEntry(AppModel &app, const Memo &memo);

// Writes the file (into an eval folder that exists) and notes "Style dump: …".
QCoro::Task<bool> styleDump(AppModel &app);

} // namespace vellory
