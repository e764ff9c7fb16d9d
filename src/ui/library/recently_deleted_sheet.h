#pragma once
// The question before the first sort when some memos sit in Recently Deleted: "Skip them"
// (Escape) or "Dig through them" (Return). Up while the app model's showingRecentlyDeleted
// is true; the answer turns it off.
#include "ui/library/answer_sheet.h"

namespace vellory {

class AppModel;

class RecentlyDeletedSheet : public AnswerSheet
{
    Q_OBJECT
public:
    explicit RecentlyDeletedSheet(AppModel &model, QWidget *parent = nullptr);

    // "You've got 1 memo in there. …", plural for every other count.
    static QString lineText(qint64 count);

private:
    AppModel &m_model;
};

} // namespace vellory
