// Hearing a memo's words: the locale, the lines, and the log line of a failure.
#include "analysis/listening/speech_transcription.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "platform/logger.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The order of preference decides, not the order of the list: en_AU wins below although it comes
// second. Other English locales are not near enough, so en_GB with de_DE gives nullopt, as an
// empty list does.
TEST(SpeechTranscription, PrefersAustralianThenUsEnglishAndNothingElse)
{
    EXPECT_EQ(SpeechTranscription::chooseLocale({"en_US", "en_AU"}), "en_AU");
    EXPECT_EQ(SpeechTranscription::chooseLocale({"en_GB", "en_US"}), "en_US");
    EXPECT_EQ(SpeechTranscription::chooseLocale({"en_GB", "de_DE"}), std::nullopt);
    EXPECT_EQ(SpeechTranscription::chooseLocale({}), std::nullopt);
    // Unlike the calls above, this one takes no list: it depends on the models installed where the
    // test runs.
    EXPECT_EQ(SpeechTranscription::findLocale(), "en_US") << "setup installs the US English model";
}

TEST(SpeechTranscription, TheSkipLineSpeaksOfThisComputer)
{
    LogCapture log;
    SpeechTranscription::reportLyricsSkipped();
    EXPECT_EQ(log.lines(), QStringList{"Lyrics skipped: no on-device English speech model on this computer"});
}

TEST(SpeechTranscription, SpokenWordsBecomeConfidentTimedLines)
{
    const QString path = QDir(fixtures::freshFolder()).filePath("voice.wav");
    fixtures::SpeechSpec spec;
    spec.text = "tell me what you want and I will give it";
    spec.voice = "en-us+klatt";
    spec.wordsPerMinute = 160;
    ASSERT_TRUE(fixtures::writeSpeech(path, spec));

    LogCapture log;
    const auto lines = SpeechTranscription::transcribe(path, "en_US");
    ASSERT_TRUE(lines);
    ASSERT_FALSE(lines->isEmpty());
    const auto clip = fixtures::readFixtureAudio(path);
    ASSERT_TRUE(clip);
    // Length in seconds from the sample count, taking the fixture to be read at kMusicRate; the
    // words' times are held against it.
    const double clipSeconds = double(clip->size()) / fixtures::kMusicRate;
    QStringList heard;
    // Carried over from one line to the next, so words must stay in order across line breaks as
    // well as within a line.
    double lastEnd = 0;
    for (const HeardLine &line : *lines) {
        EXPECT_FALSE(line.words.isEmpty());
        for (const HeardWord &word : line.words) {
            EXPECT_GE(word.confidence, HeardLine::kMinimumConfidence);
            // Each word lies inside the clip, after the one before it.
            EXPECT_GE(word.start, lastEnd) << word.text.toStdString();
            EXPECT_GT(word.end, word.start) << word.text.toStdString();
            EXPECT_LE(word.end, clipSeconds + 0.05) << word.text.toStdString();
            lastEnd = word.end;
            heard.append(word.text);
        }
    }
    EXPECT_TRUE(heard.contains("want") || heard.contains("tell")) << heard.join(' ').toStdString();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(SpeechTranscription, FailuresGiveNothingAndOnlyRealFailuresAreLogged)
{
    const QString folder = fixtures::freshFolder();
    // The name says audio but the content is text, so it is the decode that fails and not the
    // search for a file.
    const QString text = QDir(folder).filePath("voice.m4a");
    ASSERT_TRUE(fixtures::writeTextFile(text));
    const QString silence = QDir(folder).filePath("silence.wav");
    ASSERT_TRUE(fixtures::writeSilence(silence, 2.0));

    LogCapture log;
    const auto unreadable = SpeechTranscription::transcribe(text, "en_US");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.kind(), ErrorKind::readFailed) << "the memo's own failure";
    EXPECT_EQ(log.lines(), QStringList{"Could not transcribe a memo: read failed"});

    log.clear();
    // The flag is up before the call and the file is a readable recording, so the stop alone can
    // explain the failure.
    std::atomic<bool> stop{true};
    const auto stopped = SpeechTranscription::transcribe(silence, "en_US", &stop);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.kind(), ErrorKind::cancelled) << "a stop answers as a skip";
    const auto noModel = SpeechTranscription::transcribe(silence, "en_AU");
    ASSERT_FALSE(noModel);
    EXPECT_EQ(noModel.kind(), ErrorKind::unsupported) << "no model for that locale";
    // Both the stop and the absent model must stay out of the log, which was cleared after the
    // read failure above.
    EXPECT_TRUE(log.lines().isEmpty());

    // No words is a success with an empty list, so a caller can tell a silent memo from a failed
    // one.
    const auto quiet = SpeechTranscription::transcribe(silence, "en_US");
    ASSERT_TRUE(quiet) << "silence is heard, and nothing was sung";
    EXPECT_TRUE(quiet->isEmpty());
}

} // namespace
} // namespace vellory
