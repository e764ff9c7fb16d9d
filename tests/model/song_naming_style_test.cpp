// A song's own naming style as the app model sets it: one undoable step with its toast, no
// memo renamed; and the names a song's memos would get in a style.
#include "model/model_fixture.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/navigation/navigation_model.h"
#include "model/tidy/tidy_model.h"
#include "songs/song_naming.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vellory::testing {
namespace {

// Runs style changes through the app model and checks them in three places: the shared SongNaming
// store, the saved file and the undo stack.
class SongNamingStyle : public ModelTest
{
protected:
    // One song with two memos and one memo outside any song.
    AppModel &makeLibrary()
    {
        const QList<Memo> memos{memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("l1", "Loose", 5)};
        return make(memos, sortOf({song("Ashes", {"a1", "a2"})}, {"l1"}));
    }
    // Reads the file itself and not the store, so a change that stayed in memory would show. A
    // missing file gives an empty object, and a missing entry then reads as an empty string, the
    // same as no style.
    QJsonObject savedStyles() const
    {
        QFile file(stateFileLocation(QStringLiteral("songnaming.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The song's memo titles in order, taken before and after a step to show that no memo was
    // renamed.
    QStringList titles() const
    {
        QStringList out;
        for (const Memo &m : app->songs().memosOfSong(songID("Ashes")))
            out << m.title;
        return out;
    }
};

TEST_F(SongNamingStyle, StepsAndUndo)
{
    using Style = std::optional<NamingScheme>;
    const struct
    {
        const char *name;
        Style before;    // the song's own style first (set straight on the store)
        Style asked;
        // False where the asked style equals the one before, including none for none; such a
        // request must leave no trace.
        bool changes;
    } cases[] = {
        {"a style for a song without one", std::nullopt, NamingScheme::lowercase, true},
        {"another style", NamingScheme::plainWords, NamingScheme::lowercase, true},
        {"back to the app's setting", NamingScheme::plainWords, std::nullopt, true},
        {"the style it has", NamingScheme::lowercase, NamingScheme::lowercase, false},
        {"the app's setting for a song without a style", std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &model = makeLibrary();
        const QUuid ashes = songID("Ashes");
        SongNaming &naming = SongNaming::shared();
        // Goes past the model, so this preparation makes no undo step. The counts below are taken
        // after it and therefore measure the model's call alone.
        naming.setStyle(c.before, ashes);
        const QStringList namesBefore = titles();
        const int revision = model.namingRevision();
        const qint64 stylesRevision = naming.revision();
        const qsizetype steps = model.songs().undoStack().size();
        log.clear();

        model.songsPage().setNamingStyle(c.asked, ashes);
        EXPECT_EQ(titles(), namesBefore) << "picking a style renames no memo";
        if (!c.changes) {
            EXPECT_EQ(model.namingRevision(), revision);
            EXPECT_EQ(model.songs().undoStack().size(), steps);
            EXPECT_FALSE(model.cornerCards().toast());
            EXPECT_FALSE(log.contains(QStringLiteral("Song naming style changed")));
            continue;
        }
        EXPECT_EQ(naming.style(ashes), c.asked);
        // One change moves the model's count by two but the store's by one; the undo further down
        // adds one more to the model's, giving three.
        EXPECT_EQ(model.namingRevision(), revision + 2);
        EXPECT_EQ(naming.revision(), stylesRevision + 1);
        // A song set back to the app's setting has no style text, so an empty string is expected.
        EXPECT_EQ(savedStyles().value(songKey(ashes)).toString(), c.asked ? rawValue(*c.asked) : QString());
        EXPECT_EQ(model.cornerCards().toast(), QStringLiteral("Naming style changed."));
        ASSERT_TRUE(model.connectionsUI().toastAction());
        EXPECT_TRUE(model.connectionsUI().toastAction()->token) << "the toast offers Undo";
        EXPECT_TRUE(log.contains(QStringLiteral("Song naming style changed")));

        // The undo has to reach the saved file as well as the store, or the undone style would
        // return at the next start.
        model.songs().undo();
        EXPECT_EQ(naming.style(ashes), c.before) << "Ctrl+Z gives the old style back";
        EXPECT_EQ(savedStyles().value(songKey(ashes)).toString(), c.before ? rawValue(*c.before) : QString());
        EXPECT_EQ(model.namingRevision(), revision + 3);
        EXPECT_EQ(titles(), namesBefore);

        // The toast goes 6 s later.
        clock.advance(6000);
        EXPECT_FALSE(model.cornerCards().toast());
        EXPECT_FALSE(model.connectionsUI().toastAction());
        // The next case needs a clean start. The shared store outlives the app, so dropping the
        // app and its files alone would leave the old style in memory.
        app.reset();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(SongNamingStyle, NoSongNoStep)
{
    AppModel &model = makeLibrary();
    const int revision = model.namingRevision();
    // The loose ideas' id is no song's, and the random one is unknown to the library. Both must be
    // turned away before anything is counted, put on the undo stack or saved.
    for (const QUuid &id : {SongsModel::looseIdeasID(), QUuid::createUuid()}) {
        model.songsPage().setNamingStyle(NamingScheme::plainWords, id);
        EXPECT_FALSE(SongNaming::shared().style(id));
    }
    EXPECT_EQ(model.namingRevision(), revision);
    EXPECT_FALSE(model.songs().canUndo());
    EXPECT_FALSE(dataExists(QStringLiteral("songnaming.json")));
}

TEST_F(SongNamingStyle, AnOlderToastNeverClearsANewerOne)
{
    AppModel &model = makeLibrary();
    model.songsPage().setNamingStyle(NamingScheme::plainWords, songID("Ashes"));
    // The first toast is due to go at 6000. The second appears at 4000, and the check comes at
    // 6500: past the first one's end, with the second only 2500 old. A timer that cleared whatever
    // toast is up would fail here.
    clock.advance(4000);
    model.cornerCards().showActionToast(QStringLiteral("Moved to Ashes."), std::nullopt);
    clock.advance(2500);
    EXPECT_EQ(model.cornerCards().toast(), QStringLiteral("Moved to Ashes."));
}

TEST_F(SongNamingStyle, OpeningSettingsWaitsForTheGear)
{
    AppModel &model = makeLibrary();
    const QUuid ashes = songID("Ashes");
    model.navigation().showTab(AppTab::songs);
    // Opens the song's page at once but leaves the panel pending until gearShown reports the gear,
    // or until the waits run out.
    model.songsPage().openSongSettings(ashes);
    EXPECT_TRUE(model.showingSongPage());
    EXPECT_FALSE(SongNaming::shared().panelSong()) << "the gear is not on screen yet";
    clock.advance(30);
    model.songsPage().gearShown(ashes, true);
    EXPECT_EQ(SongNaming::shared().panelSong(), ashes);
    model.songsPage().gearShown(ashes, false);

    // The page left before the gear showed: no panel.
    SongNaming::shared().setPanelSong(std::nullopt);
    model.backFromSongPage();
    model.songsPage().openSongSettings(ashes);
    model.backFromSongPage();
    // All 40 waits of 15 pass, 600 in total. The page was left in the meantime, so the pending
    // panel must not open.
    clock.advance(40 * 15);
    EXPECT_FALSE(SongNaming::shared().panelSong());

    // A gear that never shows: the panel still opens after the 40 waits with the page in front.
    model.songsPage().openSongSettings(ashes);
    // 39 waits come to 585 and the panel is still closed; the last 15 reach 600 and open it.
    clock.advance(39 * 15);
    EXPECT_FALSE(SongNaming::shared().panelSong());
    clock.advance(15);
    EXPECT_EQ(SongNaming::shared().panelSong(), ashes);
}

TEST_F(SongNamingStyle, StyleNamesLeaveOutHandNamedMemos)
{
    AppModel &model = makeLibrary();
    const QUuid ashes = songID("Ashes");
    // Names the memos would get, without renaming them. The number is the memo's place in the
    // song, counted from 1.
    const QList<TidyModel::StyleName> all = model.tidyModel().styleNames(ashes, NamingScheme::lowercase);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].memo.id, QStringLiteral("a1"));
    EXPECT_EQ(all[0].number, 1);
    EXPECT_EQ(all[1].number, 2);
    for (const auto &n : all)
        EXPECT_EQ(n.name, n.name.toLower()) << n.name.toStdString();

    // Renaming by hand takes a1 out of the list. a2 still has number 2, so numbers come from the
    // place in the song and not from the place in this list.
    model.songs().renameMemo(QStringLiteral("a1"), QStringLiteral("My own name"));
    const QList<TidyModel::StyleName> left = model.tidyModel().styleNames(ashes, NamingScheme::lowercase);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].memo.id, QStringLiteral("a2"));
    EXPECT_EQ(left[0].number, 2) << "the others keep their places";
    EXPECT_TRUE(model.tidyModel().styleNames(QUuid::createUuid(), NamingScheme::plainWords).isEmpty());
}

} // namespace
} // namespace vellory::testing
