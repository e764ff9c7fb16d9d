#pragma once
#include <QWidget>

class QVBoxLayout;

namespace vellory {

// A titled block of a Settings page: the title (heard as a heading) over its rows,
// 12 × s apart, filling the width offered.
class SettingsSection : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsSection(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void addRow(QWidget *row);

private:
    void rescale();

    QString m_title;
    QVBoxLayout *m_rows;
};

} // namespace vellory
