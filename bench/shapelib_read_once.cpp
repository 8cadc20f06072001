// The peer of dbf_read_once as a whole program: shapelib reads every field
// of every record of the table at PATH once and prints how many records and
// text characters it read. Links shapelib alone.
#include <cstdio>

#include "shapelib_walk.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: shapelib_read_once PATH\n", stderr);
    return 2;
  }
  const km::bench::shapelib_read read = km::bench::shapelib_every_field(argv[1]);
  if (!read.opened) {
    std::fprintf(stderr, "shapelib cannot open %s\n", argv[1]);
    return 1;
  }
  std::printf("%d records, %lld characters (numbers add up to %.0f)\n", read.records, read.chars, read.sum);
  return 0;
}
