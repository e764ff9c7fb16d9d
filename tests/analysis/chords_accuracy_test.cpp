// Chords heard from generated progressions of known chords, read from files as the heavy
// pass reads a music stem.
#include "analysis/features/audio_analysis.h"
#include "analysis/features/chords.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "support/sequences.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vellory;
namespace AA = vellory::AudioAnalysis;
namespace fx = vellory::fixtures;

namespace {

// One progression as heard and as played; hearProgression fills both or returns nothing.
struct Heard
{
    MemoChords chords;
    std::vector<int> truth; // the progression's loop as chord indexes
};

// Writes the progression to a file, reads it back as mono and runs the estimator with the same
// tempo the audio was made at, so a wrong tempo is never what a failure shows. A failed write or
// read gives nullopt. The key name and every numeral must parse, because both results are
// dereferenced directly.
std::optional<Heard> hearProgression(const QString &path, const char *key, const QStringList &numerals, fx::Timbre timbre,
                                     double bpm, int repeats = 4)
{
    fx::ProgressionSpec spec;
    spec.key = *fx::KeySpec::fromName(QString::fromLatin1(key));
    spec.numerals = numerals;
    spec.timbre = timbre;
    spec.bpm = bpm;
    spec.repeats = repeats;
    if (!fx::writeProgression(path, spec))
        return std::nullopt;
    const auto samples = AA::readMono(path, 0, kChordSeconds);
    if (!samples)
        return std::nullopt;
    Heard h;
    h.chords = estimateChords(*samples, int(std::lround(bpm)));
    for (const QString &n : numerals) {
        const auto c = fx::chordFromNumeral(spec.key, n);
        // Puts the played chord in the estimator's numbering: twice the root, plus 1 for minor. In
        // C major "vi" is A minor, root 9, so 9 * 2 + 1 = 19, and "V" is G, 7 * 2 = 14.
        h.truth.push_back(c->root * 2 + (c->quality == fx::ChordSpec::Minor ? 1 : 0));
    }
    return h;
}

using test::isRotationOf;

QString names(const std::vector<int> &chords)
{
    QStringList out;
    for (int c : chords)
        out << chordName(c);
    return out.join(' ');
}

} // namespace

// The played order is only checked up to rotation, since a repeated loop sounds the same whichever
// chord it is taken to start on.
TEST(ChordsAccuracy, ProgressionsKeepTheirLoopInAnyKeyAndTimbre)
{
    struct Case
    {
        const char *key;
        QStringList numerals;
        fx::Timbre timbre;
        double bpm;
    };
    const Case cases[] = {
        {"C major", {"I", "V", "vi", "IV"}, fx::Timbre::Piano, 100},
        {"G major", {"I", "V", "vi", "IV"}, fx::Timbre::Guitar, 120},
        {"A minor", {"i", "VI", "III", "VII"}, fx::Timbre::Piano, 90},
        {"E minor", {"i", "VI", "III", "VII"}, fx::Timbre::Guitar, 140},
        {"Eb major", {"I", "vi", "IV", "V"}, fx::Timbre::Piano, 76},
        {"D major", {"I", "IV", "V"}, fx::Timbre::Guitar, 96},
        {"F# minor", {"i", "iv", "VII", "III"}, fx::Timbre::Piano, 110},
        {"Bb major", {"I", "ii", "IV", "V"}, fx::Timbre::Guitar, 160},
    };
    const QString dir = fx::freshFolder();
    int index = 0;
    for (const Case &c : cases) {
        // The running number gives each case its own file in the shared folder.
        const auto h = hearProgression(QDir(dir).filePath(QStringLiteral("prog%1.wav").arg(index++)), c.key, c.numerals,
                                       c.timbre, c.bpm);
        ASSERT_TRUE(h) << c.key;
        EXPECT_TRUE(isRotationOf(h->chords.main, h->truth))
            << c.key << " at " << c.bpm << ": main " << names(h->chords.main).toStdString() << " of "
            << names(h->chords.changes).toStdString() << ", played " << names(h->truth).toStdString();
        // A chord held for a single beat is dropped as a blip, so no reported change may last less
        // than two.
        for (int beats : h->chords.beats)
            EXPECT_GE(beats, 2);
    }
}

// I V vi IV is C G Am F in one key and E B C#m A in the other: every root moves by 4, so the steps
// between chords stay equal. The third progression, C F Dm G Em, stays in the first one's key but
// shares just one kind of step with it, minor to the major 8 semitones up (Am to F, Em to C), so a
// shared key alone must not score high.
TEST(ChordsAccuracy, TheSameProgressionInAnotherKeyAndTimbreIsSimilar)
{
    const QString dir = fx::freshFolder();
    const QStringList pop = {"I", "V", "vi", "IV"};
    const auto first = hearProgression(QDir(dir).filePath("a.wav"), "C major", pop, fx::Timbre::Piano, 100);
    const auto moved = hearProgression(QDir(dir).filePath("b.wav"), "E major", pop, fx::Timbre::Guitar, 112);
    const auto other = hearProgression(QDir(dir).filePath("c.wav"), "C major", {"I", "IV", "ii", "V", "iii"},
                                       fx::Timbre::Piano, 100);
    ASSERT_TRUE(first && moved && other);
    const double same = chordSimilarity(first->chords.changes, moved->chords.changes).score;
    const double different = chordSimilarity(first->chords.changes, other->chords.changes).score;
    EXPECT_GE(same, 0.8) << names(first->chords.changes).toStdString() << " / " << names(moved->chords.changes).toStdString();
    EXPECT_LT(different, 0.5) << names(other->chords.changes).toStdString();
}

// Silence must give exactly the empty result. Speech and drums carry some pitch, so up to two
// stray chords are tolerated, which is still too few to make a progression.
TEST(ChordsAccuracy, SpeechDrumsAndSilenceHaveNoProgression)
{
    const QString dir = fx::freshFolder();
    const QString speech = QDir(dir).filePath("speech.wav"), drums = QDir(dir).filePath("drums.wav"),
                  silence = QDir(dir).filePath("silence.wav");
    ASSERT_TRUE(fx::writeSpeech(speech, fx::SpeechSpec{}));
    fx::DrumSpec spec;
    spec.bars = 12;
    ASSERT_TRUE(fx::writeDrumPattern(drums, spec));
    ASSERT_TRUE(fx::writeSilence(silence, 20));
    const auto silent = AA::readMono(silence, 0, kChordSeconds);
    ASSERT_TRUE(silent);
    EXPECT_EQ(estimateChords(*silent, 120), MemoChords{});
    for (const QString &path : {speech, drums}) {
        const auto samples = AA::readMono(path, 0, kChordSeconds);
        ASSERT_TRUE(samples);
        const MemoChords c = estimateChords(*samples, 120);
        EXPECT_LE(c.changes.size(), 2u) << "no progression in " << path.toStdString() << ": "
                                        << names(c.changes).toStdString();
    }
}
