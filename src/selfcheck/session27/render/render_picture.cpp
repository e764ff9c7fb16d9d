/*
 * Saves one window, with what lies over it, as a PNG. picture gets the window from pictureBase and
 * the windows to draw on it from picturedOverlays, hands both to windowPicture and writes the
 * result. A false from it means that no new picture was put at the path.
 */
#include "selfcheck/session27/render/render_picture.h"

#include "app/settings_window.h"
#include "app/window_registry.h"
#include "devtools/window_picture.h"
#include "ui/updates/update_window.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>
#include <QWidget>

namespace vellory::Session27Render {

QWidget *pictureBase(const QString &of)
{
    QWidget *base = nullptr;
    if (of == QLatin1String("settings"))
        base = settingsWindow();
    else if (of == QLatin1String("updates"))
        base = updateWindow().data();
    else
        base = mainWindowForTests();
    if (!base || !base->isVisible() || base->geometry().isEmpty())
        return nullptr;
    return base;
}

QList<QWidget *> picturedOverlays(QWidget *base, bool main)
{
    QList<QWidget *> kept;
    for (QWidget *window : windowsOver(base)) {
        // Tool tips are left out by their class: the app's own menu panels take the tool tip
        // window type too (so they never take the keyboard's focus), and they are pictured.
        const QByteArray className = window->metaObject()->className();
        if (className.contains("ToolTip") || className.contains("TipLabel"))
            continue;
        const QWidget *parent = window->parentWidget();
        // The parent may be a widget deep inside the base, so its top-level window is compared.
        const bool ofBase = parent && parent->window() == base;
        if (ofBase || main)
            kept.append(window);
    }
    return kept;
}

bool picture(const QString &of, const QString &path)
{
    QWidget *base = pictureBase(of);
    if (!base)
        return false;
    const bool main = of != QLatin1String("settings") && of != QLatin1String("updates");
    // Any other name also pictures the main window, but then only windows parented to it are drawn
    // over it.
    const bool levelRule = main && of == QLatin1String("main");
    const QImage image = windowPicture(base, picturedOverlays(base, levelRule), base->devicePixelRatioF());
    if (image.isNull())
        return false;
    // The bytes go to a temporary file that takes the place of path only at commit, so a failed
    // save leaves an earlier picture whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace vellory::Session27Render
