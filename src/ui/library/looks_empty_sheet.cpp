/*
 * Fills the shared answer sheet with the empty-library question and passes each answer to the
 * model, while its line follows the model's count of recently deleted memos.
 */
#include "ui/library/looks_empty_sheet.h"

#include "library/recently_deleted_texts.h"
#include "model/recentlydeleted/recently_deleted_model.h"

namespace vellory {

// Each answer runs only while the sheet is up: a sheet on its way out answers nothing more.
LooksEmptySheet::LooksEmptySheet(RecentlyDeletedModel &model, QWidget *parent)
    : AnswerSheet(QStringLiteral("Your Voice Memos looks empty."),
                  {QStringLiteral("Not now"), QStringLiteral("Leave them where they are. I'll ask again next time."),
                   [&model] {
                       // Uses the constructor's `model`, since m_model is not bound until the base
                       // class has been built.
                       if (model.showingLooksEmpty())
                           model.closeLooksEmpty();
                   }},
                  {QStringLiteral("Dig for gold"), QStringLiteral("Sort the memos in Recently Deleted into songs"),
                   [&model] {
                       if (model.showingLooksEmpty())
                           model.digForGold();
                   }},
                  parent),
      m_model(model)
{
    setObjectName(QStringLiteral("LooksEmptySheet"));
    const auto follow = [this] { setLine(RecentlyDeleted::looksEmptyLine(m_model.recentlyDeletedCount())); };
    connect(&model, &RecentlyDeletedModel::recentlyDeletedCountChanged, this, follow);
    // The signal tells only of later changes, so the first line is set by hand.
    follow();
}

} // namespace vellory
