#pragma once
// The app's own multi-line text input: a plain text editor on the control fill with an ink
// edge, its placeholder drawn beneath it while empty. Every keystroke reaches the caller
// through the editor's textChanged; Esc puts back the text it held when focus arrived and
// ends editing, and Return ends editing unless it is to start a new line.
#include <QPlainTextEdit>
#include <QWidget>
#include <QVariant>
#include <optional>

namespace vellory {

class BrandEditorText : public QPlainTextEdit
{
    Q_OBJECT
    // The text held when focus arrived, for a field made again in this one's place (none: a
    // null variant).
    Q_PROPERTY(QVariant textBefore READ textBefore WRITE setTextBefore)
public:
    explicit BrandEditorText(bool returnIsNewLine, QWidget *parent = nullptr);
    // The text as it was when focus arrived; none while the editor has no focus.
    const std::optional<QString> &before() const { return m_before; }
    QVariant textBefore() const { return m_before ? QVariant(*m_before) : QVariant(); }
    void setTextBefore(const QVariant &text)
    {
        m_before = text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
    }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_returnIsNewLine;
    std::optional<QString> m_before;
};

class BrandEditor : public QWidget
{
    Q_OBJECT
public:
    // `height` in points at scale 1; the editor scales it.
    BrandEditor(const QString &placeholder, double height, bool returnIsNewLine, QWidget *parent = nullptr);
    BrandEditorText *editor() const { return m_editor; }
    QString placeholder() const { return m_placeholder; }
    // The placeholder shows while the text is empty.
    bool placeholderShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeholder;
    BrandEditorText *m_editor;
};

// The fill and edge the editor and the field share, painted into `rect` of `widget`.
void paintBrandInputFace(QWidget *widget, const QRectF &rect);

} // namespace vellory
