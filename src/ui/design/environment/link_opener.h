#pragma once
#include <QUrl>
#include <functional>

namespace vellory {

// Hands a link to the desktop (the browser, the mail app); whether it opened is not ours
// to know. Tests put a recorder in its place.
using LinkOpener = std::function<void(const QUrl &)>;
void openLink(const QUrl &url);
// Puts `opener` in place of the desktop; an empty one puts the desktop back.
void setLinkOpener(LinkOpener opener);

} // namespace vellory
