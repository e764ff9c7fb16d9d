#pragma once
// The Settings window's "Names" page: pick the naming style (picking renames nothing, it
// only stores the style), see renames the style would make, and rename every memo at once
// after a confirmation, as one step Undo takes back. Main thread.
#include "songs/naming_scheme.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace vellory {

class BrandButton;
class NamesPageSource;
class SchemeRow;

// "Rename every memo?" as the app's question sheet over `window`; `answer` hears true for
// "Rename". The page closes the sheet it gives once answered.
using RenameConfirm = std::function<QDialog *(QWidget *window, std::function<void(bool)> answer)>;

class NamingSettings : public QWidget
{
    Q_OBJECT
public:
    NamingSettings(NamesPageSource &source, RenameConfirm confirm, QWidget *parent = nullptr);

    // The stored style; any text that names none reads as the recommended one.
    NamingScheme scheme() const;
    const std::optional<QString> &result() const { return m_result; }
    bool confirming() const { return m_confirming; }
    const QList<SchemeRow *> &rows() const { return m_rows; }
    BrandButton *renameButton() const { return m_renameButton; }
    // The open "Rename every memo?" sheet; none while not confirming.
    QDialog *sheet() const { return m_sheet; }
    // The preview lines as screen readers hear them ("old becomes new").
    QStringList previewLines() const;

    void pick(NamingScheme scheme);
    void askRenameAll();
    void renameAll(bool confirmed);
    // Draws the examples, the preview and the marks again (the style revision changed).
    void refresh();
    // Jumps the result line's fade to its end (still pictures, tests).
    void finishMotion();

    // The result line for a rename of `count` memos.
    static QString resultText(int count);

private:
    void setResult(const QString &text);

    NamesPageSource &m_source;
    std::optional<QString> m_result;
    bool m_confirming = false;
    QWidget *m_preview;
    QVBoxLayout *m_previewLines;
    BrandButton *m_renameButton;
    QLabel *m_resultLabel;
    QVariantAnimation *m_fade;
    QList<SchemeRow *> m_rows;
    RenameConfirm m_confirm;
    QPointer<QDialog> m_sheet;
};

} // namespace vellory
