#pragma once
// The one view that shows memos as rows: the page hands it sections of memos; it draws each
// section's heading, note and title line and a memo card per memo, with the memo's chapters
// folded out under it when asked. Only the rows near the visible part are built. Around the
// rows it keeps the app model told which memos it lists and which rows are built, scrolls a
// memo asked for into view and flashes it, shows under a memo of the All page the heard line
// that matches the search, takes memos dropped on a section title into that
// part, and turns clicks and the keys Space, Return, Up and Down into selection, ticks,
// playing and opening. Main thread only.
#include "analysis/listening/lyric_search.h"
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "model/page_key.h"
#include "songs/song_colour.h"
#include "ui/design/interaction/view_pool.h"
#include "ui/memos/memo_list_host.h"

#include <QHash>
#include <QMap>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QUuid>
#include <optional>
#include <variant>

namespace vellory {

class AppModel;
class MemoCard;
struct MemoSection;

// Whether two copies of a memo, or two lists of memos, hold the same fields in the same order:
// a card built for an older copy must take the new one.
bool sameMemoDetails(const Memo &a, const Memo &b);
bool sameMemoDetails(const QList<Memo> &a, const QList<Memo> &b);

// One section of a memo list.
struct MemoListSection
{
    QString id;
    std::optional<QString> title;   // a part name: a title line that takes dropped memos
    QList<Memo> memos;
    std::optional<QString> heading; // a large heading above the section
    std::optional<QString> note;    // a line under the heading
    static MemoListSection from(const MemoSection &section);
};

class MemoList : public QScrollArea
{
    Q_OBJECT
public:
    struct ChapterRef
    {
        QString memoID;
        int index = 0;
        bool operator==(const ChapterRef &) const = default;
    };
    // A row the arrow keys can land on: a memo, or one of its chapters (index set).
    struct Item
    {
        Memo memo;
        std::optional<int> chapter;
    };

    // The fixed ids of the special lists that can stand as the current song.
    static QUuid probablyNothingID();

    MemoList(AppModel &model, MemoListHost &host, bool showsSong, std::optional<QUuid> currentSongID,
             QWidget *parent = nullptr);
    ~MemoList() override;

    // Built cards keep their rows and show the memos as handed in now.
    void setSections(const QList<MemoListSection> &sections);
    // Whether `sections` are the ones shown, every memo's details alike: nothing to hand in.
    bool shows(const QList<MemoListSection> &sections) const;
    const QList<MemoListSection> &sections() const { return m_sections; }
    bool showsSong() const { return m_showsSong; }
    const std::optional<QUuid> &currentSongID() const { return m_currentSongID; }

    // Every memo of every section in order (a memo in two sections twice), and the key rows.
    QList<Memo> allMemos() const;
    QList<Item> keyRows() const;

    // ---- what clicks and keys do -----------------------------------------------------------
    void clickRow(const Memo &memo, int count);
    void selectRow(const Memo &memo);
    void tapBackground();
    void selectAll();
    void toggleChapters(const Memo &memo, bool open);
    void pickChapter(int index, const Memo &memo);
    std::optional<Memo> keyTarget() const;
    bool pressSpace();
    bool pressReturn();
    bool pressArrow(int step);
    void move(int step);
    void takeFocusIfAsked();
    // Memos dropped on a section title become that part: only "memo:<id>" strings count.
    void dropOnTitle(const QStringList &strings, const QString &title);

