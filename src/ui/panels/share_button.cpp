/*
 * Turns a press into a menu over freshly made copies of the memos' recordings. The press marks the
 * button as preparing, a coroutine started on the next event loop turn waits for the copies, and
 * the menu opens under the button once they are there. The preparing flag spans that whole wait
 * and keeps a second run from starting. The menu's rows work on the copies' paths, not on the
 * memos.
 */
#include "ui/panels/share_button.h"

#include "model/app_model.h"
#include "platform/mail_files.h"
#include "platform/reveal_in_files.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/menus/menu_entry.h"
#include "model/playing/playing_model.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace vellory {

// The result has no owner yet: the caller must hand it on, as the menu's Copy row does to the
// clipboard, which takes it over.
QMimeData *shareCopyData(const QStringList &files)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    QStringList lines{QStringLiteral("copy")};
    for (const QString &file : files) {
        const QUrl url = QUrl::fromLocalFile(file);
        urls << url;
        lines << QString::fromLatin1(url.toEncoded());
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), lines.join(QLatin1Char('\n')).toUtf8());
    return data;
}

BrandMenuItems shareMenuItems(const QStringList &files)
{
    BrandMenuItems items;
    // The copies by name, as a picker of files would show them.
    for (const QString &file : files)
        items.append(BrandMenuItem::fileNameRow(QFileInfo(file).fileName()));
    // Only the first file is revealed; value(0) gives an empty string for an empty list instead of
    // failing. The rows' actions hold their own copies of the paths, as they run after this
    // function has returned.
    items.append(BrandMenuItem::action(QStringLiteral("Show in Files"),
                                       BrandIcon::symbol(QStringLiteral("folder"), IconMove::nudge),
                                       [first = files.value(0)] { revealInFiles(first); }));
    items.append(BrandMenuItem::action(QStringLiteral("Copy"), BrandIcon::symbol(QStringLiteral("doc.on.doc"), IconMove::pop),
                                       [files] { QGuiApplication::clipboard()->setMimeData(shareCopyData(files)); }));
    if (mailWithFilesAvailable())
        items.append(BrandMenuItem::action(QStringLiteral("Email…"),
                                           BrandIcon::symbol(QStringLiteral("envelope"), IconMove::nudge),
                                           [files] { mailWithFiles(files); }));
    return items;
}

void openShareMenu(QWidget *anchor, const QStringList &files)
{
    if (files.isEmpty() || !anchor)
        return;
    openBrandMenuBelow(shareMenuItems(files), anchor);
}

ShareButton::ShareButton(AppModel &model, QList<Memo> memos, QWidget *parent)
    : BrandButton(QStringLiteral("Share"), Style::secondary, true, parent), m_model(model)
{
    setToolTip(QStringLiteral("Share the audio"));
    setAccessibleName(QStringLiteral("Share"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMemos(std::move(memos));
    connect(this, &QAbstractButton::clicked, this, &ShareButton::press);
}

void ShareButton::setMemos(QList<Memo> memos)
{
    m_memos = std::move(memos);
    // With no memos the button is disabled, and press() checks again because it can be called
    // directly.
    setEnabled(!m_memos.isEmpty());
}

void ShareButton::setPreparing(bool preparing)
{
    m_preparing = preparing;
    if (preparing) {
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.6);
        // The widget owns its effect: setting another, or null, deletes the one before.
        setGraphicsEffect(fade);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void ShareButton::press()
{
    // A second press while the copies are made is ignored.
    if (m_preparing || m_memos.isEmpty())
        return;
    setPreparing(true);
    // The copies start on the next turn of the event loop, so presses that come in together
    // find the button preparing and make one set.
    QTimer::singleShot(0, this, [this] {
        // The lambda captures nothing and takes all it needs as parameters, which live in the
        // coroutine's frame; captures would be gone with the closure after the first wait. The
        // memos are those held when the timer fires, and a later setMemos() does not touch this
        // run.
        [](QPointer<ShareButton> self, QPointer<AppModel> model, QList<Memo> memos) -> QCoro::Task<> {
            if (!model)
                co_return;
            const QStringList copies = co_await model->playing().shareCopies(memos);
            // The button left the screen meanwhile: no menu.
            if (!self)
                co_return;
            // Cleared before the result is looked at, so a run that yields no copies still leaves
            // the button ready for another press.
            self->setPreparing(false);
            if (copies.isEmpty())
                co_return;
            // Kept even when a hidden button opens no menu; an empty result leaves the earlier
            // list in place.
            self->m_lastCopies = copies;
            if (self->isVisible())
                openShareMenu(self, copies);
        }(this, &m_model, m_memos);
    });
}

} // namespace vellory
