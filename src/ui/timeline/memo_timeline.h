#pragma once
// The memo screen's zoomable waveform strip over the real app model: the memo's levels with
// the playhead, loop, selection, note stretches, good-bit bands and chapter ticks; the note
// lane with its flags above, the snippet lane and the chapter lane below. A click seeks, a
// drag across picks out a stretch, the stretch slides, its handles move its ends and dragging
// it off the wave takes it out as a WAV. One painted widget; the window (first second and
// span) is the study state's. While this memo plays it repaints every 16 ms from the
// player's live time, otherwise once per change. Main thread only.
#include "analysis/listening/good_bit_finder.h"
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "playback/time_range.h"
#include "study/marks_file.h"
#include "ui/timeline/timeline_geometry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

namespace vellory {

class AppModel;
class FocusRing;
class InkField;
class MemoHintPill;
class SpaceOwner;
class WhyPanel;
class MemoStudy;
struct BrandMenuItem;

class MemoTimeline : public QWidget
{
    Q_OBJECT
public:
    explicit MemoTimeline(AppModel &model, QWidget *parent = nullptr);
    ~MemoTimeline() override;

    // What the memo screen hands over. A new memo restarts the loads (peaks, overview,
    // chapters and good bits); peaks already ready are kept.
    void setMemo(const Memo &memo);
    void setChapters(const QList<Chapter> &chapters);
    void setGoodBits(const std::vector<GoodBit> &goodBits);
    void setWaveHeight(double waveHeight);

    const std::optional<Memo> &memo() const { return m_memo; }
    const QList<Chapter> &chapters() const { return m_chapters; }
    const std::vector<GoodBit> &goodBits() const { return m_goodBits; }
    double waveHeight() const { return m_waveHeight; }

    // The strip's fixed height for a wave height, at the current interface scale.
    static double timelineHeight(double waveHeight);

    // What is drawn now, for the views' checks.
    TimelineLanes lanes() const;
    QHash<QUuid, int> noteRowsNow() const;
    std::vector<float> columnsNow() const;
    double playheadTime() const;
    std::optional<TimeRange> loopNow() const;
    bool playingHere() const;
    bool animating() const { return m_tick.isActive(); }
    std::optional<QPointF> hover() const { return m_hover; }
    QString hoverText() const;
    // The strip's rectangles of the stretch's grab area and handles; empty when absent.
    QRectF grabArea() const;
    QRectF handle(bool start) const;
    QRectF chapterBlockRect(int index) const;
    // Whether chapter `index`'s name is written inside its block (else it shows in the tag).
    bool chapterNameFits(int index) const;
    QRectF diamondRect(int index) const;
    QRectF noteFlagRect(const QUuid &note) const;
    // The band of the memo's snippet `index` (by start) in the snippet lane; empty when not drawn.
    QRectF snippetBandRect(int index) const;
    // The open "Why this is marked" panel; none while no listed bit is open.
    WhyPanel *whyPanel() const;
    // "Good bit 2 of 3, 1:05. Why this is marked."
    QString diamondLabel(int index) const;
    // The player five seconds on (`direction` 1) or back (-1), kept within the memo's length.
    void step(int direction);
    // The hover help of what lies under `p`: the stretch's grab area, a note flag, a good-bit
    // diamond or a snippet band; empty over anything else.
    QString helpTextAt(const QPointF &p) const;
    // A note flag's help: its text and how to move it, or its time for a note without text.
    static QString noteFlagHelp(const QString &text, double start);
    void toggleWhy(int index);

    // The right-click rows: over the stretch when `t` lies in the selection, else at `t`.
    QList<BrandMenuItem> menuItems(double t);
    // A chapter block's rows: rename, loop it and, after the first, remove the split before it.
    QList<BrandMenuItem> chapterBlockMenu(int index);
    // The time of a right click at a window point; the playhead without a point on the strip.
    double menuTime(std::optional<QPointF> windowPoint, std::optional<double> fallback = std::nullopt) const;

    // The note edited in the small field at its flag, and that field; none while no note of
    // this memo is edited there.
    std::optional<QUuid> noteEditedAtFlag() const;
    InkField *noteFieldNow() const;
    QRectF noteFieldRect() const;

    // The painted things the keyboard reaches, in Tab order: the note flags, the good-bit
    // diamonds, the snippet bands, then the chapter blocks; each with its frame and what it is
    // called.
    struct KeyItem
    {
        enum class Kind { flag, diamond, snippet, block } kind;
        int index = -1; // diamond, snippet (by start) or block index
        QUuid note;     // the flag's note
        QRectF rect;
        QString label;
        bool operator==(const KeyItem &o) const { return kind == o.kind && index == o.index && note == o.note; }
    };
    QList<KeyItem> keyItems() const;
    // The item holding keyboard focus inside the strip; none while the strip itself has it.
    std::optional<KeyItem> focusedItem() const;

