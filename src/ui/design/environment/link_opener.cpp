/*
 * Passes each link to the installed opener, or to the desktop while the process-wide slot holds an
 * empty function.
 */
#include "ui/design/environment/link_opener.h"

#include <QDesktopServices>

namespace vellory {

namespace {
LinkOpener &installed()
{
    static LinkOpener opener;
    return opener;
}
} // namespace

void openLink(const QUrl &url)
{
    if (const LinkOpener &opener = installed())
        return opener(url);
    QDesktopServices::openUrl(url);
}

void setLinkOpener(LinkOpener opener) { installed() = std::move(opener); }

} // namespace vellory
