// The layout rebuilds stopped (as a kill stops the program) or failed (as a
// full disk or a read-only folder fails a write) at every call on a file: each
// record file is whole in its old layout without its marker, or whole in
// its new one with its marker, the failure is told, and after the next
// opening the folder is the one an uninterrupted run leaves.

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "common/file_number_pool.h"
#include "common/record_file_not_ready.h"
#include "common/table_messages.h"
#include "datafiles/write_failure_messages.h"
#include "file_step_faults.h"
#include "platform/dialogs.h"
#include "platform/file_hold.h"
#include "upgrade_fixture.h"

namespace km::test {
namespace {

// count records of length bytes, every record different.
QByteArray old_records(int count, int length) {
  QByteArray out;
  for (int r = 0; r < count; ++r)
    for (int i = 0; i < length; ++i) out += char('A' + (r * 7 + i) % 26);
  return out;
}

struct record_file {
  const char* name;
  const char* marker;
  QByteArray old_bytes;
};

struct rebuild_case {
  const char* name;
  const char* code;  // the code whose opening runs the rebuild
  void (*job)(const QString& folder);
  std::vector<record_file> files;
};

// Families in the oldest layout (2046 bytes), each its own: the number of
// members (F58) and dates of F63 that are dates.
QByteArray old_families(int count) {
  QByteArray out;
  for (int r = 0; r < count; ++r) {
    QByteArray family(2046, char('A' + r % 26));
    family.replace(1222, 2, le16(r % 13));
    for (int i = 0; i <= 10; ++i) {
      const double day = i == 1 ? 42000.0 + r : 0.0;
      family.replace(1950 + 8 * i, 8, QByteArray(reinterpret_cast<const char*>(&day), 8));
    }
    out += family;
  }
  return out;
}

// The upgrades as the program's services run them, telling their failure.
void upgrade_families(const QString& folder) { datafile_services().convert_gsn_cmp_random(folder); }
void upgrade_school_address(const QString& folder) { datafile_services().upgrade_skl_add_2016(folder); }
void cut_outcome_sets(const QString& folder) { datafile_services().upgrade_pi4_vh(folder); }

// 17 learner-history records take as many bytes as 44 old ones: their new
// file is a whole number of old records too; so do 93 families rebuilt
// from the first family layout (95 records of it).
const std::vector<rebuild_case>& cases() {
  static const std::vector<rebuild_case> all = {
      {"learner history",
       "PPLHST",
       &upgrade_ppl_hst_2014,
       {{"Ppl_hst_random.txt", "PH2014_random.txt", old_records(17, 34)}}},
      {"learner marks",
       "PIG",
       &upgrade_ppl_pig_2014,
       {{"Ppl_pig_random.txt", "pig2014_random.txt", old_records(2, 244)}}},
      {"behaviour", "S_B", &upgrade_sb_2014, {{"sb_random.txt", "sb2014_random.txt", old_records(2, 1324)}}},
      {"cycle weights and outcome values",
       "PI5",
       &upgrade_pi11_pi5_2014,
       {{"pi11_random.txt", "pi14_random.txt", old_records(1, 168)},
        {"pi5_random.txt", "pi54_random.txt", old_records(3, 57)}}},
      {"families",
       "GSN",
       &upgrade_families,
       {{"Gsn_Cmp_random.txt", "gsncmp_convert.2016", old_families(93)}}},
      {"school address",
       "SKLADD",
       &upgrade_school_address,
       {{"skl_add_random.txt", "skladd_convert.2016", old_records(2, 458)}}},
      {"outcome sets cut to 50",
       "PI4VH",
       &cut_outcome_sets,
       {{"pi4_vh_random.txt", "", old_records(53, 5717)}}},
  };
  return all;
}

class rebuild_stop_test : public upgrade_test {
 protected:
  // A fresh folder C:\<name> holding the case's old files.
  QString fresh_folder(const rebuild_case& c, const QString& name) {
    for (const record_file& f : c.files) put(QLatin1String(f.name), f.old_bytes, name);
    return QStringLiteral("C:\\") + name;
  }
  QString native(const QString& name) const { return drives.native_drive('C') + u'/' + name; }
  // The program ends: every file is given up, no output is committed.
  static void end_program() {
    std::int16_t all = 999;
    close_file(all);
  }
  // The next start of the program opens the code again.
  static void next_opening(const rebuild_case& c, const QString& folder) {
    open(QLatin1String(c.code), folder);
    end_program();
  }
  // The folder after an uninterrupted rebuild and the opening after it;
  // done_ keeps the folder as the rebuild alone leaves it.
  folder_state clean_run(const rebuild_case& c) {
    const QString name = QStringLiteral("CLEAN%1_%2").arg(++runs_).arg(QLatin1String(c.code));
    const QString folder = fresh_folder(c, name);
    c.job(folder);
    end_program();
    done_ = state_of_folder(native(name));
    next_opening(c, folder);
    return state_of_folder(native(name));
  }
  folder_state done_;
  int runs_ = 0;
  counted_steps steps_of_clean_run(const rebuild_case& c) {
    const QString folder =
        fresh_folder(c, QStringLiteral("COUNT%1_%2").arg(++runs_).arg(QLatin1String(c.code)));
    file_step_faults counter;
    c.job(folder);
    return counter.counted();
  }
};

TEST_F(rebuild_stop_test, a_rebuild_stopped_at_any_step_is_finished_or_redone_by_the_next_opening) {
  g_year = QStringLiteral("2014");
  for (const rebuild_case& c : cases()) {
    SCOPED_TRACE(c.name);
    const folder_state after = clean_run(c);
    const counted_steps counted = steps_of_clean_run(c);
    RecordProperty(std::string("file calls: ") + c.code, int(counted.size()));
    ASSERT_GT(counted.size(), 3u);
    for (const std::size_t at : counted.kill_stops()) {
      SCOPED_TRACE(counted.calls[at - 1].line() + " at call " + std::to_string(at));
      const QString name = QStringLiteral("STOP%1_%2").arg(c.code).arg(at);
      const QString folder = fresh_folder(c, name);
      EXPECT_TRUE(killed_at(int(at), [&] { c.job(folder); }));
      next_opening(c, folder);
      const folder_state state = state_of_folder(native(name));
      EXPECT_EQ(describe(state), describe(after));
      EXPECT_TRUE(state == after);
    }
  }
}

// A record file still in its old layout whose length is also a whole
// number of new records, met with an aside copy that is not its own (a
// stopped rebuild of another computer, a folder restored over one): it is
// rebuilt as the run without that copy rebuilds it, never marked upgraded as
// it stands, and the stray copy is kept in the save folder. The lengths are
// those at which the two layouts meet.
TEST_F(rebuild_stop_test, an_old_file_beside_a_stray_aside_copy_is_rebuilt_by_its_bytes) {
  g_year = QStringLiteral("2014");
  struct stray_case {
    const char* file;
    int old_length;
    int records;
  };
  const stray_case strays[] = {
      {"pi11_random.txt", 168, 68},   {"pi5_random.txt", 57, 89},      {"pi5_random.txt", 57, 178},
      {"Ppl_hst_random.txt", 34, 44}, {"Ppl_pig_random.txt", 244, 93}, {"sb_random.txt", 1324, 1327},
  };
  int run = 0;
  for (const stray_case& s : strays) {
    SCOPED_TRACE(std::string(s.file) + " of " + std::to_string(s.records));
    const auto of_case = std::find_if(cases().begin(), cases().end(), [&](const rebuild_case& c) {
      return std::any_of(c.files.begin(), c.files.end(), [&](const record_file& f) {
        return QLatin1String(f.name) == QLatin1String(s.file);
      });
    });
    ASSERT_NE(of_case, cases().end());
    rebuild_case c = *of_case;
    QString aside;
    for (record_file& f : c.files)
      if (QLatin1String(f.name) == QLatin1String(s.file)) {
        f.old_bytes = old_records(s.records, s.old_length);
        aside = aside_file_of(QLatin1String(f.marker));
      }
    const QByteArray stray = old_records(3, s.old_length).right(2 * s.old_length);
    ++run;
    const QString clean_name = QStringLiteral("STRAYCLEAN%1").arg(run);
    c.job(fresh_folder(c, clean_name));
    end_program();
    folder_state expected = state_of_folder(native(clean_name));
    expected[QStringLiteral("save/") + aside] = stray;

    const QString name = QStringLiteral("STRAY%1").arg(run);
    const QString folder = fresh_folder(c, name);
    put(aside, stray, name);
    c.job(folder);
    end_program();
    EXPECT_EQ(describe(state_of_folder(native(name))), describe(expected));
  }
}

// Each record file of the case is whole in its old layout without its
// marker, or as the uninterrupted rebuild leaves it (done) with its marker;
// no file is there that neither the folder before nor done holds.
void expect_old_or_new(const rebuild_case& c, const folder_state& state, const folder_state& done) {
  for (const record_file& f : c.files) {
    SCOPED_TRACE(f.name);
    const QString file = QLatin1String(f.name);
    const QString marker = QLatin1String(f.marker);
    const bool marked = !marker.isEmpty() && state.count(marker);
    const bool old_unmarked = state.count(file) && state.at(file) == f.old_bytes && !marked;
    const bool new_marked = state.count(file) && state.at(file) == done.at(file) &&
                            (marker.isEmpty() || (marked && state.at(marker) == done.at(marker)));
    EXPECT_TRUE(old_unmarked || new_marked) << describe(state);
  }
  for (const auto& [name, bytes] : state) {
    const bool before = std::any_of(c.files.begin(), c.files.end(),
                                    [&](const record_file& f) { return name == QLatin1String(f.name); });
    EXPECT_TRUE(before || done.count(name)) << name.toStdString() << " left behind";
  }
}

// The record file a call works on, by the names of its files.
QString file_of_step(const rebuild_case& c, const std::string& native_path) {
  const QString path = QString::fromStdString(native_path);
  if (c.files.size() == 1) return QLatin1String(c.files[0].name);
  for (const record_file& f : c.files) {
    for (const char* name : {f.name, f.marker}) {
      const QString base = QString::fromLatin1(name).chopped(4);  // less ".txt"
      if (path.contains(base + u'.', Qt::CaseInsensitive)) return QLatin1String(f.name);
    }
  }
  return QStringLiteral("?");
}

TEST_F(rebuild_stop_test, a_rebuild_failing_at_any_step_is_told_and_leaves_each_file_as_it_was) {
  g_year = QStringLiteral("2014");
  const platform::file_error full(platform::file_error::kind::disk_full, QString());
  const platform::file_error read_only(platform::file_error::kind::permission_denied, QString());
  // A full disk can fail any write; a read-only folder refuses the first.
  for (const step_fault fault : {step_fault::disk_full, step_fault::read_only}) {
    for (const rebuild_case& c : cases()) {
      SCOPED_TRACE(c.name);
      const folder_state after = clean_run(c);
      const counted_steps steps = steps_of_clean_run(c);
      const int last = fault == step_fault::read_only ? 1 : int(steps.size());
      const std::set<std::size_t> stops = steps.stops();
      for (int at = 1; at <= last; ++at) {
        if (!stops.count(std::size_t(at))) continue;
        if (fault == step_fault::disk_full && !told_as_a_full_disk(steps.calls[at - 1])) continue;
        SCOPED_TRACE(steps.calls[at - 1].line() + " at call " + std::to_string(at));
        const QString name = QStringLiteral("FAIL%1_%2_%3").arg(int(fault)).arg(c.code).arg(at);
        const QString folder = fresh_folder(c, name);
        // A failure the file layer passes over lets the rebuild finish; a
        // read-only folder refuses every step from the first on, so the
        // first step it cannot pass over is the one told.
        std::size_t refused = std::size_t(at - 1);
        while (fault == step_fault::read_only && refused + 1 < steps.size() &&
               !refused_on_a_read_only_folder(steps.calls[refused]))
          ++refused;
        const bool told = !failure_passed_over(steps.calls[refused].kind);
        if (told) {
          const QString file = file_of_step(c, steps.calls[refused].path);
          dialogs
              .expect_message(fault == step_fault::disk_full
                                  ? record_file_not_upgraded_message(file, full)
                                  : record_file_not_upgraded_message(file, read_only))
              .icon(platform::msg_icon::exclamation);
        }
        {
          file_step_faults faults(fault, at);
          if (told)
            EXPECT_ANY_THROW(c.job(folder));
          else
            EXPECT_NO_THROW(c.job(folder));
        }
        dialogs.verify();
        end_program();
        expect_old_or_new(c, state_of_folder(native(name)), done_);
        next_opening(c, folder);
        EXPECT_EQ(describe(state_of_folder(native(name))), describe(after));
      }
    }
  }
}

// Two computers open the same folder at once: the second one's rebuild of a
// file, started at any call on a file of the first one's rebuild of it, is
// refused as in use (in the teacher's language) and changes nothing; the
// first finishes as it would alone. Where a case rebuilds two files, the
// second computer started after the first file was marked done rebuilds
// the other one itself: the folder is then the same. The outcome-set cut is
// not a read and replace of one file.
TEST_F(rebuild_stop_test, a_rebuild_met_by_another_at_any_step_refuses_the_other_as_in_use) {
  g_year = QStringLiteral("2014");
  for (const rebuild_case& c : cases()) {
    if (c.job == &cut_outcome_sets) continue;
    SCOPED_TRACE(c.name);
    const folder_state after = clean_run(c);
    const counted_steps steps = steps_of_clean_run(c);
    QString file;  // the file of the step, or of the last step that named one
    const std::set<std::size_t> stops = steps.stops();
    const std::set<std::size_t> at_work = calls_at_work(steps);
    for (int at = 1; at <= int(steps.size()); ++at) {
      SCOPED_TRACE(steps.calls[at - 1].line() + " at call " + std::to_string(at));
      if (const QString named = file_of_step(c, steps.calls[at - 1].path); named != QLatin1String("?"))
        file = named;
      if (!stops.count(std::size_t(at)) || !at_work.count(std::size_t(at))) continue;
      const auto of_file = std::find_if(c.files.begin(), c.files.end(),
                                        [&](const record_file& f) { return file == QLatin1String(f.name); });
      g_language = at % 2 == 0;
      const QString name = QStringLiteral("MEET%1_%2").arg(c.code).arg(at);
      const QString folder = fresh_folder(c, name);
      bool refused = false;
      bool refusal_expected = false;
      {
        // The other's own calls, made inside the hook, go straight through.
        call_faults first(native(QString()));
        first.add_hook([&](const system_call& call) {
          if (call.number != std::uint64_t(at)) return 0;
          refusal_expected =
              c.files.size() == 1 || !platform::file_exists(path(QLatin1String(of_file->marker), folder));
          if (refusal_expected)
            dialogs.expect_message(in_use_message(folder, file)).icon(platform::msg_icon::exclamation);
          try {
            c.job(folder);
          } catch (const record_file_not_ready&) {
            refused = true;
          }
          return 0;
        });
        EXPECT_NO_THROW(c.job(folder));
      }
      dialogs.verify();
      EXPECT_EQ(refused, refusal_expected);
      end_program();
      EXPECT_EQ(describe(state_of_folder(native(name))), describe(done_));
      next_opening(c, folder);
      EXPECT_EQ(describe(state_of_folder(native(name))), describe(after));
    }
  }
  g_language = false;
}

// Two computers open the same folder at once, and the first one's rebuild
// of a file is held just before it takes its hold on the file (the opening
// looked for the marker, and the file is not claimed yet): the second one
// rebuilds the file, marks it done and the teacher writes into the new
// file; the first then finds the marker under its hold and leaves the file
// alone. A rebuild made again would treat the new file as old, or build it
// again from the old bytes, and lose what was written.
TEST_F(rebuild_stop_test, a_rebuild_met_before_its_hold_finds_the_other_one_done_and_keeps_the_file) {
  g_year = QStringLiteral("2014");
  for (const rebuild_case& c : cases()) {
    if (c.job == &cut_outcome_sets) continue;
    SCOPED_TRACE(c.name);
    clean_run(c);
    const counted_steps steps = steps_of_clean_run(c);
    int met = 0;
    for (std::size_t at = 1; at < steps.size(); ++at) {
      const system_call& call = steps.calls[at - 1];
      const QString file = file_of_step(c, call.path);
      // The opening of the hold on a record file: the lock on it follows.
      if (call.kind != call_kind::open_write || steps.calls[at].kind != call_kind::lock ||
          steps.calls[at].path != call.path || !on_file(call, file.toStdString()))
        continue;
      SCOPED_TRACE(call.line() + " at call " + std::to_string(at));
      ++met;
      const QString name = QStringLiteral("HOLD%1_%2").arg(c.code).arg(at);
      const QString folder = fresh_folder(c, name);
      const QString edited = native(name + u'/' + file);
      QByteArray last = done_[file].right(1);
      ASSERT_EQ(last.size(), 1);
      last[0] = last[0] == 'Z' ? 'Y' : 'Z';
      const auto edit = [&](const QString& native_file) {
        QFile f(native_file);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(f.size() - 1) || f.write(last) != 1)
          ADD_FAILURE() << "cannot write " << native_file.toStdString();
      };
      folder_state expected = done_;
      expected[file].back() = last[0];
      if (c.job == &upgrade_families) {
        // Its second pass is due once the first is marked done: the first
        // computer makes it, of the file as the teacher left it.
        const QString serial = QStringLiteral("SERIAL%1_%2").arg(c.code).arg(at);
        const QString serial_folder = fresh_folder(c, serial);
        c.job(serial_folder);
        end_program();
        edit(native(serial + u'/' + file));
        c.job(serial_folder);
        end_program();
        expected = state_of_folder(native(serial));
      }
      {
        // The other's own calls, made inside the hook, go straight through.
        call_faults first(native(QString()));
        first.add_hook([&](const system_call& now) {
          if (now.number != std::uint64_t(at)) return 0;
          EXPECT_NO_THROW(c.job(folder));
          edit(edited);
          return 0;
        });
        EXPECT_NO_THROW(c.job(folder));
      }
      dialogs.verify();
      end_program();
      EXPECT_EQ(describe(state_of_folder(native(name))), describe(expected));
    }
    EXPECT_EQ(met, int(c.files.size()));
  }
}

// The learner-address rebuild keeps its file in the folder until the new
// one is whole: stopped at any step, the next opening rebuilds it; failing,
// the file stays as it was.
TEST_F(rebuild_stop_test, an_address_rebuild_stopped_or_failing_at_any_step_keeps_the_file) {
  QByteArray old;
  for (int n = 0; n < 2001; ++n) old += le_single(float(n % 2 + 1)) + padded(QByteArray::number(n), 173);
  const rebuild_case c{"learner addresses", "PPLADD", &upgrade_ppl_add, {{"Ppl_add_random.txt", "", old}}};
  const auto count_message = [&] { dialogs.expect_message(QStringLiteral("2")); };
  count_message();
  const folder_state after = clean_run(c);
  count_message();
  const counted_steps steps = steps_of_clean_run(c);
  dialogs.verify();
  const platform::file_error full(platform::file_error::kind::disk_full, QString());
  const std::set<std::size_t> stops = steps.stops();
  const std::set<std::size_t> kills = steps.kill_stops();
  for (int at = 1; at <= int(steps.size()); ++at) {
    if (!stops.count(std::size_t(at))) continue;
    const call_kind kind = steps.calls[at - 1].kind;
    SCOPED_TRACE(steps.calls[at - 1].line() + " at call " + std::to_string(at));
    for (const bool killed : {true, false}) {
      if (killed ? !kills.count(std::size_t(at)) : !told_as_a_full_disk(steps.calls[at - 1])) continue;
      const QString name = QStringLiteral("ADDRESSES%1_%2").arg(int(killed)).arg(at);
      const QString folder = fresh_folder(c, name);
      if (!killed && failure_passed_over(kind)) {
        // The rebuild finishes as though the call had gone through.
        count_message();
        {
          file_step_faults faults(step_fault::disk_full, at);
          EXPECT_NO_THROW(services.upgrade_ppl_add(folder));
        }
        end_program();
        next_opening(c, folder);
        dialogs.verify();
        EXPECT_EQ(describe(state_of_folder(native(name))), describe(after));
        continue;
      }
      if (killed) {
        EXPECT_TRUE(killed_at(at, [&] { upgrade_ppl_add(folder); }));
      } else {
        file_step_faults faults(step_fault::disk_full, at);
        dialogs.expect_message(record_file_not_upgraded_message(QStringLiteral("Ppl_add_random.txt"), full))
            .icon(platform::msg_icon::exclamation);
        EXPECT_THROW(services.upgrade_ppl_add(folder), record_file_not_ready);
      }
      end_program();
      // Stopped once the rename that puts the new file in place is done (at
      // the flush of the folder after it), the rebuild stands whole as an
      // uninterrupted one leaves it; before that, the file is as it was.
      const folder_state state = state_of_folder(native(name));
      const bool rebuilt = killed && state == done_;
      if (!rebuilt) {
        EXPECT_EQ(bytes_of(QStringLiteral("Ppl_add_random.txt"), folder), old);
        count_message();
        dialogs.expect_message(QStringLiteral("?"));
      }
      next_opening(c, folder);
      dialogs.verify();
      EXPECT_EQ(describe(state_of_folder(native(name))), describe(after));
    }
  }
}

// The copy of pi1_random.txt into the empty pi11_random.txt moves the
// outcome values aside and marks itself done before the new file takes its
// place: stopped at any step, the next opening finishes it.
const rebuild_case& pi1_copy_case() {
  static const rebuild_case c{"pi1 into pi11",
                              "PI11",
                              &upgrade_pi1_to_pi11,
                              {{"pi11_random.txt", "", {}},
                               {"pi1_random.txt", "", old_records(1, 172)},
                               {"pi5_random.txt", "", old_records(2, 57)}}};
  return c;
}

TEST_F(rebuild_stop_test, a_pi1_to_pi11_copy_stopped_at_any_step_is_finished_by_the_next_opening) {
  g_year = QStringLiteral("2014");
  const rebuild_case& c = pi1_copy_case();
  const auto next_openings = [&](const QString& folder) {
    next_opening(c, folder);
    open(QStringLiteral("PI5"), folder);
    end_program();
  };
  const auto first_opening = [&](const QString& name) {
    const QString folder = fresh_folder(c, name);
    open(QLatin1String(c.code), folder);
    end_program();
    return folder;
  };
  next_openings(first_opening(QStringLiteral("PI1_CLEAN")));
  const folder_state after = state_of_folder(native(QStringLiteral("PI1_CLEAN")));
  ASSERT_TRUE(after.count(QStringLiteral("save/pi5_random.txt")));
  counted_steps steps;
  {
    const QString count_folder = fresh_folder(c, QStringLiteral("PI1_COUNT"));
    const file_step_faults counter;
    open(QLatin1String(c.code), count_folder);
    end_program();
    steps = counter.counted();
  }
  for (const std::size_t at : steps.kill_stops()) {
    SCOPED_TRACE(steps.calls[at - 1].line() + " at call " + std::to_string(at));
    const QString name = QStringLiteral("PI1_STOP%1").arg(at);
    const QString folder = fresh_folder(c, name);
    EXPECT_TRUE(killed_at(int(at), [&] {
      open(QLatin1String(c.code), folder);
      end_program();
    }));
    next_openings(folder);
    EXPECT_EQ(describe(state_of_folder(native(name))), describe(after));
  }
}

// Two computers open the same folder at once: the second one's copy of
// pi1_random.txt, started at any call on a file of the first one's, is refused
// as in use (in the teacher's language) and changes nothing; the first
// finishes as it would alone.
TEST_F(rebuild_stop_test, a_pi1_to_pi11_copy_met_by_another_at_any_step_refuses_the_other_as_in_use) {
  g_year = QStringLiteral("2014");
  const rebuild_case& c = pi1_copy_case();
  const auto copy = [&](const QString& folder) { services.upgrade_pi1_to_pi11(folder); };
  const QString clean = fresh_folder(c, QStringLiteral("PI1_MEET_CLEAN"));
  copy(clean);
  end_program();
  const folder_state after = state_of_folder(native(QStringLiteral("PI1_MEET_CLEAN")));
  counted_steps steps;
  {
    const QString count_folder = fresh_folder(c, QStringLiteral("PI1_MEET_COUNT"));
    const file_step_faults counter;
    copy(count_folder);
    steps = counter.counted();
  }
  end_program();
  ASSERT_GT(steps.size(), 3u);
  // Met at its work on the files it has claimed.
  for (const std::size_t at : calls_at_work(steps)) {
    SCOPED_TRACE(at);
    g_language = at % 2 == 0;
    const QString name = QStringLiteral("PI1_MEET%1").arg(at);
    const QString folder = fresh_folder(c, name);
    bool refused = false;
    {
      // The other's own calls, made inside the hook, go straight through.
      call_faults first(native(QString()));
      first.add_hook([&](const system_call& call) {
        if (call.number != std::uint64_t(at)) return 0;
        dialogs.expect_message(in_use_message(folder, QStringLiteral("pi11_random.txt")))
            .icon(platform::msg_icon::exclamation);
        try {
          copy(folder);
        } catch (const record_file_not_ready&) {
          refused = true;
        }
        return 0;
      });
      EXPECT_NO_THROW(copy(folder));
    }
    dialogs.verify();
    EXPECT_TRUE(refused);
    end_program();
    EXPECT_EQ(describe(state_of_folder(native(name))), describe(after));
  }
  g_language = false;
}

// A work file another program holds is that program's rebuild at work: it
// is left alone, and the file is rebuilt at a later opening.
TEST_F(rebuild_stop_test, a_work_file_another_program_holds_is_left_alone) {
  g_year = QStringLiteral("2014");
  const rebuild_case& c = cases()[0];
  const folder_state after = clean_run(c);
  const QString folder = fresh_folder(c, QStringLiteral("HELD"));
  const QString work = folder + QStringLiteral("\\Ppl_hst_random.new");
  {
    const platform::file_hold other_program(work);
    dialogs.expect_message(in_use_message(folder, QStringLiteral("Ppl_hst_random.txt")))
        .icon(platform::msg_icon::exclamation);
    next_opening(c, folder);
    dialogs.verify();
    EXPECT_TRUE(exists(QStringLiteral("Ppl_hst_random.new"), folder));
    EXPECT_FALSE(exists(QStringLiteral("PH2014_random.txt"), folder));
    EXPECT_EQ(bytes_of(QStringLiteral("Ppl_hst_random.txt"), folder), c.files[0].old_bytes);
  }
  next_opening(c, folder);
  EXPECT_EQ(describe(state_of_folder(native(QStringLiteral("HELD")))), describe(after));
}

TEST_F(rebuild_stop_test, the_failure_message_in_both_languages) {
  const platform::file_error full(platform::file_error::kind::disk_full, QString());
  const platform::file_error read_only(platform::file_error::kind::permission_denied, QString());
  const platform::file_error other(platform::file_error::kind::other, QString());
  struct row {
    bool afrikaans;
    const platform::file_error& error;
    QString made;
    QString upgraded;
  };
  const row rows[] = {
      {false, full, QStringLiteral("THE DISK IS FULL: x_random.txt WAS NOT MADE. NOTHING WAS CHANGED."),
       QStringLiteral("THE DISK IS FULL: x_random.txt WAS NOT BROUGHT UP TO DATE. NOTHING WAS CHANGED.")},
      {true, full, QStringLiteral("DIE SKYF IS VOL: x_random.txt IS NIE GEMAAK NIE. NIKS IS VERANDER NIE."),
       QStringLiteral("DIE SKYF IS VOL: x_random.txt IS NIE OPGEDATEER NIE. NIKS IS VERANDER NIE.")},
      {false, read_only,
       QStringLiteral("THE FOLDER IS 'READ ONLY': x_random.txt WAS NOT MADE. NOTHING WAS CHANGED."),
       QStringLiteral(
           "THE FOLDER IS 'READ ONLY': x_random.txt WAS NOT BROUGHT UP TO DATE. NOTHING WAS CHANGED.")},
      {true, read_only,
       QStringLiteral("DIE GIDS IS 'READ ONLY': x_random.txt IS NIE GEMAAK NIE. NIKS IS VERANDER NIE."),
       QStringLiteral("DIE GIDS IS 'READ ONLY': x_random.txt IS NIE OPGEDATEER NIE. NIKS IS VERANDER NIE.")},
      {false, other,
       QStringLiteral(
           "WRITE ERROR (Path/File access error): x_random.txt WAS NOT MADE. NOTHING WAS CHANGED."),
       QStringLiteral(
           "WRITE ERROR (Path/File access error): x_random.txt WAS NOT BROUGHT UP TO DATE. NOTHING WAS "
           "CHANGED.")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.made.toStdString());
    g_language = r.afrikaans;
    EXPECT_EQ(record_file_not_made_message(QStringLiteral("x_random.txt"), r.error), r.made);
    EXPECT_EQ(record_file_not_upgraded_message(QStringLiteral("x_random.txt"), r.error), r.upgraded);
  }
}

}  // namespace
}  // namespace km::test
