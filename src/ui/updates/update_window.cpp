/*
 * Builds and shows the window that tells the result of an update check: a heading, a version line,
 * any release notes and the buttons. The public entry points meet in `showUpdateResult`, which
 * puts the former window away, records the shown texts, wraps an `UpdateView` in a frame sized to
 * it, and shows that with or without taking the keyboard. Two weak pointers follow the window: one
 * is cleared when a button or key puts the answer away, the other stays until the next result so
 * that the closed window can be deleted then.
 */
#include "ui/updates/update_window.h"

#include "platform/app_identity.h"
#include "platform/assert_main_thread.h"
#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/link_opener.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

const DynamicColour kPaper = dynamicColour(0xF5EEDD, 0x1B265B);

// Rounds to whole pixels: 14 points at a scale of 1.25 are 17.5 and become 18.
int scaled(double size) { return int(std::lround(size * interfaceScale())); }

QString heading(const std::optional<LatestRelease> &release)
{
    return release ? QStringLiteral("A new Vellory is ready.") : QStringLiteral("You're up to date.");
}

// The same words as the buttons `UpdateView` makes, from left to right. They are written out in
// both places, so a changed title must be changed in each.
QStringList buttonTitles(bool withRelease)
{
    if (withRelease)
        return {QStringLiteral("Skip this version"), QStringLiteral("Later"), QStringLiteral("Get it")};
    return {QStringLiteral("OK")};
}

// The texts of the latest result. They outlast its window and are replaced as a whole by the next
// result.
QStringList &texts()
{
    static QStringList shown;
    return shown;
}

// The window between results, closed or not; a new result puts the old one away. It is
// never owned by a static, which would outlive the application object.
QPointer<QWidget> &heldWindow()
{
    static QPointer<QWidget> held;
    return held;
}

QLabel *plainLabel(const QString &text, Face face, double size, const QColor &ink, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Notes come from the fetched release file. Left to itself, QLabel guesses the format and
    // would render text that looks like HTML as markup; this shows the characters as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFont(face, size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    return label;
}

// A plain text button in ink at 65 %.
class TextButton : public PlainWholeButton
{
public:
    TextButton(const QString &text, const QColor &ink, QWidget *parent) : PlainWholeButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::StrongFocus);
        QColor faded = ink;
        faded.setAlphaF(0.65);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(plainLabel(text, Face::instrumentSansSemiBold, 13 * interfaceScale(), faded, this));
        handPointer(this);
    }
};

} // namespace

UpdateView::UpdateView(std::optional<LatestRelease> release, std::function<void()> close, QWidget *parent,
                       const QString &headingText)
    : QWidget(parent), m_release(std::move(release)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("UpdateView"));
    const double s = interfaceScale();
    const QColor ink = Theme::ink.in(this);
    setFixedWidth(scaled(380));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(scaled(24), scaled(24), scaled(24), scaled(24));
    column->setSpacing(scaled(14));

    // Every answer is headed in the pixel face of the app's other sheets; a longer one wraps.
    const QString headline = m_release || headingText.isEmpty() ? heading(m_release) : headingText;
    auto *title = new PixelHeading(headline, 24 * s, this);
    title->setColour(accentInk());
    markAsHeading(title);
    title->setAccessibleName(headline);
    column->addWidget(title);
    column->addWidget(plainLabel(versionLine(m_release), Face::instrumentSansSemiBold, 14 * s, ink, this));

    if (m_release && !m_release->notes.isEmpty()) {
        auto *notes = new QVBoxLayout;
        notes->setSpacing(scaled(6));
        for (const QString &note : listedReleaseNotes(*m_release)) {
            auto *row = new QHBoxLayout;
            row->setSpacing(scaled(8));
            QLabel *bullet = plainLabel(QStringLiteral("\u2022"), Face::instrumentSansRegular, 14 * s, ink, this);
            hideFromAccessibility(bullet);
            QLabel *text = plainLabel(note, Face::instrumentSansRegular, 14 * s, ink, this);
            text->setWordWrap(true);
            row->addWidget(bullet, 0, Qt::AlignTop);
            // The text takes all the spare width and the bullet stays at the top, so wrapped lines
            // align under the first one and not under the bullet.
            row->addWidget(text, 1);
            notes->addLayout(row);
        }
        column->addLayout(notes);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(scaled(10));
    column->addSpacing(scaled(4));
    // Shared by all the buttons. The callback given by `showUpdateResult` closes the window
    // without deleting it, so this view is still there when the click handler returns.
    const auto closing = [this] {
        if (m_close)
            m_close();
    };
    BrandButton *primary = nullptr;
    if (m_release) {
        auto *skip = new TextButton(QStringLiteral("Skip this version"), ink, this);
        connect(skip, &QAbstractButton::clicked, this, [this, closing] {
            // Stored before closing. `conclude` reads this key at the next check and hands it to
            // the decision along with the offered version.
            Defaults::shared().setValue(QStringLiteral("updatesSkippedVersion"), m_release->version);
            closing();
        });
        buttons->addWidget(skip);
        buttons->addStretch(1);
        auto *later = new BrandButton(QStringLiteral("Later"), BrandButton::Style::secondary, true, this);
        later->setAccessibleName(later->text());
        connect(later, &QAbstractButton::clicked, this, closing);
        buttons->addWidget(later);
        primary = new BrandButton(QStringLiteral("Get it"), BrandButton::Style::primary, true, this);
        connect(primary, &QAbstractButton::clicked, this, [this, closing] {
            openLink(downloadURL(m_release));
            closing();
        });
    } else {
        buttons->addStretch(1);
        primary = new BrandButton(QStringLiteral("OK"), BrandButton::Style::primary, true, this);
        connect(primary, &QAbstractButton::clicked, this, closing);
    }
    primary->setAccessibleName(primary->text());
    // The frame finds the button by this name when Return is pressed; renaming it here alone would
    // leave Return without effect.
    primary->setObjectName(QStringLiteral("defaultButton"));
    buttons->addWidget(primary);
    column->addLayout(buttons);
}

