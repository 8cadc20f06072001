/*
 * Gives the default achievement scale for a grade and year, and writes it as records into the open
 * pi2 or psmb file. The scale is one of two constant tables of levels, each level with a symbol,
 * percentage bounds and an Afrikaans and an English text. Both fillers pass their writing to
 * fill_open_record_file and raise the shared record counts as each record is put.
 */
#include "datafiles/default_scales.h"

#include "common/shared_variables.h"
#include "datafiles/conversion_layouts.h"
#include "datafiles/temporary_record_file.h"
#include "datafiles/upgrade_layouts.h"
#include "platform/numbered_files.h"
#include "platform/value.h"

namespace km {

namespace {

// Neighbouring levels' bounds are one tenth apart, 34.9 then 35.0, so a mark with more decimals
// between them matches no level.
constexpr achievement_level four_levels[] = {
    {"1", 0.0F, 34.9F, "NIE BEREIK NIE", "NOT ACHIEVED"},
    {"2", 35.0F, 49.9F, "GEDEELTELIK BEREIK", "PARTLY ACHIEVED"},
    {"3", 50.0F, 69.9F, "BEREIK", "ACHIEVED"},
    {"4", 70.0F, 100.0F, "UITSTEKEND", "EXCELLENT"},
};

constexpr achievement_level seven_levels[] = {
    {"1", 0.0F, 29.9F, "ONTOEREIKENDE PRESTASIE", "NOT ACHIEVED"},
    {"2", 30.0F, 39.9F, "BASIESE PRESTASIE", "ELEMENTARY ACHIEVEMENT"},
    {"3", 40.0F, 49.9F, "MATIGE PRESTASIE", "MODERATE ACHIEVEMENT"},
    {"4", 50.0F, 59.9F, "VOLDOENDE PRESTASIE", "ADEQUATE ACHIEVEMENT"},
    {"5", 60.0F, 69.9F, "BEDUIDENDE PRESTASIE", "SUBSTANTIAL ACHIEVEMENT"},
    {"6", 70.0F, 79.9F, "VERDIENSTELIKE PRESTASIE", "MERITORIOUS ACHIEVEMENT"},
    {"7", 80.0F, 100.0F, "UITMUNTENDE PRESTASIE", "OUTSTANDING ACHIEVEMENT"},
};

// Together with the two below: the four-level scale is used only for a grade above 3 and below 7,
// so 4, 5 or 6, with a year before 2013.
constexpr double four_level_grade_above = 3;
constexpr double four_level_grade_below = 7;
constexpr double four_level_year_below = 2013;

}  // namespace

std::span<const achievement_level> default_scale(const QString& grade, const QString& year) {
  // Grade "5" with year "2012" gives four levels. Grade "7", or year "2013", gives seven.
  const double g = platform::val(grade);
  if (g > four_level_grade_above && g < four_level_grade_below && platform::val(year) < four_level_year_below)
    return four_levels;
  return seven_levels;
}

// Each scale is written whole into a temporary file that takes the empty
// file's place once complete: a break part way leaves the file empty, and
// the next opening fills it again.
void fill_default_pi2_symbols() {
  // Records are put after the current count: the first goes to g_pi2_record_count + 1.
  fill_open_record_file(g_pi2_file_number, [] {
    platform::record_buffer record(pi2_record);
    for (const achievement_level& level : default_scale(g_grade, g_year)) {
      // Blanking clears the previous level's fields before the next level is set.
      record.blank();
      record.set_text("PI2_SIMBL", QLatin1String(level.symbol));
      // PI2_GRNS_B takes the upper bound and PI2_GRNS_O the lower.
      record.set_single("PI2_GRNS_B", level.upper);
      record.set_single("PI2_GRNS_O", level.lower);
      ++g_pi2_record_count;
      platform::put_record(g_pi2_file_number, g_pi2_record_count, record);
    }
  });
}

void fill_default_psmb_symbols() {
  fill_open_record_file(g_psmb_file_number, [] {
    platform::record_buffer record(psmb_record);
    for (const achievement_level& level : default_scale(g_grade, g_year)) {
      const QString afrikaans = QLatin1String(level.afrikaans);
      const QString english = QLatin1String(level.english);
      record.blank();
      record.set_text("PSMB_SYMBOL", QLatin1String(level.symbol));
      record.set_text("PSMB_CODE", QLatin1String(level.symbol));
      record.set_single("PSMB_LOWER", level.lower);
      record.set_single("PSMB_UPPER", level.upper);
      // The first text is in the program's language and the second in the other.
      record.set_text("PSMB_TEXT_1", g_language ? afrikaans : english);
      record.set_text("PSMB_TEXT_2", g_language ? english : afrikaans);
      ++g_psmb_record_count;
      platform::put_record(g_psmb_file_number, g_psmb_record_count, record);
    }
  });
  // The count is taken again from the file's length divided by the record length, so it matches
  // what the file holds after the fill, not only what the loop counted.
  g_psmb_record_count = static_cast<std::int32_t>(platform::lof(g_psmb_file_number) / psmb_record.length);
}

}  // namespace km
