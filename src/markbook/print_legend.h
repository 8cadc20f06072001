#pragma once
// The legend printed below a mark-book print and a symbol distribution:
// "M" (or "P") with the row number, a blank and the task name of every
// named row; the page and the workbook set them four a line.
#include <QStringList>

#include "markbook/pboek_setup_line.h"

namespace km {

// The entries unpadded, in row order.
QStringList legend_entries(const setup_rows& rows);

}  // namespace km
