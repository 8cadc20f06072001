#pragma once
// The peer reader of the reading benchmarks: shapelib's C API reading every
// field of every live record, numbers as numbers and texts as texts.
#include <shapefil.h>

#include <cstring>
#include <vector>

namespace km::bench {

struct shapelib_read {
  bool opened = false;
  int records = 0;
  long long chars = 0;  // text characters read
  double sum = 0;       // the numbers added up
};

inline shapelib_read shapelib_every_field(const char* path) {
  shapelib_read out;
  DBFHandle dbf = DBFOpen(path, "rb");
  if (!dbf) return out;
  out.opened = true;
  out.records = DBFGetRecordCount(dbf);
  const int fields = DBFGetFieldCount(dbf);
  std::vector<bool> numeric(std::size_t(fields), false);
  for (int f = 0; f < fields; ++f) {
    const DBFFieldType t = DBFGetFieldInfo(dbf, f, nullptr, nullptr, nullptr);
    numeric[std::size_t(f)] = t == FTInteger || t == FTDouble;
  }
  for (int r = 0; r < out.records; ++r) {
    if (DBFIsRecordDeleted(dbf, r)) continue;
    for (int f = 0; f < fields; ++f) {
      if (numeric[std::size_t(f)])
        out.sum += DBFReadDoubleAttribute(dbf, r, f);
      else
        out.chars += static_cast<long long>(std::strlen(DBFReadStringAttribute(dbf, r, f)));
    }
  }
  DBFClose(dbf);
  return out;
}

}  // namespace km::bench
