/*
 * Checks a settings store that answers from three layers: launch arguments first, then values kept
 * in an ini file, then registered defaults. The file tests write through one store or by hand,
 * then open another on the same path to see what really reached the disk. They also cover files
 * that are damaged, oversized or not plain files, as well as permissions, change signals and use
 * from several threads. The tests on the shared store reset it around their work, because its
 * state lasts for the whole process.
 */
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/settings_file.h"

#include <QDataStream>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace vellory;

namespace {

// Puts a program name in front, since parsing skips the first element: without it the first key of
// a case would be lost.
QStringList argv(std::initializer_list<const char *> parts)
{
    QStringList out{QStringLiteral("/usr/bin/vellory")};
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out;
}

// Gives each test its own temporary folder, removed with the fixture, so no stored value passes
// from one test to the next.
class DefaultsFile : public ::testing::Test
{
protected:
    // The "sub" folder does not exist at first. A store has to make it when it saves, and a test
    // that writes the file by hand must create it beforehand.
    QString path() const { return m_dir.filePath(QStringLiteral("sub/Test.ini")); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(DefaultsArguments, ParsesKeyValuePairsFromTheCommandLine)
{
    struct Case
    {
        const char *name;
        QStringList args;
        QString key;
        bool present;
        bool asBool;
        qint64 asInteger;
        QString asString;
    };
    // A key is an argument with a dash and a name, and it counts only if the next argument does
    // not begin with a dash. In "-flag -b YES" the flag is therefore absent while b is true, and
    // "-devNudgeAfter -5" gives nothing. A value is consumed with its key, so in "-a b c YES"
    // neither b nor c becomes one. The words YES and NO are read as booleans and come back as the
    // texts "true" and "false", but "1" stays "1".
    const Case cases[] = {
        {"YES is true", argv({"-devTools", "YES"}), "devTools", true, true, 1, "true"},
        {"NO is false", argv({"-devTools", "NO"}), "devTools", true, false, 0, "false"},
        {"true word", argv({"-devTools", "true"}), "devTools", true, true, 1, "true"},
        {"false word", argv({"-devTools", "false"}), "devTools", true, false, 0, "false"},
        {"one", argv({"-devTools", "1"}), "devTools", true, true, 1, "1"},
        {"zero", argv({"-devTools", "0"}), "devTools", true, false, 0, "0"},
        {"number", argv({"-previewRecentlyDeleted", "12"}), "previewRecentlyDeleted", true, true, 12, "12"},
        {"text", argv({"-devKit", "all"}), "devKit", true, false, 0, "all"},
        {"text with spaces kept whole", argv({"-devOpenSong", "My Song"}), "devOpenSong", true, false, 0, "My Song"},
        {"lone flag at the end", argv({"-a", "YES", "-flag"}), "flag", false, false, 0, ""},
        {"pair after a lone flag", argv({"-flag", "-b", "YES"}), "b", true, true, 1, "true"},
        {"flag followed by a dash is not given", argv({"-flag", "-b", "YES"}), "flag", false, false, 0, ""},
        {"positional arguments are skipped", argv({"memo.m4a", "-devFilm", "YES", "other"}), "devFilm", true, true, 1, "true"},
        {"a value is not a key", argv({"-a", "b", "c", "YES"}), "b", false, false, 0, ""},
        {"keys the app never reads", argv({"-windowDebugMode", "YES", "-restoreWindowState", "NO"}),
         "restoreWindowState", true, false, 0, "false"},
        {"negative value is a dash", argv({"-devNudgeAfter", "-5"}), "devNudgeAfter", false, false, 0, ""},
        {"a lone dash is no key", argv({"-", "YES"}), "", false, false, 0, ""},
        {"program name is not a key", QStringList{"-prog", "YES"}, "prog", false, false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A random file name leaves no stored value to find, so the answers below come from the
        // arguments alone.
        Defaults defaults(QDir::temp().filePath(QStringLiteral("unused-%1.ini").arg(QUuid::createUuid().toString(QUuid::Id128))));
        defaults.setLaunchArguments(c.args);
        EXPECT_EQ(defaults.contains(c.key), c.present);
        EXPECT_EQ(defaults.boolValue(c.key), c.asBool);
        EXPECT_EQ(defaults.integerValue(c.key), c.asInteger);
        EXPECT_EQ(defaults.stringValue(c.key), c.asString);
    }
}

TEST_F(DefaultsFile, ArgumentsOverrideStoredValuesForThisRunOnly)
{
    {
        Defaults defaults(path());
        defaults.registerDefaults({{"appearance", "light"}});
        EXPECT_EQ(defaults.stringValue("appearance"), "light");
        EXPECT_FALSE(defaults.contains("appearance")) << "a registered default is not a stored value";

        defaults.setValue("appearance", QStringLiteral("dark"));
        EXPECT_EQ(defaults.stringValue("appearance"), "dark");

        // An argument counts as present for contains(), unlike a registered default, and hides the
        // stored "dark" without replacing it.
        defaults.setLaunchArguments(argv({"-appearance", "auto"}));
        EXPECT_EQ(defaults.stringValue("appearance"), "auto");
        EXPECT_TRUE(defaults.contains("appearance"));

        // A later write is stored but the argument still wins for this run.
        defaults.setValue("appearance", QStringLiteral("light"));
        EXPECT_EQ(defaults.stringValue("appearance"), "auto");
    }
    // The first store is gone by now, so this one has only the file to go by: it must show the
    // last write, "light", and not the argument "auto".
    Defaults reopened(path());
    EXPECT_EQ(reopened.stringValue("appearance"), "light") << "arguments never reach the file";
    // Searching the raw bytes also catches the argument if it had been saved under some other key
    // or form.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("auto"));
}

TEST_F(DefaultsFile, StoredValuesKeepTheirTypeAcrossRuns)
{
    struct Case
    {
        const char *key;
        QVariant value;
        QMetaType::Type storedType;
    };
    // Values that are easily mixed up in a text file. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so a detour through double would change it. The double 2.0 must not return as
    // an integer, 0.1 + 0.2 needs 17 significant digits, and texts that look like a number, a
    // boolean or a tag must stay texts. Integers are expected back as 64-bit whatever width went
    // in.
    const Case cases[] = {
        {"boolTrue", true, QMetaType::Bool},
        {"boolFalse", false, QMetaType::Bool},
        {"int", 12, QMetaType::LongLong},
        {"negative", -3, QMetaType::LongLong},
        {"big", qint64(9007199254740993LL), QMetaType::LongLong},
        {"double", 0.25, QMetaType::Double},
        {"wholeDouble", 2.0, QMetaType::Double},
        {"hugeDouble", 1e20, QMetaType::Double},
        {"tinyDouble", -1.5e-300, QMetaType::Double},
        {"precise", 0.1 + 0.2, QMetaType::Double},
        {"text", QStringLiteral("songPartKeyBPM"), QMetaType::QString},
        {"textLikeNumber", QStringLiteral("12"), QMetaType::QString},
        {"textLikeBool", QStringLiteral("true"), QMetaType::QString},
        {"textLikeTag", QStringLiteral("@Data(AAAA)"), QMetaType::QString},
        {"textWithQuotes", QStringLiteral("say \"hi\"\\ \nnext\tline\r\x01"), QMetaType::QString},
        {"emptyText", QString(""), QMetaType::QString},
        {"spacedText", QStringLiteral("  padded  "), QMetaType::QString},
        {"unicode", QStringLiteral("Café ♪ ünïcode"), QMetaType::QString},
        {"data", QByteArray("\x00\x01\xff=\n\"", 6), QMetaType::QByteArray},
        {"emptyData", QByteArray(""), QMetaType::QByteArray},
        {"list", QStringList{"a", "b,c"}, QMetaType::QStringList},
        {"odd key = with; #chars [x]", QStringLiteral("v"), QMetaType::QString},
    };
    {
        Defaults writer(path());
        for (const Case &c : cases)
            writer.setValue(c.key, c.value);
    }
    Defaults reader(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant back = reader.value(c.key);
        EXPECT_EQ(back.typeId(), int(c.storedType));
        // Numbers are compared by value, because the int 12 that went in comes back as a 64-bit
        // integer. The type itself has been checked just above.
        if (c.storedType == QMetaType::Double)
            EXPECT_EQ(back.toDouble(), c.value.toDouble());
        else if (c.storedType == QMetaType::LongLong)
            EXPECT_EQ(back.toLongLong(), c.value.toLongLong());
        else
            EXPECT_EQ(back, c.value);
    }
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(reader.dataValue("data"), QByteArray("\x00\x01\xff=\n\"", 6));
    EXPECT_EQ(reader.integerValue("big"), 9007199254740993LL);
}

TEST_F(DefaultsFile, NonFiniteDoublesSurviveAReload)
{
    {
        Defaults writer(path());
        writer.setValue("nan", std::nan(""));
        writer.setValue("inf", HUGE_VAL);
        writer.setValue("minusInf", -HUGE_VAL);
    }
    Defaults reader(path());
    // NaN is unequal to itself, so it takes isnan() where the infinities can be compared directly.
    EXPECT_TRUE(std::isnan(reader.doubleValue("nan")));
    EXPECT_EQ(reader.doubleValue("inf"), HUGE_VAL);
    EXPECT_EQ(reader.doubleValue("minusInf"), -HUGE_VAL);
}

TEST_F(DefaultsFile, ReadsAHandEditedFile)
{
    // QFile does not create missing folders, so the one for the settings file has to exist before
    // the file is opened for writing.
    QDir().mkpath(QFileInfo(path()).path());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Spaces around keys and values are dropped, and lines starting with # or ; are comments.
    // Unquoted text gets its type from its look: 5 is an integer, 0.5 a double and true a boolean.
    // Quotes protect the equals sign in "x=y". A line without an equals sign must not become a key
    // or stop the rest from being read.
    file.write("[General]\n# a comment\n; another\n  appearance = dark \nsize=5\nratio=0.5\nflag=true\nname=\"x=y\"\n"
               "broken line\n=novalue\n");
    file.close();

    Defaults defaults(path());
    EXPECT_EQ(defaults.value("appearance"), QVariant(QStringLiteral("dark")));
    EXPECT_EQ(defaults.value("size").typeId(), int(QMetaType::LongLong));
    EXPECT_EQ(defaults.integerValue("size"), 5);
    EXPECT_EQ(defaults.doubleValue("ratio"), 0.5);
    EXPECT_TRUE(defaults.boolValue("flag"));
    EXPECT_EQ(defaults.stringValue("name"), "x=y");
    EXPECT_FALSE(defaults.contains("broken line"));
}

// A value in the stream form Qt writes: the type, the null flag, then `payload`.
QByteArray streamed(quint32 type, const QByteArray &payload)
{
    // The header is five bytes, four for the type and one for a null flag of 0. The payload is
    // appended as it stands, so a test can make it disagree with the type or with its own count.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << type << qint8(0);
    out += payload;
    return out;
}

// Gives the four bytes of a number, highest first as QDataStream writes by default: word(2) is 00
// 00 00 02. It serves as the count or length in front of a payload.
QByteArray word(quint32 v)
{
    QByteArray out;
    QDataStream(&out, QIODevice::WriteOnly) << v;
    return out;
}

TEST_F(DefaultsFile, StoredVariantsAreOnlyListsAndMapsOfPlainValuesOfASaneSize)
{
    // Nests a list of texts and a mixed list inside a map, so the limits tested below are shown to
    // leave ordinary nested values readable.
    QVariantMap touched{{"A", 1.5}, {"B", QStringList{"x"}}, {"C", QVariantList{true, qint64(3), QByteArray("d")}}};
    {
        Defaults writer(path());
        writer.setValue("touched", touched);
        writer.setValue("list", QStringList{"a", "b"});
    }
    struct Case
    {
        const char *name;
        QByteArray variant; // the stream bytes after @Variant(
    };
    // Starts with an empty list of 9 bytes, and each pass wraps it in a list of one element,
    // adding 9 more: 189 bytes in the end. The input is tiny, so only a limit on depth can turn it
    // down, not one on size.
    QByteArray deep = streamed(QMetaType::QVariantList, word(0));
    for (int i = 0; i < 20; ++i)
        deep = streamed(QMetaType::QVariantList, word(1) + deep);
    // Each case breaks one rule. The first claims 4294967280 texts but has only six bytes behind
    // the count, so a reader that reserved room by the count would ask for a huge amount of
    // memory. The boolean has two bytes where one is enough, and the last case is honest about its
    // length but too long.
    const Case cases[] = {
        {"a list of four billion texts in a few bytes", streamed(QMetaType::QStringList, word(0xfffffff0u) + word(2) + "ab")},
        {"a map counting more pairs than it holds", streamed(QMetaType::QVariantMap, word(100000000u))},
        {"a text longer than its bytes", streamed(QMetaType::QString, word(0x7ffffff0u))},
        {"a kind of value the app never keeps", streamed(QMetaType::QRect, word(0) + word(0) + word(9) + word(9))},
        {"lists nested twenty deep", deep},
        {"bytes after the value", streamed(QMetaType::Bool, QByteArray(2, '\1'))},
        {"a value past a megabyte", streamed(QMetaType::QByteArray, word(2'000'000) + QByteArray(2'000'000, 'x'))},
    };
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The lines are written straight into the file, since the point is what a reader does with
    // values the store did not write. Spaces in the name become underscores to give a simple key,
    // and the check below has to build the key in the same way.
    for (const Case &c : cases)
        file.write(QByteArray(c.name).replace(' ', '_') + "=@Variant(" + c.variant.toBase64() + ")\n");
    file.close();

    // Capturing starts before the store is opened, so messages logged while it loads are included.
    LogCapture log;
    Defaults reader(path());
    // The good values stand in the same file as the refused ones and must survive them: a bad
    // value costs its own key, not the whole file.
    EXPECT_EQ(reader.value("touched"), QVariant(touched)) << "what the app writes reads back";
    EXPECT_EQ(reader.value("list"), QVariant(QStringList{"a", "b"}));
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.name).replace(' ', '_');
        EXPECT_FALSE(reader.contains(key)) << c.name;
        // A refused value must also be named in the log, so that a setting which falls back to its
        // default can be explained.
        EXPECT_TRUE(log.lines().join('\n').contains("ignored the stored value of " + key)) << c.name;
    }
}

// Every kind of value the app stores comes back from the file on the next launch as it was
// written; a date-time whose form was tampered with is still refused.
TEST_F(DefaultsFile, EveryKeyTheAppStoresReadsBackOnTheNextLaunch)
{
    // The 250 milliseconds are there so that a form which keeps only whole seconds would fail the
    // comparison.
    const QDateTime checked = QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15, 250), Qt::UTC);
    const struct
    {
        const char *key;
        QVariant value;
    } cases[] = {
        {"updatesLastChecked", checked},
        {"deletedWarningLastShown", checked.addDays(-3)},
        {"deletedWarningShown", qint64(2)},
        {"deletedWarningCounting", true},
        {"recordingsFolderBookmark", QByteArray("\x01\x02/home/someone/Recordings\0", 27)},
        {"songMemoSorts", QVariantMap{{"6F1C", QStringLiteral("length")}, {"A2B3", QStringLiteral("date")}}},
        {"songsTouched", QVariantMap{{"6F1C", 812345678.5}}},
        {"waitingArrivals", QStringList{"a.m4a", "b.m4a"}},
        {"connectionsSeen", QStringList{"x|y"}},
        {"waitingHiddenCount", qint64(4)},
        {"waitingHiddenAt", 812345678.25},
        {"messyBannerHiddenUntil", 1.8e9},
        {"firstRunStage", QStringLiteral("inside")},
        {"mainWindowFrame", QStringLiteral("10 20 1280 820")},
        {"memoSortFlipped", false},
    };
    {
        Defaults writer(path());
        for (const auto &c : cases)
            writer.setValue(c.key, c.value);
    }
    LogCapture log;
    Defaults reader(path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Type and value are both checked, because QVariant can treat values of different numeric
        // types as equal.
        const QVariant back = reader.value(c.key);
        EXPECT_EQ(back.typeId(), c.value.typeId() == QMetaType::Int ? int(QMetaType::LongLong) : c.value.typeId());
        EXPECT_EQ(back, c.value);
    }
    EXPECT_FALSE(log.lines().join('\n').contains("ignored the stored value")) << log.lines().join('\n').toStdString();

