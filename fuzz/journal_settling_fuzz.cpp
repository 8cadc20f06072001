// Settles an arbitrary journal in a data folder of small tables, as the
// next opening does after a crash, and checks that it wrote nothing a
// journal of its step could not have made it write:
//   - an export's journal: only deletion flags of punte3.dbf and obe_p3.dbf;
//   - a learner move's: deletion flags of marks1.dbf, and deletion flags or
//     one record's bytes of marks2.dbf;
//   - a task-row journal: the mark fields of marks3.dbf (never its header,
//     its learner numbers or names) and a set-up file of the folder.
// Every other file keeps its bytes, every table its length, and new files
// go only into the save folder. Nothing of an export or a move is settled
// unless it is told: a table it changed, or its journal gone from its
// place, comes with a message; an export told undone changed its tables
// only by deletion flags, and one told left alone, or a journal told
// damaged, changed no table at all. The first byte of the input chooses the
// journal (its low bits) and whether the check line it ends with fits what
// it holds (its top bit), so that the readers' own checks are reached.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <vector>

#include "common/step_journal.h"
#include "fuzz_files.h"
#include "markbook/book_step_journal.h"
#include "platform/dialogs.h"
#include "platform/numbered_files.h"
#include "platform/services.h"

namespace {

using field = km::fuzz::dbf_field;

QByteArray dbf(const std::vector<field>& fields, const std::vector<std::vector<QByteArray>>& records) {
  return km::fuzz::dbf_bytes(fields, records);
}

QByteArray mark_book(const std::vector<std::vector<QByteArray>>& records) {
  std::vector<field> fields{{"MB_T_NR", 'N', 8}, {"MB_NAME", 'C', 40}};
  for (int r = 1; r <= 40; ++r) fields.push_back({"MB_R" + QByteArray::number(r), 'C', 5});
  return dbf(fields, records);
}

QByteArray admin_table(const char* prefix) {
  const QByteArray p(prefix);
  return dbf({{p + "_T_NR", 'N', 8}, {p + "_NAME", 'C', 40}, {p + "_PUNT", 'C', 5}},
             {{"900", "EARLIER", "12.0"}, {"1001", "ANN", "5.0"}, {"1002", "BEN", "7.0"}});
}

QByteArray setup_text(const char* first) {
  QByteArray text;
  for (int line = 0; line < 200; ++line)
    text += line == 0 ? "\"" + QByteArray(first) + "\"\r\n" : QByteArray("\"\"\r\n");
  return text;
}

const std::map<QString, QByteArray>& fixture() {
  static const std::map<QString, QByteArray> files{
      {QStringLiteral("marks1.dbf"),
       mark_book({{"1001", "ANN", "1.0"}, {"1002", "BEN", "2.0", "3.0"}, {"1003", "CID", "4.0"}})},
      {QStringLiteral("marks2.dbf"), mark_book({{"2001", "DEE", "9.0"}, {"1002", "BEN"}})},
      {QStringLiteral("marks3.dbf"),
       mark_book({{"3001", "EVE", "1.0", "2.0", "3.0"}, {"3002", "FAY", "4.0"}})},
      {QStringLiteral("marks4.dbf"), mark_book({{"4001", "GUS", "6.0"}})},
      {QStringLiteral("punte3.dbf"), admin_table("EF")},
      {QStringLiteral("obe_p3.dbf"), admin_table("EO")},
      {QStringLiteral("setup_3.txt"), setup_text("TASK ONE")},
      {QStringLiteral("setup_2.txt"), setup_text("TASK TWO")},
  };
  return files;
}

const char* const journal_names[] = {"export_punte3_obe_p3.jnl", "move_marks1_marks2.jnl", "marks3_rows.jnl"};

int word(const QByteArray& b, int at) { return (unsigned char)b[at] | ((unsigned char)b[at + 1] << 8); }

// The header of a table but the date of its last change, which any write
// may set.
QByteArray header_but_date(const QByteArray& table, int header) {
  return table.left(1) + table.mid(4, header - 4);
}

// The table keeps its header and length; its records differ only in their
// deletion flags, or (when one_record) also within a single record.
bool only_flags_changed(const QByteArray& was, const QByteArray& now, bool one_record) {
  if (was.size() != now.size()) return false;
  const int header = word(was, 8);
  const int length = word(was, 10);
  if (header_but_date(was, header) != header_but_date(now, header)) return false;
  int records_changed = 0;
  for (int at = header; at + length <= was.size(); at += length) {
    if (was.mid(at + 1, length - 1) != now.mid(at + 1, length - 1)) ++records_changed;
  }
  return records_changed == 0 || (one_record && records_changed == 1);
}

// The book keeps its header, length, deletion flags, learner numbers and
// names: only mark fields move.
bool only_marks_changed(const QByteArray& was, const QByteArray& now) {
  if (was.size() != now.size()) return false;
  const int header = word(was, 8);
  const int length = word(was, 10);
  if (header_but_date(was, header) != header_but_date(now, header)) return false;
  for (int at = header; at + length <= was.size(); at += length)
    if (was.mid(at, 1 + 8 + 40) != now.mid(at, 1 + 8 + 40)) return false;
  return true;
}

[[noreturn]] void fail(const char* what, const QString& file) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(file));
  std::abort();
}

