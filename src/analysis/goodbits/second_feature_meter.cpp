/*
 * Reduces mono samples to one loudness and one twelve-part chroma per whole second. seconds works
 * on samples already in memory, while load decodes a file run by run; both pass blocks of kRate
 * samples to measure and collect the results with append, so equal samples give equal features.
 */
#include "analysis/goodbits/second_feature_meter.h"

#include "platform/audio/mono_decoder.h"

#include <algorithm>
#include <cmath>

namespace vellory {

const std::vector<int> &SecondFeatureMeter::noteOfBin() const
{
    // Built on first use and shared by all meters; C++ guarantees that this happens once even when
    // threads race. Bins outside notes 48 to 95 hold a negative number.
    static const std::vector<int> notes = noteBins(kSize, kRate, 48, 95).noteOf;
    return notes;
}

// The work buffers are allocated once and overwritten by each measure call, so one meter must not
// be used by two threads at a time.
SecondFeatureMeter::SecondFeatureMeter() : m_spectrum(kSize), m_buffer(kSize, 0.0f), m_magnitudes(kSize / 2, 0.0f) {}

SecondFeatureMeter::Measure SecondFeatureMeter::measure(const float *samples, std::size_t count)
{
    Measure out;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    out.rms = count ? float(std::sqrt(sum / double(count))) : 0.0f;

    // Loudness covers all the samples, but the spectrum sees at most the first kSize. Zeroing the
    // rest clears what the previous call left there.
    const std::size_t used = std::min<std::size_t>(count, kSize);
    std::copy_n(samples, used, m_buffer.begin());
    std::fill(m_buffer.begin() + std::ptrdiff_t(used), m_buffer.end(), 0.0f);
    m_spectrum.magnitudes(m_buffer.data(), m_magnitudes.data());

    const std::vector<int> &noteOf = noteOfBin();
    std::array<float, 96> notes{};
    const float *mag = m_magnitudes.data();
    // The bounds keep k - 1 and k + 1 inside the kSize / 2 magnitudes.
    for (int k = 1; k <= kSize / 2 - 2; ++k) {
        const int m = noteOf[std::size_t(k)];
        if (m < 0)
            continue;
        const float e = mag[k];
        // A note takes its strongest local peak, not a sum, so high notes gain nothing from
        // spanning more bins.
        if (e > notes[std::size_t(m)] && e >= mag[k - 1] && e >= mag[k + 1])
            notes[std::size_t(m)] = e;
    }
    // Octaves fold together: notes 48, 60, 72 and 84 all add to chroma 0.
    for (int m = 48; m <= 95; ++m)
        out.chroma[std::size_t(m % 12)] += notes[std::size_t(m)];
    return out;
}

namespace {
void append(SecondFeatures &into, const SecondFeatureMeter::Measure &m)
{
    into.rms.push_back(m.rms);
    into.chroma.push_back(m.chroma);
}
} // namespace

SecondFeatures SecondFeatureMeter::seconds(const std::vector<float> &samples)
{
    SecondFeatureMeter meter;
    SecondFeatures out;
    // A last part shorter than a second is dropped: 2.5 s of samples give two entries.
    for (std::size_t at = 0; at + kRate <= samples.size(); at += kRate)
        append(out, meter.measure(samples.data() + at, kRate));
    return out;
}

Result<SecondFeatures> SecondFeatureMeter::load(const QString &path, const std::atomic<bool> *stop)
{
    return load(path, stop, {});
}

Result<SecondFeatures> SecondFeatureMeter::load(const QString &path, const std::atomic<bool> *stop,
                                                const std::function<void(const std::vector<float> &run)> &tap)
{
    audio::DecodeRequest request;
    request.sampleRate = kRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return decoder.failure();

    SecondFeatureMeter meter;
    SecondFeatures out;
    std::vector<float> pending;
    pending.reserve(4 * kRate);
    for (;;) {
        Result<std::vector<float>> run = (*decoder)->read();
        if (!run)
            return run.failure();
        if (run->empty())
            break;
        // The tap gets each run as decoded, including trailing samples that never fill a second.
        if (tap)
            tap(*run);
        pending.insert(pending.end(), run->begin(), run->end());
        std::size_t used = 0;
        // Runs need not line up with seconds: after a run of 1.5 s, one second is measured and
        // half a second waits for the next run.
        while (pending.size() - used >= std::size_t(kRate)) {
            append(out, meter.measure(pending.data() + used, kRate));
            used += kRate;
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
    }
    // Checked after the loop so that a stopped read is reported as cancelled and its partial
    // features are not taken for the whole file.
    if ((*decoder)->stopped() || (stop && stop->load()))
        return Failure::cancellation();
    return out;
}

} // namespace vellory
