#pragma once
// Multi-level peaks of a memo for the zoomable timeline: level 0 at 200 values a second, each
// coarser level combining 4, one byte a value (square-root scaled against the memo's loudest
// passage, or the floor of waveform_floor.h when that is louder). Kept in memory by PeakStore
// and on disk in the data folder's "peaks" folder.
#include "library/memo.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <optional>
#include <vector>

namespace vellory {

struct Peaks
{
    std::vector<QByteArray> levels; // finest first
    double duration = 0;            // seconds

    bool operator==(const Peaks &) const = default;

    // One value (0 … 1) per column for `span` seconds from `start`.
    std::vector<float> columns(int count, double start, double span) const;
};

// Level 0 holds root-mean-square values of 5 ms; coarser levels are made until one holds 64
// values or fewer (at most 8 levels), then every value becomes a byte.
Peaks makePeakLevels(const std::vector<float> &level0, double duration);

// The peaks' rules on made-up levels: a level of 4 in 1 until one holds 64, bytes on a square
// root scale against the loudest, columns that show a loud half and a quiet half, and a file
// that reads back the same and not at all when cut short.
bool waveformPeaksExamplesHold();

QByteArray encodePeaks(const Peaks &peaks);
// Nothing unless the bytes are exactly a version 1 file of 1 to 16 levels.
std::optional<Peaks> decodePeaks(const QByteArray &bytes);

// Decodes the recording at 8 kHz mono and makes its peaks; nothing when it cannot be read or
// holds no samples. Any thread; `stop` ends it early with nothing.
std::optional<Peaks> buildPeaks(const QString &path, double duration, const std::atomic<bool> *stop = nullptr);

// The memo's peaks file, decoded; nothing when missing or bad.
std::optional<Peaks> readPeaks(const QString &memoID);
// Writes the file atomically, making the folder; failures only lose the disk copy.
void savePeaks(const QString &memoID, const Peaks &peaks);

// The peaks in memory, one shared instance on the main thread.
class PeakStore : public QObject
{
    Q_OBJECT
public:
    static PeakStore &shared();
    explicit PeakStore(QObject *parent = nullptr);

    const QHash<QString, Peaks> &ready() const { return m_ready; }
    bool isBuilding(const QString &memoID) const { return m_building.contains(memoID); }
    std::optional<double> lastBuildSeconds() const { return m_lastBuildSeconds; }

    // Makes sure the memo's peaks are ready: read from its file when that is good and its
    // duration within 0.5 s of the memo's, else built and saved. `done` runs on the main thread
    // when this load ends (at once when the memo is ready or already loading).
    void load(const Memo &memo, std::function<void()> done = {});

signals:
    void readyChanged(const QString &memoID);

private:
    void finish(const QString &memoID, std::optional<Peaks> peaks);
    QHash<QString, Peaks> m_ready;
    QSet<QString> m_building;
    std::optional<double> m_lastBuildSeconds;
};

} // namespace vellory
