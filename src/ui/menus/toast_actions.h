#pragma once
// The row of buttons beside the app-wide toast's text: "Open song", "Play" and "Undo",
// each only while the held action offers it for the text shown. Main thread only.
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace vellory {

class AppModel;

// One button of the row: a capsule in the toast's ink at 0.14 opacity (0.3 pressed) under
// a 1.2 × s outline at 0.7, the label in SemiBold 13 × s; it keeps its ideal size.
class ToastButtonStyle : public QAbstractButton
{
    Q_OBJECT
public:
    ToastButtonStyle(const QString &label, const QString &help, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The ink the label and capsule are drawn in: the paper colour of the appearance.
    static QColor ink(const QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ToastActions : public QWidget
{
    Q_OBJECT
public:
    explicit ToastActions(AppModel &model, QWidget *parent = nullptr);

    // Shows the buttons the held action offers while `text` is the toast shown.
    void setText(const std::optional<QString> &text);
    // Looks at the action, the songs and the demos again.
    void refresh();
    // The gap between the buttons and their sizes at the scale of now.
    void followScale();

    QAbstractButton *openSongButton() const { return m_openSong; }
    QAbstractButton *playButton() const { return m_play; }
    QAbstractButton *undoButton() const { return m_undo; }
    // How many buttons show now.
    int shownCount() const;

private:
    void clearActionAndToast();

    AppModel &m_model;
    std::optional<QString> m_text;
    ToastButtonStyle *m_openSong;
    ToastButtonStyle *m_play;
    ToastButtonStyle *m_undo;
};

} // namespace vellory
