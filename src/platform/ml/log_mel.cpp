/*
 * Turns audio into a log-mel spectrogram of fixed length, bins × frames, with settings taken from
 * a JSON preprocessor configuration. fromConfig checks the sizes, then reads the filter bank from
 * the file or has slaneyFilters build it, and works out the window once. compute only reads those
 * members: it pads or cuts the audio to the set length, takes the power spectrum of each windowed
 * frame, applies the filters in one matrix product and compresses the result.
 */
#include "platform/ml/log_mel.h"

#include "platform/dsp/fft.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace vellory::ml {

namespace {

Failure badConfig(const QString &what)
{
    return Failure::of(ErrorKind::undecodable, QStringLiteral("preprocessor settings: %1").arg(what));
}

double hzToMel(double hz)
{
    // Linear below 1 kHz, logarithmic above (the Slaney scale).
    const double minLogHz = 1000, minLogMel = 15, logStep = 27.0 / std::log(6.4);
    // Both branches meet at 1000 Hz, where 3 · 1000 / 200 = 15. Above it, each factor of 6.4 adds
    // 27 mels, so 6400 Hz is 42.
    return hz < minLogHz ? 3.0 * hz / 200.0 : minLogMel + std::log(hz / minLogHz) * logStep;
}

double melToHz(double mel)
{
    const double minLogHz = 1000, minLogMel = 15, logStep = std::log(6.4) / 27.0;
    // The exact inverse of hzToMel, with the switch at 15 mels: 7.5 gives 500 Hz and 42 gives 6400
    // Hz. A constant changed in one must change in the other.
    return mel < minLogMel ? 200.0 * mel / 3.0 : minLogHz * std::exp(logStep * (mel - minLogMel));
}

} // namespace

std::vector<float> LogMel::slaneyFilters(int bins, int fftSize, int sampleRate)
{
    const int freqs = fftSize / 2 + 1;
    std::vector<double> fftHz(static_cast<size_t>(freqs));
    // From 0 to half the sample rate inclusive: 16000 Hz with an FFT of 400 gives 201 frequencies
    // 40 Hz apart.
    for (int k = 0; k < freqs; ++k)
        fftHz[size_t(k)] = double(sampleRate) / 2 * k / (freqs - 1);
    const double top = hzToMel(sampleRate / 2.0);
    // Evenly spaced in mels, not in Hz. Filter m spans edges m to m + 2 and peaks at m + 1, so
    // neighbours overlap and `bins` filters need two more edges than there are bins.
    std::vector<double> edges(size_t(bins) + 2);
    for (int i = 0; i < bins + 2; ++i)
        edges[size_t(i)] = melToHz(top * i / (bins + 1));
    std::vector<float> filters(size_t(bins) * size_t(freqs));
    for (int m = 0; m < bins; ++m) {
        const double lo = edges[size_t(m)], mid = edges[size_t(m) + 1], hi = edges[size_t(m) + 2];
        const double norm = 2.0 / (hi - lo);
        for (int k = 0; k < freqs; ++k) {
            const double f = fftHz[size_t(k)];
            // `down` is the rising side and `up` the falling one; the smaller is the triangle,
            // negative outside it and so cut to 0. With edges 100, 200 and 300 Hz, 150 Hz gives
            // min(0.5, 1.5) · 0.01 = 0.005. The norm gives each triangle an area of 1, so wide
            // high filters do not outweigh narrow low ones.
            const double down = (f - lo) / (mid - lo), up = (hi - f) / (hi - mid);
            filters[size_t(m) * size_t(freqs) + size_t(k)] = float(std::max(0.0, std::min(down, up)) * norm);
        }
    }
    return filters;
}

