// Measures the sorting family by family of sound (realistic_memos.h): two takes of each of four
// songs a family, the first take in its song and the second loose, as a songwriter's library
// holds a new take. Per family it reports how often the loose take is offered its own song
// (recall) and how often what is offered is right (precision), for the connections offered and
// for the sort (a take filed on its own by a strong sound match), with the bars of the run:
//
//   - before any answers: the bars the connections run has before the user answered;
//   - the family left out: the bars the fair test measures on the other families' answers (each
//     same-song take pair linked, each other pair of one family answered "Not the same"), used
//     on the family it never saw, as the hearing table leaves one family out at a time.
//
// Also per family: the "sounds like this song" offers of help-finish that come from another
// song, and the connections a nudge or a toast would push although the bars of the run score
// them under the lowest connecting score. Then the same left-out table with every voiced memo's
// melody as it was sung (what the rules give a melody read as sung), and where each measure of
// the pair comparison falls for takes of one song and for takes of two songs, the melody read
// three ways: from the voice stem, from the voice before it was mixed, and as sung.
// A developer's tool that makes and hears some ninety
// memos of 30 s (a few minutes on 4 threads); not a test. tests/judge/sort_table.md holds its table.
//
//   sort_table [--threads N] [--write FILE] [--only FAMILY] [--starting-bars MELODY CHORDS] [--without-stems]
//              [--melody-only] [--second-clean] [--second-shifted MS]
//
// --starting-bars adds a table before any answers with those melody and chord bars in place of
// the run's own (none), to see what bars set before the user answered would offer.
// --without-stems hears every memo as one the splitter never reached (recording features only).
// --melody-only splits each memo and reads its melody only, and prints only the table of what the
// melody read from the voice stem gets wrong (a quick measure of the splitter's voice stem).
// --second-clean records each song's second take in the first's clean room: the takes differ by
// their tempo alone. --second-shifted MS makes each second take the first's own recording, MS
// milliseconds later.
// With SORT_TABLE_PAIRS set, each loose take's pair scores with every song's take go to stderr;
// with SORT_TABLE_DUMP set, each memo's heard words, melody read from the voice stem (each note with
// its strength and the stem's level over it, in dB against the whole stem's) and from the voice
// before mixing, notes as sung and chords.
#include "family_tool.h"
#include "split_quality.h"

#include "analysis/connections/connection_finder.h"
#include "analysis/connections/fair_test.h"
#include "analysis/connections/pair_table.h"
#include "analysis/features/analysis_result.h"
#include "analysis/features/audio_analysis.h"
#include "analysis/features/chords.h"
#include "analysis/features/melody.h"
#include "analysis/features/melody_match.h"
#include "analysis/features/memo_features.h"
#include "analysis/listening/sound_label_rules.h"
#include "analysis/listening/sound_labeler.h"
#include "analysis/listening/speech_transcription.h"
#include "analysis/listening/start_audio.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "analysis/takes/section_match.h"
#include "analysis/takes/stem_heard.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "model/arrivals/arrival_match.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;

