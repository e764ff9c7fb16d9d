#include "ui/panels/mini_memo_row.h"


#include "model/app_model.h"
#include "songs/songs_model.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/newmemos/new_memo_marks.h"
#include "model/playing/playing_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

QString matchAtText(const QString &clock) { return QStringLiteral("Match at ") + clock; }
namespace {

QLabel *miniRowLabel(Face face, double points, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(appFont(face, points));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

void miniRowInk(QLabel *label, double opacity)
{
    keepColour(label, QPalette::WindowText, Theme::ink, opacity);
}

} // namespace

MiniMemoRow::MiniMemoRow(AppModel &model, const QString &memoID, std::optional<double> from, PanelTexts texts,
                         QWidget *parent)
    : QWidget(parent), m_model(model), m_memoID(memoID), m_from(from), m_texts(std::move(texts))
{
    // Its height is plain points; all else is set at the scale of now, and its makers make it
    // anew at another. Its texts (14, 12 and 13) and the 10 of padding around them grow with the
    // interface size like every other text: kept at plain points they would be the texts that
    // Large leaves small. The 46 of height holds both lines at Large.
    const double s = interfaceScale();
    const auto px = [s](double points) { return int(std::lround(points * s)); };
    setFixedHeight(rowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(px(10), 0, px(10), 0);
    row->setSpacing(px(10));
    m_play = new PlayButton(false, {}, 32 * s, [this] { pressPlay(); }, this);
    filmMark(m_play, ("mini:" + memoID).toUtf8().constData());
    row->addWidget(m_play, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(px(1));
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(px(6));
    m_title = miniRowLabel(Face::instrumentSansSemiBold, 14 * s, this);
    m_pill = new NewMemoPill(this);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    m_songLine = miniRowLabel(Face::instrumentSansRegular, 12 * s, this);
    column->addWidget(m_songLine);
    row->addLayout(column, 1);

    m_match = new Chip(QString(), Chip::Kind::suggestion, false, this);
    m_match->setToolTip(QStringLiteral("The match starts here. Play starts from it."));
    row->addWidget(m_match, 0, Qt::AlignVCenter);
    // The length's digits are of equal width, so the lengths of rows above each other line up.
    m_length = new EqualDigitsLabel(this);
    m_length->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
    row->addWidget(m_length, 0, Qt::AlignVCenter);

    // One element for assistive technology, holding its children.
    setAccessibleName(QStringLiteral("Memo"));
    connect(&model, &AppModel::changed, this, &MiniMemoRow::refresh);
    refresh();
}

MiniMemoRow::~MiniMemoRow()
{
    if (m_glow)
        m_glow->deleteLater();
}

std::optional<Memo> MiniMemoRow::memo() const
{
    const auto &memos = m_model.songs().memos();
    const auto found = memos.constFind(m_memoID);
    if (found == memos.constEnd())
        return std::nullopt;
    return *found;
}

QString MiniMemoRow::songLineName(const AppModel &model, const QString &memoID)
{
    for (const Song &song : model.songs().state().songs)
        if (song.memoIDs.contains(memoID))
            return song.name;
    return QStringLiteral("Loose");
}

std::optional<double> MiniMemoRow::playFrom(std::optional<double> from)
{
    if (!from || *from < matchChipFrom)
        return std::nullopt;
    return std::max(0.0, *from - 0.5);
}

bool MiniMemoRow::chipShown() const { return !m_match->isHidden(); }
QString MiniMemoRow::lengthText() const { return m_length->text(); }
QString MiniMemoRow::songLine() const { return m_songLine->text(); }

void MiniMemoRow::refresh()
{
    const std::optional<Memo> found = memo();
    // Not in the library: an empty row of no height.
    for (QWidget *child : {static_cast<QWidget *>(m_play), static_cast<QWidget *>(m_title),
                           static_cast<QWidget *>(m_songLine), static_cast<QWidget *>(m_length)})
        child->setVisible(found.has_value());
    setFixedHeight(found ? rowHeight : 0);
    if (!found) {
        m_pill->hide();
        m_match->hide();
        m_new = false;
        placeGlow();
        return;
    }
    const PlayerSeam &player = m_model.player();
    m_play->setPlaying(player.currentID() == found->id && player.playing());
    m_play->setTitle(found->title);
    m_title->setText(found->title);
    miniRowInk(m_title, 1.0);
    m_new = m_model.newMemos().isUnseen(found->id);
    m_pill->setVisible(m_new);
    const QString when = m_texts.dateTime ? m_texts.dateTime(found->date) : found->date.toString(Qt::ISODate);
    m_songLine->setText(songLineName(m_model, found->id) + QStringLiteral(", ") + when);
    miniRowInk(m_songLine, 0.7);
    const bool chip = playFrom(m_from).has_value();
    m_match->setVisible(chip);
    if (chip)
        m_match->setText(matchAtText(m_texts.clock ? m_texts.clock(*m_from) : QString()));
    m_length->setText(m_texts.clock ? m_texts.clock(found->duration) : QString());
    keepAccentColour(m_length, QPalette::WindowText);
    setAccessibleName(found->title);
    placeGlow();
}

void MiniMemoRow::pressPlay()
{
    const std::optional<Memo> found = memo();
    if (!found)
        return;
    const PlayerSeam &player = m_model.player();
    const bool playingNow = player.currentID() == found->id && player.playing();
    const std::optional<double> start = playFrom(m_from);
    // The plain toggle, and resuming the loaded memo where it was.
    if (!start || playingNow || player.currentID() == found->id) {
        m_model.playing().play(*found);
        return;
    }
    // From the match: the song's play is logged; the memo is not marked seen.
    m_model.playing().play(*found, *start);
}

void MiniMemoRow::placeGlow() { NewMemoGlow::keepBehind(m_glow, this, m_new, 8 * interfaceScale()); }

void MiniMemoRow::paintEvent(QPaintEvent *)
{
    if (!memo())
        return;
    // Every row of one size and look has the same ground: a list of them shares one picture.
    const QString key = QStringLiteral("minimemorow|%1|%2|%3")
                            .arg(interfaceScale())
                            .arg(Theme::card.in(this).rgba())
                            .arg(Theme::ink.in(this).rgba());
    QPainter painter(this);
    paintCachedFace(painter, this, key, [this](QPainter &p) { paintGround(p); });
}

void MiniMemoRow::paintGround(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const double radius = 8 * s;
    painter.fillPath(continuousRoundedRect(QRectF(rect()), radius), Theme::card.in(this));
    strokeInside(painter, QRectF(rect()), radius, 1.5 * s, Theme::ink.in(this));
}

void MiniMemoRow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeGlow();
}

void MiniMemoRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeGlow();
}

void MiniMemoRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeGlow();
}

void MiniMemoRow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_glow)
        m_glow->setShown(false);
}

} // namespace vellory
