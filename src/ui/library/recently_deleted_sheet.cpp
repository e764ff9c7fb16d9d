/*
 * Asks whether the sort should take in recently deleted memos and hands the model a yes or a no
 * through one guarded helper. The line is written again from the model's count each time that
 * changes.
 */
#include "ui/library/recently_deleted_sheet.h"

#include "model/recentlydeleted/recently_deleted_model.h"

namespace vellory {

namespace {
// A sheet on its way out answers nothing more: a second load would start.
void answer(RecentlyDeletedModel &model, bool include)
{
    if (model.showingRecentlyDeleted())
        model.answerRecentlyDeleted(include);
}
} // namespace

QString RecentlyDeletedSheet::lineText(qint64 count)
{
    // Only exactly 1 takes the singular; 0 reads "0 memos".
    if (count == 1)
        return QStringLiteral("You've got 1 memo in there. You might find some gold.");
    return QStringLiteral("You've got %1 memos in there. You might find some gold.").arg(count);
}

RecentlyDeletedSheet::RecentlyDeletedSheet(RecentlyDeletedModel &model, QWidget *parent)
    : AnswerSheet(QStringLiteral("Want me to check Recently Deleted too?"),
                  {QStringLiteral("Skip them"), QStringLiteral("Leave Recently Deleted out of the sort"),
                   [&model] { answer(model, false); }},
                  {QStringLiteral("Dig through them"), QStringLiteral("Sort Recently Deleted memos too"),
                   [&model] { answer(model, true); }},
                  parent),
      m_model(model)
{
    setObjectName(QStringLiteral("RecentlyDeletedSheet"));
    const auto follow = [this] { setLine(lineText(m_model.recentlyDeletedCount())); };
    connect(&model, &RecentlyDeletedModel::recentlyDeletedCountChanged, this, follow);
    // Sets the line once at the start, as the signal comes only when the count changes.
    follow();
}

} // namespace vellory
