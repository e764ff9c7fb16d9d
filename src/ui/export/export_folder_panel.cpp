#include "ui/export/export_folder_panel.h"

#include "platform/announce.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vellory {
namespace {
// The words under the field: one line that always takes its room, shown or not, so nothing
// below it moves when they come or go. A path too long for the line is cut in its middle.
class PanelWords : public QLabel
{
public:
    explicit PanelWords(QWidget *parent) : QLabel(parent)
    {
        setTextInteractionFlags(Qt::NoTextInteraction);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height() + 4);
    }
    QString words() const { return m_words; }
    void setWords(const QString &words)
    {
        m_words = words;
        setAccessibleName(words);
        setToolTip(words);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            setFixedHeight(fontMetrics().height() + 4);
            fit();
        }
    }

private:
    void fit() { setText(fontMetrics().elidedText(m_words, Qt::ElideMiddle, std::max(0, contentsRect().width()))); }
    QString m_words;
};

PanelWords *wordsOf(QLabel *label) { return static_cast<PanelWords *>(label); }

// Puts `words` in a row of its own directly under the field's row, moving the rows below
// down one and stretching what spans the field's row (the buttons) over the new row too.
void placeUnderField(QGridLayout *grid, QWidget *field, QLabel *words)
{
    int fieldRow = grid->rowCount() - 1, column = 1, rows = 1, columns = 1;
    if (field && grid->indexOf(field) >= 0)
        grid->getItemPosition(grid->indexOf(field), &fieldRow, &column, &rows, &columns);
    const int below = fieldRow + rows;
    struct Placed
    {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    QList<Placed> moved;
    for (int i = 0; i < grid->count(); ++i) {
        Placed p{grid->itemAt(i), 0, 0, 0, 0};
        grid->getItemPosition(i, &p.row, &p.column, &p.rows, &p.columns);
        if (p.row >= below)
            ++p.row;
        else if (p.row + p.rows > below)
            ++p.rows;
        else
            continue;
        moved.append(p);
    }
    for (const Placed &p : moved)
        grid->removeItem(p.item);
    for (const Placed &p : moved)
        grid->addItem(p.item, p.row, p.column, p.rows, p.columns);
    grid->addWidget(words, below, column, 1, columns);
}
} // namespace

ExportFolderPanel::ExportFolderPanel(QWidget *parent, const QString &startIn, const QString &title)
    : QFileDialog(parent, title, startIn)
{
    // Always our own panel, whatever chooser the desktop offers: its field, list and words are
    // what the rules below read.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setLabelText(QFileDialog::Accept, tr("Save here"));
    m_field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    m_list = findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
        m_save = buttons->button(QDialogButtonBox::Open);
    // The field's completion list is a popup: a click anywhere outside it only closes it, so the
    // first click on "Save here" after typing a path would be lost.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->setCompleter(nullptr);

    m_words = new PanelWords(this);
    m_words->setObjectName(QStringLiteral("folderPanelWords"));
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        placeUnderField(grid, m_field, m_words);
    if (m_field)
        connect(m_field, &QLineEdit::textChanged, this, [this] {
            wordsOf(m_words)->setWords(QString());
            keepSaveHerePressable();
        });
    if (m_save)
        m_save->installEventFilter(this);
}

QString ExportFolderPanel::placeTyped(const QString &text, const QString &shown)
{
    QString path = text;
    if (QDir::isRelativePath(path) && !QFileInfo::exists(QDir(shown).filePath(path))
        && (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = QDir(shown).filePath(path);
    return QDir::cleanPath(path);
}

std::optional<QString> ExportFolderPanel::noFolderWords(const QString &place)
{
    const QFileInfo info(place);
    if (info.isDir())
        return std::nullopt;
    const QString shown = QDir::toNativeSeparators(place);
    if (info.exists())
        return shown + tr(" is a file, not a folder.");
    return tr("There's no folder at ") + shown + u'.';
}

QString ExportFolderPanel::namedPlace() const
{
    const QString shown = directory().absolutePath();
    // What was typed decides over whatever the list holds picked out.
    if (m_field && !m_field->text().isEmpty())
        return placeTyped(m_field->text(), shown);
    if (m_list && m_list->selectionModel())
        for (const QModelIndex &row : m_list->selectionModel()->selectedRows())
            return QDir::cleanPath(row.data(QFileSystemModel::FilePathRole).toString());
    return QDir::cleanPath(shown);
}

QString ExportFolderPanel::told() const { return wordsOf(m_words)->words(); }

void ExportFolderPanel::accept()
{
    // ".." and Return go up a folder, as the panel's field always has.
    if (m_field && m_field->text() == QLatin1String("..")) {
        QFileDialog::accept();
        return;
    }
    const QString place = namedPlace();
    if (const std::optional<QString> words = noFolderWords(place)) {
        wordsOf(m_words)->setWords(*words);
        announce(*words);
        return;
    }
    m_chosen = place;
    QDialog::accept();
}

bool ExportFolderPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_save && event->type() == QEvent::EnabledChange)
        keepSaveHerePressable();
    return QFileDialog::eventFilter(watched, event);
}

void ExportFolderPanel::keepSaveHerePressable()
{
    // The panel's own rule greys "Save here" for a typed path it can't find, which left the
    // user with no word of why: while the field holds a path the button stays, and pressing it
    // says what is wrong with the path.
    if (m_save && !m_save->isEnabled() && m_field && !m_field->text().isEmpty())
        m_save->setEnabled(true);
}

std::optional<QString> chooseExportFolder(QWidget *parent, const QString &startIn, const QString &title)
{
    ExportFolderPanel panel(parent, startIn, title);
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    return panel.chosen();
}

} // namespace vellory
