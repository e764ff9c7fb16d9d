#pragma once
#include "analysis/listening/sound_window.h"
#include "platform/classifier/sound_analyzer.h"

#include <QList>
#include <QMap>
#include <QSemaphore>
#include <QString>
#include <mutex>
#include <optional>

namespace vellory {

// Gathers the windows of one classification as the classifier reports them, with the
// sums and hits of the style identifiers. One per analysed file, never reused. The
// classifier may report from a thread of its own: every field but `done` is read and
// written under `lock`.
class WindowCollector : public SoundResultsObserver
{
public:
    void didProduce(const SoundClassifierWindow &window) override;
    // Stores the error, then signals `done`.
    void didFail(const QString &reason) override;
    // Signals `done` (possibly a second time after a failure).
    void didComplete() override;

    std::mutex lock;
    QList<SoundLabeler::Window> storedWindows; // in arrival order
    std::optional<QString> storedError;
    QMap<QString, double> styleSums; // confidences of 0.02 or more, per style identifier
    QMap<QString, int> styleHits;    // confidences of 0.3 or more
    QSemaphore done{0};
};

} // namespace vellory
