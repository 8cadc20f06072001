// The timed message window and the message call that drives it, on a fake
// clock: the count-down, the two message lines, the owner that is hidden
// and comes back, and calls that arrive while a message is on the screen.
#include "shell/frm_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "common/shared_variables.h"
#include "common/ui/message_call.h"
#include "platform/clock.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/form_timer.h"
#include "platform/program.h"
#include "platform/ui/window_registry.h"
#include "support/scripted_dialogs.h"
#include "support/window_helpers.h"

namespace km {
namespace {

using platform::form;

// What a watcher saw of the message window at one moment.
struct sample {
  // Milliseconds since the fixture's start on the fake clock. same() ignores this field, so a new
  // sample marks a change of state, not a time step.
  qint64 at = 0;
  // True only when a frmMessage form was loaded at the look; otherwise the texts below stay empty.
  bool window = false;
  // line0 and line1 are the two message labels; number is the count-down label lblClose.
  QString caption, line0, line1, number;
  // Read with isVisibleTo(window), so it follows the picture's own flag relative to the message
  // window.
  bool image_visible = false;
  bool owner_visible = false;
};

class frm_message_test : public km::test::with_scripted_dialogs {
 protected:
  void SetUp() override {
    register_frm_message();
    owner = platform::load_form(new form("startup"));
    owner->show();
    // start is taken after the owner is shown, so elapsed() measures only the message call.
    start = fake.monotonic_ms();
  }

  // Looks at the screen every 10 ms while the call waits; a sample is kept
  // when something changed. The action, when given, runs at each look.
  void watch(std::function<void(qint64)> action = {}) {
    // A fresh timer replaces any earlier watcher, so a loop of cases can watch anew. It ticks only
    // while the event loop runs, that is, while show_message_window waits.
    watcher = std::make_unique<platform::form_timer>(nullptr, "watcher", 10, true);
    watcher->set_handler([this, action] {
      const qint64 at = fake.monotonic_ms() - start;
      sample s;
      s.at = at;
      s.owner_visible = owner && owner->isVisible();
      if (auto* w = qobject_cast<frmMessage*>(platform::find_form("frmMessage"))) {
        s.window = true;
        s.caption = w->caption();
        s.line0 = w->lblMessage(0)->text();
        s.line1 = w->lblMessage(1)->text();
        s.number = w->lblClose()->text();
        s.image_visible = w->Image1()->isVisibleTo(w);
      }
      // Only a changed state is kept, so samples counts distinct screens rather than ticks; the
      // action still runs on every tick.
      if (samples.empty() || !same(samples.back(), s)) samples.push_back(s);
      if (action) action(at);
    });
  }
  static bool same(const sample& a, const sample& b) {
    return a.window == b.window && a.caption == b.caption && a.line0 == b.line0 && a.line1 == b.line1 &&
           a.number == b.number && a.image_visible == b.image_visible && a.owner_visible == b.owner_visible;
  }
  // Collapses the samples into the successive count-down texts seen while the window was loaded,
  // dropping repeats. For 2550 ms this gives '', 2.45, 2.35 ... 1.05, 0.95, ''.
  QStringList numbers() const {
    QStringList out;
    for (const sample& s : samples)
      if (s.window && (out.isEmpty() || out.back() != s.number)) out << s.number;
    return out;
  }
  qint64 elapsed() { return fake.monotonic_ms() - start; }

