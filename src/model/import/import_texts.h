#pragma once
// The words of importing: which file names are recordings, how passed-over files are told
// apart, the line about a folder offered for import and the short list of dropped names.
// The one-line summary itself is importSummaryLine (auto_sorted.h).
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellory {

// The 16 lower-case extensions that make a file a recording for imports and drops.
const QSet<QString> &importableAudioExtensions();
// The extension of `name` (a path or a file name), lower-cased, is importable.
bool hasImportableExtension(const QString &name);
// The desktop's type database calls the extension of `name` an audio type.
bool extensionLooksLikeAudio(const QString &name);

struct PassedOverSplit
{
    int unreadable = 0; // looked like a recording or an archive, so it could not be read
    int notAudio = 0;
    bool operator==(const PassedOverSplit &) const = default;
};
PassedOverSplit splitPassedOver(const QStringList &names);

// "Found 4 recordings in Samples. 2 are already here."
QString foundRecordingsLine(int found, const QString &folder, int alreadyHere);
// The import sheet's running count: "Found 212 so far".
QString foundSoFarLine(int count);
inline constexpr char16_t kLookingForMemos[] = u"Looking for your memos\u2026";

// Why our own data folder, or a folder inside it, is never a folder to import from.
QString ownFolderRefusedLine();

// "a", "a and b", "a and 2 others".
QString dropNameList(const QStringList &names);

// The fixed examples of the wording hold.
bool importTextExamplesHold();

} // namespace vellory
