#include "selfcheck/session27/later_probes.h"

namespace vellory {
namespace {

QString ideaMemoTitle(const HelpFinish::Idea &idea, const QHash<QString, Memo> &memos)
{
    const auto memo = memos.constFind(idea.memoID);
    return memo == memos.constEnd() ? QStringLiteral("?") : memo->title;
}

} // namespace

QString ideaLine(const HelpFinish::Idea &idea, const QHash<QString, Memo> &memos)
{
    return ideaMemoTitle(idea, memos) + QStringLiteral(" [") +
           (idea.from ? QStringLiteral("From") : QStringLiteral("Loose")) + QStringLiteral(" \u00b7 ") + idea.reason +
           QStringLiteral("]");
}

QStringList ideaLines(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos)
{
    QStringList lines;
    for (const HelpFinish::Idea &idea : ideas)
        lines << ideaLine(idea, memos);
    return lines;
}

QStringList ideaTitles(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos)
{
    QStringList titles;
    for (const HelpFinish::Idea &idea : ideas)
        titles << ideaMemoTitle(idea, memos);
    return titles;
}

QStringList pickFromQueue(int &counter, QStringList &queue)
{
    ++counter;
    if (queue.isEmpty())
        return {};
    return {queue.takeFirst()};
}

} // namespace vellory
