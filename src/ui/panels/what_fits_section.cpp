/*
 * Switches a memo's panel between a single button and a list of close memos, depending on which
 * memo id the relations model holds as open. A click only writes that id to the model; the redraw
 * comes through follow when whatFitsForChanged arrives. Changes to the memos, the removed ids or
 * the scale go straight to rebuild, which reads everything from the model again.
 */
#include "ui/panels/what_fits_section.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/brand_button.h"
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

WhatFitsSection::WhatFitsSection(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent)
    : QWidget(parent), m_model(model), m_memoID(memoID), m_texts(std::move(texts)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(int(std::lround(8 * interfaceScale())));
    connect(&model.relations(), &RelationsModel::whatFitsForChanged, this, &WhatFitsSection::follow);
    connect(&model.songs(), &SongsModel::memosChanged, this, &WhatFitsSection::rebuild);
    connect(&model.songs(), &SongsModel::removedIDsChanged, this, &WhatFitsSection::rebuild);
    // Its rows are made again at a new scale.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        m_column->setSpacing(int(std::lround(8 * interfaceScale())));
        rebuild();
    });
    // m_shownOpen starts without a value, and an empty optional never equals a bool, so this first
    // call always gets through to rebuild.
    follow();
}

void WhatFitsSection::follow()
{
    const bool open = m_model.relations().whatFitsFor() == m_memoID;
    // The open memo can change from one other memo to another while this one stays closed; the
    // button is then left as it is.
    if (m_shownOpen == open)
        return;
    rebuild();
}

void WhatFitsSection::rebuild()
{
    m_open = m_model.relations().whatFitsFor() == m_memoID;
    m_shownOpen = m_open;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Both described widgets that are now deleted. After this, openButton is null while the list
    // is open, and entries is empty while it is closed.
    m_button = nullptr;
    m_entries.clear();
    if (!m_open) {
        auto *button = new BrandButton(QStringLiteral("What fits this?"), BrandButton::Style::secondary, true);
        button->setToolTip(QStringLiteral("Show the memos that sound closest to this one"));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.relations().setWhatFitsFor(m_memoID); });
        m_button = button;
        m_column->addWidget(button, 0, Qt::AlignLeft);
        return;
    }
    // Kept in a member so that entries() reports the list that was drawn, even when the model
    // would answer differently later.
    m_entries = m_model.relations().whatFits(m_memoID);
    m_column->addWidget(new SectionHeader(QStringLiteral("What fits this")));
    if (m_entries.isEmpty()) {
        auto *line = new QLabel(QString::fromUtf8(kEmptyLine));
        line->setWordWrap(true);
        line->setFont(appFont(Face::instrumentSansRegular, 12 * interfaceScale()));
        keepColour(line, QPalette::WindowText, Theme::ink, 0.75);
        m_column->addWidget(line);
        return;
    }
    for (const WhatFitsEntry &entry : m_entries)
        m_column->addWidget(new MiniMemoRow(m_model, entry.id, entry.moment, m_texts));
}

} // namespace vellory
