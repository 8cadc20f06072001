/*
 * Runs a Python script under openpyxl on the workbook, parses its JSON output once into dump_, and
 * answers every later question from that object. Sheets are numbered from 1 and cells are
 * addressed like "C7". A missing sheet, cell, column or row gives an empty object, so the
 * accessors return "", 0 or false rather than failing. Check ok() after construction, because a
 * failed read leaves dump_ empty and every answer at its default.
 */
#include "support/xlsx_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <map>

#include "support/python_peer.h"

namespace km::test {

namespace {

// Prints one JSON object to standard output. Each sheet carries its cells keyed by coordinate, its
// columns expanded one by one over each dimension's min..max range, the rows that have an explicit
// height, the page setup and the merged ranges, sorted. A value that is not a number, a string or
// empty is passed on as its str(). A colour that is not of the rgb type becomes "". An unset
// fitToWidth or fitToHeight is reported as 1.
const char* const dump_script = R"PY(
import json, sys
import openpyxl
from openpyxl.utils import get_column_letter

def colour(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return ""
    return c.rgb

book = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
for ws in book.worksheets:
    cells = {}
    for (r, c), cell in sorted(ws._cells.items()):
        f = cell.font
        b = cell.border
        fill = ""
        if cell.fill is not None and cell.fill.fill_type == "solid":
            fill = colour(cell.fill.fgColor)
        v = cell.value
        cells[cell.coordinate] = {
            "v": v if isinstance(v, (int, float, str)) or v is None else str(v),
            "t": "n" if isinstance(v, (int, float)) else ("s" if isinstance(v, str) else ""),
            "font": {"name": f.name or "", "size": float(f.sz or 0), "b": bool(f.b), "i": bool(f.i),
                     "u": f.u or "", "strike": bool(f.strike), "color": colour(f.color)},
            "h": cell.alignment.horizontal or "",
            "rot": int(cell.alignment.textRotation or 0),
            "fill": fill,
            "fmt": cell.number_format,
            "border": "".join(k for k, side in (("t", b.top), ("b", b.bottom), ("l", b.left), ("r", b.right))
                              if side is not None and side.style is not None),
        }
    cols = {}
    for key, d in ws.column_dimensions.items():
        for n in range(d.min or 0, (d.max or 0) + 1):
            if n > 0:
                cols[get_column_letter(n)] = {"w": float(d.width or 0), "hidden": bool(d.hidden),
                                              "fmt": d.number_format}
    rows = {str(k): float(d.height) for k, d in ws.row_dimensions.items() if d.height is not None}
    ps = ws.page_setup
    pr = ws.sheet_properties.pageSetUpPr
    m = ws.page_margins
    page = {"orientation": ps.orientation or "", "paper": int(ps.paperSize or 0),
            "fit": bool(pr is not None and pr.fitToPage),
            "fit_width": int(ps.fitToWidth if ps.fitToWidth is not None else 1),
            "fit_height": int(ps.fitToHeight if ps.fitToHeight is not None else 1),
            "margins": [m.left, m.right, m.top, m.bottom]}
    out["sheets"].append({"title": ws.title, "cells": cells, "cols": cols, "rows": rows, "page": page,
                          "merges": sorted(str(m) for m in ws.merged_cells.ranges),
                          "max_row": ws.max_row})
print(json.dumps(out))
)PY";

}  // namespace

xlsx_reading::xlsx_reading(const QString& native_path) {
  // The path is passed as the script's sys.argv[1].
  const python_result r = run_python(QString::fromUtf8(dump_script), {native_path});
  // A nonzero exit keeps ok_ false and puts the script's standard-error text in error_, so the
  // failure explains itself.
  if (r.exit_code != 0) {
    error_ = QString::fromUtf8(r.err);
    return;
  }
  QJsonParseError parse{};
  dump_ = QJsonDocument::fromJson(r.out, &parse).object();
  // ok_ depends on the parse alone; on a parse error dump_ stays an empty object.
  ok_ = parse.error == QJsonParseError::NoError;
  if (!ok_) error_ = parse.errorString();
}

int xlsx_reading::sheet_count() const { return int(dump_[QStringLiteral("sheets")].toArray().size()); }

QJsonObject xlsx_reading::sheet(int number) const {
  // The number is converted to a 0-based index. An index out of range gives an undefined value,
  // and so an empty object.
  return dump_[QStringLiteral("sheets")].toArray().at(number - 1).toObject();
}

QJsonObject xlsx_reading::cell(int sheet_number, const QString& address) const {
  return sheet(sheet_number)[QStringLiteral("cells")].toObject()[address].toObject();
}

QString xlsx_reading::text(int sheet_number, const QString& address) const {
  const QJsonValue v = cell(sheet_number, address)[QStringLiteral("v")];
  // Numbers are printed with 15 significant digits, which hides binary noise: 3.0 gives "3" and
  // 0.1+0.2 gives "0.3". A missing or empty value gives "".
  return v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

void PrintTo(const xlsx_figure& f, std::ostream* os) {
  *os << (f.number ? "number " : "no number ") << f.value << " shown \"" << f.format.toStdString() << '"';
}

xlsx_figure xlsx_reading::figure(int sheet_number, const QString& address) const {
  const QJsonObject c = cell(sheet_number, address);
  // number is true only for kind "n". A text cell therefore gives number false and value 0, since
  // a JSON string converts to 0.
  return {c[QStringLiteral("t")].toString() == QStringLiteral("n"), c[QStringLiteral("v")].toDouble(),
          c[QStringLiteral("fmt")].toString()};
}

QString xlsx_reading::borders(int sheet_number, const QString& address) const {
  return cell(sheet_number, address)[QStringLiteral("border")].toString();
}

QStringList xlsx_reading::shown_texts(int sheet_number, int row) const {
  std::map<int, QString> by_column;
  const QJsonObject cells = sheet(sheet_number)[QStringLiteral("cells")].toObject();
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    const QString& address = it.key();
    qsizetype digits = 0;
    while (digits < address.size() && address[digits].isLetter()) ++digits;
    const QString letters = address.left(digits);
    const QString text = this->text(sheet_number, address);
    // Skips cells of other rows, cells with no shown text and cells in hidden columns.
    if (address.mid(digits).toInt() != row || text.isEmpty() || column_hidden(sheet_number, letters))
      continue;
    int column = 0;
    // Reads the letters as a base-26 number, so "Z" is 26 and "AB" is 1*26+2 = 28. The map then
    // orders the texts by column; the JSON keys alone would sort "AA1" before "B1".
    for (const QChar c : letters) column = column * 26 + (c.unicode() - u'A' + 1);
    by_column[column] = text;
  }
  QStringList texts;
  for (const auto& [column, text] : by_column) texts << text;
  return texts;
}

QStringList xlsx_reading::merges(int sheet_number) const {
  QStringList result;
  for (const QJsonValue& m : sheet(sheet_number)[QStringLiteral("merges")].toArray()) result << m.toString();
  return result;
}

double xlsx_reading::column_width(int sheet_number, const QString& letters) const {
  // Column entries exist only for columns openpyxl holds dimensions for. Any other column gives
  // width 0, not hidden and format "".
  return sheet(sheet_number)[QStringLiteral("cols")]
      .toObject()[letters]
      .toObject()[QStringLiteral("w")]
      .toDouble();
}

bool xlsx_reading::column_hidden(int sheet_number, const QString& letters) const {
  return sheet(sheet_number)[QStringLiteral("cols")]
      .toObject()[letters]
      .toObject()[QStringLiteral("hidden")]
      .toBool();
}

QString xlsx_reading::column_format(int sheet_number, const QString& letters) const {
  return sheet(sheet_number)[QStringLiteral("cols")]
      .toObject()[letters]
      .toObject()[QStringLiteral("fmt")]
      .toString();
}

double xlsx_reading::row_height(int sheet_number, int row) const {
  // Rows are keyed by their number as a string. A row without an explicit height is absent and
  // gives 0.
  return sheet(sheet_number)[QStringLiteral("rows")].toObject()[QString::number(row)].toDouble();
}

QJsonObject xlsx_reading::page_setup(int sheet_number) const {
  return sheet(sheet_number)[QStringLiteral("page")].toObject();
}

int xlsx_reading::max_row(int sheet_number) const {
  // This is openpyxl's max_row, which counts every row holding a cell object, even an empty one.
  return sheet(sheet_number)[QStringLiteral("max_row")].toInt();
}

}  // namespace km::test
