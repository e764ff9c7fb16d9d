/*
 * Fills a wrapping layout with chips, sound labels first and part names after, and names the whole
 * block for screen readers in that same order.
 */
#include "ui/panels/flow_chips.h"

#include "ui/design/controls/chip.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/panels/flow_layout.h"
#include "ui/songs/sound_chip.h"

namespace vellory {

FlowChips::FlowChips(const QStringList &sound, const QStringList &parts, QWidget *parent) : QWidget(parent)
{
    auto *flow = new FlowLayout(6 * interfaceScale(), this);
    for (const QString &label : sound)
        flow->addWidget(new SoundChip(label, false));
    for (const QString &part : parts)
        flow->addWidget(new Chip(part, Chip::Kind::part, false));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells parent layouts that the height depends on the width, since a narrower block wraps into
    // more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(spokenLabel(sound, parts));
}

QString FlowChips::spokenLabel(const QStringList &sound, const QStringList &parts)
{
    return QStringLiteral("Labels: ") + (sound + parts).join(QStringLiteral(", "));
}

} // namespace vellory
