#include "analysis/features/melody.h"

#include "analysis/features/audio_analysis.h"
#include "platform/audio/mono_decoder.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr int kKeys = pitch::kKeys;
constexpr int kQuietFrames = 11; // frames below the threshold that end a note
constexpr int kShortestEvent = 12;
constexpr int kShortestRun = 11;

// An n × 88 copy of a list: frames past its end and values past its width read 0.
std::vector<float> keyMatrix(const FrameList &list, int n)
{
    std::vector<float> m(static_cast<size_t>(n) * kKeys, 0.0f);
    const int frames = std::min(n, list.count());
    const int width = std::min(list.width, kKeys);
    for (int t = 0; t < frames; ++t)
        std::copy_n(list.frame(t), width, m.begin() + static_cast<ptrdiff_t>(t) * kKeys);
    return m;
}

struct Event
{
    int start = 0;
    int end = 0; // one past the last frame
    int key = 0;
    double mean = 0;
};

double meanActivation(const std::vector<float> &note, int start, int end, int key)
{
    double sum = 0;
    for (int t = start; t < end; ++t)
        sum += note[static_cast<size_t>(t) * kKeys + key];
    return end > start ? sum / (end - start) : 0.0;
}

void clearAround(std::vector<float> &remaining, int t, int key)
{
    for (int p = std::max(0, key - 1); p <= std::min(kKeys - 1, key + 1); ++p)
        remaining[static_cast<size_t>(t) * kKeys + p] = 0.0f;
}

// Cents from the contour around key p over frames [f, g).
double fineCents(const FrameList &contour, int f, int g, int key)
{
    if (contour.width != pitch::kContourBins)
        return 0;
    double weighted = 0, total = 0;
    const int last = std::min(g, contour.count());
    for (int t = f; t < last; ++t) {
        const float *bins = contour.frame(t);
        for (int offset = -2; offset <= 2; ++offset) {
            const int bin = 3 * key + 1 + offset;
            if (bin < 0 || bin >= pitch::kContourBins)
                continue;
            weighted += offset * double(bins[bin]);
            total += bins[bin];
        }
    }
    return total > 0 ? weighted / total * 100.0 / 3.0 : 0.0;
}

} // namespace

