// The finishing component, made with the app model on first use.
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/study/demo_actions.h"
#include "model/finish/finish_model.h"

namespace vellory {

FinishModel &AppModel::finish()
{
    if (!m_finish) {
        m_finish = std::make_unique<FinishModel>(*this);
        m_finish->hooks().findDemoTakes = [this](const QUuid &songID) { demoActions().findDemoTakes(songID); };
        // The first listen of a first build holds the pick-to-finish card back.
        m_finish->hooks().firstListenRunning = [this] { return m_firstRun->firstListen(); };
    }
    return *m_finish;
}

} // namespace vellory
