#pragma once
// A mark book table written byte by byte (dbf_builder), without the
// program's engine or its template: the one place the tests spell out the
// book's field layout. The defaults are the template's layout; a test that
// needs an odd book (fewer mark fields, a wider name or mark) says so in
// the layout it asks for.
#include <QByteArray>
#include <QString>
#include <vector>

#include "support/dbf_builder.h"

namespace km::test {

// MB_T_NR N(8), MB_NAME C(name_width), then MB_R1 .. MB_R<mark_fields>,
// each C(mark_width) but MB_R1, which is C(first_mark_width) when that is
// given.
struct mark_book_layout {
  int mark_fields = 40;
  int name_width = 40;
  int mark_width = 8;
  int first_mark_width = 0;  // 0: as wide as the other marks
};

// A builder holding the fields of a mark book and no record. A record is
// (number, name, first marks ...); the fields it leaves out stay blank.
dbf_builder mark_book_table(const mark_book_layout& layout = {});

// One record of a mark book: number, name and the marks of rows 1.. (the
// rest blank).
struct book_record {
  QByteArray number;
  QByteArray name;
  std::vector<QByteArray> marks;
};

// Writes a mark book of these records to a native path; returns the path.
QString write_mark_book(const QString& native_path, const std::vector<book_record>& records,
                        const mark_book_layout& layout = {});

}  // namespace km::test
