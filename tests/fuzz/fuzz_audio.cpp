// Mutated audio files (WAV, M4A, MP3) through the probe and the decoder: a broken file is a
// failure value, never a crash or a hang.
#include "fixtures/audio_fixtures.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/audio/audio_file.h"

#include <QCoreApplication>
#include <QFile>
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
    for (const char *ext : {"wav", "m4a", "mp3"}) {
        const QString path = work.filePath(QStringLiteral("seed.") + QLatin1String(ext));
        if (path != wav && !fixtures::convertAudio(wav, path))
            return fuzz::failure(driver, -1, QStringLiteral("cannot make the %1 seed").arg(QLatin1String(ext)), QByteArray());
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        seeds.emplace_back(QLatin1String(ext), file.readAll());
    }

    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long decoded = 0;
    audio::DecodeRequest request;
    request.sampleRate = 8000;
    for (long round = 0; round < options.rounds; ++round) {
        const auto &[ext, seed] = seeds[mutator.below(seeds.size())];
        const QByteArray input = mutator.mutate(seed);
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
        decoded += samples.ok();
    }
    std::printf("%s: %ld rounds, %ld files decoded, no failure\n", driver, options.rounds, decoded);
    return 0;
}
