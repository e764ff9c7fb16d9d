// A bench command: a recording played through the player at a study sound and rendered offline,
// for timing the whole process against a command-line stretcher. Usage:
//   study_render SOURCE OUTPUT.wav [SPEED SEMITONES]   (0.75 and 2 unless told)
//   study_render --memo SECONDS OUTPUT.wav             (writes a sung memo over a strummed guitar,
//                                                       44.1 kHz mono, to render)
// The output is what the player hands its device: 48 kHz, two channels, written as 16-bit WAV.
// The peer is Rubber Band's own command on its faster engine with the same ratios, e.g. for 0.75×
// and +2 semitones: rubberband -2 -t 1.3333333 -p 2 SOURCE OUT.wav
#include "bench_home.h"
#include "fixtures/realistic_memos.h"
#include "platform/app_identity.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/player.h"
#include "playback/source_audio.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

using namespace vellory;

bool writeHeader(QFile &file, qint64 frames)
{
    const quint32 data = quint32(frames * 4);
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    auto u16 = [&h](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    h.append("RIFF");
    u32(36 + data);
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(audio::kOutputRate);
    u32(audio::kOutputRate * 4);
    u16(4);
    u16(16);
    h.append("data");
    u32(data);
    return file.seek(0) && file.write(h) == h.size();
}

int makeMemo(double seconds, const QString &output)
{
    namespace r = fixtures::realistic;
    r::MemoSpec spec;
    spec.name = QStringLiteral("sung-over-guitar");
    spec.music = r::Music::Strummed;
    spec.voice = r::Voice::Vibrato;
    spec.seconds = seconds;
    spec.voiceDb = 6;
    const QTemporaryDir folder;
    const std::optional<r::Memo> memo = r::makeMemo(folder.path(), spec);
    if (!memo)
        return 1;
    QFile::remove(output);
    return QFile::copy(memo->path, output) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--memo")
        return makeMemo(std::atof(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: study_render SOURCE OUTPUT.wav [SPEED SEMITONES]\n"
                             "       study_render --memo SECONDS OUTPUT.wav\n");
        return 2;
    }
    const double speed = argc == 5 ? std::atof(argv[3]) : 0.75;
    const double semitones = argc == 5 ? std::atof(argv[4]) : 2.0;

    ManualClock clock;
    auto output = std::make_unique<audio::OfflineOutput>();
    audio::OfflineOutput *out = output.get();
    Player player(std::move(output), clock);
    Memo memo;
    memo.id = QStringLiteral("render");
    memo.url = QString::fromLocal8Bit(argv[1]);
    if (!player.load(memo)) {
        std::fprintf(stderr, "study_render: %s does not play\n", argv[1]);
        return 1;
    }
    SourceAudio &audio = *player.source()->audio();
    audio.waitUntilComplete();
    const double seconds = double(audio.frames()) / audio.rate();
    player.setSound(speed, semitones, 1);
    player.play(0);
    player.settleStart();

    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writeHeader(file, 0))
        return 1;
    const qint64 total = qint64(std::ceil(seconds / speed * audio::kOutputRate));
    constexpr int kBlock = 512; // what a sound card asks for at a time
    std::vector<qint16> pcm(size_t(kBlock) * 2);
    for (qint64 done = 0; done < total; done += kBlock) {
        const std::vector<float> block = out->pull(kBlock);
        for (size_t i = 0; i < block.size(); ++i)
            pcm[i] = qint16(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
        if (file.write(reinterpret_cast<const char *>(pcm.data()), qint64(pcm.size() * 2)) != qint64(pcm.size() * 2))
            return 1;
        player.processAudioEvents(); // the main thread's turn between blocks, as in the app
        clock.advance(kBlock * 1000 / audio::kOutputRate);
    }
    return writeHeader(file, (total + kBlock - 1) / kBlock * kBlock) ? 0 : 1;
}
