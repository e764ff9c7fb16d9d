// The moments store wired to the app model: the search reads the memo's seconds off the main
// thread and the removal says "Marker removed." with its undo.
#include "analysis/goodbits/second_feature_meter.h"
#include "model/app_model.h"
#include "model/goodbits_model.h"
#include "model/takes_moments.h"
#include "platform/main_thread.h"

#include <QThreadPool>

namespace vellory {

MomentStore &AppModel::momentStore()
{
    if (!m_moments)
        m_moments = std::make_unique<MomentStore>();
    return *m_moments;
}

void AppModel::searchIfNeeded(const Memo &memo)
{
    const QList<Chapter> memoChapters = chapters(memo);
    const QStringList memoLabels = labels(memo);
    std::vector<double> marks;
    for (const GoodBit &bit : goodBitsModel().goodBits(memo))
        marks.push_back(bit.start);
    const QString url = memo.url;
    momentStore().searchIfNeeded(memo.id, [=](auto done) {
        QThreadPool::globalInstance()->start([=] {
            std::optional<std::vector<MemoMoment>> found;
            if (const Result<SecondFeatures> features = SecondFeatureMeter::load(url))
                found = findMoments(GoodBitRules::secondFlags(*features, memoChapters, memoLabels), marks);
            runOnMain([done, found] { done(found); });
        });
    });
}

void AppModel::removeMomentMarker(const Memo &memo, double start)
{
    if (const std::optional<QUuid> token = momentStore().removeMoment(start, memo.id, songs()))
        showActionToast(QStringLiteral("Marker removed."), token);
}

} // namespace vellory
