#pragma once
// The stem dump: for every memo split by the current stem model, what the sound classifier
// hears in its voice and music stems, window by window with each window's level, written to
// eval/stemdump.json in the data folder for study outside the app. A dump, not a check: it
// holds when it wrote at least one memo. Changes nothing in the app. Main thread; the
// classifier and the level measure run as pool jobs while it waits.
#include "analysis/listening/sound_window.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vellory {

class AppModel;
struct StemRecord;

// How the dump reads a stem file; unset parts are the real ones (the classifier reading the
// file itself, then by decoding it; windowLevels). Each runs off the main thread.
struct StemDumpReaders
{
    std::function<std::optional<QList<SoundLabeler::Window>>(const QString &path)> classify;
    std::function<std::optional<std::vector<double>>(const QString &path, const QList<SoundLabeler::Window> &windows)>
        levels;
};

// A record made by the current stem model that did not fail.
bool stemRecordDumped(const StemRecord &record);
// The windows the levels are measured over: the classifier's, a length not above 0 made 1 s.
QList<SoundLabeler::Window> stemDumpMeasuringWindows(const QList<SoundLabeler::Window> &windows);
// One row per window: [start, measuring length, level (-120 where none), {label: score}].
QJsonArray stemDumpRows(const QList<SoundLabeler::Window> &windows, const std::optional<std::vector<double>> &levels);

// Writes the file (replacing an earlier one; a write that fails, as when the eval folder
// does not exist yet, changes nothing) and notes "Stem dump: N memos written. Holds: …".
QCoro::Task<bool> session25StemDump(AppModel &app, StemDumpReaders readers = {});

} // namespace vellory
