// The record files an opening fills from what the folder holds, each taken
// by opening its file code as the program does: the symbol table converted
// into its record file, the default scales written into an empty symbol or
// scale file, last year's set-up copied into a new year's folder, and the
// homework codes read from their four text files.
#include <QFile>

#include "common/shared_variables.h"
#include "crash_fixtures.h"

namespace km::crash {

namespace {

void write_text(const QString& file, const QByteArray& bytes) {
  QFile f(platform::to_native_path(file));
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The school's symbols: seven of them, one with a blank symbol.
void write_symbol_table() {
  test::dbf_builder b;
  b.field("PI2_SIMBL", 'C', 2).field("PI2_GRNS_B", 'N', 5, 1).field("PI2_GRNS_O", 'N', 5, 1);
  b.record({"7", "100.0", "80.0"}).record({"6", "79.9", "70.0"}).record({"5", "69.9", "60.0"});
  b.record({"", "59.9", "50.0"}).record({"3", "49.9", "40.0"}).record({"2", "39.9", "30.0"});
  b.record({"1", "29.9", "0.0"});
  b.write(native_in_data("pi2_dta.dbf"));
}

constexpr const char* this_year_folder = "C:\\DATA\\J17";
constexpr const char* last_year_folder = "C:\\DATA\\J16";

// Last year's set-up: PI files, report templates and files of grade 10;
// this year's folder has an empty weights file and one set-up file of its own.
void write_last_year() {
  const auto in = [](const char* folder, const char* file) { return platform::join_win_path(folder, file); };
  QDir().mkpath(platform::to_native_path(this_year_folder));
  QDir().mkpath(platform::to_native_path(last_year_folder));
  write_text(in(last_year_folder, "pi11_random.txt"), QByteArray(272 * 3, 'w'));
  write_text(in(last_year_folder, "pi3_random.txt"), QByteArray(40, 'p'));
  write_text(in(last_year_folder, "pi2_random.txt"), QByteArray(50, 's'));
  write_text(in(last_year_folder, "rt_random.txt"), QByteArray(28 * 4, 'r'));
  write_text(in(last_year_folder, "vakke.10"), "a set-up of grade 10");
  write_text(in(last_year_folder, "vakke.11"), "a set-up of grade 11");
  write_text(in(this_year_folder, "pi11_random.txt"), "");
  write_text(in(this_year_folder, "pi2_random.txt"), "own symbols");
}

// The four homework-code files: six codes, texts holding commas and blanks
// (one of blanks only), later files changing codes of the first and
// starting one above them, and a line naming no code.
void write_homework_codes() {
  write_text(in_data("hwi_kde1.txt"),
             "1,\"Lees\",\"Read\",1,\"L\"\r\n"
             "2,\"Skryf, netjies\",\"Write neatly\",2,\"S N\"\r\n"
             "4,\"Reken\",\"Sums\",4,\"R\"\r\n"
             "7,\"  \",\"Blank first text\",7,\"B\"\r\n"
             "9,\"Teken\",\"Draw\",9,\"T\"\r\n"
             "abc,\"Woord\",\"Word\",1,\"W\"\r\n");
  write_text(in_data("hwi_kde2.txt"), "2,\"Twee-2\",\"Two-2\",22\r\n12,\"Twaalf\",\"Twelve\",12\r\n");
  write_text(in_data("hwi_kde3.txt"), "4,\"Drie-4\",\"Three-4\",34\r\n1,\"Drie-1\",\"Three-1\",31\r\n");
  write_text(in_data("hwi_drk1.txt"), "1,#TRUE#,0\r\n9,,1\r\n12,#FALSE#,-1\r\n");
}

void open_in(const char* code, const QString& folder, const char* grade = "10", const char* year = "2014") {
  g_grade = QLatin1String(grade);
  open_record_file(code, folder, QLatin1String(year));
}

}  // namespace

std::vector<crash_path> setup_files_paths() {
  const auto symbols = [] { open_in("PI2", data_folder); };
  const auto scales = [] { open_in("PSMB", data_folder); };
  const auto last_year = [] { open_in("PI11", this_year_folder, "10", "2017"); };
  const auto homework_codes = [] { open_in("HWK", data_folder); };
  return {
      {"symbol_table_conversion", write_symbol_table, symbols, symbols},
      {"default_symbols", [] {}, symbols, symbols},
      {"default_symbols_four_levels", [] {}, [] { open_in("PI2", data_folder, "5", "2010"); },
       [] { open_in("PI2", data_folder, "5", "2010"); }},
      {"default_scales", [] {}, scales, scales},
      {"previous_year_setup", write_last_year, last_year, last_year},
      {"homework_code_import", write_homework_codes, homework_codes, homework_codes},
  };
}

}  // namespace km::crash
