// Part files of writes under way, in this process and others, against sweeps of the same folder:
// a part is taken only when no write holds it, whatever its date, and a part gone from a folder
// still there is that item's error, never a folder gone.
#include "export/exporter.h"
#include "export/file_placing.h"
#include "export/wav_writer_internal.h"
#include "fixtures/audio_fixtures.h"
#include "support/printers.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "platform/no_replace.h"
#include "support/refused_rename_flag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <csignal>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vellory;

namespace {

class HeldParts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordings = fixtures::freshFolder();
        songs = fixtures::freshFolder() + "/Vellory Songs";
        folder = songs + "/Song A";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(fixtures::writeTone(recordings + "/tone.wav", 440, 1.0, 44100, 1));
        ASSERT_TRUE(fixtures::convertAudio(recordings + "/tone.wav", recordings + "/a.m4a"));
    }

    // A memo recorded a week ago: its export is dated so just before its rename.
    ExportItem item(const QString &file, const QString &base, bool details = true) const
    {
        ExportItem i;
        i.source = recordings + "/" + file;
        i.folderName = QStringLiteral("Song A");
        i.baseName = base;
        i.date = recorded;
        if (details) {
            ExportMetadata m;
            m.title = base;
            m.song = i.folderName;
            m.date = recorded;
            i.metadata = m;
        }
        return i;
    }

    QStringList namesThere() const
    {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    static QString ourPartName(const char *kind)
    {
        return QStringLiteral(".Vellory-%1-%2.part").arg(QLatin1String(kind), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    }

    QDateTime recorded = QDateTime::currentDateTimeUtc().addDays(-7);
    QString recordings, songs, folder;
};

// Reads what a child wrote on `fd` until it closed it.
QByteArray readToEnd(int fd)
{
    QByteArray all;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            all.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            return all;
    }
}

// A child process that exports `items` and says how it went on its pipe; gives its read end.
struct Writer
{
    pid_t pid = -1;
    int said = -1;
};

Writer startWriter(const QList<ExportItem> &items, const QString &songs, bool asM4A)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const ExportSummary s = Exporter::run(items, songs, asM4A, true);
        const QByteArray line = QStringLiteral("written %1 of %2, skipped %3, errors %4 (%5), copied as is %6, stopped: %7")
                                    .arg(s.written)
                                    .arg(items.size())
                                    .arg(s.skipped)
                                    .arg(s.errors)
                                    .arg(s.firstError.value_or(QString()))
                                    .arg(s.failedConversions)
                                    .arg(s.destinationFailure ? int(*s.destinationFailure) : -1)
                                    .toUtf8();
        const bool whole = s.written == items.size() && s.errors == 0 && !s.destinationFailure;
        [[maybe_unused]] const ssize_t put = ::write(fds[1], line.constData(), size_t(line.size()));
        std::_Exit(whole ? 0 : 1);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// The exit status of a child, or -1 when it didn't end by itself.
int endOf(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The descriptors of process `pid` that a program it starts would keep: those without close-on-exec.
std::set<int> descriptorsKeptOverExec(pid_t pid)
{
    std::set<int> kept;
    const QString base = QStringLiteral("/proc/%1/fdinfo").arg(pid);
    for (const QString &entry : QDir(base).entryList(QDir::Files)) {
        QFile info(base + "/" + entry);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("flags:") && !(line.mid(6).trimmed().toUInt(nullptr, 8) & O_CLOEXEC))
                kept.insert(entry.toInt());
    }
    return kept;
}

// The descriptors process `pid` holds, each with the file it is open on.
std::vector<std::pair<int, struct stat>> descriptorsOf(pid_t pid)
{
    std::vector<std::pair<int, struct stat>> held;
    const QString base = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &entry : QDir(base).entryList(QDir::Files | QDir::System)) {
        struct stat st {};
        if (::stat(QFile::encodeName(base + "/" + entry).constData(), &st) == 0)
            held.emplace_back(entry.toInt(), st);
    }
    return held;
}

} // namespace

