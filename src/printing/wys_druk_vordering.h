#pragma once
// The print progress window wys_druk_vordering: the report's heading, the
// printer's name, the page number and a busy indicator that runs while a
// report prints. The page set-up shows it modeless; the end of the job
// hides it. Printing never waits for it. While the program waits for the
// print system to say what became of the job, it is the job's wait view:
// it tells that it waits for the printer and offers a way out (the button
// wdv_los, or Escape), and no other window takes a key or a click meanwhile;
// the teacher who leaves is told of the job's end when it comes.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/form.h"
#include "platform/ui/picture_box.h"
#include "platform/ui/printer/job_follow.h"

namespace km {

// "WAG VIR DIE DRUKKER ..." / "WAITING FOR THE PRINTER ...".
QString waiting_for_printer_text();
// The way out of the wait: "GAAN VOORT MET WERK" / "CARRY ON WORKING".
QString leave_wait_text();

class wys_druk_vordering : public platform::form, public platform::job_wait_view {
  Q_OBJECT

 public:
  wys_druk_vordering();
  ~wys_druk_vordering() override;

  // Draws the gradient frame around druk_raam.
  void on_load() override;

  QLineEdit* wdv_opskrif() const { return heading_; }
  QLabel* wdv_bladsy() const { return page_; }
  QLabel* wdv_drukker() const { return printer_name_; }
  // The busy indicator in place of the printing animation.
  QProgressBar* Animation1() const { return busy_; }
  QFrame* druk_raam() const { return frame_; }
  // The way out of the wait for the print system (shown only then).
  QPushButton* wdv_los() const { return leave_; }

  // The wait for the print system's word on the job (job_wait_view).
  void begin() override;
  bool left() const override { return left_; }
  void end() override;
  bool waiting() const { return waiting_; }

  void play_animation();
  void stop_animation();
  bool animation_playing() const { return playing_; }

 protected:
  // While it waits: Escape leaves, and the user's input meant for another
  // window goes nowhere.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::picture_box* background_;
  platform::picture_box* shadow_;
  QFrame* frame_;
  QLineEdit* heading_;
  QLabel* page_;
  QLabel* printer_name_;
  QProgressBar* busy_;
  QPushButton* leave_;
  bool playing_ = false;
  bool waiting_ = false;
  bool left_ = false;
};

// The progress window when it is loaded, else nullptr.
wys_druk_vordering* progress_window();
// The progress window, loaded (not shown) when it was not.
wys_druk_vordering* load_progress_window();

// Clears the rotated headings of the last job, so that the next job's
// headings start again from the first picture.
void reset_progress_window();

void register_wys_druk_vordering();

}  // namespace km
