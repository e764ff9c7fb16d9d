#pragma once
// One snippet on a song's shelf: a small waveform of its stretch, its name, length and part.
// Plays and pauses it, picks it (the memo study's picked snippet), renames it in place on a
// double click, opens its menu on a right click, and drags out: along the shelf to reorder,
// or out of the app as a WAV. A snippet dropped on the card goes in front of it. Everything
// it shows is read from the app model and the memo study; every change goes through them.
#include "library/memo.h"
#include "study/marks_file.h"
#include "ui/memos/row_click.h"
#include "ui/snippets/shelf_drop_delegate.h"

#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace vellory {

class AppModel;

// "4s", "3.5s", "10.0s", "1:01", "1:00:00"; halves rounded away from zero.
QString snippetLengthText(double seconds);

// The in-place name editor: at most 60 characters; Return or a focus loss commits, Escape
// cancels; whichever comes first acts, once.
class SnippetNameField : public QLineEdit
{
    Q_OBJECT
public:
    SnippetNameField(AppModel &model, const Snippet &snippet, QWidget *parent);
    bool done() const { return m_done; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commit();
    void cancel();
    AppModel &m_model;
    QUuid m_id;
    bool m_done = false;
};

class SnippetCard : public QWidget
{
    Q_OBJECT
public:
    SnippetCard(AppModel &model, const Snippet &snippet, const QUuid &songID, QWidget *parent = nullptr);

    const Snippet &snippet() const { return m_snippet; }
    void setSnippet(const Snippet &snippet);
    // Reads the model again (picked, playing, renaming, levels) and redraws.
    void refresh();

    bool picked() const;
    bool playing() const;
    bool renaming() const;
    bool hovering() const { return m_hovering; }
    bool targeted() const { return m_targeted; }
    QString lengthText() const;
    // "Snippet Hook idea, 4s, Chorus".
    QString accessibleLabel() const;
    QStringList accessibleActions() const;
    void runAccessibleAction(const QString &name);
    SnippetNameField *nameField() const { return m_field; }

    // In the card's own coordinates.
    QRectF cardRect() const;
    QRectF playRect() const;
    QRectF waveRect() const;
    QColor cardColour() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void targetedChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void play();
    void click(int count);
    void dragOut();
    void placeField();
    void updateTexts();
    std::optional<Memo> memo() const;

    AppModel &m_model;
    Snippet m_snippet;
    QUuid m_songID;
    ShelfDropDelegate m_drop;
    RowPress m_press;
    bool m_pressOnPlay = false;
    QPointF m_playPressAt;
    int m_dragPress = -1;
    bool m_hovering = false;
    bool m_targeted = false;
    bool m_askedLevels = false;
    QPointer<SnippetNameField> m_field;
};

} // namespace vellory
