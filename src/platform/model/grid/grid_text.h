#pragma once
// How a grid judges the text of a cell.

#include <QString>
#include <QStringList>
#include <vector>

namespace km::platform {

// True when the text, blanks around it aside, reads wholly as a number;
// the number goes to *number when given. Such texts sort as numbers in the
// generic order and stand to the right under the general alignment.
bool grid_text_is_number(const QString& text, double* number = nullptr);

// The positions of the texts in the order a grid's generic ascending sort
// of a column of them gives (flex_grid::sort): two numbers compared as
// numbers, anything else as text without regard to case; equal texts keep
// their order. For lists sorted as a grid would sort them, without a grid.
std::vector<int> generic_ascending_order(const QStringList& texts);

}  // namespace km::platform
