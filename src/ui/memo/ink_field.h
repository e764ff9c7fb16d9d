#pragma once
// The memo screen's inline text editor: it opens holding the text to edit with the caret in
// it, keeps the text within a limit of user-perceived characters while the user types, and
// ends in exactly one of `save` (Return, or focus going elsewhere) or `cancel` (Esc). It
// trims and stores nothing itself. Drawn in the screen's cream on its navy surfaces.
//
// A start text longer than the limit is shown whole and handed back whole when the user
// leaves it unchanged: only the user's own edits are held to the limit, so opening a long
// note and clicking away never shortens it. Main thread only; a callback may delete the field.
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace vellory {

class InkField : public QWidget
{
    Q_OBJECT

public:
    // `size` is the font size in points, already multiplied by the interface scale. `tall`:
    // grows from one to four lines; else one line.
    InkField(const QString &start, const QString &prompt, int limit, double size, bool tall,
             std::function<void(const QString &)> save, std::function<void()> cancel, QWidget *parent = nullptr);

    QString text() const;
    // Ends the edit with neither callback: the owner is going away.
    void abandon() { m_done = true; }
    // A rename: the field opens with its whole text picked out, so typing replaces it (a note
    // opens with the caret at its end, to go on writing).
    void opensPickedOut() { m_pickedOut = true; }
    bool isDone() const { return m_done; }
    bool isTall() const { return m_tall; }
    // Whether the user has changed the text since it opened.
    bool edited() const { return m_edited; }
    // The editor that takes the keys (a line edit or, tall, a plain text edit).
    QWidget *editor() const;
    // Lines shown now (1 for a short field, 1 to 4 for a tall one).
    int shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userChanged();
    void finishSaving();
    void finishCancelling();
    void fitHeight();
    int lineHeight() const;

    QString m_start;
    int m_limit;
    double m_size;
    bool m_tall;
    std::function<void(const QString &)> m_save;
    std::function<void()> m_cancel;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    bool m_done = false;
    bool m_edited = false;
    bool m_filling = false;
    bool m_pickedOut = false;
};

// The typed text held to the field's rules: control characters dropped (a tall field keeps
// its line breaks), then the first `limit` user-perceived characters.
QString inkFieldLimited(const QString &typed, int limit, bool tall);

} // namespace vellory
