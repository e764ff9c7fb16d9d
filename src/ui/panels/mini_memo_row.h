#pragma once
// A memo as one compact row: its play button, title and song line, a "Match at" chip when the
// caller knows where a match starts, and its length. Shows nothing when the memo is not in the
// library. Everything is read again whenever the app model changes.
#include "ui/panels/panel_texts.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

class QLabel;

namespace vellory {

// "Match at 9:24": the chip of a memo row that plays from where the match starts.
QString matchAtText(const QString &clock);

class AppModel;
class Chip;
class EqualDigitsLabel;
class NewMemoGlow;
class NewMemoPill;
class PlayButton;
struct Memo;

class MiniMemoRow : public QWidget
{
    Q_OBJECT
public:
    MiniMemoRow(AppModel &model, const QString &memoID, std::optional<double> from, PanelTexts texts,
                QWidget *parent = nullptr);
    ~MiniMemoRow() override;

    static constexpr int rowHeight = 46; // points, not scaled
    // A match moment below this starts no chip and plays from the start.
    static constexpr double matchChipFrom = 2.0;

    QString memoID() const { return m_memoID; }
    // The song line's song: the first song in song order that holds the memo, else "Loose".
    static QString songLineName(const AppModel &model, const QString &memoID);
    // Where play starts: nothing for the plain toggle, else half a second before the match.
    static std::optional<double> playFrom(std::optional<double> from);

    bool chipShown() const;
    QString lengthText() const;
    QString songLine() const;
    void pressPlay();
    void refresh();
    // The row's ground drawn directly, without the picture its paint event shares (tests).
    void paintGround(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<Memo> memo() const;
    void placeGlow();

    AppModel &m_model;
    QString m_memoID;
    std::optional<double> m_from;
    PanelTexts m_texts;
    PlayButton *m_play;
    QLabel *m_title;
    NewMemoPill *m_pill;
    QLabel *m_songLine;
    Chip *m_match;
    EqualDigitsLabel *m_length;
    QPointer<NewMemoGlow> m_glow;
    bool m_new = false;
};

} // namespace vellory
