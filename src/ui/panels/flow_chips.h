#pragma once
// A memo's sound labels and part names as one block of chips that wraps like text; heard as
// one element, "Labels: " followed by every label and part.
#include <QStringList>
#include <QWidget>

namespace vellory {

class FlowChips : public QWidget
{
    Q_OBJECT
public:
    FlowChips(const QStringList &sound, const QStringList &parts, QWidget *parent = nullptr);
    static QString spokenLabel(const QStringList &sound, const QStringList &parts);
    bool hasHeightForWidth() const override { return true; }
};

} // namespace vellory
