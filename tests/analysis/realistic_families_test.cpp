// The families of sound no rule or judge was tuned or trained on, heard end to end: a plucked
// string from a physical model and the freepats set's guitars under sung lines, and a whistle
// over instruments and alone (with a hum beside it). Their figures are left-out figures; the floors are the goals.
#include "family_hearing.h"

#include "analysis/features/audio_analysis.h"
#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures::realistic;
using family_hearing::Case;
using family_hearing::Outcome;

std::vector<Outcome> heardFamily(Family family)
{
    const QString folder = fixtures::freshFolder();
    std::vector<Outcome> out;
    int n = 0;
    for (const Case &c : family_hearing::casesOf(family)) {
        const QString own = QDir(folder).filePath(QString::number(n++));
        QDir().mkpath(own);
        out.push_back(family_hearing::measure(c, own, false));
        EXPECT_TRUE(out.back().made) << qPrintable(c.spec.name);
        std::printf("%-22s %-14s gain %5.1f dB | labels %s\n", familyName(family), qPrintable(c.spec.name),
                    out.back().gainDb, qPrintable(out.back().labels));
    }
    return out;
}

TEST(RealisticFamilies, InstrumentsNeverTunedOnSeparateAndAreFoundUnderAVoice)
{
    for (Family family : {Family::PluckedString, Family::OtherSampledGuitar}) {
        double gain = 0, least = 1e9;
        int separate = 0, found = 0, under = 0;
        for (const Outcome &o : heardFamily(family)) {
            if (o.separate) {
                gain += o.gainDb, least = std::min(least, o.gainDb), ++separate;
            }
            if (o.instrumentOnly) // the voice stem of the instrument alone stays under its music
                EXPECT_GE(o.voiceUnderMusicDb, 12) << familyName(family);
            if (o.instrumentLabelled)
                found += *o.instrumentLabelled, ++under;
            // A pluck starts with a burst of noise, but a string is no beat.
            EXPECT_FALSE(o.labels.split(',').contains("Beat")) << familyName(family) << ": " << qPrintable(o.labels);
        }
        ASSERT_GT(separate, 0);
        EXPECT_GE(gain / separate, 4) << familyName(family) << ": voice SDR gain on average";
        EXPECT_GE(least, 2) << familyName(family) << ": voice SDR gain at least";
        EXPECT_GE(double(found), 0.9 * under) << familyName(family) << ": the instrument shown under a voice";
    }
}

// The hum was heard in tuning, but in a voice stem only by its shape, which this holds to.
TEST(RealisticFamilies, AWhistleOrAHumIsShownAsSuchOverInstrumentsAndAlone)
{
    for (Family family : {Family::Whistle, Family::Hum}) {
        int right = 0, of = 0;
        for (const Outcome &o : heardFamily(family))
            if (o.voiceLabelled)
                right += *o.voiceLabelled, ++of;
        ASSERT_GT(of, 0);
        EXPECT_GE(double(right), 0.8 * of) << familyName(family) << ": shown as such, without Vocals";
    }
}

// The tempo shown once the stems are heard, where the piano under a hum or talk strikes its chords
// every two beats: the voice's syllables keep another time inside the tempo range, and the
// chords' bar of two beats lies past it.
TEST(RealisticFamilies, TheShownTempoFollowsChordsEveryTwoBeatsUnderAHumOrTalk)
{
    const QString folder = fixtures::freshFolder();
    int n = 0;
    for (Family family : {Family::Hum, Family::Talk})
        for (const Case &c : family_hearing::casesOf(family)) {
            if (c.spec.music != Music::Piano)
                continue;
            const QString own = QDir(folder).filePath(QString::number(n++));
            QDir().mkpath(own);
            const Outcome o = family_hearing::measure(c, own, false);
            ASSERT_TRUE(o.tempoRight) << qPrintable(c.spec.name);
            EXPECT_TRUE(*o.tempoRight) << familyName(family) << " over a piano at " << c.spec.bpm << " shows "
                                       << (o.bpm ? *o.bpm : 0);
        }
    EXPECT_EQ(n, 2);
}

// The tempo the recording itself gives, on the families never tuned on: strummed bars whose
// accents repeat at one and a half beats are heard at their beat, not at two thirds of it.
TEST(RealisticFamilies, TheRecordingsOwnTempoIsItsBeatOnFamiliesNeverTunedOn)
{
    const QString folder = fixtures::freshFolder();
    for (Family family : {Family::PluckedString, Family::OtherSampledGuitar, Family::Whistle}) {
        int right = 0, of = 0;
        QString heard;
        for (const Case &c : family_hearing::casesOf(family)) {
            if (c.spec.music == Music::None)
                continue;
            const std::optional<Memo> memo = makeMemo(folder, c.spec);
            ASSERT_TRUE(memo) << qPrintable(c.spec.name);
            const auto estimate = AudioAnalysis::estimateFromFile(memo->path, 0);
            ASSERT_TRUE(estimate) << qPrintable(c.spec.name);
            bool fits = false;
            for (double f : {1.0, 0.5, 2.0})
                fits = fits || (estimate->bpm && std::fabs(*estimate->bpm - c.spec.bpm * f) <= 0.03 * c.spec.bpm * f);
            right += fits, ++of;
            heard += QString(" %1 for %2;").arg(estimate->bpm.value_or(0), 0, 'f', 1).arg(c.spec.bpm);
            for (const QString &path : {memo->path, memo->voicePath, memo->musicPath})
                if (!path.isEmpty())
                    QFile::remove(path);
        }
        ASSERT_GT(of, 0);
        EXPECT_GE(double(right), 0.9 * of) << familyName(family) << ":" << qPrintable(heard);
    }
}

} // namespace
} // namespace vellory
