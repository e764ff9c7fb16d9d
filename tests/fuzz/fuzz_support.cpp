/*
 * Turns a seed number into a repeatable stream of damaged inputs and stops the process when one of
 * them goes wrong. A driver parses its options, sets up the temporary home, and then in each round
 * draws an input from the Mutator, marks it with Watchdog::begin and runs its check. All random
 * choices come from the Mutator's one generator, so the order of the draws is part of what makes a
 * run repeatable. The round number, input and start time are shared with the watchdog thread under
 * a mutex. A finding leaves through failure() with 1, a hang through the watchdog with 3, and both
 * save the input first.
 */
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/resource.h>

namespace vellory::fuzz {

namespace {

// Uses the steady clock, so setting the system time during a run can neither fake a hang nor hide
// one.
uint64_t nowNs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Writes to the current folder under a fixed name, such as fuzz_zip-hang.bin, so a later finding
// of the same driver and sort replaces the earlier one.
void saveInput(const char *driver, const char *what, const QByteArray &input)
{
    QFile file(QStringLiteral("%1-%2.bin").arg(QLatin1String(driver), QLatin1String(what)));
    if (file.open(QIODevice::WriteOnly))
        file.write(input);
}

// Tokens that decoders of JSON, numbers and sizes often mishandle.
const char *const kTokens[] = {
    "1e309", "-1e300", "1e-320", "-0", "0", "-1", "4294967296", "9223372036854775808", "-9223372036854775809",
    "2147483647", "NaN", "Infinity", "null", "true", "false", "\"\"", "[]", "{}", "[[[[[[[[", "\"\\u0000\"",
    "\"\\ud800\"", "\"..\"", "\"/\"", "0.1", "1.5", "\"A\"", ",", ":", "\"", "{", "}", "[", "]",
    // Lengths past any recording: fine as numbers, fatal to a loop that runs over them.
    "1e12", "1e17", "172801",
};
const uint32_t kWords[] = {0u, 0xffffffffu, 0x7fffffffu, 0x80000000u, 1u, 0x10000u};

} // namespace

Options parseOptions(int argc, char **argv, long defaultRounds)
{
    Options options;
    options.rounds = defaultRounds;
    // Reads flags in pairs: an unknown flag is skipped with its value, and a last flag without a
    // value is ignored. "--rounds 500 --seed" sets 500 rounds and keeps the default seed.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            options.rounds = std::strtol(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--hang-seconds") == 0)
            options.hangSeconds = std::strtod(argv[i + 1], nullptr);
    }
    return options;
}

ThrowAwayHome::ThrowAwayHome()
{
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        // Gives each variable its own folder named after it in lower case, such as xdg_data_home.
        const QString dir = m_home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        // Owner-only access is what the XDG rules ask of the runtime folder; the other three get
        // the same.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(dir));
    }
}

void Mutator::editOnce(QByteArray &bytes)
{
    const size_t size = size_t(bytes.size());
    switch (below(7)) {
    case 0: // flip one bit
        if (size) {
            const qsizetype at = qsizetype(below(size));
            bytes[at] = char(bytes[at] ^ (1 << below(8)));
        }
        break;
    case 1: { // a token in place of a short range
        const char *token = kTokens[below(std::size(kTokens))];
        // `at` may equal the size, which appends the token. Up to seven bytes are replaced, never
        // more than are left, and a length of 0 is a plain insertion.
        const size_t at = below(size + 1);
        bytes.replace(qsizetype(at), qsizetype(std::min(below(8), size - at)), token);
        break;
    }
    case 2: { // a number run replaced by another number
        if (!size)
            break;
        size_t at = below(size);
        // Looks for the next digit from a random spot. In x12.5y a start at the 1 replaces 12.5,
        // while a start at the 2 leaves the 1 in front of the new number. With no digit ahead,
        // both ends reach the size and the token is appended.
        while (at < size && !(bytes[qsizetype(at)] >= '0' && bytes[qsizetype(at)] <= '9'))
            ++at;
        size_t end = at;
        while (end < size && ((bytes[qsizetype(end)] >= '0' && bytes[qsizetype(end)] <= '9') || bytes[qsizetype(end)] == '.'))
            ++end;
        // Draws from the first twelve tokens only, the ones that read as numbers, so new entries
        // of kTokens that are not numbers belong after them.
        bytes.replace(qsizetype(at), qsizetype(end - at), kTokens[below(12)]);
        break;
    }
    case 3: { // a 32-bit word of an awkward value, for binary formats
        if (size < 4)
            break;
        const uint32_t word = kWords[below(std::size(kWords))];
        // The last possible offset is size - 4, so the word always fits; with exactly four bytes
        // it is 0. memcpy is used because the offset need not be aligned.
        std::memcpy(bytes.data() + below(size - 3), &word, 4);
        break;
    }
    case 4: { // remove a range
        if (!size)
            break;
        const size_t at = below(size);
        // Removes at least one byte and never runs past the end: with 100 bytes and `at` 90,
        // between 1 and 10 go.
        bytes.remove(qsizetype(at), qsizetype(1 + below(std::min<size_t>(64, size - at))));
        break;
    }
    case 5: { // copy a range elsewhere
        if (!size)
            break;
        const size_t at = below(size);
        // Takes its own copy of the range before inserting, so source and target may overlap. One
        // such edit adds at most 256 bytes.
        const QByteArray part = bytes.mid(qsizetype(at), qsizetype(1 + below(std::min<size_t>(256, size - at))));
        bytes.insert(qsizetype(below(size + 1)), part);
        break;
    }
    default: // cut the end off
        // The new length runs from 0 to the full size, so the result may be empty or, now and
        // then, unchanged.
        bytes.truncate(qsizetype(below(size + 1)));
        break;
    }
}

