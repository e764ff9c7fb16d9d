#include "app/import_settings_page.h"

#include "model/app_model.h"
#include "ui/import/import_sheet.h"
#include "ui/import/sources_settings.h"
#include "ui/settings/settings_section.h"

#include <QVBoxLayout>

namespace vellory {

ImportSettingsPage::ImportSettingsPage(AppModel &model, std::function<void()> connectVoiceMemos, QWidget *parent)
    : QWidget(parent), m_model(model), m_connect(std::move(connectVoiceMemos))
{
    setObjectName(QStringLiteral("ImportPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_model, &AppModel::importInSettingsChanged, this, &ImportSettingsPage::follow);
    follow();
}

void ImportSettingsPage::follow()
{
    const bool sheet = m_model.importInSettings();
    if (m_shown && sheet == m_sheetShown)
        return;
    if (m_shown) {
        m_shown->hide();
        m_shown->deleteLater();
    }
    m_sheetShown = sheet;
    if (sheet) {
        auto *importSheet = new ImportSheet(m_model, m_connect, true);
        m_shown = importSheet;
    } else {
        auto *section = new SettingsSection(QStringLiteral("Import"));
        auto *rows = new SourcesSettings(m_model);
        section->addRow(rows);
        m_shown = section;
    }
    layout()->addWidget(m_shown);
    m_shown->show();
    if (sheet)
        m_shown->setFocus();
}

} // namespace vellory
