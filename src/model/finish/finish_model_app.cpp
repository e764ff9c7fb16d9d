// The finishing component, made with the app model on first use.
#include "model/app_model.h"
#include "model/finish/finish_model.h"

namespace vellory {

FinishModel &AppModel::finish()
{
    if (!m_finish)
        m_finish = std::make_unique<FinishModel>(*this);
    return *m_finish;
}

} // namespace vellory
