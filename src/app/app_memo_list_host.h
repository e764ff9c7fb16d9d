#pragma once
// What every memo list of the app is handed: the app's wording, the memo menu, the key guards
// and a song's snippet shelf.
#include "ui/memos/memo_list_host.h"

#include <QPointer>

namespace vellory {

class AppModel;

class AppMemoListHost final : public MemoListHost
{
public:
    explicit AppMemoListHost(AppModel &model) : m_model(&model) {}

    QString clockText(std::optional<double> seconds) const override;
    QString dateTimeText(const QDateTime &date) const override;
    BrandMenuItems memoMenu(const Memo &memo, const std::optional<QUuid> &song) override;
    bool inputBlocked() const override;
    bool typing() const override;
    bool showsSnippetShelf(const QUuid &songID) const override;
    QWidget *snippetShelf(const QUuid &songID, QWidget *parent) override;

private:
    QPointer<AppModel> m_model; // the lists may outlast the model at quit
};

} // namespace vellory
