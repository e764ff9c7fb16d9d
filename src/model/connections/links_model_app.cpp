// The app model's face of the links made by hand.
#include "model/app_model.h"
#include "model/connections/links_model.h"

namespace vellory {

// Made on first use, when the constructor reads links.json, and owned by the app model as its
// parent. The forwarders below come through here, so none is const: whichever runs first may have
// to create the model.
LinksModel &AppModel::linksModel()
{
    if (!m_linksModel)
        m_linksModel = new LinksModel(*this, this);
    return *m_linksModel;
}

const LinksFile &AppModel::links() { return linksModel().links(); }
LinkButton AppModel::linkPlanLabel(const QSet<QString> &memoIDs) { return linksModel().linkPlanLabel(memoIDs); }
void AppModel::linkMemos(const QSet<QString> &memoIDs, const std::optional<Connection> &connection)
{
    linksModel().linkMemos(memoIDs, connection);
}
void AppModel::answerMergeQuestion(bool agreed) { linksModel().answerMergeQuestion(agreed); }
bool AppModel::linksHoldAny(const QSet<QString> &memoIDs) { return linksModel().linksHoldAny(memoIDs); }

} // namespace vellory
