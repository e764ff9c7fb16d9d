#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// Launch-time care of the data folder, before anything loads or saves: makes it private to
// the user (0700) when it is a real folder of ours, and removes the copies that a save cut
// short by a kill left behind (removeStraySaveCopies). Something else at its path, or at one
// of our folders in it ("stems", "waveforms", "peaks", "eval"), a file, a pipe, a link to no
// folder, is set aside under its set-aside name and logged, so that saves make the folder
// afresh; at "Imported" too. Makes nothing when the folder does not exist yet.
void prepareDataFolder();

// Sets aside what stands at `path` where a folder of ours belongs when it is no folder (a
// file, a pipe, a link to no folder): it would fail every save into it for good. Logs it as
// `why`. True when a folder (or a link to one) is there to use.
bool setAsideUnlessFolder(const QString &path, const QString &why);

// The folders the app reads, as they change (setFoldersRead: the Recordings folder, the
// import sources' folders). The data folder, or one of our folders in it, that leads into one
// of them is refused: a link standing in a folder of ours is set aside as a stray item is, and
// saves go on; anything else stays, the writers refuse it and the user is told once
// (tellSaveTrouble). Each is logged. Gives what became of the data folder itself when it was
// a link set aside: the library it led to is the user's to find again.
struct DataFolderSetAside
{
    QString asideName;     // the link's name now, beside where it stood
    QString place;         // the folder that holds it
    QString ledTo;         // where it led: the old library, left as it was
    bool intoRecordings;   // it led into the Recordings folder (else into an imported one)
};
std::optional<DataFolderSetAside> noteFoldersRead(const QStringList &recordings, const QStringList &imported = {});

// Removes, in `folder` and in its subfolders one level down, the regular files of ours whose
// names are a state file's name with a save copy's suffix ("sort.json.Ab12Cd"). Never follows
// a link, never touches a file of another user or any other name. Gives the number removed.
int removeStraySaveCopies(const QString &folder);

} // namespace vellory
