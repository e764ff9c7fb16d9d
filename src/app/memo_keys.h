#pragma once
// The memo lists' app-wide keys and press watch: Ctrl+A ticks the list on screen,
// Delete (and Ctrl+Backspace, Ctrl+Delete) takes the selected memos out of the app (asking first when
// the setting says so), and every mouse press clears the rows' press claim. Installed once.
#include <QKeyEvent>

namespace vellory {

class AppModel;

void installMemoListKeys(AppModel *model);
// Whether a key press, in the window it reached, is the select-all or the remove key now.
bool isSelectAllKey(const QKeyEvent &event, const AppModel &model, const QWidget *window);
bool isRemoveKey(const QKeyEvent &event, const AppModel &model, const QWidget *window);

} // namespace vellory
