// The bound capture grid over a real table: typing, committing through the
// validator, refusals that keep the editor, the frozen part, redirected
// edits and heading clicks.
#include "platform/ui/grid/bound_grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <tuple>
#include <vector>

#include "platform/dbase/data_control.h"
#include "platform/dbase/recordset_model.h"
#include "support/dbf_builder.h"
#include "support/temp_drives.h"

namespace km::platform {
namespace {

class bound_grid_test : public test::temp_drives_test {
 protected:
  void SetUp() override {
    test::dbf_builder b;
    b.field("NR", 'N', 4).field("NAME", 'C', 10).field("M1", 'C', 8).field("M2", 'C', 8);
    for (int r = 1; r <= 4; ++r) b.record({QByteArray::number(r), "L" + QByteArray::number(r), "1.0", "2.0"});
    b.write(drives.native_drive('C') + QStringLiteral("/t.dbf"));
    control.set_database_name(QStringLiteral("C:\\"));
    control.set_record_source(QStringLiteral("t.dbf"));
    control.refresh();
    model = std::make_unique<recordset_model>(control);
    model->set_validator([this](int, int, QString& text) {
      if (text == QStringLiteral("x")) {
        ++refusals;
        return false;
      }
      text = text.toUpper();
      return true;
    });
    // The grid between two buttons of a window, as the capture windows hold it.
    window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    before = new QPushButton(QStringLiteral("before"), window.get());
    before->setObjectName(QStringLiteral("before"));
    grid = new bound_grid(QStringLiteral("DBGrid1"), window.get());
    after = new QPushButton(QStringLiteral("after"), window.get());
    after->setObjectName(QStringLiteral("after"));
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
      column->addWidget(w);
    grid->set_model(model.get());
    grid->set_frozen_columns(2);
    grid->set_edit_redirect([](int c) { return c < 2 ? 2 : c; });
    window->resize(600, 300);
    window->show();
    grid->set_current(0, 2);
    grid->scrolling_view()->setFocus();
  }
  void TearDown() override {
    window.reset();
    model.reset();
    control.close_database();
  }
  QString cell(int r, int c) const { return model->data(model->index(r, c)).toString(); }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = grid->editing() ? static_cast<QWidget*>(grid->editor()) : grid->current_view();
    QTest::keyClick(target, Qt::Key(k), m);
  }
  void type(const QString& text) {
    for (const QChar c : text)
      QTest::keyClicks(grid->editing() ? static_cast<QWidget*>(grid->editor()) : grid->current_view(),
                       QString(c));
  }

  // The control that has the keyboard in the window.
  QWidget* focus() const { return window->focusWidget(); }
  std::pair<int, int> cursor() const { return {grid->row(), grid->col()}; }

