#pragma once
#include <QObject>

namespace vellory {

// The width of the main window's page area, which every page centres its column in.
class PageColumn : public QObject
{
    Q_OBJECT
public:
    static PageColumn &shared();

    double pageWidth() const { return m_pageWidth; }
    // Changes smaller than half a point are dropped.
    void update(double width);

signals:
    void pageWidthChanged(double width);

private:
    PageColumn() = default;
    double m_pageWidth = 0;
};

// The margin a page puts on its left and right: at least 28 × s, and wide enough to
// keep the column at most 1456 × s wide.
double pageSideMargin();
double pageSideMargin(double pageWidth, double scale);

} // namespace vellory
