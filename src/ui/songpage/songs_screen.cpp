#include "ui/songpage/songs_screen.h"

#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "ui/design/environment/environment.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/demos/demo_page_host.h"
#include "ui/demos/demo_builder_page.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/song_detail.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {
constexpr qint64 kSidePanelFrameMs = 16;


// The side panel's ground: the inset fill with a 2 × s ink edge along its left side.
class SongsScreenSidePanel : public QWidget
{
public:
    explicit SongsScreenSidePanel(QWidget *content)
    {
        setObjectName(QStringLiteral("SidePanel"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(int(std::ceil(2 * interfaceScale())), 0, 0, 0);
        if (content)
            layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::card.in(this));
        painter.fillRect(QRectF(0, 0, 2 * interfaceScale(), height()), Theme::ink.in(this));
    }
};

// The panel sheet's ground: the raised card's colour edge to edge, under the panel.
class PanelSheetGround : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::raisedCard.in(this)); }
};

} // namespace

SongsScreen::SongsScreen(AppModel &model, std::unique_ptr<SongsScreenHost> host, SongPageHost &songPage, QWidget *parent)
    : QWidget(parent), m_model(model), m_host(std::move(host)), m_songPage(songPage),
      m_windowWidth(1280 * interfaceScale())
{
    setObjectName(QStringLiteral("SongsPages"));
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->hide();
    m_sideFade = new QVariantAnimation(this);
    connect(&model, &AppModel::changed, this, &SongsScreen::follow);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &SongsScreen::followWidth);
}

SongsScreen::~SongsScreen()
{
    // Pending frames are bound to the screen and go with it.
    for (QPointer<QDialog> sheet : {m_panelSheet, m_resortSheet})
        if (sheet) {
            sheet->disconnect(this);
            sheet->deleteLater();
        }
}

void SongsScreen::keepPage(AppTab tab, QWidget *page)
{
    m_kept.insert(tab, page);
    // Owned here until the stack shows it.
    if (!m_stack || page->parentWidget() != m_stack) {
        page->setParent(this);
        page->hide();
    }
}

PageStack *SongsScreen::pageStack()
{
    // Made with the current page when first needed, after the tab pages are in.
    if (!m_stack) {
        PageStack::Pages pages;
        pages.kept = [this](AppTab tab) { return m_kept.value(tab).data(); };
        pages.make = [this](const PageKey &key) -> QWidget * {
            if (key.isSong())
                return new SongDetail(m_model, key.id, m_songPage);
            if (key.isDemo())
                return makeDemoPage(m_model, key.id);
            return nullptr;
        };
        m_stack = new PageStack(m_model, m_model.currentPage(), std::move(pages), this);
        filmMark(m_stack, "page:area");
        place();
        follow();
    }
    return m_stack;
}

QWidget *SongsScreen::currentPage() { return pageStack()->pageShowing(m_model.currentPage()); }

bool SongsScreen::wide() const { return isWide(m_windowWidth, interfaceScale()); }

void SongsScreen::follow()
{
    const bool loading = m_model.isLoadingSongs();
    if (loading && !m_loading) {
        m_loading = m_host->loadingView();
        if (m_loading)
            m_loading->setParent(this);
    }
    if (m_loading)
        m_loading->setVisible(loading);
    const bool message = !loading && m_model.message() && m_model.songs().memos().isEmpty();
    m_message->setVisible(message);
    if (message)
        m_message->setText(*m_model.message());
    if (m_stack)
        m_stack->setVisible(!loading && !message);
    syncSidePanel();
    syncSheets();
    place();
}

void SongsScreen::syncSidePanel()
{
    const bool wanted = m_model.detail().has_value() && wide();
    const bool changed = m_model.detail().has_value() != m_hadDetail;
    m_hadDetail = m_model.detail().has_value();
    if (wanted && !m_side) {
        m_side = new SongsScreenSidePanel(m_host->detailPanel());
        m_side->setParent(this);
        m_side->show();
        m_sideIn = false;
        m_sideShown = changed ? 0 : 1;
    }
    // Already on its way there, or there: a fade under way runs to its end, whatever else of
    // the model changes meanwhile.
    if (!m_side || wanted == m_sideIn)
        return;
    // Crossing the width line with a detail set moves the panel at once, wholly in or out.
    moveSidePanel(wanted, changed);
}

void SongsScreen::moveSidePanel(bool in, bool animated)
{
    if (m_sideFrame) {
        m_model.clock().cancel(*m_sideFrame);
        m_sideFrame.reset();
    }
    m_sideIn = in;
    if (!animated) {
        sidePanelAt(in ? 1.0 : 0.0, true);
        return;
    }
    // In on a quick spring, out on a short ease-out; Reduce Motion only fades, quickly, both ways.
    const bool less = reduceMotion();
    m_sideFade->setDuration(less ? 120 : in ? kQuickSpringMs : 180);
    m_sideFade->setEasingCurve(!less && in ? quickSpring() : easeOut());
    m_sideFade->setStartValue(m_sideShown);
    m_sideFade->setEndValue(in ? 1.0 : 0.0);
    nameFade(m_sideFade, m_side, in);
    m_sideStartMs = m_model.clock().elapsedMs();
    sidePanelFrame();
}

