#pragma once
// The app's questions are its own sheets on its own windows, never the toolkit's message
// boxes or the desktop's dialogs; Esc leaves each with nothing changed, Return answers the
// Songs page's question and two undos take the new sort back; the memo menu's one red row
// is Remove. Once light, once dark, with snapshots "s22-…".
#include "ui/menus/brand_menu_item.h"

#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// The window's own question sheet, shown: the first visible sheet owned by it, or none.
QWidget *attachedSheet(const QWidget *window);
// The class names of the visible message boxes and desktop dialogs of the app, in window order.
QStringList visibleAlertWindows();
// A sheet of the question's width (420 points, within 1) with no message box up.
bool isAppQuestionSheet(std::optional<double> sheetWidth, const QStringList &alerts);
bool showsAppQuestionSheet(const QWidget *window);
// The titles of the menu's red rows, in order.
QStringList redRowTitles(const BrandMenuItems &items);

// The two passes; one "Popups test: …" line. False at once with no main window.
QCoro::Task<bool> checkPopups(AppModel &model);

} // namespace vellory
