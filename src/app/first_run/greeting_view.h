#pragma once
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QAbstractButton;

namespace vellory {

class FirstRunHeading;
class InkText;
class QuietLink;
class AppModel;

// The screen after the Recordings folder was read: how many memos were found, the
// offer to sort them into songs (Return) or look around first (Escape), the way back
// to another folder, the model's first-screen message (a problem met on the way here) and its
// later line, which holds both buttons still.
class GreetingView : public QWidget
{
    Q_OBJECT
public:
    explicit GreetingView(AppModel *model, QWidget *parent = nullptr);

    FirstRunHeading *heading() const { return m_heading; }
    QAbstractButton *sortButton() const { return m_sort; }
    QAbstractButton *notNowButton() const { return m_notNow; }
    QuietLink *differentFolderLink() const { return m_different; }
    InkText *laterLine() const { return m_later; }
    // The problem line (shown only while the model has a message).
    InkText *messageLine() const { return m_message; }
    // Jumps the later line's fade to its end (still pictures, tests).
    void finishMotion();

private:
    void follow();
    bool buttonsOn() const;

    QPointer<AppModel> m_model;
    FirstRunHeading *m_heading;
    QWidget *m_buttons;
    QAbstractButton *m_sort;
    QAbstractButton *m_notNow;
    QuietLink *m_different;
    InkText *m_message;
    InkText *m_later;
    // The later line fades in and out as a whole over 0.15 s.
    QVariantAnimation m_fade;
};

} // namespace vellory
