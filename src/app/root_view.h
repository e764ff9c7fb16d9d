#pragma once
#include "app/shell_model.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QDialog;

namespace vellory {

class CornerStack;
class Placeholder;
class TopBar;

// The main window's root: the top bar above the page area, which shows the screen
// the model names (and, on the songs screen, the page of its tab), the corner stack
// at the bottom right, and the sheets the model's flags ask for. It starts the
// model's launch when first shown and runs the launch hooks at every showing.
class RootView : public QWidget
{
    Q_OBJECT
public:
    explicit RootView(ShellModel *model, QWidget *parent = nullptr);

    TopBar *topBar() const { return m_topBar; }
    // The widget shown in the page area now, and the page of the songs screen.
    QWidget *currentScreen() const;
    QWidget *currentPage() const;
    // The sheet window up for a flag, if any.
    QDialog *sheet(ShellModel::Sheet which) const;
    // The corner stack's host at the bottom right of the page.
    CornerStack *cornerStack() const { return m_corner; }

    static QString sheetName(ShellModel::Sheet which);

protected:
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void follow();
    void syncSheets();

    QPointer<ShellModel> m_model;
    TopBar *m_topBar;
    QStackedWidget *m_screens;
    QStackedWidget *m_pages;
    QMap<ShellModel::Screen, QWidget *> m_screenWidgets;
    QMap<ShellModel::Tab, QWidget *> m_pageWidgets;
    QMap<ShellModel::Sheet, QPointer<QDialog>> m_sheets;
    CornerStack *m_corner;
    bool m_launched = false;
};

} // namespace vellory
