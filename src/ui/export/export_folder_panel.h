#pragma once
// The export's folder panel: the app's own folder chooser, folders only, new folders allowed,
// "Save here" on its button. It gives the place the user named: the path in its field when the
// field holds one (whole, from the home with "~", or from the folder shown), else the folder
// picked out in its list, else the folder shown. The list picks out what the field names as it
// is typed, but what was typed decides: nothing the list holds picked out stands in for it. A
// path that names no folder is told so in words under the field, and the panel stays up.
#include <QFileDialog>
#include <optional>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vellory {

class ExportFolderPanel : public QFileDialog
{
    Q_OBJECT
public:
    ExportFolderPanel(QWidget *parent, const QString &startIn, const QString &title);

    // The place the panel gives for what its field, its list and its folder hold now.
    QString namedPlace() const;
    // The place given by "Save here" or Return; none before, or when cancelled.
    const std::optional<QString> &chosen() const { return m_chosen; }
    // The words under the field; empty while none show.
    QString told() const;

    // A field's text as a place: a whole path, "~" for the home, or a path from `shown`.
    static QString placeTyped(const QString &text, const QString &shown);
    // What the panel says of a place that is no folder: none when it is one.
    static std::optional<QString> noFolderWords(const QString &place);

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepSaveHerePressable();

    QLineEdit *m_field = nullptr;
    QAbstractItemView *m_list = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_words = nullptr;
    std::optional<QString> m_chosen;
};

// The folder panel, modal over `parent`, opened in `startIn` with `title`. None when the user
// cancels.
std::optional<QString> chooseExportFolder(QWidget *parent, const QString &startIn, const QString &title);

} // namespace vellory
