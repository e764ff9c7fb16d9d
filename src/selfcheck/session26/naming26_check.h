#pragma once
// The naming check of session 26: a song's naming style applied by its button, one undo
// back, a memo added later taking the style, and a renamed song's offer to update its
// memos' names; the library, the style and the former names put back. Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Gives whether every note held; false without a report when no song has three memos.
QCoro::Task<bool> session26NamingTest(AppModel &app);

} // namespace vellory
