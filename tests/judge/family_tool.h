// What the developer's tools over the family memos share: their command line, the memos they run
// over, the judge each family's memos are split with, and running the memos on threads.
#pragma once

#include "family_hearing.h"

#include "analysis/stems/voice_judge.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vellory::family_tool {

//   --threads N  --write FILE  --left-out DIR (each family with the trees grown without it)
//   --trees FILE (one set for every family)  --only FAMILY
struct Options
{
    int threads = 4;
    QString write, leftOut, trees, only;
};

// The family memos to run over: every one, or one family's; sungOnly keeps the memos with a sung line.
std::vector<family_hearing::Case> casesOf(const Options &options, bool sungOnly);

// What a tool runs over, from its command line: the memos (casesOf) and, per family, the trees its
// memos are split with (none where the built-in trees stand).
struct Run
{
    Options options;
    std::vector<family_hearing::Case> cases;
    std::vector<std::optional<VoiceJudge>> judges;

    const std::optional<VoiceJudge> &treesOf(const family_hearing::Case &c) const { return judges[size_t(c.family)]; }
};

// On `threads` threads unless --threads says otherwise. Empty, with the file named on stderr, where
// a trees file holds no whole trees.
std::optional<Run> startRun(const QStringList &args, int threads, bool sungOnly);

// The judge grown into the file `trees`, or the built-in one where none is named. Empty, with the
// file named on stderr, where it holds no whole trees.
std::optional<VoiceJudge> judgeOf(const QString &trees);

VoiceJudge judgeOrBuiltIn(const std::optional<VoiceJudge> &judge);

// Calls each(i, folder) for every i under count on that many threads, each memo with a folder of its own.
void onThreads(int threads, size_t count, const std::function<void(size_t, const QString &)> &each);

// Prints `text`, and writes it to the file `path` too where one is named; false where it could not.
bool printAndWrite(const QString &text, const QString &path);

} // namespace vellory::family_tool
