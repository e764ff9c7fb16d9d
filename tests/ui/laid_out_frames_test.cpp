// Frames drawn only once what they show is laid out: a row put into a shown view's layout is
// shown and placed, and a call the view queued for itself has run, before the next frame of
// its window, whether the frame comes on an update request or as the desktop shows the window.
#include "ui/design_test_support.h"
#include "ui/design/environment/laid_out_frames.h"
#include "support/eventually.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace vellory::testing {
namespace {

class LaidOutFrames : public test::DesignTest
{
};

TEST_F(LaidOutFrames, TheNextFrameRunsWhatTheViewQueuedAndLaysItsNewRowsOut)
{
    enum class Frame { updateRequest, expose };
    for (const Frame frame : {Frame::updateRequest, Frame::expose}) {
        SCOPED_TRACE(frame == Frame::expose ? "on an expose" : "on an update request");
        QWidget window;
        window.resize(300, 200);
        auto *view = new QWidget(&window);
        view->setGeometry(0, 0, 300, 200);
        auto *rows = new QVBoxLayout(view);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        auto *first = new QLabel(QStringLiteral("First"));
        first->setFixedHeight(30);
        rows->addWidget(first);
        rows->addStretch(1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        // What a refresh makes: a row put into the shown layout, and a call queued for later.
        auto *second = new QLabel(QStringLiteral("Second"));
        second->setFixedHeight(30);
        rows->insertWidget(1, second);
        bool queuedRan = false;
        QMetaObject::invokeMethod(view, [&] { queuedRan = true; }, Qt::QueuedConnection);
        layOutBeforeNextFrames(view);
        ASSERT_FALSE(second->isVisible()) << "a row put into a shown layout is shown by a queued call";

        if (frame == Frame::expose) {
            QExposeEvent exposed{QRegion(window.rect())};
            QCoreApplication::sendEvent(window.windowHandle(), &exposed);
        } else {
            QEvent update(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(&window, &update);
        }
        EXPECT_TRUE(queuedRan) << "the view's queued call runs before the frame";
        EXPECT_TRUE(second->isVisible()) << "the new row is drawn in the frame";
        EXPECT_EQ(second->geometry(), QRect(0, 30, 300, 30)) << "under the first row, not over it";
    }
}

} // namespace
} // namespace vellory::testing