namespace {

constexpr int kSongs = 4;

struct Take
{
    Family family;
    int song = 0; // within its family
    int take = 0; // 0: in its song; 1: loose
    MemoSpec spec;
    double shift = 0; // seconds of silence in front of the recording
};

// Four songs a family in the held-out set's keys and tempi: two in a major key and two in a
// minor one, so two songs of one family share their chord loop as songs so often do. The second
// take of a song is the same melody and chords a little faster, in another room.
// `secondClean`: the second take in the first's clean room, so that the two takes differ by the
// tempo alone (what the splitter's read keeps of a song, apart from the room). `secondShift`
// above 0: the second take is the first's recording itself, that many seconds later (what the
// read keeps of one recording moved against the splitter's frames and windows).
std::vector<Take> takes(const QString &only, bool secondClean, double secondShift)
{
    const fixtures::KeySpec keys[kSongs] = {{2, false}, {9, true}, {5, false}, {4, true}};
    const Condition second[kSongs] = {Condition::Room, Condition::Phone, Condition::Aac64, Condition::Room};
    // What each song's voice sings, the same words in both takes (a hum and a whistle sing none).
    const char *const lyrics[kSongs] = {
        "when the night comes down I will be there for you",
        "we could go down to the river and stay there all night",
        "the summer rain is falling on the road back home",
        "she said goodbye at the end of the street and walked away",
    };
    struct Sound
    {
        Family family;
        Music music;
        Voice voice;
        Sounds sounds;
    };
    const Sound families[] = {
        {Family::SampledGuitar, Music::Strummed, Voice::Plain, Sounds::FluidR3},
        {Family::OtherSampledGuitar, Music::Strummed, Voice::Plain, Sounds::FreePats},
        {Family::SampledKeys, Music::Piano, Voice::Plain, Sounds::FluidR3},
        {Family::PluckedString, Music::PluckedModel, Voice::Plain, Sounds::FluidR3},
        {Family::Bowed, Music::Bowed, Voice::Plain, Sounds::FluidR3},
        {Family::DrumsAndBass, Music::DrumsAndBass, Voice::Plain, Sounds::FluidR3},
        {Family::SungVoice, Music::Strummed, Voice::Plain, Sounds::FluidR3},
        {Family::BreathyVoice, Music::Piano, Voice::Breathy, Sounds::FluidR3},
        {Family::Hum, Music::FingerPicked, Voice::Hummed, Sounds::FluidR3},
        {Family::Whistle, Music::None, Voice::Whistled, Sounds::FluidR3},
        {Family::Talk, Music::Strummed, Voice::Talk, Sounds::FluidR3},
    };
    std::vector<Take> out;
    for (const Sound &s : families) {
        if (!only.isEmpty() && only != familyName(s.family))
            continue;
        for (int song = 0; song < kSongs; ++song)
            for (int take = 0; take < 2; ++take) {
                MemoSpec spec;
                spec.set = Set::HeldOut;
                spec.music = s.music;
                spec.voice = take == 1 && s.voice == Voice::Plain ? Voice::Vibrato : s.voice;
                spec.sounds = s.sounds;
                spec.key = keys[song];
                const bool shifted = take == 1 && secondShift > 0;
                spec.bpm = (80 + 12 * song) * (take == 1 && !shifted ? 1.02 : 1.0);
                spec.condition = take == 0 || secondClean || shifted ? Condition::Clean : second[song];
                spec.seconds = 30;
                spec.seed = std::uint32_t(700 + 13 * int(s.family) + song); // the song's melody
                spec.lyrics = QString::fromLatin1(lyrics[song]);
                spec.name = QString("sort-%1-%2-%3").arg(int(s.family)).arg(song).arg(take);
                if (shifted)
                    spec.voice = s.voice;
                out.push_back({s.family, song, take, spec, shifted ? secondShift : 0.0});
            }
    }
    return out;
}

QString memoID(const Take &t) { return t.spec.name; }

// The memo as the connections run sees one after the heavy pass: split, its stems heard for
// its labels, key and tempo, the pitch model's melody of its voice stem and the chords of its
// music stem. `withoutStems`: as a memo the splitter never reached, by its recording's labels,
// key and tempo and the features of its recording.
struct Heard
{
    ConnectionEngine::Side side;
    QList<HeardWord> words; // sung, heard as the words stage hears them
    double seconds = 0;
    std::vector<PitchNote> sung;                      // the line as it was sung, hummed or whistled
    std::optional<std::vector<PitchNote>> voiceAlone; // the pitch model's melody of the voice before mixing
};

// With --melody-only: what the splitter's tracker read over each sung note the stem's melody
// misses (its line at the note's pitch, none, an octave off or elsewhere) and over each note of the
// stem's own (its line at that note's pitch or not: a pitch it followed, or sound let through).
struct TrackerLook
{
    int missed = 0, missedRight = 0, missedNone = 0, missedOctave = 0, missedOther = 0;
    int found = 0, foundRight = 0;
    int own = 0, ownFollowed = 0;
};
std::mutex trackerLookLock;
std::map<int, TrackerLook> trackerLooks;

bool foundIn(const PitchNote &sung, const std::vector<PitchNote> &read);
bool ownNote(const PitchNote &n, const std::vector<PitchNote> &sung);

void lookWithTheTracker(Family family, const QString &mixPath, const std::vector<PitchNote> &sung, const std::vector<PitchNote> &read)
{
    const auto heard = split_quality::heardByTheEngine(mixPath);
    if (!heard)
        return;
    std::vector<std::pair<double, double>> line; // seconds, Hz
    std::vector<VoicePitch::SeamNote> seam;
    const double binHz = 44100.0 / WindowDSP::n;
    split_quality::eachWindow(*heard, [&](const split_quality::TrackWindow &w) {
        const VoicePitch pitch = VoicePitch::analyse(w.power, WindowDSP::frames, WindowDSP::bins, binHz, VoicePitch::Judging::Trained,
                                                     VoiceJudge::builtIn(), seam, StemEngine::kNextWindowFrame);
        seam = pitch.seam;
        for (int t = 0; t < WindowDSP::frames; ++t)
            if (w.counted[size_t(t)])
                line.push_back({w.seconds[size_t(t)], pitch.f0[size_t(t)]});
    });
    const auto semis = [](double hz) { return 12 * std::log2(hz / 440) + 69; };
    TrackerLook look;
    for (const PitchNote &n : sung) {
        int right = 0, none = 0, octave = 0, other = 0;
        for (const auto &[at, hz] : line) {
            if (at < n.start + 0.08 || at > n.start + n.length - 0.05)
                continue;
            const double off = hz > 0 ? semis(hz) - n.pitch : 0;
            (hz <= 0 ? none : std::fabs(off) < 0.6 ? right : std::fabs(std::fabs(off) - 12) < 0.6 ? octave : other) += 1;
        }
        const int frames = right + none + octave + other;
        if (!frames)
            continue;
        if (foundIn(n, read)) {
            look.found += 1, look.foundRight += right * 2 >= frames;
            continue;
        }
        look.missed += 1;
        if (right * 2 >= frames)
            look.missedRight += 1;
        else if (none >= octave && none >= other)
            look.missedNone += 1;
        else if (octave >= other)
            look.missedOctave += 1;
        else
            look.missedOther += 1;
    }
    for (const PitchNote &n : read) {
        if (!ownNote(n, sung))
            continue;
        int at = 0, frames = 0;
        for (const auto &[t, hz] : line)
            if (t >= n.start && t <= n.start + n.length)
                frames += 1, at += hz > 0 && std::fabs(semis(hz) - n.pitch) < 0.6;
        look.own += 1, look.ownFollowed += frames && at * 2 >= frames;
    }
    std::lock_guard<std::mutex> hold(trackerLookLock);
    TrackerLook &to = trackerLooks[int(family)];
    to.missed += look.missed, to.missedRight += look.missedRight, to.missedNone += look.missedNone;
    to.missedOctave += look.missedOctave, to.missedOther += look.missedOther;
    to.found += look.found, to.foundRight += look.foundRight, to.own += look.own, to.ownFollowed += look.ownFollowed;
}

QString trackerLookTable()
{
    QString text = "\n| family | found: the line right over half the note | missed | missed with the line right / none / an octave off / elsewhere | own notes | own notes the line followed |\n|---|---|---|---|---|---|\n";
    for (const auto &[family, l] : trackerLooks)
        text += QString("| %1 | %2 of %3 | %4 | %5 / %6 / %7 / %8 | %9 | %10 |\n")
                    .arg(familyName(Family(family)))
                    .arg(l.foundRight)
                    .arg(l.found)
                    .arg(l.missed)
                    .arg(l.missedRight)
                    .arg(l.missedNone)
                    .arg(l.missedOctave)
                    .arg(l.missedOther)
                    .arg(l.own)
                    .arg(l.ownFollowed);
    return text;
}

std::optional<Heard> sideOf(const Take &t, const QString &folder, bool withoutStems, bool melodyOnly)
{
    std::optional<fixtures::realistic::Memo> memo = makeMemo(folder, t.spec);
    if (!memo)
        return std::nullopt;
    if (t.shift > 0) {
        auto samples = fixtures::readFixtureAudio(memo->path);
        if (!samples)
            return std::nullopt;
        samples->insert(samples->begin(), size_t(std::lround(t.shift * fixtures::kMusicRate)), 0.0f);
        memo->path = QDir(folder).filePath("shifted.wav");
        if (!fixtures::writeFixtureWav(memo->path, *samples, true))
            return std::nullopt;
        memo->seconds += t.shift;
        for (fixtures::NoteEvent &n : memo->notes)
            n.start += t.shift;
    }
    ConnectionEngine::Side side;
    QList<HeardWord> words;
    side.id = memoID(t);
    side.date = QDateTime(QDate(2026, 3 + 2 * t.take, 1 + t.song), QTime(12, 0));
    AnalysisResult result;
    if (const auto estimate = melodyOnly ? std::nullopt : AudioAnalysis::estimateFromFile(memo->path, 0))
        result.original = HeardAnalysis::fromEstimate(*estimate);
    QStringList labels;
    if (const auto heard = melodyOnly ? std::nullopt : SoundLabeler::listen(memo->path, memo->seconds))
        labels = applyGuitarRule(heard->labels, heard->style);
    std::optional<split_quality::Stems> stems;
    if (!withoutStems)
        stems = split_quality::split(memo->path);
    const QString voicePath = QDir(folder).filePath("stem-voice.wav"), musicPath = QDir(folder).filePath("stem-music.wav");
    if (stems && melodyOnly && fixtures::writeFixtureWav(voicePath, stems->voice, true)) {
        side.melody = readMelody(voicePath).value_or(std::vector<PitchNote>());
        if (qEnvironmentVariableIsSet("SORT_TABLE_TRACKER")) {
            std::vector<PitchNote> sung;
            for (const fixtures::NoteEvent &n : memo->notes)
                sung.push_back({n.start, n.length, double(n.midi), 1.0});
            lookWithTheTracker(t.family, memo->path, sung, *side.melody);
        }
    } else if (stems && fixtures::writeFixtureWav(voicePath, stems->voice, true) && fixtures::writeFixtureWav(musicPath, stems->music, true)) {
        if (const auto heard = StemHeard::hearFiles(voicePath, musicPath, 0, nullptr, memo->path)) {
            labels = heard->shown;
            result.stems = heard->analysis.heard;
        }
        result.settle(false, true);
        side.melody = readMelody(voicePath).value_or(std::vector<PitchNote>());
        // As the words stage hears them: a memo labelled with a voice that sings, in the recording
        // while the built-in splitter makes the stems.
        const bool wordsHeard = labels.contains(QStringLiteral("Vocals")) || labels.contains(QStringLiteral("Humming"));
        if (const auto locale = SpeechTranscription::findLocale(); locale && wordsHeard)
            if (const auto lines = SpeechTranscription::transcribe(memo->path, *locale))
                for (const HeardLine &line : *lines)
                    words.append(line.words);
        if (const auto samples = AudioAnalysis::readMono(musicPath, 0, 600))
            side.chords = estimateChords(*samples, result.bpm).changes;
    } else {
        result.settle(false, true);
        MemoFeatures features;
        if (const auto decoded = StartAudio::decode(memo->path, std::atomic<bool>{false}); decoded) {
            if (std::any_of(labels.cbegin(), labels.cend(), [](const QString &l) { return voiceLabels().contains(l); }))
                features.notes = MemoFeatures::makeNotes(*decoded);
            features.chords = MemoFeatures::makeChords(*decoded, result.bpm);
        }
        side.features = features;
    }
    if (result.key)
        side.key = MusicalKey::fromName(*result.key);
    side.bpm = result.bpm;
    side.labels = QSet<QString>(labels.cbegin(), labels.cend());
    const size_t notes = side.melody ? side.melody->size() : side.features && side.features->notes ? side.features->notes->size() : 0;
    const size_t chords = side.chords ? side.chords->size() : side.features && side.features->chords ? side.features->chords->size() : 0;
    side.spoken = SectionMatch::spokenWords(words);
    std::fprintf(stderr, "%-22s song %d take %d  %-24s %s %3d bpm, %zu notes, %zu chords, %lld words\n", familyName(t.family),
                 t.song, t.take, qPrintable(labels.join(',')), side.key ? qPrintable(side.key->name()) : "no key",
                 side.bpm.value_or(0), notes, chords, qlonglong(words.size()));
    std::vector<PitchNote> sung;
    for (const fixtures::NoteEvent &n : memo->notes)
        sung.push_back({n.start, n.length, double(n.midi), 1.0});
    std::optional<std::vector<PitchNote>> voiceAlone;
    if (!withoutStems && !memo->voicePath.isEmpty())
        voiceAlone = readMelody(memo->voicePath);
    if (qEnvironmentVariableIsSet("SORT_TABLE_DUMP")) {
        QString dump = QString("DUMP %1 words:").arg(side.id);
        for (const HeardWord &w : words)
            dump += QString(" %1@%2/%3").arg(w.text).arg(w.start, 0, 'f', 1).arg(w.confidence, 0, 'f', 2);
        dump += " | notes:";
        // A stretch's level in dB against the whole stem's (-99 for silence or no samples).
        const auto levelOver = [](const std::vector<float> &x, double start, double length) {
            const auto meanSquare = [&](size_t from, size_t to) {
                double sum = 0;
                for (size_t i = from; i < to; ++i)
                    sum += double(x[i]) * x[i];
                return to > from ? sum / double(to - from) : 0.0;
            };
            const size_t from = std::min(x.size(), size_t(std::max(0.0, start) * StemEngine::kRate));
            const size_t to = std::min(x.size(), size_t(std::max(0.0, start + length) * StemEngine::kRate));
            const double part = meanSquare(from, to), whole = meanSquare(0, x.size());
            return part > 0 && whole > 0 ? 10 * std::log10(part / whole) : -99.0;
        };
        const std::vector<float> none;
        for (const PitchNote &n : side.melody.value_or(std::vector<PitchNote>()))
            dump += QString(" %1@%2+%3/%4/%5")
                        .arg(n.pitch, 0, 'f', 1)
                        .arg(n.start, 0, 'f', 2)
                        .arg(n.length, 0, 'f', 2)
                        .arg(n.strength, 0, 'f', 2)
                        .arg(levelOver(stems ? stems->voice : none, n.start, n.length), 0, 'f', 1);
        dump += " | before mixing:";
        for (const PitchNote &n : voiceAlone.value_or(std::vector<PitchNote>()))
            dump += QString(" %1@%2+%3").arg(n.pitch, 0, 'f', 1).arg(n.start, 0, 'f', 2).arg(n.length, 0, 'f', 2);
        dump += " | sung:";
        for (const fixtures::NoteEvent &n : memo->notes)
            dump += QString(" %1@%2+%3").arg(n.midi).arg(n.start, 0, 'f', 2).arg(n.length, 0, 'f', 2);
        dump += " | chords:";
        for (int c : side.chords.value_or(std::vector<int>()))
            dump += QString(" %1").arg(c);
        std::fprintf(stderr, "%s\n", qPrintable(dump));
    }
    return Heard{side, words, memo->seconds, sung, voiceAlone};
}

QUuid songID(Family family, int song)
{
    return QUuid::fromString(
        QString("{00000000-0000-0000-%1-%2}").arg(int(family), 4, 10, QChar('0')).arg(song, 12, 10, QChar('0')));
}

struct Figures
{
    int offered = 0, right = 0;        // connections offered, and those joining takes of one song
    int filed = 0, filedRight = 0;     // loose takes the sort would file, and filed into their song
    int loose = 0;                     // loose takes that could be offered their song
    int foundLoose = 0;                // loose takes offered their own song
    int helpFromOthers = 0;            // help-finish offers from another song
    int pushedUnder = 0;               // offered, yet scored under the lowest connecting score
};

// The left-out family's library: each song holds its first take, the second takes are loose.
// `rules`: the bars that the rules of the connections run give at that point; a connection
// offered with other bars that those would score under the lowest connecting score is pushed
// under the bar (the nudge and the tab badge count every connection offered).
Figures measureFamily(const std::vector<Take> &all, const QHash<QString, ConnectionEngine::Side> &sides, Family family,
                      const ConnectionGate &gate, const ConnectionGate &rules)
{
    ConnectionFinder::Input input;
    QHash<QString, std::pair<Family, int>> songOf;
    for (const Take &t : all) {
        if (t.family != family || !sides.contains(memoID(t)))
            continue;
        input.sides.insert(memoID(t), sides[memoID(t)]);
        songOf.insert(memoID(t), {t.family, t.song});
        if (t.take == 0)
            input.songs[songID(t.family, t.song)].append(memoID(t));
        else
            input.loose.append(memoID(t));
    }
    input.gate = gate;
    input.known = std::make_shared<const PairTable>(
        ConnectionEngine::pairTable(input.sides, TableGate{gate.melody, gate.chords}, 1));
    Figures f;
    f.loose = int(input.loose.size());
    if (qEnvironmentVariableIsSet("SORT_TABLE_PAIRS"))
        for (const QString &l : input.loose)
            for (auto song = input.songs.cbegin(); song != input.songs.cend(); ++song)
                for (const QString &m : song.value()) {
                    const auto s = input.known->value(MemoPair::of(l, m));
                    std::fprintf(stderr, "%s ~ %s: score %.3f melody %.3f chords %.3f words %.3f key %d tempo %d\n",
                                 qPrintable(l), qPrintable(m), s.score, s.melody, s.chords, s.words, s.sameKey, s.sameTempo);
                }
    const auto songOfID = [&](const QUuid &id) {
        for (const Take &t : all)
            if (songID(t.family, t.song) == id)
                return t.song;
        return -1;
    };
    for (const Connection &c : ConnectionFinder::find(input)) {
        ++f.offered;
        const bool right = c.kind == Connection::memoToSong && c.songB && songOf.value(c.memoA).second == songOfID(*c.songB);
        f.right += right;
        f.foundLoose += right;
        if (c.kind == Connection::memoToSong && c.score >= kStrongSoundScore) {
            ++f.filed;
            f.filedRight += right;
        }
        const double underRules =
            ConnectionEngine::compare(input.sides[c.memoA], input.sides[c.memoB], rules.melody, rules.chords, false).score;
        f.pushedUnder += underRules < rules.combined.value_or(ConnectionGate::kLowestCombined);
    }
    // Help-finish's "sounds like this song": another song's memo whose best pair score with
    // the song's memos reaches the lowest connecting score.
    for (auto song = input.songs.cbegin(); song != input.songs.cend(); ++song)
        for (auto other = input.sides.cbegin(); other != input.sides.cend(); ++other) {
            if (songOf.value(other.key()).second == songOfID(song.key()))
                continue;
            double best = 0;
            for (const QString &mine : song.value())
                if (const auto hit = input.known->constFind(MemoPair::of(mine, other.key())); hit != input.known->cend())
                    best = std::max(best, hit->score);
            f.helpFromOthers += best >= ConnectionGate::kLowestCombined;
        }
    return f;
}

// The bars the fair test measures on every family but `family`.
ConnectionGate leftOutGate(const std::vector<Take> &all, const QHash<QString, ConnectionEngine::Side> &sides, Family family,
                           QString *summary)
{
    FairTest::Inputs in;
    std::vector<const Take *> seen;
    for (const Take &t : all)
        if (t.family != family && sides.contains(memoID(t))) {
            in.sides.insert(memoID(t), sides[memoID(t)]);
            in.songOfMemo.insert(memoID(t), songID(t.family, t.song));
            seen.push_back(&t);
        }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            if (seen[i]->family != seen[j]->family)
                continue;
            const MemoPair pair = MemoPair::of(memoID(*seen[i]), memoID(*seen[j]));
            if (seen[i]->song == seen[j]->song)
                in.linked.insert(pair);
            else
                in.notTheSame.insert(pair);
        }
    in.now = QDateTime::currentDateTimeUtc();
    const FairTest::Report report = FairTest::measure(in);
    *summary = QString("%1 / %2 / %3")
                   .arg(report.melody.threshold ? QString::number(*report.melody.threshold) : QString("off"))
                   .arg(report.chords.threshold ? QString::number(*report.chords.threshold) : QString("off"))
                   .arg(report.combined.threshold ? QString::number(*report.combined.threshold) : QString("off"));
    return FairTest::gateFrom(report);
}

