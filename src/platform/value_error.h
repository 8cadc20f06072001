#pragma once
// The run-time errors of conversions between values (value.h, date_time.h).

#include <QString>

#include "platform/platform_error.h"

namespace km::platform {

// A failure that the older programs raised as a run-time error: type
// mismatch (13), overflow (6), invalid use of null (94), invalid procedure
// call or argument (5). The text is the kind's own ("Overflow" ...); the
// detail, which what() gives, says what was being converted.
class value_error : public platform_error {
 public:
  enum class kind { type_mismatch, overflow, invalid_use_of_null, invalid_argument };
  value_error(kind k, const char* detail);
  kind which() const { return kind_; }

 private:
  kind kind_;
};

}  // namespace km::platform
