// Mutated documents the app reads besides its state files: the guide, the evaluation's
// answer keys and the update check's release file. Each goes through its owner's load and
// then through what first uses the decoded value (the guide's search and text runs, the
// key's memo filter and marks, the release's decision and link), under a memory limit:
// never a crash, a hang or a huge allocation.
#include "devtools/eval/eval_report.h"
#include "devtools/eval/label_key_files.h"
#include "fuzz/fuzz_support.h"
#include "library/memo.h"
#include "model/updates/update_rules.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "ui/guide/guide_doc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>

// Feeds arbitrary bytes to one check function per document format; each check returns an empty
// string when nothing is wrong and otherwise a sentence naming the broken rule. main builds one
// valid seed per format, pairs it with its check in a table of kinds and hands that table to
// fuzz::runKinds. Input that a loader refuses passes at once, so the later steps of a check judge
// just the values that decoded. The key checks go through real files at paths the app's own code
// picks, so the throw-away home is set up before the first write.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

QString guide(const QByteArray &input)
{
    const std::optional<GuideDoc> doc = GuideDoc::decode(input);
    if (!doc)
        return QString();
    // The queries are no text, an ordinary word, two fragments with a space between them, and bare
    // punctuation. Filtering may drop sections but not add any: for a document of 5 sections, 0 to
    // 5 shown passes and 6 fails.
    for (const QString &typed : {QString(), QStringLiteral("song"), QStringLiteral("ex po"), QStringLiteral("**")}) {
        const QList<GuideSection> shown = guideShownSections(doc->sections, typed);
        if (shown.size() > doc->sections.size())
            return QStringLiteral("more sections shown than the document holds");
        (void)guideHitCounts(doc->sections, typed, AppShortcut::all());
    }
    for (const GuideSection &section : doc->sections)
        for (const GuideBlock &block : section.blocks) {
            QString joined;
            for (const GuideRun &run : guideRuns(block.text))
                joined += run.text;
            // Splitting may drop characters from the block but not invent them: a block of 10
            // characters whose runs join to 10 or fewer passes, and 11 fails.
            if (joined.size() > block.text.size())
                return QStringLiteral("text runs longer than their text");
            (void)guidePlain(block.text);
        }
    return QString();
}

// A, B and C are the ids the answer key seed uses, so a lightly mutated key can still match them.
// The parent-folder name and the empty id are there for keys that mutation has left with odd ids.
QList<Memo> someMemos()
{
    QList<Memo> memos;
    for (const char *id : {"A", "B", "C", "..", ""}) {
        Memo memo;
        memo.id = QString::fromLatin1(id);
        memos.append(memo);
    }
    return memos;
}

// Each call overwrites the file at the path EvalReport names and loads it from there, so the key
// passes through the file loader and not just the JSON decoder.
QString answerKey(const QByteArray &input)
{
    const QString path = EvalReport::answerKeyPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, input);
    const std::optional<EvalReport::Key> key = EvalReport::loadEvalKey(path);
    if (!key)
        return QString();
    const QList<Memo> all = someMemos();
    // The filter picks from the list it is given, so an id repeated in the key must not swell the
    // result beyond the five memos passed in.
    if (EvalReport::keyedMemos(*key, all).size() > all.size())
        return QStringLiteral("more keyed memos than the library holds");
    (void)key->joinedPairs();
    return QString();
}

