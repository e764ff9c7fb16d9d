#pragma once
// The real Listener behind the model's listener seam: starts go to it, and what it keeps
// (labels, chapters, keys and tempos, stems, good bits, junk profiles) is mirrored into the
// seam's stores whenever it changes. Style sounds stay in the seam's own store until the
// Listener keeps them.
#include "analysis/listening/listener.h"
#include "analysis/takes/take_stages.h"
#include "model/app_services.h"

#include <memory>

namespace vellory {

class ListenerHost;

class OwnedListener : public ListenerSeam
{
public:
    // `host` (the app model) outlives this.
    explicit OwnedListener(ListenerHost &host, Listener::Services services = {});
    ~OwnedListener() override;

    Listener &real() const { return *m_listener; }

    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override;
    bool isIdle() const override;
    bool fullSpeed() const override { return m_listener->fullSpeed(); }
    void setActivity(const ListenerActivity &shown) override;
    std::optional<bool> foundHeavyWork() const override;
    void keepMemo(const QString &memoID) override;
    void rejectHook(const QString &hook, const QString &songName) override;
    void dismissGoodBit(double start, const QString &memoID) override;
    void setDismissedGoodBits(const QString &memoID, const std::vector<double> &times) override;
    void fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh) override;
    ListenProgress progress() const override;
    ListenProgress raw() const override;
    bool quickFinished() const override;
    // Hearing: the memos in hand. Heard: during the heavy pass the memos with features or
    // stems kept; once the run is over, every memo with a kept result.
    Wall wall() const override;
    std::optional<std::pair<QString, QString>> skippableMemo() const override;
    bool skip(const QString &memoID) override;
    void stop() override;
    void forgetAll() override;
    void saveAllNow() override;

private:
    void mirror();

    TakeStages m_takeStages; // the stems-heard and take stages, unless the caller gave its own
    std::unique_ptr<Listener> m_listener;
};

} // namespace vellory
