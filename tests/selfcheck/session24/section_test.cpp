// The section check's readings and notes: a label's section, the plain list, the nine labels
// found or not, the side menu's last row, the 24 characters and the offered list.
#include "selfcheck/session24/section_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Memos are told apart by id alone in these tests, so nothing else is filled in.
Memo sectionMemo(const char *id)
{
    Memo memo;
    memo.id = QString::fromLatin1(id);
    return memo;
}

// An empty title makes the untitled section that a plain list consists of. Both arguments are
// taken by value and moved in, as they aren't used again here.
MemoSection section(std::optional<QString> title, QList<Memo> memos)
{
    MemoSection made;
    made.title = std::move(title);
    made.memos = std::move(memos);
    return made;
}

// The right page has two sections: the label with the chosen memo, then Other takes with the rest.
// Each failing case changes one thing, such as the label, the memo under it, the number of
// sections or the second title.
TEST(SectionCheck, ALabelsSectionHoldsTheMemoAboveTheOtherTwo)
{
    const Memo a = sectionMemo("A"), b = sectionMemo("B"), c = sectionMemo("C");
    struct Case
    {
        const char *name;
        QList<MemoSection> sections;
        bool made;
    };
    const QList<Case> cases{
        {"made", {section(QStringLiteral("Verse"), {a}), section(QStringLiteral("Other takes"), {b, c})}, true},
        {"another label", {section(QStringLiteral("Chorus"), {a}), section(QStringLiteral("Other takes"), {b, c})}, false},
        {"the wrong memo", {section(QStringLiteral("Verse"), {b}), section(QStringLiteral("Other takes"), {a, c})}, false},
        {"one section", {section(QStringLiteral("Verse"), {a, b, c})}, false},
        {"the rest untitled", {section(QStringLiteral("Verse"), {a}), section(std::nullopt, {b, c})}, false},
    };
    // The loop's c hides the memo c declared above. The memos were already copied into the cases,
    // so inside the loop c is always a case.
    for (const Case &c : cases)
        EXPECT_EQ(sectionMadeFor(c.sections, QStringLiteral("Verse"), a.id), c.made) << c.name;

    // A plain list is one untitled section together with no kept label. The same section fails
    // once a label is left over, and a page with no sections at all is not a plain list either.
    EXPECT_TRUE(sectionPlainList({section(std::nullopt, {a, b, c})}, {}));
    EXPECT_FALSE(sectionPlainList({section(std::nullopt, {a, b, c})}, {QStringLiteral("Verse")}));
    EXPECT_FALSE(sectionPlainList({}, {}));
}

// The first argument is how many labels the menu showed and the second is the list of those that
// made their section. The note wants all nine in both.
TEST(SectionCheck, EightLabelsFoundFailsTheLoopNote)
{
    const QStringList labels = sectionLabels();
    const SectionNote all = sectionLabelsNote(9, labels);
    EXPECT_TRUE(all.holds);
    EXPECT_EQ(all.text, "each of the 9 labels, picked from the memo's right click menu (9 found there): its section is "
                        "at the top of the page with the memo in it, the rest under Other takes (9 of 9)");
    // Dropping Riff gives eight labels, and the text must then report the eight that were found
    // rather than the nine expected.
    QStringList eight = labels;
    eight.removeAll(QStringLiteral("Riff"));
    const SectionNote short8 = sectionLabelsNote(8, eight);
    EXPECT_FALSE(short8.holds);
    EXPECT_TRUE(short8.text.contains("(8 found there)")) << short8.text.toStdString();
    // The same nine names with the first two swapped still count nine, so this fails only because
    // the lists are compared in order.
    QStringList swapped = labels;
    swapped.swapItemsAt(0, 1);
    EXPECT_FALSE(sectionLabelsNote(9, swapped).holds) << "the order counts";
    EXPECT_TRUE(sectionUndoneNote(labels).holds);
    // The count comes from the list passed in, set against the full number of labels.
    EXPECT_EQ(sectionUndoneNote(eight).text, "Undo takes each back: the plain list again, no label kept (8 of 9)");
    EXPECT_FALSE(sectionUndoneNote(eight).holds);
}

TEST(SectionCheck, TheSideMenuEndsWithTheOnlyRowThatHasAnIcon)
{
    // Nine labels, then Other takes at index 9 and Custom… at index 10, make the 11 rows of a menu
    // in its clean state.
    QList<SectionSideRow> rows;
    for (const QString &label : sectionLabels())
        rows << SectionSideRow{label, false};
    rows << SectionSideRow{QStringLiteral("Other takes"), false} << SectionSideRow{QStringLiteral("Custom…"), true};
    const SectionNote good = sectionLabelListNote(rows);
    EXPECT_TRUE(good.holds);
    EXPECT_TRUE(good.text.startsWith("the label list ends with Custom…, the only row with an icon (a pencil): [\"Intro\", "))
        << good.text.toStdString();

    QList<SectionSideRow> iconElsewhere = rows;
    iconElsewhere[3].hasIcon = true;
    QList<SectionSideRow> noPencil = rows;
    noPencil.last().hasIcon = false;
    // Inserting at 10 puts the own name between Other takes and Custom…, so the last row and its
    // icon are still right. Only the extra row makes this fail.
    QList<SectionSideRow> ownName = rows;
    ownName.insert(10, SectionSideRow{QStringLiteral("Middle eight"), false});
    // All four lists must fail. The empty one is there because the check looks at the last row,
    // and an empty list has none.
    for (const auto &[name, bad] : {std::pair{"an icon on a label", iconElsewhere}, std::pair{"no pencil", noPencil},
                                    std::pair{"an own name left over", ownName}, std::pair{"no rows", QList<SectionSideRow>{}}})
        EXPECT_FALSE(sectionLabelListNote(bad).holds) << name;
}

TEST(SectionCheck, TypedLimitAndTheOfferedList)
{
    // This text is exactly 24 characters with its blanks counted, so it sits right on the limit
    // and passes.
    EXPECT_TRUE(sectionTypedLimitNote(QStringLiteral("A section name that runs")).holds);
    EXPECT_EQ(sectionTypedLimitNote(QStringLiteral("A section name that runs")).text,
              "at most 24 characters go in (24: A section name that runs)");
    // This is the full text before any cut. Finding it whole means the limit wasn't applied.
    EXPECT_FALSE(sectionTypedLimitNote(QStringLiteral("A section name that runs on far too long")).holds);

    // The nine labels and Other takes come first, and the own part of the list follows: its
    // heading, the name and Custom…. The note's text shows just those last three, so a reader sees
    // what was added.
    const QStringList offered = sectionLabels() + QStringList{QStringLiteral("Other takes"), QStringLiteral("Your parts"),
                                                              QStringLiteral("Middle eight"), QStringLiteral("Custom…")};
    const SectionNote note = sectionOfferedNote(offered);
    EXPECT_TRUE(note.holds);
    EXPECT_EQ(note.text, "it is offered in this song's list from then on, above Custom…: [\"Your parts\", \"Middle eight\", "
                         "\"Custom…\"]");
    // The name is still offered here but without its heading, so finding the name somewhere in the
    // list is not enough.
    QStringList noHeading = offered;
    noHeading.removeAll(QStringLiteral("Your parts"));
    EXPECT_FALSE(sectionOfferedNote(noHeading).holds) << "the name is not under Your parts";
    // Now the heading stays and the name is gone, which must fail as well.
    QStringList missing = offered;
    missing.removeAll(QStringLiteral("Middle eight"));
    EXPECT_FALSE(sectionOfferedNote(missing).holds);
}

} // namespace
} // namespace vellory::testing
