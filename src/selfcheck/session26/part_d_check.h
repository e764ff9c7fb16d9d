#pragma once
// The Part D check: twelve steps on the user's real library through the real interface,
// one after another in one run, then the marks file put back and the library compared with
// what the removal step found. Writes "Part D test: …" (or the one line when there is no
// window or no song with three memos). Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session26PartDTest(AppModel &app);

} // namespace vellory
