// Where the words stage hears a memo best while the built-in splitter makes its stems: the family
// table's memos with a voice (family_hearing.h), sung with words (a plain or vibrato voice singing
// one of four lines) or without (the same voices on vowels, a breathy voice, a hum, a whistle),
// each heard by the speech model from the splitter's voice stem and from the recording itself.
// Word error rate where words were sung; words heard where none were. A developer's tool that
// runs for minutes; not a test (tests/judge/words_source.md).
//
//   words_source [--threads N] [--only FAMILY] [--model REPO-OR-FOLDER] [--write FILE]
#include "family_hearing.h"
#include "family_tool.h"
#include "split_quality.h"

#include "fixtures/musical_fixtures.h"
#include "platform/app_identity.h"
#include "platform/ml/hub_models.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/speech/speech_test_support.h"
#include "support/word_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <mutex>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;
using namespace vellory::family_hearing;

namespace {

const char *const kLines[] = {
    "when the night comes down I will be there for you",
    "we could go down to the river and stay there all night",
    "the summer rain is falling on the road back home",
    "she said goodbye at the end of the street and walked away",
};

struct Heard
{
    QStringList stem, recording;
    double stemSeconds = 0, recordingSeconds = 0; // processor seconds of the speech model
};

// The words a memo's lines would hold: those of confidence 0.35 or more.
QStringList wordsOf(const QString &path, const QString &model, double &seconds)
{
    const double before = speech::processorSeconds();
    const auto heard = speech::transcribeFile(path, QStringLiteral("en_US"), nullptr, model);
    seconds = speech::processorSeconds() - before;
    QStringList out;
    if (!heard) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(heard.error()));
        return out;
    }
    for (const speech::Utterance &u : *heard)
        for (const speech::RecognisedWord &w : u)
            if (w.confidence >= 0.35)
                if (const QString p = speech::testing::plain(w.text); !p.isEmpty())
                    out.append(p);
    return out;
}

bool sings(Voice v) { return v == Voice::Plain || v == Voice::Vibrato; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString modelName = QStringLiteral("openai/whisper-tiny");
    if (const qsizetype at = args.indexOf("--model"); at > 0 && at + 1 < args.size()) {
        modelName = args[at + 1];
        args.remove(at, 2);
    }
    const std::optional<ml::FoundModel> found = QDir(modelName).exists() ? std::nullopt : ml::findHubModel(modelName);
    const QString model = found ? found->folder : modelName;
    std::optional<family_tool::Run> run = family_tool::startRun(args, 4, false);
    if (!run)
        return 1;
    // Every memo with a voice that may sing words; those that sing them twice: with words and on vowels.
    std::vector<Case> all;
    for (Case c : run->cases) {
        if (c.spec.voice == Voice::None || c.spec.voice == Voice::Talk)
            continue;
        all.push_back(c);
        if (sings(c.spec.voice)) {
            c.spec.lyrics = QString::fromLatin1(kLines[c.spec.seed % 4]);
            c.spec.name += "-words";
            all.push_back(c);
        }
    }
    std::vector<Heard> heard(all.size());
    std::vector<QString> truth(all.size());
    std::mutex lock;
    family_tool::onThreads(run->options.threads, all.size(), [&](size_t i, const QString &own) {
        const std::optional<Memo> memo = makeMemo(own, all[i].spec);
        if (!memo)
            return;
        truth[i] = all[i].spec.lyrics;
        if (const auto stems = split_quality::split(memo->path, QString(), run->treesOf(all[i]))) {
            const QString voice = QDir(own).filePath("stem-voice.wav");
            if (fixtures::writeFixtureWav(voice, stems->voice, true))
                heard[i].stem = wordsOf(voice, model, heard[i].stemSeconds);
        }
        heard[i].recording = wordsOf(memo->path, model, heard[i].recordingSeconds);
        QDir(own).removeRecursively();
        std::lock_guard<std::mutex> hold(lock);
        std::fprintf(stderr, "%-16s %-26s | %s\n   stem: %s\n   recording: %s\n", familyName(all[i].family),
                     qPrintable(all[i].spec.name), qPrintable(truth[i]), qPrintable(heard[i].stem.join(' ')),
                     qPrintable(heard[i].recording.join(' ')));
    });

    QString table = QString("Model %1.\n\n| family | memos sung with words | word error rate, voice stem | word error rate, "
                            "recording | memos without words | words heard there, voice stem | words heard there, recording "
                            "| memos with invented words, voice stem / recording |\n|---|---|---|---|---|---|---|---|\n")
                        .arg(modelName);
    double stemCpu = 0, recordingCpu = 0;
    for (int f = 0; f <= int(Family::Count); ++f) {
        int sungMemos = 0, said = 0, stemErrors = 0, recordingErrors = 0, silentMemos = 0, stemInvented = 0,
            recordingInvented = 0, stemMemos = 0, recordingMemos = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (f < int(Family::Count) && int(all[i].family) != f)
                continue;
            if (f == int(Family::Count)) {
                stemCpu += heard[i].stemSeconds;
                recordingCpu += heard[i].recordingSeconds;
            }
            const QStringList words = speech::testing::plainWords(truth[i]);
            if (!words.isEmpty()) {
                ++sungMemos;
                said += int(words.size());
                stemErrors += test::wordErrors(words, heard[i].stem);
                recordingErrors += test::wordErrors(words, heard[i].recording);
            } else {
                ++silentMemos;
                stemInvented += int(heard[i].stem.size());
                recordingInvented += int(heard[i].recording.size());
                stemMemos += !heard[i].stem.isEmpty();
                recordingMemos += !heard[i].recording.isEmpty();
            }
        }
        if (!sungMemos && !silentMemos)
            continue;
        const auto rate = [&](int errors) { return said ? QString::number(double(errors) / said, 'f', 3) : QString("-"); };
        table += QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 / %9 |\n")
                     .arg(f < int(Family::Count) ? familyName(Family(f)) : "all")
                     .arg(sungMemos)
                     .arg(rate(stemErrors))
                     .arg(rate(recordingErrors))
                     .arg(silentMemos)
                     .arg(stemInvented)
                     .arg(recordingInvented)
                     .arg(stemMemos)
                     .arg(recordingMemos);
    }
    table += QString("\nSpeech model processor seconds: %1 from the voice stems, %2 from the recordings.\n")
                 .arg(stemCpu, 0, 'f', 1)
                 .arg(recordingCpu, 0, 'f', 1);
    return family_tool::printAndWrite(table, run->options.write) ? 0 : 1;
}
