#include "family_hearing.h"

#include "split_quality.h"

#include "analysis/features/analysis_result.h"
#include "analysis/features/audio_analysis.h"
#include "analysis/features/melody.h"
#include "analysis/takes/stem_heard.h"
#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <tuple>

namespace vellory::family_hearing {

using namespace fixtures::realistic;

namespace {

// Removes a memo's folder, with what making the memo left beside it (rendered and dry parts), on
// every way out: some fifty megabytes a memo.
struct FamilyFolderGone
{
    QString folder;
    ~FamilyFolderGone() { QDir(folder).removeRecursively(); }
};

double familyEnergyOf(const std::vector<float> &s)
{
    double e = 0;
    for (float v : s)
        e += double(v) * v;
    return e;
}

double familyNotesFound(const std::vector<fixtures::NoteEvent> &truth, const std::vector<PitchNote> &read)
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

QString familyInstrumentLabel(Music music)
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

// Bowed chords alone change once a bar with nothing between: at the tables' tempi that is 20 to
// 31 onsets a minute, under the 60 bpm a tempo can read, and the bow's slow attack leaves even the
// bar unheard (the recording's onsets repeat there no more than at any lag). Such a memo has no
// beat to show.
bool familyHasABeat(const MemoSpec &spec) { return !(spec.music == Music::Bowed && spec.voice == Voice::None); }

QString familyVoiceLabel(Voice voice)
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

} // namespace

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


Outcome measure(const Case &c, const QString &folder, bool melody, const std::optional<VoiceJudge> &judge)
{
    Outcome o;
    const FamilyFolderGone gone{folder};
    const std::optional<Memo> memo = makeMemo(folder, c.spec);
    if (!memo)
        return o;
    o.made = true;
    const auto stems = split_quality::split(memo->path, memo->voicePath, judge);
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
        const auto music = split_quality::heardAtTheRecordingLevel(memo->musicPath, memo->path); // the stems' level
        const double stemShare = familyEnergyOf(stems->music) / std::max(1e-12, familyEnergyOf(stems->music) + familyEnergyOf(stems->voice));
        const double trueShare = music ? familyEnergyOf(*music) / std::max(1e-12, familyEnergyOf(stems->cleaned)) : 0;
        o.keptShare = trueShare > 0 ? stemShare / trueShare : 0;
    }
    const QString voicePath = QDir(folder).filePath(c.spec.name + "-stem-voice.wav"),
                  musicPath = QDir(folder).filePath(c.spec.name + "-stem-music.wav");
    if (!fixtures::writeFixtureWav(voicePath, stems->voice, true) || !fixtures::writeFixtureWav(musicPath, stems->music, true))
        return o;
    if (melody && c.spec.voice != Voice::None && c.spec.voice != Voice::Talk) {
        if (const auto read = readMelody(voicePath))
            o.notesFound = familyNotesFound(memo->notes, *read);
        if (!memo->voicePath.isEmpty())
            if (const auto read = readMelody(memo->voicePath))
                o.notesFoundOnTheVoice = familyNotesFound(memo->notes, *read);
    }
    const auto heard = StemHeard::hearFiles(voicePath, musicPath, 0, nullptr, memo->path);
    if (heard) {
        o.labels = heard->shown.join(',');
        const QString instrument = familyInstrumentLabel(c.spec.music), voice = familyVoiceLabel(c.spec.voice);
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
                if (!familyHasABeat(c.spec))
                    return !bpm;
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
    return o;
}

std::vector<Case> casesOf(Family family)
{
    std::vector<Case> out;
    for (const Case &c : cases())
        if (c.family == family)
            out.push_back(c);
    return out;
}

} // namespace vellory::family_hearing
