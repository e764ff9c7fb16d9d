#pragma once
// The Listener's kept chapters as the chapter remakes read and replace them. It holds the
// Listener weakly: a remake that outlives whoever started it (a memo heard again in the
// background, a check whose wait ran out) finds nothing once the Listener is gone.
#include "analysis/listening/chapters_remade.h"

#include <QPointer>

namespace vellory {

class Listener;

class ListenerChapterKeeper : public ChapterKeeper
{
public:
    ListenerChapterKeeper() = default;
    explicit ListenerChapterKeeper(Listener &listener);
    void use(Listener &listener);

    std::optional<QList<Chapter>> keptChapters(const QString &memoID) const override;
    void keepChapters(const QString &memoID, const QList<Chapter> &chapters) override;

private:
    QPointer<Listener> m_listener;
};

} // namespace vellory