  platform::fake_clock fake;
  platform::scoped_clock use{fake};
  // A QPointer because some tests unload the owner; a deleted owner reads as null in the watcher.
  QPointer<form> owner;
  qint64 start = 0;
  std::unique_ptr<platform::form_timer> watcher;
  std::vector<sample> samples;
};

TEST_F(frm_message_test, empty_text_counts_down_five_seconds_and_gives_the_owner_back) {
  watch();
  show_message_window(owner, "", "TIME-OUT", 5000);
  EXPECT_EQ(elapsed(), 5000);

  // 43 texts: the blank before the first tick, 40 values from 4.9 down to 1 in steps of 0.1 (4.0
  // shows as '4', at index 10), then 0.9 and the final blank.
  const QStringList seen = numbers();
  // "" before the first step, 4.9 ... 1, 0.9, then blank until the close.
  ASSERT_EQ(seen.size(), 43) << seen.join(' ').toStdString();
  EXPECT_EQ(seen[0], "");
  EXPECT_EQ(seen[1], "4.9");
  EXPECT_EQ(seen[2], "4.8");
  EXPECT_EQ(seen[10], "4");
  EXPECT_EQ(seen[25], "2.5");
  EXPECT_EQ(seen[40], "1");
  EXPECT_EQ(seen[41], "0.9");
  EXPECT_EQ(seen[42], "");

  // The middle of the distinct samples falls inside the count-down, after the first tick and
  // before the close.
  const sample& during = samples[samples.size() / 2];
  EXPECT_TRUE(during.window);
  EXPECT_FALSE(during.owner_visible) << "the owner is hidden while the message shows";
  EXPECT_EQ(during.caption, "TIME-OUT");
  EXPECT_EQ(during.line0, "System closing down in ");
  EXPECT_EQ(during.line1, " seconds !");
  EXPECT_FALSE(during.image_visible);

  EXPECT_FALSE(platform::is_loaded("frmMessage"));
  EXPECT_TRUE(owner->isVisible());
  km::test::run_events();
  // Focus moves only once pending events are processed, hence run_events before the check.
  EXPECT_EQ(QApplication::activeWindow(), owner.data()) << "the owner gets the focus back";
  EXPECT_FALSE(message_call_active());
}

TEST_F(frm_message_test, afrikaans_count_down_line) {
  g_language = true;
  watch();
  // Whitespace-only text is shown as given at first (samples[0]), then replaced by the count-down
  // line as empty text would be. An empty title gives the program title.
  show_message_window(owner, "   ", "", 1500);
  ASSERT_GE(samples.size(), 2u);
  EXPECT_EQ(samples[0].line0, "   ");
  EXPECT_EQ(samples[1].line0, "Stelsel sluit oor ");
  EXPECT_EQ(samples[1].line1, " sekondes !");
  EXPECT_EQ(samples[1].caption, "KORVA-MARKS") << "no title: the program's title";
}

TEST_F(frm_message_test, a_time_not_a_multiple_of_100) {
  watch();
  // Trace: 2550 shows 2.45 at the first tick, drops 0.1 each step to 1.05 and 0.95, then blanks: 1
  // + 15 + 1 + 1 = 18 texts.
  show_message_window(owner, "", "", 2550);
  const QStringList seen = numbers();
  ASSERT_EQ(seen.size(), 18) << seen.join(' ').toStdString();
  EXPECT_EQ(seen[1], "2.45");
  EXPECT_EQ(seen[2], "2.35");
  EXPECT_EQ(seen[15], "1.05");
  EXPECT_EQ(seen[16], "0.95");
  EXPECT_EQ(seen[17], "");
  EXPECT_EQ(elapsed(), 2550);
}

TEST_F(frm_message_test, a_time_below_one_second_never_shows_a_number) {
  watch();
  // Below 1000 ms the first tick blanks the label instead of counting, so only the blank is seen.
  show_message_window(owner, "", "", 900);
  EXPECT_EQ(numbers(), QStringList({""}));
  EXPECT_EQ(elapsed(), 900);
}

TEST_F(frm_message_test, a_time_beyond_16_bits_still_counts_down) {
  watch();
  // 40000 is above 32767, the largest signed 16-bit value, yet the first step still reads 39.9.
  show_message_window(owner, "", "", 40000);
  const QStringList seen = numbers();
  ASSERT_GE(seen.size(), 2);
  EXPECT_EQ(seen[1], "39.9");
  EXPECT_EQ(elapsed(), 40000);
}

TEST_F(frm_message_test, text_lines_split_at_the_first_dollar) {
  const struct {
    const char* text;
    const char* line0;
    const char* line1;
  } cases[] = {
      {"Marks saved$in the data folder", "Marks saved", "in the data folder"},
      {"a$b$c", "a", "b$c"},
      {"one line", "one line", ""},
      {"$second only", "", "second only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    samples.clear();
    watch();
    // samples was cleared and the watcher re-created for this case; 1200 ms leaves room for
    // count-down steps.
    show_message_window(owner, c.text, "NOTE", 1200);
    ASSERT_FALSE(samples.empty());
    // An empty first line is filled by the count-down's first step.
    const sample& first = samples.front();
    ASSERT_TRUE(first.window);
    // With an empty first line only the first sample is checked, because the count-down's first
    // step overwrites that line afterwards.
    if (QString(c.line0).isEmpty()) {
      EXPECT_EQ(first.line0, "");
      EXPECT_EQ(first.line1, c.line1);
    } else {
      for (const sample& s : samples) {
        if (!s.window) continue;
        EXPECT_EQ(s.line0, c.line0) << "a first line with text keeps it";
        EXPECT_EQ(s.line1, c.line1);
      }
    }
  }
}

TEST_F(frm_message_test, the_picture_shows_only_when_asked) {
  watch();
  // The fifth argument asks for the picture; without it the picture stays hidden, as the first
  // test checks.
  show_message_window(owner, "x", "", 500, true);
  ASSERT_FALSE(samples.empty());
  ASSERT_TRUE(samples.front().window);
  EXPECT_TRUE(samples.front().image_visible);
}

TEST_F(frm_message_test, a_second_message_during_the_wait_follows_the_first_without_nesting) {
  bool inner_returned_while_first_up = false;
  int queued_after_inner = -1;
  watch([&](qint64 at) {
    // The watcher ticks every 10 ms on the fake clock, so at reaches exactly 1000 once.
    if (at == 1000) {
      // The nested call queues its message and returns at once instead of running a second wait
      // inside the first.
      show_message_window(owner, "Second$message", "NEXT", 1000);
      inner_returned_while_first_up = platform::is_loaded("frmMessage") && message_call_active();
      queued_after_inner = queued_message_count();
      // The same message as the one on the screen is not repeated.
      show_message_window(owner, "", "TIME-OUT", 5000);
      // Nor one already waiting.
      show_message_window(owner, "Second$message", "NEXT", 1000);
    }
  });
  show_message_window(owner, "", "TIME-OUT", 5000);
  EXPECT_TRUE(inner_returned_while_first_up);
  EXPECT_EQ(queued_after_inner, 1);
  // 6000 = 5000 for the first message plus 1000 for the queued one, shown after it within the same
  // outer call.
  EXPECT_EQ(elapsed(), 6000) << "the first message, then the second";
  bool second_seen = false;
  for (const sample& s : samples)
    if (s.window && s.caption == "NEXT") {
      second_seen = true;
      EXPECT_EQ(s.line0, "Second");
      EXPECT_EQ(s.line1, "message");
      // The owner stays hidden between the two messages as well.
      EXPECT_FALSE(s.owner_visible);
    }
  EXPECT_TRUE(second_seen);
  EXPECT_TRUE(owner->isVisible());
  EXPECT_FALSE(message_call_active());
  EXPECT_EQ(queued_message_count(), 0);
}

TEST_F(frm_message_test, a_warning_asked_for_on_every_tick_does_not_pile_up) {
  int calls = 0;
  watch([&](qint64) {
    ++calls;
    show_message_window(owner, "", "TIME-OUT", 5000);
  });
  show_message_window(owner, "", "TIME-OUT", 5000);
  // 500 calls = 5000 ms / 10 ms per tick. Each repeat of the message on screen is dropped, so the
  // total wait is unchanged.
  EXPECT_EQ(calls, 500);
  EXPECT_EQ(elapsed(), 5000);
  EXPECT_FALSE(message_call_active());
}

TEST_F(frm_message_test, the_window_unloaded_during_the_wait_ends_the_call) {
  watch([&](qint64 at) {
    // Unloading the message window ends the wait early, and the owner is shown again although it
    // was not unloaded.
    if (at == 2000) platform::unload_all_but("startup");
  });
  show_message_window(owner, "", "TIME-OUT", 5000);
  EXPECT_LT(elapsed(), 2100);
  EXPECT_TRUE(owner->isVisible());
  EXPECT_FALSE(platform::is_loaded("frmMessage"));
  km::test::run_events();
  EXPECT_FALSE(message_call_active());
}

TEST_F(frm_message_test, an_owner_unloaded_during_the_wait_is_not_shown_again) {
  QPointer<form> work = platform::load_form(new form("pboek_inlees"));
  work->show();
  watch([&](qint64 at) {
    // Unloading the owner mid-wait does not shorten the wait (elapsed stays 1000), and the owner
    // is not shown again afterwards.
    if (at == 500) platform::unload_form(work.data());
  });
  show_message_window(work, "x", "", 1000);
  EXPECT_EQ(elapsed(), 1000);
  // The QPointer may be null here if unloading deleted the form, hence the check.
  if (work) {
    EXPECT_FALSE(work->isVisible());
  }
  EXPECT_FALSE(platform::is_loaded("pboek_inlees"));
}

TEST_F(frm_message_test, the_program_ending_during_the_wait_leaves_nothing_behind) {
  watch([&](qint64 at) {
    // end_program makes the waiting call throw program_ended. The window and the call state are
    // cleared before the exception leaves it.
    if (at == 700) platform::end_program();
  });
  EXPECT_THROW(show_message_window(owner, "", "TIME-OUT", 5000), platform::program_ended);
  EXPECT_FALSE(platform::is_loaded("frmMessage"));
  EXPECT_FALSE(message_call_active());
}

TEST_F(frm_message_test, a_time_of_zero_closes_at_once) {
  // A zero time returns without advancing the fake clock or leaving the window loaded.
  show_message_window(owner, "x", "", 0);
  EXPECT_EQ(elapsed(), 0);
  EXPECT_FALSE(platform::is_loaded("frmMessage"));
  EXPECT_TRUE(owner->isVisible());
}

// The program's own path: real timers under the system clock (no time is
// measured here).
TEST(frm_message_system_clock, a_short_message_closes_by_its_real_timer) {
  // No fake clock here: the 30 ms wait runs on real timers, so only the end state is checked.
  register_frm_message();
  form* owner = platform::load_form(new form("startup"));
  owner->show();
  show_message_window(owner, "x$y", "", 30);
  EXPECT_FALSE(platform::is_loaded("frmMessage"));
  EXPECT_TRUE(owner->isVisible());
  EXPECT_FALSE(message_call_active());
}

TEST_F(frm_message_test, handlers_called_directly) {
  auto* w = qobject_cast<frmMessage*>(platform::load_form("frmMessage"));
  ASSERT_NE(w, nullptr);
  // Timer1 (200 ms) starts disabled. tmrLabel (100 ms) is the count-down step, matching the 0.1 s
  // drops in the texts above.
  EXPECT_EQ(w->Timer1()->interval(), 200);
  EXPECT_FALSE(w->Timer1()->enabled());
  EXPECT_EQ(w->tmrLabel()->interval(), 100);
  EXPECT_EQ(w->findChild<QLabel*>("lblMessage_0"), w->lblMessage(0));
  EXPECT_EQ(w->findChild<QLabel*>("lblMessage_1"), w->lblMessage(1));
  EXPECT_NE(w->findChild<QLabel*>("Image1"), nullptr);
  EXPECT_EQ(w->timer("Timer1"), w->Timer1());
  EXPECT_EQ(w->timer("tmrLabel"), w->tmrLabel());

  w->Timer1()->set_enabled(true);
  // Timer1's handler switches Timer1 off, so it fires once per enabling.
  w->Timer1_Timer();
  EXPECT_FALSE(w->Timer1()->enabled());

  w->lblMessage(0)->setText("Busy");
  // Trace: at 1100 a tick shows '1' and leaves 1000. The next tick shows '0.9' and leaves 900. The
  // one after blanks the label and keeps 900. The stored time is mirrored in g_message_close_ms.
  set_message_close_ms(1100);
  w->tmrLabel_Timer();
  EXPECT_EQ(w->lblClose()->text(), "1");
  EXPECT_EQ(message_close_ms(), 1000);
  EXPECT_EQ(g_message_close_ms, 1000);
  w->tmrLabel_Timer();
  EXPECT_EQ(w->lblClose()->text(), "0.9");
  w->tmrLabel_Timer();
  EXPECT_EQ(w->lblClose()->text(), "");
  EXPECT_EQ(message_close_ms(), 900);
  // A first line that already holds text is left alone by the ticks.
  EXPECT_EQ(w->lblMessage(0)->text(), "Busy");
}

}  // namespace
}  // namespace km
