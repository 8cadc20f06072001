/*
 * Defines every variable listed by KM_PV_ALL with its value-initialised start value. Together with
 * the workbook, they are reset by the same list at program start and on request.
 */
#include "printing/print_variables.h"

#include "platform/program_state.h"

namespace km {

#define KM_PV_DEFINE(type, name) type name{};
KM_PV_ALL(KM_PV_DEFINE)
#undef KM_PV_DEFINE

std::unique_ptr<platform::workbook> g_excel_workbook;

void reset_print_variables() {
#define KM_PV_RESET(type, name) name = type{};
  KM_PV_ALL(KM_PV_RESET)
#undef KM_PV_RESET
  g_excel_workbook.reset();
}

namespace {

// Registers the reset as a start step.
const platform::start_step fresh_print_variables{reset_print_variables};

}  // namespace

}  // namespace km