// Where each measure of the pair comparison falls for pairs of one family: the takes of one
// song against takes of two songs. The melody is measured three ways with the one measure: as
// the pitch model reads it from the voice stem (what the run compares), as it reads it from the
// voice before it was mixed, and on the notes as they were sung.
QString measuresTable(const std::vector<Take> &all, const std::vector<std::optional<Heard>> &made,
                      const QHash<QString, ConnectionEngine::Side> &sides)
{
    struct Measure
    {
        const char *name;
        std::vector<double> same, other;
        QMap<int, std::vector<double>> sameOf; // family: its same-song values
        QMap<int, double> otherTop;            // family: its highest two-songs value
    };
    std::vector<Measure> m = {{"melody as read from the voice stem"},
                              {"melody as read from the voice before mixing"},
                              {"melody of the notes as sung"},
                              {"chords"},
                              {"sung words"},
                              {"same key (1) or not (0)"},
                              {"same tempo (1) or not (0)"},
                              {"pair score as the fair test scores it (melody and chords counting)"},
                              {"pair score with melody counting and chords not"}};
    const auto add = [](Measure &to, int family, bool same, double v) {
        (same ? to.same : to.other).push_back(v);
        if (same)
            to.sameOf[family].push_back(v);
        else
            to.otherTop[family] = std::max(to.otherTop.value(family, 0.0), v);
    };
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (all[i].family != all[j].family || !made[i] || !made[j])
                continue;
            const ConnectionEngine::Side &a = sides[memoID(all[i])], &b = sides[memoID(all[j])];
            const bool same = all[i].song == all[j].song;
            const int family = int(all[i].family);
            const ConnectionEngine::PairScore both = ConnectionEngine::compare(a, b, 0.0, 0.0, false);
            if (a.melody && b.melody)
                add(m[0], family, same, both.melody);
            if (made[i]->voiceAlone && made[j]->voiceAlone)
                add(m[1], family, same, MelodyMatch::similarity(*made[i]->voiceAlone, *made[j]->voiceAlone));
            if (!made[i]->sung.empty() && !made[j]->sung.empty())
                add(m[2], family, same, MelodyMatch::similarity(made[i]->sung, made[j]->sung));
            add(m[3], family, same, both.chords);
            add(m[4], family, same, both.words);
            add(m[5], family, same, both.sameKey ? 1 : 0);
            add(m[6], family, same, both.sameTempo ? 1 : 0);
            add(m[7], family, same, both.score);
            add(m[8], family, same, ConnectionEngine::compare(a, b, 0.0, std::nullopt, false).score);
        }
    const auto spread = [](std::vector<double> v) {
        if (v.empty())
            return QString("-");
        std::sort(v.begin(), v.end());
        return QString("%1: %2 / %3 / %4")
            .arg(v.size())
            .arg(v.front(), 0, 'f', 2)
            .arg(v[v.size() / 2], 0, 'f', 2)
            .arg(v.back(), 0, 'f', 2);
    };
    QString text = "| measure | same song: pairs: min / median / max | two songs: pairs: min / median / max | same-song "
                   "pairs over their family's highest two-songs pair |\n|---|---|---|---|\n";
    for (const Measure &x : m) {
        int over = 0, of = 0;
        for (auto f = x.sameOf.cbegin(); f != x.sameOf.cend(); ++f)
            for (double v : f.value()) {
                ++of;
                over += v > x.otherTop.value(f.key(), 0.0);
            }
        text += QString("| %1 | %2 | %3 | %4 |\n").arg(x.name, spread(x.same), spread(x.other), QString("%1 of %2").arg(over).arg(of));
    }
    // The melody family by family: the four same-song pairs and the highest two-songs pair.
    text += "\n| family | melody as read: same song | as read: highest two songs | before mixing: same song | before "
            "mixing: highest two songs | as sung: same song | as sung: highest two songs |\n|---|---|---|---|---|---|---|\n";
    const auto values = [](const std::vector<double> &v) {
        QStringList out;
        for (double x : v)
            out << QString::number(x, 'f', 2);
        return out.isEmpty() ? QString("-") : out.join(' ');
    };
    for (int family = 0; family < int(Family::Count); ++family) {
        if (!m[7].sameOf.contains(family))
            continue;
        const auto top = [&](const Measure &x) {
            return x.otherTop.contains(family) ? QString::number(x.otherTop[family], 'f', 2) : QString("-");
        };
        text += QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                    .arg(familyName(Family(family)), values(m[0].sameOf.value(family)), top(m[0]),
                         values(m[1].sameOf.value(family)), top(m[1]), values(m[2].sameOf.value(family)), top(m[2]));
    }
    return text;
}

