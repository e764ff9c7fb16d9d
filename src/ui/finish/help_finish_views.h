#pragma once
// The "Help me finish" button of a song page and the side panel it opens: for each part the
// song lacks, the memos that could fill it; on request more that sound like the song. Each
// row plays its memo, takes it into the song, or hides it for this song for good.
#include "library/memo.h"
#include "study/help_finish.h"
#include "ui/menus/brand_menu_item.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <functional>
#include <optional>

class QLabel;

namespace vellory {

class HelpFinishButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit HelpFinishButton(QWidget *parent = nullptr);
    // The ideas of the part sections; no badge for none.
    void setCount(int count);
    int count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
};

class HelpFinishPanel : public QScrollArea
{
    Q_OBJECT
public:
    struct Source
    {
        std::function<std::optional<Memo>(const QString &memoID)> memo;
        std::function<QString(const QUuid &songID)> songName;
        std::function<bool(const QString &memoID)> loaded;  // the player holds the memo
        std::function<bool(const QString &memoID)> playing; // and plays it
        std::function<void(const Memo &)> play;
        std::function<void(const HelpFinish::Idea &)> take;      // into the panel's song
        std::function<void(const HelpFinish::Idea &)> notThisOne;
        std::function<void()> close;
        // The memo's own right-click rows, as the memo lists offer them with no song given.
        std::function<BrandMenuItems(const Memo &)> memoMenu;
    };

    HelpFinishPanel(Source source, QWidget *parent = nullptr);
    // Shows the song's ideas; "Show me more" closes again when the song changes.
    void show(const QUuid &songID, const HelpFinishIdeas &ideas);
    bool showsMore() const { return m_showsMore; }
    void setShowsMore(bool on);
    QWidget *content() const { return widget(); }

private:
    void rebuild();
    QWidget *row(const HelpFinish::Idea &idea, QWidget *parent);

    Source m_source;
    QUuid m_song;
    HelpFinishIdeas m_ideas;
    bool m_showsMore = false;
};

} // namespace vellory
