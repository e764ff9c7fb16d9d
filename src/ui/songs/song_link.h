#pragma once
// The one-line name of the song a memo belongs to, opening that song's page when clicked; for
// a memo in no song a quiet word ("Loose") that does nothing. It owns no data: every redraw
// looks the memo up in the songs model, so a move or a rename shows at once.
#include "ui/design/art/kept_picture.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/tokens/fonts.h"

#include <QPoint>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;

class SongLink : public PlainWholeButton
{
    Q_OBJECT
public:
    struct Look
    {
        double size = 11;                 // points, already scaled by the caller
        BodyWeight weight = BodyWeight::medium;
        double opacity = 0.6;             // of the line colour for the song name at rest
        QString loose = QStringLiteral("Loose");
        std::optional<double> looseOpacity;
        QString place;                    // names the link's frame mark
    };

    SongLink(AppModel &model, const QString &memoID, Look look, QWidget *parent = nullptr);

    const QString &memoID() const { return m_memoID; }
    // The link stands for another memo now (a list reusing its row).
    void setMemoID(const QString &memoID);
    // The song the memo is in now, and its name; none in Loose ideas.
    std::optional<std::pair<QUuid, QString>> song() const;
    // The text shown now.
    QString shownText() const;
    bool hovering() const { return m_hovering; }
    // The name's colour now: the line colour at the rest or hover opacity.
    QColor textColour() const;

    // Read only by the self-checks: songs opened through any link, accepted hover-ins.
    static qint64 openCount();
    static qint64 hoverCount();
    // Set while a press on a link goes on and at its end: the row under it leaves that press.
    static bool &innerPressTaken();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void follow();
    // Publishes the link's frame mark while the memo is in a song, and none while it is not.
    void mark(bool inSong);
    void open();
    QFont font() const;

    AppModel &m_model;
    QString m_memoID;
    Look m_look;
    bool m_hovering = false;
    bool m_inSong = false;
    QString m_markName; // the mark published now; empty: none
    std::optional<QPointF> m_pressAt;
    KeptPicture m_picture; // the name as drawn, kept per text, colour and font
};

} // namespace vellory
