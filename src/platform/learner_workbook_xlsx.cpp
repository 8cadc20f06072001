// The zip container of an .xlsx workbook, read with minizip: the package's
// relationships lead to the workbook part, the workbook's relationships to
// its first worksheet (chart sheets passed over) and its shared strings;
// the sheet's cells of columns A and B are placed by their references,
// shared strings with their rich-text runs joined.
//
// No more is read than a class list can be: a part larger than any class
// list's is refused before it is unpacked (and while unpacking, should the
// size the container declares lie), and so are a cell of columns A or B
// past the last row a list can reach and XML that declares entities,
// which OOXML never does (they can swell a small part without end).
#include <minizip/unzip.h>

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <map>
#include <memory>
#include <set>

#include "platform/learner_workbook_parts.h"

namespace km::platform {

namespace {

// A class list of a few hundred learners is well under 100 KB of sheet XML,
// and a sheet holding every learner of a large school (2,000) with a dozen
// columns of marks beside them stays under 2 MB. A part past 8 MB cannot be
// a class list.
constexpr qint64 largest_part = 8LL * 1024 * 1024;
// The last sheet row a learner list can reach: more rows than any school
// has learners (the list starts on row 2).
constexpr int last_list_row = 10000;

// The container, closed when it goes.
struct zip_closer {
  void operator()(void* zip) const { unzClose(zip); }
};
using zip_file = std::unique_ptr<void, zip_closer>;

// A part of the container by its name, matched without regard to case;
// nullopt when it is missing, larger than largest_part (as declared or as
// it unpacks) or does not unpack whole.
std::optional<QByteArray> part(const zip_file& zip, const QString& name) {
  if (name.isEmpty() || unzLocateFile(zip.get(), name.toUtf8().constData(), 2) != UNZ_OK) return std::nullopt;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return std::nullopt;
  if (info.uncompressed_size > quint64(largest_part)) return std::nullopt;
  if (unzOpenCurrentFile(zip.get()) != UNZ_OK) return std::nullopt;
  QByteArray data;
  char chunk[64 * 1024];
  int read = 0;
  while ((read = unzReadCurrentFile(zip.get(), chunk, sizeof chunk)) > 0 && data.size() <= largest_part)
    data.append(chunk, read);
  const int closed = unzCloseCurrentFile(zip.get());  // checks the CRC of what was read
  if (read < 0 || closed != UNZ_OK || data.size() > largest_part) return std::nullopt;
  return data;
}

// The next token of a part; a document type declaration (the only place
// entities are declared) ends the reading as an error.
bool read_next(QXmlStreamReader& xml) {
  xml.readNext();
  if (xml.tokenType() == QXmlStreamReader::DTD) xml.raiseError(QStringLiteral("entity declarations"));
  return !xml.atEnd();
}

struct relationship {
  QString id;
  QString type;  // the last segment of the type's URI: "worksheet", "sharedStrings", ...
  QString part;  // the part it points at, from the container's root
};

// A relationship's target resolved against the folder of its source part
// ("" for the root), percent escapes decoded; "" when it leaves the root.
QString resolved_part(const QString& folder, QStringView target) {
  const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
  QStringList path = decoded.startsWith(u'/') ? QStringList() : folder.split(u'/', Qt::SkipEmptyParts);
  for (const QString& segment : decoded.split(u'/', Qt::SkipEmptyParts)) {
    if (segment == u"..") {
      if (path.isEmpty()) return {};
      path.removeLast();
    } else if (segment != u".") {
      path << segment;
    }
  }
  return path.join(u'/');
}

// The relationships part of a part ("_rels/.rels" for the package's own).
QString relationships_part(const QString& source) {
  const qsizetype slash = source.lastIndexOf(u'/');
  return source.left(slash + 1) + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
}

// The relationships of a source part that point into the container;
// nullopt for a missing or damaged relationships part.
std::optional<std::vector<relationship>> relationships(const zip_file& zip, const QString& source) {
  const std::optional<QByteArray> data = part(zip, relationships_part(source));
  if (!data) return std::nullopt;
  const QString folder = source.left(std::max<qsizetype>(source.lastIndexOf(u'/'), 0));
  std::vector<relationship> all;
  QXmlStreamReader xml(*data);
  while (read_next(xml)) {
    if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (a.value(QLatin1String("TargetMode")) == u"External") continue;
    const QStringView type = a.value(QLatin1String("Type"));
    all.push_back({a.value(QLatin1String("Id")).toString(), type.mid(type.lastIndexOf(u'/') + 1).toString(),
                   resolved_part(folder, a.value(QLatin1String("Target")))});
  }
  if (xml.hasError()) return std::nullopt;
  return all;
}

const relationship* find_relationship(const std::vector<relationship>& all, auto matches) {
  const auto it = std::find_if(all.begin(), all.end(), matches);
  return it == all.end() ? nullptr : &*it;
}

const relationship* of_type(const std::vector<relationship>& all, QStringView type) {
  return find_relationship(all, [&](const relationship& r) { return r.type == type; });
}

// The part of the workbook's first worksheet: the sheets in the workbook's
// order, chart sheets (and dialog and macro sheets) passed over; "" when
// there is none or the workbook is damaged.
QString first_worksheet(const QByteArray& workbook, const std::vector<relationship>& rels) {
  QXmlStreamReader xml(workbook);
  while (read_next(xml)) {
    if (!xml.isStartElement() || xml.name() != u"sheet") continue;
    for (const QXmlStreamAttribute& a : xml.attributes()) {
      if (a.name() != u"id") continue;
      const relationship* r =
          find_relationship(rels, [&](const relationship& each) { return each.id == a.value(); });
      if (r && r->type == u"worksheet") return r->part;
    }
  }
  return {};
}

// The text of the element the reader stands on, with every <t> inside it
// joined (phonetic runs left out).
QString joined_text(QXmlStreamReader& xml) {
  const QString element = xml.name().toString();
  QString text;
  int phonetic = 0;
  while (read_next(xml)) {
    if (xml.isStartElement()) {
      if (xml.name() == u"rPh") ++phonetic;
      if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == u"rPh") --phonetic;
      if (xml.name() == element) break;
    }
  }
  return text;
}

// The shared strings of the given indexes (the others are passed over, so
// a table of any length costs no memory); nullopt for damaged XML.
std::optional<std::map<qsizetype, QString>> shared_strings(const QByteArray& data,
                                                           const std::set<qsizetype>& wanted) {
  std::map<qsizetype, QString> strings;
  if (data.isEmpty()) return strings;  // the workbook has no shared strings
  QXmlStreamReader xml(data);
  qsizetype index = 0;
  while (read_next(xml)) {
    if (!xml.isStartElement() || xml.name() != u"si") continue;
    if (wanted.contains(index))
      strings[index] = joined_text(xml);
    else
      xml.skipCurrentElement();
    ++index;
  }
  if (xml.hasError()) return std::nullopt;
  return strings;
}

// A row number as a sheet holds it: digits only, from 1 to the last row.
std::optional<int> sheet_row(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 7) return std::nullopt;
  int row = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    row = row * 10 + (c.unicode() - u'0');
  }
  if (row < 1 || row > xlsx_last_row) return std::nullopt;
  return row;
}