QString share(int part, int of);

// What the melody read from the voice stem gets wrong, against the notes as sung: the sung notes
// it finds (a read note under 0.6 semitone off over 40 % of the sung note), the notes of its own
// (a read note that no sung note under 0.6 semitone off covers for 30 % of its length), the same for
// the voice before mixing, and where they fall: in the second that two of the splitter's windows
// share and cross-fade, or elsewhere. Then what each fault alone costs the melody measure on the
// takes of one song: the notes as sung less those the stem misses, and the notes as sung with the
// stem's own notes added.
bool foundIn(const PitchNote &sung, const std::vector<PitchNote> &read)
{
    return std::any_of(read.cbegin(), read.cend(), [&](const PitchNote &n) {
        return std::abs(n.pitch - sung.pitch) < 0.6 &&
               std::min(n.start + n.length, sung.start + sung.length) - std::max(n.start, sung.start) > 0.4 * sung.length;
    });
}

bool ownNote(const PitchNote &n, const std::vector<PitchNote> &sung)
{
    return std::none_of(sung.cbegin(), sung.cend(), [&](const PitchNote &s) {
        return std::abs(n.pitch - s.pitch) < 0.6 &&
               std::min(n.start + n.length, s.start + s.length) - std::max(n.start, s.start) > 0.3 * n.length;
    });
}

