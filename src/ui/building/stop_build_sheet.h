#pragma once
// The app's own "Stop building?" popup: "Stop building" throws the build away (or takes the
// import back); "Keep going", Return and Escape carry on.
#include <QWidget>

namespace vellory {

class FirstRunModel;
class BrandButton;

class StopBuildSheet : public QWidget
{
    Q_OBJECT
public:
    explicit StopBuildSheet(FirstRunModel &model, QWidget *parent = nullptr);

    BrandButton *stopButton() const { return m_stop; }
    BrandButton *keepGoingButton() const { return m_keep; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FirstRunModel &m_model;
    BrandButton *m_stop;
    BrandButton *m_keep;
};

} // namespace vellory
