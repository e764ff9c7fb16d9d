#pragma once
// One memo as a row of every memo list: tick box, play button, star, name and song, marks,
// hints, chips, key and tempo, date, length and the info button. The date, the key-and-tempo
// text and the sound chips come and go with the card's width. The list around it hands in
// the fields and hears clicks; the card's own controls act on the model themselves.
#include "library/memo.h"
#include "songs/song_colour.h"
#include "ui/memos/memo_list_host.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QVariantAnimation;

namespace vellory {

class AppModel;
class CardText;
class ChipButton;
class InfoButton;
class MemoRenameField;
class NewMemoGlow;
class NewMemoPill;
class PlayButton;
class SongLink;
class TakeStar;
class TickSlot;
class Chip;
class RecentlyDeletedBadge;
class BrandButton;

class MemoCard : public QWidget
{
    Q_OBJECT
public:
    struct Fields
    {
        Memo memo;
        bool isSelected = false;
        bool showsFocus = false;
        std::optional<QString> songName; // "Loose" for a memo in no song; none on a song's page
        std::optional<SongColour> songColour;
        int chapterCount = 0;
        bool chaptersOpen = false;
        std::optional<QUuid> songID;
        std::optional<QString> junkReason;
    };
    // What fits at a width (points before scaling).
    struct Room
    {
        bool labels = true;
        bool summary = true;
        bool date = true;
    };
    struct RoomInputs
    {
        QStringList labels;
        std::optional<QString> suggestion; // the suggested song's name
        std::optional<QString> summary;
        bool star = false;
        std::optional<QString> junkReason;
        int chapterCount = 0;
        bool goodBits = false;
        bool deletedBadge = false;
    };
    static Room whatFits(const RoomInputs &inputs, double available);
    // Where the key and tempo go, for a recording that cannot be decoded.
    static QString damagedLine() { return QStringLiteral("Damaged: can't be played"); }
    // How many of `memos` can be heard: a count of memos leaves the damaged recordings out.
    static qsizetype heardCount(const AppModel &model, const QList<Memo> &memos);
    // What a count over a list says of the damaged rows it lists and leaves out: " \u00b7 4
    // damaged", nothing when there are none.
    static QString damagedSuffix(qsizetype damaged)
    {
        return damaged > 0 ? QStringLiteral(" \u00b7 %1 damaged").arg(damaged) : QString();
    }

    MemoCard(AppModel &model, MemoListHost &host, const Fields &fields, QWidget *parent = nullptr);
    ~MemoCard() override;

    // New fields from the list; what they change is redrawn.
    void setFields(const Fields &fields);
    // Reads the player, marks and hints again (the model changed).
    void refresh();
    const Fields &fields() const { return m_fields; }
    const Memo &memo() const { return m_fields.memo; }

    // The list's row gestures: a click with its count, a drag out; and the rows of the menu a
    // right click (or the menu key) opens, read afresh each time.
    std::function<void(int count)> onClick;
    std::function<void()> onToggleChapters;
    std::function<void()> onDragOut;
    std::function<BrandMenuItems()> menuItems;

    bool hovering() const { return m_hovering; }
    Room room() const { return m_room; }
    // The card's rounded face (without the shadow's room).
    QRectF faceRect() const;
    // The title as drawn now; what the card shows of the memo's length and date.
    QString shownTitle() const;
    QString durationText() const;
    QString dateText() const;
    bool dateShown() const;
    TickSlot *tickSlot() const { return m_tick; }
    PlayButton *playButton() const { return m_play; }
    InfoButton *infoButton() const { return m_info; }
    ChipButton *chaptersChip() const { return m_chapters; }
    MemoRenameField *renameField() const;
    SongLink *songLink() const { return m_songLink; }
    // "Rename", and "Star" or "Remove Star", for screen readers; and running one.
    QStringList accessibleActions() const;
    void runAccessibleAction(const QString &name);
    // A double click on the title renames, unless tick work blocks it.
    void titleClicked(int count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void build();
    // The list shows this card for another memo now: its parts follow.
    void showAnotherMemo();
    enum class Part { star, newPill, deleted, junk, suggestion, goodBit, chapters, labels };
    void ensurePart(Part part);
    void placeOptional(QWidget *part);
    void restateRename();
    // Shows what fits at the card's width; a change of what fits fades while `fade`.
    void restateRoom(bool fade);
    // The face's fill while the selection's change eases it.
    QColor faceFill() const;
    void easeFillFrom(const QColor &was);
    void setHovering(bool hovering);
    // The accent glow behind the card while its memo is new.
    void placeGlow();

    AppModel &m_model;
    MemoListHost &m_host;
    Fields m_fields;
    bool m_hovering = false;
    Room m_room;
    RoomInputs m_inputs;
    // Set while the card takes on another memo: what it shows then is not a change to fade.
    bool m_anotherMemo = false;
    QColor m_fillFrom;
    QVariantAnimation *m_fillEase = nullptr;

    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_nameStack = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QWidget *m_names = nullptr;
    TickSlot *m_tick = nullptr;
    PlayButton *m_play = nullptr;
    TakeStar *m_star = nullptr;
    QWidget *m_titleLine = nullptr;
    CardText *m_title = nullptr;
    NewMemoPill *m_newPill = nullptr;
    QPointer<NewMemoGlow> m_glow;
    bool m_isNew = false;
    SongLink *m_songLink = nullptr;
    QPointer<MemoRenameField> m_rename;
    RecentlyDeletedBadge *m_deleted = nullptr;
    Chip *m_junk = nullptr;
    BrandButton *m_keep = nullptr;
    ChipButton *m_suggestion = nullptr;
    BrandButton *m_add = nullptr;
    QWidget *m_goodBit = nullptr;
    ChipButton *m_chapters = nullptr;
    QWidget *m_labels = nullptr;
    CardText *m_summary = nullptr;
    CardText *m_date = nullptr;
    CardText *m_duration = nullptr;
    InfoButton *m_info = nullptr;

    bool m_pressed = false;
    bool m_dragged = false;
    bool m_pressOnTitle = false;
    QPointF m_pressAt;
    int m_pressCount = 1;
    std::optional<std::pair<QUuid, QString>> m_suggested;
};

} // namespace vellory