// Inside the second that a window shares with the one before it (none before the second window).
bool whereWindowsOverlap(double seconds)
{
    const double hop = double(StemEngine::kHop) / StemEngine::kRate, overlap = double(StemEngine::kOverlap) / StemEngine::kRate;
    return seconds >= hop && std::fmod(seconds, hop) < overlap;
}

// What a note of the stem's own is: 0 shorter than a quarter of a second, 1 an octave from a sung
// note under it, 2 the pitch of a sung note near it (held on too long or begun too early), 3 under
// the lowest note sung, 4 another pitch.
int ownKind(const PitchNote &n, const std::vector<PitchNote> &sung)
{
    const auto overlaps = [&](const PitchNote &s) { return std::min(n.start + n.length, s.start + s.length) > std::max(n.start, s.start); };
    if (n.length < 0.25)
        return 0;
    if (std::any_of(sung.cbegin(), sung.cend(), [&](const PitchNote &s) { return overlaps(s) && std::abs(std::abs(n.pitch - s.pitch) - 12) < 0.6; }))
        return 1;
    if (std::any_of(sung.cbegin(), sung.cend(), [&](const PitchNote &s) {
            return std::abs(n.pitch - s.pitch) < 0.6 && n.start > s.start - 0.8 && n.start < s.start + s.length + 0.8;
        }))
        return 2;
    const double lowest = std::min_element(sung.cbegin(), sung.cend(), [](const PitchNote &a, const PitchNote &b) { return a.pitch < b.pitch; })->pitch;
    return n.pitch < lowest - 0.6 ? 3 : 4;
}

