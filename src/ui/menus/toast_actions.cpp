/*
 * Draws the toast's capsule buttons and keeps their visibility in step with the model. The model
 * holds the action; the text shown is passed in separately, and a button appears when the two
 * match and its target is still available. Refreshing runs at construction, on a new text and
 * whenever the model reports a change. A click reads the action from the model again, so the
 * buttons themselves store nothing about it.
 */
#include "ui/menus/toast_actions.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/study/demo_actions.h"
#include "platform/assert_main_thread.h"
#include "study/demo_player.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
QFont toastButtonFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }
} // namespace

ToastButtonStyle::ToastButtonStyle(const QString &label, const QString &help, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setToolTip(help);
    setAccessibleName(label);
    // Reachable with Tab, while a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    handPointer(this);
}

QColor ToastButtonStyle::ink(const QWidget *context) { return Theme::paper.in(context); }

QSize ToastButtonStyle::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(toastButtonFont());
    // Padding is 10 × s at each side and 4 × s above and below. Rounding up keeps the label from
    // being cut: at scale 1 a text 60.3 wide gives 81.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 20 * s)), int(std::ceil(metrics.height() + 8 * s)));
}

void ToastButtonStyle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const QColor colour = ink(this);
    const QRectF capsule = QRectF(rect());
    const double radius = capsule.height() / 2;
    QColor fill = colour;
    fill.setAlphaF(isDown() ? 0.3 : 0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);
    QColor outline = colour;
    outline.setAlphaF(0.7);
    const double line = 1.2 * s;
    painter.setPen(QPen(outline, line));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the outline is drawn half a line width inside the edge; at
    // scale 1 that is 0.6, which keeps the whole 1.2 stroke within the widget.
    const QRectF inner = capsule.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    // The focus ring follows the outline's path but is thicker and fully opaque.
    if (hasFocus()) {
        QPen ring(colour, 2 * s);
        painter.setPen(ring);
        painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }
    painter.setFont(toastButtonFont());
    painter.setPen(colour);
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text());
}

ToastActions::ToastActions(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_openSong(new ToastButtonStyle(QStringLiteral("Open song"), QStringLiteral("Go to the song"), this)),
      m_play(new ToastButtonStyle(QStringLiteral("Play"), QStringLiteral("Play the demo"), this)),
      m_undo(new ToastButtonStyle(QStringLiteral("Undo"), QStringLiteral("Put it back as it was"), this))
{
    setObjectName(QStringLiteral("ToastActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::lround(8 * interfaceScale())));
    for (ToastButtonStyle *button : {m_openSong, m_play, m_undo})
        row->addWidget(button, 0, Qt::AlignVCenter);
    connect(m_openSong, &QAbstractButton::clicked, this, [this] {
        // Copied before the clearing below, which empties the action held by the model.
        const std::optional<ToastAction> action = m_model.connectionsUI().toastAction();
        clearActionAndToast();
        if (action && action->songID)
            m_model.openSong(*action->songID, true);
    });
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        const std::optional<ToastAction> action = m_model.connectionsUI().toastAction();
        // The demo is also looked up before the action is cleared, and is empty when it can no
        // longer be found; the toast then still goes but nothing plays.
        const std::optional<Demo> demo = action && action->playDemo ? m_model.demoActions().demo(*action->playDemo)
                                                                   : std::nullopt;
        clearActionAndToast();
        // Playback starts on the next turn of the event loop, after the click has been handled.
        // The model is the timer's context, so the call is dropped if the model is destroyed
        // first, and the demo is held by value.
        if (demo)
            QTimer::singleShot(0, &m_model, [model = &m_model, demo = *demo] { model->demoActions().player().play(demo, 0); });
    });
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        // Unlike the other two buttons, this one leaves the action and toast alone and passes the
        // token on.
        const std::optional<ToastAction> action = m_model.connectionsUI().toastAction();
        if (action && action->token)
            m_model.cornerCards().undoFromToast(*action->token);
    });
    connect(&m_model, &AppModel::changed, this, &ToastActions::refresh);
    // No text has been set yet, so this first pass hides all three buttons.
    refresh();
}

void ToastActions::followScale()
{
    layout()->setSpacing(int(std::lround(8 * interfaceScale())));
    // The size hints depend on the interface scale, so the layout must be told to ask for them
    // again.
    for (ToastButtonStyle *button : {m_openSong, m_play, m_undo})
        button->updateGeometry();
    layout()->invalidate();
}

void ToastActions::setText(const std::optional<QString> &text)
{
    assertMainThread();
    m_text = text;
    refresh();
}

void ToastActions::clearActionAndToast()
{
    // Both are cleared together, so no action is left behind to match a later toast with the same
    // text.
    m_model.connectionsUI().setToastAction(std::nullopt);
    m_model.cornerCards().setToast(std::nullopt);
}

void ToastActions::refresh()
{
    assertMainThread();
    const std::optional<ToastAction> &action = m_model.connectionsUI().toastAction();
    // An action belongs to the toast whose text it carries. If it holds "Moved" while the toast
    // reads "Copied", nothing matches and all buttons hide; the same happens when either is
    // absent.
    const bool matches = action && m_text && action->text == *m_text;
    // The song may have gone since the toast appeared, so its ID is looked for in the current list
    // before the button is offered.
    const QList<Song> &songs = m_model.songs().state().songs;
    const bool song = matches && action->songID
                      && std::any_of(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == *action->songID; });
    const bool demo = matches && action->playDemo && m_model.demoActions().demo(*action->playDemo).has_value();
    const bool undo = matches && action->token.has_value();
    m_openSong->setVisible(song);
    m_play->setVisible(demo);
    m_undo->setVisible(undo);
    // Hidden buttons take no room in the layout, so the row is resized to fit those left.
    adjustSize();
}

int ToastActions::shownCount() const
{
    // Asks whether a button was hidden explicitly, since isVisible() would also be false while the
    // row's parent is not on screen.
    return int(!m_openSong->isHidden()) + int(!m_play->isHidden()) + int(!m_undo->isHidden());
}

} // namespace vellory
