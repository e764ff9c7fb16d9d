#pragma once
// The self-check fixture library: a Recordings folder the test kit made for checks to
// write into. Checks write into no other Recordings folder.
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace vellory {

// The marker file of a fixture library, in the "EvalLibrary" folder that holds its
// Recordings folder (beside it, so the library's scan never sees it).
inline constexpr char kFixtureLibraryMarker[] = "vellory-selftest-library.marker";
inline constexpr char kFixtureLibraryFolder[] = "EvalLibrary";

// The folder lies under an "EvalLibrary" folder whose marker file exists.
inline bool isMarkedFixtureLibrary(const QString &recordingsFolder)
{
    QDir dir(QDir::cleanPath(QFileInfo(recordingsFolder).absoluteFilePath()));
    do {
        if (dir.dirName() == QLatin1String(kFixtureLibraryFolder))
            return QFileInfo(dir.filePath(QLatin1String(kFixtureLibraryMarker))).isFile();
    } while (dir.cdUp());
    return false;
}

} // namespace vellory
