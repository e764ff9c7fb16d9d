/*
 * Checks where a model's files are looked for and when a place is refused. Helpers lay out fake
 * models in a temporary folder, either plain or as hub snapshots linking to blobs, and
 * findHubModel() then searches the resources, the hub cache and the chosen folder in that order.
 * The permission and ownership tests change an item after the layout is complete, then compare
 * three signs of refusal: the lookup result, unsafeModelPath() and a logged line. The last tests
 * change environment variables or the shared Defaults and put them back or reset them, since both
 * outlive a single test.
 */
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/ml/hub_models.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::ml {
namespace {

const QString kTiny = QStringLiteral("openai/whisper-tiny");
// The first eight characters of a revision go into the blob names, so the two revisions must
// differ there or their snapshots would share blobs.
const QString kRevA = QStringLiteral("169d4a4341b33bc18d8881c4b69c2e104e1cc0af");
const QString kRevB = QStringLiteral("e37978b90ca9030d5170a5c07aadb050351a65bb");

// Eight files, which fixes the byte totals in the tests: 80 for a plain folder of 10-byte files
// and 800 for a snapshot of 100-byte ones. Adding a name here changes those totals.
const QStringList kWhisperFiles{"config.json",  "generation_config.json", "preprocessor_config.json", "vocab.json",
                                "merges.txt",   "tokenizer.json",         "added_tokens.json",        "model.safetensors"};

// A failed ASSERT returns only from this helper, not from the test that called it, and it needs a
// function returning void.
void writeHubFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// A model's files, 10 bytes each, in `folder`; `leaveOut` names a file not written.
void writeWhisperFolder(const QString &folder, const QStringList &leaveOut = {})
{
    for (const QString &name : kWhisperFiles) {
        if (!leaveOut.contains(name))
            writeHubFile(QDir(folder).filePath(name), 10);
    }
}

// A hub cache entry as the hub's clients write it: every snapshot file a link to a blob.
void writeHubSnapshot(const QString &cache, const QString &revision, const QStringList &leaveOut = {},
                      const QString &blobsOutside = {})
{
    const QString repo = cache + QStringLiteral("/models--openai--whisper-tiny");
    // With blobsOutside set, the blobs are written elsewhere and the links point there by absolute
    // path, which gives a snapshot that is complete but leads out of the cache.
    const QString blobs = blobsOutside.isEmpty() ? repo + QStringLiteral("/blobs") : blobsOutside;
    const QString snapshot = repo + QStringLiteral("/snapshots/") + revision;
    QDir().mkpath(snapshot);
    QDir().mkpath(blobs);
    for (const QString &name : kWhisperFiles) {
        if (leaveOut.contains(name))
            continue;
        // Inside the cache the links are relative to the snapshot folder, as in
        // ../../blobs/169d4a43config.json. The blobs are 100 bytes rather than 10, which lets a
        // test tell by size which layout was found.
        const QString blob = blobs + QLatin1Char('/') + revision.left(8) + name;
        writeHubFile(blob, 100);
        const QString target = blobsOutside.isEmpty() ? QDir(snapshot).relativeFilePath(blob) : blob;
        ASSERT_TRUE(QFile::link(target, snapshot + QLatin1Char('/') + name));
    }
}

void writeRef(const QString &cache, const QString &revision)
{
    QFile ref(cache + QStringLiteral("/models--openai--whisper-tiny/refs/main"));
    QDir().mkpath(QFileInfo(ref).path());
    ASSERT_TRUE(ref.open(QIODevice::WriteOnly));
    ref.write(revision.toLatin1());
}

void addPermission(const QString &path, QFileDevice::Permissions more)
{
    // Adds to the present bits instead of replacing them, so the owner keeps access.
    QFile::setPermissions(path, QFileInfo(path).permissions() | more);
}

// The fields are also reached through pointers to members, which lets a table row name the root it
// is about before any temporary folder exists.
struct Places
{
    QString resources, cache, chosen, outside;
};

// The four places made under dir, each the user's alone, as a fresh home's folders are.
Places privatePlaces(const QTemporaryDir &dir)
{
    const Places places{dir.filePath("resources"), dir.filePath("hub"), dir.filePath("chosen"), dir.filePath("outside")};
    for (const QString &folder : {places.resources, places.cache, places.chosen, places.outside}) {
        QDir().mkpath(folder);
        // The mode is set outright rather than left to the umask, which could leave a
        // group-writable folder and have a place refused before a test has changed anything.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return places;
}

TEST(HubModels, FindsAModelInTheFirstPlaceThatHoldsAllOfIt)
{
    struct Case
    {
        const char *name;
        std::function<void(const Places &)> arrange;
        // When this is empty, root, folder and bytes are not used and root stays null.
        std::optional<const char *> place; // none: not found
        QString Places::*root = nullptr;   // where the found folder lies
        const char *folder = "";           // the found folder, under that root
        qint64 bytes = 0;
        bool refusalLogged = false;
    };
    // Sizes are sums over the files present: leaving out merges.txt gives 7 * 10 = 70. That file
    // may be missing while tokenizer.json is there, but a folder lacking both, or lacking
    // added_tokens.json, counts as incomplete.
    const Case cases[] = {
        {"nowhere", [](const Places &) {}, std::nullopt},
        {"resources", [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-tiny"); }, kPlaceResources,
         &Places::resources, "whisper-tiny", 80},
        {"resources before the hub cache and the chosen folder",
         [](const Places &p) {
             writeWhisperFolder(p.resources + "/whisper-tiny");
             writeHubSnapshot(p.cache, kRevA);
             writeWhisperFolder(p.chosen + "/whisper-tiny");
         },
         kPlaceResources, &Places::resources, "whisper-tiny", 80},
        {"incomplete resources: the hub cache",
         [](const Places &p) {
             writeWhisperFolder(p.resources + "/whisper-tiny", {"model.safetensors"});
             writeHubSnapshot(p.cache, kRevA);
         },
         kPlaceHubCache, &Places::cache, "models--openai--whisper-tiny/snapshots/169d4a4341b33bc18d8881c4b69c2e104e1cc0af",
         800},
        {"either tokenizer file will do",
         [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-tiny", {"merges.txt"}); }, kPlaceResources,
         &Places::resources, "whisper-tiny", 70},
        {"neither tokenizer file", [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-tiny", {"merges.txt", "tokenizer.json"}); },
         std::nullopt},
        {"no added tokens", [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-tiny", {"added_tokens.json"}); }, std::nullopt},
        {"another repo's folder name",
         [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-base"); }, std::nullopt},
        {"the snapshot refs/main names",
         [](const Places &p) {
             // Both snapshots are whole, so only refs/main decides between them.
             writeHubSnapshot(p.cache, kRevA);
             writeHubSnapshot(p.cache, kRevB);
             writeRef(p.cache, kRevB);
         },
         kPlaceHubCache, &Places::cache, "models--openai--whisper-tiny/snapshots/e37978b90ca9030d5170a5c07aadb050351a65bb",
         800},
        {"refs/main names an incomplete snapshot: another whole one",
         [](const Places &p) {
             // The named snapshot lacks one file, so the reference acts as a preference and not as
             // a requirement: the complete snapshot is taken.
             writeHubSnapshot(p.cache, kRevA);
             writeHubSnapshot(p.cache, kRevB, {"vocab.json"});
             writeRef(p.cache, kRevB);
         },
         kPlaceHubCache, &Places::cache, "models--openai--whisper-tiny/snapshots/169d4a4341b33bc18d8881c4b69c2e104e1cc0af",
         800},
        {"snapshot links that leave the cache",
         [](const Places &p) { writeHubSnapshot(p.cache, kRevA, {}, p.outside); }, std::nullopt},
        {"a broken link in the snapshot",
         [](const Places &p) {
             // Removing the blob leaves its link in place but dangling; the name is still listed
             // in the snapshot folder, yet the file does not count as present.
             writeHubSnapshot(p.cache, kRevA);
             QFile::remove(p.cache + "/models--openai--whisper-tiny/blobs/169d4a43model.safetensors");
         },
         std::nullopt},
        {"the chosen folder, plain", [](const Places &p) { writeWhisperFolder(p.chosen + "/whisper-tiny"); }, kPlaceChosenFolder,
         &Places::chosen, "whisper-tiny", 80},
        {"the chosen folder, in the hub's layout", [](const Places &p) { writeHubSnapshot(p.chosen, kRevA); },
         kPlaceChosenFolder, &Places::chosen,
         "models--openai--whisper-tiny/snapshots/169d4a4341b33bc18d8881c4b69c2e104e1cc0af", 800},
        {"a chosen folder others may write to",
         [](const Places &p) {
             writeWhisperFolder(p.chosen + "/whisper-tiny");
             addPermission(p.chosen, QFileDevice::WriteGroup);
         },
         std::nullopt, nullptr, "", 0, true},
        {"a chosen model folder others may write to",
         [](const Places &p) {
             writeWhisperFolder(p.chosen + "/whisper-tiny");
             addPermission(p.chosen + "/whisper-tiny", QFileDevice::WriteOther);
         },
         std::nullopt, nullptr, "", 0, true},
        {"a chosen snapshot whose blobs others may write to",
         [](const Places &p) {
             writeHubSnapshot(p.chosen, kRevA);
             addPermission(p.chosen + "/models--openai--whisper-tiny/blobs", QFileDevice::WriteGroup);
         },
         std::nullopt, nullptr, "", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Places places = privatePlaces(dir);
        c.arrange(places);
        // The capture starts after the folders are arranged and before the search, so it holds the
        // lines of this lookup.
        LogCapture log;
        const auto found = findHubModel(kTiny, {places.resources, places.cache, places.chosen});
        ASSERT_EQ(found.has_value(), c.place.has_value());
        bool refused = false;
        for (const QString &line : log.lines())
            refused = refused || line.contains("Models folder not read: other users may change");
        EXPECT_EQ(refused, c.refusalLogged);
        // Rows that find nothing have a null root, so the member access below must not be reached
        // for them. The assertion above has already tied found to c.place, which makes *c.place
        // usable too.
        if (!found)
            continue;
        EXPECT_EQ(found->repoId, kTiny);
        EXPECT_EQ(found->place, QString::fromLatin1(*c.place));
        EXPECT_EQ(found->folder, QDir(places.*(c.root)).filePath(c.folder));
        EXPECT_EQ(found->bytes, c.bytes);
        EXPECT_TRUE(QFile::exists(found->folder + "/model.safetensors"));
    }
}

// Every file and folder on the way to a model, in the hub cache or the chosen folder, must be
// the user's alone: otherwise no model is read from there, the refusal is logged and Settings
// is told which one it was. The app's own resources are not judged.
TEST(HubModels, NothingOnTheWayToAModelMayBeWritableByOthers)
{
    const QString snapshot = "models--openai--whisper-tiny/snapshots/" + kRevA;
    // The blob's name is the first eight characters of kRevA followed by the file name, as
    // writeHubSnapshot() forms it; changing kRevA means changing this text.
    const QString blob = "models--openai--whisper-tiny/blobs/169d4a43model.safetensors";
    struct Case
    {
        const char *name;
        QString Places::*root;
        std::function<void(const Places &)> arrange;
        QString writable;                      // under the root; "." for the root itself
        QFileDevice::Permissions more;
        std::optional<const char *> place;     // where the model is found after all
    };
    const auto plain = [](const Places &p) { writeWhisperFolder(p.chosen + "/whisper-tiny"); };
    const auto cached = [](const Places &p) { writeHubSnapshot(p.cache, kRevA); };
    // The hub cache comes earlier in the search, so a model found in the chosen folder shows that
    // the refused cache was passed over and the search went on.
    const auto both = [](const Places &p) {
        writeHubSnapshot(p.cache, kRevA);
        writeWhisperFolder(p.chosen + "/whisper-tiny");
    };
    const Case cases[] = {
        {"the chosen folder", &Places::chosen, plain, ".", QFileDevice::WriteGroup, std::nullopt},
        {"a chosen model folder", &Places::chosen, plain, "whisper-tiny", QFileDevice::WriteOther, std::nullopt},
        {"a chosen model file", &Places::chosen, plain, "whisper-tiny/model.safetensors", QFileDevice::WriteOther, std::nullopt},
        {"a chosen config file", &Places::chosen, plain, "whisper-tiny/config.json", QFileDevice::WriteGroup, std::nullopt},
        {"the hub cache", &Places::cache, cached, ".", QFileDevice::WriteOther, std::nullopt},
        {"a hub cache repo folder", &Places::cache, cached, "models--openai--whisper-tiny", QFileDevice::WriteGroup, std::nullopt},
        {"a hub cache snapshot", &Places::cache, cached, snapshot, QFileDevice::WriteOther, std::nullopt},
        {"a hub cache blob", &Places::cache, cached, blob, QFileDevice::WriteOther, std::nullopt},
        {"a hub cache refused, the chosen folder read", &Places::cache, both, blob, QFileDevice::WriteGroup, kPlaceChosenFolder},
        {"the resources are the app's own", &Places::resources,
         [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-tiny"); }, "whisper-tiny/model.safetensors",
         QFileDevice::WriteOther, kPlaceResources},
        {"the user's alone", &Places::cache, cached, "", {}, kPlaceHubCache},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Places places = privatePlaces(dir);
        c.arrange(places);
        // cleanPath() turns "root/." into the root itself. An empty entry stays empty and means
        // that no permission is changed, which makes that row the control.
        const QString writable = c.writable.isEmpty() ? QString() : QDir::cleanPath(QDir(places.*(c.root)).filePath(c.writable));
        if (!writable.isEmpty())
            addPermission(writable, c.more);
        LogCapture log;
        const HubModelPlaces asked{places.resources, places.cache, places.chosen};
        const auto found = findHubModel(kTiny, asked);
        ASSERT_EQ(found.has_value(), c.place.has_value());
        if (found) {
            EXPECT_EQ(found->place, QString::fromLatin1(*c.place));
        }
        // A refusal is expected when something outside the resources was made writable. It holds
        // even if a model is found further on: the refused cache is still reported although the
        // chosen folder serves the model.
        const bool judged = c.root != &Places::resources && !writable.isEmpty();
        // The canonical path is compared because the temporary folder may itself be reached
        // through a link. With nothing refused, an empty string is expected.
        EXPECT_EQ(unsafeModelPath(asked), judged ? QFileInfo(writable).canonicalFilePath() : QString());
        bool logged = false;
        for (const QString &line : log.lines())
            logged = logged || line.contains("Models folder not read: other users may change");
        EXPECT_EQ(logged, judged);
    }
}

// Another user may rewrite what they own whatever its mode: a model is read only where every
// file and folder on the way belongs to the user or to root, told as a writable one is.
TEST(HubModels, NothingOnTheWayToAModelMayBelongToAnotherUser)
{
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == ::geteuid())
        GTEST_SKIP() << "no other user to give files to";
    {
        // Giving files away normally takes privilege, so it is first tried on a scratch folder;
        // where it fails, the test is skipped rather than failed. gid_t(-1) leaves the group
        // alone.
        QTemporaryDir probe;
        if (::chown(QFile::encodeName(probe.path()).constData(), nobody->pw_uid, gid_t(-1)) != 0)
            GTEST_SKIP() << "files cannot be given to another user here";
    }
    const QString snapshot = "models--openai--whisper-tiny/snapshots/" + kRevA;
    const QString blob = "models--openai--whisper-tiny/blobs/169d4a43model.safetensors";
    struct Case
    {
        const char *name;
        QString Places::*root;
        std::function<void(const Places &)> arrange;
        QString given;      // under the root, given away; "." for the root itself
        bool wholeTree;     // everything below it too
        uid_t owner;
        bool refused;       // the item is named as the one in the way
        std::optional<const char *> place;
    };
    const auto plain = [](const Places &p) { writeWhisperFolder(p.chosen + "/whisper-tiny"); };
    const auto cached = [](const Places &p) { writeHubSnapshot(p.cache, kRevA); };
    const auto both = [](const Places &p) {
        writeHubSnapshot(p.cache, kRevA);
        writeWhisperFolder(p.chosen + "/whisper-tiny");
    };
    // Copied out because getpwnam() returns storage that a later lookup may overwrite.
    const uid_t other = nobody->pw_uid;
    const Case cases[] = {
        // The report's case: M/whisper-tiny given away whole, modes 755 and 644.
        {"a chosen model folder given away whole", &Places::chosen, plain, "whisper-tiny", true, other, true, std::nullopt},
        {"the chosen folder", &Places::chosen, plain, ".", false, other, true, std::nullopt},
        {"a chosen model file", &Places::chosen, plain, "whisper-tiny/model.safetensors", false, other, true, std::nullopt},
        {"the hub cache", &Places::cache, cached, ".", false, other, true, std::nullopt},
        {"a hub cache repo folder", &Places::cache, cached, "models--openai--whisper-tiny", false, other, true, std::nullopt},
        {"a hub cache snapshot", &Places::cache, cached, snapshot, false, other, true, std::nullopt},
        {"the blob a snapshot link leads to", &Places::cache, cached, blob, false, other, true, std::nullopt},
        {"a hub cache refused, the chosen folder read", &Places::cache, both, blob, false, other, true, kPlaceChosenFolder},
        {"the resources are the app's own", &Places::resources,
         [](const Places &p) { writeWhisperFolder(p.resources + "/whisper-tiny"); }, "whisper-tiny", true, other, false,
         kPlaceResources},
        {"root's", &Places::chosen, plain, "whisper-tiny", true, 0, false, kPlaceChosenFolder},
        {"the user's own", &Places::chosen, plain, "whisper-tiny", true, ::geteuid(), false, kPlaceChosenFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Places places = privatePlaces(dir);
        c.arrange(places);
        const QString given = QDir::cleanPath(QDir(places.*(c.root)).filePath(c.given));
        QStringList items{given};
        if (c.wholeTree) {
            // Without NoDotAndDotDot the walk would also return the parent folder, which would
            // then be given away too. The paths are gathered before any owner changes, so the walk
            // is not affected by the changes.
            QDirIterator below(given, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (below.hasNext())
                items.append(below.next());
        }
        // After the change of owner each item gets mode 755 or 644, which grants write access to
        // the owner alone, so a refusal here comes from ownership and not from the mode.
        for (const QString &item : items) {
            ASSERT_EQ(::chown(QFile::encodeName(item).constData(), c.owner, gid_t(-1)), 0)
                << "cannot give files away here: " << item.toStdString();
            ::chmod(QFile::encodeName(item).constData(), QFileInfo(item).isDir() ? 0755 : 0644);
        }
        LogCapture log;
        const HubModelPlaces asked{places.resources, places.cache, places.chosen};
        const auto found = findHubModel(kTiny, asked);
        ASSERT_EQ(found.has_value(), c.place.has_value());
        if (found) {
            EXPECT_EQ(found->place, QString::fromLatin1(*c.place));
        }
        // When a whole folder is given away, the folder itself is expected and not a file inside
        // it: the outermost item is the one reported.
        EXPECT_EQ(unsafeModelPath(asked), c.refused ? QFileInfo(given).canonicalFilePath() : QString());
        bool logged = false;
        for (const QString &line : log.lines())
            logged = logged || line.contains("Models folder not read: other users may change");
        EXPECT_EQ(logged, c.refused);
    }
}

TEST(HubModels, ListsEveryKnownModelFoundAndNothingUnknown)
{
    QTemporaryDir dir;
    const QString resources = dir.filePath("resources"), cache = dir.filePath("hub");
    writeWhisperFolder(resources + "/whisper-small");
    writeWhisperFolder(resources + "/whisper-large");
    writeHubSnapshot(cache, kRevA);
    // The chosen folder is left empty. whisper-large is complete on disk but is not a known model,
    // so being present is not enough to be listed.
    const HubModelPlaces places{resources, cache, {}};

    std::vector<std::pair<QString, QString>> seen;
    for (const FoundModel &model : foundHubModels(places))
        seen.emplace_back(model.repoId, model.place);
    // whisper-tiny comes first although it was found in the later place, so the list does not
    // follow the order of the places.
    const std::vector<std::pair<QString, QString>> expected{{kTiny, kPlaceHubCache},
                                                            {"openai/whisper-small", kPlaceResources}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(findHubModel("openai/whisper-large", places));
    // An id shaped as a path is not followed, even though a folder of that last name exists under
    // the resources.
    EXPECT_FALSE(findHubModel("../resources/whisper-small", places));
}

TEST(HubModels, TheHubCacheIsWhereTheHubsClientsPutIt)
{
    struct Case
    {
        const char *hubCache, *hfHome, *xdgCache;
        QString expected;
    };
    const QString home = QDir::homePath();
    // An empty string stands for an unset variable, and the first one set wins: HF_HUB_CACHE is
    // used as it is, HF_HOME gains "/hub" and XDG_CACHE_HOME gains "/huggingface/hub". A leading ~
    // has to be expanded by the function, since no shell has touched the value.
    const Case cases[] = {
        {"/a/hub", "/b", "/c", "/a/hub"},
        {"", "/b", "/c", "/b/hub"},
        {"", "~/hf", "/c", home + "/hf/hub"},
        {"", "", "/c", "/c/huggingface/hub"},
        {"", "", "", home + "/.cache/huggingface/hub"},
    };
    const QByteArray names[] = {"HF_HUB_CACHE", "HF_HOME", "XDG_CACHE_HOME"};
    QByteArray before[3];
    // qgetenv() gives an empty array both for an unset and for an empty variable, so a separate
    // flag is needed to restore the right state.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        had[i] = qEnvironmentVariableIsSet(names[i]);
        before[i] = qgetenv(names[i]);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const char *values[] = {c.hubCache, c.hfHome, c.xdgCache};
        for (int i = 0; i < 3; ++i) {
            if (*values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        // EXPECT rather than ASSERT matters here: a failure must not return before the restoring
        // loop, or later tests in the process would run with these values.
        EXPECT_EQ(standardHubCache(), c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            qputenv(names[i], before[i]);
        else
            qunsetenv(names[i]);
    }
}

TEST(HubModels, TheChosenSpeechModelIsAKnownOneOrTheDefault)
{
    // The settings object is shared, so a value left by another test would change the first
    // answer; resetting comes before any check.
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    EXPECT_EQ(chosenSpeechModel(), "openai/whisper-tiny");
    defaults.setValue(kSpeechModelKey, QStringLiteral("openai/whisper-base"));
    EXPECT_EQ(chosenSpeechModel(), "openai/whisper-base");
    // A stored id outside the three that speechModels() lists is not returned; the default, which
    // is the first of them, takes its place.
    defaults.setValue(kSpeechModelKey, QStringLiteral("adefossez/HTDemucs"));
    EXPECT_EQ(chosenSpeechModel(), "openai/whisper-tiny");
    defaults.setValue(kSpeechModelKey, QStringLiteral("someone/else"));
    EXPECT_EQ(chosenSpeechModel(), "openai/whisper-tiny");
    defaults.resetForTests();
    EXPECT_EQ(speechModels(), QStringList({"openai/whisper-tiny", "openai/whisper-base", "openai/whisper-small"}));
}

TEST(HubModels, TheAppsOwnPlacesAreTheResourcesTheHubCacheAndTheSetting)
{
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    QTemporaryDir dir;
    defaults.setValue(kModelsFolderKey, dir.path());
    const HubModelPlaces places = currentHubModelPlaces();
    // Only the end of the path is compared, so the test does not fix the folder above it; the next
    // check shows that the path leads to real files.
    EXPECT_TRUE(places.resources.endsWith("/resources/models"));
    EXPECT_TRUE(QFileInfo::exists(places.resources + "/basic-pitch/model.json"));
    EXPECT_EQ(places.hubCache, standardHubCache());
    EXPECT_EQ(places.chosenFolder, dir.path());
    defaults.resetForTests();
}

} // namespace
} // namespace vellory::ml
