/*
 * Finds the reasons that a memo's stored good bits lack by running the good-bit finder on its
 * recording again. fillMissingReasons checks and gathers its input on the calling thread, lets a
 * pool thread do the search, then resumes to hand the result to the listener. The set behind
 * reasonsReworked keeps a memo from being searched twice.
 */
#include "model/study/reason_rework.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "analysis/listening/good_bit_finder.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "platform/work_pool.h"

#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QThread>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

namespace vellory {
namespace {

bool someReasonMissing(const ListenerSeam &listener, const QString &memoID)
{
    // No record and a record with no bits both count as nothing missing, so neither starts a
    // search.
    const auto record = listener.goodBits().constFind(memoID);
    if (record == listener.goodBits().cend())
        return false;
    return std::any_of(record->bits.cbegin(), record->bits.cend(), [](const GoodBit &bit) { return !bit.why; });
}

} // namespace

QSet<QString> &reasonsReworked()
{
    static QSet<QString> ids;
    return ids;
}

QCoro::Task<> fillMissingReasons(AppModel &app, Memo memo)
{
    if (reasonsReworked().contains(memo.id) || !someReasonMissing(app.listener(), memo.id))
        co_return;
    // Noted before the wait, so a second call during the search returns at once. A failed search
    // stays noted too.
    reasonsReworked().insert(memo.id);
    const QList<Chapter> chapters = app.listener().keptChapters().value(memo.id);
    const QStringList labels = app.listener().keptLabels().value(memo.id);
    QString path = memo.url;
    if (QFileInfo(path).isRelative() && app.folder())
        path = *app.folder() + QLatin1Char('/') + path;
    // Named future: a lambda made inside a co_await expression does not live long enough.
    QFuture<Result<std::vector<GoodBit>>> finding = QtConcurrent::run(&workPool(), [path, chapters, labels] {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        ChromaGoodBitFinder finder;
        const SecondFeaturesLoader load = [](const QString &file) { return SecondFeatureMeter::load(file); };
        Result<std::vector<GoodBit>> found = findGoodBits(path, chapters, labels, load, finder);
        QThread::currentThread()->setPriority(QThread::InheritPriority);
        return found;
    });
    QPointer<QObject> alive(&app);
    const Result<std::vector<GoodBit>> found = co_await finding;
    // The app may have gone during the wait, so `alive` is tested before `app` is touched.
    if (!alive || !found.ok() || found.value().empty())
        co_return;
    app.listener().fillGoodBitReasons(memo.id, found.value());
}

} // namespace vellory
