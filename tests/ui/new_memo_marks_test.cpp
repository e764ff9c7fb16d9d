/*
 * Runs the row that markAsSeenItem builds and checks that its callback gets the whole set of ids
 * in one call.
 */
#include "ui/newmemos/new_memo_marks.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(NewMemoMarks, MarkAsSeenMarksEveryGivenMemoAtOnce)
{
    QList<QSet<QString>> marked;
    const BrandMenuItem row = markAsSeenItem({"a", "b"}, [&](const QSet<QString> &ids) { marked.append(ids); });
    EXPECT_EQ(row.title, "Mark as seen");
    EXPECT_TRUE(row.selectable());
    EXPECT_FALSE(row.destructive);
    ASSERT_TRUE(row.isAction());
    std::get<BrandMenuItem::Action>(row.kind).run();
    // One set holding both ids; a call for each memo would give two sets and fail.
    EXPECT_EQ(marked, (QList<QSet<QString>>{{"a", "b"}}));
}

} // namespace
} // namespace vellory
