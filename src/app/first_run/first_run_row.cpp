#include "app/first_run/first_run_row.h"

#include "app/first_run/brand_picture.h"
#include "ui/design/tokens/interface_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// A column of fixed width whose wanted height is what its wrapped lines need at that width,
// so that the row centring it never cuts a heading down to one line.
class FirstRunColumn : public QWidget
{
public:
    QSize sizeHint() const override { return atOwnWidth(QWidget::sizeHint()); }
    QSize minimumSizeHint() const override { return atOwnWidth(QWidget::minimumSizeHint()); }

private:
    QSize atOwnWidth(QSize size) const
    {
        if (layout() && layout()->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout()->totalHeightForWidth(minimumWidth())));
        return size;
    }
};

} // namespace

QVBoxLayout *makeFirstRunRow(QWidget *screen, BrandPicture *picture, double columnWidth, double columnSpacing)
{
    auto *row = new QHBoxLayout(screen);
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    auto *column = new FirstRunColumn;
    column->setObjectName(QStringLiteral("column"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // Left-aligned only: a vertical alignment would size the column by its one-line hints.
    columnLayout->setAlignment(Qt::AlignLeft);
    row->addWidget(column, 0, Qt::AlignVCenter);
    const auto rescale = [=] {
        const double s = interfaceScale();
        const int pad = int(std::lround(48 * s));
        row->setContentsMargins(pad, pad, pad, pad);
        row->setSpacing(int(std::lround(72 * s)));
        picture->setSide(400 * s);
        column->setFixedWidth(int(std::lround(columnWidth * s)));
        columnLayout->setSpacing(int(std::lround(columnSpacing * s)));
    };
    QObject::connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, screen, rescale);
    rescale();
    return columnLayout;
}

} // namespace vellory
