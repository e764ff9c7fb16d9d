// Measures the whole hearing, family by family of sound (realistic_memos.h): the splitter, the
// notes read back from the voice stem, the labels and the tempo shown once the stems are heard.
// A developer's tool, not a test: it makes and splits some eighty memos, all in the held-out
// set's keys, tempi and sounds. The families our rules and judges were never tuned or trained
// on (the plucked-string model, freepats guitars, bowed strings, the whistle) measure as left
// out as they stand; tests/judge/voice_judge_families.md holds the judge's own table with each
// family left out in turn.
//
//   family_table [--threads N] [--write FILE] [--left-out DIR | --trees FILE] [--only FAMILY]
//
// --only measures one family (its name as in the table), for a quick look.
//
// --left-out DIR splits each family's memos with the judges' trees grown without that family
// (DIR/<family>.trees, from train_voice_judge --left-out DIR), so that every row is a left-out
// figure; --trees FILE splits every family with the trees of one tree file (train_voice_judge
// --write-trees, every family seen); without either the splitter uses the compiled-in trees, as
// the app does. A cell under its
// floor is marked with a cross.
#include "family_hearing.h"
#include "family_tool.h"
#include "judge_trees.h"

#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <mutex>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;

namespace {

using namespace vellory::family_hearing;

QString under(double db) { return db > 200 ? QString("silent") : QString("%1 dB").arg(db, 0, 'f', 1); }

QString percent(double part, int of) { return of ? QString("%1 %").arg(100 * part / of, 0, 'f', 0) : QString("-"); }

// A figure with the cross of a floor it falls under.
QString floored(const QString &cell, bool under) { return under ? cell + " ✗" : cell; }

QString percentFloored(double part, int of, double floor) { return floored(percent(part, of), of && part < floor * of); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<family_tool::Run> run = family_tool::startRun(app.arguments(), 4, false);
    if (!run)
        return 1;
    const std::vector<Case> &all = run->cases;
    std::vector<Outcome> outcomes(all.size());
    std::mutex lock;
    family_tool::onThreads(run->options.threads, all.size(), [&](size_t i, const QString &own) {
        outcomes[i] = measure(all[i], own, true, run->treesOf(all[i]));
        std::lock_guard<std::mutex> hold(lock);
        const Outcome &o = outcomes[i];
        std::fprintf(stderr, "%-22s %-14s gain %5.1f kept %3.0f %% labels %-20s bpm %3d of %3.0f%s\n",
                     familyName(all[i].family), qPrintable(all[i].spec.name), o.gainDb, 100 * o.keptShare,
                     qPrintable(o.labels), o.bpm.value_or(0), all[i].spec.bpm, o.made ? "" : " NOT MADE");
    });

    QString table = "| family | voice SDR gain, mean / least | music kept | voice under instrument alone | music under "
                    "voice alone | notes found | notes found on the true voice | instrument labelled | hum / whistle labelled | tempo right | tempo right, "
                    "any stem's reading standing |\n"
                    "|---|---|---|---|---|---|---|---|---|---|---|\n"
                    "| floor | 4 / 2 dB | 50 % | 12 dB | 15 dB | 80 % | | 90 % | 80 % | 90 % | |\n";
    for (int f = 0; f < int(Family::Count); ++f) {
        double gain = 0, least = 1e9, kept = 0, keptLeast = 1e9, underInstrument = 1e9, underVoice = 1e9, notes = 0, voiceNotes = 0;
        int separate = 0, noted = 0, voiceNoted = 0, instrumentRight = 0, instrumentOf = 0, voiceRight = 0, voiceOf = 0, tempoRight = 0,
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
            if (o.notesFoundOnTheVoice)
                voiceNotes += *o.notesFoundOnTheVoice, ++voiceNoted;
            if (o.instrumentLabelled)
                instrumentRight += *o.instrumentLabelled, ++instrumentOf;
            if (o.voiceLabelled)
                voiceRight += *o.voiceLabelled, ++voiceOf;
            if (o.tempoRight)
                tempoRight += *o.tempoRight, ++tempoOf;
            if (o.tempoRightFromStem)
                stemTempoRight += *o.tempoRightFromStem, ++stemTempoOf;
        }
        table += QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |\n")
                     .arg(familyName(Family(f)))
                     .arg(separate ? floored(QString("%1 / %2 dB").arg(gain / separate, 0, 'f', 1).arg(least, 0, 'f', 1),
                                             gain < 4 * separate || least < 2)
                                   : "-")
                     .arg(separate ? floored(QString("%1 % / %2 %").arg(100 * kept / separate, 0, 'f', 0).arg(100 * keptLeast, 0, 'f', 0),
                                             kept < 0.5 * separate)
                                   : "-")
                     .arg(anyInstrumentOnly ? floored(under(underInstrument), underInstrument < 12) : "-")
                     .arg(anyVoiceOnly ? floored(under(underVoice), underVoice < 15) : "-")
                     .arg(percentFloored(notes, noted, 0.8))
                     .arg(percent(voiceNotes, voiceNoted))
                     .arg(percentFloored(instrumentRight, instrumentOf, 0.9))
                     .arg(percentFloored(voiceRight, voiceOf, 0.8))
                     .arg(percentFloored(tempoRight, tempoOf, 0.9))
                     .arg(percent(stemTempoRight, stemTempoOf));
    }
    return family_tool::printAndWrite(table, run->options.write) ? 0 : 1;
}