// One body serves both label key files: the file type and its loader are template arguments, and
// File also decides which latestMark is called. The bytes are written to labelDataCopy(name),
// while Load gets the bare name, so the check relies on the loader resolving that name to the same
// place.
template <class File, std::optional<File> (*Load)(const QString &)>
QString keyFile(const QByteArray &input, const char *name)
{
    const QString path = labelDataCopy(QLatin1String(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, input);
    const std::optional<File> file = Load(QLatin1String(name));
    if (!file)
        return QString();
    (void)latestMark(*file);
    return QString();
}

QString release(const QByteArray &input)
{
    const std::optional<LatestRelease> latest = LatestRelease::fromJson(input);
    if (!latest)
        return QString();
    // Both sides are optionals, so this catches a changed field and also the case where the
    // written form is refused on the second read: an empty optional differs from one with a value.
    if (LatestRelease::fromJson(latest->toJson()) != latest)
        return QStringLiteral("a release read back does not read the same");
    // The results are dropped on purpose. What is tested is that each of these calls copes with
    // whatever version, system and link text the decoder let through.
    for (const bool manual : {false, true})
        (void)decideUpdate(true, QStringLiteral("1.0"), latest->version, manual);
    (void)compareVersions(latest->version, QStringLiteral("1.2.3"));
    (void)meetsMinimumOS(latest->minimumOS, 14, 0, 0);
    (void)downloadURL(latest);
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 2000);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    LogCapture quiet;
    const char *driver = "fuzz_documents";

    // The seeds: the shipped guide, and files of our own making.
    QByteArray guideSeed;
    // The first place that yields bytes wins; the isEmpty test keeps a later, missing copy from
    // replacing a guide already found.
    for (const QString &place : {QString(), QStringLiteral("Guide/"), QStringLiteral("Resources/Guide/")})
        if (guideSeed.isEmpty())
            guideSeed = readFile(resourcePath(place + QStringLiteral("guide.json")));
    // Each container filled here gets at least one element, so mutations hit the parsing of
    // elements and not just empty lists. The memos map holds both forms of a choice, a song id for
    // A and std::nullopt for C.
    EvalReport::Key key;
    key.songs.append({QStringLiteral("S1"), QStringLiteral("Velvet Sky"), {QStringLiteral("A"), QStringLiteral("B")}});
    key.loose = {QStringLiteral("C")};
    key.memos.insert(QStringLiteral("A"), {QStringLiteral("S1")});
    key.memos.insert(QStringLiteral("C"), {std::nullopt});
    key.joins.append({{QStringLiteral("A"), QStringLiteral("B")}, 812345678.0});
    key.notThis.insert(QStringLiteral("A"), {QStringLiteral("C")});
    key.removed = {QStringLiteral("B")};
    const Result<QByteArray> keySeed = encodeStateJson(key);
    const IsoSeconds made{QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC)};
    PairsKeyFile pairs;
    pairs.made = made;
    PairsKeyFile::Pair pair;
    pair.a = QStringLiteral("A");
    pair.b = QStringLiteral("B");
    pair.bucket = QStringLiteral("shown");
    pair.mark = QStringLiteral("same");
    pair.momentA = 12.5;
    pair.markedAt = made;
    pairs.pairs.append(pair);
    LyricsKeyFile lyrics;
    lyrics.made = made;
    LyricsKeyFile::Entry entry;
    entry.id = QStringLiteral("A");
    entry.lines = {QStringLiteral("under the velvet sky")};
    entry.mark = QStringLiteral("right");
    lyrics.memos.append(entry);
    // The app's own savers write these two seeds, so their bytes have the layout the loaders
    // expect. They are read back from disk at once, because later rounds overwrite the same files.
    savePairsKeyFile(pairs, QStringLiteral("pairs_key.json"));
    saveLyricsKeyFile(lyrics, QStringLiteral("lyrics_key.json"));
    const QByteArray pairsSeed = readFile(labelDataCopy(QStringLiteral("pairs_key.json")));
    const QByteArray lyricsSeed = readFile(labelDataCopy(QStringLiteral("lyrics_key.json")));
    LatestRelease latest;
    latest.version = QStringLiteral("1.4.2");
    latest.build = 142;
    latest.minimumOS = QStringLiteral("14.0");
    latest.url = QStringLiteral("https://example.org/Vellory-1.4.2.tar.gz");
    latest.notes = {QStringLiteral("Faster first build")};
    const QByteArray releaseSeed = latest.toJson();
    // The message tells the seeds apart by size; -1 for the key means that encoding failed, while
    // 0 would mean it gave no bytes. Returning here is also what allows *keySeed to be
    // dereferenced below.
    if (guideSeed.isEmpty() || !keySeed || pairsSeed.isEmpty() || lyricsSeed.isEmpty())
        return fuzz::failure(driver, -1,
                             QStringLiteral("cannot make the seeds (guide %1, key %2, pairs %3, lyrics %4)")
                                 .arg(guideSeed.size()).arg(keySeed ? keySeed->size() : -1).arg(pairsSeed.size()).arg(lyricsSeed.size()),
                             QByteArray());

    // The two label keys need a lambda because keyFile takes a file name besides the bytes,
    // whereas the table calls a check with the bytes alone.
    const std::vector<fuzz::Kind> kinds = {
        {"guide.json", guideSeed, guide},
        {"answer_key.json", *keySeed, answerKey},
        {"pairs_key.json", pairsSeed, [](const QByteArray &b) { return keyFile<PairsKeyFile, loadPairsKeyFile>(b, "pairs_key.json"); }},
        {"lyrics_key.json", lyricsSeed, [](const QByteArray &b) { return keyFile<LyricsKeyFile, loadLyricsKeyFile>(b, "lyrics_key.json"); }},
        {"latest.json", releaseSeed, release},
    };
    // Every seed decodes: otherwise the mutations would test only the refusals.
    if (!GuideDoc::decode(guideSeed) || !LatestRelease::fromJson(releaseSeed))
        return fuzz::failure(driver, -1, QStringLiteral("a seed does not decode"), QByteArray());
    // The callback empties the captured log, so messages about refused input need not pile up over
    // a long run.
    return fuzz::runKinds(driver, options, kinds, [&] { quiet.clear(); });
}
