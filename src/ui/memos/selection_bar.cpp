/*
 * Shows the count of ticked memos and acts on all of them at once. The bar keeps no selection of
 * its own: both buttons read the ticked IDs from the model when clicked. The model's changed
 * signal leads to refresh, which rewrites the count and the star button's wording.
 */
#include "ui/memos/selection_bar.h"

#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_model.h"
#include "songs/songs_model.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/menus/song_menus.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
int selectionBarPx(double design) { return int(std::lround(design * interfaceScale())); }
} // namespace

QString SelectionBar::countText(bool ticking, int count)
{
    return ticking ? QStringLiteral("%1 selected").arg(count) : QStringLiteral("nothing selected");
}

SelectionBar::SelectionBar(AppModel &model, SongMenuModel &songs, QWidget *parent)
    : QWidget(parent), m_model(model), m_songs(songs),
      m_star(new BrandButton(QStringLiteral("Star"), BrandButton::Style::secondary, true)),
      m_move(new BrandButton(QStringLiteral("Move to"), BrandButton::Style::primary, true))
{
    setObjectName(QStringLiteral("SelectionBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(selectionBarPx(20), selectionBarPx(6), selectionBarPx(12), selectionBarPx(8));
    row->setSpacing(selectionBarPx(10));
    row->addStretch(1);
    // The buttons were made without a parent; adding them to this widget's layout makes the bar
    // their owner.
    row->addWidget(m_star);
    row->addWidget(m_move);
    m_move->setToolTip(QStringLiteral("Move them into a song"));
    filmMark(m_move, "tickbar:move");
    connect(m_star, &QAbstractButton::clicked, this, [this] {
        // A mixed selection is starred first: with 3 memos ticked and 2 of them starred,
        // allStarred is false, so all 3 get the star. Only the next click takes it away.
        m_model.relations().takesModel().setStarred(!allStarred(), m_model.songs().selectedMemoIDs());
    });
    connect(m_move, &QAbstractButton::clicked, this, [this] {
        // A song is passed as the one on show only while the songs tab has a song's page open;
        // elsewhere the menu gets none.
        const std::optional<QUuid> showing =
            m_model.tab() == AppTab::songs && m_model.showingSongPage() ? m_model.songs().selectedSongID() : std::nullopt;
        song_menus::openMoveToMenu(m_songs, m_model.songs().selectedMemoIDs(), showing, window());
    });
    connect(&m_model, &AppModel::changed, this, &SelectionBar::refresh);
    refresh();
}

bool SelectionBar::allStarred() const
{
    const QSet<QString> &ids = m_model.songs().selectedMemoIDs();
    TakesModel &takes = m_model.relations().takesModel();
    // all_of is true for an empty set, so the emptiness test keeps the button at "Star" when
    // nothing is ticked.
    return !ids.isEmpty() && std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return takes.hasBestTakeStar(id); });
}

void SelectionBar::refresh()
{
    const QString count = countText(m_model.memoListArea().ticking(), int(m_model.songs().selectedMemoIDs().size()));
    if (count != m_count) {
        m_count = count;
        setAccessibleName(count);
        update();
    }
    // Set on each refresh, outside the count test, because stars can change while the count stays
    // the same.
    m_star->setText(allStarred() ? QStringLiteral("Unstar") : QStringLiteral("Star"));
}

QSize SelectionBar::sizeHint() const { return QSize(selectionBarPx(560), selectionBarPx(48)); }

void SelectionBar::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The face gives up 3 × s at the right and bottom to leave room for the hard shadow inside the
    // widget.
    const QRectF face = QRectF(rect()).adjusted(0, 0, -3 * s, -3 * s);
    paintHardShadow(p, this, face, 3 * s, 12 * s);
    p.fillPath(continuousRoundedRect(face, 12 * s), Theme::raisedCard.in(this));
    strokeInside(p, face, 12 * s, 1.5 * s, Theme::ink.in(this));
    p.setFont(appFont(Face::instrumentSansBold, 14 * s));
    p.setPen(Theme::ink.in(this));
    p.drawText(face.adjusted(20 * s, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_count);
}

} // namespace vellory
