#pragma once
// The memo lists' host for tests, answering as a shell that has none of it yet: no wording of
// lengths or dates, empty menus, the keys never typed into, input blocked while `blocked`
// says so, and no snippet shelf. Tests that want other words override that answer.
#include "ui/memos/memo_list_host.h"

namespace vellory::test {

class FakeMemoListHost : public MemoListHost
{
public:
    QString clockText(std::optional<double>) const override { return {}; }
    QString dateTimeText(const QDateTime &) const override { return {}; }
    BrandMenuItems memoMenu(const Memo &, const std::optional<QUuid> &) override { return {}; }
    bool inputBlocked() const override { return blocked; }
    bool typing() const override { return false; }
    bool showsSnippetShelf(const QUuid &) const override { return false; }
    QWidget *snippetShelf(const QUuid &, QWidget *parent) override { return new QWidget(parent); }

    bool blocked = false;
};

} // namespace vellory::test
