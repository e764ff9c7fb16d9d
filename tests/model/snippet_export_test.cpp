// Snippet export through the app model: a song's snippets written as 24-bit WAV files in the
// first readable recording's format, with one joined WAV, into a new folder; a missing first
// recording, none readable, a snippet ending before its start, taken folder names and
// clashing file names; each outcome's toast and log line.
#include "model/study/snippet_export.h"
#include "model/cornercards/corner_cards_model.h"

#include "export/wav_format.h"
#include "export/wav_writer.h"
#include "fixtures/audio_fixtures.h"
#include "model/study/study_actions.h"
#include "model_fixture.h"
#include "study/memo_marks.h"
#include "support/eventually.h"
#include "support/started_under_mask.h"

#include <QTemporaryDir>

namespace vellory::testing {
namespace {

// The song and folder come by value, so the coroutine keeps its own copies while it is suspended.
// out and done are the caller's and must live until it ends. done is set last, so a caller that
// sees it true can read out.
QCoro::Task<void> exportSnippetsInto(AppModel *model, QUuid song, QString folder, std::optional<QString> *out, bool *done)
{
    *out = co_await exportSnippets(*model, song, folder);
    *done = true;
}

class SnippetExportTest : public ModelTest
{
protected:
    // Porch Light: a 44.1 kHz stereo verse, a 48 kHz mono chorus and bridge, 3 s each.
    AppModel &porchLight()
    {
        // A table row for one recording. Different rates and channel counts make the choice of the
        // common export format visible.
        struct Take
        {
            QString id;
            int rate;
            int channels;
        };
        const QList<Take> takes = {{"verse", 44100, 2}, {"chorus", 48000, 1}, {"bridge", 48000, 1}};
        QList<Memo> memos;
        QStringList ids;
        int minuteOf = 0;
        for (const Take &t : takes) {
            // minuteOf is counted up here, before the tone below uses it: verse gets minute 0 and
            // 220, chorus minute 1 and 440, bridge minute 2 and 660.
            Memo m = memo(t.id, QStringLiteral("Porch Light ") + t.id, minuteOf++, 3.0);
            m.url = recordings.filePath(t.id + QStringLiteral(".wav"));
            EXPECT_TRUE(fixtures::writeTone(m.url, 220.0 * minuteOf, 3, t.rate, t.channels));
            memos.append(m);
            ids.append(m.id);
        }
        AppModel &model = make(memos, sortOf({song(QStringLiteral("Porch Light"), ids)}));
        // Makes the temporary folder the one the app reads from, which
        // RefusesAFolderTheAppReadsFrom relies on.
        model.setFolder(recordings.path());
        return model;
    }
    QUuid porch() const { return songID(QStringLiteral("Porch Light")); }
    // Looks the memo up by its id in the current app, so porchLight() has to run first. Without a
    // name the snippet keeps whatever makeSnippet gave it. The id returned lets a case find the
    // same snippet again in the marks.
    QUuid snip(const QString &memoID, double start, double end, const QString &name = {})
    {
        const std::optional<QUuid> id = app->study().makeSnippet(app->songs().memos().value(memoID), start, end, std::nullopt);
        EXPECT_TRUE(id);
        if (!name.isEmpty())
            app->study().renameSnippet(*id, name);
        return *id;
    }
    // Starts the export without awaiting it, then polls done while the export goes on. The two
    // locals are handed over by address and are filled from inside the coroutine. An empty result
    // means the export left no folder to report.
    std::optional<QString> run()
    {
        std::optional<QString> out;
        bool done = false;
        exportSnippetsInto(app.get(), porch(), target(), &out, &done);
        EXPECT_TRUE(test::eventually([&] { return done; }, 20000));
        return out;
    }
    // Lists files by name and leaves out anything that isn't a .wav; the joined file counts too,
    // so n written snippets give n + 1.
    QStringList wavs(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    }
    // Works out the length from the file size: 44 bytes of header, then 3 bytes per 24-bit sample
    // and channel. One second of 44.1 kHz stereo is 264600 bytes after the header, and 264600 / 6
    // = 44100 frames. This holds for files with just the fmt and data chunks, as the first test
    // checks. A file that can't be inspected gives -1.
    qint64 frames(const QString &path)
    {
        const auto seen = WavWriter::inspect(path);
        QFile f(path);
        return seen && seen->channels > 0 ? (f.size() - 44) / (3 * seen->channels) : -1;
    }

    // The folder the user picks: a fresh one per case of a table.
    QString target() const { return into.isEmpty() ? chosen.path() : into; }

