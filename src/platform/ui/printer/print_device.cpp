/*
 * Gives A4 sheet geometry in twips, and the English text of a print_error. Devices that do not
 * override geometry get a4_geometry with its default margin. text() puts the path into the message
 * chosen by the error's kind and then appends the detail, such as the print system's own reason.
 */
#include "platform/ui/printer/print_device.h"

namespace km::platform {

namespace {
// A4 is 210 x 297 mm.
constexpr double a4_short_side = 210.0 / 25.4 * twips_per_inch;
// At 1440 twips per inch, the two sides come to about 11906 and 16838 twips.
constexpr double a4_long_side = 297.0 / 25.4 * twips_per_inch;
}  // namespace

page_geometry a4_geometry(page_orientation orientation, double margin) {
  page_geometry g;
  const bool portrait = orientation != page_orientation::landscape;
  g.paper_width = portrait ? a4_short_side : a4_long_side;
  g.paper_height = portrait ? a4_long_side : a4_short_side;
  // The printable rectangle is in sheet twips. With the default margin of 360, a portrait sheet
  // gives a rectangle about 11186 by 16118 twips whose corner is at (360, 360).
  g.printable = QRectF(margin, margin, g.paper_width - 2 * margin, g.paper_height - 2 * margin);
  return g;
}

page_geometry print_device::geometry(page_orientation orientation) const { return a4_geometry(orientation); }

QString print_error::text() const {
  QString message;
  switch (what) {
    // Kind none has no message, so a cleared error reads as empty text.
    case kind::none:
      return {};
    case kind::folder_not_writable:
      message = QStringLiteral("The folder %1 cannot be written to.");
      break;
    case kind::file_not_writable:
      message = QStringLiteral("The file %1 cannot be written.");
      break;
    case kind::no_printer:
      message = QStringLiteral("The printer %1 is not available.");
      break;
    case kind::printer_refused:
      message = QStringLiteral("The printer %1 did not accept the document.");
      break;
    case kind::job_failed:
      message = QStringLiteral("The printer %1 took the document but could not print it.");
      break;
    case kind::job_waiting:
      message = QStringLiteral("The document waits in the queue of the printer %1, which is stopped.");
      break;
    case kind::job_held:
      message = QStringLiteral("The document is held in the queue of the printer %1.");
      break;
    case kind::job_not_printed:
      message =
          QStringLiteral("The document waits in the queue of the printer %1, which has not printed it yet.");
      break;
    case kind::job_printing:
      message = QStringLiteral(
          "The printer %1 is still printing the document; the print system has not "
          "said it is done.");
      break;
    case kind::job_state_unknown:
      message =
          QStringLiteral("The document waits for the printer %1; the print system cannot tell its state.");
      break;
  }
  // Every message has a single %1, which takes path: a printer name, or a file or folder path,
  // depending on the kind.
  message = message.arg(path);
  // The detail follows after one space, for example the printer's own message after the job_failed
  // sentence.
  if (!detail.isEmpty()) message += u' ' + detail;
  return message;
}

}  // namespace km::platform
