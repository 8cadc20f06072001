/*
 * Maps each value_error kind to its run-time error number, then builds the platform_error from
 * that number, the number's standard text and the detail.
 */
#include "platform/value_error.h"

namespace km::platform {

namespace {

int value_error_number(value_error::kind k) {
  switch (k) {
    case value_error::kind::type_mismatch:
      return 13;
    case value_error::kind::overflow:
      return 6;
    case value_error::kind::invalid_use_of_null:
      return 94;
    case value_error::kind::invalid_argument:
      return 5;
  }
  // Reached only by a kind outside the four enumerated ones, which gets 5, the invalid-argument
  // number.
  return 5;
}

}  // namespace

value_error::value_error(kind k, const char* detail)
    : platform_error(value_error_number(k), standard_error_text(value_error_number(k)),
                     QString::fromUtf8(detail)),
      kind_(k) {}

}  // namespace km::platform
