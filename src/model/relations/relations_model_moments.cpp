// The moments store: the search reads the memo's seconds off the main thread; the markers
// shown on the timeline, and their removal with "Marker removed." and undo.
#include "model/relations/relations_model.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "model/app_services.h"
#include "model/takes/takes_moments.h"
#include "platform/assert_main_thread.h"
#include "platform/main_thread.h"
#include "platform/work_pool.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace vellory {

// Made on the first call rather than in the constructor, so a model whose moments are never asked
// for holds no store. The search, the marker list and the removal below all come through here and
// so share one store.
MomentStore &RelationsModel::momentStore()
{
    if (!m_moments)
        m_moments = std::make_unique<MomentStore>();
    return *m_moments;
}

void RelationsModel::searchIfNeeded(const Memo &memo, bool screenComing)
{
    // Chapters, labels and good bit starts are gathered here, before any work is handed off,
    // because the decode runs on a pool thread and must not reach into `m_links`. The lambdas hold
    // their own copies.
    const QList<Chapter> memoChapters = m_links.chapters(memo);
    const QStringList memoLabels = m_links.labels(memo);
    std::vector<double> marks;
    for (const GoodBit &bit : m_links.goodBits(memo))
        marks.push_back(bit.start);
    const QString url = memo.url;
    momentStore().searchIfNeeded(memo.id, [=, this](auto done) {
        auto decode = [=] {
            workPool().start([=] {
                std::optional<std::vector<MemoMoment>> found;
                // When the features can't be loaded, `found` stays without a value, and `done` is
                // still called, so the store hears of the end of a failed search too.
                if (const Result<SecondFeatures> features = SecondFeatureMeter::load(url))
                    found = findMoments(GoodBitRules::secondFlags(*features, memoChapters, memoLabels), marks);
                // `done` goes back to the main thread, since the store is used only there.
                runOnMain([done, found] { done(found); });
            });
        };
        // A whole decode of the recording: begun beside the memo screen's fade, it would take
        // the processor from the fade's frames.
        if (screenComing)
            m_waitingForScreen.push_back(decode);
        else
            decode();
    });
}

void RelationsModel::memoScreenWhole()
{
    assertMainThread();
    // The list is emptied before anything runs: a second call finds nothing to start again, and a
    // search queued meanwhile can't disturb the loop.
    const std::vector<std::function<void()>> held = std::exchange(m_waitingForScreen, {});
    for (const std::function<void()> &decode : held)
        decode();
}

std::optional<QString> RelationsModel::instrumentWord(const Memo &memo) const
{
    static const QStringList instruments{QStringLiteral("Keys"), QStringLiteral("Guitar"), QStringLiteral("Bass"),
                                         QStringLiteral("Strings"), QStringLiteral("Synth"), QStringLiteral("Drums")};
    std::optional<QString> word;
    for (const QString &label : m_links.labels(memo)) {
        if (!instruments.contains(label))
            continue;
        // A second match ends the search with no word: Guitar with an unlisted label gives
        // "guitar", Guitar with Bass gives nothing.
        if (word)
            return std::nullopt;
        word = label.toLower();
    }
    return word;
}

std::vector<GoodBit> RelationsModel::momentsToShow(const Memo &memo)
{
    std::vector<GoodBit> markers = m_links.goodBits(memo);
    // A copy taken before moments are added, so a moment is measured against the good bits only.
    // Two moments 3 s apart both stay.
    const std::vector<GoodBit> bits = markers;
    const std::optional<QString> word = instrumentWord(memo);
    for (const MemoMoment &moment : momentStore().moments(memo.id)) {
        // The bound is strict: with a good bit at 20 s, a moment at 27.9 s is left out and one at
        // 28 s is shown.
        const bool nearBit = std::any_of(bits.cbegin(), bits.cend(), [&](const GoodBit &bit) {
            return std::abs(bit.start - moment.start) < 8;
        });
        if (nearBit)
            continue;
        // A moment is shown 8 s long, cut at the memo's end: from 55 s in a 60 s memo it ends at
        // 60, and with no known duration at 63.
        const double end = memo.duration ? std::min(moment.start + 8, *memo.duration) : moment.start + 8;
        markers.push_back(GoodBit{moment.start, end, 0, std::nullopt, moment.explanation(word)});
    }
    std::stable_sort(markers.begin(), markers.end(), [](const GoodBit &a, const GoodBit &b) { return a.start < b.start; });
    return markers;
}

void RelationsModel::removeMoment(const GoodBit &marker, const Memo &memo)
{
    m_links.closeWhyAt(marker.start);
    ListenerSeam &listener = m_links.listener();

    std::optional<QUuid> token;
    const auto record = listener.goodBits().constFind(memo.id);
    // A marker counts as a good bit only when it carries no `line` and the listener has a bit
    // starting within 0.01 s of it; anything else is looked up among the moments.
    const bool isBit = !marker.line && record != listener.goodBits().cend()
                       && std::any_of(record->bits.cbegin(), record->bits.cend(), [&](const GoodBit &bit) {
                              return std::abs(bit.start - marker.start) < 0.01;
                          });
    if (isBit) {
        // Copied before the dismissal, since `record` points into the listener's own data, which
        // the next call changes. Undo puts this whole list back.
        const std::vector<double> before = record->dismissed;
        listener.dismissGoodBit(marker.start, memo.id);
        // The undo step can outlive this model; the guarded pointer then turns it into a no-op.
        QPointer<RelationsModel> self(this);
        token = m_songs.pushUndo([self, before, id = memo.id] {
            if (self)
                self->m_links.listener().setDismissedGoodBits(id, before);
        });
    } else {
        // A memo without moments has nothing to hide: no step, no toast.
        token = momentStore().removeMoment(marker.start, memo.id, m_songs);
    }
    if (token)
        m_links.showActionToast(QStringLiteral("Marker removed."), *token);
}

} // namespace vellory
