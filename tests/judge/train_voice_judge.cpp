// Trains the splitter's contour judge (src/analysis/stems/voice_judge.h) on memos generated from
// the tuned, wider and mixed sets' sounds with many seeds, keys, tempi, levels and recording
// conditions; the held-out set's sounds are never used. Each contour of each window, as the
// tracker judges it (cut where a singer joins a note at its pitch), is an example: its inputs,
// and the share of its frames that lie on the sung line (at the note's pitch or an octave above,
// where the tracker reads the voice's second harmonic and moves it down) against those on
// another pitch or in the singer's silence. Talk has no written line: its
// line is the tracker's own reading of the voice alone. A second set of trees learns, of the
// contours on the line, the share of their frames read an octave above it: the voice heard at its
// second harmonic, which the tracker moves down (voice_octave_trees.inc).
//
//   train_voice_judge [--memos N] [--threads N] [--folder DIR] [--examples FILE] [--write FILE]
//                     [--write-octave FILE] [--write-trees FILE] [--families FILE] [--left-out DIR]
//                     [--rounds N] [--depth N] [--rate X] [--leaf X] [--shrink X]
//                     [--example-share X] [--input-share X] [--seed N] [--withhold NAME,NAME]
//                     [--balance X] [--octave-rounds N] [--octave-depth N] [--octave-leaf X]
//                     [--octave-without FAMILY,FAMILY]
//
// --example-share and --input-share grow each tree on a share of the examples and of the inputs,
// drawn afresh each round; --withhold names inputs (judgeInputName) no tree splits on; --balance 1
// weighs the examples so that every family of sound counts alike, whatever its memos' number or
// length (0.5 goes half the way, as a power). The --octave- options give the octave judge a growth
// of its own (otherwise it grows as the voice judge does); --octave-without grows the octave trees
// that --write-octave and --write-trees write without the memos of the families named
// (familyName), so that those families stay unheard by the shipped octave judge. The octave trees
// learn only from the contours the voice judge grown beside them hears as voices: the only ones
// the tracker asks whether they sound an octave over the voice.
//
// --examples keeps the examples in FILE, and reads them from it when it exists, so that the trees
// can be grown again without making the memos again.
//
// --families FILE writes the leave-one-family-out table: for each sound family (realistic_memos.h)
// trees grown on the memos of every other family, measured on the memos of that family (left
// out), beside the trees grown on all memos measured on the check memos of that family (seen).
// A figure that holds only when its family was seen is the judge learning that family's sound.
//
// --write-trees FILE writes both judges' trees grown on every family as one tree file
// (judge_trees.h), which family_table --trees reads: the seen figures beside the left-out ones.
//
// --left-out DIR writes, for each family, both judges' trees grown on the memos of every other
// family into DIR/<family>.trees (judge_trees.h), grown as --rounds and --depth say: family_table
// --left-out DIR splits each family's memos with the trees that never heard it.
// The pool holds every family, the plucked-string model, bowed strings, the freepats set and
// the whistle among them; the held-out set's sounds are never used.
#include "judge_trees.h"
#include "split_quality.h"

#include "analysis/stems/voice_pitch.h"
#include "platform/app_identity.h"
#include "analysis/stems/window_dsp.h"
#include "fixtures/realistic_memos.h"

#include <QCoreApplication>
#include <QDir>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;

