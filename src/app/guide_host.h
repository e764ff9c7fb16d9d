#pragma once
#include <QWidget>

namespace vellory {

class GuideWindow;

// The "guide" window around the guide's content: Ctrl+W and Escape close it (a desktop
// without a window manager gives it no other way to go), and it opens where it was left
// while that place is on a screen, else centred over the main window.
class GuideHost : public QWidget
{
    Q_OBJECT
public:
    explicit GuideHost(QWidget *parent = nullptr);

    GuideWindow *content() const { return m_content; }
    // The defaults key that keeps where the window was left.
    static QString frameKey();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void place();

    GuideWindow *m_content;
    bool m_placed = false;
};

} // namespace vellory
