#pragma once
// The year in review's carousel: one card at a time between a previous and a next button,
// four page dots, and the actions: save this card, save all four, share, hide song
// names, done. It works out its own numbers from the app model for its year.
#include "model/wrapped/wrapped_stats.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QTimer;
class QVariantAnimation;

namespace vellory {

class AppModel;
class BrandButton;
class BrandCheckbox;
class WrappedCardView;
class WrappedPageDots;

// The card a new carousel starts on (0 in normal use; developer tools set it).
int &wrappedStartCard();

// Where saving asks the user: a folder for all four, a file for one. Empty functions
// use the desktop's file dialogs; tests put their own answers in place.
struct WrappedChoosers
{
    std::function<std::optional<QString>(QWidget *parent)> folder;
    std::function<std::optional<QString>(QWidget *parent, const QString &proposedName)> file;
    // Hands finished picture files on to the user's other apps, from under `anchor`.
    std::function<void(QWidget *anchor, const QStringList &files)> share;
    static WrappedChoosers &shared();
};

class WrappedCards : public QWidget
{
    Q_OBJECT
public:
    WrappedCards(AppModel &model, double scale, std::function<void()> onDone, const QString &doneTitle,
                 std::optional<int> year, QWidget *parent = nullptr);

    int index() const { return m_index; }
    const WrappedStats &stats() const { return m_stats; }
    std::optional<int> year() const { return m_year; }
    void setYear(std::optional<int> year);
    const std::optional<QString> &shareURL() const { return m_shareURL; }
    const QStringList &shareAll() const { return m_shareAll; }
    WrappedCardView *cardView() const { return m_card; }

    // One step back or on; nothing past either end.
    void move(int step);
    void saveThisCard();
    void saveAllCards();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void makeStats();
    void prepareShares();
    void scheduleShares();
    void restate();
    void share(const QStringList &files, QWidget *anchor);

    AppModel &m_model;
    double m_scale;
    std::function<void()> m_onDone;
    std::optional<int> m_year;
    int m_index;
    WrappedStats m_stats;
    std::optional<QString> m_shareURL;
    QStringList m_shareAll;
    bool m_hideNames = false;
    bool m_forward = true;
    bool m_appeared = false;
    bool m_sharesPending = false;

    WrappedCardView *m_card = nullptr;
    WrappedPageDots *m_dots = nullptr;
    QAbstractButton *m_previous = nullptr;
    QAbstractButton *m_next = nullptr;
    BrandButton *m_share = nullptr;
    BrandButton *m_shareAllButton = nullptr;
    BrandCheckbox *m_hide = nullptr;
};

// The card on screen: drawn at the carousel's scale, playing its face's entry unless
// motion is reduced. A click moves on; a sideways drag of more than 50 points pages.
class WrappedCardView : public QWidget
{
    Q_OBJECT
public:
    WrappedCardView(double scale, QWidget *parent = nullptr);

    // A new index or year starts the face over; new numbers alone only change the texts.
    void present(const WrappedStats &stats, int index, const QString &identity, bool forward = true);
    int index() const { return m_index; }
    double dragOffset() const { return m_drag; }
    // How much of the favourite face's line is typed now.
    int typedCount() const;
    QSize sizeHint() const override;

signals:
    void step(int by);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_scale;
    WrappedStats m_stats;
    int m_index = 0;
    QString m_identity;
    qint64 m_startedMs = 0;
    qint64 m_typingStartedMs = 0; // the favourite face's line started typing
    bool m_animated = true;
    QTimer *m_frames = nullptr;
    QVariantAnimation *m_transition = nullptr;
    QPixmap m_leaving;
    bool m_forward = true;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    double m_drag = 0;
};

} // namespace vellory