    // ---- the view state --------------------------------------------------------------------
    bool focused() const { return m_focused; }
    const std::optional<QString> &anchor() const { return m_anchor; }
    const QSet<QString> &openMemoIDs() const { return m_openMemoIDs; }
    const std::optional<ChapterRef> &selectedChapter() const { return m_selectedChapter; }
    // The cards built now, top to bottom.
    QList<MemoCard *> builtCards() const;
    MemoCard *cardFor(const QString &memoID) const;
    // The space under the rows: 24, plus 64 while memos are ticked (room for the tick bar).
    int bottomSpace() const;
    // Scrolls the row of `memoID` (or its chapter) into view, centred when asked.
    void scrollToMemo(const QString &memoID, bool centre, std::optional<int> chapter = std::nullopt);
    // Whether the song's snippet shelf ends the list: a song's own page, never a special list.
    bool showsShelf() const;
    // The canvas the rows stand on.
    QWidget *rowsWidget() const;
    // The heard line under each memo whose words match the search (the All page only).
    const QHash<QString, LyricHit> &lyricHits() const { return m_hits; }
    // The mark over the flashed memo's card; hidden while no listed memo is flashed.
    QWidget *flashMark() const;
    // Scrolled down by more than a point, and the height of the top fade now (0 at the top,
    // growing to 22 points over 0.15 s once scrolled).
    bool scrolledDown() const { return m_scrolled; }
    double topFadeHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Rows;
    class TopFade;
    enum class RowKind { heading, note, title, card, chapters, shelf, lyric };
    struct Row
    {
        RowKind kind = RowKind::card;
        int section = 0;
        int memo = -1;  // index in the section's memos
        int place = 0;  // place in all memos
        double y = 0;   // top, in scaled points
        double height = 0;
        QString memoID; // rows of a memo are known by its id, so a card never shows another memo
        QString id;     // key(), kept from the layout
        QString key() const;
    };
    void follow();
    void relayout();
    // The shelf row's wanted height changed: a new layout.
    void followShelfHeight();
    void materialise();
    QWidget *makeRow(const Row &row);
    MemoCard *makeCard(const Row &row);
    void cardFields(MemoCard *card, const Row &row) const;
    // Every built card shows its row's memo as the sections hold it now.
    void pointBuiltCards();
    void setFocused(bool focused);
    void revealIfHere(const std::optional<QString> &memoID);
    // Whether this list's page is the one the model shows, and the list is up.
    bool ownPageShown() const;
    // The listed memos become the model's list on screen, while this list's page is shown.
    void publishListOnScreen();
    QList<Chapter> chaptersOf(const Memo &memo) const;
    QStringList idsInOrder() const;
    // Finds the lyric hits again when the search, the heard words or (`sectionsChanged`) the
    // memos changed; true when the hits did.
    bool refreshHits(bool sectionsChanged = false);
    // Puts the flash mark over the flashed memo's card, or hides it.
    void placeFlash();
    // A card whose memo left the list: a picture of it fades out where it stood.
    void leaveFading(MemoCard *card);

    AppModel &m_model;
    MemoListHost &m_host;
    bool m_showsSong;
    std::optional<QUuid> m_currentSongID;
    QList<MemoListSection> m_sections;
    Rows *m_rows;
    QWidget *m_rowsMark = nullptr; // the frame of the rows alone, without the space around them

    bool m_focused = false;
    std::optional<QString> m_anchor;
    QSet<QString> m_openMemoIDs;
    std::optional<ChapterRef> m_selectedChapter;

    QList<Row> m_layout;
    ViewPool<QString> m_built; // row key -> its widget; cards scrolled away show other memos
    QHash<QString, int> m_positions;           // memo id -> first place in all memos
    QHash<QString, int> m_rowIndex;            // row key -> its place in the layout
    qint64 m_songsRevision = -1;
    QHash<QString, QString> m_songNames;
    QHash<QString, SongColour> m_songColours;
    QStringList m_listedIDs;
    QHash<QString, LyricHit> m_hits;
    QSet<QString> m_fadingIn; // memos new to the list whose cards fade in as they are built
    QString m_hitSearch;
    QMap<QString, QList<HeardLine>> m_hitLyrics; // the heard words the hits were found in
    bool m_hitStems = false;
    LyricIndexCache m_hitIndexes;
    class FlashMark;
    FlashMark *m_flash = nullptr;
    TopFade *m_topFade = nullptr;
    bool m_scrolled = false;
    std::optional<QString> m_revealAsked;
    std::optional<QString> m_renameAsked;
    bool m_onScreen = false;
    bool m_following = false;
    std::optional<PageKey> m_followedPage; // the page shown when this list last followed the model
    int m_laidBottom = 0;
};

} // namespace vellory
