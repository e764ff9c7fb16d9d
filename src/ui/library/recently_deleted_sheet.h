#pragma once
// The question before the first sort when some memos sit in Recently Deleted: "Skip them"
// (Escape) or "Dig through them" (Return). Up while recentlyDeleted().showingRecentlyDeleted
// is true; the answer turns it off.
#include "ui/library/answer_sheet.h"

namespace vellory {

class RecentlyDeletedModel;

class RecentlyDeletedSheet : public AnswerSheet
{
    Q_OBJECT
public:
    explicit RecentlyDeletedSheet(RecentlyDeletedModel &model, QWidget *parent = nullptr);

    // "You've got 1 memo in there. …", plural for every other count.
    static QString lineText(qint64 count);

private:
    RecentlyDeletedModel &m_model;
};

} // namespace vellory
