#pragma once
#include "platform/main_thread.h"

#include <QCoreApplication>

namespace vellory {

// The first line of an entry point of a class that lives on the main thread: called from
// any other thread it stops the program (asserts are on in every build of this tree, see
// VELLORY_ASSERTS), so a worker that reaches main-thread state is found where it happens.
// A program without an application object (a command-line reader) has no main thread to
// keep to.
inline void assertMainThread()
{
    Q_ASSERT_X(!QCoreApplication::instance() || isMainThread(), "assertMainThread",
               "a main-thread-only function was called from another thread");
}

} // namespace vellory
