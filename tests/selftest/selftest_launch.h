#pragma once
// One self-check entry: the self-check executable started on a fixture library in a fresh
// home, under `timeout`, judged by the verdicts its notes file holds.
#include <QByteArray>
#include <QMap>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory::selftest {

// What a notes file says: notes are read line by line (a line that does not begin with a
// time stamp continues the note before it), at most `kMaxNotes` notes of at most
// `kMaxNoteBytes` each; anything beyond is left unread and `capped` set.
struct NotesReading
{
    QStringList notes;
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    QStringList falseClaims; // the claims of "Self test. … hold(s): false"
    bool capped = false;
};
inline constexpr int kMaxNotes = 100000;
inline constexpr int kMaxNoteBytes = 64 * 1024;
NotesReading readNotes(const QByteArray &text);
// Reads the file; none when it cannot be opened.
std::optional<NotesReading> readNotesFile(const QString &path);

struct LaunchSpec
{
    QString app;                 // the executable
    QString library;             // the Recordings folder for -devLibrary; empty: none
    QStringList switches;        // further launch arguments ("-devNamesTest", "YES", …)
    bool droppable = true;       // -deepPassNeverWaits YES
    int timeoutSeconds = 60;
    bool xvfb = false;           // under xvfb-run (2560×1440) instead of offscreen
    QString doneLine;            // a note that must be there; empty: none asked for
    int minVerdicts = 0;         // verdict lines (holds, fails and skips together)
    int minSkips = 0;
    QStringList expectedFalse;   // claims that are meant to fail here
    QStringList timingClaims;    // claims only reported, never judged
    QStringList reportPrefixes;  // notes beginning so are printed with the outcome
    int stayOpenSeconds = 0;     // > 0: the app must still run this long, then it is ended
    QString templateIn;          // a home to start from (a heard library), copied in
    QString templateOut;         // where to keep the home afterwards, when the entry passed
    QStringList endWhen;         // claims whose verdicts, once all are in, end the app (not quitting itself)
    bool keepsRecordings = false; // the library's Recordings folder the same, byte for byte, afterwards
    QStringList sameFolders;      // further folders (an import's) the same, byte for byte, afterwards
    // Files copied, under their own names, into the app's private temporary folder, which then
    // lies in the run's own home (its runtime folder) rather than the user's.
    QStringList privateFiles;
    QStringList noteHas;         // texts each of which some note must hold
    // A folder the home imports from (its source named as the folder), with new memos kept
    // tidy so what arrives from it is filed into songs; empty: none.
    QString importFolder;
    // Data-folder files that must be PNG pictures of these sizes, not of one colour.
    QList<std::pair<QString, QSize>> pictures;
    // Data-folder files and settings that must end as they began (missing stays missing).
    QStringList sameFiles;
    QStringList sameSettings;
    // The home's stems folder copied twice beside the home, handed over as -devSplitBefore and
    // -devSplitBefore2 (stems "from before" for the split sameness check).
    bool stemCopies = false;
    // plays.json as it began but for the plays the run logged itself (see samePlaysApartFromRun).
    bool samePlays = false;
    // Settings the home holds before the launch, as a user who got this far would have them
    // ("soundsIntroSeen" → true); "true" and "false" are written as flags.
    QList<std::pair<QString, QString>> presetSettings;
};

// The JSON is an empty list or table, or a table whose members are numbers or empty.
// The same state file before and after a run: the same bytes, or, where one side is missing,
// a file that holds nothing (empty lists and maps, its version at most).
bool sameStateFile(const std::optional<QByteArray> &before, const std::optional<QByteArray> &after);
// The play log before and after a run that started at `runStart` (seconds since 2001, as the
// log keeps its dates): the plays dated before the start are the newest of those it held,
// as many as the log's 60 leave room for beside the run's own; a missing file holds none.
bool samePlaysApartFromRun(const std::optional<QByteArray> &before, const std::optional<QByteArray> &after,
                           double runStart);
// Every file under `folder` (relative path -> its bytes' digest); empty for no folder.
QMap<QString, QByteArray> folderDigest(const QString &folder);

struct LaunchOutcome
{
    bool passed = false;
    QStringList failures;
    QStringList reported; // timing claims and expected failures, as they came out
    NotesReading notes;
    double seconds = 0;
    QByteArray log;       // what the app printed
};

LaunchOutcome selftest_launch(const LaunchSpec &spec);

// The claims of a timing claims file: one a line, "#" lines and blanks left out.
QStringList readClaimsFile(const QString &path);

} // namespace vellory::selftest
