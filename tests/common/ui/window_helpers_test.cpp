// The window helpers: placement, the idle clock, the close box, rounded
// corners, gradients, the tray-icon record, unloading only what is loaded,
// the grade test and the wait.
#include "support/window_helpers.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QScreen>

#include "common/grade_range.h"
#include "common/idle_clock.h"
#include "common/shared_variables.h"
#include "common/tray_icon_data.h"
#include "common/ui/gradient_painting.h"
#include "common/ui/loaded_windows.h"
#include "common/ui/message_call.h"
#include "common/ui/window_placement.h"
#include "common/user_name.h"
#include "platform/clock.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/form_timer.h"
#include "platform/ui/window_registry.h"
#include "support/scripted_dialogs.h"

namespace km {
namespace {

using platform::form;

class window_helpers_test : public km::test::with_scripted_dialogs {
 protected:
  // Wraps a new form in platform::load_form and hands back the pointer that call returns, so each
  // test gets a form already counted as loaded.
  form* load(const QString& name) { return platform::load_form(new form(name)); }

  // The fake clock every test drives by hand; declared before `use` so it is built first and
  // destroyed last, outliving the scoped_clock that refers to it.
  platform::fake_clock fake;
  // Makes the fake clock the platform clock for the lifetime of the fixture, so the idle clock and
  // the waits below read `fake`.
  platform::scoped_clock use{fake};
};

// A window as large as the screen gives up what its frame needs: its
// title bar (32 pixels) and borders (4) stay on the screen's work area.
TEST_F(window_helpers_test, centre_form_on_a_window_as_large_as_the_screen) {
  form* w = load("startup");
  const QRect work = w->screen()->availableGeometry();
  w->resize(w->screen()->geometry().size());
  centre_form(*w);
  // Positions are read in twips at 15 per pixel, so the left edge is the work area's left plus the
  // 4-pixel border, times 15.
  EXPECT_EQ(w->left(), (work.left() + 4) * 15);
  EXPECT_EQ(w->top(), (work.top() + 32) * 15);
  // Width loses a border on each side (2 × 4 = 8); height loses the 32-pixel title bar plus one
  // 4-pixel border (36).
  EXPECT_EQ(w->size(), QSize(work.width() - 8, work.height() - 36));
  EXPECT_TRUE(w->key_preview());
}

TEST_F(window_helpers_test, centre_form_puts_the_window_480_twips_above_the_middle) {
  form* w = load("marks_splash");
  w->move_twips(0, 0, 6000, 4500);
  centre_form(*w);
  // Worked case: the window is 6000 × 4500 twips; horizontally it sits exactly in the middle,
  // (screen width − 6000) / 2.
  EXPECT_EQ(w->left(), int(platform::screen_width_twips() - 6000) / 2);
  EXPECT_EQ(w->top(), int(platform::screen_height_twips() - 4500) / 2 - 480);
}

TEST_F(window_helpers_test, reset_idle_clock_takes_the_seconds_since_midnight) {
  // The fraction .5 of a day is noon, so the idle clock must hold 0.5 × 86400 = 43200 seconds
  // since midnight, whatever the whole-day part is.
  fake.set_now(42811.5);  // 12:00:00
  reset_idle_clock();
  EXPECT_FLOAT_EQ(g_last_activity, 43200.0f);
  // 1500 ms later the value grows by 1.5 s to 43201.5, showing fractions of a second are kept.
  fake.advance_ms(1500);
  reset_idle_clock();
  EXPECT_FLOAT_EQ(g_last_activity, 43201.5f);
}

TEST_F(window_helpers_test, remove_close_menu_refuses_the_close_box) {
  form* w = load("punte_mnu");
  remove_close_menu(*w);
  w->show();
  // The close attempt reports failure and the form stays loaded, with the refusal recorded on the
  // form.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(platform::is_loaded(w));
  EXPECT_TRUE(w->close_box_refused());
}

TEST_F(window_helpers_test, round_form_corners_of_a_splash_of_6000_by_4500_twips) {
  form* w = load("marks_splash");
  w->move_twips(0, 0, 6000, 4500);
  round_form_corners(*w, 30);
  const QRegion mask = w->mask();
  // 6000 × 4500 twips at 15 twips per pixel give a 400 × 300 pixel mask.
  EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 400, 300));
  // The four outermost pixels and (3, 3) are cut away by the rounding with argument 30, while (5,
  // 5) is kept.
  for (QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(3, 3)})
    EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
  // Points 15 pixels along each edge, the far edges and the centre all stay inside the mask.
  for (QPoint inside :
       {QPoint(200, 150), QPoint(15, 0), QPoint(384, 299), QPoint(0, 15), QPoint(399, 150), QPoint(5, 5)})
    EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
}

