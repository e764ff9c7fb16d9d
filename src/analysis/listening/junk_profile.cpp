/*
 * Turns a recording's samples into a JunkProfile and judges from it why a loose memo is set aside.
 * measure counts near-silent windows over all samples, then gives at most the first 30 s to
 * centroidAndSteadiness for brightness and pitch runs. reason applies its rules to those numbers
 * in a fixed order, and the first that fits wins. For a file without readable audio
 * fileSizeAndDate makes the profile instead, which fileChangedSince compares with a kept one.
 * JunkFile holds the profiles by memo id and decides what survives a change of version.
 */
#include "analysis/listening/junk_profile.h"

#include "analysis/features/spectrum.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
constexpr int kRate = 11025;
// 551 samples at 11025 Hz last 49.98 ms.
constexpr std::size_t kWindow = 551;
constexpr std::size_t kAnalysed = 330750; // 30 s
constexpr int kFrame = 2048;
constexpr int kHop = 256;
// Lags are pitch periods in samples: 11025 / 183 is about 60 Hz and 11025 / 11 about 1002 Hz, the
// range of pitches a frame can be given.
constexpr int kMaxLag = 183;
constexpr int kMinLag = 11;
} // namespace

JunkProfile JunkProfile::measure(const std::vector<float> &samples)
{
    JunkProfile p;
    const std::size_t n = samples.size();
    // Too short for one whole window, so it counts as all quiet and the division by the number of
    // windows is never reached with zero.
    if (n < kWindow) {
        p.quietFraction = 1;
    } else {
        const std::size_t windows = n / kWindow;
        std::size_t quiet = 0;
        for (std::size_t w = 0; w < windows; ++w) {
            double sum = 0;
            const float *x = samples.data() + w * kWindow;
            for (std::size_t i = 0; i < kWindow; ++i)
                sum += double(x[i]) * x[i];
            // The floor of 1e-9, which is -180 dB, keeps log10 away from zero when a window holds
            // nothing but zeros.
            const double level = 20 * std::log10(std::max(std::sqrt(sum / double(kWindow)), 0.000000001));
            if (level < -45)
                ++quiet;
        }
        p.quietFraction = double(quiet) / double(windows);
    }
    const std::size_t analysed = std::min(n, kAnalysed);
    const auto [centroid, stable, held] = centroidAndSteadiness(samples.data(), analysed);
    p.centroid = centroid;
    p.stableSeconds = stable;
    p.heldSeconds = held;
    p.analysedSeconds = double(analysed) / kRate;
    return p;
}

std::optional<double> JunkProfile::heardLength() const
{
    if (!heardAudio() || analysedSeconds <= 0 || analysedSeconds >= double(kAnalysed) / kRate)
        return std::nullopt;
    return analysedSeconds;
}

std::tuple<double, double, double> JunkProfile::centroidAndSteadiness(const float *x, std::size_t count)
{
    if (count < 4097)
        return {0.0, 0.0, 0.0};
    Spectrum spectrum(kFrame);
    std::vector<float> magnitudes(kFrame / 2);
    std::vector<double> r(kMaxLag + 1);
    struct Entry
    {
        double pitch;
        bool voiced;
    };
    std::vector<Entry> entries;
    double centroidTotal = 0;
    int centroidCount = 0;
    const double binWidth = double(kRate) / kFrame;

    // The shifted copy of a frame reads up to kMaxLag samples past the frame's end, so the bound
    // covers those too.
    for (std::size_t p = 0; p + kFrame + kMaxLag <= count; p += kHop) {
        const float *frame = x + p;
        double energy = 0;
        for (int i = 0; i < kFrame; ++i)
            energy += double(frame[i]) * frame[i];
        if (energy < 0.0001) {
            entries.push_back({0, false});
            continue;
        }
        // Each frame adds exactly one entry, so entries.size() is the frame's index: the spectrum
        // is taken at frames 0, 4, 8 and so on, unless that frame was too quiet.
        if (entries.size() % 4 == 0) {
            spectrum.magnitudes(frame, magnitudes.data());
            double weighted = 0, total = 0;
            for (int k = 1; k < kFrame / 2; ++k) {
                weighted += k * binWidth * magnitudes[std::size_t(k)];
                total += magnitudes[std::size_t(k)];
            }
            if (total > 0) {
                centroidTotal += weighted / total;
                ++centroidCount;
            }
        }
        for (int lag = 0; lag <= kMaxLag; ++lag) {
            if (lag > 0 && lag < kMinLag)
                continue;
            // Four running sums so the additions need not wait on one another.
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            const float *y = frame + lag;
            for (int i = 0; i < kFrame; i += 4) {
                s0 += double(frame[i]) * y[i];
                s1 += double(frame[i + 1]) * y[i + 1];
                s2 += double(frame[i + 2]) * y[i + 2];
                s3 += double(frame[i + 3]) * y[i + 3];
            }
            r[std::size_t(lag)] = (s0 + s1) + (s2 + s3);
        }
        int peakLag = -1;
        double peak = 0;
        for (int lag = kMinLag; lag <= kMaxLag; ++lag) {
            if (r[std::size_t(lag)] > 0 && r[std::size_t(lag)] > peak) {
                peak = r[std::size_t(lag)];
                peakLag = lag;
            }
        }
        // r[0] is the frame's own energy, so a ratio near 1 means the frame repeats itself after
        // peakLag samples. A peak of 0.8 at lag 50 gives a voiced entry of 220.5 Hz.
        if (r[0] > 0 && peakLag > 0 && peak / r[0] > 0.75)
            entries.push_back({double(kRate) / peakLag, true});
        else
            entries.push_back({0, false});
    }

    long stable = 0, held = 0;
    for (std::size_t i = 0; i < entries.size();) {
        if (!entries[i].voiced) {
            ++i;
            continue;
        }
        const double first = entries[i].pitch;
        std::size_t j = i + 1;
        // Each pitch is compared with the run's first, not with the one before it, so a slow glide
        // ends the run too: from 220 Hz it ends above about 226.4 Hz.
        while (j < entries.size() && entries[j].voiced && std::abs(1200 * std::log2(entries[j].pitch / first)) <= 50)
            ++j;
        const long L = long(j - i);
        if (L >= 6)
            stable += L;
        // A hop lasts 23.2 ms, so 6 hops are about 0.14 s and 22 about 0.51 s. A held run is
        // counted in stable as well.
        if (L >= 22)
            held += L;
        i = j;
    }
    const double hop = double(kHop) / kRate;
    return {centroidCount ? centroidTotal / centroidCount : 0.0, stable * hop, held * hop};
}