  data_control control;
  std::unique_ptr<recordset_model> model;
  std::unique_ptr<QWidget> window;
  QPushButton* before = nullptr;
  bound_grid* grid = nullptr;
  QPushButton* after = nullptr;
  int refusals = 0;
};

TEST_F(bound_grid_test, a_typed_mark_replaces_the_cell_and_enter_moves_down) {
  type(QStringLiteral("7a"));
  ASSERT_TRUE(grid->editing());
  EXPECT_EQ(grid->editor()->text(), QStringLiteral("7a"));
  key(Qt::Key_Return);
  EXPECT_FALSE(grid->editing());
  EXPECT_EQ(cell(0, 2), QStringLiteral("7A"));  // what the validator made of it is stored
  EXPECT_EQ(grid->row(), 1);
  EXPECT_EQ(grid->col(), 2);
}

TEST_F(bound_grid_test, a_refused_text_keeps_the_editor_with_what_was_typed) {
  grid->set_current(2, 3);
  type(QStringLiteral("x"));
  key(Qt::Key_Return);
  EXPECT_EQ(refusals, 1);
  ASSERT_TRUE(grid->editing());
  EXPECT_EQ(grid->editor()->text(), QStringLiteral("x"));
  EXPECT_EQ(grid->row(), 2);
  EXPECT_EQ(cell(2, 3), QStringLiteral("2.0"));
  key(Qt::Key_Down);  // the other keys end an edit through the check too
  EXPECT_EQ(refusals, 2);
  EXPECT_TRUE(grid->editing());
  key(Qt::Key_Escape);
  EXPECT_FALSE(grid->editing());
  EXPECT_EQ(cell(2, 3), QStringLiteral("2.0"));
}

TEST_F(bound_grid_test, the_last_row_keeps_the_cursor) {
  grid->set_current(3, 2);
  type(QStringLiteral("5"));
  key(Qt::Key_Return);
  EXPECT_EQ(cell(3, 2), QStringLiteral("5"));
  EXPECT_EQ(grid->row(), 3);
}

TEST_F(bound_grid_test, f2_edits_the_text_as_it_stands_and_tab_ends_the_edit_leaving_the_grid) {
  key(Qt::Key_F2);
  ASSERT_TRUE(grid->editing());
  EXPECT_EQ(grid->editor()->text(), QStringLiteral("1.0"));
  type(QStringLiteral("5"));
  key(Qt::Key_Tab);
  EXPECT_FALSE(grid->editing());
  EXPECT_EQ(cell(0, 2), QStringLiteral("1.05"));
  EXPECT_EQ(cursor(), std::pair(0, 2));
  EXPECT_EQ(focus(), after);
  // A refused text keeps the editor and the keyboard.
  grid->set_current(1, 2);
  grid->current_view()->setFocus();
  type(QStringLiteral("x"));
  key(Qt::Key_Tab);
  EXPECT_EQ(refusals, 1);
  ASSERT_TRUE(grid->editing());
  EXPECT_EQ(focus(), grid->editor());
  key(Qt::Key_Escape);
}

// Tab and Shift+Tab leave the grid for the next and the previous control,
// from either part, and Tab comes back into the part that holds the cursor;
// arrows and Enter stay inside.
TEST_F(bound_grid_test, tab_leaves_the_grid_and_arrows_and_enter_move_inside_it) {
  struct key_case {
    int row, col;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* control;  // the control the key goes to; none: a cell
    std::pair<int, int> cell;
  };
  const key_case cases[] = {
      {0, 2, Qt::Key_Tab, Qt::NoModifier, "after", {0, 2}},
      {1, 1, Qt::Key_Tab, Qt::NoModifier, "after", {1, 1}},
      {2, 3, Qt::Key_Backtab, Qt::ShiftModifier, "before", {2, 3}},
      {2, 0, Qt::Key_Tab, Qt::ShiftModifier, "before", {2, 0}},
      {1, 3, Qt::Key_Tab, Qt::ControlModifier, "after", {1, 3}},
      {1, 2, Qt::Key_Return, Qt::NoModifier, nullptr, {2, 2}},
      {3, 2, Qt::Key_Enter, Qt::KeypadModifier, nullptr, {3, 2}},
      {1, 2, Qt::Key_Down, Qt::NoModifier, nullptr, {2, 2}},
      {1, 2, Qt::Key_Up, Qt::NoModifier, nullptr, {0, 2}},
      {1, 2, Qt::Key_Right, Qt::NoModifier, nullptr, {1, 3}},
      {1, 3, Qt::Key_Left, Qt::NoModifier, nullptr, {1, 2}},
      {1, 0, Qt::Key_Right, Qt::NoModifier, nullptr, {1, 1}},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.row << ", " << c.col);
    grid->set_current(c.row, c.col);
    grid->current_view()->setFocus();
    key(c.key, c.modifiers);
    EXPECT_EQ(cursor(), c.cell);
    EXPECT_EQ(focus(),
              c.control ? window->findChild<QWidget*>(QLatin1String(c.control)) : grid->current_view());
  }
  // Into the grid again: the part that holds the cursor takes the keyboard.
  for (const auto& [column, part] :
       {std::pair(3, &bound_grid::scrolling_view), std::pair(1, &bound_grid::frozen_view)}) {
    grid->set_current(2, column);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(focus(), (grid->*part)()) << column;
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), (grid->*part)()) << column;
  }
  EXPECT_EQ(cell(0, 2), QStringLiteral("1.0"));  // no key wrote anything
}

