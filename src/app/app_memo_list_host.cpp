/*
 * Answers the memo list's questions from the app model and the shared wording and menu functions.
 * The model may be absent, so each answer that needs it has a fallback: an empty menu, input not
 * blocked, no shelf.
 */
#include "app/app_memo_list_host.h"

#include "app/memo_menu.h"
#include "app/menu_bar_state.h"
#include "app/page_guard.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "ui/shelves/snippet_shelf.h"

namespace vellory {

QString AppMemoListHost::clockText(std::optional<double> seconds) const { return vellory::clockText(seconds); }
QString AppMemoListHost::dateTimeText(const QDateTime &date) const { return vellory::dateTimeText(date); }

BrandMenuItems AppMemoListHost::memoMenu(const Memo &memo, const std::optional<QUuid> &song)
{
    return m_model ? memoMenuItems(*m_model, memo, song, false) : BrandMenuItems{};
}

bool AppMemoListHost::inputBlocked() const { return m_model && vellory::inputBlocked(*m_model); }
bool AppMemoListHost::typing() const { return isTypingInTextField(); }

// A song's own list ends with its snippet shelf.
bool AppMemoListHost::showsSnippetShelf(const QUuid &songID) const
{
    return m_model && vellory::showsSnippetShelf(songID, *m_model);
}

QWidget *AppMemoListHost::snippetShelf(const QUuid &songID, QWidget *parent)
{
    // Callers get a widget in either case, owned by `parent` when one is given, so they need no
    // null check.
    return m_model ? new SnippetShelf(*m_model, songID, parent) : new QWidget(parent);
}

} // namespace vellory
