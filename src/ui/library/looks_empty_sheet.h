#pragma once
// Shown when every memo of the Voice Memos library sits in Recently Deleted: "Not now"
// (Escape) leaves the choice open, "Dig for gold" (Return) takes them in. Up while
// recentlyDeleted().showingLooksEmpty is true; either answer turns it off.
#include "ui/library/answer_sheet.h"

namespace vellory {

class RecentlyDeletedModel;

class LooksEmptySheet : public AnswerSheet
{
    Q_OBJECT
public:
    explicit LooksEmptySheet(RecentlyDeletedModel &model, QWidget *parent = nullptr);

private:
    RecentlyDeletedModel &m_model;
};

} // namespace vellory