TEST_F(window_helpers_test, paint_gradient_runs_row_by_row_from_start_to_end_colour) {
  platform::picture_box box(nullptr);
  box.resize(20, 51);
  // 0..50 pixels on the default twips scale.
  paint_gradient(box.surface(), 0, 200, 100, 100, 0, 100, 0, 750, true, 0, 10);
  const QImage& img = box.surface().image();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 200, 100));
  // Row 25 is halfway down rows 0..50, so each channel is halfway: red 0→100 gives 50, green 200→0
  // gives 100.
  EXPECT_EQ(img.pixelColor(5, 25), QColor(50, 100, 100));
  EXPECT_EQ(img.pixelColor(10, 50), QColor(100, 0, 100));
  // Column 15 lies past the right x of 10, so the line never reaches it.
  EXPECT_NE(img.pixelColor(15, 25), QColor(50, 100, 100)) << "right x limits the lines";
  EXPECT_EQ(box.surface().picture(), img) << "keep makes the drawing persistent";
}

TEST_F(window_helpers_test, paint_gradient_without_keep_is_lost_on_clear) {
  platform::picture_box box(nullptr);
  box.resize(10, 10);
  box.surface().set_scale_mode(platform::scale_mode::pixels);
  paint_gradient(box.surface(), 255, 0, 0, 255, 0, 0, 0, 9, false);
  // In pixel scale mode, right x 0 makes each line span the whole width, so the last column (9) is
  // painted too.
  EXPECT_EQ(box.surface().image().pixelColor(9, 9), QColor(255, 0, 0)) << "right x 0 is the full width";
  box.surface().clear();
  // Without keep the gradient is not part of the persistent picture, so a clear wipes it.
  EXPECT_NE(box.surface().image().pixelColor(5, 5), QColor(255, 0, 0));
}

TEST_F(window_helpers_test, paint_gradient_of_height_zero_paints_one_line_in_the_start_colour) {
  platform::picture_box box(nullptr);
  box.resize(10, 10);
  box.surface().set_scale_mode(platform::scale_mode::pixels);
  paint_gradient(box.surface(), 10, 20, 30, 200, 200, 200, 4, 4, false);
  // With top equal to bottom (row 4), exactly one line is drawn, in the start colour; row 5 is
  // left unpainted.
  EXPECT_EQ(box.surface().image().pixelColor(3, 4), QColor(10, 20, 30));
  EXPECT_NE(box.surface().image().pixelColor(3, 5), QColor(10, 20, 30));
}

TEST_F(window_helpers_test, draw_gradient_frame_lies_behind_the_control_offset_down_right) {
  QWidget container;
  container.resize(300, 200);
  QWidget control(&container);
  control.setGeometry(30, 40, 100, 20);
  platform::picture_box shadow(&container);
  g_frame_red = 255;
  g_frame_green = 192;
  g_frame_blue = 158;
  draw_gradient_frame(shadow, control);
  // The shadow takes the control's size and sits 90 twips (6 pixels) right of and below it: (30,
  // 40) becomes (36, 46).
  EXPECT_EQ(shadow.geometry(), QRect(36, 46, 100, 20)) << "90 twips are 6 pixels";
  const QImage& img = shadow.surface().image();
  // The top row of the shadow carries the frame colour set in the three globals.
  EXPECT_EQ(img.pixelColor(50, 0), QColor(255, 192, 158));
  const QColor last = img.pixelColor(50, 19);
  // The bottom row ends within a few steps of 158 in every channel; only blue, already 158, is
  // exact.
  EXPECT_NEAR(last.red(), 158, 6);
  EXPECT_NEAR(last.green(), 158, 2);
  EXPECT_EQ(last.blue(), 158);
  // A lower index among the container's children means the shadow is stacked under the control.
  EXPECT_EQ(container.children().indexOf(&shadow) < container.children().indexOf(&control), true)
      << "the shadow is stacked under the control";

  // Passing an explicit offset of 90 and true makes the top row pure red instead of the frame
  // colour.
  draw_gradient_frame(shadow, control, 90, true);
  EXPECT_EQ(shadow.surface().image().pixelColor(50, 0), QColor(255, 0, 0));
}

TEST_F(window_helpers_test, fill_tray_icon_data_record) {
  tray_icon_data data;
  fill_tray_icon_data(data, 0x1234, 1, 7, 0x200, 0xABCD, "KORVA-MARKS");
  const QByteArray bytes = data.to_bytes();
  // The record is a fixed 88 bytes, whatever the length of the tip.
  ASSERT_EQ(bytes.size(), 88);
  EXPECT_EQ(bytes.left(24), QByteArray::fromHex("58000000"
                                                "34120000"
                                                "01000000"
                                                "07000000"
                                                "00020000"
                                                "cdab0000"));
  // The tip text starts at byte 24 and is ended by a NUL.
  EXPECT_EQ(bytes.mid(24, 12), QByteArray("KORVA-MARKS\0", 12));
  // The 52 bytes after the 12 used by this tip are filled with spaces, not zeros.
  EXPECT_EQ(bytes.mid(36), QByteArray(52, ' '));
  EXPECT_EQ(data.tip_text(), "KORVA-MARKS");
}