QString stemErrorsTable(const std::vector<Take> &all, const std::vector<std::optional<Heard>> &made)
{
    struct Counts
    {
        int sung = 0, found = 0, sungAlone = 0, foundAlone = 0, own = 0, ownAlone = 0;
        int sungOverlap = 0, foundOverlap = 0, ownOverlap = 0;
        int kinds[5] = {0, 0, 0, 0, 0};
        double seconds = 0, secondsOverlap = 0;
        std::vector<double> asRead, lessMissed, plusOwn;
    };
    std::map<int, Counts> of;
    const double hop = double(StemEngine::kHop) / StemEngine::kRate, overlap = double(StemEngine::kOverlap) / StemEngine::kRate;
    const auto sortedByStart = [](std::vector<PitchNote> v) {
        std::stable_sort(v.begin(), v.end(), [](const PitchNote &a, const PitchNote &b) { return a.start < b.start; });
        return v;
    };
    std::vector<std::vector<PitchNote>> lessMissed(all.size()), plusOwn(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (!made[i] || made[i]->sung.empty() || !made[i]->side.melody)
            continue;
        Counts &c = of[int(all[i].family)];
        const std::vector<PitchNote> &read = *made[i]->side.melody, &sung = made[i]->sung;
        const double seconds = made[i]->seconds;
        c.seconds += seconds;
        for (double t = hop; t < seconds; t += hop)
            c.secondsOverlap += std::min(overlap, seconds - t);
        plusOwn[i] = sung;
        for (const PitchNote &s : sung) {
            const bool found = foundIn(s, read), inOverlap = whereWindowsOverlap(s.start);
            c.sung += 1, c.found += found, c.sungOverlap += inOverlap, c.foundOverlap += found && inOverlap;
            if (found)
                lessMissed[i].push_back(s);
            if (made[i]->voiceAlone)
                c.sungAlone += 1, c.foundAlone += foundIn(s, *made[i]->voiceAlone);
        }
        for (const PitchNote &n : read)
            if (ownNote(n, sung)) {
                c.own += 1, c.ownOverlap += whereWindowsOverlap(n.start);
                c.kinds[ownKind(n, sung)] += 1;
                plusOwn[i].push_back(n);
            }
        plusOwn[i] = sortedByStart(plusOwn[i]);
        if (made[i]->voiceAlone)
            for (const PitchNote &n : *made[i]->voiceAlone)
                c.ownAlone += ownNote(n, sung);
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (all[i].family != all[j].family || all[i].song != all[j].song || lessMissed[i].empty() || lessMissed[j].empty())
                continue;
            Counts &c = of[int(all[i].family)];
            c.asRead.push_back(MelodyMatch::similarity(*made[i]->side.melody, *made[j]->side.melody));
            c.lessMissed.push_back(MelodyMatch::similarity(lessMissed[i], lessMissed[j]));
            c.plusOwn.push_back(MelodyMatch::similarity(plusOwn[i], plusOwn[j]));
        }
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return QString("-");
        std::sort(v.begin(), v.end());
        return QString::number(v[v.size() / 2], 'f', 2);
    };
    // The same-song pairs whose melody as read carries them over a combined bar of 0.8 with melody
    // counting and chords not (0.9 × melody + 0.15 × key and tempo): 0.72 with key and tempo alike,
    // 0.89 without them. The left-out runs' bars are about these.
    const auto reaching = [](const std::vector<double> &v) {
        if (v.empty())
            return QString("-");
        const auto atLeast = [&](double bar) { return std::count_if(v.cbegin(), v.cend(), [&](double x) { return x >= bar; }); };
        return QString("%1 / %2 of %3").arg(atLeast(0.72)).arg(atLeast(0.89)).arg(v.size());
    };
    const auto perMinute = [](int n, double seconds) { return seconds > 0 ? QString::number(60 * n / seconds, 'f', 1) : QString("-"); };
    QString text = "| family | notes sung | found: from the stem / before mixing | notes of its own: from the stem / before "
                   "mixing | found where windows overlap / elsewhere | own notes a minute where windows overlap / elsewhere "
                   "| own notes: short / an octave off / a sung pitch too early or late / under the line / another pitch "
                   "| same-song melody: as read / as sung less the missed / as sung plus its own "
                   "| same-song pairs as read at 0.72 / 0.89 or more |\n|---|---|---|---|---|---|---|---|---|\n";
    Counts total;
    const auto line = [&](const QString &name, const Counts &c) {
        return QString("| %1 | %2 | %3 / %4 | %5 / %6 | %7 / %8 | %9 / %10 | %11 | %12 / %13 / %14 | %15 |\n")
            .arg(name)
            .arg(c.sung)
            .arg(share(c.found, c.sung), share(c.foundAlone, c.sungAlone))
            .arg(c.own)
            .arg(c.ownAlone)
            .arg(share(c.foundOverlap, c.sungOverlap), share(c.found - c.foundOverlap, c.sung - c.sungOverlap))
            .arg(perMinute(c.ownOverlap, c.secondsOverlap), perMinute(c.own - c.ownOverlap, c.seconds - c.secondsOverlap))
            .arg(QString("%1 / %2 / %3 / %4 / %5").arg(c.kinds[0]).arg(c.kinds[1]).arg(c.kinds[2]).arg(c.kinds[3]).arg(c.kinds[4]))
            .arg(median(c.asRead), median(c.lessMissed), median(c.plusOwn))
            .arg(reaching(c.asRead));
    };
    for (const auto &[family, c] : of) {
        text += line(familyName(Family(family)), c);
        total.sung += c.sung, total.found += c.found, total.sungAlone += c.sungAlone, total.foundAlone += c.foundAlone;
        total.own += c.own, total.ownAlone += c.ownAlone, total.sungOverlap += c.sungOverlap;
        total.foundOverlap += c.foundOverlap, total.ownOverlap += c.ownOverlap;
        for (int k = 0; k < 5; ++k)
            total.kinds[k] += c.kinds[k];
        total.seconds += c.seconds, total.secondsOverlap += c.secondsOverlap;
        total.asRead.insert(total.asRead.end(), c.asRead.begin(), c.asRead.end());
        total.lessMissed.insert(total.lessMissed.end(), c.lessMissed.begin(), c.lessMissed.end());
        total.plusOwn.insert(total.plusOwn.end(), c.plusOwn.begin(), c.plusOwn.end());
    }
    return text + line("all", total);
}

