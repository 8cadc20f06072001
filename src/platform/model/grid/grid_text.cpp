#include "platform/model/grid/grid_text.h"

#include <algorithm>

#include "platform/value.h"

namespace km::platform {

bool grid_text_is_number(const QString& text, double* number) {
  // Blank or empty (as trimmed() would leave it) is no number.
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); })) return false;
  const std::optional<double> n = text_number(text);
  if (!n) return false;
  if (number) *number = *n;
  return true;
}

}  // namespace km::platform
