#pragma once
// "Sounds like" in a memo's panel: every other memo the connection engine tied to this one,
// each as a compact row with the reasons under it. Nothing at all when there are none.
#include "analysis/connections/connection.h"
#include "ui/panels/panel_texts.h"

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class AppModel;

class SoundsLikeSection : public QWidget
{
    Q_OBJECT
public:
    SoundsLikeSection(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent = nullptr);

    // The line under a row: the reasons joined with ". ", then ". " and the when text when set.
    static QString reasonLine(const Connection &connection);
    // The memo of the connection that is not `memoID`.
    static QString otherMemo(const Connection &connection, const QString &memoID);
    QStringList shownConnections() const { return m_shown; }

private:
    void refresh();

    AppModel &m_model;
    QString m_memoID;
    PanelTexts m_texts;
    QVBoxLayout *m_column;
    QStringList m_shown;
};

} // namespace vellory
