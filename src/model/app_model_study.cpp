// The app model's memo marks: made once, and wired to the user's chapters and the memo
// screen's clean-up.
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"

namespace vellory {

StudyActions &AppModel::study()
{
    if (d->m_study)
        return *d->m_study;
    d->m_study = std::make_shared<StudyActions>(*this, d->m_clock, d->m_defaults);
    StudyActions *study = d->m_study.get();
    // A memo's own chapter list takes the place of the heard ones.
    d->m_services.userChapters = [study, earlier = d->m_services.userChapters](const QString &memoID) {
        const auto own = study->marks().file().chapters.constFind(memoID);
        if (own != study->marks().file().chapters.cend())
            return std::optional<QList<Chapter>>(*own);
        return earlier ? earlier(memoID) : std::nullopt;
    };
    // A memo's moments are searched the first time it is opened (takes_moments_app.cpp).
    study->ensureMoments = [this](const Memo &memo, bool screenComing) {
        d->m_relations->searchIfNeeded(memo, screenComing);
    };
    d->m_services.closeMemoStudy = [study, earlier = d->m_services.closeMemoStudy] {
        if (earlier)
            earlier();
        study->closeMemoStudy();
    };
    return *d->m_study;
}

} // namespace vellory