// A cell's value; a shared string comes as its index, to be looked up once
// the sheet is read.
struct read_cell {
  Value value;
  std::optional<qsizetype> shared_index;
};

read_cell cell_value(QXmlStreamReader& xml, const QString& type) {
  QString raw;
  bool inline_text = false;
  bool formula = false;
  while (read_next(xml)) {
    if (xml.isStartElement() && xml.name() == u"f")
      formula = true;
    else if (xml.isStartElement() && xml.name() == u"v")
      raw = xml.readElementText();
    else if (xml.isStartElement() && xml.name() == u"is") {
      raw = joined_text(xml);
      inline_text = true;
    } else if (xml.isEndElement() && xml.name() == u"c")
      break;
  }
  // An error value, or a formula saved without its result (as some
  // writers do, with no <v> or an empty one), has no value to give.
  if (type == u"e" || (formula && raw.isEmpty() && type != u"str")) return {Value::null(), {}};
  if (inline_text || type == u"inlineStr" || type == u"str") return {Value(raw), {}};
  if (raw.isEmpty()) return {Value(), {}};
  if (type == u"s") {
    bool ok = false;
    const qsizetype index = raw.toLongLong(&ok);
    // Looked up later; an index that is no index has no string.
    return ok && index >= 0 ? read_cell{Value::null(), index} : read_cell{Value::null(), {}};
  }
  if (type == u"b") return {Value(raw == u"1"), {}};
  bool ok = false;
  const double number = raw.toDouble(&ok);
  return {ok ? Value(number) : Value(raw), {}};
}

}  // namespace

