#pragma once
// Where a finished song's page shows its progress: "Finished." in the accent colour and the
// pixel heading style. A right click offers to take the finished mark away again.
#include "ui/design/controls/pixel_heading.h"
#include "ui/menus/brand_menu_item.h"

#include <functional>

namespace vellory {

class FinishedHeading : public PixelHeading
{
    Q_OBJECT
public:
    // `markNotFinished` removes the song's finished mark.
    explicit FinishedHeading(std::function<void()> markNotFinished, QWidget *parent = nullptr);
    // The heading's menu, made anew each time it opens: "Mark not finished".
    BrandMenuItems menuItems() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_markNotFinished;
};

} // namespace vellory