    // A date-time kept in a named zone (never written by the app), and one cut short.
    QByteArray zoned;
    {
        QDataStream stream(&zoned, QIODevice::WriteOnly);
        // A fixed stream version keeps the bytes the same whichever Qt 6 release builds the test.
        stream.setVersion(QDataStream::Qt_6_0);
        stream << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone("Europe/Paris")));
    }
    QByteArray cut;
    {
        QDataStream stream(&cut, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << QVariant(checked);
    }
    // Taking off the last byte leaves the type and header intact, so the value looks right until
    // its data runs out. It is encoded to base64 afterwards, so the text in the file is still well
    // formed.
    cut.chop(1);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("zoned=@Variant(" + zoned.toBase64() + ")\ncut=@Variant(" + cut.toBase64() + ")\n");
    file.close();
    Defaults again(path());
    EXPECT_FALSE(again.contains("zoned"));
    EXPECT_FALSE(again.contains("cut"));
    // The good date-time in the same file is still read after the two refusals.
    EXPECT_EQ(again.value("updatesLastChecked"), QVariant(checked));
}

// Whatever stands at the settings file's place that is no plain file (a pipe would hold the
// launch for ever) is set aside, and the run starts with defaults and saves as usual.
TEST_F(DefaultsFile, APipeAtTheSettingsFileIsSetAsideAndTheRunStartsWithDefaults)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. A store that opened the path without first looking at its kind would hang the
    // test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    LogCapture log;
    {
        Defaults defaults(path());
        defaults.registerDefaults({{"appearance", "light"}});
        EXPECT_EQ(defaults.stringValue("appearance"), "light");
        defaults.setValue("appearance", QStringLiteral("dark"));
    }
    EXPECT_TRUE(log.lines().join('\n').contains("Test.ini is not a regular file, set aside as Test.ini.unreadable-"))
        << log.lines().join('\n').toStdString();
    // The name is free again once the pipe has been moved, so the save made in the block above
    // lands in a plain file.
    EXPECT_TRUE(QFileInfo(path()).isFile());
    EXPECT_EQ(Defaults(path()).stringValue("appearance"), "dark");
    // QDir lists pipes under its System filter; the Files filter would not find this one.
    const QStringList aside = QDir(QFileInfo(path()).absolutePath()).entryList({"Test.ini.unreadable-*"}, QDir::System);
    ASSERT_EQ(aside.size(), 1);
}

