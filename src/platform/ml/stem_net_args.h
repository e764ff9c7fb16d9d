#pragma once
// The constructor arguments of the published stem model's class (HTDemucs of the `demucs`
// package), as our pass reads them: from a weight file's metadata, else the published
// `htdemucs` ones. Only arguments that change the pass are kept; the rest (training-only or
// initialisation-only) are accepted and ignored.
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

namespace vellory::ml {

struct StemNetArgs
{
    QStringList sources{QStringLiteral("drums"), QStringLiteral("bass"), QStringLiteral("other"),
                        QStringLiteral("vocals")};
    int audioChannels = 2;
    int channels = 48;
    int growth = 2;
    int nfft = 4096;
    int depth = 4;
    bool rewrite = true;
    double freqEmb = 0.2;
    double embScale = 10;
    int kernelSize = 8;
    int stride = 4;
    int context = 1;
    int contextEnc = 0;
    int normStarts = 4;
    int normGroups = 4;
    int dconvMode = 3;
    int dconvDepth = 2;
    double dconvComp = 8;
    int bottomChannels = 512;
    int tLayers = 5;
    double tHiddenScale = 4.0;
    int tHeads = 8;
    bool tNormIn = true;
    bool tNormOut = true;
    double tMaxPeriod = 10000.0;
    bool tLayerScale = true;
    bool tGelu = true;
    double tWeightPosEmbed = 1.0;
    bool tCrossFirst = false;
    int samplerate = 44100;
    double segment = 7.8;

    // Channels of the frequency branch after encoder layer `index` (the time branch's are the same).
    int channelsAt(int index) const;
    // The transformer's width: bottomChannels, else the deepest encoder's channels.
    int transformerChannels() const;
    int dconvHidden(int channels) const { return int(channels / dconvComp); }
    bool encoderResidual() const { return dconvMode & 1; }
    bool decoderResidual() const { return dconvMode & 2; }
    int vocalsIndex() const { return int(sources.indexOf(QStringLiteral("vocals"))); }
};

// Samples per window the pass takes; the published segment of 7.8 s at 44.1 kHz.
inline constexpr int kStemWindowSamples = 343980;

// The arguments a weight file's metadata gives ("class" naming HTDemucs, "kwargs" a JSON object
// of constructor arguments); the published ones where the metadata gives none. Refused: another
// class, an argument the class does not take, a value of the wrong kind, or a configuration our
// pass does not run (another transform size or window, Wiener filtering, split frequency
// bands, sparse attention, other positional embeddings).
Result<StemNetArgs> stemNetArgs(const std::map<std::string, std::string> &metadata);

} // namespace vellory::ml
