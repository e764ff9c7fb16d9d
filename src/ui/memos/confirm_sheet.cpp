/*
 * Builds two question sheets from the same helpers, which lay out the column, make the texts and
 * wire the answers. confirmButtons gives one pair of callbacks to both the buttons and a key
 * filter, so mouse and keyboard lead to the same work. ConfirmSheet only reports the answer to its
 * caller, while RemoveConfirmSheet acts on the app model: either answer clears the pending
 * request, and only yes goes on to remove. Sizes are worked out once, in the constructors.
 */
#include "ui/memos/confirm_sheet.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/remove_texts.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "ui/building/building_parts.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Layouts take whole pixels, and halves round up: 26 at a scale of 1.25 is 32.5 and becomes 33.
int confirmPx(double design) { return int(std::lround(design * interfaceScale())); }

// The frame both sheets share: 420 wide, 26 inside, 14 between the parts.
QVBoxLayout *confirmFrame(QWidget *sheet)
{
    // The fixed width leaves 420 - 2 * 26 = 368 for the texts at scale 1, so a longer line makes
    // the sheet taller, not wider.
    sheet->setFixedWidth(confirmPx(420));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(confirmPx(26), confirmPx(26), confirmPx(26), confirmPx(26));
    column->setSpacing(confirmPx(14));
    return column;
}

BuildText *confirmText(const QString &text, Face face, double size, bool heading)
{
    // Made without a parent; the sheet becomes its owner when the column takes it in.
    auto *label = new BuildText(text, face, size);
    label->setWraps(true);
    if (heading)
        markAsHeading(label);
    return label;
}

// Return answers yes and Esc no, from wherever in the sheet the key was pressed.
class ConfirmKeys : public QObject
{
public:
    ConfirmKeys(QObject *parent, std::function<void()> no, std::function<void()> yes)
        : QObject(parent), m_no(std::move(no)), m_yes(std::move(yes))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The cast below holds only for key events, so every other type leaves here untouched.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_yes();
            // A key the focused child does not take climbs to the sheet, where this filter meets
            // it. True ends the climb, so nothing further out hears the same key.
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_no();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_no;
    std::function<void()> m_yes;
};

// Cancel then the action at the trailing edge; Return and Esc answer as the buttons do.
void confirmButtons(QWidget *sheet, QVBoxLayout *column, BrandButton *cancel, BrandButton *action,
                    const std::function<void()> &onCancel, const std::function<void()> &onAction)
{
    column->addSpacing(confirmPx(6));
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(confirmPx(10));
    row->addStretch(1);
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    row->addWidget(action, 0, Qt::AlignVCenter);
    column->addWidget(buttons);
    // With the sheet as context, the connection ends when the sheet is destroyed, so a callback
    // that captured it is not called afterwards.
    QObject::connect(cancel, &QAbstractButton::clicked, sheet, onCancel);
    QObject::connect(action, &QAbstractButton::clicked, sheet, onAction);
    // The filter is a child of the sheet and goes with it. It keeps its own copies of both
    // callbacks.
    sheet->installEventFilter(new ConfirmKeys(sheet, onCancel, onAction));
}

} // namespace

ConfirmSheet::ConfirmSheet(const QString &title, const QString &line, const QString &action, const QString &cancel,
                           bool red, std::function<void(bool)> answer, QWidget *parent)
    : QWidget(parent), m_title(confirmText(title, Face::instrumentSansBold, 20, true)),
      m_cancel(new BrandButton(cancel, BrandButton::Style::secondary, true)),
      m_action(new BrandButton(action, BrandButton::Style::primary, true))
{
    setObjectName(QStringLiteral("ConfirmSheet"));
    QVBoxLayout *column = confirmFrame(this);
    column->addWidget(m_title);
    column->addWidget(confirmText(line, Face::instrumentSansRegular, 14, false));
    // The colour is looked up once, as it stands for this sheet during construction.
    if (red)
        setAccentOverride(m_action, Theme::danger.in(this));
    // Each lambda holds a copy of answer, as the parameter is gone once the constructor returns.
    confirmButtons(this, column, m_cancel, m_action, [answer] { answer(false); }, [answer] { answer(true); });
    // Focus set before the sheet is shown is kept by Qt until it appears, so the keyboard starts
    // at the action and not at Cancel.
    m_action->setFocus();
}

QString ConfirmSheet::title() const { return m_title->text(); }

void ConfirmSheet::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), Theme::panel.in(this)); }

RemoveConfirmSheet::RemoveConfirmSheet(AppModel &model, const RemoveRequest &request, QWidget *parent)
    : QWidget(parent), m_model(model), m_request(request), m_title(nullptr),
      m_dontAsk(new BrandCheckbox(QStringLiteral("Don't ask again"), false)),
      m_cancel(new BrandButton(QStringLiteral("Cancel"), BrandButton::Style::secondary, true)),
      m_remove(new BrandButton(QStringLiteral("Remove"), BrandButton::Style::primary, true))
{
    setObjectName(QStringLiteral("RemoveConfirmView"));
    std::optional<QString> one;
    // A title is looked up only for a single memo. With three ids, or one id the library does not
    // hold, `one` stays empty and the heading is made from the count alone.
    if (request.memoIDs.size() == 1)
        for (const Memo &memo : model.songs().allMemos())
            if (memo.id == request.memoIDs.first())
                one = memo.title;
    // Made here and not in the initialiser list because its wording needs the lookup above.
    m_title = confirmText(removeConfirmTitle(int(request.memoIDs.size()), one), Face::instrumentSansBold, 20, true);
    QVBoxLayout *column = confirmFrame(this);
    column->addWidget(m_title);
    column->addWidget(confirmText(QStringLiteral("The original stays safe where it is. Nothing is deleted."),
                                  Face::instrumentSansRegular, 14, false));
    column->addSpacing(confirmPx(2));
    column->addWidget(m_dontAsk, 0, Qt::AlignLeft);
    filmMark(m_dontAsk, "remove:dontask");
    filmMark(m_remove, "remove:go");
    m_cancel->setToolTip(QStringLiteral("Keep it"));
    m_remove->setToolTip(QStringLiteral("Take it out of Vellory. The original stays where it is."));
    setAccentOverride(m_remove, Theme::danger.light());
    confirmButtons(this, column, m_cancel, m_remove, [this] { cancel(); }, [this] { remove(); });
    // Gives the sheet as a whole the question as its name for screen readers.
    setAccessibleName(m_title->text());
    m_remove->setFocus();
}

QString RemoveConfirmSheet::title() const { return m_title->text(); }

// Clears the pending request and does nothing else: the tick in the box is not written, so
// cancelling never changes the preference.
void RemoveConfirmSheet::cancel() { m_model.songsPage().setRemoveRequest(std::nullopt); }

void RemoveConfirmSheet::remove()
{
    // Whatever is needed after the request is cleared is copied into locals here. Past that point
    // no member may be read, neither m_request nor the box nor m_model itself.
    const QStringList ids = m_request.memoIDs;
    const bool dontAsk = m_dontAsk->isOn();
    AppModel &model = m_model;
    // The sheet goes first; this widget may be gone once the request is cleared.
    model.songsPage().setRemoveRequest(std::nullopt);
    // Written only when the box is ticked; an unticked box leaves the stored preference as it was.
    if (dontAsk)
        model.defaults().setValue(QStringLiteral("askBeforeRemoving"), false);
    model.songsPage().removeFromApp(ids);
}

void RemoveConfirmSheet::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), Theme::panel.in(this)); }

} // namespace vellory
