#pragma once
// The ids of imported memos: "import:" + the source's upper-case UUID + ":" + the file's
// path inside the source. The songs model keeps a memo in its place while the id begins
// with the prefix of a source whose folder cannot be reached.
#include <QString>
#include <QUuid>

namespace vellory {

// "import:" + the source's UUID (upper case) + ":".
QString importIDPrefix(const QUuid &sourceID);

// The memo id of a file of an import source. Only the source folder that the path begins
// with is taken off (a folder name that occurs again deeper in the path stays), so two
// files of one source never share an id; a file directly in the folder gives "/" + its name.
// A path outside the folder is kept whole.
QString importedMemoID(const QUuid &sourceID, const QString &sourceFolder, const QString &filePath);

} // namespace vellory
