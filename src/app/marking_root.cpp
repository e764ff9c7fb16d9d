/*
 * Keeps one maker for the whole process in a function-local static; while it is empty,
 * makeMarkingRoot returns null and callers must allow for that.
 */
#include "app/marking_root.h"

namespace vellory {

namespace {
MarkingRootMaker &markingRootMaker()
{
    static MarkingRootMaker maker;
    return maker;
}
} // namespace

void setMarkingRootMaker(MarkingRootMaker maker) { markingRootMaker() = std::move(maker); }

QWidget *makeMarkingRoot(AppModel *model, QWidget *parent)
{
    const MarkingRootMaker &maker = markingRootMaker();
    return maker ? maker(model, parent) : nullptr;
}

} // namespace vellory