std::optional<QString> JunkProfile::reason(const std::optional<JunkProfile> &profile, std::optional<double> duration,
                                           const QStringList &labels)
{
    if (duration && *duration < 3)
        return QStringLiteral("Under 3 seconds");
    if (!profile || profile->unreadable.value_or(false))
        return std::nullopt;
    const JunkProfile &p = *profile;
    if (p.quietFraction >= 0.9)
        return QStringLiteral("Silent");
    const double ratio = p.stableSeconds / p.analysedSeconds;
    const bool talking = labels == QStringList{QStringLiteral("Talking")};
    const bool stableRule = p.analysedSeconds > 0 && ratio >= 0.08;
    // With 3 s stable and 3 s held out of 30 both shares are 0.1: stableRule holds and rules out
    // pocket noise, but steady fails its 0.15, so a memo labelled only Talking is just talking. A
    // profile without heldSeconds uses the 0.08 rule here too.
    const bool steady = p.analysedSeconds > 0 && (p.heldSeconds ? *p.heldSeconds / p.analysedSeconds >= 0.15 : ratio >= 0.08);
    if (talking && !steady)
        return QStringLiteral("Just talking");
    if (p.centroid > 0 && p.centroid < 300 && !stableRule)
        return QStringLiteral("Pocket noise");
    return std::nullopt;
}

JunkProfile fileSizeAndDate(const QString &path)
{
    JunkProfile p;
    p.quietFraction = 1;
    p.unreadable = true;
    const QFileInfo info(path);
    if (info.exists()) {
        p.fileSize = info.size();
        const QDateTime modified = info.lastModified().toUTC();
        if (modified.isValid()) {
            static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
            p.fileDate = double(reference.msecsTo(modified)) / 1000.0;
        }
    }
    return p;
}

bool fileChangedSince(const JunkProfile &kept, const JunkProfile &present)
{
    if (kept.heardAudio() || !present.fileSize)
        return false;
    // A profile kept without a size counts as changed as soon as a size can be read, because an
    // empty optional differs from a filled one.
    return kept.fileSize != present.fileSize || kept.fileDate != present.fileDate;
}

bool JunkFile::isDamaged(const QString &memoID) const
{
    if (failedReads && failedReads->contains(memoID))
        return true;
    const auto profile = profiles.constFind(memoID);
    return profile != profiles.constEnd() && profile->unreadable.value_or(false);
}

JunkFile JunkFile::fromDecoded(std::optional<JunkFile> decoded)
{
    if (!decoded)
        return {};
    // Profiles and failed reads can be found again by listening, the user's own choices in kept
    // cannot.
    if (decoded->version != kVersion) {
        JunkFile fresh;
        fresh.kept = decoded->kept;
        return fresh;
    }
    return *decoded;
}

JunkFile JunkFile::load() { return fromDecoded(loadStateFile<JunkFile>(QString::fromLatin1(kJunkFileName))); }

} // namespace vellory
