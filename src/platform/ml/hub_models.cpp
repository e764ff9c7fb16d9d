#include "platform/ml/hub_models.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::ml {

namespace {

QList<QStringList> whisperFiles()
{
    return {{QStringLiteral("config.json")},
            {QStringLiteral("generation_config.json")},
            {QStringLiteral("preprocessor_config.json")},
            {QStringLiteral("vocab.json")},
            {QStringLiteral("merges.txt"), QStringLiteral("tokenizer.json")},
            {QStringLiteral("added_tokens.json")},
            {QStringLiteral("model.safetensors")}};
}

const KnownHubModel *knownModel(const QString &repoId)
{
    for (const KnownHubModel &model : knownHubModels()) {
        if (model.repoId == repoId)
            return &model;
    }
    return nullptr;
}

// Logs a refused file or folder once per run: the Settings row asks again on every look.
void reportUnsafe(const QString &path)
{
    static std::mutex mutex;
    static QSet<QString> reported;
    {
        std::lock_guard lock(mutex);
        if (reported.contains(path))
            return;
        reported.insert(path);
    }
    appLogger().log("Models folder not read: other users may change %{public}s", path);
}

// Where a search is and what it found in the way. Every file and folder on the way to a model
// file, from the place's root down, must be the user's alone (othersMayWrite); the first one that is not is kept
// in `unsafe` (for Settings to name) and the place gives nothing.
struct Search
{
    QString root;
    QString *unsafe = nullptr;

    bool refuse(const QString &path) const
    {
        reportUnsafe(path);
        if (unsafe && unsafe->isEmpty())
            *unsafe = path;
        return false;
    }
    // Every folder from `inside` up to the root (both canonical) is the user's alone.
    bool foldersSafe(QString inside) const
    {
        while (true) {
            if (othersMayWrite(inside))
                return refuse(inside);
            if (inside == root || inside.size() <= root.size())
                return true;
            inside = QFileInfo(inside).path();
        }
    }
};

bool insideRoot(const QString &root, const QString &path) { return path == root || path.startsWith(root + QLatin1Char('/')); }

// A model's files in `folder`, each resolved inside the root; none when one is missing,
// unreadable or resolves elsewhere, or when a checked search finds it or a folder above it
// others may write to.
std::optional<qint64> completeIn(const KnownHubModel &model, const QString &folder, const Search &search, bool checkWriters)
{
    qint64 bytes = 0;
    QSet<QString> seenFolders;
    for (const QStringList &names : model.requiredFiles) {
        bool present = false;
        for (const QString &name : names) {
            const QFileInfo file(QDir(folder).filePath(name));
            const QString resolved = file.canonicalFilePath();
            if (resolved.isEmpty() || !insideRoot(search.root, resolved))
                continue;
            const QFileInfo target(resolved);
            if (!target.isFile() || !target.isReadable())
                continue;
            if (checkWriters && othersMayWrite(resolved)) {
                search.refuse(resolved);
                return std::nullopt;
            }
            const QString parent = target.path();
            if (checkWriters && !seenFolders.contains(parent)) {
                if (!search.foldersSafe(parent))
                    return std::nullopt;
                seenFolders.insert(parent);
            }
            bytes += target.size();
            present = true;
        }
        if (!present)
            return std::nullopt;
    }
    return bytes;
}

struct HubCandidate
{
    QString folder;
    qint64 bytes;
};

// A plain folder named as the repo's name: <root>/whisper-tiny/.
std::optional<HubCandidate> inPlainFolder(const KnownHubModel &model, const Search &search, bool checkWriters)
{
    const QString name = model.repoId.section(QLatin1Char('/'), -1);
    const QString folder = QDir(search.root).filePath(name);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!insideRoot(search.root, canonical))
        return std::nullopt;
    if (checkWriters && !search.foldersSafe(canonical))
        return std::nullopt;
    if (auto bytes = completeIn(model, canonical, search, checkWriters))
        return HubCandidate{canonical, *bytes};
    return std::nullopt;
}

// The hub's cache layout: the snapshot refs/main names first, then any other whole snapshot
// (one fetched by its revision leaves no ref), by name.
std::optional<HubCandidate> inHubLayout(const KnownHubModel &model, const Search &search, bool checkWriters)
{
    const QString &root = search.root;
    QString repoFolder = QStringLiteral("models--") + model.repoId;
    repoFolder.replace(QLatin1Char('/'), QLatin1String("--"));
    const QDir snapshots(QDir(root).filePath(repoFolder + QStringLiteral("/snapshots")));
    if (!snapshots.exists())
        return std::nullopt;

    QStringList revisions;
    QFile ref(QDir(root).filePath(repoFolder + QStringLiteral("/refs/main")));
    if (ref.open(QIODevice::ReadOnly)) {
        static const QRegularExpression revision(QStringLiteral("^[0-9a-f]{7,64}$"));
        const QString main = QString::fromLatin1(ref.read(128)).trimmed();
        if (revision.match(main).hasMatch())
            revisions.append(main);
    }
    for (const QString &name : snapshots.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!revisions.contains(name))
            revisions.append(name);
    }
    for (const QString &revision : revisions) {
        const QString folder = QFileInfo(snapshots.filePath(revision)).canonicalFilePath();
        if (folder.isEmpty() || !insideRoot(root, folder) || !QFileInfo(folder).isDir())
            continue;
        if (checkWriters && !search.foldersSafe(folder))
            return std::nullopt;
        if (auto bytes = completeIn(model, folder, search, checkWriters))
            return HubCandidate{folder, *bytes};
    }
    return std::nullopt;
}

} // namespace