std::optional<std::pair<int, int>> xlsx_cell_place(QStringView ref) {
  int column = 0;
  qsizetype i = 0;
  for (; i < ref.size() && i <= 3; ++i) {
    const char16_t c = ref[i].unicode();
    if (c < u'A' || c > u'Z') break;
    column = column * 26 + (c - u'A' + 1);
  }
  if (i == 0 || i > 3 || column > xlsx_last_column + 1) return std::nullopt;
  const std::optional<int> row = sheet_row(ref.mid(i));
  if (!row) return std::nullopt;
  return std::pair(column - 1, *row);
}

std::optional<std::vector<learner_cells>> read_xlsx_sheet_cells(const QByteArray& sheet,
                                                                const QByteArray& shared) {
  std::map<int, learner_cells> cells;  // by row
  struct shared_cell {
    int row;
    int column;
    qsizetype index;
  };
  std::vector<shared_cell> shared_cells;
  QXmlStreamReader xml(sheet);
  int row = 0;
  int next_column = 0;
  while (read_next(xml)) {
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"row") {
      const QStringView r = xml.attributes().value(QLatin1String("r"));
      const std::optional<int> numbered = r.isEmpty() ? sheet_row(QString::number(row + 1)) : sheet_row(r);
      if (!numbered) return std::nullopt;
      row = *numbered;
      next_column = 0;
    } else if (xml.name() == u"c") {
      const QString ref = xml.attributes().value(QLatin1String("r")).toString();
      const QString type = xml.attributes().value(QLatin1String("t")).toString();
      const std::optional<std::pair<int, int>> place =
          ref.isEmpty() ? std::optional(std::pair(next_column, row)) : xlsx_cell_place(ref);
      if (!place || place->first > xlsx_last_column) return std::nullopt;
      const auto [column, cell_row] = *place;
      next_column = column + 1;
      const read_cell v = cell_value(xml, type);
      if (cell_row < 2 || column > 1) continue;
      if (cell_row > last_list_row) return std::nullopt;  // no class list reaches this far
      (column == 0 ? cells[cell_row].a : cells[cell_row].b) = v.value;
      if (v.shared_index) shared_cells.push_back({cell_row, column, *v.shared_index});
    }
  }
  if (xml.hasError()) return std::nullopt;
  std::set<qsizetype> wanted;
  for (const shared_cell& c : shared_cells) wanted.insert(c.index);
  const auto strings = shared_strings(shared, wanted);
  if (!strings) return std::nullopt;
  // A shared string the table does not hold stays unreadable.
  for (const shared_cell& c : shared_cells)
    if (const auto it = strings->find(c.index); it != strings->end())
      (c.column == 0 ? cells[c.row].a : cells[c.row].b) = Value(it->second);
  std::vector<learner_cells> rows;
  const int last = cells.empty() ? 1 : cells.rbegin()->first;
  for (int r = 2; r <= last; ++r) {
    const auto it = cells.find(r);
    rows.push_back(it == cells.end() ? learner_cells{} : it->second);
  }
  return rows;
}

std::optional<std::vector<learner_cells>> read_xlsx_learners(const QString& native_path) {
  const zip_file zip(unzOpen64(QFile::encodeName(native_path).constData()));
  if (!zip) return std::nullopt;
  const auto package = relationships(zip, QString());
  const relationship* document = package ? of_type(*package, u"officeDocument") : nullptr;
  if (!document) return std::nullopt;
  const std::optional<QByteArray> workbook = part(zip, document->part);
  const auto rels = relationships(zip, document->part);
  if (!workbook || !rels) return std::nullopt;
  const std::optional<QByteArray> sheet = part(zip, first_worksheet(*workbook, *rels));
  if (!sheet) return std::nullopt;
  QByteArray shared;
  if (const relationship* strings = of_type(*rels, u"sharedStrings")) {
    const std::optional<QByteArray> data = part(zip, strings->part);
    if (!data) return std::nullopt;
    shared = *data;
  }
  return read_xlsx_sheet_cells(*sheet, shared);
}

}  // namespace km::platform