    QTemporaryDir recordings;
    // Kept apart from recordings, because an export into the folder the app reads from is refused.
    QTemporaryDir chosen;
    // Empty means target() falls back to chosen; OutcomesTable points it at a subfolder before
    // each case.
    QString into;
};

} // namespace

TEST_F(SnippetExportTest, WritesEverySnippetInTheFirstFormatAndOneJoinedWav)
{
    porchLight();
    snip("verse", 0.5, 1.5, "Opening line");
    snip("chorus", 0.0, 1.0, "Big hook");
    snip("bridge", 1.0, 2.5, "Turn");
    const std::optional<QString> folder = run();
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(*folder).fileName(), QStringLiteral("Porch Light Snippets"));
    const QStringList files = wavs(*folder);
    // Three snippets and the joined file.
    ASSERT_EQ(files.size(), 4) << files.join(u',').toStdString();
    qint64 sum = 0;
    QString joined;
    // The joined file is told apart by the word Snippets in its name, which none of the three
    // snippet names contains. The other files' frames are added up to compare with it.
    for (const QString &name : files) {
        const QString path = QDir(*folder).filePath(name);
        const auto seen = WavWriter::inspect(path);
        ASSERT_TRUE(seen) << name.toStdString();
        EXPECT_EQ(seen->rate, 44100) << name.toStdString();
        EXPECT_EQ(seen->channels, 2) << name.toStdString();
        EXPECT_EQ(seen->bits, 24);
        EXPECT_EQ(seen->chunks, (QStringList{"fmt ", "data"})) << "no details embedded";
        if (name.contains(QLatin1String("Snippets"), Qt::CaseInsensitive))
            joined = path;
        else
            sum += frames(path);
    }
    ASSERT_FALSE(joined.isEmpty()) << files.join(u',').toStdString();
    // Equal to the frame, so the joined file has neither a gap nor an overlap between snippets.
    EXPECT_EQ(frames(joined), sum);
    // 1.0 + 1.0 + 1.5 = 3.5 s. Dividing by 44100 is right for the chorus and bridge too, since
    // they were converted from 48 kHz; the tolerance of 0.01 s is 441 frames.
    EXPECT_NEAR(double(sum) / 44100, 3.5, 0.01);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("3 snippets exported, and one WAV of them joined."));
    EXPECT_TRUE(log.contains(QStringLiteral("Snippets exported: 3, joined true")));
    clock.advance(3000);
    EXPECT_FALSE(app->cornerCards().toast()) << "gone after 3 s";
}