Result<LogMel> LogMel::fromConfig(const QByteArray &preprocessorConfig)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(preprocessorConfig, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return badConfig(QStringLiteral("not a JSON object"));
    const QJsonObject config = doc.object();
    LogMel mel;
    // A fallback of 0 means the key is required: its absence reads as -1, below every `low` used
    // here. A key that is present but malformed is refused even where there is a fallback.
    const auto whole = [&](const char *key, int fallback, int low, int high) -> std::optional<int> {
        const QJsonValue v = config.value(QLatin1String(key));
        if (v.isUndefined() && fallback > 0)
            return fallback;
        const double d = v.toDouble(-1);
        if (!(d >= low && d <= high) || std::floor(d) != d)
            return std::nullopt;
        return int(d);
    };
    // Every size is the file's own; only the window's length has the models' one default.
    const auto fft = whole("n_fft", 0, 16, 4096), hop = whole("hop_length", 0, 1, 4096),
               bins = whole("feature_size", 0, 1, 512), rate = whole("sampling_rate", 0, 8000, 48000),
               chunk = whole("chunk_length", 30, 1, 30);
    // The FFT size must be even because compute pads half of it on each side.
    if (!fft || !hop || !bins || !rate || !chunk || *fft % 2 != 0)
        return badConfig(QStringLiteral("a size is out of range"));
    mel.m_fftSize = *fft;
    mel.m_hop = *hop;
    mel.m_bins = *bins;
    mel.m_sampleRate = *rate;
    mel.m_samples = *chunk * *rate;
    const int freqs = mel.m_fftSize / 2 + 1;

    const QJsonValue given = config.value(QLatin1String("mel_filters"));
    if (given.isUndefined()) {
        mel.m_filters = slaneyFilters(mel.m_bins, mel.m_fftSize, mel.m_sampleRate);
    } else {
        // Written bins × frequencies, or frequencies × bins.
        const QJsonArray rows = given.toArray();
        // When there are as many bins as frequencies the shape cannot tell the two layouts apart,
        // and the rows are taken as bins.
        const bool byBin = rows.size() == mel.m_bins;
        if (!given.isArray() || (!byBin && rows.size() != freqs))
            return badConfig(QStringLiteral("mel_filters has the wrong shape"));
        mel.m_filters.assign(size_t(mel.m_bins) * size_t(freqs), 0.0f);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // A row that is not an array turns into an empty one and fails the length check.
            const QJsonArray row = rows[r].toArray();
            if (row.size() != (byBin ? freqs : mel.m_bins))
                return badConfig(QStringLiteral("mel_filters has the wrong shape"));
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (!row[c].isDouble() || !std::isfinite(row[c].toDouble()))
                    return badConfig(QStringLiteral("mel_filters holds a value that is not a number"));
                // Either layout ends up as bins × frequencies, the order compute multiplies in.
                const size_t at = byBin ? size_t(r) * size_t(freqs) + size_t(c) : size_t(c) * size_t(freqs) + size_t(r);
                mel.m_filters[at] = float(row[c].toDouble());
            }
        }
    }
    mel.m_window.resize(size_t(mel.m_fftSize));
    for (int n = 0; n < mel.m_fftSize; ++n) // periodic Hann
        mel.m_window[size_t(n)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / mel.m_fftSize));
    return mel;
}

std::vector<float> LogMel::compute(const float *audio, size_t count) const
{
    const int n = m_samples, half = m_fftSize / 2, freqs = m_fftSize / 2 + 1, frameCount = frames();
    // The padded window with mirrored edges (the centred frames).
    std::vector<float> padded(size_t(n) + size_t(m_fftSize), 0.0f);
    // Longer audio is cut and shorter audio is followed by zeros. The copy has to come before the
    // mirroring, which reads from it.
    const size_t used = std::min(count, size_t(n));
    std::copy(audio, audio + used, padded.begin() + half);
    for (int i = 1; i <= half; ++i) {
        // Mirrors around the edge sample without repeating it: with half = 200, audio[0] sits at
        // 200 and position 199 takes audio[1]. The set length is at least 8000 samples and half at
        // most 2048, so the mirror stays within the window.
        padded[size_t(half - i)] = padded[size_t(half + i)];
        padded[size_t(half + n - 1 + i)] = padded[size_t(half + n - 1 - i)];
    }
    dsp::RealFft fft(m_fftSize);
    std::vector<float> frame(static_cast<size_t>(m_fftSize));
    std::vector<std::complex<float>> spectrum(static_cast<size_t>(freqs));
    std::vector<float> power(size_t(frameCount) * size_t(freqs)); // frames × frequencies
    for (int t = 0; t < frameCount; ++t) {
        const float *start = padded.data() + size_t(t) * size_t(m_hop);
        for (int i = 0; i < m_fftSize; ++i)
            frame[size_t(i)] = start[i] * m_window[size_t(i)];
        fft.forward(frame, spectrum);
        float *row = power.data() + size_t(t) * size_t(freqs);
        for (int k = 0; k < freqs; ++k)
            row[k] = std::norm(spectrum[size_t(k)]);
    }
    // bins × frames = filters (bins × frequencies) · powerᵀ.
    std::vector<float> out(size_t(m_bins) * size_t(frameCount));
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, m_bins, frameCount, freqs, 1.0f, m_filters.data(), freqs,
                power.data(), freqs, 0.0f, out.data(), frameCount);
    // The floor keeps silent bins finite: a power of 0 becomes -10.
    for (float &v : out)
        v = std::log10(std::max(v, 1e-10f));
    // The peak of the whole window, so it needs every logarithm taken first.
    const float top = *std::max_element(out.begin(), out.end());
    // Keeps the 8 decades below the peak, then shifts and scales: a peak of 1.5 lifts anything
    // lower to -6.5, and the results run from -0.625 to 1.375.
    for (float &v : out)
        v = (std::max(v, top - 8.0f) + 4.0f) / 4.0f;
    return out;
}

} // namespace vellory::ml