void check_what_was_written(int kind, const std::map<QString, QByteArray>& now) {
  for (const auto& [name, bytes] : now) {
    if (name.startsWith(QStringLiteral("save/"))) continue;
    const auto was = fixture().find(name);
    // A task-row step saves the set-up file its journal names, which the
    // step may have to make anew.
    const bool setup_file = kind == 2 && name.startsWith(QLatin1String("setup_")) &&
                            name.endsWith(QLatin1String(".txt")) && !name.contains(QLatin1Char('/'));
    if (was == fixture().end()) {
      if (name == QLatin1String(journal_names[kind]) || setup_file) continue;  // left, or made by the step
      fail("a file no step of this kind makes", name);
    }
    if (bytes == was->second) continue;
    const bool allowed =
        (kind == 0 && (name == QLatin1String("punte3.dbf") || name == QLatin1String("obe_p3.dbf")) &&
         only_flags_changed(was->second, bytes, false)) ||
        (kind == 1 && name == QLatin1String("marks1.dbf") && only_flags_changed(was->second, bytes, false)) ||
        (kind == 1 && name == QLatin1String("marks2.dbf") && only_flags_changed(was->second, bytes, true)) ||
        (kind == 2 && name == QLatin1String("marks3.dbf") && only_marks_changed(was->second, bytes)) ||
        setup_file;
    if (!allowed) fail("a change no step of this kind makes", name);
  }
  for (const auto& [name, bytes] : fixture())
    if (!now.count(name)) fail("a file of the folder is gone", name);
}

// The teacher: every message is kept and answered with OK; nothing else is
// asked by a settling.
class told_messages : public km::platform::dialog_service {
 public:
  QStringList texts;
  km::platform::msg_answer message_box(const km::platform::message_request& request) override {
    texts << request.text;
    return km::platform::msg_answer::ok;
  }
  km::platform::input_answer input_box(const km::platform::input_request&) override { std::abort(); }
  void beep() override {}
  std::optional<QString> browse_folder(const km::platform::folder_request&) override { std::abort(); }
  std::optional<QString> file_dialog(const km::platform::file_request&) override { std::abort(); }
  std::optional<km::platform::printer_choice> printer_dialog(const km::platform::printer_request&) override {
    std::abort();
  }
  std::optional<km::platform::font_choice> font_dialog(const km::platform::font_request&) override {
    std::abort();
  }
  QString clipboard_text() override { return {}; }
  void set_clipboard_text(const QString&) override {}
};

bool any_table_changed(const std::map<QString, QByteArray>& now) {
  for (const auto& [name, bytes] : fixture())
    if (name.endsWith(QLatin1String(".dbf")) && now.count(name) && now.at(name) != bytes) return true;
  return false;
}

// What the settling of an export's or a move's journal told fits what it
// did. A journal marked done (its step complete) goes without a word.
void check_what_was_told(int kind, const QByteArray& journal, const QStringList& told,
                         const std::map<QString, QByteArray>& now) {
  if (kind == 2) return;  // a task-row step is finished as its journal says, without a word
  const QString name = QLatin1String(journal_names[kind]);
  const bool changed = any_table_changed(now);
  if (changed && told.isEmpty()) fail("a table was changed without a word", name);
  if (!now.count(name) && told.isEmpty() && !journal.startsWith("done\n"))
    fail("a journal went without a word", name);
  const QString said = told.join(QLatin1Char('\n'));
  if (changed &&
      (said.contains(QLatin1String("DAMAGED")) || said.contains(QLatin1String("NOTHING WAS UNDONE")) ||
       said.contains(QLatin1String("LEFT AS IT IS"))))
    fail("a table was changed by a journal told as changing nothing", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QString folder = km::fuzz::fresh_folder(QStringLiteral("DATA"));
  for (const auto& [name, bytes] : fixture())
    km::fuzz::write_file(QStringLiteral("DATA/") + name, bytes.constData(), std::size_t(bytes.size()));
  const int kind = (data[0] & 0x7F) % 3;
  QByteArray journal(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  if (data[0] & 0x80)
    journal += "check " + QCryptographicHash::hash(journal, QCryptographicHash::Sha256).toHex() + "\n";
  km::fuzz::write_file(QStringLiteral("DATA/") + QLatin1String(journal_names[kind]), journal.constData(),
                       std::size_t(journal.size()));
  static told_messages teacher;
  teacher.texts.clear();
  km::platform::services().dialogs = &teacher;
  try {
    km::finish_interrupted_steps(QStringLiteral("C:\\DATA"));
    km::finish_interrupted_book_steps(QStringLiteral("C:\\DATA"));
  } catch (const std::exception&) {
    // The teacher would be told (no one answers prompts here): what was
    // written by then is checked all the same.
  }
  km::platform::close_all_numbered_files();
  const std::map<QString, QByteArray> now = km::fuzz::files_below(folder);
  check_what_was_written(kind, now);
  check_what_was_told(kind, journal, teacher.texts, now);
  return 0;
}
