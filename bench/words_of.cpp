// A bench command: the sung words of one recording as the words stage hears them (decoded to
// 16 kHz mono, its voiced stretches joined into windows heard by the speech model), for timing
// the whole process against another implementation. Usage: words_of FILE  (prints the words)
#include "platform/app_identity.h"
#include "platform/speech/speech_recognizer.h"

#include <QString>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

int main(int argc, char **argv)
{
    using namespace vellory;
    if (argc != 2) {
        std::fprintf(stderr, "usage: words_of FILE\n");
        return 2;
    }
    const auto heard = speech::transcribeFile(QString::fromLocal8Bit(argv[1]), QStringLiteral("en_US"));
    if (!heard) {
        std::fprintf(stderr, "words_of: %s\n", qPrintable(heard.error()));
        return 1;
    }
    for (const speech::Utterance &utterance : *heard) {
        for (const speech::RecognisedWord &word : utterance)
            std::printf("%s ", qPrintable(word.text));
        std::printf("\n");
    }
    return 0;
}
