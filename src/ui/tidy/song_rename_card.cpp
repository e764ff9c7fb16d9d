/*
 * Asks whether a song's new name should go into its memos' names, and keeps the card's size and
 * visibility in step with that offer. Both buttons clear the offer in SongRenames, and Update then
 * runs the callback with the song and its old name. A change of offer, or a caller reporting the
 * screen, leads to refresh(), which checks the offer against the song's current name and chooses
 * between entering, leaving and hiding at once. The width comes from the question's text, and the
 * height from that width.
 */
#include "ui/tidy/song_rename_card.h"
#include "ui/tidy/tidy_close_button.h"

#include "songs/song_renames.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The card stands at its hinted width in the corner's stack however wide the stack is, while
// the stack asks the card's height for the stack's own width: the column answers for the
// width the card is given.
class HintedWidthColumn : public QVBoxLayout
{
public:
    // The width is asked for through a callback at each query, as it changes with the question.
    HintedWidthColumn(QWidget *card, std::function<int()> hintedWidth)
        : QVBoxLayout(card), m_hintedWidth(std::move(hintedWidth))
    {}
    // If the stack asks for 600 while the card is hinted at 340, the answer is the height at 340;
    // asked for 200, it is the height at 200.
    int heightForWidth(int width) const override { return QVBoxLayout::heightForWidth(std::min(width, m_hintedWidth())); }

private:
    std::function<int()> m_hintedWidth;
};

} // namespace

SongRenameCard::SongRenameCard(SongRenames &renames, std::function<QString(const QUuid &)> songName,
                               std::function<void(const QUuid &, const QString &)> update, QWidget *parent)
    : QWidget(parent), m_renames(renames), m_songName(std::move(songName)),
      m_motion(*this, {kSoftSpringMs, softSpring()}, {120, easeOut()})
{
    const double s = interfaceScale();
    setMaximumWidth(int(340 * s));
    auto *column = new HintedWidthColumn(this, [this] { return hintedWidth(); });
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
        // A copy, taken before the offer is cleared on the next line, so the song and old name are
        // still there for the callback.
        const auto ask = m_renames.asking();
        m_renames.setAsking(std::nullopt);
        if (ask && update)
            update(ask->songID, ask->oldName);
    });
    connect(&m_motion, &CornerCardMotion::gone, this, &SongRenameCard::gone);
    // A changed offer says nothing about the screen, so the last one reported is used again.
    connect(&m_renames, &SongRenames::askingChanged, this, [this] { refresh(m_onSongs); });
    refresh(true);
}

double SongRenameCard::opacity() const { return m_motion.opacity(); }

double SongRenameCard::slideOffset() const { return m_motion.slideOffset(); }

void SongRenameCard::seekMotion(int ms) { m_motion.seek(ms); }

void SongRenameCard::finishMotion() { m_motion.finish(); }

QString SongRenameCard::question(int count, const QString &name)
{
    // Only 1 takes the singular, so a count of 0 reads "memo names" too.
    return QStringLiteral("Update ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" memo name to ") : QStringLiteral(" memo names to ")) + name +
           QStringLiteral("?");
}

QString SongRenameCard::applyLine(int count)
{
    return QStringLiteral("Apply to ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" memo") : QStringLiteral(" memos"));
}

// Checks the wording and the remembering rule against fixed examples, giving false at the first
// rule example that fails.
bool renamedSongQuestionExamplesHold(const std::function<bool(const QString &name)> &worthRemembering)
{
    const auto worth = worthRemembering ? worthRemembering : [](const QString &name) { return isWorthRemembering(name); };
    // Each name stands with the answer expected for it: "New song 2" must be kept, while "New
    // song" and "new_song" must not.
    const std::pair<const char *, bool> names[] = {
        {"Blue Moon", true}, {"Sun", true}, {"New song 2", true}, {"New song", false},
        {"new_song", false}, {"A b", false}, {"  ", false},
    };
    for (const auto &[name, kept] : names)
        if (worth(QString::fromUtf8(name)) != kept)
            return false;
    return SongRenameCard::question(1, QStringLiteral("Blue Moon")) == QStringLiteral("Update 1 memo name to Blue Moon?")
           && SongRenameCard::question(2, QStringLiteral("Blue Moon")) == QStringLiteral("Update 2 memo names to Blue Moon?")
           && SongRenameCard::applyLine(1) == QStringLiteral("Apply to 1 memo")
           && SongRenameCard::applyLine(3) == QStringLiteral("Apply to 3 memos");
}

QString SongRenameCard::text() const { return m_question->text(); }

int SongRenameCard::hintedWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    // A pixel over the line's advance, so a question that fits is never wrapped by rounding.
    const int oneLine = m_question->fontMetrics().horizontalAdvance(m_question->text()) + 1;
    return std::min(std::max(oneLine + margins.left() + margins.right(), layout()->minimumSize().width()),
                    maximumWidth());
}

QSize SongRenameCard::sizeHint() const
{
    const int width = hintedWidth();
    return {width, layout()->totalHeightForWidth(width)};
}

void SongRenameCard::refresh(bool onSongsScreen)
{
    const bool wasOnSongs = m_onSongs;
    m_onSongs = onSongsScreen;
    const auto &ask = m_renames.asking();
    // An offer whose song has since been renamed again no longer matches and is not shown; nor is
    // any offer when there is no songName to ask.
    const bool shown = ask && onSongsScreen && m_songName && m_songName(ask->songID) == ask->newName;
    if (!shown) {
        // The offer itself went while in view: it leaves as it came. Leaving the page, or a
        // card never seen, just hides.
        if (m_shownID && wasOnSongs && onSongsScreen)
            m_motion.leave();
        else if (!m_motion.leaving() || !onSongsScreen)
            m_motion.hideNow();
        // Forgetting the id lets the same offer come in afresh when the songs screen returns.
        m_shownID.reset();
        return;
    }
    m_question->setText(question(ask->count, ask->newName));
    // The hint follows the question: the stack asks again.
    updateGeometry();
    // The size is settled before enter(), whose slide distance is reckoned from the card's width.
    adjustSize();
    if (m_motion.leaving() || m_shownID != ask->id) {
        m_shownID = ask->id;
        m_motion.enter();
        return;
    }
    // The offer already on show keeps its place and any motion bringing it in; only its words and
    // size were renewed.
    setVisible(true);
}

void SongRenameCard::paintEvent(QPaintEvent *)
{ paintTidyCornerCard(*this); }

} // namespace vellory
