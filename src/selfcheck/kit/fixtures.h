#pragma once
// The checks' own test recordings, written from formulas into a private temporary folder,
// and their intake through the same path as files dropped on the window.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vellory {

class AppModel;
class SongsModel;
struct Memo;

// A private temporary folder for one check's recordings ("<prefix><UUID>"), removed with
// everything in it (links never followed) when the folder goes. `ok()` false when it could
// not be made: the check then writes its failure line.
class FixtureFolder
{
public:
    explicit FixtureFolder(const QString &prefix);
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder &) = delete;
    FixtureFolder &operator=(const FixtureFolder &) = delete;

    bool ok() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

private:
    QString m_path;
};

// A 0.25-peak sine of `hertz` for `seconds` (whole frames, truncated) at 48 kHz, one channel,
// as a WAV written a second at a time with the phase running on. Below one frame: an empty
// file and true. False on any failure (a partly written file stays for its folder to go).
bool writeSteadyTone(const QString &path, double seconds, double hertz);
// A 196 Hz sine swelling from 0.15 to 0.5 and back every 40 s, at 22,050 Hz, one channel,
// as AAC in an M4A file, written 10 s at a time.
bool writeSwellingTone(const QString &path, double seconds);
// A tone of `frequency` at 0.3 peak that swells between 0.2 and 1.0 of that at 1.5 Hz, for
// `seconds` (whole frames) at 22,050 Hz, one channel, as AAC in an M4A file.
bool writeTestTone(const QString &path, double seconds, double frequency);
// A tune of quarter-second notes cycling through `frequencies`, each faded in and out over
// 10 ms and starting at phase 0.
std::vector<float> noteSequence(const std::vector<double> &frequencies, double seconds, double amplitude,
                                double sampleRate);
// An opening tune, then three takes of another tune (amplitudes 0.2, 0.45, 0.9) each after
// 8 s of silence, then 8 s of silence; 22,050 Hz, one channel, WAV.
bool writeThreeTakes(const QString &path, double openingSeconds);

// The newest memo not removed whose original title is exactly `title`.
std::optional<Memo> memoOriginallyTitled(const QString &title, const SongsModel &songs);
// Drops the file on the app (no target song) and waits until a memo of that title shows,
// looking at once and then every 50 ms, for at most 40 s.
QCoro::Task<std::optional<Memo>> importFixtureAndWait(const QString &path, const QString &title, AppModel &model);

} // namespace vellory
