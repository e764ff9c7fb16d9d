// A song's hook over the real Listener's kept lyrics, and the user's "Not that": what the
// page is offered, what lyrics.json keeps, and that the Recordings folder stays as it was.
#include "platform/clock.h"
#include "model/model_fixture.h"

#include "analysis/listening/listener.h"
#include "analysis/listening/lyrics_file.h"
#include "model/owned_listener.h"
#include "support/eventually.h"
#include "model/songhook/song_hook_model.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace vellory::testing {
namespace {

QList<HeardLine> hookTestLines(const QStringList &texts)
{
    QList<HeardLine> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append(HeardLine::example(texts[i], 10.0 * double(i)));
    return lines;
}

// Every file under `path` with its bytes.
QMap<QString, QByteArray> hookTestFolder(const QString &path)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(file.fileName(), file.readAll());
    }
    return files;
}

class SongHookModelTest : public ModelTest
{
};

TEST_F(SongHookModelTest, NotThatIsWrittenToTheAppsLyricsAtOnceUnderTheSongsName)
{
    QTemporaryDir recordings;
    for (const char *name : {"20250312 102000.m4a", "20250313 090000.m4a"}) {
        QFile file(recordings.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really audio");
    }
    const QMap<QString, QByteArray> before = hookTestFolder(recordings.path());

    LyricsFile heard;
    heard.memos.insert("a1", hookTestLines({"paper planes over the hill"}));
    heard.memos.insert("a2", hookTestLines({"we fly Paper Planes,"}));
    heard.memos.insert("b1", hookTestLines({"paper planes"}));
    heard.save();
    nextListener = OwnedListener::forApp(Clock::shared());
    AppModel &m = make({memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20)},
                       sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1"})}));
    m.setFolder(recordings.path());
    Listener &listener = static_cast<OwnedListener &>(m.listener()).real();
    listener.loadKeptFiles();

    EXPECT_EQ(m.songHook().songHook(songID("Ashes")), QStringLiteral("Paper Planes"));
    EXPECT_EQ(m.songHook().songHook(songID("Blue Sky")), std::nullopt) << "sung in one memo only";

    QSignalSpy changed(&m, &AppModel::changed);
    m.songHook().rejectHook(QStringLiteral("Paper Planes"), songID("Ashes"));
    EXPECT_FALSE(changed.isEmpty()) << "the views that offer hooks look again";
    EXPECT_EQ(m.songHook().songHook(songID("Ashes")), std::nullopt);

    // On disk at once, without the four seconds of gathering, and nothing heard is lost.
    ASSERT_TRUE(test::eventually([] {
        return LyricsFile::load().notThat.value(QStringLiteral("ashes")) == QStringList{QStringLiteral("paper planes")};
    }));
    const LyricsFile written = LyricsFile::load();
    EXPECT_EQ(written.memos.keys(), heard.memos.keys());
    EXPECT_EQ(written.memos.value("a2").value(0).text(), QStringLiteral("we fly Paper Planes,"));
    EXPECT_FALSE(listener.unsaved().contains(Listener::Kind::lyrics)) << "no second write of the same";
    EXPECT_EQ(hookTestFolder(recordings.path()), before) << "nothing is written where the recordings live";
    EXPECT_FALSE(QFileInfo::exists(recordings.filePath(QString::fromLatin1(LyricsFile::kFileName))));

    // Kept under the name: renamed, the song is offered the hook again; named back, it is not.
    m.songs().renameSong(songID("Ashes"), QStringLiteral("Sketch"));
    EXPECT_EQ(m.songHook().songHook(songID("Ashes")), QStringLiteral("Paper Planes"));
    m.songs().undo();
    EXPECT_EQ(m.songs().songName(songID("Ashes")), QStringLiteral("Ashes"));
    EXPECT_EQ(m.songHook().songHook(songID("Ashes")), std::nullopt);

    // A second "Not that" to the same hook stands twice, as turned down twice.
    m.songHook().rejectHook(QStringLiteral("PAPER PLANES"), songID("Ashes"));
    ASSERT_TRUE(test::eventually([] { return LyricsFile::load().notThat.value(QStringLiteral("ashes")).size() == 2; }));
}

} // namespace
} // namespace vellory::testing