// The fade is stepped on the app's clock, so it keeps time with everything else that moves.
void SongsScreen::sidePanelFrame()
{
    m_sideFrame.reset();
    const int length = m_sideFade->duration();
    const int elapsed = int(std::clamp<qint64>(m_model.clock().elapsedMs() - m_sideStartMs, 0, length));
    m_sideFade->setCurrentTime(elapsed);
    if (elapsed >= length) {
        sidePanelAt(m_sideIn ? 1.0 : 0.0, true);
        return;
    }
    sidePanelAt(m_sideFade->currentValue().toDouble(), false);
    m_sideFrame = m_model.clock().schedule(kSidePanelFrameMs, [this] { sidePanelFrame(); }, this);
}

void SongsScreen::sidePanelAt(double shown, bool settled)
{
    if (!m_side)
        return;
    // The spring's last small overshoot is not drawn.
    m_sideShown = std::clamp(shown, 0.0, 1.0);
    if (!m_sideIn && settled) {
        // Gone: the panel is made anew the next time it is shown.
        m_side->deleteLater();
        m_side = nullptr;
        m_sideShown = 0;
        place();
        return;
    }
    setWholeFade(m_side, m_sideShown);
    place();
}

void SongsScreen::syncSheets()
{
    // The panel in a sheet while the window is narrow.
    const bool panelSheet = m_model.detail().has_value() && !wide();
    if (panelSheet && !m_panelSheet && isVisible()) {
        const double s = interfaceScale();
        auto *content = new PanelSheetGround;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        if (QWidget *panel = m_host->detailPanel())
            layout->addWidget(panel);
        content->setFixedSize(int(440 * s), int(560 * s));
        setEnvironmentValue(content, env::behindDim, false);
        m_panelSheet = m_host->sheet(QStringLiteral("PanelSheet"), content);
        connect(m_panelSheet, &QDialog::finished, this, [this] {
            // Dismissed: the detail goes; a sheet taken down because the window widened leaves it.
            if (!wide())
                m_model.setDetail(std::nullopt);
        });
        m_panelSheet->open();
    } else if (!panelSheet && m_panelSheet) {
        QPointer<QDialog> sheet = m_panelSheet;
        m_panelSheet = nullptr;
        sheet->disconnect(this);
        sheet->close();
    }
    const bool resort = m_model.arrivals().confirmingResort();
    if (resort && !m_resortSheet && isVisible()) {
        QWidget *content = m_host->resortConfirm([this](bool confirmed) { answerResort(confirmed); });
        setEnvironmentValue(content, env::behindDim, false);
        m_resortSheet = m_host->sheet(QStringLiteral("ResortSheet"), content);
        connect(m_resortSheet, &QDialog::finished, this, [this] { answerResort(false); });
        m_resortSheet->open();
    } else if (!resort && m_resortSheet) {
        QPointer<QDialog> sheet = m_resortSheet;
        m_resortSheet = nullptr;
        sheet->disconnect(this);
        sheet->close();
    }
}

void SongsScreen::answerResort(bool confirmed)
{
    m_model.arrivals().setConfirmingResort(false);
    if (confirmed)
        m_model.sortAgainFromScratch();
}

void SongsScreen::place()
{
    const double s = interfaceScale();
    const double panel = panelWidth * s;
    // The main area narrows to make room for the panel instead of lying under it, as far as the
    // panel has come in or still stands while it goes.
    const double inset = m_side && wide() ? panel * m_sideShown : 0;
    const QRect area(0, 0, width() - int(std::lround(inset)), height());
    if (m_stack)
        m_stack->setGeometry(area);
    if (m_loading)
        m_loading->setGeometry(area);
    m_message->setGeometry(area);
    if (m_side) {
        // Sliding in from 24 × s to the right while it fades; Reduce Motion keeps it in place.
        const double offset = reduceMotion() ? 0 : 24 * s * (1.0 - m_sideShown);
        m_side->setGeometry(int(std::lround(width() - panel + offset)), 0, int(std::lround(panel)), height());
        m_side->raise();
    }
    reportPageArea();
}

void SongsScreen::reportPageArea()
{
    if (!m_stack || !isVisible())
        return;
    const QRect frame(m_stack->mapTo(window(), QPoint(0, 0)), m_stack->size());
    OutsideDrop &drop = m_model.windows().outsideDrop();
    if (drop.pageArea() != QRectF(frame))
        drop.setPageArea(QRectF(frame));
    PageColumn::shared().update(frame.width());
}

void SongsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_windowWidth = width();
    followWidth();
}

void SongsScreen::followWidth()
{
    // Narrow is measured in scaled points: a change of size can make the same width narrow.
    const bool narrow = !wide();
    if (m_model.navigation().narrowWindow() != narrow)
        m_model.navigation().setNarrowWindow(narrow);
    follow();
}

void SongsScreen::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    reportPageArea();
}

void SongsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    pageStack();
    follow();
}

} // namespace vellory
