/*
 * Centres a busy indicator over one line of text, with a gap between them that follows the
 * interface scale.
 */
#include "app/first_run/loading_view.h"

#include "app/first_run/ink_text.h"
#include "ui/design/tokens/interface_scale.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

QString LoadingView::text() { return QStringLiteral("Opening your memos…"); }

LoadingView::LoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoadingView"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    // A small indeterminate indicator.
    auto *busy = new QProgressBar;
    // An empty range of 0 to 0 makes QProgressBar show a busy state instead of a share done.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(120, 6);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    auto *line = new InkText(text(), Face::instrumentSansSemiBold, 18, 0.7);
    // Fixed in both directions, the line keeps to its size hint, which is measured for the whole
    // text unwrapped.
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(line, 0, Qt::AlignHCenter);
    const auto rescale = [layout] { layout->setSpacing(int(std::lround(16 * interfaceScale()))); };
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, rescale);
    rescale();
}

} // namespace vellory
