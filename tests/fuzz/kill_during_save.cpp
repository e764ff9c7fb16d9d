// Crash consistency of state-file saves: a child process saves a large state file over and
// over and is killed with SIGKILL at random moments. After every kill the file must load
// whole (the old content or the new), and once the launch preparation has run no copy of
// an unfinished save may be left in the data folder.
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "store/state_file.h"
#include "store/stray_saves.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

constexpr int kEntries = 5000; // about 250 kB of JSON: a save takes a while to write
const QString kName = QStringLiteral("names.json");

// The content of generation `g`: every value carries the generation, so a mix of two
// saves, or a cut one, is seen.
QHash<QString, QString> generation(int g)
{
    QHash<QString, QString> names;
    names.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        names.insert(QStringLiteral("memo-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("generation %1 take %2").arg(g).arg(i));
    return names;
}

// The child: saves generations 1, 2, 3, … and writes one byte to `pipe` after each.
[[noreturn]] void saveForever(int pipe)
{
    for (int g = 1;; ++g) {
        saveStateFile(generation(g), kName);
        const char done = 1;
        if (::write(pipe, &done, 1) != 1)
            std::_Exit(0);
    }
}

// The generation the whole file holds, or -1 when it does not load or mixes generations.
int loadedGeneration()
{
    const auto names = loadStateFile<QHash<QString, QString>>(kName);
    if (!names || names->size() != kEntries)
        return -1;
    const QString first = names->value(QStringLiteral("memo-000000"));
    const int g = first.section(QLatin1Char(' '), 1, 1).toInt();
    for (auto it = names->begin(); it != names->end(); ++it)
        if (it.value().section(QLatin1Char(' '), 1, 1).toInt() != g)
            return -1;
    return g;
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 30);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const char *driver = "kill_during_save";
    fuzz::Mutator random(options.seed);

    int stray = 0;
    for (long round = 0; round < options.rounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0)
            return fuzz::failure(driver, round, QStringLiteral("no pipe"), QByteArray());
        const pid_t child = ::fork();
        if (child < 0)
            return fuzz::failure(driver, round, QStringLiteral("no child process"), QByteArray());
        if (child == 0) {
            ::close(fds[0]);
            saveForever(fds[1]);
        }
        ::close(fds[1]);
        // Let a few saves finish, then kill somewhere inside a later one: after a random
        // amount of work of our own, so the moment moves through every step of a save.
        const size_t saves = 1 + random.below(3);
        char byte;
        for (size_t i = 0; i < saves; ++i)
            if (::read(fds[0], &byte, 1) != 1)
                return fuzz::failure(driver, round, QStringLiteral("the saving child ended"), QByteArray());
        volatile uint64_t spin = 0;
        const uint64_t work = random.below(40'000'000);
        for (uint64_t i = 0; i < work; ++i)
            spin = spin + i;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);

        const int g = loadedGeneration();
        if (g < 1)
            return fuzz::failure(driver, round, QStringLiteral("after the kill the file does not load whole"), QByteArray());
        stray += QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size() - 1;
        prepareDataFolder();
        const QStringList left = QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        if (left != QStringList{kName})
            return fuzz::failure(driver, round, QStringLiteral("after the launch the data folder holds ") + left.join(QStringLiteral(", ")),
                                 QByteArray());
    }
    std::printf("%s: %ld kills, %d left a copy of an unfinished save (cleared at launch), the file whole every time\n", driver,
                options.rounds, stray);
    return 0;
}
