#pragma once
// Models published on the Hugging Face hub that the app runs itself, found on this computer:
// among the app's resources (fetched by setup), then in the standard hub cache, then in the
// models folder the user chose in Settings. Nothing is ever downloaded from here. A model is
// found only where every file it needs is present and readable; a file reached through a
// symbolic link counts only when the link resolves inside the place it was found in. In the
// hub cache and the chosen folder, a model is passed over (logged once) when other users may
// write to (or own) any file or folder on the way to it, from the cache's root or the chosen folder
// down (they could change what the app runs). Thread-safe; every call looks at the disk again.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory::ml {

struct FoundModel
{
    QString repoId;   // "openai/whisper-tiny"
    QString folder;   // the folder its files are read from (a hub cache snapshot, or a plain folder)
    qint64 bytes = 0; // the sizes of the files it needs, added up
    QString place;    // kPlaceResources, kPlaceHubCache or kPlaceChosenFolder
};

inline constexpr char kPlaceResources[] = "resources";
inline constexpr char kPlaceHubCache[] = "hub cache";
inline constexpr char kPlaceChosenFolder[] = "chosen folder";

// The first place holding the whole model; none for a model the app does not know or has
// nowhere.
std::optional<FoundModel> findHubModel(const QString &repoId);
// Every known model found, in the order of knownHubModels().
std::vector<FoundModel> foundHubModels();
// The repo id of the speech model the user chose (the "speechModel" setting), or the default
// when the setting names no known speech model. Whether it is found is findHubModel's answer.
QString chosenSpeechModel();

enum class HubModelKind { speech, stems };

struct KnownHubModel
{
    QString repoId;
    HubModelKind kind;
    // Every entry must be present; an entry of several names is satisfied by any one of them.
    QList<QStringList> requiredFiles;
};

// The models the app knows, speech models smallest first.
const std::vector<KnownHubModel> &knownHubModels();
// The repo ids of the known speech models, smallest first.
QStringList speechModels();

// Settings keys: the chosen models folder (empty: none) and the chosen speech model.
inline constexpr char kModelsFolderKey[] = "modelsFolder";
inline constexpr char kSpeechModelKey[] = "speechModel";
// The most accurate speech model that costs at most about 11 processor seconds per audio
// minute (tests/judge/whisper_models.md).
inline constexpr char kDefaultSpeechModel[] = "openai/whisper-tiny";

// The places looked in, in order; an empty one is skipped.
struct HubModelPlaces
{
    QString resources;    // holds one folder per model, named as the repo's name ("whisper-tiny")
    QString hubCache;     // the hub's cache layout: models--<org>--<name>/snapshots/<revision>/
    QString chosenFolder; // either layout
};

// The app's: its resources' models folder, standardHubCache() and the "modelsFolder" setting.
HubModelPlaces currentHubModelPlaces();
// HF_HUB_CACHE, else HF_HOME/hub, else $XDG_CACHE_HOME/huggingface/hub, else
// ~/.cache/huggingface/hub, as the hub's own clients place it.
QString standardHubCache();

// Other users may write to `path`, so no model is read from it: it belongs to another user than
// this one or root, or has its group's or others' write bit. Links are followed.
bool othersMayWrite(const QString &path);
// The first file or folder others may write to (or own) that kept a model from being read in `places`
// (canonical); empty when nothing was passed over for that reason.
QString unsafeModelPath(const HubModelPlaces &places);

std::optional<FoundModel> findHubModel(const QString &repoId, const HubModelPlaces &places);
std::vector<FoundModel> foundHubModels(const HubModelPlaces &places);

} // namespace vellory::ml
