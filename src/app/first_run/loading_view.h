#pragma once
#include <QWidget>

namespace vellory {

// The screen while the app starts: a small busy indicator over one line of text.
class LoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);
    static QString text();
};

} // namespace vellory
