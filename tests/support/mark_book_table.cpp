/*
 * Builds the book's fields, then adds one record per book_record, its values in field order:
 * number, name, then the marks.
 */
#include "support/mark_book_table.h"

namespace km::test {

dbf_builder mark_book_table(const mark_book_layout& layout) {
  dbf_builder b;
  b.field("MB_T_NR", 'N', 8).field("MB_NAME", 'C', layout.name_width);
  for (int r = 1; r <= layout.mark_fields; ++r) {
    // For example, with first_mark_width 12 and mark_width 8, MB_R1 is C(12) and MB_R2 onward are
    // C(8).
    const int width = r == 1 && layout.first_mark_width > 0 ? layout.first_mark_width : layout.mark_width;
    b.field("MB_R" + QByteArray::number(r), 'C', width);
  }
  return b;
}

QString write_mark_book(const QString& native_path, const std::vector<book_record>& records,
                        const mark_book_layout& layout) {
  dbf_builder b = mark_book_table(layout);
  for (const book_record& rec : records) {
    std::vector<QByteArray> values{rec.number, rec.name};
    values.insert(values.end(), rec.marks.begin(), rec.marks.end());
    b.record(values);
  }
  return b.write(native_path);
}

}  // namespace km::test
