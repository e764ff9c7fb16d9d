#pragma once
// The Settings window's Import page: the "Import" section over SourcesSettings. Its "Add a
// folder" asks for the import sheet, which the Settings window lays over itself.
#include <QWidget>

namespace vellory {

class AppModel;

class ImportSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ImportSettingsPage(AppModel &model, QWidget *parent = nullptr);

    QWidget *shown() const { return m_shown; }

private:
    QWidget *m_shown;
};

} // namespace vellory
