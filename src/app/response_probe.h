#pragma once
// The response probe: a hidden 1x1 widget of the root view that, while the response test
// is on, copies the probe memo's star and tick and the page tab when it paints, so a value
// changes only once the window has drawn it. No focus, no mouse, unseen by screen readers.
#include <QPointer>
#include <QWidget>

namespace vellory {

class AppModel;

class ResponseProbe : public QWidget
{
    Q_OBJECT
public:
    explicit ResponseProbe(AppModel *model, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<AppModel> m_model;
};

} // namespace vellory
