#pragma once
// The keyboard after a report: the control that had it when the report was
// asked for (the print button, most often) has it again once the printer
// choice, the progress window and the end-of-job message are gone, so that
// the next key does what the teacher expects (Tab, Space: the button after
// PRINT, never PRINT again).

namespace km {

// Notes the control that has the keyboard now (choose_printer).
void note_focus_before_print();
// Gives the keyboard back to that control, when it is still on the screen
// and can take it (end_print_job, after its message).
void give_focus_back_after_print();

}  // namespace km