namespace {

struct Labelled
{
    judge::Example example;
    bool ruled = false;
    int memo = 0;
    double onLine = 0, octaveUp = 0; // its frames on the line, and those of them an octave above it
    JudgeInputs all{};               // every input, for the octave judge
    double scale = 1;                // what --balance weighs its frames by
};

MemoSpec specOf(int i)
{
    std::mt19937 rng(std::uint32_t(7001 + i));
    const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    MemoSpec spec;
    spec.set = (Set[]){Set::Tuned, Set::Wider, Set::Mixed}[i % 3];
    // 6 in 12 a voice over music, 2 the music alone, 1 the voice alone, 2 talk over music, 1 talk alone
    const int kind = pick(12);
    const Music musics[] = {Music::Strummed, Music::FingerPicked, Music::Piano,        Music::ElectricPiano,
                            Music::DrumsAndBass, Music::PluckedModel, Music::Bowed};
    const Voice voices[] = {Voice::Plain, Voice::Vibrato, Voice::Breathy, Voice::Hummed, Voice::Whistled};
    const Condition conditions[] = {Condition::Clean, Condition::Room, Condition::Phone, Condition::Noise, Condition::Aac128};
    const bool talk = kind >= 9;
    spec.music = kind == 8 || kind == 11 ? Music::None : musics[pick(7)];
    spec.voice = kind == 6 || kind == 7 ? Voice::None : talk ? Voice::Talk : voices[pick(5)];
    spec.sounds = pick(3) == 0 ? Sounds::FreePats : Sounds::FluidR3;
    // Talk's line comes from its voice alone, which only a linear condition keeps.
    spec.condition = conditions[pick(talk ? 3 : 5)];
    spec.key = {pick(12), pick(2) == 1};
    spec.bpm = 72 + pick(49);
    spec.voiceDb = std::uniform_real_distribution<double>(-5, 3)(rng);
    spec.seed = std::uint32_t(1000 + i);
    spec.name = QString("judge-%1").arg(i);
    // Drawn after the rest, so that every other memo stays as it was: a third of the sung voices
    // sing words, as a songwriter's sung lines so often do, and half the compressed memos are at
    // the 64 kb/s a phone's memo app may keep.
    const char *const lines[] = {
        "I keep on walking where the lights go out",
        "tell me what you want and I will find a way",
        "all the little things we never said out loud",
        "the morning comes too early on the other side",
        "hold on to me until the song is over",
        "we were young and running through the open field",
    };
    if ((spec.voice == Voice::Plain || spec.voice == Voice::Vibrato) && pick(3) == 0)
        spec.lyrics = QString::fromLatin1(lines[pick(6)]);
    if (spec.condition == Condition::Aac128 && pick(2) == 0)
        spec.condition = Condition::Aac64;
    return spec;
}

// The voice alone's pitch: per window, per frame, the most salient contour's (with nothing else
// sounding, the voice's own) in semitones (MIDI numbers), NaN where none sounds.
std::vector<std::vector<double>> spokenLine(const std::vector<float> &voice)
{
    std::vector<std::vector<double>> line;
    split_quality::eachWindow(voice, [&](const split_quality::TrackWindow &w) {
        std::vector<double> &midi = line.emplace_back(size_t(WindowDSP::frames), NAN);
        std::vector<double> loudest(size_t(WindowDSP::frames), 0);
        for (const VoicePitch::JudgedContour &c :
             VoicePitch::judgedContours(w.power, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n))
            for (size_t k = 0; k < c.contour.cents.size(); ++k) {
                const size_t t = size_t(c.contour.first) + k;
                if (!std::isnan(c.contour.cents[k]) && c.contour.salience[k] > loudest[t]) {
                    loudest[t] = c.contour.salience[k];
                    midi[t] = 12 * std::log2(contourHz(c.contour.cents[k]) / 440) + 69;
                }
            }
    });
    return line;
}

// Whether a frame read at `semitones` lies on the line (1, or 2 an octave above it), off it (0),
// or is not counted (-1): its edges, where the voice starts or stops.
int onTheSpokenLine(const std::vector<double> &midi, size_t t, double semitones)
{
    constexpr size_t kEdge = 3;
    if (std::isnan(midi[t])) {
        for (size_t u = t > kEdge ? t - kEdge : 0; u < std::min(midi.size(), t + kEdge + 1); ++u)
            if (!std::isnan(midi[u]))
                return -1;
        return 0;
    }
    const double d = semitones - midi[t];
    return std::fabs(d) < 0.5 ? 1 : std::fabs(d - 12) < 0.5 ? 2 : 0;
}

int onTheSungLine(const std::vector<split_quality::NoteSpan> &line, double seconds, double hz)
{
    const split_quality::FramePlace place = split_quality::placeIn(line, seconds);
    if (place.inside)
        return judge::onTheNote(place.inside->midi, hz);
    return place.near ? -1 : 0;
}

// Removes a memo's own folder, with what making it left beside it, on every way out.
struct MemoFolderGone
{
    QString folder;
    ~MemoFolderGone() { QDir(folder).removeRecursively(); }
};

// The examples of one memo, made in a folder of its own under `folder`.
std::vector<Labelled> examplesOf(int i, const QString &folder)
{
    const MemoSpec spec = specOf(i);
    const MemoFolderGone gone{QDir(folder).filePath(QString::number(i))};
    QDir().mkpath(gone.folder);
    const std::optional<Memo> memo = makeMemo(gone.folder, spec);
    if (!memo)
        return {};
    std::vector<split_quality::NoteSpan> line;
    for (const fixtures::NoteEvent &n : memo->notes)
        line.push_back({n.start, n.length, n.midi});
    const auto heard = split_quality::heardByTheEngine(memo->path);
    std::vector<std::vector<double>> spoken;
    if (heard && spec.voice == Voice::Talk) {
        const auto voice = split_quality::heardLikeTheRecording(memo->voicePath, memo->path);
        if (!voice)
            return {};
        spoken = spokenLine(*voice);
    }
    for (const QString &path : {memo->path, memo->voicePath, memo->musicPath})
        if (!path.isEmpty())
            QFile::remove(path);
    if (!heard)
        return {};
    std::vector<Labelled> out;
    size_t window = 0;
    split_quality::eachWindow(*heard, [&](const split_quality::TrackWindow &w) {
        for (const VoicePitch::JudgedContour &c :
             VoicePitch::judgedContours(w.power, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n)) {
            double on = 0, off = 0, octave = 0;
            for (size_t k = 0; k < c.contour.cents.size(); ++k) {
                if (std::isnan(c.contour.cents[k]))
                    continue;
                const size_t t = size_t(c.contour.first) + k;
                const double hz = contourHz(c.contour.cents[k]);
                const int place = spoken.empty() ? onTheSungLine(line, w.seconds[t], hz)
                                  : window < spoken.size() ? onTheSpokenLine(spoken[window], t, 12 * std::log2(hz / 440) + 69)
                                                           : -1;
                on += place >= 1;
                octave += place == 2;
                off += place == 0;
            }
            if (on + off < 3)
                continue;
            // The voice judge reads a contour's own cues only: what lies under it is read once
            // the voice is heard.
            JudgeInputs own = c.inputs;
            std::fill(own.begin() + kVoiceJudgeInputs, own.end(), 0.0f);
            out.push_back({{own, on / (on + off), on + off}, c.ruledVoice, i, on, octave, c.inputs});
        }
        ++window;
    });
    return out;
}

bool save(const QString &path, const std::vector<Labelled> &xs)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&f);
    out << quint32(kJudgeInputs) << quint64(xs.size());
    for (const Labelled &x : xs) {
        for (float v : x.all)
            out << v;
        out << x.example.label << x.example.weight << x.ruled << qint32(x.memo) << x.onLine << x.octaveUp;
    }
    return out.status() == QDataStream::Ok;
}

