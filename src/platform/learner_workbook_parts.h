#pragma once
// The two readers behind read_learner_workbook, one per kind of file.
#include <QByteArray>
#include <QStringView>
#include <utility>

#include "platform/learner_workbook.h"

namespace km::platform {

std::optional<std::vector<learner_cells>> read_xls_learners(const QString& native_path);
std::optional<std::vector<learner_cells>> read_xlsx_learners(const QString& native_path);

// The last column (XFD, 0-based) and row (1-based) of a worksheet.
inline constexpr int xlsx_last_column = 16383;
inline constexpr int xlsx_last_row = 1048576;

// Column (0 for A) and row (from 1) of a cell reference such as "B12":
// one to three capital letters A-Z up to XFD, then the row's digits up to the
// sheet's last row; nullopt for anything else.
std::optional<std::pair<int, int>> xlsx_cell_place(QStringView ref);

// The cells of columns A and B of an .xlsx worksheet part, its shared
// strings taken from the shared-strings part (empty when the workbook has
// none); nullopt for damaged XML, XML that declares entities, a row or cell
// outside a worksheet, or a cell of column A or B on a row past any class
// list (10,000).
std::optional<std::vector<learner_cells>> read_xlsx_sheet_cells(const QByteArray& sheet,
                                                                const QByteArray& shared);

}  // namespace km::platform
