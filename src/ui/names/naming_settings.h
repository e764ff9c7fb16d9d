#pragma once
// The Settings window's "Names" page: pick the naming style (picking renames nothing, it
// only stores the style), see renames the style would make, and rename every memo at once
// after a confirmation, as one step Undo takes back. Main thread.
#include "songs/naming_scheme.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace vellory {

class BrandButton;
class NamesPageSource;
class SchemeRow;

// The confirmation before renaming everything: a title, a line, "Rename" and "Cancel".
// Escape answers no.
class RenameConfirmSheet : public QWidget
{
    Q_OBJECT
public:
    explicit RenameConfirmSheet(QWidget *parent = nullptr);
    BrandButton *renameButton() const { return m_rename; }
    BrandButton *cancelButton() const { return m_cancel; }

signals:
    void answered(bool confirmed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BrandButton *m_rename;
    BrandButton *m_cancel;
};

class NamingSettings : public QWidget
{
    Q_OBJECT
public:
    explicit NamingSettings(NamesPageSource &source, QWidget *parent = nullptr);

    // The stored style; any text that names none reads as the recommended one.
    NamingScheme scheme() const;
    const std::optional<QString> &result() const { return m_result; }
    bool confirming() const { return m_confirming; }
    const QList<SchemeRow *> &rows() const { return m_rows; }
    BrandButton *renameButton() const { return m_renameButton; }
    RenameConfirmSheet *sheet() const { return m_sheet; }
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
    void placeSheet();
    void resizeEvent(QResizeEvent *event) override;

    NamesPageSource &m_source;
    std::optional<QString> m_result;
    bool m_confirming = false;
    QWidget *m_preview;
    QVBoxLayout *m_previewLines;
    BrandButton *m_renameButton;
    QLabel *m_resultLabel;
    QVariantAnimation *m_fade;
    QList<SchemeRow *> m_rows;
    RenameConfirmSheet *m_sheet = nullptr;
};

} // namespace vellory
