// Reads arbitrary bytes as the XML parts of an .xlsx learner workbook, with
// no zip container around them (whose checksums a fuzzer seldom gets
// past): the worksheet part, then after the first zero byte the shared
// strings part (none without a zero byte).
#include <QByteArray>
#include <cstdint>

#include "platform/learner_workbook_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype split = input.indexOf('\0');
  const QByteArray sheet = split < 0 ? input : input.left(split);
  const QByteArray shared = split < 0 ? QByteArray() : input.mid(split + 1);
  (void)km::platform::read_xlsx_sheet_cells(sheet, shared);
  return 0;
}