bool othersMayWrite(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false; // gone: the read that follows fails on its own
    // Its owner may rewrite it whatever its mode says: only the user's own and root's are trusted.
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

namespace {

QString canonicalFolder(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

} // namespace

const std::vector<KnownHubModel> &knownHubModels()
{
    static const std::vector<KnownHubModel> models{
        {QStringLiteral("openai/whisper-tiny"), HubModelKind::speech, whisperFiles()},
        {QStringLiteral("openai/whisper-base"), HubModelKind::speech, whisperFiles()},
        {QStringLiteral("openai/whisper-small"), HubModelKind::speech, whisperFiles()},
        {QStringLiteral("adefossez/HTDemucs"), HubModelKind::stems,
         {{QStringLiteral("955717e8.safetensors")}}},
    };
    return models;
}

QStringList speechModels()
{
    QStringList ids;
    for (const KnownHubModel &model : knownHubModels()) {
        if (model.kind == HubModelKind::speech)
            ids.append(model.repoId);
    }
    return ids;
}

QString chosenSpeechModel()
{
    const QString chosen = Defaults::shared().stringValue(QString::fromLatin1(kSpeechModelKey));
    return speechModels().contains(chosen) ? chosen : QString::fromLatin1(kDefaultSpeechModel);
}

QString standardHubCache()
{
    const auto expanded = [](QString path) {
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
            path.replace(0, 1, QDir::homePath());
        return path;
    };
    const QString cache = qEnvironmentVariable("HF_HUB_CACHE");
    if (!cache.isEmpty())
        return expanded(cache);
    const QString home = qEnvironmentVariable("HF_HOME");
    if (!home.isEmpty())
        return QDir(expanded(home)).filePath(QStringLiteral("hub"));
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = xdg.isEmpty() ? QDir::home().filePath(QStringLiteral(".cache")) : expanded(xdg);
    return QDir(base).filePath(QStringLiteral("huggingface/hub"));
}

HubModelPlaces currentHubModelPlaces()
{
    return {resourcePath(QStringLiteral("models")), standardHubCache(),
            Defaults::shared().stringValue(QString::fromLatin1(kModelsFolderKey))};
}

namespace {

// The first place holding the whole model, as findHubModel gives it; `unsafe` keeps the first
// file or folder refused on the way.
std::optional<FoundModel> findIn(const KnownHubModel &model, const HubModelPlaces &places, QString *unsafe)
{
    if (const QString root = canonicalFolder(places.resources); !root.isEmpty()) {
        if (auto found = inPlainFolder(model, Search{root, unsafe}, false))
            return FoundModel{model.repoId, found->folder, found->bytes, QString::fromLatin1(kPlaceResources)};
    }
    // The hub cache and the chosen folder are checked from their roots down.
    struct Checked
    {
        QString place;
        const char *name;
        bool plainToo; // the chosen folder holds either layout; the cache only its own
    };
    const Checked checked[] = {{places.hubCache, kPlaceHubCache, false}, {places.chosenFolder, kPlaceChosenFolder, true}};
    for (const auto &[place, name, plainToo] : checked) {
        const QString root = canonicalFolder(place);
        if (root.isEmpty())
            continue;
        const Search search{root, unsafe};
        if (!search.foldersSafe(root))
            continue;
        auto found = plainToo ? inPlainFolder(model, search, true) : std::nullopt;
        if (!found)
            found = inHubLayout(model, search, true);
        if (found)
            return FoundModel{model.repoId, found->folder, found->bytes, QString::fromLatin1(name)};
    }
    return std::nullopt;
}

} // namespace

std::optional<FoundModel> findHubModel(const QString &repoId, const HubModelPlaces &places)
{
    const KnownHubModel *model = knownModel(repoId);
    if (!model)
        return std::nullopt;
    return findIn(*model, places, nullptr);
}

QString unsafeModelPath(const HubModelPlaces &places)
{
    QString unsafe;
    for (const KnownHubModel &model : knownHubModels())
        findIn(model, places, &unsafe);
    return unsafe;
}

std::vector<FoundModel> foundHubModels(const HubModelPlaces &places)
{
    std::vector<FoundModel> found;
    for (const KnownHubModel &model : knownHubModels()) {
        if (auto one = findHubModel(model.repoId, places))
            found.push_back(std::move(*one));
    }
    return found;
}

std::optional<FoundModel> findHubModel(const QString &repoId) { return findHubModel(repoId, currentHubModelPlaces()); }

std::vector<FoundModel> foundHubModels() { return foundHubModels(currentHubModelPlaces()); }

} // namespace vellory::ml
