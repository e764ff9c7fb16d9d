#pragma once
// The app never writes into a folder it reads recordings from. Locations are compared in a
// canonical form: the longest part of the path that exists with its links resolved, then the
// rest cleaned of "." and "..". Texts compare exactly (letter case counts). Pure; any thread.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vellory {

QString canonicalLocation(const QString &path);

// The location is one of the folders or lies inside one.
bool isInsideAny(const QString &location, const QStringList &folders);
// The location and a folder are the same, or one lies inside the other.
bool overlapsAny(const QString &location, const QStringList &folders);

// The open folder `dirfd` is one of the folders (their links resolved, as they are read) or lies
// inside one, told by what the folders are on disk rather than by their names: a folder moved or
// mounted into a read folder counts. Walks up from the folder itself; any thread.
bool folderLiesInAny(int dirfd, const QStringList &folders);

// Removes the "Vellory-drag-" and "Vellory-share-" items of `folder` last changed more than a
// day before `now`, never following links; other names stay. Answers how many went.
int clearTempLeftovers(const QString &folder, const QDateTime &now);

// The folders our exports wrote part files into are remembered in "exportfolders.json" (the
// newest kRememberedPartFolders), so a run ended mid-write leaves nothing there for good.
inline constexpr int kRememberedPartFolders = 32;
void rememberPartFolder(const QString &folder);
QStringList rememberedPartFolders();
// At launch: removes our part files in the remembered folders that no write holds (names and
// owner checked, links never followed) and forgets the folders that are there. Answers how many
// files went.
int removeLeftoverParts();

// A check's own scratch folder in the private temporary folder, made when it is and removed whole
// when it goes. What the check writes under it is never remembered above (the folder goes
// anyway), so a check leaves the remembered folders as they were. Move-less; any thread.
class ScratchFolder
{
public:
    explicit ScratchFolder(const QString &prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Empty when no private temporary folder could be made.
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

bool writeGuardExamplesHold();
bool tempLeftoverExamplesHold();

} // namespace vellory