// A settings file far larger than any the app writes (a sparse file of gigabytes, say) is
// never read: it is set aside whole, and the run starts with defaults and saves as usual.
TEST_F(DefaultsFile, AnOversizedSettingsFileIsSetAsideAndTheRunStartsWithDefaults)
{
    {
        Defaults earlier(path());
        earlier.setValue("appearance", QStringLiteral("dark"));
    }
    // One byte past the limit, so the check stands right at the edge. Growing the file with
    // truncate() fills it with a hole, which costs next to no disk space on most file systems.
    const qint64 huge = kLargestSettingsFile + 1;
    ASSERT_EQ(::truncate(QFile::encodeName(path()).constData(), huge), 0);
    LogCapture log;
    {
        Defaults defaults(path());
        defaults.registerDefaults({{"appearance", "light"}});
        // The stored "dark" is still at the start of the enlarged file, so getting "light" proves
        // that not even its beginning was used.
        EXPECT_EQ(defaults.stringValue("appearance"), "light") << "nothing read from it";
        defaults.setValue("zoom", 2);
    }
    EXPECT_TRUE(log.lines().join('\n').contains("Test.ini is larger than any settings file of ours ("
                                                 + QString::number(huge) + " bytes), set aside as Test.ini.unreadable-"))
        << log.lines().join('\n').toStdString();
    const QDir folder(QFileInfo(path()).absolutePath());
    const QStringList aside = folder.entryList({"Test.ini.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(folder.filePath(aside.first())).size(), huge) << "set aside whole";
    // The new file holds just the one setting, so a small size shows that nothing of the old one
    // was copied over.
    EXPECT_LT(QFileInfo(path()).size(), 4096);
    EXPECT_EQ(Defaults(path()).value("zoom").toInt(), 2);
}

// The settings file holds where the Recordings folder is: only its owner reads it, and a
// folder or file an earlier run left open to others is mended.
TEST_F(DefaultsFile, TheSettingsFileAndAFolderItMakesAreTheOwnersAlone)
{
    // Returns the permission bits, or -1 if the path cannot be examined, so a missing file cannot
    // pass for one with the right mode.
    const auto mode = [](const QString &p) {
        struct stat st{};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // With this mask, new files would usually come out as 0644 and folders as 0755. Finding 0600
    // and 0700 therefore shows that the store sets the modes itself. The mask belongs to the whole
    // process, so the old one is kept and put back at the end.
    const mode_t before = ::umask(022);
    {
        Defaults defaults(path());
        defaults.setValue("appearance", QStringLiteral("dark"));
    }
    EXPECT_EQ(mode(QFileInfo(path()).absolutePath()), 0700);
    EXPECT_EQ(mode(path()), 0600);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    {
        Defaults reopened(path());
        // Opening the store is enough to mend the mode, before anything is written. The second
        // check makes sure that the save which follows does not open the file up again.
        EXPECT_EQ(mode(path()), 0600);
        reopened.setValue("appearance", QStringLiteral("light"));
        EXPECT_EQ(mode(path()), 0600);
    }
    ::umask(before);
}

TEST_F(DefaultsFile, ChangedIsEmittedOnlyForARealChange)
{
    Defaults defaults(path());
    QSignalSpy spy(&defaults, &Defaults::changed);

    struct Step
    {
        const char *name;
        std::function<void()> action;
        int emitted;
    };
    // The steps share one store and build on each other, so their order matters. Integers are
    // compared whatever their width, so 12 followed by qint64(12) is silent, while the text "12"
    // is a change of type. Setting an invalid value removes the key. The last two steps change
    // what a read of "accent" returns but not what is stored, so they emit nothing.
    const Step steps[] = {
        {"first write", [&] { defaults.setValue("accent", QStringLiteral("blue")); }, 1},
        {"same value", [&] { defaults.setValue("accent", QStringLiteral("blue")); }, 0},
        {"new value", [&] { defaults.setValue("accent", QStringLiteral("red")); }, 1},
        {"integer", [&] { defaults.setValue("count", 12); }, 1},
        {"same integer of another width", [&] { defaults.setValue("count", qint64(12)); }, 0},
        {"same number as text is a change of type", [&] { defaults.setValue("count", QStringLiteral("12")); }, 1},
        {"bool", [&] { defaults.setValue("flag", true); }, 1},
        {"same bool", [&] { defaults.setValue("flag", true); }, 0},
        {"remove present", [&] { defaults.remove("flag"); }, 1},
        {"remove missing", [&] { defaults.remove("flag"); }, 0},
        {"invalid value removes", [&] { defaults.setValue("accent", QVariant()); }, 1},
        {"registering a default is no change", [&] { defaults.registerDefaults({{"accent", "green"}}); }, 0},
        {"an argument is no change", [&] { defaults.setLaunchArguments(argv({"-accent", "pink"})); }, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Clearing the spy makes each count belong to its own step instead of adding up.
        spy.clear();
        step.action();
        EXPECT_EQ(spy.count(), step.emitted);
    }
    // "accent" was removed earlier, and neither the default "green" nor the argument "pink" may
    // have been saved in its place.
    EXPECT_FALSE(Defaults(path()).contains("accent"));
}

TEST_F(DefaultsFile, TypedReadsConvertStoredValuesToTheTypeAsked)
{
    Defaults defaults(path());
    defaults.setValue("yesText", QStringLiteral("YES"));
    defaults.setValue("noText", QStringLiteral("no"));
    defaults.setValue("numberText", QStringLiteral("12"));
    defaults.setValue("decimalText", QStringLiteral("0.75"));
    defaults.setValue("word", QStringLiteral("hello"));
    defaults.setValue("double", 12.7);
    defaults.setValue("negativeDouble", -12.7);
    defaults.setValue("bool", true);
    defaults.setValue("data", QByteArray("abc"));

    struct Case
    {
        const char *key;
        bool b;
        qint64 i;
        double d;
        QString s;
    };
    // A number is true unless it is zero, so "0.75" is true even though it reads as the integer 0.
    // Doubles are cut towards zero: 12.7 gives 12 and -12.7 gives -12, not -13. A stored "YES"
    // keeps its spelling as text, whereas a launch argument of YES reads as "true". Bytes do not
    // convert to the other types, and a missing key gives the same empty answers.
    const Case cases[] = {
        {"yesText", true, 1, 1.0, "YES"},
        {"noText", false, 0, 0.0, "no"},
        {"numberText", true, 12, 12.0, "12"},
        {"decimalText", true, 0, 0.75, "0.75"},
        {"word", false, 0, 0.0, "hello"},
        {"double", true, 12, 12.7, "12.7"},
        {"negativeDouble", true, -12, -12.7, "-12.7"},
        {"bool", true, 1, 1.0, "true"},
        {"data", false, 0, 0.0, ""},
        {"missing", false, 0, 0.0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.boolValue(c.key), c.b);
        EXPECT_EQ(defaults.integerValue(c.key), c.i);
        EXPECT_DOUBLE_EQ(defaults.doubleValue(c.key), c.d);
        EXPECT_EQ(defaults.stringValue(c.key), c.s);
    }
    // The rule holds the other way too: text is not handed out as bytes.
    EXPECT_TRUE(defaults.dataValue("word").isEmpty());
    EXPECT_EQ(defaults.dataValue("data"), QByteArray("abc"));
}

TEST(DefaultsShared, LivesInTheConfigFolderWithTheConfigurationDefaults)
{
    Defaults &defaults = Defaults::shared();
    // Clears what earlier tests may have left in the shared store, since the checks below expect
    // bare defaults.
    defaults.resetForTests();
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Vellory/Vellory.ini");
    EXPECT_EQ(defaults.settingsPath(), expected);
    // The path must also lie under the folder named by VELLORY_TEST_HOME, which ties the shared
    // store to the place set aside for the test run.
    EXPECT_TRUE(defaults.settingsPath().startsWith(qEnvironmentVariable("VELLORY_TEST_HOME")));

    struct Case
    {
        const char *key;
        QVariant value;
    };
    const Case cases[] = {
        {"appearance", QStringLiteral("light")},      {"accent", QStringLiteral("blue")},
        {"interfaceSize", QStringLiteral("auto")},    {"namingScheme", QStringLiteral("songPartKeyBPM")},
        {"exportFormat", QStringLiteral("wav")},      {"exportEmbedsDetails", true},
        {"keepNewMemosTidy", false},                  {"includeRecentlyDeleted", false},
        {"askBeforeRemoving", true},                  {"checkForUpdates", true},
        {"chaptersOnLongMemos", true},                {"settingsPage", QStringLiteral("general")},
        {"modelsFolder", QString()},                  {"speechModel", QStringLiteral("openai/whisper-tiny")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.value(c.key), c.value);
        EXPECT_FALSE(defaults.contains(c.key));
    }
    // The loop can only check the defaults listed here. Comparing the counts makes the test fail
    // when a default is added without a case.
    EXPECT_EQ(standardDefaults().size(), std::size(cases));

    defaults.setValue("appearance", QStringLiteral("dark"));
    defaults.registerDefaults({{"extra", 1}});
    defaults.setLaunchArguments(argv({"-accent", "pink"}));
    EXPECT_TRUE(QFile::exists(expected));
    // The reset has to undo all three layers touched above: the stored "dark", the argument "pink"
    // and the extra registered default.
    defaults.resetForTests();
    EXPECT_EQ(defaults.stringValue("appearance"), "light");
    EXPECT_EQ(defaults.stringValue("accent"), "blue");
    EXPECT_FALSE(defaults.value("extra").isValid());
}

TEST(DefaultsSwitches, SelfCheckSwitchesAreReadOnlyInTheSelfCheckBuild)
{
    struct Case
    {
        const char *key;
        bool ordinaryBuild;
    };
    // The flag says whether an ordinary build may read the switch; the loop expects a self-check
    // build to read all of them. The entry "devtools" shows that the match depends on case, since
    // "devTools" is allowed.
    const Case cases[] = {
        {"devTools", true},         {"devShots", true},          {"devFilm", true},
        {"showWelcome", true},      {"showGreeting", true},      {"showSorting", true},
        {"showNewMemos", true},     {"showProgressStrip", true}, {"showWhatHappened", true},
        {"exportSelfTest", true},   {"connectionSpread", true},  {"deepPassNeverWaits", true},
        {"devNudgeAfter", true},    {"previewRecentlyDeleted", true},
        {"devStyleWord", true},
        {"labelPairs", false},      {"evalReport", false},       {"devKit", false},
        {"evalQuit", false},        {"evalLabel", false},        {"labelOut", false},
        {"labelSelfCheck", false},
        {"devSpaceTest", false},    {"devtools", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Defaults::switchReadable(c.key, false), c.ordinaryBuild);
        EXPECT_TRUE(Defaults::switchReadable(c.key, true));
    }

    // This test program is an ordinary build.
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    defaults.setLaunchArguments(argv({"-devTools", "YES", "-labelPairs", "YES", "-previewRecentlyDeleted", "3", "-devKit", "all"}));
    EXPECT_TRUE(defaults.switchOn("devTools"));
    EXPECT_FALSE(defaults.switchOn("labelPairs"));
    // The gate sits in switchOn() and switchValue() alone. boolValue() still sees the argument, so
    // code that asks for a switch in that way goes round the rule.
    EXPECT_TRUE(defaults.boolValue("labelPairs")) << "the plain read is not gated";
    EXPECT_EQ(defaults.switchValue("previewRecentlyDeleted").toLongLong(), 3);
    // A gated switch gives an invalid value, the same answer as one that was not passed, so a
    // caller cannot mistake it for "all".
    EXPECT_FALSE(defaults.switchValue("devKit").isValid());
    EXPECT_FALSE(defaults.switchOn("showWelcome"));
    defaults.setLaunchArguments(argv({"-devStyleWord", "blues"}));
    EXPECT_EQ(defaults.switchValue("devStyleWord").toString(), "blues") << "the style picture's word, in every build";
    defaults.resetForTests();
}

TEST(DefaultsSwitches, AHeldSwitchReadsAsOffUntilTheHoldIsGone)
{
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    defaults.setLaunchArguments(argv({"-devTools", "YES", "-previewRecentlyDeleted", "3"}));
    // The hold is a function asked about a key by name. It is set for the class and not for one
    // store, so it has to be taken away again or it would reach into later tests.
    Defaults::setSwitchHold([](const QString &key) { return key == "devTools" || key == "previewRecentlyDeleted"; });
    EXPECT_FALSE(defaults.switchOn("devTools"));
    EXPECT_FALSE(defaults.switchValue("previewRecentlyDeleted").isValid());
    EXPECT_TRUE(defaults.boolValue("devTools")) << "the plain read is not held";
    Defaults::setSwitchHold(nullptr);
    // The arguments are not set again here: the hold only hid the values while it was in place.
    EXPECT_TRUE(defaults.switchOn("devTools"));
    EXPECT_EQ(defaults.switchValue("previewRecentlyDeleted").toLongLong(), 3);
    defaults.resetForTests();
}

TEST_F(DefaultsFile, ReadsAndWritesFromManyThreadsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 20;
    {
        Defaults defaults(path());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The index is captured by value because the loop goes on changing it while the
            // threads run.
            threads.emplace_back([&, t] {
                for (int i = 0; i < kWrites; ++i) {
                    defaults.setValue(QStringLiteral("t%1").arg(t), i);
                    // Reads the key the next thread is writing, with thread 3 going round to t0.
                    // That key may not exist yet, in which case the answer is 0, so the check
                    // holds at any moment and the real aim is to make reads and writes overlap.
                    EXPECT_GE(defaults.integerValue(QStringLiteral("t%1").arg((t + 1) % kThreads)), 0);
                }
            });
        }
        for (auto &thread : threads)
            thread.join();
    }
    // Each thread has its own key and writes 0 to 19 in order, so the file must end with 19 for
    // all four, whichever way the threads took turns.
    Defaults reopened(path());
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(reopened.integerValue(QStringLiteral("t%1").arg(t)), kWrites - 1);
}

// A change is in memory at once and in the file, in the order made, once the store is flushed
// (as the app's end does): read from a copy of the file, so no store of this process flushes
// it on the way. A key another run wrote into the file meanwhile stays; a store made on the
// file while another is alive reads that one's changes too.
TEST_F(DefaultsFile, EveryChangeIsInTheFileInOrderOnceFlushed)
{
    const auto fileHolds = [this](const QString &copyName) {
        const QString copy = m_dir.filePath(copyName);
        // QFile::copy() does not overwrite, so an older copy has to go first. The copy is read
        // with QSettings, which checks the file without relying on the store's own reader.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path(), copy));
        return QSettings(copy, QSettings::IniFormat).allKeys();
    };
    Defaults defaults(path());
    defaults.setValue("early", QStringLiteral("gone soon"));
    defaults.setValue("zoom", 1);
    defaults.flush();
    ASSERT_TRUE(QFile::exists(path()));
    {
        // Another run stores a key of its own in the file.
        QFile file(path());
        // The line goes in behind the back of the live store, which has already read the file.
        // Later flushes must merge their changes into what is there instead of writing out only
        // the keys they know.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("otherRun=7\n");
    }
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList keys;     // the file's keys once flushed
        qint64 zoom;          // the file's zoom
    };
    // Each step lists the file's keys in sorted order. In the last one the loop ends on 100 + 49 =
    // 149, and "early" must not come back from the file after its removal.
    const Step steps[] = {
        {"a value changed twice: the last", [&] { defaults.setValue("zoom", 2); defaults.setValue("zoom", 3); },
         {"early", "otherRun", "zoom"}, 3},
        {"a key removed", [&] { defaults.remove("early"); }, {"otherRun", "zoom"}, 3},
        {"many changes at once", [&] {
             for (int i = 0; i < 50; ++i)
                 defaults.setValue("zoom", 100 + i);
             defaults.setValue("theme", QStringLiteral("dark"));
         }, {"otherRun", "theme", "zoom"}, 149},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(defaults.integerValue("zoom"), step.zoom) << "in memory at once";
        defaults.flush();
        // Each step has a copy under a new name, so a QSettings object does not meet data kept in
        // memory from an earlier copy.
        const QString copy = QStringLiteral("copy%1.ini").arg(++n);
        QStringList keys = fileHolds(copy);
        keys.sort();
        EXPECT_EQ(keys, step.keys);
        EXPECT_EQ(QSettings(m_dir.filePath(copy), QSettings::IniFormat).value("zoom").toLongLong(), step.zoom);
    }
    // No flush() is called here on purpose: opening the second store must be enough to make the
    // pending change visible to it.
    defaults.setValue("last", true);
    const Defaults second(path());
    EXPECT_TRUE(second.boolValue("last")) << "the live store's change, read by another on its file";
    EXPECT_EQ(second.integerValue("otherRun"), 7);
}
