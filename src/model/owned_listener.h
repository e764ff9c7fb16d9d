#pragma once
// The real Listener behind the model's listener seam: starts go to it, and what it keeps
// (labels, chapters, keys and tempos) is mirrored into the seam's stores whenever it
// changes. Stems, junk profiles and style sounds stay in the seam's own stores until the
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

private:
    void mirror();

    TakeStages m_takeStages; // the stems-heard and take stages, unless the caller gave its own
    std::unique_ptr<Listener> m_listener;
};

} // namespace vellory
