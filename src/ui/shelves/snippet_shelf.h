#pragma once
// The "Snippets" section at the foot of a song's page: the song's snippets as cards in its own
// snippet order (reordered by dragging them along the shelf), "Play all", "Export snippets",
// the demo button ("Build a demo" or "Find my best takes"), the tip and the demo jobs'
// message and progress, and the song's demos. Everything shown comes from the app model, the
// marks and the demo jobs; the shelf only clears the song's message by two rules. Main thread.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vellory {

class AppModel;
class BrandButton;
class BuildingDemoCard;
class DemoCard;
class SnippetCard;
class ShelfDropDelegate;

// Whether a song's page has a shelf: an ordinary song with a memo always; otherwise (no
// memos, Loose ideas, a special page) two or more memos, a snippet or a demo.
bool showsSnippetShelf(const QUuid &songID, AppModel &model);

class SnippetShelf : public QWidget
{
    Q_OBJECT
public:
    SnippetShelf(AppModel &model, const QUuid &songID, QWidget *parent = nullptr);
    ~SnippetShelf() override;

    const QUuid &songID() const { return m_songID; }
    // Reads the model again now (normally coalesced after each change).
    void refresh();

    QList<SnippetCard *> cards() const;
    QList<DemoCard *> demoCards() const;
    QWidget *snippetArea() const;
    BrandButton *playAllButton() const { return m_playAll; }
    BrandButton *exportButton() const { return m_export; }
    BrandButton *demoButton() const { return m_demo; }
    QLabel *tipLabel() const { return m_tip; }
    QLabel *messageLabel() const { return m_message; }
    BuildingDemoCard *progressCard() const { return m_progress; }
    bool endTargeted() const { return m_endTargeted; }

    // Asks for a folder (the folder panel, starting in Music) and exports into it. Tests put
    // their own chooser in place; it answers the folder, or nothing for Cancel.
    void askExportFolder();
    static std::function<std::optional<QString>(QWidget *parent, const QString &message)> &folderChooser();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    class Area;
    void scheduleRefresh();
    void shownChanged(const QList<QUuid> &ids);
    void leaveScreen();

    QPointer<AppModel> m_model;
    QUuid m_songID;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    BrandButton *m_playAll = nullptr;
    BrandButton *m_export = nullptr;
    BrandButton *m_demo = nullptr;
    QLabel *m_tip = nullptr;
    QLabel *m_message = nullptr;
    BuildingDemoCard *m_progress = nullptr;
    Area *m_area = nullptr;
    QWidget *m_demoArea = nullptr;
    QHash<QUuid, SnippetCard *> m_cards;
    QList<QUuid> m_order;
    QHash<QUuid, DemoCard *> m_demoCards;
    QList<QUuid> m_demoOrder;
    std::optional<QList<QUuid>> m_shownIDs;
    bool m_refreshQueued = false;
    bool m_endTargeted = false;
    bool m_demoFinds = false;
    int m_lastHeight = -1;
};

} // namespace vellory
