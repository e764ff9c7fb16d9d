// The notes area on its own: a bare songs model and links that count the naming revisions
// it asks for.
#include "model/notes/notes_model.h"

#include "model/area_alone_fixture.h"
#include "model/model_records.h"
#include "songs/sort_state.h"
#include "support/memos.h"

#include <QSignalSpy>

namespace vellory::testing {
namespace {

// Drives a notes area with nothing around it but a songs model, a clock moved by hand and links
// that count. make() loads one song, Summer, holding memo a; the test then changes one field at a
// time and compares the changed signal and the naming counter before and after. Moving the clock
// on by 500 lets the pending write happen, and a second area over the same clock, songs and links
// has to give the same texts back.
struct FakeNotesLinks final : NotesLinks
{
    int namingRevisions = 0;
    void raiseNamingRevision() override { ++namingRevisions; }
};

class NotesAlone : public AreaAloneTest
{
protected:
    void TearDown() override
    {
        // The area was built on the base fixture's clock and songs, so it goes before the base
        // takes those down.
        area.reset();
        AreaAloneTest::TearDown();
    }
    NotesModel &make()
    {
        SortState sort;
        sort.songs = {Song{summer, QStringLiteral("Summer"), {}, {"a"}, std::nullopt}};
        sort.rulesVersion = kCurrentRulesVersion;
        songs.takeInLibrary({test::memo(QStringLiteral("a"), QStringLiteral("a"), 60)}, sort);
        area = std::make_unique<NotesModel>(clock, songs, links);
        return *area;
    }

    const QUuid summer = QUuid::createUuidV5(QUuid(QStringLiteral("7d4f3c1e-2a9b-4c6d-8e0f-1b2a3c4d5e6f")), QStringLiteral("Summer"));
    FakeNotesLinks links;
    std::unique_ptr<NotesModel> area;
};

// Each field told once per change; a song's notes raise the naming revision, a memo's do not;
// the file is written half a second later and read back by the next area.
TEST_F(NotesAlone, ChangesAreToldOnceRaiseTheNamingOnlyForSongsAndAreReadBack)
{
    NotesModel &m = make();
    QSignalSpy changes(&m, &NotesModel::changed);
    const struct
    {
        const char *name;
        std::function<void()> change;
        // How much namingRevisions must grow from this one change.
        int revisions;
    } cases[] = {
        {"a memo's note", [&] { m.setMemoNotes(QStringLiteral("louder"), QStringLiteral("a")); }, 0},
        {"a song's vibe", [&] { m.setSongVibe(QStringLiteral("warm"), summer); }, 1},
        {"a song's lyrics", [&] { m.setSongLyrics(QStringLiteral("la la"), summer); }, 1},
        {"a song's notes", [&] { m.setSongNotes(QStringLiteral("slower"), summer); }, 1},
        {"an equal file", [&] { m.setNotes(m.notes()); }, 0},
    };
    int told = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int revisionsBefore = links.namingRevisions;
        const int changesBefore = int(changes.count());
        c.change();
        EXPECT_EQ(links.namingRevisions - revisionsBefore, c.revisions);
        // The equal file is picked out by its row name, so renaming that row means changing the
        // text here too.
        const int expected = QString::fromLatin1(c.name) == QLatin1String("an equal file") ? 0 : 1;
        EXPECT_EQ(changes.count() - changesBefore, expected);
        told += expected;
    }
    EXPECT_EQ(changes.count(), told);
    EXPECT_TRUE(m.hasSong(songKey(summer).toLower())) << "any case of the id";
    EXPECT_FALSE(m.hasSong(QStringLiteral("nobody")));

    clock.advance(500);
    // The new area is constructed before the assignment destroys the old one, so the file has to
    // be there already; the 500 ms above see to that.
    area = std::make_unique<NotesModel>(clock, songs, links);
    EXPECT_EQ(area->memoNotes(QStringLiteral("a")), QStringLiteral("louder"));
    const SongNotes song = area->songNotes(summer);
    EXPECT_EQ(song.vibe, QStringLiteral("warm"));
    EXPECT_EQ(song.lyrics, QStringLiteral("la la"));
    EXPECT_EQ(song.notes, QStringLiteral("slower"));
    // The test sets no name: the entry took it from the song loaded in make().
    EXPECT_EQ(song.name, QStringLiteral("Summer"));
}

} // namespace
} // namespace vellory::testing