std::optional<std::vector<Labelled>> load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&f);
    quint32 inputs = 0;
    quint64 n = 0;
    in >> inputs >> n;
    if (inputs != quint32(kJudgeInputs))
        return std::nullopt;
    std::vector<Labelled> xs(n);
    for (Labelled &x : xs) {
        for (float &v : x.all)
            in >> v;
        qint32 memo = 0;
        in >> x.example.label >> x.example.weight >> x.ruled >> memo >> x.onLine >> x.octaveUp;
        x.memo = memo;
        x.example.inputs = x.all;
        std::fill(x.example.inputs.begin() + kVoiceJudgeInputs, x.example.inputs.end(), 0.0f);
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return xs;
}

// Frames right at a threshold of 0.5, of all frames, weighing each example by its frames.
double framesRight(const std::vector<Labelled> &xs, const std::function<bool(const Labelled &)> &saysVoice)
{
    double right = 0, all = 0;
    for (const Labelled &x : xs) {
        const double on = x.example.label * x.example.weight;
        right += saysVoice(x) ? on : x.example.weight - on;
        all += x.example.weight;
    }
    return all > 0 ? right / all : 0;
}

bool inFamily(int memo, Family family)
{
    const std::vector<Family> families = familiesOf(specOf(memo));
    return std::find(families.begin(), families.end(), family) != families.end();
}

