// A bench command: one WAV export of a recording, as the exporter writes it, for timing the
// whole process against another tool's copy. Usage:
//   wav_copy SOURCE DESTINATION [--details] [--decoded]
// --details embeds a title, song and notes; --decoded takes the decoding reader's path even
// for a WAV source. An existing DESTINATION is replaced.
#include "export/export_metadata.h"
#include "export/wav_writer.h"
#include "platform/app_identity.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstring>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

int main(int argc, char **argv)
{
    using namespace vellory;
    if (argc < 3) {
        std::fprintf(stderr, "usage: wav_copy SOURCE DESTINATION [--details] [--decoded]\n");
        return 2;
    }
    bool details = false, decoded = false;
    for (int i = 3; i < argc; ++i) {
        details = details || std::strcmp(argv[i], "--details") == 0;
        decoded = decoded || std::strcmp(argv[i], "--decoded") == 0;
    }
    const QString source = QString::fromLocal8Bit(argv[1]), destination = QString::fromLocal8Bit(argv[2]);
    QFile::remove(destination);
    std::optional<ExportMetadata> metadata;
    if (details) {
        ExportMetadata m;
        m.title = QStringLiteral("Velvet Sky 3");
        m.song = QStringLiteral("Velvet Sky");
        m.date = QDateTime(QDate(2023, 11, 14), QTime(10, 30), Qt::UTC);
        m.notes = QStringLiteral("Louder here");
        metadata = m;
    }
    const Status done = decoded ? WavWriter::writeDecoded(source, std::nullopt, destination, metadata)
                                : WavWriter::write(source, std::nullopt, destination, metadata);
    if (!done) {
        std::fprintf(stderr, "wav_copy: %s\n", qPrintable(done.error()));
        return 1;
    }
    return 0;
}
