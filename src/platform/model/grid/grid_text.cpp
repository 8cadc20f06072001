#include "platform/model/grid/grid_text.h"

#include "platform/value.h"

namespace km::platform {

bool grid_text_is_number(const QString& text, double* number) {
  if (text.trimmed().isEmpty()) return false;
  const std::optional<double> n = text_number(text);
  if (!n) return false;
  if (number) *number = *n;
  return true;
}

}  // namespace km::platform