// A program started while a part is written (the app starts some, to show a folder or write a
// mail) keeps none of our descriptors: when the writer is killed its part goes at the next sweep
// although that program still runs.
TEST_F(HeldParts, AProgramStartedDuringAWriteKeepsNoneOfItsDescriptors)
{
    const std::set<int> keptBefore = descriptorsKeptOverExec(::getpid());
    int said[2];
    ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(said[0]);
        static int s_said = said[1];
        // At its first write the export starts a program, says which, and stalls until killed.
        WavWriter::partFileCalls().write = [](int, const void *, size_t) -> ssize_t {
            char program[] = "sleep", seconds[] = "120";
            char *argv[] = {program, seconds, nullptr};
            pid_t started = -1;
            if (::posix_spawnp(&started, "sleep", nullptr, nullptr, argv, environ) != 0)
                std::_Exit(3);
            if (::write(s_said, &started, sizeof started) != ssize_t(sizeof started))
                std::_Exit(4);
            for (;;)
                ::pause();
        };
        Exporter::run({item("tone.wav", "A")}, songs, false, true);
        std::_Exit(5);
    }
    ::close(said[1]);
    pid_t program = -1;
    const ssize_t got = ::read(said[0], &program, sizeof program);
    ::close(said[0]);
    ASSERT_EQ(got, ssize_t(sizeof program)) << "the writer started a program mid-write";

    const QStringList parts = namesThere().filter(QRegularExpression("^\\.Vellory-wav-.*\\.part$"));
    ASSERT_EQ(parts.size(), 1) << namesThere().join(", ").toStdString();
    struct stat part {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/" + parts[0]).constData(), &part), 0);
    for (const auto &[fd, st] : descriptorsOf(program)) {
        EXPECT_FALSE(st.st_dev == part.st_dev && st.st_ino == part.st_ino) << "the program holds the part as descriptor " << fd;
        EXPECT_TRUE(keptBefore.count(fd)) << "the program holds descriptor " << fd << ", opened by the export";
    }
    EXPECT_EQ(removeStaleParts(folder), 0) << "the part of a write under way stays";

    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    EXPECT_EQ(endOf(writer), -1);
    EXPECT_EQ(::kill(program, 0), 0) << "the program still runs";
    EXPECT_EQ(removeStaleParts(folder), 1) << "the killed writer's part goes at the next sweep";
    EXPECT_EQ(namesThere(), QStringList());
    ::kill(program, SIGKILL);
}

// Two exports of their own, WAV and M4A (made, and copied as they are), write into one song folder
// while another process sweeps it over and over: every file whole, neither run stopped. A part a
// stalled write holds stays through every sweep however old it looks; one no write holds goes at
// the next sweep; the user's look-alike names and links stay.
TEST_F(HeldParts, TwoExportsAndALoopingSweepInOneSongFolder)
{
    const QString kept = fixtures::freshFolder() + "/precious.txt";
    ASSERT_TRUE(fixtures::writeTextFile(kept));
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QStringList usersOwn{".Vellory-wav-notes.part", "Vellory-wav-" + uuid + ".part", ".Vellory-wav-" + uuid + ".part.txt",
                         ".Vellory-wav-" + uuid.toLower() + ".part", ".Vellory-song-" + uuid + ".part"};
    for (const QString &name : usersOwn)
        ASSERT_TRUE(fixtures::writeTextFile(folder + "/" + name));
    const QString link = ourPartName("copy");
    ASSERT_TRUE(QFile::link(kept, folder + "/" + link));
    usersOwn << link;
    // Left by a write that ended: nobody holds it, and it was changed just now.
    const QString letGo = ourPartName("wav");
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/" + letGo));

    // A write that stalled with its part dated as an export dates it before its rename.
    const int dirfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd, 0);
    std::optional<HeldPart> stalled;
    {
        Result<HeldPart> made = HeldPart::makeIn(OpenFolder{dirfd, folder}, QStringLiteral("m4a-"));
        ASSERT_TRUE(made) << made.error().toStdString();
        stalled.emplace(std::move(*made));
    }
    EXPECT_FALSE(namesThere().contains(letGo)) << "a write's own sweep takes a part nobody holds";
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/" + letGo));
    ASSERT_TRUE(setFileDateAt(dirfd, stalled->name(), recorded));

    // The sweeping process: says when its first sweep is done, then sweeps until told to stop,
    // and says how many sweeps it made.
    int stop[2], said[2];
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0);
    const pid_t sweeper = ::fork();
    ASSERT_GE(sweeper, 0);
    if (sweeper == 0) {
        ::close(stop[1]);
        ::close(said[0]);
        long sweeps = 0;
        for (pollfd told{stop[0], POLLIN, 0};; told.revents = 0) {
            removeStalePartsAt(dirfd);
            if (++sweeps == 1 && ::write(said[1], "1", 1) != 1)
                std::_Exit(2);
            if (::poll(&told, 1, 0) > 0)
                break;
        }
        const QByteArray count = QByteArray::number(qlonglong(sweeps));
        std::_Exit(::write(said[1], count.constData(), size_t(count.size())) == count.size() ? 0 : 2);
    }
    ::close(stop[0]);
    ::close(said[1]);
    char first = 0;
    ASSERT_EQ(::read(said[0], &first, 1), 1) << "the sweeper's first sweep";
    EXPECT_FALSE(namesThere().contains(letGo)) << "a part no write holds goes at the next sweep of another process";
    EXPECT_TRUE(namesThere().contains(QFile::decodeName(stalled->name()))) << "a stalled write keeps its part";

    QList<ExportItem> wavs, m4as;
    for (int i = 1; i <= 12; ++i) {
        wavs << item("tone.wav", QStringLiteral("W%1").arg(i));
        // Made as M4A, and a recording without details copied as it is.
        m4as << (i % 2 ? item("a.m4a", QStringLiteral("M%1").arg(i)) : item("tone.wav", QStringLiteral("M%1").arg(i), false));
    }
    const Writer wav = startWriter(wavs, songs, false), m4a = startWriter(m4as, songs, true);
    ASSERT_GE(wav.pid, 0);
    ASSERT_GE(m4a.pid, 0);
    const QByteArray wavSaid = readToEnd(wav.said), m4aSaid = readToEnd(m4a.said);
    EXPECT_EQ(endOf(wav.pid), 0) << "the WAV export: " << wavSaid.toStdString();
    EXPECT_EQ(endOf(m4a.pid), 0) << "the M4A export: " << m4aSaid.toStdString();
    ::close(wav.said);
    ::close(m4a.said);

    ::close(stop[1]);
    const QByteArray sweeps = readToEnd(said[0]);
    ::close(said[0]);
    EXPECT_EQ(endOf(sweeper), 0);
    EXPECT_GT(sweeps.toLongLong(), 1) << "the sweeps went on while the exports ran";

    QStringList expected = usersOwn + QStringList{QFile::decodeName(stalled->name())};
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("W%1.wav").arg(i) << QString::fromLatin1(i % 2 ? "M%1.m4a" : "M%1.wav").arg(i);
    expected.sort();
    EXPECT_EQ(namesThere(), expected);
    for (const QString &name : namesThere().filter(QRegularExpression("^[WM][0-9]+\\.(wav|m4a)$"))) {
        const auto info = audio::probe(folder + "/" + name);
        EXPECT_TRUE(info && std::abs(info->duration - 1.0) < 0.05) << name.toStdString() << " is whole";
    }
    EXPECT_TRUE(QFile::exists(kept));

    // The stalled write lets go: its part goes at the next sweep.
    const QString stalledName = QFile::decodeName(stalled->name());
    stalled.reset();
    EXPECT_EQ(removeStalePartsAt(dirfd), 1);
    EXPECT_FALSE(namesThere().contains(stalledName));
    ::close(dirfd);
}

