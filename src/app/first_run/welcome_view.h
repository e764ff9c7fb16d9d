#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace vellory {

class InkText;
class AppModel;

// The first screen of a first run: the robot picture beside "Let's find your voice
// memos.", what the app does with them, the button that asks for the Recordings
// folder, the way to bring memos in from elsewhere, and the model's problem line.
class WelcomeView : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomeView(AppModel *model, QWidget *parent = nullptr);

    QAbstractButton *accessButton() const { return m_access; }
    // The problem line (shown only while the model has a message).
    InkText *messageLine() const { return m_message; }

    // How a folder is asked for (the folder picker; tests put in their own).
    using FolderChooser = std::function<std::optional<QString>(QWidget *parent)>;
    static void setFolderChooser(FolderChooser chooser);

private:
    void follow();

    QPointer<AppModel> m_model;
    QAbstractButton *m_access;
    InkText *m_message;
};

} // namespace vellory
