#pragma once
// One file of an export as the songs model lists it. The details written into the file
// belong to the exporter, so their type is the exporter's to give.
#include <QDateTime>
#include <QString>
#include <optional>

namespace vellory {

template <class Metadata>
struct ExportItemOf
{
    QString source;     // the recording; only ever read
    QString folderName; // the song's folder, unique in the listing regardless of letter case
    QString baseName;   // the file name without extension
    QDateTime date;     // the memo's date
    std::optional<Metadata> metadata;
};

} // namespace vellory
