#pragma once
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace vellory {

class AppModel;

class AppNamesSource;
class SettingsContent;

// The Settings window ("settings", 720 by 520 × s, a standard title bar) with its sidebar
// and pages over `model`; without a model only the pages that need none. Ctrl+W and Escape
// close it.
// While the model's importInSettings holds, the import sheet lies over it.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel *model = nullptr, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    SettingsContent *content() const { return m_content; }
    // The import sheet over this window; none while importInSettings is off.
    QDialog *importSheet() const { return m_importSheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followImport();

    AppModel *m_model;
    std::unique_ptr<AppNamesSource> m_names;
    SettingsContent *m_content;
    QPointer<QDialog> m_importSheet;
};

// The Settings window if it was ever made (shown or not), and the one that is visible
// and not minimised.
QWidget *settingsWindow();
QWidget *shownSettingsWindow();
// Brings the Settings window forward, or opens it centred over the main window and
// inside its screen's usable area.
void showSettingsWindow();
void placeSettingsWindow();
// Times an existing Settings window was brought forward, and placements made.
qint64 settingsShowCount();
qint64 settingsPlaceCount();

} // namespace vellory