    // Every drawing of the wave, process-wide (the self-check reads redraw rates).
    static qint64 waveformDrawCount();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class Press { none, wave, grab, startHandle, endHandle, chapter, diamond, note, snippet };
    MemoStudy &study() const;
    void follow();
    void load();
    void startLoad();
    void syncTick();
    void reportFrame();
    void placePill();
    double w() const;
    double timeAt(double x) const;
    double xOf(double t) const;
    double snapped(double t) const;
    std::optional<TimeRange> stretch() const;
    double shownTime() const;
    void paintWave(QPainter &painter, const TimelineLanes &lanes, double time);
    void paintChapterLane(QPainter &painter, const TimelineLanes &lanes);
    void publishFrameMarks(const TimelineLanes &lanes);
    // The right-click regions over the chapter lane: one per block, one per split line.
    void placeChapterZones();
    QWidget *chapterZone(QList<QPointer<QWidget>> &zones, int index, bool line);
    bool showsHoverReadout() const;
    void paintMarkers(QPainter &painter, const TimelineLanes &lanes);
    void paintSnippets(QPainter &painter, const TimelineLanes &lanes);
    void paintReadouts(QPainter &painter, const TimelineLanes &lanes);
    void paintTag(QPainter &painter, const QString &text, double centreX, double centreY);
    double tagWidth(const QString &text) const;
    int chapterAt(const QPointF &p) const;
    int diamondAt(const QPointF &p) const;
    std::optional<QUuid> noteAt(const QPointF &p) const;
    int snippetAt(const QPointF &p) const;
    QList<Snippet> snippetsByStart() const;
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    void pressEnded(const QPointF &p, Qt::KeyboardModifiers modifiers);
    void slideOrTakeOut(const QPointF &p);
    void takeOut(const TimeRange &from);
    void playChapter(int index);
    void updateAccessibility();
    void updateCursor(const QPointF &p);
    void syncNoteField();
    void activate(const KeyItem &item);
    // A click on a band: its stretch becomes the selection, on the snippets tab.
    void selectSnippet(int index);
    QList<BrandMenuItem> itemMenu(const KeyItem &item);
    void focusChanged();

    AppModel &m_model;
    std::optional<Memo> m_memo;
    QList<Chapter> m_chapters;
    std::vector<GoodBit> m_goodBits;
    QSet<int> m_markedDiamonds; // the diamonds whose marks the last paint published
    double m_waveHeight = 100;

    // View state.
    std::optional<QPointF> m_hover;
    std::optional<double> m_anchor;
    std::optional<double> m_fixedEnd;
    struct Sliding
    {
        TimeRange from;
        double grab = 0;
        bool looped = false;
    };
    std::optional<Sliding> m_sliding;
    int m_outPress = -1;
    int m_pressNumber = 0;
    Press m_press = Press::none;
    int m_pressIndex = -1;
    QPointF m_pressPoint;
    QUuid m_pressNote;
    bool m_pressMoved = false;
    std::optional<std::pair<QUuid, double>> m_noteDrag;

    struct NoteLayout
    {
        struct Key
        {
            QString memo;
            qint64 revision = -1;
            double start = 0, span = 0, width = 0, scale = 0;
            std::optional<std::pair<QUuid, double>> drag;
            bool operator==(const Key &) const = default;
        } key;
        QList<TimeNote> notes;
        QHash<QUuid, double> widths;
        QHash<QUuid, double> starts;
        QHash<QUuid, int> rows;
        int highest = 0;
    };
    const NoteLayout &noteLayout() const;
    mutable std::optional<NoteLayout> m_notes;
    mutable QHash<QString, double> m_labelWidths;
    mutable double m_labelWidthsScale = 0;

    QTimer m_tick;
    QPointer<MemoHintPill> m_pill;
    QPointer<WhyPanel> m_why;
    void syncWhy();
    QPointer<QWidget> m_noteField;
    QPointer<InkField> m_noteInk;
    QUuid m_noteFieldFor;
    std::optional<KeyItem> m_keyItem;
    FocusRing *m_ring = nullptr;
    SpaceOwner *m_spaceOwner = nullptr;
    QList<QPointer<QWidget>> m_blockZones, m_lineZones;
    quint64 m_loadGeneration = 0;
    // The memo's waveform reads wait for the strip's next frame.
    bool m_loadWaits = false;
};

} // namespace vellory
