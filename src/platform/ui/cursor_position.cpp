#include "platform/ui/cursor_position.h"

#include <QCursor>

#include "platform/program_state.h"

namespace km::platform {

namespace {
cursor_reader g_cursor_reader;
// The program reads the real cursor.
const start_step real_cursor_at_start{[] { g_cursor_reader = nullptr; }};
}  // namespace

QPoint cursor_position() { return g_cursor_reader ? g_cursor_reader() : QCursor::pos(); }

void set_cursor_reader(cursor_reader reader) { g_cursor_reader = std::move(reader); }

}  // namespace km::platform
