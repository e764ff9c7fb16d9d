#pragma once
// The top bar's import button: opens the import sheet. With its label it reads "Import"
// beside the arrow into a tray; without, the arrow alone.
#include <QAbstractButton>
#include <QPointer>

namespace vellory {

class AppModel;

class ImportButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ImportButton(AppModel *model, QWidget *parent = nullptr);

    void setShowsLabel(bool shows);
    bool showsLabel() const { return m_showsLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPointer<AppModel> m_model;
    bool m_showsLabel = true;
};

} // namespace vellory
