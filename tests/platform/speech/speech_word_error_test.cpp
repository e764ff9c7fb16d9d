// How many words the speech model gets wrong (substituted, inserted or left out) on talk memos:
// sentences from several speakers, alone and over a quiet guitar.
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/speech/speech_recognizer.h"
#include "support/word_errors.h"

#include <QDir>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures;

using test::wordErrors;
using test::wordsOf;

TEST(SpeechWordErrors, CountsEveryKindOfError)
{
    const QStringList truth = wordsOf("keep the guitar part simple");
    EXPECT_EQ(wordErrors(truth, truth), 0);
    EXPECT_EQ(wordErrors(truth, wordsOf("keep the guitar part")), 1) << "a word left out";
    EXPECT_EQ(wordErrors(truth, wordsOf("keep the the guitar part simple")), 1) << "a word put in";
    EXPECT_EQ(wordErrors(truth, wordsOf("keep a guitar part simple")), 1) << "a word heard wrong";
    EXPECT_EQ(wordErrors(truth, {}), 5);
}

struct Sample
{
    QString path;
    QString text;
};

// The word error rate over the samples: all errors over all words spoken.
double errorRate(const std::vector<Sample> &samples, const char *title)
{
    int errors = 0, words = 0;
    for (const Sample &s : samples) {
        const auto heard = speech::transcribeFile(s.path, "en_US");
        EXPECT_TRUE(heard.ok()) << s.path.toStdString();
        if (!heard.ok())
            continue;
        QStringList said;
        for (const speech::Utterance &u : *heard)
            for (const speech::RecognisedWord &w : u)
                said.append(w.text.toLower());
        const QStringList truth = wordsOf(s.text);
        const int e = wordErrors(truth, said);
        errors += e;
        words += int(truth.size());
        std::printf("%-10s %2d errors | %s\n           heard    | %s\n", title, e, qPrintable(truth.join(' ')),
                    qPrintable(said.join(' ')));
    }
    const double rate = words ? double(errors) / words : 1.0;
    std::printf("%s: word error rate %.0f %% (%d of %d words)\n", title, 100 * rate, errors, words);
    return rate;
}

// Three talk memos of the set, alone or over a quiet guitar (strummed and picked by turns).
std::vector<Sample> talkMemos(realistic::Set set, bool overGuitar)
{
    std::vector<Sample> samples;
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
        realistic::MemoSpec spec;
        spec.name = QString(overGuitar ? "talk over guitar %1" : "talk %1").arg(seed);
        spec.set = set;
        spec.voice = realistic::Voice::Talk;
        spec.seed = seed;
        if (overGuitar) {
            spec.music = seed % 2 ? realistic::Music::FingerPicked : realistic::Music::Strummed;
            spec.key = {int(seed * 5 % 12), false};
            spec.voiceDb = 15;
        }
        const realistic::Memo *memo = realistic::cachedMemo(spec);
        EXPECT_TRUE(memo) << spec.name.toStdString();
        if (memo)
            samples.push_back({memo->path, memo->text});
    }
    return samples;
}

// Ceilings a little above what the smallest speech model measures today (tuned 13 % and
// held-out 33 % alone, 23 % and 27 % over the guitar), so a worse pass shows.
TEST(SpeechWordErrors, SpokenSentences)
{
    EXPECT_LE(errorRate(talkMemos(realistic::Set::Tuned, false), "tuned"), 0.2);
    EXPECT_LE(errorRate(talkMemos(realistic::Set::HeldOut, false), "held-out"), 0.4);
}

TEST(SpeechWordErrors, TalkOverAQuietGuitar)
{
    EXPECT_LE(errorRate(talkMemos(realistic::Set::Tuned, true), "tuned"), 0.3);
    EXPECT_LE(errorRate(talkMemos(realistic::Set::HeldOut, true), "held-out"), 0.35);
}

} // namespace
} // namespace vellory
