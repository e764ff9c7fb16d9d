/*
 * Gives memo lists an accessibility interface of their own: a factory registered once with Qt
 * hands out a list interface whose single action calls the list's selectAll.
 */
#include "ui/memos/memo_list_accessible.h"

#include "ui/memos/memo_list.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

namespace vellory {

namespace {

class MemoListAccessible : public QAccessibleWidget
{
public:
    explicit MemoListAccessible(MemoList *list) : QAccessibleWidget(list, QAccessible::List) {}
    QStringList actionNames() const override { return {selectAllAction()}; }
    void doAction(const QString &name) override
    {
        if (name == selectAllAction())
            static_cast<MemoList *>(widget())->selectAll();
    }
};

QAccessibleInterface *memoListAccessible(const QString &className, QObject *object)
{
    // The class name is matched before the cast, so the static_cast only ever sees a MemoList. For
    // other objects the null result lets Qt go on to its other factories.
    if (className == QLatin1String("vellory::MemoList") && object && object->isWidgetType())
        return new MemoListAccessible(static_cast<MemoList *>(object));
    return nullptr;
}

} // namespace

QString selectAllAction() { return QStringLiteral("Select all"); }

void installMemoListAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(memoListAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vellory
