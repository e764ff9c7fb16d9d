/*
 * Turns a tool's command line into a Run and spreads the work on its memos over threads. startRun
 * reads the options, picks the memos and loads one judge per family, in that order, and gives
 * nothing if a trees file can't be used. The tool then passes its work to onThreads and its
 * finished text to printAndWrite.
 */
#include "family_tool.h"

#include "judge_trees.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace vellory::family_tool {

using namespace vellory::family_hearing;
using namespace vellory::fixtures::realistic;

namespace {

Options readOptions(const QStringList &args, int threads)
{
    Options o;
    o.threads = threads;
    // Arguments are read in pairs: an unknown name is skipped with its value, and a last name
    // without a value is ignored. Where a name is repeated, the later value wins.
    for (int a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--threads")
            o.threads = args[a + 1].toInt();
        else if (args[a] == "--write")
            o.write = args[a + 1];
        else if (args[a] == "--left-out")
            o.leftOut = args[a + 1];
        else if (args[a] == "--trees")
            o.trees = args[a + 1];
        else if (args[a] == "--only")
            o.only = args[a + 1];
    }
    return o;
}

} // namespace

std::vector<Case> casesOf(const Options &options, bool sungOnly)
{
    std::vector<Case> all = cases();
    // A family name that matches none leaves the list empty, without an error.
    std::erase_if(all, [&](const Case &c) {
        return (!options.only.isEmpty() && options.only != familyName(c.family)) ||
               (sungOnly && (c.spec.voice == Voice::None || c.spec.voice == Voice::Talk));
    });
    return all;
}

namespace {

std::optional<VoiceJudge> readTrees(const QString &path)
{
    std::optional<VoiceJudge> judge = judge::readTreeFile(path);
    if (!judge)
        std::fprintf(stderr, "no whole trees in %s\n", qPrintable(path));
    return judge;
}

// Per family, the trees its memos are split with; empty where a file holds no whole trees.
std::optional<std::vector<std::optional<VoiceJudge>>> judgesOf(const Options &options)
{
    // Two levels of empty: an empty entry means the built-in trees, an empty result means a file
    // failed.
    std::vector<std::optional<VoiceJudge>> judges(size_t(Family::Count));
    if (options.leftOut.isEmpty() && options.trees.isEmpty())
        return judges;
    // Reads trees for every family even under --only, so a --left-out folder needs a file for
    // each. --trees wins where both are given.
    for (int f = 0; f < int(Family::Count); ++f) {
        const QString path = options.trees.isEmpty()
                                 ? QDir(options.leftOut).filePath(judge::leftOutTreeFileName(familyName(Family(f))))
                                 : options.trees;
        judges[size_t(f)] = readTrees(path);
        if (!judges[size_t(f)])
            return std::nullopt;
    }
    return judges;
}

} // namespace

std::optional<Run> startRun(const QStringList &args, int threads, bool sungOnly)
{
    Run run;
    run.options = readOptions(args, threads);
    run.cases = casesOf(run.options, sungOnly);
    auto judges = judgesOf(run.options);
    if (!judges)
        return std::nullopt;
    run.judges = std::move(*judges);
    return run;
}

std::optional<VoiceJudge> judgeOf(const QString &trees) { return trees.isEmpty() ? VoiceJudge::builtIn() : readTrees(trees); }

VoiceJudge judgeOrBuiltIn(const std::optional<VoiceJudge> &judge) { return judge ? *judge : VoiceJudge::builtIn(); }

void onThreads(int threads, size_t count, const std::function<void(size_t, const QString &)> &each)
{
    const QString folder = fixtures::freshFolder();
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // At least one thread, also for `--threads 0` or a value that is no number, which toInt reads
    // as 0.
    for (int t = 0; t < std::max(threads, 1); ++t)
        pool.emplace_back([&] {
            // The atomic counter hands each index to one thread only. `each` runs on several
            // threads at once, so it must lock whatever its calls share.
            for (size_t i = next++; i < count; i = next++) {
                const QString own = QDir(folder).filePath(QString::number(i));
                QDir().mkpath(own);
                each(i, own);
            }
        });
    for (std::thread &t : pool)
        t.join();
    // Only after the joins, as the threads work in these folders; `each` must not leave results
    // there.
    QDir(folder).removeRecursively();
}

bool printAndWrite(const QString &text, const QString &path)
{
    std::printf("%s", qPrintable(text));
    if (path.isEmpty())
        return true;
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.toUtf8()) >= 0;
}

} // namespace vellory::family_tool