TEST_F(window_helpers_test, fill_tray_icon_data_cuts_a_long_tip_to_64_without_nul) {
  const struct {
    int length;
    bool nul_at_end;
  } cases[] = {{63, true}, {64, false}, {90, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    QString tip;
    for (int i = 0; i < c.length; ++i) tip += QChar('A' + i % 26);
    tray_icon_data data;
    fill_tray_icon_data(data, 0, 0, 0, 0, 0, tip);
    const QByteArray bytes = data.to_bytes().mid(24);
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.left(63), tip.left(63).toLatin1());
    EXPECT_EQ(bytes.at(63), c.nul_at_end ? '\0' : tip.at(63).toLatin1());
    // Reading the tip back gives 63 characters when a NUL ended it and 64 when the text filled the
    // area.
    EXPECT_EQ(data.tip_text(), tip.left(c.nul_at_end ? 63 : 64));
  }
}

TEST_F(window_helpers_test, unload_form_if_loaded) {
  form* loaded = load("kies_drukker");
  // A QPointer shows whether the form gets deleted; this form is created but never loaded.
  QPointer<form> other(new form("wys_druk_vordering"));  // made but never loaded
  unload_form_if_loaded(other.data());
  // Unloading a form that is not loaded leaves it alive and leaves the other, loaded form alone.
  EXPECT_FALSE(other.isNull());
  EXPECT_TRUE(platform::is_loaded(loaded));
  // A null form is accepted and does nothing.
  unload_form_if_loaded(nullptr);
  unload_form_if_loaded(loaded);
  EXPECT_FALSE(platform::is_loaded(loaded));
  unload_form_if_loaded(QStringLiteral("kies_drukker"));  // by name, no longer loaded: nothing
  // The form was never loaded, so the test deletes it itself.
  delete other.data();
}

TEST_F(window_helpers_test, is_grade_10_to_12) {
  // Leading spaces and trailing letters are accepted ("10a"); a decimal ("12.5"), a leading letter
  // or a blank is not.
  const std::pair<const char*, bool> cases[] = {{"10", true},  {"11", true},  {"12", true}, {" 12", true},
                                                {"9", false},  {"13", false}, {"", false},  {"12.5", false},
                                                {"10a", true}, {"A10", false}};
  for (const auto& [grade, expected] : cases) {
    g_grade = QString::fromLatin1(grade);
    EXPECT_EQ(is_grade_10_to_12(), expected) << '"' << grade << '"';
  }
}

TEST_F(window_helpers_test, get_user_name_is_the_login_name) {
  // The expected name comes from the password entry of the effective user id.
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(get_user_name(), QString::fromLocal8Bit(pw->pw_name));
}

TEST_F(window_helpers_test, wait_milliseconds_lets_timers_run_and_nests_safely) {
  std::vector<qint64> ticks;
  const qint64 start = fake.monotonic_ms();
  // A repeating 100 ms timer, whose ticks record how far the fake clock has moved since the start.
  platform::form_timer other(nullptr, "tmrCheckMouse", 100, true);
  bool nested_done = false;
  other.set_handler([&] {
    ticks.push_back(fake.monotonic_ms() - start);
    if (ticks.size() == 1) {
      // The first tick, at 100 ms, starts a 150 ms wait of its own while the outer 300 ms wait is
      // still running.
      wait_milliseconds(150);  // a wait inside the wait
      nested_done = true;
    }
  });
  wait_milliseconds(300);
  EXPECT_TRUE(nested_done);
  EXPECT_EQ(fake.monotonic_ms() - start, 300);
  // The ticks at 200 and 300 still arrive, and the outer wait ends at 300 ms, not 100 + 150 later,
  // so the nested wait does not push the outer one back.
  EXPECT_EQ(ticks, std::vector<qint64>({100, 200, 300}));
  const qint64 before = fake.monotonic_ms();
  wait_milliseconds(0);
  wait_milliseconds(-5);
  // Zero and negative waits return without moving the clock.
  EXPECT_EQ(fake.monotonic_ms(), before);
}

TEST_F(window_helpers_test, message_call_without_the_message_window_fails_plainly) {
  // With no message window the call throws a runtime_error and leaves no message call marked
  // active.
  EXPECT_THROW(show_message_window(nullptr, "x", "", 1000), std::runtime_error);
  EXPECT_FALSE(message_call_active());
}

TEST_F(window_helpers_test, message_close_ms_is_mirrored_within_16_bits) {
  set_message_close_ms(40000);
  EXPECT_EQ(message_close_ms(), 40000);
  // The full 40000 is kept, but the 16-bit mirror is capped at 32767; 2550 fits and is mirrored
  // unchanged.
  EXPECT_EQ(g_message_close_ms, 32767);
  set_message_close_ms(2550);
  EXPECT_EQ(g_message_close_ms, 2550);
}

}  // namespace
}  // namespace km
