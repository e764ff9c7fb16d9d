// The song-parts area on its own: a bare songs model, a store of the user's own parts on the
// test's data folder, and links that hold the waiting arrivals and count what the area asks.
#include "model/parts/parts_model.h"

#include "model/area_alone_fixture.h"
#include "model/your_parts.h"
#include "songs/sort_state.h"
#include "support/memos.h"
#include "support/memo_ids.h"

#include <QSignalSpy>
#include <memory>
#include <utility>

namespace vellory::testing {
namespace {

struct FakePartsLinks final : PartsLinks
{
    QSet<QString> waiting;
    int namingRevisions = 0;
    QList<std::pair<QString, QUuid>> toasts;
    std::unique_ptr<YourParts> store; // made once the data folder is emptied

    const QSet<QString> &arrivals() const override { return waiting; }
    void raiseNamingRevision() override { ++namingRevisions; }
    void showActionToast(const QString &text, const QUuid &token) override { toasts.append({text, token}); }
    YourParts &yourParts() override { return *store; }
};

class PartsAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        if (HasFatalFailure())
            return;
        SortState sort;
        sort.songs = {Song{summer, QStringLiteral("Summer"), {}, {"a", "b", "c", "d"}, std::nullopt}};
        sort.looseIDs = {"l"};
        sort.rulesVersion = kCurrentRulesVersion;
        songs.takeInLibrary({test::memo("a", "Chorus take", 0), test::memo("b", "Idea", 1),
                             test::memo("c", "Verse", 2), test::memo("d", "Idea 2", 3), test::memo("l", "Loose", 4)},
                            sort);
        links.store = std::make_unique<YourParts>();
        area = std::make_unique<PartsModel>(songs, links);
    }
    void TearDown() override
    {
        area.reset();
        links.store.reset();
        AreaAloneTest::TearDown();
    }
    Memo memo(const QString &id) const { return songs.memos().value(id); }

    const QUuid summer = QUuid::createUuidV5(QUuid(QStringLiteral("7d4f3c1e-2a9b-4c6d-8e0f-1b2a3c4d5e6f")), QStringLiteral("Summer"));
    FakePartsLinks links;
    std::unique_ptr<PartsModel> area;
};

// Loose ideas are split only while some of them wait, the waiting ones first.
TEST_F(PartsAlone, LooseIdeasSplitOnlyWhileSomeWait)
{
    const QList<Memo> memos{memo("a"), memo("b"), memo("c")};
    const struct
    {
        const char *name;
        QSet<QString> waiting;
        QStringList headings;
        QList<QStringList> ids;
    } cases[] = {
        {"none waits", {}, {}, {}},
        {"one of them waits", {"b", "elsewhere"}, {"Not sorted yet", "Loose ideas"}, {{"b"}, {"a", "c"}}},
        {"all of them wait", {"a", "b", "c"}, {"Not sorted yet"}, {{"a", "b", "c"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        links.waiting = c.waiting;
        const std::optional<QList<MemoSection>> sections = area->looseIdeasSections(memos);
        ASSERT_EQ(sections.has_value(), !c.headings.isEmpty());
        if (!sections)
            continue;
        QStringList headings;
        QList<QStringList> ids;
        for (const MemoSection &section : *sections) {
            headings.append(section.heading.value_or(QString()));
            ids.append(idsOf(section.memos));
        }
        EXPECT_EQ(headings, c.headings);
        EXPECT_EQ(ids, c.ids);
    }
}

// A chosen part beats the one the title spells, "Other takes" files a memo under no part, and
// each memo lands in the section of its own part.
TEST_F(PartsAlone, ChosenPartsDecideEachMemosSection)
{
    area->setPartOverrides({{"a", "Other takes"}, {"b", "Middle eight"}});
    EXPECT_EQ(area->parts(memo("a")), QStringList{}) << "the title spells Chorus";
    EXPECT_EQ(area->parts(memo("b")), QStringList{"Middle eight"});
    EXPECT_EQ(area->parts(memo("c")), QStringList{"Verse"});
    QStringList titles;
    QList<QStringList> ids;
    for (const MemoSection &section : area->memosByPart({memo("a"), memo("b"), memo("c")})) {
        titles.append(section.title.value_or(QString()));
        ids.append(idsOf(section.memos));
    }
    EXPECT_EQ(titles, (QStringList{"Verse", "Middle eight", "Other takes"}));
    EXPECT_EQ(ids, (QList<QStringList>{{"c"}, {"b"}, {"a"}}));
}

// A chosen part is told once, raises the naming, goes to parts.json and is read back by the
// next area; the song's own parts leave out built-in names and "Other takes".
TEST_F(PartsAlone, AChosenPartIsToldWrittenAndReadBack)
{
    QSignalSpy changes(area.get(), &PartsModel::changed);
    area->setPart(QStringLiteral("  zed   part "), {"a"});
    area->setPart(QStringLiteral("Alpha"), {"b"});
    area->setPart(QStringLiteral("other TAKES"), {"c"});
    area->setPart(QStringLiteral("bridge"), {"d"});
    area->setPart(QStringLiteral("Loose one"), {"l"});
    area->setPart(QStringLiteral("Loose one"), {"l"}); // already so: nothing told
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(links.namingRevisions, 5);
    EXPECT_EQ(area->customParts(summer), (QStringList{"Alpha", "zed part"})) << "Loose ideas are no memos of the song";
    EXPECT_EQ(area->customParts(std::nullopt), QStringList{});

    const PartOverrides chosen{{"a", "zed part"}, {"b", "Alpha"}, {"c", "Other takes"}, {"d", "Bridge"}, {"l", "Loose one"}};
    area = std::make_unique<PartsModel>(songs, links);
    EXPECT_EQ(area->partOverrides(), chosen);
    EXPECT_EQ(area->parts(memo("c")), QStringList{});
    EXPECT_EQ(area->parts(memo("d")), QStringList{"Bridge"});
}

// Taking one of the user's parts out is one undoable step with its toast; taking it out again
// changes nothing and shows nothing.
TEST_F(PartsAlone, TakingAPartOutIsOneStepAndNothingTheSecondTime)
{
    links.store->setFile(YourPartsFile{1, {"B section", "Outro bit"}, {}});
    const qsizetype steps = songs.undoStack().size();
    area->takePartOut(QStringLiteral("b section"));
    EXPECT_EQ(songs.undoStack().size(), steps + 1);
    EXPECT_EQ(links.store->file().parts, QStringList{"Outro bit"});
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts.first().first, QStringLiteral("\u201Cb section\u201D is out of your parts."));

    area->takePartOut(QStringLiteral("B SECTION"));
    EXPECT_EQ(songs.undoStack().size(), steps + 1);
    EXPECT_EQ(links.toasts.size(), 1);

    EXPECT_TRUE(songs.undoIfLatest(links.toasts.first().second));
    EXPECT_EQ(links.store->file().parts, (QStringList{"B section", "Outro bit"}));
}

} // namespace
} // namespace vellory::testing
