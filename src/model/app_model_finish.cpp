// The finishing component, made with the app model on first use.
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/finish/finish_model.h"

namespace vellory {

FinishModel &AppModel::finish()
{
    if (!d->m_finish)
        d->m_finish =
            std::make_unique<FinishModel>(d->m_clock, d->m_defaults, *d->m_songs, desktop(), *d->m_finishLinks);
    return *d->m_finish;
}

} // namespace vellory
