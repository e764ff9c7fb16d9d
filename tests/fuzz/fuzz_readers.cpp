// Mutated caches, bookmark data, settings files and WAV files through their readers: never
// a crash, a hang or a huge allocation. Where we write the file, what reads back writes the
// same bytes again.
#include "export/m4a_export.h"
#include "export/wav_format.h"
#include "export/wav_writer.h"
#include "fixtures/audio_fixtures.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/audio/multichannel_reader.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "playback/memo_cache_name.h"
#include "playback/peaks.h"
#include "playback/waveform_overview.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <functional>

// Makes one good seed for each format, then gives `fuzz::runKinds` the seeds with their checks. A
// check takes the mutated bytes and returns an empty string when the reader refused them or the
// value held up, and otherwise a sentence saying what broke. The peaks, waveform, bookmark and
// settings checks write the value out and compare, while the audio check bounds what the readers
// report. Checks that need a file reuse the same paths, so one call overwrites the input of the
// last. `g_tone` must be set before the kinds run, or the peaks check skips its rebuild step.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

// A short recording the peaks kind builds peaks of.
QString g_tone;

// A refusal passes. Whatever decodes must encode to exactly the input, so a decoder that ignored a
// changed byte would be caught here.
QString peaks(const QByteArray &input)
{
    const std::optional<Peaks> decoded = decodePeaks(input);
    if (!decoded)
        return QString();
    if (encodePeaks(*decoded) != input)
        return QStringLiteral("peaks read back do not write the same bytes");
    // The windows reach before the start (-3.0) and far past the end (1e6, 1e9), and one span is
    // the decoded duration itself, so a mangled length enters the column arithmetic too. Fewer
    // than 64 columns is fine, more is a failure.
    for (double start : {0.0, 0.5, 1e6, -3.0})
        for (double span : {0.01, 1.0, decoded->duration, 1e9})
            if (decoded->columns(64, start, span).size() > 64)
                return QStringLiteral("more columns than asked");
    // A stale cache is built again over the length it claims.
    if (!g_tone.isEmpty() && !buildPeaks(g_tone, decoded->duration))
        return QStringLiteral("no peaks built over a decoded length");
    return QString();
}

QString waveform(const QByteArray &input)
{
    QDir().mkpath(QFileInfo(waveformFilePath(QStringLiteral("fuzz"))).absolutePath());
    writeFile(waveformFilePath(QStringLiteral("fuzz")), input);
    const std::optional<Waveform> read = readWaveformFile(QStringLiteral("fuzz"));
    if (!read)
        return QString();
    // Saved under a second name, so the comparison sees what the writer produced and not the input
    // file itself.
    writeWaveformFile(*read, QStringLiteral("again"));
    if (readFile(waveformFilePath(QStringLiteral("again"))) != input)
        return QStringLiteral("a waveform read back does not write the same bytes");
    return QString();
}

// Compares data with data and not with the input: mutated bytes may read to a bookmark that writes
// them differently, but reading its own data must change nothing more. What `resolve` finds is
// ignored, as a mutated bookmark may point nowhere; it only has to return.
QString bookmark(const QByteArray &input)
{
    const Result<Bookmark> read = Bookmark::fromData(input);
    if (!read)
        return QString();
    const Result<Bookmark> again = Bookmark::fromData(read->data());
    if (!again || again->data() != read->data())
        return QStringLiteral("bookmark data read back does not read to the same data");
    (void)read->resolve();
    return QString();
}

// The keys of the settings seed; a value read from a mutated file must store and read again.
const QStringList kSettingKeys = {"flag", "count", "ratio", "name", "data", "nan", "list", "touched", "odd key = x"};

QString sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return QString();
    return a == b ? QString() : QStringLiteral("%1 != %2").arg(a.toString(), b.toString());
}

QString settings(const QByteArray &input, const QString &folder)
{
    const QString path = folder + QStringLiteral("/read.ini"), again = folder + QStringLiteral("/again.ini");
    writeFile(path, input);
    // Without this, keys saved in the last round would still be in the file the writer opens.
    QFile::remove(again);
    QVariantMap read;
    {
        // Both objects are gone at the end of this block, so the comparison below goes through a
        // new one opened on again.ini.
        Defaults defaults(path);
        for (const QString &key : kSettingKeys)
            if (defaults.contains(key))
                read.insert(key, defaults.value(key));
        Defaults writer(again);
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            writer.setValue(it.key(), it.value());
    }
    Defaults reader(again);
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        if (const QString why = sameValue(reader.value(it.key()), it.value()); !why.isEmpty())
            return QStringLiteral("the setting %1 changed through a save and a load: %2").arg(it.key(), why);
    return QString();
}

