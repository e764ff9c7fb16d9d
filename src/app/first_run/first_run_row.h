#pragma once
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class BrandPicture;

// The row both first-run screens stand on: the picture (400 × s) and then a column of
// `columnWidth` × s, `spacing` × s between its rows, the row 72 × s apart and padded
// 48 × s on every side, vertically centred. All of it follows the interface scale.
// Returns the column's layout.
QVBoxLayout *makeFirstRunRow(QWidget *screen, BrandPicture *picture, double columnWidth, double columnSpacing);

} // namespace vellory
