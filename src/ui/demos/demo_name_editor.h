#pragma once
// A demo's name and the field that renames it, side by side in the host's row. Renaming
// hides the name for a field holding it, focused a moment later; Return, Enter or the focus
// leaving save (the draft goes out as `committed`), Escape cancels. Each rename ends once.
// The host holds it and destroys it before its own widgets go, so a focus leaving while the
// host is torn down saves nothing. Main thread only.
#include <QObject>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vellory {

class DemoNameEditor : public QObject
{
    Q_OBJECT
public:
    // The name and the field become `host`'s children, added to `row` in that order, both in
    // the bold face at `fontSize` (already scaled).
    DemoNameEditor(QWidget *host, QBoxLayout *row, double fontSize);

    QLabel *label() const { return m_label; }
    QLineEdit *field() const { return m_field; }
    void setName(const QString &name);

    bool renaming() const { return m_renaming; }
    // Starts a rename whose draft begins as `name`.
    void start(const QString &name);

Q_SIGNALS:
    void committed(const QString &draft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void end(bool commit);

    QLabel *m_label = nullptr;
    QLineEdit *m_field = nullptr;
    bool m_renaming = false;
};

} // namespace vellory
