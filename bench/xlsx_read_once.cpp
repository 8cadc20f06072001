// Reading a learner workbook (.xlsx) once as a whole program, for timing
// and measuring from outside (time -v) on hostile files this program
// writes itself:
//   xlsx_read_once write KIND PATH   writes a small workbook that would
//                                    swell when read: KIND is "big" (250 MB
//                                    of sheet XML packed in under 1 MB),
//                                    "far" (one cell at B1048576) or "bomb"
//                                    (nested XML entities, 1 KB packed)
//   xlsx_read_once PATH              reads it; prints its rows or "refused"
#include <minizip/zip.h>

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "platform/learner_workbook_parts.h"

namespace {

const char* const k_rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray relationships(const char* type, const char* target) {
  return QByteArray("<Relationships><Relationship Id=\"rId1\" Type=\"") + k_rel + type + "\" Target=\"" +
         target + "\"/></Relationships>";
}

bool add(zipFile zip, const char* name, const QByteArray& data) {
  zip_fileinfo info{};
  if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) != ZIP_OK)
    return false;
  bool ok = zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK;
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// The sheet part: "big" is written in pieces, never held whole.
bool add_sheet(zipFile zip, const QByteArray& kind) {
  const char* const name = "xl/worksheets/sheet1.xml";
  if (kind == "far")
    return add(zip, name,
               "<worksheet><sheetData><row r=\"1048576\"><c r=\"B1048576\"><v>1</v></c></row>"
               "</sheetData></worksheet>");
  if (kind == "bomb") {
    // Each entity stays under the reader's limit of one expansion (4,000
    // characters); 12,500 references to the last make 50 MB of text.
    QByteArray dtd = "<!DOCTYPE worksheet [<!ENTITY e0 \"AAAAAAAAAA\">";
    for (int i = 1; i < 4; ++i) {
      dtd += "<!ENTITY e" + QByteArray::number(i) + " \"";
      for (int k = 0; k < (i < 3 ? 10 : 4); ++k) dtd += "&e" + QByteArray::number(i - 1) + ";";
      dtd += "\">";
    }
    return add(zip, name,
               dtd + "]><worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>" +
                   QByteArray("&e3;").repeated(12500) + "</t></is></c></row></sheetData></worksheet>");
  }
  zip_fileinfo info{};
  if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) != ZIP_OK)
    return false;
  bool ok = true;
  const QByteArray head = "<worksheet><sheetData><row r=\"2\"><c r=\"A2\"><v>1001</v></c></row>";
  ok = ok && zipWriteInFileInZip(zip, head.constData(), unsigned(head.size())) == ZIP_OK;
  // Cells of column C on row 3, which a learner list passes over: 250 MB of them.
  const QByteArray row = "<row r=\"3\">";
  ok = ok && zipWriteInFileInZip(zip, row.constData(), unsigned(row.size())) == ZIP_OK;
  QByteArray piece;
  for (int i = 0; i < 20000; ++i) piece += "<c r=\"C3\"><v>1</v></c>";
  const qint64 pieces = 250LL * 1024 * 1024 / piece.size();
  for (qint64 i = 0; ok && i < pieces; ++i)
    ok = zipWriteInFileInZip(zip, piece.constData(), unsigned(piece.size())) == ZIP_OK;
  const QByteArray tail = "</row></sheetData></worksheet>";
  ok = ok && zipWriteInFileInZip(zip, tail.constData(), unsigned(tail.size())) == ZIP_OK;
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool write_workbook(const QByteArray& kind, const QByteArray& path) {
  if (kind != "big" && kind != "far" && kind != "bomb") return false;
  zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  const bool ok =
      add(zip, "_rels/.rels", relationships("officeDocument", "xl/workbook.xml")) &&
      add(zip, "xl/workbook.xml",
          "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          "<sheet name=\"L\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
      add(zip, "xl/_rels/workbook.xml.rels", relationships("worksheet", "worksheets/sheet1.xml")) &&
      add_sheet(zip, kind);
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) return write_workbook(argv[2], argv[3]) ? 0 : 1;
  if (argc != 2) {
    std::fputs("usage: xlsx_read_once write big|far|bomb PATH | xlsx_read_once PATH\n", stderr);
    return 2;
  }
  const auto rows = km::platform::read_xlsx_learners(QFile::decodeName(argv[1]));
  if (rows)
    std::printf("%zu rows\n", rows->size());
  else
    std::puts("refused");
  return 0;
}
