#include "app/root_view.h"

#include "app/corner_stack.h"
#include "app/launch_hooks.h"
#include "app/outside_drop.h"
#include "app/placeholder.h"
#include "app/top_bar/top_bar.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vellory {
namespace {

constexpr ShellModel::Sheet kSheets[] = {
    ShellModel::Sheet::tidy,          ShellModel::Sheet::feedback,        ShellModel::Sheet::import,
    ShellModel::Sheet::whatHappened,  ShellModel::Sheet::wrapped,         ShellModel::Sheet::askingStopBuild,
    ShellModel::Sheet::removeConfirm, ShellModel::Sheet::newMemos,        ShellModel::Sheet::recentlyDeleted,
    ShellModel::Sheet::deletedWarning, ShellModel::Sheet::looksEmpty};

// The page behind every screen: paper under the ink text.
class PageArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::paper.in(this)); }
};

// A sheet over the main window. The deleted-memo warning closes only through its own buttons.
class SheetWindow : public QDialog
{
public:
    SheetWindow(const QString &name, bool escapeCloses, QWidget *parent)
        : QDialog(parent, Qt::Sheet), m_escapeCloses(escapeCloses)
    {
        setObjectName(name);
        setWindowModality(Qt::WindowModal);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new Placeholder(name, QSize(480, 320), this));
    }

protected:
    void reject() override
    {
        if (m_escapeCloses)
            QDialog::reject();
    }

private:
    bool m_escapeCloses;
};

} // namespace

QString RootView::sheetName(ShellModel::Sheet which)
{
    switch (which) {
    case ShellModel::Sheet::tidy: return QStringLiteral("TidySheet");
    case ShellModel::Sheet::feedback: return QStringLiteral("FeedbackSheet");
    case ShellModel::Sheet::import: return QStringLiteral("ImportSheet");
    case ShellModel::Sheet::whatHappened: return QStringLiteral("WhatHappenedSheet");
    case ShellModel::Sheet::wrapped: return QStringLiteral("WrappedSheet");
    case ShellModel::Sheet::askingStopBuild: return QStringLiteral("StopBuildSheet");
    case ShellModel::Sheet::removeConfirm: return QStringLiteral("RemoveConfirmSheet");
    case ShellModel::Sheet::newMemos: return QStringLiteral("NewMemosSheet");
    case ShellModel::Sheet::recentlyDeleted: return QStringLiteral("RecentlyDeletedSheet");
    case ShellModel::Sheet::deletedWarning: return QStringLiteral("DeletedWarningSheet");
    case ShellModel::Sheet::looksEmpty: return QStringLiteral("LooksEmptySheet");
    }
    return {};
}

RootView::RootView(ShellModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_topBar(new TopBar(model, this)), m_screens(new QStackedWidget),
      m_pages(new QStackedWidget), m_corner(nullptr)
{
    setObjectName(QStringLiteral("ContentView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    m_topBar->setFixedHeight(m_topBar->sizeHint().height());
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this,
            [this] { m_topBar->setFixedHeight(m_topBar->sizeHint().height()); });

    auto *page = new PageArea;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_screens, 1);
    layout->addWidget(page, 1);

    const auto addScreen = [this](ShellModel::Screen screen, QWidget *widget) {
        m_screenWidgets.insert(screen, widget);
        m_screens->addWidget(widget);
    };
    addScreen(ShellModel::Screen::starting, new Placeholder(QStringLiteral("LoadingView")));
    addScreen(ShellModel::Screen::welcome, new Placeholder(QStringLiteral("WelcomeView")));
    addScreen(ShellModel::Screen::greeting, new Placeholder(QStringLiteral("GreetingView")));
    addScreen(ShellModel::Screen::sorting, new Placeholder(QStringLiteral("BuildingView")));
    m_pages->setObjectName(QStringLiteral("SongsScreen"));
    addScreen(ShellModel::Screen::songs, m_pages);

    const auto addPage = [this](ShellModel::Tab tab, const QString &name) {
        auto *widget = new Placeholder(name);
        m_pageWidgets.insert(tab, widget);
        m_pages->addWidget(widget);
    };
    addPage(ShellModel::Tab::home, QStringLiteral("HomePage"));
    addPage(ShellModel::Tab::songs, QStringLiteral("SongsPage"));
    addPage(ShellModel::Tab::connections, QStringLiteral("ConnectionsPage"));
    addPage(ShellModel::Tab::heard, QStringLiteral("SoundsPage"));
    addPage(ShellModel::Tab::all, QStringLiteral("AllPage"));

    m_corner = new CornerStack(model, page);
    // Files dragged in from other apps are taken anywhere on the window.
    setAcceptDrops(true);

    if (model)
        connect(model, &ShellModel::changed, this, &RootView::follow);
    follow();
}

QWidget *RootView::currentScreen() const { return m_screens->currentWidget(); }
QWidget *RootView::currentPage() const { return m_screens->currentWidget() == m_pages ? m_pages->currentWidget() : nullptr; }
QDialog *RootView::sheet(ShellModel::Sheet which) const { return m_sheets.value(which).data(); }

void RootView::follow()
{
    if (!m_model)
        return;
    m_screens->setCurrentWidget(m_screenWidgets.value(m_model->screen()));
    m_pages->setCurrentWidget(m_pageWidgets.value(m_model->tab()));
    // Hover effects stay quiet while something covers the page.
    setEnvironmentValue(this, env::behindDim, m_model->pageCovered());
    syncSheets();
}

void RootView::syncSheets()
{
    for (ShellModel::Sheet which : kSheets) {
        const bool wanted = m_model->sheetShowing(which);
        QPointer<QDialog> &up = m_sheets[which];
        if (wanted && !up && isVisible()) {
            up = new SheetWindow(sheetName(which), which != ShellModel::Sheet::deletedWarning, window());
            up->setAttribute(Qt::WA_DeleteOnClose);
            // Closing the sheet by any means clears its flag.
            connect(up.data(), &QDialog::finished, this, [this, which] {
                if (m_model)
                    m_model->setSheetShowing(which, false);
            });
            up->open();
        } else if (!wanted && up) {
            QDialog *closing = up;
            up = nullptr;
            closing->disconnect(this);
            closing->close();
        }
    }
}

void RootView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_model && acceptsDrop(*m_model, event->mimeData(), event->source() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RootView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_model && acceptsDrop(*m_model, event->mimeData(), event->source() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RootView::dropEvent(QDropEvent *event)
{
    if (m_model && performDrop(*m_model, event->mimeData(), event->source() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyAppAppearance();
    installAppHooks(m_model);
    syncSheets();
    if (!m_launched && m_model) {
        m_launched = true;
        QTimer::singleShot(0, m_model, [model = m_model] {
            if (model)
                model->launch();
        });
    }
}

} // namespace vellory
