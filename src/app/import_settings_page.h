#pragma once
// The Settings window's Import page: the "Import" section over SourcesSettings, or the
// import sheet in its place while the model's importInSettings is on.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;

class ImportSettingsPage : public QWidget
{
    Q_OBJECT
public:
    // `connectVoiceMemos` asks for the Recordings folder (the sheet's Voice Memos tile).
    ImportSettingsPage(AppModel &model, std::function<void()> connectVoiceMemos, QWidget *parent = nullptr);

    QWidget *shown() const { return m_shown; }

private:
    void follow();

    AppModel &m_model;
    std::function<void()> m_connect;
    QPointer<QWidget> m_shown;
    bool m_sheetShown = false;
};

} // namespace vellory