// Stores values of different types for the check to compare. A key added here must also go into
// `kSettingKeys`, or it is never looked at.
QByteArray settingsSeed(const QString &folder)
{
    const QString path = folder + QStringLiteral("/seed.ini");
    {
        Defaults defaults(path);
        defaults.setValue("flag", true);
        defaults.setValue("count", 12);
        defaults.setValue("ratio", 0.25);
        defaults.setValue("name", QStringLiteral("say \"hi\""));
        // The length is given because the first byte is zero; without it the constructor would
        // stop there and store an empty array.
        defaults.setValue("data", QByteArray("\x00\x01", 2));
        defaults.setValue("nan", std::nan(""));
        defaults.setValue("list", QStringList{"a", "b"});
        defaults.setValue("touched", QVariantMap{{"A", 1.5}, {"B", QVariantList{true, qint64(3)}}});
        // The key holds spaces and the equals sign that parts key from value in an INI line, so it
        // has to be escaped to survive.
        defaults.setValue("odd key = x", QStringLiteral("v"));
    }
    return readFile(path);
}

// A WAV or M4A file our writers made, mutated, through the WAV inspection and the
// multichannel reader.
QString audioFile(const QByteArray &input, const QString &folder, const char *extension)
{
    const QString path = folder + QStringLiteral("/input.") + QLatin1String(extension);
    writeFile(path, input);
    const std::optional<WavWriter::Inspection> inspected = WavWriter::inspect(path);
    if (inspected && (inspected->channels < 0 || inspected->rate < 0))
        return QStringLiteral("a negative channel count or rate");
    audio::MultichannelRequest request;
    request.sampleRate = 8000;
    auto reader = audio::MultichannelReader::open(path, request);
    if (reader) {
        qint64 frames = 0;
        for (;;) {
            // A read error and an empty run both end the loop without a failure, since a damaged
            // file may stop anywhere.
            auto run = (*reader)->read();
            if (!run || run->empty())
                break;
            frames += qint64(run->size());
            // Ends a reader that never runs dry: the sum may reach 8000 * 3600 * 2 = 57,600,000
            // before the check fails.
            if (frames > 8000LL * 3600 * 2)
                return QStringLiteral("an hour of audio from a few kilobytes");
        }
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 2000);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    LogCapture quiet;
    const char *driver = "fuzz_readers";
    QTemporaryDir work;

    // The seeds are files of our own making.
    const QByteArray peaksSeed = encodePeaks(makePeakLevels(std::vector<float>(900, 0.3f), 4.5));
    Waveform values(2000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 100) / 100.0f;
    writeWaveformFile(values, QStringLiteral("seed"));
    const QByteArray waveformSeed = readFile(waveformFilePath(QStringLiteral("seed")));
    const Result<Bookmark> made = Bookmark::create(work.path());
    const QByteArray bookmarkSeed = made ? made->data() : QByteArray();
    const QByteArray iniSeed = settingsSeed(work.path());
    const QString tone = work.filePath(QStringLiteral("tone.wav")), written = work.filePath(QStringLiteral("written.wav"));
    ExportMetadata details;
    details.title = QStringLiteral("Velvet Sky 3");
    details.song = QStringLiteral("Velvet Sky");
    details.date = QDateTime(QDate(2023, 11, 14), QTime(10, 30), Qt::UTC);
    details.bpm = 92;
    if (!fixtures::writeTone(tone, 440, 0.3, 16000, 2) || !WavWriter::write(tone, std::nullopt, written, details, std::nullopt, nullptr))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the WAV seed"), QByteArray());
    const QByteArray wavSeed = readFile(written);
    g_tone = work.filePath(QStringLiteral("short.wav"));
    if (!fixtures::writeTone(g_tone, 440, 0.2, 8000))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the short tone"), QByteArray());
    const QString m4a = work.filePath(QStringLiteral("written.m4a"));
    if (!WavWriter::exportM4A(tone, m4a, details, nullptr))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the M4A seed"), QByteArray());
    const QByteArray m4aSeed = readFile(m4a);
    if (waveformSeed.isEmpty() || bookmarkSeed.isEmpty() || iniSeed.isEmpty() || wavSeed.isEmpty())
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the seeds"), QByteArray());
    // Makes sure the seed carries its details, as the mutations would otherwise have none to
    // damage.
    const std::optional<WavWriter::Inspection> inspected = WavWriter::inspect(written);
    if (!inspected || inspected->info.isEmpty())
        return fuzz::failure(driver, -1, QStringLiteral("the written WAV does not read back with its details"), wavSeed);

    const std::vector<fuzz::Kind> kinds = {
        {"peaks", peaksSeed, peaks},
        {"waveform", waveformSeed, waveform},
        {"bookmark", bookmarkSeed, bookmark},
        {"settings", iniSeed, [&](const QByteArray &b) { return settings(b, work.path()); }},
        {"wav", wavSeed, [&](const QByteArray &b) { return audioFile(b, work.path(), "wav"); }},
        {"m4a", m4aSeed, [&](const QByteArray &b) { return audioFile(b, work.path(), "m4a"); }},
    };
    return fuzz::runKinds(driver, options, kinds, [&] { quiet.clear(); });
}
