/*
 * Gives the data-file opening its build, upgrade and default-filling hooks, and the data control
 * that start-up work goes through. data_files returns the services installed with
 * set_data_file_services, or else a static object of this class whose hooks do nothing;
 * upgrade_ppl_add is the one exception, and it closes g_ppladd_file_number. startup_data_control
 * asks an installed provider first. It falls back to a read-only control owned here when there is
 * no provider or the provider gives null. A start step clears both installations, and an end step
 * closes the own control's database.
 */
#include "common/data_file_services.h"

#include <memory>
#include <utility>

#include "common/file_number_pool.h"
#include "common/shared_variables.h"
#include "platform/dbase/data_control.h"
#include "platform/program_state.h"

namespace km {

// The stand-in hooks: a build builds nothing, an upgrade and a default
// filling change nothing. The opening then goes on with what is there.
void data_file_services::create_skl_dta_random(const QString&, platform::data_control&) {}
// Like every build hook of this set, it ignores its string and its control, so it writes no file.
void data_file_services::create_ppl_hst_random(const QString&, platform::data_control&) {}
void data_file_services::create_ppl_gbrk_random(const QString&, platform::data_control&) {}
void data_file_services::create_k_h_dta_random(const QString&, platform::data_control&) {}
void data_file_services::create_prm_rem_random(const QString&, platform::data_control&) {}
void data_file_services::create_obe_dta_random(const QString&, platform::data_control&) {}
void data_file_services::create_ppl_pig_random(const QString&, platform::data_control&) {}
void data_file_services::create_pi1_random(const QString&, platform::data_control&) {}
void data_file_services::create_pi2_random(const QString&, platform::data_control&) {}
void data_file_services::create_vak_dta_random(const QString&, platform::data_control&) {}
void data_file_services::create_pnt_dta_random(const QString&, platform::data_control&) {}
void data_file_services::create_gem_dta_random(const QString&, platform::data_control&) {}
void data_file_services::create_gem_p_k_random(const QString&, platform::data_control&) {}
void data_file_services::create_hw_random(const QString&, platform::data_control&) {}
void data_file_services::create_hw2_random(const QString&, platform::data_control&) {}
void data_file_services::create_sbt_random(const QString&, platform::data_control&) {}
void data_file_services::create_sbp_random(const QString&, platform::data_control&) {}
void data_file_services::create_kpk_random(const QString&, platform::data_control&) {}
void data_file_services::create_sb_random(const QString&, platform::data_control&) {}
void data_file_services::create_sbi_random(const QString&, platform::data_control&) {}
void data_file_services::create_kpd_random(const QString&, platform::data_control&) {}
void data_file_services::create_rt_random(const QString&, platform::data_control&) {}
// The conversion finisher, the upgrades and the fixes below are empty too, so an opening that
// calls them continues with the files unchanged.
void data_file_services::finish_table_conversion(const QString&, const QString&, platform::data_control&) {}
void data_file_services::create_pi4_su_random(const QString&) {}
void data_file_services::finish_pi4_su_random(const QString&) {}
void data_file_services::create_pi4_vh_random(const QString&) {}
void data_file_services::create_hw_kodes_random(const QString&) {}
void data_file_services::create_prm_prom_random(const QString&) {}
void data_file_services::convert_gsn_cmp_random(const QString&) {}
void data_file_services::upgrade_skl_add_2016(const QString&) {}
void data_file_services::upgrade_ppl_hst_2014(const QString&) {}
void data_file_services::upgrade_ppl_pig_2014(const QString&) {}
void data_file_services::upgrade_pi11_pi5_2014(const QString&) {}
void data_file_services::upgrade_gem_2014(const QString&) {}
void data_file_services::upgrade_sb_2014(const QString&) {}
void data_file_services::upgrade_pi4_vh(const QString&) {}
void data_file_services::upgrade_pi1_to_pi11(const QString&) {}
void data_file_services::upgrade_pi5() {}
void data_file_services::fix_pi11_adj_ana() {}
void data_file_services::fix_pi11_zero_weights() {}
void data_file_services::copy_previous_year_setup(const QString&) {}
void data_file_services::fill_default_pi2_symbols() {}
void data_file_services::fill_default_psmb_symbols() {}

// The rebuild leaves Ppl_add_random.txt closed; so does the stand-in, so that
// the opening opens the file afresh after it.
void data_file_services::upgrade_ppl_add(const QString&) { close_file(g_ppladd_file_number); }

namespace {

data_file_services* installed_services = nullptr;
// Consulted on each startup_data_control call. An empty function and a null result both lead to
// the module's own control.
std::function<platform::data_control*()> data_control_provider;

// A function-local static made on first use, so data_files can return a reference whatever was
// installed.
data_file_services& stand_in_services() {
  static data_file_services stand_in;
  return stand_in;
}

// This module's own control: read-only, so a build that only reads its
// table never holds the table's write lock.
platform::data_control& own_data_control() {
  // Made once, on the first call, and owned by the unique_ptr until static destruction. Later
  // calls return the same control.
  static const std::unique_ptr<platform::data_control> control = [] {
    auto made = std::make_unique<platform::data_control>();
    // Set before any caller can reach the control, so a table opened through it is opened
    // read-only.
    made->set_read_only(true);
    return made;
  }();
  return *control;
}

// The services and the provider are the application's, installed after the
// start; this module's own control closes its table at the end.
const platform::start_step stand_ins_at_start{[] {
  // Runs at each program start, so whatever an earlier run or test installed is gone until the
  // application installs its own.
  installed_services = nullptr;
  data_control_provider = nullptr;
}};
// Closes only the module's own control, never one a provider returned. If nothing used that
// control during the run, this call creates it first and then closes it.
const platform::end_step own_table_closed_at_end{platform::end_stage::open_files,
                                                 [] { own_data_control().close_database(); }};

}  // namespace

data_file_services& data_files() { return installed_services ? *installed_services : stand_in_services(); }

data_file_services* set_data_file_services(data_file_services* services) {
  data_file_services* previous = installed_services;
  installed_services = services;
  return previous;
}

// The fallback is chosen afresh on every call: a provider that returns null now may return a
// control later.
platform::data_control& startup_data_control() {
  if (data_control_provider) {
    if (platform::data_control* control = data_control_provider()) return *control;
  }
  return own_data_control();
}

// Passing an empty function brings back the fallback to the own read-only control.
void set_startup_data_control_provider(std::function<platform::data_control*()> provider) {
  data_control_provider = std::move(provider);
}

}  // namespace km
