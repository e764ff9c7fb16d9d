// Measures the whole hearing, family by family of sound (realistic_memos.h): the splitter, the
// notes read back from the voice stem, the labels and the tempo shown once the stems are heard.
// A developer's tool, not a test: it makes and splits some eighty memos, all in the held-out
// set's keys, tempi and sounds. The families our rules and judges were never tuned or trained
// on (the plucked-string model, freepats guitars, bowed strings, the whistle) measure as left
// out as they stand; tests/judge/voice_judge_families.md holds the judge's own table with each
// family left out in turn.
//
//   family_table [--threads N] [--write FILE]
#include "split_quality.h"

#include "analysis/features/analysis_result.h"
#include "analysis/features/audio_analysis.h"
#include "analysis/features/melody.h"
#include "analysis/takes/stem_heard.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;

namespace {

struct Case
{
    Family family;
    MemoSpec spec;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    // Linear conditions only: the stems are measured against the true voice and music.
    const Condition conditions[] = {Condition::Clean, Condition::Room, Condition::Phone, Condition::Clean};
    const fixtures::KeySpec keys[] = {{2, false}, {9, true}, {5, false}, {4, true}};
    const auto add = [&](Family family, Music music, Voice voice, Sounds sounds, int n) {
        MemoSpec spec;
        spec.set = Set::HeldOut;
        spec.music = music;
        spec.voice = voice;
        spec.sounds = sounds;
        spec.condition = conditions[n % 4];
        spec.key = keys[n % 4];
        spec.bpm = 78 + 11 * (n % 5);
        spec.seed = std::uint32_t(400 + 17 * int(family) + n);
        spec.name = QString("family-%1-%2").arg(int(family)).arg(n);
        out.push_back({family, spec});
    };
    const Voice voices[] = {Voice::Plain, Voice::Vibrato, Voice::Hummed, Voice::Breathy};
    const std::tuple<Family, Music, Sounds> instruments[] = {
        {Family::SampledGuitar, Music::Strummed, Sounds::FluidR3},
        {Family::OtherSampledGuitar, Music::Strummed, Sounds::FreePats},
        {Family::SampledKeys, Music::Piano, Sounds::FluidR3},
        {Family::PluckedString, Music::PluckedModel, Sounds::FluidR3},
        {Family::Bowed, Music::Bowed, Sounds::FluidR3},
        {Family::DrumsAndBass, Music::DrumsAndBass, Sounds::FluidR3},
    };
    for (const auto &[family, music, sounds] : instruments) {
        for (int n = 0; n < 4; ++n) // picked guitar and electric keys on every other memo
            add(family, n % 2 && music == Music::Strummed ? Music::FingerPicked
                        : n % 2 && music == Music::Piano  ? Music::ElectricPiano
                                                          : music,
                voices[n], sounds, n);
        add(family, music, Voice::None, sounds, 4);
    }
    const std::pair<Family, Voice> singers[] = {{Family::SungVoice, Voice::Plain}, {Family::BreathyVoice, Voice::Breathy},
                                                {Family::Hum, Voice::Hummed},      {Family::Whistle, Voice::Whistled},
                                                {Family::Talk, Voice::Talk}};
    const std::pair<Music, Sounds> under[] = {{Music::Strummed, Sounds::FluidR3}, {Music::Piano, Sounds::FluidR3},
                                              {Music::PluckedModel, Sounds::FluidR3}, {Music::FingerPicked, Sounds::FreePats}};
    for (const auto &[family, voice] : singers) {
        for (int n = 0; n < 4; ++n)
            add(family, under[n].first, family == Family::SungVoice && n % 2 ? Voice::Vibrato : voice, under[n].second, n);
        // Alone in a room: the clean fixtures' digital silence between notes would leave a
        // steady whistle nothing to stand over, and the gate closes on a steady level.
        add(family, Music::None, voice, Sounds::FluidR3, 4);
        out.back().spec.condition = Condition::Room;
    }
    return out;
}

struct Outcome
{
    bool made = false, separate = false, instrumentOnly = false, voiceOnly = false;
    double gainDb = 0, keptShare = 0, voiceUnderMusicDb = 0, musicUnderVoiceDb = 0;
    std::optional<double> notesFound;
    std::optional<bool> instrumentLabelled, voiceLabelled, tempoRight, tempoRightFromStem;
    QString labels;
    std::optional<int> bpm;
};

double energyOf(const std::vector<float> &s)
{
    double e = 0;
    for (float v : s)
        e += double(v) * v;
    return e;
}

double notesFoundIn(const std::vector<fixtures::NoteEvent> &truth, const std::vector<PitchNote> &read)
{
    int found = 0;
    for (const fixtures::NoteEvent &n : truth) {
        double covered = 0;
        for (const PitchNote &p : read)
            if (std::fabs(p.pitch - n.midi) <= 1.0)
                covered += std::max(0.0, std::min(n.start + n.length, p.start + p.length) - std::max(n.start, p.start));
        found += covered >= 0.5 * n.length;
    }
    return truth.empty() ? 1.0 : double(found) / double(truth.size());
}

QString instrumentLabel(Music music)
{
    switch (music) {
    case Music::Strummed:
    case Music::FingerPicked:
    case Music::PluckedModel: return "Guitar";
    case Music::Piano:
    case Music::ElectricPiano: return "Keys";
    case Music::DrumsAndBass: return "Beat";
    default: return {}; // bowed strings have no label of their own
    }
}

QString voiceLabel(Voice voice)
{
    switch (voice) {
    case Voice::Plain:
    case Voice::Vibrato:
    case Voice::Breathy: return "Vocals";
    case Voice::Hummed: return "Humming";
    case Voice::Whistled: return "Whistling";
    case Voice::Talk: return "Talking";
    case Voice::None: break;
    }
    return {};
}

Outcome measureCase(const Case &c, const QString &folder)
{
    Outcome o;
    const std::optional<Memo> memo = makeMemo(folder, c.spec);
    if (!memo)
        return o;
    o.made = true;
    const auto stems = split_quality::split(memo->path, memo->voicePath);
    if (!stems)
        return o;
    o.made = true;
    const split_quality::Measured m = split_quality::measure(*stems);
    o.separate = c.spec.music != Music::None && c.spec.voice != Voice::None;
    o.instrumentOnly = c.spec.voice == Voice::None;
    o.voiceOnly = c.spec.music == Music::None;
    o.gainDb = m.sdrGainDb;
    o.voiceUnderMusicDb = m.voiceUnderMusicDb;
    o.musicUnderVoiceDb = m.musicUnderVoiceDb;
    if (o.separate && !memo->musicPath.isEmpty()) {
        const auto music = split_quality::heardLikeTheRecording(memo->musicPath, memo->path);
        const double stemShare = energyOf(stems->music) / std::max(1e-12, energyOf(stems->music) + energyOf(stems->voice));
        const double trueShare = music ? energyOf(*music) / std::max(1e-12, energyOf(stems->cleaned)) : 0;
        o.keptShare = trueShare > 0 ? stemShare / trueShare : 0;
    }
    const QString voicePath = QDir(folder).filePath(c.spec.name + "-stem-voice.wav"),
                  musicPath = QDir(folder).filePath(c.spec.name + "-stem-music.wav");
    if (!fixtures::writeFixtureWav(voicePath, stems->voice, true) || !fixtures::writeFixtureWav(musicPath, stems->music, true))
        return o;
    if (c.spec.voice != Voice::None && c.spec.voice != Voice::Talk)
        if (const auto read = readMelody(voicePath))
            o.notesFound = notesFoundIn(memo->notes, *read);
    const auto heard = StemHeard::hearFiles(voicePath, musicPath, 0, nullptr, memo->path);
    if (heard) {
        o.labels = heard->shown.join(',');
        const QString instrument = instrumentLabel(c.spec.music), voice = voiceLabel(c.spec.voice);
        if (!instrument.isEmpty() && c.spec.voice != Voice::None) // a bass line tells drums and bass as well
            o.instrumentLabelled = heard->shown.contains(instrument) ||
                                   (c.spec.music == Music::DrumsAndBass && heard->shown.contains("Bass"));
        if (c.spec.voice == Voice::Hummed || c.spec.voice == Voice::Whistled) // and not taken for singing
            o.voiceLabelled = heard->shown.contains(voice) && !heard->shown.contains("Vocals");
        if (c.spec.music != Music::None) {
            std::optional<HeardAnalysis> original;
            if (const auto own = AudioAnalysis::estimateFromFile(memo->path, 0))
                original = HeardAnalysis::fromEstimate(*own);
            const auto shownTempo = [&](const StemHeard::Result &stemsHeard) {
                AnalysisResult result;
                result.original = original;
                result.stems = stemsHeard.analysis.heard;
                result.settle(false, true);
                return result.bpm;
            };
            const auto right = [&](std::optional<int> bpm) {
                const double truth = c.spec.bpm;
                for (double f : {1.0, 0.5, 2.0})
                    if (bpm && std::fabs(*bpm - truth * f) <= 0.03 * truth * f)
                        return true;
                return false;
            };
            o.bpm = shownTempo(*heard);
            o.tempoRight = right(o.bpm);
            // The same without the recording: every stem's reading stands, however empty it is.
            if (const auto stemOnly = StemHeard::hearFiles(voicePath, musicPath, 0, nullptr))
                o.tempoRightFromStem = right(shownTempo(*stemOnly));
        }
    }
    for (const QString &path : {memo->path, memo->voicePath, memo->musicPath, voicePath, musicPath})
        if (!path.isEmpty())
            QFile::remove(path);
    return o;
}

QString under(double db) { return db > 200 ? QString("silent") : QString("%1 dB").arg(db, 0, 'f', 1); }

QString percent(double part, int of) { return of ? QString("%1 %").arg(100 * part / of, 0, 'f', 0) : QString("-"); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int threads = 4;
    QString write;
    const QStringList args = app.arguments();
    for (int a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--threads")
            threads = args[a + 1].toInt();
        else if (args[a] == "--write")
            write = args[a + 1];
    }
    const QString folder = fixtures::freshFolder();
    const std::vector<Case> all = cases();
    std::vector<Outcome> outcomes(all.size());
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < all.size(); i = next++) {
                const QString own = QDir(folder).filePath(QString::number(i));
                QDir().mkpath(own);
                outcomes[i] = measureCase(all[i], own);
                std::lock_guard<std::mutex> hold(lock);
                const Outcome &o = outcomes[i];
                std::fprintf(stderr, "%-22s %-14s gain %5.1f kept %3.0f %% labels %-20s bpm %3d of %3.0f%s\n",
                             familyName(all[i].family), qPrintable(all[i].spec.name), o.gainDb, 100 * o.keptShare,
                             qPrintable(o.labels), o.bpm.value_or(0), all[i].spec.bpm, o.made ? "" : " NOT MADE");
            }
        });
    for (std::thread &t : pool)
        t.join();

    QString table = "| family | voice SDR gain, mean / least | music kept | voice under instrument alone | music under "
                    "voice alone | notes found | instrument labelled | hum / whistle labelled | tempo right | tempo right, "
                    "any stem's reading standing |\n"
                    "|---|---|---|---|---|---|---|---|---|---|\n";
    for (int f = 0; f < int(Family::Count); ++f) {
        double gain = 0, least = 1e9, kept = 0, keptLeast = 1e9, underInstrument = 1e9, underVoice = 1e9, notes = 0;
        int separate = 0, noted = 0, instrumentRight = 0, instrumentOf = 0, voiceRight = 0, voiceOf = 0, tempoRight = 0,
            tempoOf = 0, stemTempoRight = 0, stemTempoOf = 0;
        bool anyInstrumentOnly = false, anyVoiceOnly = false;
        for (size_t i = 0; i < all.size(); ++i) {
            if (int(all[i].family) != f)
                continue;
            const Outcome &o = outcomes[i];
            if (o.separate) {
                gain += o.gainDb, least = std::min(least, o.gainDb), kept += o.keptShare;
                keptLeast = std::min(keptLeast, o.keptShare), ++separate;
            }
            if (o.instrumentOnly)
                underInstrument = std::min(underInstrument, o.voiceUnderMusicDb), anyInstrumentOnly = true;
            if (o.voiceOnly)
                underVoice = std::min(underVoice, o.musicUnderVoiceDb), anyVoiceOnly = true;
            if (o.notesFound)
                notes += *o.notesFound, ++noted;
            if (o.instrumentLabelled)
                instrumentRight += *o.instrumentLabelled, ++instrumentOf;
            if (o.voiceLabelled)
                voiceRight += *o.voiceLabelled, ++voiceOf;
            if (o.tempoRight)
                tempoRight += *o.tempoRight, ++tempoOf;
            if (o.tempoRightFromStem)
                stemTempoRight += *o.tempoRightFromStem, ++stemTempoOf;
        }
        table += QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 |\n")
                     .arg(familyName(Family(f)))
                     .arg(separate ? QString("%1 / %2 dB").arg(gain / separate, 0, 'f', 1).arg(least, 0, 'f', 1) : "-")
                     .arg(separate ? QString("%1 % / %2 %").arg(100 * kept / separate, 0, 'f', 0).arg(100 * keptLeast, 0, 'f', 0) : "-")
                     .arg(anyInstrumentOnly ? under(underInstrument) : "-")
                     .arg(anyVoiceOnly ? under(underVoice) : "-")
                     .arg(percent(notes, noted))
                     .arg(percent(instrumentRight, instrumentOf))
                     .arg(percent(voiceRight, voiceOf))
                     .arg(percent(tempoRight, tempoOf))
                     .arg(percent(stemTempoRight, stemTempoOf));
    }
    std::printf("%s", qPrintable(table));
    if (!write.isEmpty()) {
        QFile out(write);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(table.toUtf8()) < 0)
            return 1;
    }
    return 0;
}
