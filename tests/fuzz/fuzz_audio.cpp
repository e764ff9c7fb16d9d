// Mutated audio files (WAV, M4A, MP3, AIFF, CAF, ALAC in M4A) through the probe, the mono
// decoder and the player's reader: a broken file is a failure value, never a crash or a hang.
// A share of the rounds forge the header's rate and channel count (huge, tiny, none), which
// every reader must refuse.
#include "fixtures/audio_fixtures.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/multichannel_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 300);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const char *driver = "fuzz_audio";

    QTemporaryDir work;
    const QString wav = work.filePath("seed.wav");
    if (!fixtures::writeTone(wav, 440, 0.4, 16000))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the seed files"), QByteArray());
    std::vector<std::pair<QString, QByteArray>> seeds; // extension, bytes
    for (const char *ext : {"wav", "m4a", "mp3", "aiff", "caf", "alac.m4a"}) {
        const QString path = work.filePath(QStringLiteral("seed.") + QLatin1String(ext));
        const bool made = path == wav || (QLatin1String(ext) == QLatin1String("alac.m4a") ? fixtures::writeAlac(wav, path)
                                                                                          : fixtures::convertAudio(wav, path));
        if (!made)
            return fuzz::failure(driver, -1, QStringLiteral("cannot make the %1 seed").arg(QLatin1String(ext)), QByteArray());
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        seeds.emplace_back(QFileInfo(path).suffix(), file.readAll());
    }
    // Claims no audio file makes, and the edges of what they make.
    const double forgedRates[] = {0, 1, 7999, 8000, 384000, 384001, 1e6, 862269824, 2e9, 4294967295.0};
    const quint32 forgedChannels[] = {0, 1, 2, 64, 65, 255, 65535, 4294967295u};

    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long decoded = 0;
    audio::DecodeRequest request;
    request.sampleRate = 8000;
    for (long round = 0; round < options.rounds; ++round) {
        const auto &[ext, seed] = seeds[mutator.below(seeds.size())];
        QByteArray input = mutator.mutate(seed);
        long forged = -1; // the index of the forged rate, when this round forges one
        if (mutator.below(3) == 0) {
            forged = long(mutator.below(std::size(forgedRates)));
            const double rate = forgedRates[forged];
            const quint32 channels = forgedChannels[mutator.below(std::size(forgedChannels))];
            if (auto claimed = fixtures::withForgedFormat(seed, rate, channels)) {
                input = *claimed;
                if (rate >= audio::kMinFileSampleRate && rate <= audio::kMaxFileSampleRate)
                    forged = -1; // a rate files carry: only the channel count is judged
                else if (mutator.below(2) == 0) {
                    input = mutator.mutate(input); // may undo the forgery: only the ranges are judged then
                    forged = -1;
                }
            } else {
                forged = -1;
            }
        }
        watchdog.begin(round, input);
        const QString path = work.filePath(QStringLiteral("input.") + ext);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(input);
        file.close();
        const auto info = audio::probe(path);
        const auto samples = audio::readMono(path, request);
        if (info && !(info->duration >= 0))
            return fuzz::failure(driver, round, QStringLiteral("a negative or undefined duration"), input);
        if (info && (info->sampleRate < audio::kMinFileSampleRate || info->sampleRate > audio::kMaxFileSampleRate ||
                     info->channels < 1 || info->channels > audio::kMaxFileChannels))
            return fuzz::failure(driver, round, QStringLiteral("a rate or channel count no file carries was taken"), input);
        if (forged >= 0 && (info || samples))
            return fuzz::failure(driver, round, QStringLiteral("a forged rate was read"), input);
        if (auto reader = audio::MultichannelReader::open(path)) {
            if (forged >= 0)
                return fuzz::failure(driver, round, QStringLiteral("the player's reader took a forged rate"), input);
            const auto run = (*reader)->read();
            (void)run;
        }
        decoded += samples.ok();
    }
    std::printf("%s: %ld rounds, %ld files decoded, no failure\n", driver, options.rounds, decoded);
    return 0;
}