// The leave-one-family-out table, one line per family.
QString familyTable(const std::vector<Labelled> &all, const judge::Growth &growth, const judge::Trees &seenTrees)
{
    QString table = QStringLiteral("| family | memos | contours | rules | trees, family seen | trees, family left out |\n"
                                   "|---|---|---|---|---|---|\n");
    for (int f = 0; f < int(Family::Count); ++f) {
        const Family family = Family(f);
        std::vector<judge::Example> train, check;
        std::vector<Labelled> leftOut, seenChecked;
        std::set<int> memos;
        for (const Labelled &x : all) {
            if (inFamily(x.memo, family)) {
                leftOut.push_back(x);
                memos.insert(x.memo);
                if (x.memo % 5 == 0)
                    seenChecked.push_back(x);
            } else {
                (x.memo % 5 == 0 ? check : train).push_back(x.example);
            }
        }
        if (leftOut.empty())
            continue;
        const judge::Trees trees = judge::grow(train, check, growth);
        const auto byTrees = [](const judge::Trees &t) {
            return [&t](const Labelled &x) { return t.likelihood(x.example.inputs) >= 0.5; };
        };
        table += QString("| %1 | %2 | %3 | %4 % | %5 | %6 % |\n")
                     .arg(familyName(family))
                     .arg(memos.size())
                     .arg(leftOut.size())
                     .arg(100 * framesRight(leftOut, [](const Labelled &x) { return x.ruled; }), 0, 'f', 1)
                     .arg(seenChecked.empty() ? QString("-")
                                              : QString("%1 %").arg(100 * framesRight(seenChecked, byTrees(seenTrees)), 0, 'f', 1))
                     .arg(100 * framesRight(leftOut, byTrees(trees)), 0, 'f', 1);
        std::fprintf(stderr, "%s", qPrintable(table.section('\n', -2, -2) + "\n"));
    }
    return table;
}

// The octave judge's examples: of the contours on the line, the share of their frames read an
// octave above it.
judge::Example octaveExampleOf(const Labelled &x)
{
    judge::Example o = x.example;
    o.inputs = x.all;
    o.label = x.octaveUp / x.onLine;
    o.weight = x.onLine * x.scale;
    return o;
}

// Weighs the examples so that each family of sound holds the same weight of frames, raised to
// `power` (0 leaves them as made, 1 evens the families): a memo of a voice over an instrument
// stands in two families, so the weights are raked family by family until the sums agree.
void balanceFamilies(std::vector<Labelled> &all, double power)
{
    std::vector<std::vector<size_t>> members(size_t(Family::Count));
    std::map<int, std::vector<Family>> memoFamilies;
    for (size_t i = 0; i < all.size(); ++i) {
        auto [at, added] = memoFamilies.try_emplace(all[i].memo);
        if (added)
            at->second = familiesOf(specOf(all[i].memo));
        for (Family f : at->second)
            members[size_t(f)].push_back(i);
    }
    double total = 0;
    for (const Labelled &x : all)
        total += x.example.weight;
    const double target = total / double(Family::Count);
    for (int pass = 0; pass < 50; ++pass)
        for (const std::vector<size_t> &family : members) {
            double sum = 0;
            for (size_t i : family)
                sum += all[i].example.weight * all[i].scale;
            if (sum > 0)
                for (size_t i : family)
                    all[i].scale *= target / sum;
        }
    for (Labelled &x : all)
        x.scale = std::pow(x.scale, power);
    for (Labelled &x : all)
        x.example.weight *= x.scale;
}

// Whether the tracker asks the octave judge of a contour: only of one its voice judge hears as a
// voice's, `likelihood` (voice_pitch.cpp: 0.1 for a contour the rules call a voice's, 0.3 otherwise).
bool askedOfTheOctaveJudge(double likelihood, const Labelled &x) { return likelihood >= (x.ruled ? 0.1 : 0.3); }

// Both judges grown without `family`, as a tree file (judge_trees.h).
QString leftOutTrees(const std::vector<Labelled> &all, Family family, const judge::Growth &growth,
                     const judge::Growth &octaveGrowth)
{
    std::vector<judge::Example> train, check, octaveTrain, octaveCheck;
    for (const Labelled &x : all) {
        if (inFamily(x.memo, family))
            continue;
        (x.memo % 5 == 0 ? check : train).push_back(x.example);
    }
    const judge::Trees voice = judge::grow(train, check, growth);
    for (const Labelled &x : all)
        if (!inFamily(x.memo, family) && x.onLine >= 3 && askedOfTheOctaveJudge(voice.likelihood(x.example.inputs), x))
            (x.memo % 5 == 0 ? octaveCheck : octaveTrain).push_back(octaveExampleOf(x));
    return judge::asTreeFile(voice, judge::grow(octaveTrain, octaveCheck, octaveGrowth));
}

