#pragma once
// The main window's content under the top bar: the page stack, the side detail panel at the
// right edge when the window is wide and in a sheet when it is narrow, and the confirmation
// for sorting every memo again. It keeps the app model's narrow-window flag in step with its
// width and tells the outside-drop state and the page column where the page area is.
#include "model/page_key.h"
#include "ui/songpage/song_page_host.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>


class QLabel;

namespace vellory {

// What the songs screen asks of the app shell, which the ui folder cannot reach itself; the
// shell answers.
class SongsScreenHost
{
public:
    virtual ~SongsScreenHost() = default;
    // The view shown while the songs load; none leaves the screen as it is meanwhile.
    virtual QWidget *loadingView() = 0;
    // A fresh detail panel for the side or the sheet.
    virtual QWidget *detailPanel() = 0;
    // Puts `content` in a sheet named `name` over the window; the sheet deletes itself on close.
    virtual QDialog *sheet(const QString &name, QWidget *content) = 0;
    // The resort confirmation's content; `answer` takes whether the user confirmed.
    virtual QWidget *resortConfirm(std::function<void(bool)> answer) = 0;
};

class AppModel;
class PageStack;

class SongsScreen : public QWidget
{
    Q_OBJECT
public:
    // The screen keeps `host` for its life.
    SongsScreen(AppModel &model, std::unique_ptr<SongsScreenHost> host, SongPageHost &songPage,
                QWidget *parent = nullptr);
    ~SongsScreen() override;

    // A tab's page, kept for the whole run (the songs grid is the Songs tab's).
    void keepPage(AppTab tab, QWidget *page);
    QWidget *keptPage(AppTab tab) const { return m_kept.value(tab); }
    PageStack *pageStack();
    // The page shown for the current key.
    QWidget *currentPage();

    static constexpr double wideFrom = 1100; // points at scale 1
    static constexpr double panelWidth = 340;
    static bool isWide(double width, double scale) { return width >= wideFrom * scale; }
    bool wide() const;
    QWidget *sidePanel() const { return m_side; }
    QDialog *panelSheet() const { return m_panelSheet; }
    QDialog *resortSheet() const { return m_resortSheet; }
    void answerResort(bool confirmed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void follow();
    // The narrow flag after a change of width or of scale, then the rest.
    void followWidth();
    void place();
    void reportPageArea();
    void syncSidePanel();
    void syncSheets();
    void moveSidePanel(bool in, bool animated);
    void sidePanelFrame();
    void sidePanelAt(double shown, bool settled);

    AppModel &m_model;
    std::unique_ptr<SongsScreenHost> m_host;
    SongPageHost &m_songPage;
    QHash<AppTab, QPointer<QWidget>> m_kept;
    PageStack *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_side = nullptr;
    double m_sideShown = 0; // 0 … 1 of the panel's fade
    bool m_sideIn = false;  // where the panel is, or is fading to: in or out
    QVariantAnimation *m_sideFade = nullptr; // the fade's length and curve, stepped on the app's clock
    qint64 m_sideStartMs = 0;
    std::optional<quint64> m_sideFrame;
    QPointer<QDialog> m_panelSheet;
    QPointer<QDialog> m_resortSheet;
    double m_windowWidth;
    bool m_hadDetail = false;
};

} // namespace vellory
