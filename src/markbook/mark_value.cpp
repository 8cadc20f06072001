/*
 * Rounds marks through the platform's decimal rounding and works out the running sum a typed mark
 * leaves in its result field; typed_mark_changes returns that sum as the one extra field written
 * with the mark.
 */
#include "markbook/mark_value.h"

#include "platform/number_format.h"
#include "platform/value.h"

namespace km {

double round_one_decimal(double x) {
  return platform::rounded_decimal(x, 1, platform::rounding::half_away_from_zero);
}

QString running_sum(const QString& old_mark, const QString& new_mark, const std::optional<QString>& target) {
  double sum = target ? platform::val(*target) : 0.0;
  const double old_value = platform::val(old_mark);
  // Only a positive old mark is taken off: a target of 12 with old mark 5 and new mark 7 gives
  // mark_text(14).
  if (old_value > 0) sum -= old_value;
  return mark_text(sum + platform::val(new_mark));
}

QHash<int, QString> typed_mark_changes(int target, const QString& old_mark, const QString& new_mark,
                                       const std::optional<QString>& target_value) {
  if (target < 0 || new_mark == QStringLiteral("A") || new_mark == QStringLiteral("a")) return {};
  return {{target, running_sum(old_mark, new_mark, target_value)}};
}

}  // namespace km
