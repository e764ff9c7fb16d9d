/*
 * Keeps a column of memo rows in step with the connections the arrivals model reports for one
 * memo. Model changes and scale changes both end in refresh, which turns the current connections
 * into a list of keys and compares it with the keys last drawn. Only on a difference does it empty
 * the column and fill it again.
 */
#include "ui/panels/sounds_like_section.h"

#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/panels/mini_memo_row.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

SoundsLikeSection::SoundsLikeSection(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent)
    : QWidget(parent), m_model(model), m_memoID(memoID), m_texts(std::move(texts)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&model, &AppModel::changed, this, &SoundsLikeSection::refresh);
    // The entries are made again at a new scale.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // With the keys cleared, any connections at all count as new in refresh, so their rows are
        // rebuilt. Otherwise unchanged connections would return early and keep the old sizes.
        m_shown.clear();
        refresh();
    });
    // Nothing to show yet leaves no gap in the panel's column.
    hide();
    // With no connections the key list equals the still empty m_shown, so this returns early and
    // the hide above stands.
    refresh();
}

QString SoundsLikeSection::reasonLine(const Connection &connection)
{
    QString line = connection.reasons.join(QStringLiteral(". "));
    if (!connection.when.isEmpty())
        line += QStringLiteral(". ") + connection.when;
    return line;
}

QString SoundsLikeSection::otherMemo(const Connection &connection, const QString &memoID)
{
    // An id that matches neither side yields memoA.
    return connection.memoA == memoID ? connection.memoB : connection.memoA;
}

void SoundsLikeSection::refresh()
{
    const QList<Connection> connections = m_model.arrivals().connectionsOfMemo(m_memoID);
    QStringList ids;
    // The key joins the id with the text shown, so a connection whose reasons change is redrawn
    // too, as is a new order.
    for (const Connection &connection : connections)
        ids.append(connection.id + QLatin1Char('|') + reasonLine(connection));
    if (ids == m_shown)
        return;
    m_shown = ids;
    // takeAt hands over the layout item but does not delete its widget, so both go here. Deleting
    // an entry takes its row and label along as children.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setVisible(!connections.isEmpty());
    if (connections.isEmpty())
        return;
    const double s = interfaceScale();
    m_column->setSpacing(int(std::lround(8 * s)));
    m_column->addWidget(new SectionHeader(QStringLiteral("Sounds like")));
    for (const Connection &connection : connections) {
        auto *entry = new QWidget;
        auto *rows = new QVBoxLayout(entry);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(int(std::lround(4 * s)));
        rows->addWidget(new MiniMemoRow(m_model, otherMemo(connection, m_memoID), std::nullopt, m_texts));
        auto *reasons = new QLabel(reasonLine(connection));
        reasons->setTextFormat(Qt::PlainText);
        reasons->setWordWrap(true);
        reasons->setFont(appFont(Face::instrumentSansRegular, 12 * s));
        keepColour(reasons, QPalette::WindowText, Theme::ink, 0.75);
        rows->addWidget(reasons);
        m_column->addWidget(entry);
    }
}

} // namespace vellory
