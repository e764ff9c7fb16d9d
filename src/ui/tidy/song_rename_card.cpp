#include "ui/tidy/song_rename_card.h"

#include "songs/song_renames.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory {

SongRenameCard::SongRenameCard(SongRenames &renames, std::function<QString(const QUuid &)> songName,
                               std::function<void(const QUuid &, const QString &)> update, QWidget *parent)
    : QWidget(parent), m_renames(renames), m_songName(std::move(songName))
{
    const double s = interfaceScale();
    setMaximumWidth(int(340 * s));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(14 * s), int(12 * s), int(14 * s), int(12 * s));
    column->setSpacing(int(10 * s));
    m_question = new QLabel(this);
    m_question->setFont(appFont(Face::instrumentSansBold, 15 * s));
    m_question->setWordWrap(true);
    column->addWidget(m_question);
    auto *row = new QHBoxLayout;
    row->setSpacing(int(10 * s));
    row->addStretch(1);
    m_notNow = new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary, true, this);
    m_notNow->setToolTip(QStringLiteral("Leave the memo names as they are"));
    m_update = new BrandButton(QStringLiteral("Update"), BrandButton::Style::primary, true, this);
    m_update->setToolTip(QStringLiteral("Swap the old song name for the new one in each memo's name"));
    row->addWidget(m_notNow);
    row->addWidget(m_update);
    column->addLayout(row);

    filmMark(this, "songrename:card");
    filmMark(m_question, "songrename:question");
    filmMark(m_notNow, "songrename:notnow");
    filmMark(m_update, "songrename:update");
    connect(m_notNow, &QAbstractButton::clicked, this, [this] { m_renames.setAsking(std::nullopt); });
    connect(m_update, &QAbstractButton::clicked, this, [this, update = std::move(update)] {
        const auto ask = m_renames.asking();
        m_renames.setAsking(std::nullopt);
        if (ask && update)
            update(ask->songID, ask->oldName);
    });
    connect(&m_renames, &SongRenames::askingChanged, this, [this] { refresh(m_onSongs); });
    refresh(true);
}

QString SongRenameCard::question(int count, const QString &name)
{
    return QStringLiteral("Update ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" memo name to ") : QStringLiteral(" memo names to ")) + name +
           QStringLiteral("?");
}

QString SongRenameCard::applyLine(int count)
{
    return QStringLiteral("Apply to ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" memo") : QStringLiteral(" memos"));
}

QString SongRenameCard::text() const { return m_question->text(); }

void SongRenameCard::refresh(bool onSongsScreen)
{
    m_onSongs = onSongsScreen;
    const auto &ask = m_renames.asking();
    const bool shown = ask && onSongsScreen && m_songName && m_songName(ask->songID) == ask->newName;
    setVisible(shown);
    if (shown) {
        m_question->setText(question(ask->count, ask->newName));
        adjustSize();
    }
}

void SongRenameCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 14 * s), Theme::card.in(this));
    strokeInside(painter, QRectF(rect()), 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
