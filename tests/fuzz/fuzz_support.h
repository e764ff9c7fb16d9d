#pragma once
// Shared parts of the fuzz drivers: options, a throw-away home, a seeded mutator and a
// watchdog for inputs that hang.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace vellory::fuzz {

struct Options
{
    uint64_t seed = 20261217;
    long rounds = 0;
    double hangSeconds = 10; // one input taking longer than this is a hang
};

// "--rounds N" (default `defaultRounds`), "--seed S", "--hang-seconds T".
Options parseOptions(int argc, char **argv, long defaultRounds);

// Points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at folders of a
// temporary home for the life of the object, as the test programs do.
class ThrowAwayHome
{
public:
    ThrowAwayHome();
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};

// Small random edits of a seed: bit flips, bytes and numbers that often break decoders, cut,
// copied and removed ranges, and truncation. The same seed gives the same inputs.
class Mutator
{
public:
    explicit Mutator(uint64_t seed) : m_rng(seed) {}
    QByteArray mutate(const QByteArray &seed);
    size_t below(size_t n) { return n == 0 ? 0 : size_t(m_rng() % n); }

private:
    void editOnce(QByteArray &bytes);
    bool editJson(QByteArray &bytes);
    std::mt19937_64 m_rng;
};

// Ends the process (exit code 3, the input saved beside it) when one round runs longer than
// the limit. Rounds are marked with begin(); the watchdog thread ends with the object.
class Watchdog
{
public:
    Watchdog(const char *driver, double limitSeconds);
    ~Watchdog();
    void begin(long round, const QByteArray &input);

private:
    void watch();

    const char *m_driver;
    double m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    long m_round = -1;
    QByteArray m_input;
    uint64_t m_startedNs = 0;
    std::thread m_thread;
};

// Caps the process's address space at `bytes` so a value that decodes fine but makes its user
// ask for gigabytes fails at once. Not under the address checker, which reserves far more
// address space than it uses; there its own allocation checks stand in. True when set.
bool limitMemory(qint64 bytes);
// The address space the drivers run their use steps under.
inline constexpr qint64 kUseStepMemory = qint64(4) * 1024 * 1024 * 1024;

// Runs the owner's first use of a decoded value; an allocation that fails (the memory limit
// reached) is a finding, told as "<what> ran out of memory".
QString underMemoryLimit(const char *what, const std::function<QString()> &use);

// A file's whole bytes (empty when it cannot be read), and a file replaced by `bytes`.
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// Prints "<driver>: round N: <why>" and saves the input as <driver>-failure.bin; gives 1.
int failure(const char *driver, long round, const QString &why, const QByteArray &input);

// One kind of input of a driver: its name, a seed that decodes, and the check that decodes a
// mutation of it and runs the value's first use (empty when nothing is wrong).
struct Kind
{
    const char *name;
    QByteArray seed;
    std::function<QString(const QByteArray &)> check;
};

// Checks every seed, then runs `options.rounds` mutations spread over the kinds under the
// memory limit and the watchdog; `betweenRounds` runs after each round (a log capture cleared,
// say). Prints each kind's rate and gives 0, or the first finding's 1.
int runKinds(const char *driver, const Options &options, const std::vector<Kind> &kinds,
             const std::function<void()> &betweenRounds);

} // namespace vellory::fuzz
