/*
 * Checks AAC export end to end: each test builds small audio files in a fresh folder, exports
 * them, then reads the result back with ffprobe, ffmpeg and raw byte searches instead of with the
 * exporter itself. One metadata set from details() feeds the tests, so the tag texts expected
 * further down must change together with it. Success cases compare audio packets, tags, tempo and
 * file time; failure cases compare the captured log and the folder's content.
 */
#include "export/m4a_export.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vellory;

namespace {

// The date is in UTC and on a whole second, so it can be compared directly with the output's
// modification time after toUTC(). The notes text is a marker: the tests search for it in the tags
// to prove it stays out.
ExportMetadata details()
{
    ExportMetadata m;
    m.title = QStringLiteral("Velvet Sky 2");
    m.song = QStringLiteral("Velvet Sky");
    m.date = QDateTime(QDate(2023, 11, 14), QTime(10, 30), Qt::UTC);
    m.key = MusicalKey{5, true};
    m.bpm = 92;
    m.part = QStringLiteral("Chorus");
    m.notes = QStringLiteral("never written into M4A");
    return m;
}

// The flat writer prints one key="value" line per tag, with the value in quotes. That lets a test
// match title="Velvet Sky 2" as a whole, closing quote included.
QString tags(const QString &path)
{
    QString out;
    fixtures::runTool("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "flat", path}, &out);
    return out;
}

// With -c copy the hash runs over the stored packets without decoding. Two files therefore give
// the same digest when the audio was carried over as it was, while a fresh encode gives another
// one.
QString audioDigest(const QString &path)
{
    QString out;
    fixtures::runTool("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-c", "copy", "-f", "md5", "-"}, &out);
    return out.trimmed();
}

// The tempo item's data atom (FFmpeg's reader does not list it): integer type 21, value 92.
QByteArray tempoItem(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    // Takes the first "tmpo" in the file and skips its four letters. The 24 bytes kept have room
    // for the data atom's 8-byte header, 4-byte type, 4-byte locale and the 2-byte tempo, 18 in
    // all. An empty result means no tempo item was found.
    const qsizetype at = all.indexOf("tmpo");
    return at < 0 ? QByteArray() : all.mid(at + 4, 24);
}

QStringList entries(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

} // namespace

TEST(M4AExport, CopiesM4AAudioEncodesOthersAndWritesTheDetails)
{
    const QString folder = fixtures::freshFolder();
    const QString wav = folder + "/tone.wav";
    ASSERT_TRUE(fixtures::writeTone(wav, 440, 2.0, 44100, 2));
    const struct
    {
        QString name;
        bool copied;
    } cases[] = {{"memo.M4A", true}, {"memo.wav", false}, {"memo.mp3", false}, {"memo.caf", false}};
    for (const auto &c : cases) {
        const QString source = folder + "/" + c.name;
        if (c.name == "memo.wav") {
            ASSERT_TRUE(QFile::copy(wav, source));
        } else if (c.name == "memo.M4A") {
            // Encoded under a lower-case name first, then renamed, so the exporter meets an
            // upper-case suffix and must still treat the source as M4A.
            ASSERT_TRUE(fixtures::convertAudio(wav, folder + "/tmp.m4a"));
            ASSERT_TRUE(QFile::rename(folder + "/tmp.m4a", source));
        } else {
            ASSERT_TRUE(fixtures::convertAudio(wav, source));
        }
        // The source's full name stays in the output name because the four sources share the stem
        // "memo" and an export refuses a destination that exists.
        const QString out = folder + "/" + c.name + ".out.m4a";
        ASSERT_TRUE(WavWriter::exportM4A(source, out, details())) << c.name.toStdString();

        auto info = audio::probe(out);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codec, "aac");
        EXPECT_EQ(info->channels, 2);
        // AAC stores 1024 samples per frame, about 23 ms at 44.1 kHz, so 2.0 s is not a whole
        // number of frames and the length needs some slack.
        EXPECT_NEAR(info->duration, 2.0, 0.1) << c.name.toStdString();
        // Comparing with the flag checks both directions: the M4A source must keep its packets,
        // and the other three must not.
        EXPECT_EQ(audioDigest(out) == audioDigest(source), c.copied) << c.name.toStdString();
        const QString t = tags(out);
        for (const char *line : {"title=\"Velvet Sky 2\"", "album=\"Velvet Sky\"", "date=\"2023-11-14\"",
                                 "encoder=\"Vellory\"", "comment=\"Key Fmin, 92 bpm, Chorus\""})
            EXPECT_TRUE(t.contains(QLatin1String(line))) << c.name.toStdString() << " lacks " << line << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains("never written")) << t.toStdString();
        // The length 10 is passed because the pattern holds zero bytes, which would otherwise end
        // the string at once. It reads as type 21, locale 0 and the 16-bit value 92 (0x5c).
        EXPECT_TRUE(tempoItem(out).contains(QByteArray("\0\0\0\x15\0\0\0\0\0\x5c", 10))) << c.name.toStdString();
        EXPECT_EQ(QFileInfo(out).lastModified().toUTC(), details().date);
    }
}

TEST(M4AExport, WithoutKeyTempoOrPartThereIsNoCommentOrTempo)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(folder + "/a.wav", 440, 0.5));
    ExportMetadata m = details();
    m.key.reset();
    m.bpm.reset();
    m.part.reset();
    ASSERT_TRUE(WavWriter::exportM4A(folder + "/a.wav", folder + "/a.m4a", m));
    const QString t = tags(folder + "/a.m4a");
    EXPECT_FALSE(t.contains("comment")) << t.toStdString();
    EXPECT_TRUE(tempoItem(folder + "/a.m4a").isEmpty());
}

TEST(M4AExport, FailuresLogOnceKeepWhatStandsAndLeaveNoPartFile)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(folder + "/a.wav", 440, 0.5));
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/taken.m4a", "keep me"));
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/text.wav"));
    // Set before the export begins, so the cancelled case does not depend on timing.
    std::atomic<bool> stop{true};
    const struct
    {
        QString source, destination;
        const std::atomic<bool> *stop;
        const char *line;
    } cases[] = {
        {folder + "/a.wav", folder + "/taken.m4a", nullptr, "M4A export failed: File exists"},
        {folder + "/text.wav", folder + "/x.m4a", nullptr, "M4A export failed: read failed"},
        {folder + "/a.wav", folder + "/y.m4a", &stop, "M4A export failed: cancelled"},
    };
    for (const auto &c : cases) {
        // A new capture for each case keeps earlier lines out, and comparing the whole list also
        // fails on a second line.
        LogCapture log;
        EXPECT_FALSE(WavWriter::exportM4A(c.source, c.destination, details(), c.stop));
        EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(c.line)}) << c.line;
    }
    LogCapture log;
    EXPECT_FALSE(convertToM4A(folder + "/a.wav", folder + "/taken.m4a", details().date));
    EXPECT_EQ(log.lines(), QStringList{"Conversion failed: File exists"});
    QFile kept(folder + "/taken.m4a");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    // Hidden files are listed too, so this proves that neither x.m4a, y.m4a nor any temporary file
    // was left by the four failures.
    EXPECT_EQ(entries(folder), (QStringList{"a.wav", "taken.m4a", "text.wav"}));
}
