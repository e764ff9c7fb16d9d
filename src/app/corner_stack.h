#pragma once
#include "ui/home/corner_card_host.h"

#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace vellory {

class BigChangeCardView;
class AppModel;
class TidyShellSource;
class SongRenameCard;

// The corner stack's distance from the page's bottom and trailing edges (interface
// scale `s`): clear of a bottom bar, the selection bar and an open side panel.
double cornerBottomInset(bool barShowing, bool selectionShowing, double s);
QMargins cornerStackPadding(bool playerBar, bool selectionShowing, bool sidePanelRoom, double s);
// The last inset computed (the self-checks read it).
double cornerStackLastInset();

// The column of corner cards at the page's bottom right: the rename offer, the
// big-change card and the done or connections card, in that order, touching. Each card
// shows itself. It answers the corner card host's questions about the window.
class CornerStack : public QWidget, private CornerCardHost::Neighbours
{
    Q_OBJECT
public:
    // `tidy` serves the rename offer and the big-change card; without it there are none.
    CornerStack(AppModel *model, TidyShellSource *tidy, QWidget *page);

    void setPlayerBar(bool on);
    // Places the stack in its page's bottom-right corner.
    void place();
    QMargins padding() const;
    // The bottom padding the stack stands at now (gliding while memos get ticked or cleared).
    int shownBottom() const;
    // Jumps a running glide to its end.
    void finishGlide();
    // The tidy cards; none without `tidy`.
    SongRenameCard *renameCard() const { return m_rename; }
    BigChangeCardView *bigChangeCard() const { return m_bigChange; }
    // The done and connections cards.
    CornerCardHost *cornerCardHost() const { return m_cornerCard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool dragShelfUp() const override;
    bool tourRunning() const override;
    QWidget *connectionsCard(int count, QWidget *parent) override;

    void follow();
    // Moves the stack to its corner at its present size.
    void stand();

    AppModel *m_model;
    SongRenameCard *m_rename = nullptr;
    BigChangeCardView *m_bigChange = nullptr;
    CornerCardHost *m_cornerCard = nullptr;
    bool m_playerBar = false;
    std::optional<bool> m_selection;
    double m_bottom = 0;
    QVariantAnimation m_glide;
};

} // namespace vellory