// A part taken away while its write went on, by something else, is that item's error told in a
// sentence, and the run goes on; only a song folder really gone stops it as a folder gone.
TEST_F(HeldParts, APartGoneFromAFolderStillThereIsTheItemsErrorNeverAFolderGone)
{
    static int s_dirfd = -1;
    static QByteArray s_part;
    static bool s_takeFolder = false;
    static QString s_folder;
    const struct
    {
        const char *name;
        bool takeFolder;
        int written, errors;
        std::optional<ErrorKind> stopped;
        QStringList files;
    } cases[] = {
        {"the part alone taken", false, 1, 1, std::nullopt, {"B.wav"}},
        {"the song folder taken with it", true, 0, 0, ErrorKind::notFound, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        s_dirfd = -1;
        s_takeFolder = c.takeFolder;
        s_folder = folder;
        WavWriter::partFileCalls() = WavWriter::PartFileCalls{
            [](int dirfd, const char *name, int flags, mode_t mode) {
                if (s_dirfd < 0) {
                    s_dirfd = dirfd;
                    s_part = name;
                }
                return WavWriter::systemPartFileCalls().open(dirfd, name, flags, mode);
            },
            [](int fd, const void *data, size_t size) {
                if (!s_part.isEmpty()) {
                    ::unlinkat(s_dirfd, s_part.constData(), 0);
                    s_part.clear();
                    if (s_takeFolder)
                        QDir(s_folder).removeRecursively();
                }
                return WavWriter::systemPartFileCalls().write(fd, data, size);
            }};
        LogCapture log;
        const ExportSummary s = Exporter::run({item("tone.wav", "A"), item("tone.wav", "B")}, songs, false, true);
        WavWriter::partFileCalls() = WavWriter::systemPartFileCalls();
        EXPECT_EQ(s.written, c.written);
        EXPECT_EQ(s.errors, c.errors);
        EXPECT_EQ(s.destinationFailure, c.stopped);
        EXPECT_EQ(s.failedConversions, 0) << "no recording copied as it is in place of its WAV";
        if (!c.takeFolder) {
            EXPECT_EQ(s.firstError, QStringLiteral("The file being written was taken away before it was finished."));
            EXPECT_EQ(namesThere(), c.files);
        } else {
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
    }
}

// Two apps exporting the same memos into one folder at once: each run places each memo once.
// The run that finds the other's copy of the memo at its name as its own write ends counts it as
// already there, never copying the recording as it is beside it nor counting an error; a WAV
// without details carries its writing time, so the other's file is never its copy and the memo
// goes to the next free name, as it does after an earlier run.
TEST_F(HeldParts, TwoRunsOfTheSameMemosIntoOneFolderLeaveEachMemoOnce)
{
    const struct
    {
        const char *name;
        bool asM4A, details;
        const char *file;
        QStringList landed;
    } cases[] = {
        {"WAV", false, true, "a.m4a", {"%1.wav"}},
        {"M4A", true, true, "a.m4a", {"%1.m4a"}},
        {"a copy as it is", true, false, "tone.wav", {"%1.wav"}},
        {"WAV without details", false, false, "a.m4a", {"%1.wav", "%1 2.wav"}},
    };
    static const QRegularExpression totals("^written ([0-9]+) of 12, skipped ([0-9]+), errors 0 \\(\\), copied as is 0, ");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(songs).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        QList<ExportItem> items;
        for (int i = 1; i <= 12; ++i)
            items << item(c.file, QStringLiteral("Idea %1").arg(i), c.details);
        const Writer first = startWriter(items, songs, c.asM4A), second = startWriter(items, songs, c.asM4A);
        ASSERT_GE(first.pid, 0);
        ASSERT_GE(second.pid, 0);
        const QByteArray firstSaid = readToEnd(first.said), secondSaid = readToEnd(second.said);
        ::close(first.said);
        ::close(second.said);
        endOf(first.pid);
        endOf(second.pid);
        for (const QByteArray &said : {firstSaid, secondSaid}) {
            const QRegularExpressionMatch match = totals.match(QString::fromUtf8(said));
            EXPECT_TRUE(match.hasMatch() && match.captured(1).toInt() + match.captured(2).toInt() == 12) << said.toStdString();
        }
        QStringList expected;
        for (int i = 1; i <= 12; ++i)
            for (const QString &landed : c.landed)
                expected << landed.arg(QStringLiteral("Idea %1").arg(i));
        expected.sort();
        EXPECT_EQ(namesThere(), expected);
    }
}

// Another app's file comes to stand at the memo's name while the memo is written (here in the
// window a disk without the no-replace rename leaves open): however the memo is made, it goes to
// the next free name, never copied as it is beside the other file nor counted an error.
TEST_F(HeldParts, ANameTakenWhileTheMemoIsWrittenSendsItToTheNextFreeName)
{
    ASSERT_TRUE(fixtures::convertAudio(recordings + "/tone.wav", recordings + "/b.qta"));
    const struct
    {
        const char *name;
        bool asM4A;
        const char *file;
        bool details;
        const char *extension;
    } cases[] = {
        {"WAV", false, "a.m4a", true, "wav"},
        {"WAV without details", false, "a.m4a", false, "wav"},
        {"M4A with details", true, "a.m4a", true, "m4a"},
        {"a conversion to M4A", true, "b.qta", false, "m4a"},
        {"a copy as it is", true, "tone.wav", false, "wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(songs).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString theirs = folder + "/X." + c.extension;
        detail::setFallbackWindowHook([theirs] {
            if (!QFileInfo::exists(theirs))
                fixtures::writeTextFile(theirs);
        });
        ExportSummary s;
        {
            const vellory::testing::RefusedRenameFlag refused;
            s = Exporter::run({item(c.file, "X", c.details)}, songs, c.asM4A, true);
        }
        detail::setFallbackWindowHook({});
        EXPECT_EQ(s.written, 1);
        EXPECT_EQ(s.skipped, 0);
        EXPECT_EQ(s.errors, 0) << s.firstError.value_or(QString()).toStdString();
        EXPECT_EQ(s.failedConversions, 0) << "no recording copied as it is";
        EXPECT_EQ(s.destinationFailure, std::nullopt);
        EXPECT_EQ(namesThere(), (QStringList{QStringLiteral("X 2.") + c.extension, QStringLiteral("X.") + c.extension}));
        QFile their(theirs);
        EXPECT_TRUE(their.open(QIODevice::ReadOnly) && their.readAll().startsWith("These are not")) << "theirs stays";
        const auto info = audio::probe(folder + "/X 2." + c.extension);
        EXPECT_TRUE(info && std::abs(info->duration - 1.0) < 0.05) << "ours is whole";
    }
}
