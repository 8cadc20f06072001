/*
 * Turns the set-up rows into legend entries, one for each row whose trimmed task name is not
 * empty, numbered by row.
 */
#include "markbook/print_legend.h"

#include "common/shared_variables.h"
#include "common/text_routines.h"

namespace km {

QStringList legend_entries(const setup_rows& rows) {
  const QString letter = g_language ? QStringLiteral("P") : QStringLiteral("M");
  QStringList entries;
  for (int r = 1; r <= setup_row_count; ++r) {
    // Row r is read at index r - 1, so the first row is numbered 1.
    const QString name = trim_blanks(rows[std::size_t(r - 1)].task_project);
    if (!name.isEmpty()) entries << letter + QString::number(r) + QStringLiteral(" ") + name;
  }
  return entries;
}

}  // namespace km