bool writeLeftOut(const std::vector<Labelled> &all, const judge::Growth &growth, const judge::Growth &octaveGrowth,
                  const QString &dir, int threads)
{
    QDir().mkpath(dir);
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            for (int f = next++; f < int(Family::Count); f = next++) {
                const Family family = Family(f);
                const QString text = leftOutTrees(all, family, growth, octaveGrowth);
                QFile out(QDir(dir).filePath(judge::leftOutTreeFileName(familyName(family))));
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0)
                    ++failed;
                std::fprintf(stderr, "left out %s: %s\n", familyName(family), qPrintable(out.fileName()));
            }
        });
    for (std::thread &t : pool)
        t.join();
    return failed == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int memos = 300, threads = 6;
    QString folder = QDir::temp().filePath("vellory-judge"), write, writeOctave, examples, families, leftOut, writeTrees;
    const QStringList args = app.arguments();
    for (int a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--memos")
            memos = args[a + 1].toInt();
        else if (args[a] == "--threads")
            threads = args[a + 1].toInt();
        else if (args[a] == "--folder")
            folder = args[a + 1];
        else if (args[a] == "--examples")
            examples = args[a + 1];
        else if (args[a] == "--write")
            write = args[a + 1];
        else if (args[a] == "--write-octave")
            writeOctave = args[a + 1];
        else if (args[a] == "--families")
            families = args[a + 1];
        else if (args[a] == "--left-out")
            leftOut = args[a + 1];
        else if (args[a] == "--write-trees")
            writeTrees = args[a + 1];
    }
    QDir().mkpath(folder);
    // A folder of this run's own under --folder: two runs given the same folder would otherwise
    // make, and remove, each other's memos of the same number.
    const QTemporaryDir run(QDir(folder).filePath("run-XXXXXX"));
    if (!run.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return 1;
    }

    std::vector<Labelled> all;
    if (!examples.isEmpty())
        if (std::optional<std::vector<Labelled>> kept = load(examples))
            all = std::move(*kept), memos = 0;
    std::mutex lock;
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < memos; i = next++) {
                std::vector<Labelled> xs = examplesOf(i, run.path());
                std::lock_guard<std::mutex> hold(lock);
                all.insert(all.end(), xs.begin(), xs.end());
                if (xs.empty())
                    std::fprintf(stderr, "memo %d: nothing\n", i);
                else if (i % 25 == 0)
                    std::fprintf(stderr, "memo %d: %zu contours\n", i, xs.size());
            }
        });
    for (std::thread &t : pool)
        t.join();
    // The threads finish their memos in any order; the trees must not hang on it.
    std::stable_sort(all.begin(), all.end(), [](const Labelled &a, const Labelled &b) { return a.memo < b.memo; });
    if (memos > 0 && !examples.isEmpty() && !save(examples, all))
        std::fprintf(stderr, "cannot keep the examples in %s\n", qPrintable(examples));

    judge::Growth growth;
    for (int a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--rounds")
            growth.rounds = args[a + 1].toInt();
        else if (args[a] == "--depth")
            growth.depth = args[a + 1].toInt();
        else if (args[a] == "--rate")
            growth.rate = args[a + 1].toDouble();
        else if (args[a] == "--leaf")
            growth.leastLeafWeight = args[a + 1].toDouble();
        else if (args[a] == "--shrink")
            growth.shrink = args[a + 1].toDouble();
        else if (args[a] == "--example-share")
            growth.exampleShare = args[a + 1].toDouble();
        else if (args[a] == "--input-share")
            growth.inputShare = args[a + 1].toDouble();
        else if (args[a] == "--seed")
            growth.seed = args[a + 1].toUInt();
        else if (args[a] == "--withhold")
            for (const QString &name : args[a + 1].split(',', Qt::SkipEmptyParts)) {
                int input = 0;
                while (input < kJudgeInputs && name.trimmed() != judgeInputName(JudgeInput(input)))
                    ++input;
                if (input == kJudgeInputs) {
                    std::fprintf(stderr, "no input is named %s\n", qPrintable(name));
                    return 1;
                }
                growth.withheld.push_back(input);
            }
    }
    // The octave judge learns from the contours on the line only, a fifth as many: it may be
    // given a growth of its own.
    judge::Growth octaveGrowth = growth;
    for (int a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--octave-rounds")
            octaveGrowth.rounds = args[a + 1].toInt();
        else if (args[a] == "--octave-depth")
            octaveGrowth.depth = args[a + 1].toInt();
        else if (args[a] == "--octave-leaf")
            octaveGrowth.leastLeafWeight = args[a + 1].toDouble();
    }
    for (int a = 1; a + 1 < args.size(); a += 2)
        if (args[a] == "--balance")
            balanceFamilies(all, args[a + 1].toDouble());
    if (!leftOut.isEmpty() && !writeLeftOut(all, growth, octaveGrowth, leftOut, threads)) {
        std::fprintf(stderr, "cannot write the trees into %s\n", qPrintable(leftOut));
        return 1;
    }
    if (!leftOut.isEmpty() && write.isEmpty() && writeOctave.isEmpty() && writeTrees.isEmpty() && families.isEmpty())
        return 0;
    const auto progress = [](int round, double loss) {
        if (round % 25 == 0)
            std::printf("round %3d: check log loss %.4f\n", round, loss);
    };

    // Every fifth memo checks the trees as they grow; the rest grows them.
    std::vector<judge::Example> train, check;
    std::vector<Labelled> checked;
    for (const Labelled &x : all) {
        (x.memo % 5 == 0 ? check : train).push_back(x.example);
        if (x.memo % 5 == 0)
            checked.push_back(x);
    }
    std::printf("%zu contours (%zu to grow on, %zu to check)\n", all.size(), train.size(), check.size());
    const judge::Trees trees = judge::grow(train, check, growth, progress);
    std::printf("frames judged right in the check memos: rules %.1f %%, trees %.1f %%\n",
                100 * framesRight(checked, [](const Labelled &x) { return x.ruled; }),
                100 * framesRight(checked, [&](const Labelled &x) { return trees.likelihood(x.example.inputs) >= 0.5; }));

    if (!families.isEmpty()) {
        QFile out(families);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(familyTable(all, growth, trees).toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(families));
            return 1;
        }
    }

    // The octave trees: of the contours on the line, which are read an octave above it.
    std::vector<Family> unheard;
    for (int a = 1; a + 1 < args.size(); a += 2)
        if (args[a] == "--octave-without")
            for (const QString &name : args[a + 1].split(',', Qt::SkipEmptyParts)) {
                int f = 0;
                while (f < int(Family::Count) && name.trimmed() != familyName(Family(f)))
                    ++f;
                if (f == int(Family::Count)) {
                    std::fprintf(stderr, "no family is named %s\n", qPrintable(name));
                    return 1;
                }
                unheard.push_back(Family(f));
            }
    // Written beside the voice trees grown here, the octave trees learn from what those hear as
    // voices; written alone, from what the compiled-in voice judge hears.
    const bool alone = write.isEmpty() && writeTrees.isEmpty();
    const auto beside = [&](const Labelled &x) {
        return alone ? voiceLikelihood(x.example.inputs) : trees.likelihood(x.example.inputs);
    };
    std::vector<judge::Example> octaveTrain, octaveCheck;
    std::vector<Labelled> octaveChecked;
    for (const Labelled &x : all) {
        if (x.onLine < 3 || std::any_of(unheard.begin(), unheard.end(), [&x](Family f) { return inFamily(x.memo, f); }) ||
            !askedOfTheOctaveJudge(beside(x), x))
            continue;
        Labelled o = x;
        o.example = octaveExampleOf(x);
        (x.memo % 5 == 0 ? octaveCheck : octaveTrain).push_back(o.example);
        if (x.memo % 5 == 0)
            octaveChecked.push_back(o);
    }
    std::printf("%zu contours on the line (%zu to grow on, %zu to check)\n", octaveTrain.size() + octaveCheck.size(),
                octaveTrain.size(), octaveCheck.size());
    const judge::Trees octave = judge::grow(octaveTrain, octaveCheck, octaveGrowth, progress);
    const auto ruledOctave = [](const Labelled &x) {
        return x.example.inputs[size_t(JudgeInput::Frames)] >= std::log2(12.0f) && octaveRulesSay(x.example.inputs);
    };
    std::printf("octaves judged right in the check memos' frames on the line: rules %.1f %%, trees %.1f %%\n",
                100 * framesRight(octaveChecked, ruledOctave),
                100 * framesRight(octaveChecked, [&](const Labelled &x) { return octave.likelihood(x.example.inputs) >= 0.5; }));

    for (const auto &[path, source] : {std::pair{write, judge::asSource(trees)},
                                       {writeOctave, judge::asSource(octave, "Octave")},
                                       {writeTrees, judge::asTreeFile(trees, octave)}}) {
        if (path.isEmpty())
            continue;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(source.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