// Enter on a cell kept as it stands moves as after an edit of it: the
// window's hook decides.
TEST_F(bound_grid_test, enter_moves_alike_after_an_edit_and_on_a_kept_cell) {
  std::vector<std::tuple<int, int, int>> asked;
  grid->set_after_commit([&](int r, int c, int k) {
    asked.emplace_back(r, c, k);
    if (k != Qt::Key_Return) return false;
    grid->set_current(r, c == 2 ? 3 : 2);
    return true;
  });
  key(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(0, 3));
  type(QStringLiteral("4"));
  key(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(0, 2));
  key(Qt::Key_Down);
  EXPECT_EQ(cursor(), std::pair(1, 2));
  using call = std::tuple<int, int, int>;
  EXPECT_EQ(asked, (std::vector<call>{call{0, 2, Qt::Key_Return}, call{0, 3, Qt::Key_Return},
                                      call{0, 2, Qt::Key_Down}}));
  EXPECT_EQ(cell(0, 2), QStringLiteral("1.0"));
  EXPECT_EQ(cell(0, 3), QStringLiteral("4"));
}

// The cursor never stands on a column that is not shown or that takes no
// cursor: not by the arrows, Home or End, a click or a call, so no key is
// ever typed there.
TEST_F(bound_grid_test, the_cursor_keeps_to_the_columns_shown_that_take_it) {
  grid->set_shown_columns(3);
  key(Qt::Key_Right);
  EXPECT_EQ(cursor(), std::pair(0, 2));
  grid->set_current(1, 3);
  EXPECT_EQ(cursor(), std::pair(0, 2));
  grid->set_shown_columns(-1);
  // A column without a task between two that have one.
  grid->set_cursor_columns([](int c) { return c != 3; });
  struct move_case {
    int col;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::pair<int, int> cell;
  };
  for (const move_case& c : {move_case{2, Qt::Key_Right, Qt::NoModifier, {1, 2}},
                             move_case{2, Qt::Key_End, Qt::NoModifier, {1, 2}},
                             move_case{2, Qt::Key_End, Qt::ControlModifier, {3, 2}},
                             move_case{2, Qt::Key_Home, Qt::NoModifier, {1, 2}}}) {
    SCOPED_TRACE(c.key);
    grid->set_current(1, c.col);
    key(c.key, c.modifiers);
    EXPECT_EQ(cursor(), c.cell);
  }
  grid->set_current(1, 2);
  QTableView* view = grid->scrolling_view();
  const QPoint at = view->visualRect(model->index(2, 3)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(cursor(), std::pair(1, 2));
  EXPECT_FALSE(grid->editing());
  grid->set_current(0, 3);
  EXPECT_EQ(cursor(), std::pair(1, 2));
  EXPECT_EQ(cell(2, 3), QStringLiteral("2.0"));
}

TEST_F(bound_grid_test, a_key_typed_in_a_closed_column_moves_there_and_lands_in_the_cell) {
  grid->set_current(1, 1);
  grid->current_view()->setFocus();
  type(QStringLiteral("9"));
  EXPECT_EQ(grid->col(), 2);
  ASSERT_TRUE(grid->editing());
  EXPECT_EQ(grid->editor()->text(), QStringLiteral("9"));
  key(Qt::Key_Escape);
  EXPECT_EQ(cell(1, 1), QStringLiteral("L2"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("1.0"));
  // F2 there only moves: it starts no edit.
  grid->set_current(1, 1);
  key(Qt::Key_F2);
  EXPECT_EQ(grid->col(), 2);
  EXPECT_FALSE(grid->editing());
}

TEST_F(bound_grid_test, the_frozen_part_holds_the_first_columns) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(grid->frozen_view()->isColumnHidden(c), c >= 2) << c;
    EXPECT_EQ(grid->scrolling_view()->isColumnHidden(c), c < 2) << c;
  }
  grid->set_current(3, 3);
  EXPECT_EQ(grid->frozen_view()->currentIndex().row(), 3);  // one current cell for both parts
}

TEST_F(bound_grid_test, a_heading_click_names_its_column) {
  QSignalSpy clicks(grid, &bound_grid::head_click);
  emit grid->scrolling_view()->horizontalHeader()->sectionClicked(3);
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 3);
}

}  // namespace
}  // namespace km::platform
