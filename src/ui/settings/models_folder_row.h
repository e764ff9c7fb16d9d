#pragma once
// The Settings row of the models Vellory runs on this computer: the models folder the user
// chose (a folder panel chooses one), every model found with its size and where it was found,
// and which found speech model hears the words. The app never downloads a model: the row
// only looks. It reads the disk when made, after a choice, and when either setting changes.
#include "platform/ml/hub_models.h"
#include "ui/design/controls/elided_label.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QFileDialog;
class QLabel;
class QVBoxLayout;

namespace vellory {

class BrandButton;
class ChoiceButton;

class ModelsFolderRow : public QWidget
{
    Q_OBJECT
public:
    explicit ModelsFolderRow(QWidget *parent = nullptr);

    // "openai/whisper-tiny · 153 MB · resources"
    static QString foundLine(const ml::FoundModel &model);
    // "Tiny" for "openai/whisper-tiny".
    static QString speechChoiceTitle(const QString &repoId);

    // The chosen folder, shortened in the middle when the row has too little room.
    ElidedLabel *folderLine() const { return m_folder; }
    // The line under the folder when it is not read; hidden otherwise.
    QLabel *refusedLine() const { return m_refused; }
    BrandButton *chooseButton() const { return m_choose; }
    // One line per model found, or the one line that says none was.
    QStringList shownModels() const;
    const QList<ChoiceButton *> &speechChoices() const { return m_speechChoices; }
    // The folder panel while it is open.
    QFileDialog *panel() const;

    void refresh();

private:
    void openPanel();

    ElidedLabel *m_folder;
    QLabel *m_refused;
    BrandButton *m_choose;
    QWidget *m_models;
    QVBoxLayout *m_modelLines;
    QWidget *m_speech;
    QList<ChoiceButton *> m_speechChoices;
    QPointer<QFileDialog> m_panel;
};

} // namespace vellory
