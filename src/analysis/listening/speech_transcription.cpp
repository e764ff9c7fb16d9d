/*
 * Picks an English speech locale and turns recognised speech into timed lines. findLocale matches
 * the installed locales against a fixed preference list, and its answer is meant for transcribe,
 * which regroups the recogniser's words by utterance and leaves the line breaks to
 * HeardLine::lines. Nothing here keeps state between calls apart from the constant list.
 */
#include "analysis/listening/speech_transcription.h"

#include "platform/logger.h"
#include "platform/speech/speech_recognizer.h"

namespace vellory::SpeechTranscription {

const QStringList &localeCandidates()
{
    static const QStringList candidates{QStringLiteral("en_AU"), QStringLiteral("en_US")};
    return candidates;
}

std::optional<QString> chooseLocale(const QStringList &installed)
{
    // Preference decides, not the order of the installed list: with en_US before en_AU installed,
    // the answer is still en_AU.
    for (const QString &candidate : localeCandidates()) {
        if (installed.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> findLocale()
{
    return chooseLocale(speech::installedLocales());
}

void reportLyricsSkipped()
{
    appLogger().log("Lyrics skipped: no on-device English speech model on this computer");
}

Result<QList<HeardLine>> transcribe(const QString &path, const QString &locale, const std::atomic<bool> *stop)
{
    auto heard = speech::transcribeFile(path, locale, stop);
    if (!heard) {
        // A model that is missing is not news; one that would not load carries its reason.
        const bool missingModel = heard.kind() == ErrorKind::unsupported && !heard.failure().underlying;
        // This decides the logging alone; the caller gets the failure in either case.
        if (heard.kind() != ErrorKind::cancelled && !missingModel)
            appLogger().error("Could not transcribe a memo: %{public}s", heard.error());
        return heard.failure();
    }
    // One inner list per utterance, so the boundaries between utterances reach HeardLine::lines.
    QList<QList<HeardWord>> wordLists;
    wordLists.reserve(qsizetype(heard->size()));
    for (const speech::Utterance &utterance : *heard) {
        QList<HeardWord> words;
        words.reserve(qsizetype(utterance.size()));
        for (const speech::RecognisedWord &word : utterance)
            words.append({word.text, word.start, word.end, word.confidence});
        wordLists.append(std::move(words));
    }
    return HeardLine::lines(wordLists);
}

} // namespace vellory::SpeechTranscription