QString share(int part, int of) { return of ? QString("%1").arg(double(part) / of, 0, 'f', 2) : QString("-"); }

QString floored(const QString &cell, bool under) { return under ? cell + " ✗" : cell; }

QString row(const QString &name, const Figures &f, const QString &bars)
{
    const int wrong = f.offered - f.right;
    const double recall = f.loose ? double(f.foundLoose) / f.loose : 0;
    return QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
        .arg(name, bars)
        .arg(QString("%1 of %2").arg(f.offered - wrong).arg(f.offered))
        .arg(floored(share(f.right, f.offered), wrong > 0))
        .arg(floored(QString("%1").arg(recall, 0, 'f', 2), recall < 0.8))
        .arg(share(f.filedRight, f.filed))
        .arg(share(f.filedRight, f.loose))
        .arg(QString::number(f.helpFromOthers))
        .arg(floored(QString::number(f.pushedUnder), f.pushedUnder > 0));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    family_tool::Options options;
    const QStringList args = app.arguments();
    std::optional<std::pair<double, double>> startingBars;
    const bool withoutStems = args.contains("--without-stems");
    const bool melodyOnly = args.contains("--melody-only");
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--starting-bars" && i + 2 < args.size())
            startingBars = std::pair(args[i + 1].toDouble(), args[i + 2].toDouble()), i += 2;
        else if (args[i] == "--threads")
            options.threads = args[++i].toInt();
        else if (args[i] == "--write")
            options.write = args[++i];
        else if (args[i] == "--only")
            options.only = args[++i];
    }
    const qsizetype shiftAt = args.indexOf("--second-shifted");
    const double secondShift = shiftAt >= 0 && shiftAt + 1 < args.size() ? args[shiftAt + 1].toDouble() / 1000 : 0.0;
    const std::vector<Take> all = takes(options.only, args.contains("--second-clean"), secondShift);
    std::vector<std::optional<Heard>> made(all.size());
    std::mutex lock;
    family_tool::onThreads(options.threads, all.size(), [&](size_t i, const QString &own) {
        auto side = sideOf(all[i], own, withoutStems, melodyOnly);
        QDir(own).removeRecursively();
        std::lock_guard<std::mutex> hold(lock);
        made[i] = std::move(side);
    });
    if (melodyOnly)
        return family_tool::printAndWrite(stemErrorsTable(all, made) + trackerLookTable(), options.write) ? 0 : 1;
    // The sung sections, weighed over the whole library as the connections run weighs them.
    QMap<QString, SectionMatch::MemoWords> memoWords;
    for (size_t i = 0; i < all.size(); ++i)
        if (made[i])
            memoWords.insert(memoID(all[i]), {SectionMatch::soundSections(made[i]->side.melody.value_or(std::vector<PitchNote>()),
                                                                          made[i]->words, {}, made[i]->seconds),
                                              made[i]->words});
    const SectionMatch::Table sections = SectionMatch::makeTable(memoWords);
    QHash<QString, ConnectionEngine::Side> sides;
    for (size_t i = 0; i < all.size(); ++i)
        if (made[i]) {
            ConnectionEngine::Side side = made[i]->side;
            if (const auto it = sections.constFind(side.id); it != sections.cend())
                side.sections = *it;
            sides.insert(side.id, side);
        }

    const QString head = "| family | bars (melody / chords / combined) | right of offered | precision | recall | sort "
                         "precision | sort recall | help-finish offers from another song | pushed under the bar |\n"
                         "|---|---|---|---|---|---|---|---|---|\n"
                         "| floor | | | 1.00 (none between two songs) | 0.80 | | | | 0 |\n";
    const auto add = [](Figures &to, const Figures &f) {
        to.offered += f.offered, to.right += f.right, to.filed += f.filed, to.filedRight += f.filedRight;
        to.loose += f.loose, to.foundLoose += f.foundLoose, to.helpFromOthers += f.helpFromOthers;
        to.pushedUnder += f.pushedUnder;
    };
    // Before any answers the rules count neither melody nor chords: only sung words, key and tempo.
    ConnectionGate rules;
    rules.combined = ConnectionGate::kLowestCombined;
    const ConnectionGate run = FairTest::gateFrom(std::nullopt);
    ConnectionGate starting = run;
    if (startingBars)
        starting.melody = startingBars->first, starting.chords = startingBars->second;
    const auto barsText = [](const ConnectionGate &g) {
        return QString("%1 / %2 / %3")
            .arg(g.melody ? QString::number(*g.melody) : QString("off"))
            .arg(g.chords ? QString::number(*g.chords) : QString("off"))
            .arg(g.combined ? QString::number(*g.combined) : QString("off"));
    };
    // The same library with each voiced memo's melody as it was sung: what the rules give when
    // the melody is read as sung.
    QHash<QString, ConnectionEngine::Side> asSung = sides;
    for (size_t i = 0; i < all.size(); ++i)
        if (made[i] && asSung.contains(memoID(all[i])) && asSung[memoID(all[i])].melody && !made[i]->sung.empty())
            asSung[memoID(all[i])].melody = made[i]->sung;
    QString before = head, early = head, leftOut = head, leftOutSung = head;
    Figures allBefore, allEarly, allLeftOut, allLeftOutSung;
    for (int family = 0; family < int(Family::Count); ++family) {
        if (!options.only.isEmpty() && options.only != familyName(Family(family)))
            continue;
        const QString name = familyName(Family(family));
        const Figures b = measureFamily(all, sides, Family(family), run, rules);
        add(allBefore, b);
        before += row(name, b, barsText(run));
        if (startingBars) {
            const Figures e = measureFamily(all, sides, Family(family), starting, rules);
            add(allEarly, e);
            early += row(name, e, barsText(starting));
        }
        QString bars;
        const ConnectionGate gate = leftOutGate(all, sides, Family(family), &bars);
        const Figures l = measureFamily(all, sides, Family(family), gate, gate);
        add(allLeftOut, l);
        leftOut += row(name, l, bars);
        QString sungBars;
        const ConnectionGate sungGate = leftOutGate(all, asSung, Family(family), &sungBars);
        const Figures ls = measureFamily(all, asSung, Family(family), sungGate, sungGate);
        add(allLeftOutSung, ls);
        leftOutSung += row(name, ls, sungBars);
    }
    before += row("all", allBefore, barsText(run));
    early += row("all", allEarly, barsText(starting));
    leftOut += row("all", allLeftOut, "");
    leftOutSung += row("all", allLeftOutSung, "");
    QString text = "### Before any answers\n\n" + before;
    if (startingBars)
        text += "\n### Before any answers, with melody and chord bars set before the answers\n\n" + early;
    text += "\n### Each family left out of the fair test\n\n" + leftOut;
    text += "\n### Each family left out, the melody of every voiced memo as it was sung\n\n" + leftOutSung;
    text += "\n### Where the measures fall\n\n" + measuresTable(all, made, sides);
    text += "\n### What the melody read from the voice stem gets wrong\n\n" + stemErrorsTable(all, made);
    return family_tool::printAndWrite(text, options.write) ? 0 : 1;
}
