/*
 * Puts a chip and a button side by side and sends a click on the button to the model with the memo
 * the badge holds at that time.
 */
#include "ui/library/recently_deleted_badge.h"

#include "model/recentlydeleted/recently_deleted_model.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/tokens/interface_scale.h"

#include <QHBoxLayout>
#include <cmath>

namespace vellory {

RecentlyDeletedBadge::RecentlyDeletedBadge(RecentlyDeletedModel &model, const Memo &memo, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo)
{
    setObjectName(QStringLiteral("RecentlyDeletedBadge"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::lround(6 * interfaceScale())));
    m_chip = new Chip(QStringLiteral("Recently deleted"), Chip::Kind::part, false, this);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    m_rescue = new BrandButton(QStringLiteral("Rescue"), BrandButton::Style::secondary, true, this);
    const QString help = QStringLiteral("Save a copy before Voice Memos deletes it for good");
    m_rescue->setToolTip(help);
    m_rescue->setAccessibleName(QStringLiteral("Rescue"));
    m_rescue->setAccessibleDescription(help);
    // Reads m_memo when clicked, not when connected, so after setMemo() the same button rescues
    // the new memo with no new connection.
    connect(m_rescue, &QAbstractButton::clicked, this, [this] { m_model.rescueMemo(m_memo); });
    row->addWidget(m_rescue, 0, Qt::AlignVCenter);
    // Keeps the badge at its size hint, so spare room in the card's layout doesn't stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace vellory
