/*
 * One services_t per process, made on first call.
 */
#include "platform/services.h"

namespace km::platform {

services_t& services() {
  static services_t s;
  return s;
}

}  // namespace km::platform