// Under the mask the user started the app with (022 here), the snippets' folder is 0755 and
// every file in it, the joined one too, 0644.
TEST_F(SnippetExportTest, WhatASnippetExportMakesFollowsTheUsersMask)
{
    // Set before anything is written and held to the end of the test. 022 takes the write bit from
    // group and others: 0777 becomes 0755 for the folder, 0666 becomes 0644 for files.
    const test::StartedUnderMask started(022);
    porchLight();
    snip("verse", 0.5, 1.5, "Opening line");
    snip("chorus", 0.0, 1.0, "Big hook");
    const std::optional<QString> folder = run();
    ASSERT_TRUE(folder);
    EXPECT_EQ(test::modeOf(*folder), "0755");
    // Hidden and system entries are listed as well, so a leftover working file would push the
    // count above two snippets and the joined one.
    const QStringList files = QDir(*folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(files.size(), 3) << files.join(u',').toStdString();
    for (const QString &name : files)
        EXPECT_EQ(test::modeOf(QDir(*folder).filePath(name)), "0644") << name.toStdString();
}

TEST_F(SnippetExportTest, OutcomesTable)
{
    struct Case
    {
        const char *name;
        // Runs once the case's library and target folder exist and before the export. It reaches
        // the app through the fixture, so it works on the one made for this case.
        std::function<void()> arrange;
        std::optional<QString> folderName; // none: no folder left
        int files;                         // joined one included
        QString toast;
        // None means that no line with "Snippets exported" may be logged at all.
        std::optional<QString> logLine;
    };
    const Case cases[] = {
        {"a missing first recording: the others are written in the next one's format",
         [this] {
             snip("verse", 0.5, 1.5);
             snip("chorus", 0.0, 1.0);
             snip("bridge", 1.0, 2.5);
             // Removed after the snippets are made, so they still point at a recording that is
             // gone. Chorus and bridge remain: two files and the joined one make 3.
             QFile::remove(app->songs().memos().value("verse").url);
         },
         QStringLiteral("Porch Light Snippets"), 3, QStringLiteral("2 snippets exported, and one WAV of them joined."),
         QStringLiteral("Snippets exported: 2, joined true")},
        {"no recording reads: the folder is taken away",
         [this] {
             snip("verse", 0.5, 1.5);
             snip("chorus", 0.0, 1.0);
             QFile::remove(app->songs().memos().value("verse").url);
             QFile::remove(app->songs().memos().value("chorus").url);
         },
         std::nullopt, 0, QStringLiteral("Couldn't read the recording."), std::nullopt},
        {"a snippet ending before its start is a failed write",
         [this] {
             const QUuid backwards = snip("verse", 0.5, 1.5);
             snip("chorus", 0.0, 1.0);
             // Changes the stored snippet directly: its start stays 0.5 and its end becomes 0.2.
             // The chorus is still written, and a joined file is made even from that single
             // snippet, hence 2 files.
             app->study().marks().edit(
                 [&](MarksFile &f) {
                     for (Snippet &s : f.snippets)
                         if (s.id == backwards)
                             s.end = s.start - 0.3;
                 },
                 app->songs());
         },
         QStringLiteral("Porch Light Snippets"), 2, QStringLiteral("1 snippet exported."),
         QStringLiteral("Snippets exported: 1, joined true")},
        {"two taken names: the folder numbered 3",
         [this] {
             snip("chorus", 0.0, 1.0);
             // The first name is taken by a folder and the second by a plain file; both count as
             // taken, so the export moves on to 3.
             QDir(target()).mkdir(QStringLiteral("Porch Light Snippets"));
             QFile f(QDir(target()).filePath(QStringLiteral("Porch Light Snippets 2")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Porch Light Snippets 3"), 2, QStringLiteral("1 snippet exported."),
         QStringLiteral("Snippets exported: 1, joined true")},
        {"every write fails: the folder goes",
         [this] {
             snip("verse", 0.5, 1.5);
             snip("chorus", 0.0, 1.0);
             // Both recordings read, but no snippet can be written.
             app->study().marks().edit(
                 [&](MarksFile &f) {
                     // Ends become 0.2 for the verse and -0.3 for the chorus. The recordings are
                     // still there, so the toast speaks of the export and not of reading.
                     for (Snippet &s : f.snippets)
                         s.end = s.start - 0.3;
                 },
                 app->songs());
         },
         std::nullopt, 0, QStringLiteral("Couldn't export the snippets."), std::nullopt},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the fixture's current round and starts another, so each case has a fresh app. The
        // framework's own SetUp and TearDown still pair up around the loop.
        TearDown();
        SetUp();
        // The recordings folder lasts through all cases; writing the tones again brings back files
        // that an earlier case removed.
        porchLight();
        // Has to be set before arrange, which may call target(). A folder per case keeps one
        // case's export from taking the name the next one expects.
        into = chosen.filePath(QString::number(n++));
        QDir().mkpath(into);
        c.arrange();
        // Cleared after arrange, so the log checks see what the export itself wrote.
        log.clear();
        const std::optional<QString> folder = run();
        EXPECT_EQ(folder.has_value(), c.folderName.has_value());
        EXPECT_EQ(app->cornerCards().toast(), c.toast);
        if (c.folderName) {
            const QString expected = QDir(target()).filePath(*c.folderName);
            EXPECT_EQ(folder.value_or(QString()), expected);
            EXPECT_EQ(wavs(expected).size(), c.files) << wavs(expected).join(u',').toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(QDir(target()).filePath(QStringLiteral("Porch Light Snippets"))));
        }
        if (c.logLine)
            EXPECT_TRUE(log.contains(*c.logLine)) << log.lines().join(u'\n').toStdString();
        else
            EXPECT_FALSE(log.lines().join(u'\n').contains(QLatin1String("Snippets exported")));
    }
}

TEST_F(SnippetExportTest, NamesThatBuildAlikeGetTheStylesNumberAndNothingHappensWithoutSnippets)
{
    porchLight();
    EXPECT_FALSE(run()) << "no snippets: nothing";
    EXPECT_TRUE(QDir(chosen.path()).isEmpty());
    EXPECT_FALSE(app->cornerCards().toast());

    // Two memos, one name: the clash comes from the snippets' names alone. Both calls below pass
    // the number 1, so nothing else sets the file names apart.
    const QUuid a = snip("chorus", 0.0, 1.0, "Hook");
    const QUuid b = snip("bridge", 0.0, 1.0, "Hook");
    const QString first = snippetFileName(*app, app->study().snippetsForSong(porch())[0], porch(), 1);
    const QString second = snippetFileName(*app, app->study().snippetsForSong(porch())[1], porch(), 1);
    ASSERT_EQ(first.toLower(), second.toLower()) << "same inputs build the same name";
    Q_UNUSED(a);
    Q_UNUSED(b);
    const std::optional<QString> folder = run();
    ASSERT_TRUE(folder);
    // Two hooks and the joined file; had the second hook overwritten the first, there would be 2.
    EXPECT_EQ(wavs(*folder).size(), 3);
}

TEST_F(SnippetExportTest, RefusesAFolderTheAppReadsFrom)
{
    porchLight();
    snip("chorus", 0.0, 1.0);
    std::optional<QString> out;
    bool done = false;
    // Calls the coroutine directly to pass the recordings folder in place of target(). done shows
    // that the export came to an end, so the empty out is its answer and not just the starting
    // value.
    exportSnippetsInto(app.get(), porch(), recordings.path(), &out, &done);
    ASSERT_TRUE(test::eventually([&] { return done; }));
    EXPECT_FALSE(out);
    EXPECT_FALSE(QFileInfo::exists(recordings.filePath(QStringLiteral("Porch Light Snippets"))));
}

} // namespace vellory::testing
