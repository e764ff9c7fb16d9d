#pragma once
// The overview waveform of a memo: 2000 loudness values over its whole length, the loudest 1
// (a memo of only silence stays low: see waveform_floor.h).
// Kept in memory by WaveformOverviews (which the app model owns and serves as `waveforms`) and on
// disk as exactly 8000 bytes of little-endian floats in the data folder's "waveforms" folder.
#include "library/memo.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

inline constexpr int kOverviewValues = 2000;
using Waveform = std::vector<float>;

// The file's 2000 values; nothing when missing, unreadable or not exactly 8000 bytes. Any thread.
std::optional<Waveform> readWaveformFile(const QString &memoID);
// Stale when the recording was modified after the cache file; false when a date cannot be read.
bool waveformFileIsStale(const QString &memoID, const QString &recordingPath);
// Atomic write, making the folder; failures are ignored.
void writeWaveformFile(const Waveform &values, const QString &memoID);
// Decodes at 8 kHz mono into 2000 columns of `length` seconds (audio past it folds into the
// last column); nothing when the recording cannot be read. Any thread.
std::optional<Waveform> buildWaveform(const QString &path, double length, const std::atomic<bool> *stop = nullptr);

// A first look at a memo's overview, for as long as a build of it or of its peaks takes: the
// loudness of `stretches` short stretches spread evenly along the memo, each read on its own
// from its place in the recording, one value each in the overview's scale (the loudest 1).
// Nothing when the recording cannot be read. Any thread.
std::optional<Waveform> sketchWaveform(const QString &path, double length, int stretches);

// One queued build at a time, first come first served. Main thread.
class WaveformQueue
{
public:
    static WaveformQueue &shared();
    // Runs `turn` when the turn is free (at once, or after the holders before it leave).
    void enter(std::function<void()> turn);
    void leave();
    bool busy() const { return m_busy; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    bool m_busy = false;
    std::deque<std::function<void()>> m_waiting;
};

// Memo id → overview waveform, filled by load requests. Main thread.
class WaveformOverviews : public QObject
{
    Q_OBJECT
public:
    explicit WaveformOverviews(QObject *parent = nullptr);

    const QHash<QString, Waveform> &waveforms() const { return m_waveforms; }
    // First looks of memos whose overview is not in (see sketchWaveform).
    const QHash<QString, Waveform> &sketches() const { return m_sketches; }
    const QHash<QString, double> &waveformLengths() const { return m_lengths; }

    // Fills the memo's entry: a fresh cache file, else a build (one at a time when `queued`).
    // `cancelled`, when given, is asked before a queued build and after a failed one.
    // `done` runs on the main thread when the request ends.
    void loadWaveform(const Memo &memo, bool queued, std::function<bool()> cancelled = {},
                      std::function<void()> done = {});
    // Takes a first look at a memo of some length that has no overview in yet, unless it has
    // one or one is being taken; waveformsChanged tells when it is in. `then` runs on the main
    // thread once this look (or the one being taken) is in or failed, at once when it takes none.
    void sketch(const Memo &memo, std::function<void()> then = {});
    // Reads the memo's fresh cache file (no build) into its entry now, on the main thread, when
    // none is in: for the few cards a page draws in its first frame, which would otherwise show
    // their art without its waveform until a read in the background came back. One small file.
    void readKeptNow(const Memo &memo);
    // Reads the fresh cache files of these memos (no build) into the entries still missing.
    void warm(const QList<Memo> &memos, std::function<void()> done = {});

signals:
    void waveformsChanged(const QString &memoID);

private:
    void store(const QString &memoID, Waveform values, std::optional<double> length);
    void build(const Memo &memo, bool queued, std::function<bool()> cancelled, std::function<void()> done);

    QHash<QString, Waveform> m_waveforms;
    QHash<QString, double> m_lengths;
    QHash<QString, Waveform> m_sketches;
    // Memo id → what waits for its first look being taken.
    QHash<QString, std::vector<std::function<void()>>> m_sketching;
};

} // namespace vellory
