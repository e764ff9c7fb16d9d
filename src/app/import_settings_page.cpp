/*
 * Builds the Import page as one section with the sources settings as its row, laid out without
 * margins and kept for shown().
 */
#include "app/import_settings_page.h"

#include "ui/import/sources_settings.h"
#include "ui/settings/settings_section.h"

#include <QVBoxLayout>

namespace vellory {

ImportSettingsPage::ImportSettingsPage(AppModel &model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImportPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *section = new SettingsSection(QStringLiteral("Import"));
    section->addRow(new SourcesSettings(model));
    m_shown = section;
    layout->addWidget(m_shown);
}

} // namespace vellory
