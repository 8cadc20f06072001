#pragma once
// CR LF, the line end as Windows has it: after every line the file
// statements write, and between the lines of a message or of a grid cell.

#include <QLatin1StringView>

namespace km::platform {

inline constexpr QLatin1StringView crlf("\r\n", 2);

}  // namespace km::platform