void UpdateView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPaper.in(this));
}

namespace {

// The window around the view: Return presses the default button from anywhere in it.
class UpdateWindowFrame : public QWidget
{
public:
    UpdateWindowFrame() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {}

    // Shown without taking the keyboard: a desktop that activates every new window anyway
    // (one without a window manager does) has the keyboard handed back to `inUse` the first
    // time. A press on this window, or half a second gone, ends the hand-back.
    void keepKeyboardWith(QWidget *inUse)
    {
        // Null when no window of the app was active; then nothing is handed back.
        m_keysStayWith = inUse;
        QTimer::singleShot(500, this, [this] { m_keysStayWith = nullptr; });
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // Acts when this window has just become the active one and a hand-back is still pending;
        // losing activation passes through.
        if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_keysStayWith)
            return;
        QPointer<QWidget> back = m_keysStayWith;
        // Cleared before the other window is activated, so the hand-back happens once and a later
        // click on this window's title bar can keep the keyboard.
        m_keysStayWith = nullptr;
        if (back->isVisible())
            back->activateWindow();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_keysStayWith = nullptr;
        QWidget::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (auto *button = findChild<QAbstractButton *>(QStringLiteral("defaultButton")))
                button->click();
            // Return and keypad Enter end here even if no default button is found.
            return;
        }
        // Escape and Ctrl+W put the answer away, as "Later" or "OK" would.
        const bool closeKey = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
                              || (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier);
        if (closeKey) {
            close();
            // Cleared only while it still points at this window, so that closing an older one
            // can't wipe out its successor's entry.
            if (updateWindow() == this)
                updateWindow() = nullptr;
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QPointer<QWidget> m_keysStayWith;
};

} // namespace

// The build number appears when the release carries the running version, where the version alone
// could not tell the two apart. With 1.4 running, release 1.4 build 210 reads "Version 1.4 (build
// 210)", release 1.5 reads "Version 1.5", and no release reads "Version 1.4".
QString versionLine(const std::optional<LatestRelease> &release)
{
    const QString running = appShortVersion();
    if (!release)
        return QStringLiteral("Version ") + running;
    if (release->version == running)
        return QStringLiteral("Version %1 (build %2)").arg(release->version).arg(release->build);
    return QStringLiteral("Version ") + release->version;
}

namespace {

void showUpdateResult(const std::optional<LatestRelease> &release, bool activate, const QString &headingText)
{
    // Uses the held pointer since `updateWindow()` may already be null after a button press.
    // Deletion waits for the event loop, so a handler of the old window that is still running can
    // finish.
    if (QWidget *old = heldWindow()) {
        old->close();
        old->deleteLater();
    }
    QStringList shown{release || headingText.isEmpty() ? heading(release) : headingText, versionLine(release)};
    if (release)
        shown += listedReleaseNotes(*release);
    shown += buttonTitles(release.has_value());
    texts() = shown;

    auto *window = new UpdateWindowFrame;
    window->setObjectName(QStringLiteral("updates"));
    window->setWindowTitle(QStringLiteral("Vellory"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Looks the window up when called instead of capturing it, since the view is made before
    // `updateWindow()` is set.
    auto *view = new UpdateView(release, [] {
        if (QWidget *up = updateWindow())
            up->close();
        updateWindow() = nullptr;
    }, window, headingText);
    layout->addWidget(view);
    layout->activate();
    const int width = view->width();
    // Wrapped notes make the height depend on the width, so it is asked for at the view's fixed
    // width; a plain size hint could allow for too few or too many lines.
    const int height = layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
    window->setFixedSize(width, height);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
    heldWindow() = window;
    updateWindow() = window;

    // Comes before the `activate` case, so a self-check run never asks for the keyboard, whatever
    // the decision was, and its window goes beneath the others.
    if (isSelfCheckBuild()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->keepKeyboardWith(QApplication::activeWindow());
        window->show();
        window->lower();
    } else if (activate) {
        window->show();
        window->raise();
        window->activateWindow();
    } else {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        // The active window is read before `show()`, since afterwards it may already be this new
        // one. The attribute too must be set before showing to have an effect.
        window->keepKeyboardWith(QApplication::activeWindow());
        window->show();
    }
}

} // namespace

void showUpdateWindow(const std::optional<LatestRelease> &release, bool activate)
{
    assertMainThread();
    showUpdateResult(release, activate, {});
}

// Without a release the view has just the "OK" button. It takes the keyboard because
// `checkForUpdates` calls it for a check the user asked for.
void showUpdateChecksOff()
{
    assertMainThread();
    showUpdateResult(std::nullopt, true, QStringLiteral("Update checks are off in this build."));
}

// The window whose answer is still up. It turns null when a button, Escape or Ctrl+W puts the
// answer away, and by itself if the widget is deleted.
QPointer<QWidget> &updateWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Refers to the live list, so its contents change with the next result; copy it to compare two
// results.
const QStringList &updateWindowTexts() { return texts(); }

} // namespace vellory
