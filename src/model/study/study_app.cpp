// The app model's memo marks: made once, and wired to the user's chapters and the memo
// screen's clean-up.
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"

namespace vellory {

StudyActions &AppModel::study()
{
    if (m_study)
        return *m_study;
    m_study = std::make_shared<StudyActions>(*this, m_clock, m_defaults);
    StudyActions *study = m_study.get();
    // A memo's own chapter list takes the place of the heard ones.
    m_services.userChapters = [study, earlier = m_services.userChapters](const QString &memoID) {
        const auto own = study->marks().file().chapters.constFind(memoID);
        if (own != study->marks().file().chapters.cend())
            return std::optional<QList<Chapter>>(*own);
        return earlier ? earlier(memoID) : std::nullopt;
    };
    // A memo's moments are searched the first time it is opened (takes_moments_app.cpp).
    study->ensureMoments = [this](const Memo &memo) { m_relations->searchIfNeeded(memo); };
    m_services.closeMemoStudy = [study, earlier = m_services.closeMemoStudy] {
        if (earlier)
            earlier();
        study->closeMemoStudy();
    };
    return *m_study;
}

} // namespace vellory
