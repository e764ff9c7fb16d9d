#pragma once
// The page of one song: a band in the song's colour with its name, an info block under it and
// the song's memos in sections, over the page colour washed with the song's colour. The same
// page serves Loose ideas and, under a back button, the special pages. A page pinned to a song
// stays on it; unpinned it follows the selected song.
#include "model/app_model.h"
#include "model/parts/part_records.h"
#include "model/song_memo_sorts.h"
#include "ui/design/controls/elided_label.h"
#include "ui/design/tokens/dynamic_colour.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/songpage/song_page_host.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QUuid>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vellory {

class FinishStrip;
class TabularText;
class HearAsSongButton;
class HelpFinishButton;
class HookChip;
struct MemoListSection;
class SongHeadingBand;

class SongDetail : public QWidget
{
    Q_OBJECT
public:
    SongDetail(AppModel &model, std::optional<QUuid> pinned, SongPageHost &host, QWidget *parent = nullptr);

    std::optional<QUuid> shownSongID() const;
    bool pinnedSongGone() const;
    std::optional<SongColour> shownSongColour() const;
    // The line over an empty page, or nothing.
    std::optional<QString> emptyLine() const;
    // The memo sections of `memos` in the song's chosen order.
    QList<MemoSection> sections(const QList<Memo> &memos) const;
    // The ids of `memos` still waiting to be sorted, on the Loose ideas page only.
    QStringList waitingAmong(const QList<Memo> &memos) const;
    static QList<MemoSection> sortedSections(QList<MemoSection> base, SongMemoSort order);

    // On Loose ideas: the memos that might belong to a song, in list order; none elsewhere.
    QList<Memo> suggested(const QList<Memo> &memos) const;
    bool onlySuggested() const { return m_onlySuggested; }
    void setOnlySuggested(bool on);
    QAbstractButton *filterButton() const { return m_filter; }

    SongHeadingBand *band() const { return m_band; }
    QWidget *memoList() const { return m_list; }
    // The pick-to-finish strip under the heading, on an ordinary song's page; it takes room
    // only while the song is the picked one and not finished.
    FinishStrip *finishStrip() const { return m_strip; }
    // The finished heading of the info block, while the song is finished.
    QWidget *finishedHeading() const { return m_finishedHeading; }
    // The chip offering the line the song's memos keep singing as its name, while there is
    // one and the name is not being edited.
    HookChip *hookChip() const { return m_hookChip; }

    // The song whose page was drawn last; read by the diagnostics' response probe.
    static std::optional<QUuid> &songPageShownID();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void rebuild();
    // The list's sections for the memos the page shows of `memos`.
    QList<MemoListSection> listedFor(const QList<Memo> &memos) const;
    // The same memos with other details (read again from the library): the summary and the
    // list show them as they are now, the list keeping its place and state.
    void followMemoDetails(const QList<Memo> &memos);
    // The song's memo order changed: the list lists them anew, keeping its place and state.
    void followMemoOrder();
    // The progress line the shown song would show now; empty where none shows.
    QString needsNow() const;
    void shownSongChanged();
    void refreshStrip();
    void refreshHook();
    // The page's ground, handed down so that what fades into the page fades into its wash.
    void settleGround();
    // The rows padded by the page margin take the margin the page width gives now.
    void followSides();

    AppModel &m_model;
    std::optional<QUuid> m_pinned;
    SongPageHost &m_host;
    QVBoxLayout *m_column;
    SongHeadingBand *m_band = nullptr;
    QWidget *m_info = nullptr;
    QHBoxLayout *m_summaryRow = nullptr;
    QWidget *m_summary = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_special = nullptr;
    FinishStrip *m_strip = nullptr;
    QWidget *m_finishedHeading = nullptr;
    QWidget *m_hookSlot = nullptr;
    HookChip *m_hookChip = nullptr;
    bool m_builtFinished = false;
    QString m_builtNeeds; // the progress line as built: a part given to a memo changes it
    std::optional<QUuid> m_builtFor;
    QStringList m_builtMemos;
    QList<Memo> m_builtDetails; // the shown song's memos as the page shows them
    QStringList m_builtSuggested;
    QStringList m_builtWaiting; // the shown Loose ideas memos still waiting to be sorted
    bool m_onlySuggested = false;
    QAbstractButton *m_filter = nullptr;
    bool m_builtGone = false;
    QList<QPointer<QLayout>> m_sided; // the rows built with the page margin at both sides
    // The wash turning from one colour to the next: the ground as it was and where it goes.
    QVariantAnimation *m_washMotion = nullptr;
    DynamicColour m_washFrom;
    std::optional<DynamicColour> m_washTo;
    bool m_washSet = false; // the ground has been given at least once
};

// The coloured band at the top of a song page: the way back, the name (a click opens the
// song's notes, a double click renames it in place) with its buttons and the memo count.
class SongHeadingBand : public QWidget
{
    Q_OBJECT
public:
    SongHeadingBand(AppModel &model, const QUuid &songID, QWidget *parent = nullptr);

    static QColor bandColour(const std::optional<SongColour> &colour, const QWidget *context);
    static QString countText(qsizetype memos);

    ElidedLabel *nameLabel() const { return m_name; }
    QLineEdit *nameField() const { return m_field; }
    TabularText *countLabel() const { return m_count; }
    void refresh();
    void nameClicked(int count);
    // A press on the name moved 6 points: the song goes out as a folder of copies.
    void nameDragged();
    // The band's right-click rows: the song's menu; none for Loose ideas.
    BrandMenuItems headingMenuItems() const;
    QAbstractButton *helpFinishButton() const;
    HearAsSongButton *hearButton() const { return m_hear; }
    void submitName();
    void escapeName();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor textColour() const;
    bool isLoose() const;

    AppModel &m_model;
    QUuid m_songID;
    ElidedLabel *m_name;
    QLineEdit *m_field;
    TabularText *m_count;
    QWidget *m_songButtons = nullptr;
    QWidget *m_finished = nullptr;
    QWidget *m_actions = nullptr;
    HelpFinishButton *m_helpFinish = nullptr;
    HearAsSongButton *m_hear = nullptr;
    QWidget *m_sort = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_wasRenaming = false;
    // A click on the name waiting out the double-click time before its panel comes as a sheet.
    bool m_panelWaits = false;
};

} // namespace vellory