namespace {

// A value that decoders of numbers, sizes and names often mishandle.
QJsonValue awkwardValue(size_t pick)
{
    static const QJsonValue values[] = {
        0, -1, 1.5, -1e300, 1e300, 2147483647.0, 2147483648.0, 4294967296.0, 9223372036854775808.0, -9223372036854775808.0,
        QStringLiteral(""), QStringLiteral(".."), QStringLiteral("-1"), QStringLiteral("99999999999999999999"),
        QString(300, QLatin1Char('x')), true, QJsonValue(), QJsonArray(), QJsonObject(),
    };
    // The remainder keeps any pick inside the table: with its 19 values, pick 20 gives the second
    // one, -1.
    return values[pick % std::size(values)];
}

} // namespace

// One edit deep inside parsed JSON: a value replaced, an entry removed or repeated.
bool Mutator::editJson(QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Bytes that are not JSON are left untouched, so mutate() can fall back to byte edits on the
    // same copy.
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return false;
    QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // Walks down a random path, editing on the way back up (Qt's JSON values are copies).
    std::function<QJsonValue(QJsonValue, int)> edit = [&](QJsonValue v, int depth) -> QJsonValue {
        const bool container = v.isObject() || v.isArray();
        const qsizetype count = v.isObject() ? v.toObject().size() : v.isArray() ? v.toArray().size() : 0;
        // Ends the walk at a plain value, at an empty container, or one time in four at any
        // container below the root. A root with entries is never replaced whole, so its outer
        // shape survives.
        if (!container || count == 0 || (depth > 0 && below(4) == 0)) {
            return awkwardValue(below(64));
        }
        const qsizetype at = qsizetype(below(size_t(count)));
        const size_t action = below(8);
        if (v.isObject()) {
            QJsonObject o = v.toObject();
            const QString key = o.keys().at(at);
            if (action == 0)
                o.remove(key);
            else
                o.insert(key, edit(o.value(key), depth + 1));
            return o;
        }
        QJsonArray a = v.toArray();
        // One time in eight an entry is removed and one time in eight it is doubled in place;
        // otherwise the walk goes deeper. Objects have no doubling, as their keys are unique.
        if (action == 0)
            a.removeAt(at);
        else if (action == 1)
            a.insert(at, a.at(at));
        else
            a.replace(at, edit(a.at(at), depth + 1));
        return a;
    };
    root = edit(root, 0);
    // An empty root may have been replaced by a plain value. toArray() then gives an empty array,
    // so the output is still a valid document.
    bytes = root.isObject() ? QJsonDocument(root.toObject()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(root.toArray()).toJson(QJsonDocument::Compact);
    return true;
}

QByteArray Mutator::mutate(const QByteArray &seed)
{
    QByteArray bytes = seed;
    // Half the time a JSON seed is edited as JSON, so the decoders see valid files with odd values.
    if (below(2) == 0 && editJson(bytes)) {
        // Half of the JSON edits get a second one, which parses the result of the first and so can
        // land on a value that one put in.
        if (below(2) == 0)
            editJson(bytes);
        return bytes;
    }
    // Between one and four byte edits, each working on the result of the one before.
    const size_t edits = 1 + below(4);
    for (size_t i = 0; i < edits; ++i)
        editOnce(bytes);
    return bytes;
}

// The thread starts inside the initializer list and uses the other members at once, so m_thread
// must stay the last member declared.
Watchdog::Watchdog(const char *driver, double limitSeconds)
    : m_driver(driver), m_limit(limitSeconds), m_thread([this] { watch(); })
{
}

Watchdog::~Watchdog()
{
    {
        // The lock is held only while setting the flag; keeping it through join() would block
        // watch(), which needs the mutex to wake up and leave.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Watchdog::begin(long round, const QByteArray &input)
{
    std::lock_guard lock(m_mutex);
    m_round = round;
    // Keeps the input alive in the watchdog, so it can be saved while the driver's thread is still
    // stuck on it.
    m_input = input;
    m_startedNs = nowNs();
}

void Watchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // Gives up the mutex while waiting, which lets begin() in. Waking every 200 ms means a
        // limit of 10 s is noticed at about 10.2 s at the latest.
        m_wake.wait_for(lock, std::chrono::milliseconds(200));
        // m_round is -1 until the first begin(), so setup time does not count. Rounds with a
        // negative number are not timed.
        if (m_round >= 0 && double(nowNs() - m_startedNs) / 1e9 > m_limit) {
            std::fprintf(stderr, "%s: round %ld hangs (more than %.0f s); input saved as %s-hang.bin\n", m_driver, m_round,
                         m_limit, m_driver);
            saveInput(m_driver, "hang", m_input);
            // Leaves without running destructors or exit handlers, since the stuck thread may
            // still be using what they would tear down. saveInput has closed its file by then, so
            // the input is written.
            std::_Exit(3);
        }
    }
}

// Drivers pass round -1 for a seed that fails before any mutation. The result is meant to be
// returned straight from main as the exit code.
int failure(const char *driver, long round, const QString &why, const QByteArray &input)
{
    std::fprintf(stderr, "%s: round %ld: %s; input saved as %s-failure.bin\n", driver, round, why.toLocal8Bit().constData(),
                 driver);
    saveInput(driver, "failure", input);
    return 1;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file closes on return, so code that opens the same path next sees all the bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

bool limitMemory(qint64 bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return false;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    (void)bytes;
    return false;
#endif
#endif
    // Sets the soft and the hard limit alike, so a process without privileges cannot raise it
    // again; it holds for the rest of the run.
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

QString underMemoryLimit(const char *what, const std::function<QString()> &use)
{
    // Catches only a failed allocation, which becomes an ordinary finding with its input saved.
    // Any other exception passes through to the caller.
    try {
        return use();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("%1 ran out of memory").arg(QLatin1String(what));
    }
}

int runKinds(const char *driver, const Options &options, const std::vector<Kind> &kinds,
             const std::function<void()> &betweenRounds)
{
    // The seeds run before the memory limit and the watchdog are in place; a failure here points
    // to the seed or the check, not to a mutation.
    for (const Kind &kind : kinds)
        if (const QString why = kind.check(kind.seed); !why.isEmpty())
            return failure(driver, -1, QStringLiteral("the %1 seed: %2").arg(QLatin1String(kind.name), why), kind.seed);

    limitMemory(kUseStepMemory);
    Mutator mutator(options.seed);
    Watchdog watchdog(driver, options.hangSeconds);
    std::vector<long> count(kinds.size());
    std::vector<qint64> ns(kinds.size());
    for (long round = 0; round < options.rounds; ++round) {
        // `kinds` must not be empty when there are rounds to run, because below(0) gives 0 and
        // that index is then used.
        const size_t k = mutator.below(kinds.size());
        const Kind &kind = kinds[k];
        const QByteArray input = mutator.mutate(kind.seed);
        watchdog.begin(round, input);
        // Started after the mutation, so the printed rate measures the check alone.
        QElapsedTimer timer;
        timer.start();
        if (const QString why = underMemoryLimit(kind.name, [&] { return kind.check(input); }); !why.isEmpty())
            return failure(driver, round, QStringLiteral("%1: %2").arg(QLatin1String(kind.name), why), input);
        ns[k] += timer.nsecsElapsed();
        ++count[k];
        betweenRounds();
    }
    std::printf("%s: %ld rounds, no failure;", driver, options.rounds);
    // Rate per second from the nanoseconds spent: 200 checks in 0.5 s print 400/s. A kind that was
    // never drawn has no time and prints 0, which avoids dividing by zero.
    for (size_t k = 0; k < kinds.size(); ++k)
        std::printf(" %s %.0f/s", kinds[k].name, ns[k] ? double(count[k]) * 1e9 / double(ns[k]) : 0.0);
    std::printf("\n");
    return 0;
}

} // namespace vellory::fuzz
