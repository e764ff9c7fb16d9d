#pragma once
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>

namespace vellory {

// One memo's split: made stems, or a failure. Kept in stems.json.
struct StemRecord
{
    QString model;                     // the stem model that made (or failed to make) the stems
    double seconds = 0;                // the recording's length as the split read it; 0 when failed
    std::optional<double> loudness;    // LUFS of the recording
    std::optional<double> noiseFloor;  // dB
    std::optional<double> clipped;     // share of samples at full scale
    std::optional<bool> failed;
    std::optional<QString> system;    // the system version string where the split failed
    std::optional<qint64> heard;       // version of the hearing rules the stems were last heard under
    std::optional<QStringList> shown;  // labels heard in the stems

    bool operator==(const StemRecord &) const = default;

    static auto jsonMembers()
    {
        return std::tuple(json::member("model", &StemRecord::model), json::member("seconds", &StemRecord::seconds),
                          json::member("loudness", &StemRecord::loudness),
                          json::member("noiseFloor", &StemRecord::noiseFloor),
                          json::member("clipped", &StemRecord::clipped), json::member("failed", &StemRecord::failed),
                          json::member("system", &StemRecord::system), json::member("heard", &StemRecord::heard),
                          json::member("shown", &StemRecord::shown));
    }
};

// The content of stems.json: memo id → record.
struct StemFile
{
    qint64 version = 1;
    QMap<QString, StemRecord> memos;

    bool operator==(const StemFile &) const = default;

    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &StemFile::version), json::member("memos", &StemFile::memos));
    }
};

inline constexpr char kStemFileName[] = "stems.json";
// The version of the stem-hearing rules that current stems were heard under.
inline constexpr qint64 kStemsHeardVersion = 3;

// The record of stems made by a failed split on this system.
StemRecord stemFailureRecord();

// The folder name of a memo's stems inside "stems": the id itself, or the SHA-256 of its UTF-8
// bytes in 64 lower-case hex digits when the id holds "/", ":" or "\", is longer than 200 UTF-8
// bytes, or could not name a folder of its own ("", ".", "..", a NUL character).
QString stemFolderName(const QString &memoID);

// Moves folders made under the older name (each "/", ":" and "\" replaced by "_") to their
// current name. Ids that share an old name are left alone; nothing that exists is replaced.
void renameOldStemFolders(const QStringList &memoIDs);

// Which processors a model may run on: the main processor alone, with the graphics
// processor, with a machine-learning accelerator, or any of them.
enum class ComputeUnits { cpuOnly, cpuAndGPU, all, cpuAndAccelerator };
// All units, unless a self-check build sets the key to "cpu", "gpu" or "ne" (accelerator).
ComputeUnits computeUnits(const QString &defaultsKey);

// The self-check switch evalHearStemsAgain (self-check builds only).
bool hearStemsAgainIsOn();

// The running system's version text, read once per process.
QString runningSystemVersion();

// A failure of the current model on this system: not tried again.
bool splitFailedHere(const StemRecord &record);

// Whether a memo's split is done and current, so it is neither planned again nor unusable:
// a record of the current model that did not fail, stems not outdated, both files present.
// `duration` is the memo's known length in seconds, `recordingPath` its audio file.
bool splitIsDoneAndCurrent(const StemFile &file, const QString &memoID, std::optional<double> duration,
                           const QString &recordingPath);

// Whether the stems of a memo whose split is done or planned must be heard (again).
// `hearAgain`: hearStemsAgainIsOn(), as read once for the plan.
bool stemsMustBeHeard(const StemFile &file, const QString &memoID, bool splitPlanned, bool hearAgain);

// Reads stems.json: a missing, undecodable (set aside) or other-version file gives an empty file
// of version 1; after a good load the old stem folders of its records are renamed.
StemFile loadStemFile();

} // namespace vellory