std::vector<PitchNote> notesFromPitchFrames(const FrameList &frames, const FrameList &onsetList, const FrameList &contour,
                                            float onsetThreshold, float frameThreshold)
{
    const int n = frames.count();
    if (n < 3)
        return {};
    // The frames as they are when they are already n × 88 (the model's), else a copy.
    std::vector<float> noteCopy;
    if (frames.width != kKeys || frames.values.size() != static_cast<size_t>(n) * kKeys)
        noteCopy = keyMatrix(frames, n);
    const std::vector<float> &note = noteCopy.empty() ? frames.values : noteCopy;
    std::vector<float> onset = keyMatrix(onsetList, n);
    auto at = [](std::vector<float> &m, int t, int p) -> float & { return m[static_cast<size_t>(t) * kKeys + p]; };
    auto noteAt = [&](int t, int p) { return note[static_cast<size_t>(t) * kKeys + p]; };

    // Onsets the onset output missed: where a key's activation jumps over the last two frames.
    float biggestOnset = 0;
    for (int t = 0; t < std::min(n, onsetList.count()); ++t)
        for (int p = 0; p < std::min(onsetList.width, kKeys); ++p)
            biggestOnset = std::max(biggestOnset, at(onset, t, p));
    // The rise is worked out twice (its largest first) rather than held as a third n × 88 matrix.
    const auto riseAt = [&](int t, int p) {
        return t < 2 ? 0.0f : std::max(0.0f, std::min(noteAt(t, p) - noteAt(t - 1, p), noteAt(t, p) - noteAt(t - 2, p)));
    };
    float biggestRise = 0;
    for (int t = 2; t < n; ++t)
        for (int p = 0; p < kKeys; ++p)
            biggestRise = std::max(biggestRise, riseAt(t, p));
    if (biggestRise > 0)
        for (int t = 0; t < n; ++t)
            for (int p = 0; p < kKeys; ++p)
                at(onset, t, p) = std::max(at(onset, t, p), riseAt(t, p) * biggestOnset / biggestRise);

    struct Candidate
    {
        int t, p;
    };
    std::vector<Candidate> candidates;
    for (int t = 1; t <= n - 2; ++t)
        for (int p = 0; p < kKeys; ++p) {
            const float v = at(onset, t, p);
            if (v >= onsetThreshold && v > at(onset, t - 1, p) && v > at(onset, t + 1, p))
                candidates.push_back({t, p});
        }

    std::vector<float> remaining = note;
    std::vector<Event> events;
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        const int t = c->t, p = c->p;
        if (t + 1 >= n - 1)
            continue;
        int i = t + 1, quiet = 0;
        while (i < n - 1 && quiet < kQuietFrames) {
            quiet = at(remaining, i, p) < frameThreshold ? quiet + 1 : 0;
            ++i;
        }
        const int end = i - quiet;
        if (end - t < kShortestEvent)
            continue;
        for (int f = t; f < end; ++f)
            clearAround(remaining, f, p);
        events.push_back({t, end, p, meanActivation(note, t, end, p)});
    }

    // Leftover energy, loudest first. Values only ever drop to 0, so one ordering of
    // everything above the threshold, skipping what has been cleared since, finds each
    // next maximum (ties in frame, then key order) without rescanning the frames.
    struct Peak
    {
        float value;
        int t, p;
    };
    std::vector<Peak> peaks;
    for (int t = 0; t < n; ++t)
        for (int p = 0; p < kKeys; ++p)
            if (at(remaining, t, p) > frameThreshold)
                peaks.push_back({at(remaining, t, p), t, p});
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak &a, const Peak &b) { return a.value > b.value; });
    for (const Peak &peak : peaks) {
        const int t = peak.t, p = peak.p;
        if (at(remaining, t, p) != peak.value || !(peak.value > frameThreshold))
            continue; // cleared by an earlier note
        at(remaining, t, p) = 0.0f;
        int i = t + 1, quiet = 0;
        while (i < n - 1 && quiet < kQuietFrames) {
            quiet = at(remaining, i, p) < frameThreshold ? quiet + 1 : 0;
            clearAround(remaining, i, p);
            ++i;
        }
        const int end = i - 1 - quiet;
        i = t - 1;
        quiet = 0;
        while (i > 0 && quiet < kQuietFrames) {
            quiet = at(remaining, i, p) < frameThreshold ? quiet + 1 : 0;
            clearAround(remaining, i, p);
            --i;
        }
        const int start = i + 1 + quiet;
        if (end - start >= kShortestEvent)
            events.push_back({start, end, p, meanActivation(note, start, end, p)});
    }

    // One line: every frame goes to the loudest event over it.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.start < b.start; });
    std::vector<int> owner(static_cast<size_t>(n), -1);
    for (int e = 0; e < static_cast<int>(events.size()); ++e)
        for (int f = events[e].start; f < std::min(events[e].end, n); ++f)
            if (owner[f] < 0 || events[e].mean > events[owner[f]].mean)
                owner[f] = e;

    std::vector<PitchNote> notes;
    for (int f = 0; f < n;) {
        if (owner[f] < 0) {
            ++f;
            continue;
        }
        int g = f + 1;
        while (g < n && owner[g] == owner[f])
            ++g;
        if (g - f >= kShortestRun) {
            const Event &e = events[owner[f]];
            PitchNote pn;
            pn.pitch = e.key + 21 + fineCents(contour, f, g, e.key) / 100.0;
            pn.start = double(f) / pitch::kFramesPerSecond;
            pn.length = double(g - f) / pitch::kFramesPerSecond;
            pn.strength = e.mean;
            notes.push_back(pn);
        }
        f = g;
    }

    // Neighbours within half a semitone and half a second become one note.
    std::vector<PitchNote> joined;
    for (const PitchNote &pn : notes) {
        if (!joined.empty()) {
            PitchNote &last = joined.back();
            if (std::abs(pn.pitch - last.pitch) < 0.5 && pn.start - (last.start + last.length) < 0.5) {
                const double end = pn.start + pn.length;
                last.pitch = (pn.pitch * pn.length + last.pitch * last.length) / (pn.length + last.length);
                last.length = end - last.start;
                last.strength = std::max(last.strength, pn.strength);
                continue;
            }
        }
        joined.push_back(pn);
    }
    return joined;
}

std::optional<std::vector<PitchNote>> readMelody(const QString &path, const std::atomic<bool> *stop)
{
    static_assert(AudioAnalysis::kSampleRate == pitch::kSampleRate);
    // The analyses' read, run by run into the model: an audio track with no sound in it is no
    // samples, not an unreadable file, and a read that fails part-way gives no melody.
    audio::DecodeRequest request;
    request.sampleRate = AudioAnalysis::kSampleRate;
    request.duration = kMelodySeconds;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return std::nullopt;
    const auto model = pitchModel();
    if (!model)
        return std::nullopt;
    const Result<audio::AudioInfo> info = audio::probe(path);
    const double expected = info ? std::clamp(info->duration, 0.0, kMelodySeconds) : 0.0;
    PitchStream stream(*model, stop, size_t(expected * AudioAnalysis::kSampleRate));
    while (true) {
        const Result<std::span<const float>> run = (*decoder)->readRun();
        if (!run)
            return std::nullopt;
        if (run->empty())
            break;
        if (!stream.add(*run))
            return std::nullopt;
    }
    if (stop && stop->load())
        return std::nullopt;
    const Result<PitchFrames> frames = stream.finish();
    if (!frames)
        return std::nullopt;
    return notesFromPitchFrames(frames->notes, frames->onsets, frames->contour, kMelodyOnsetThreshold,
                                kMelodyFrameThreshold);
}

} // namespace vellory
