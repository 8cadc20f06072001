// A grid on screen (offscreen): choosing cells with mouse and keys, the
// signals windows hook, widths and heights in twips, the fixed part and
// merged cells.

#include "platform/ui/grid/flex_grid_view.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/form.h"
#include "platform/ui/grid/flex_grid_model.h"
#include "support/window_helpers.h"

namespace km::platform {
namespace {

// The subject list: no fixed part, one row per combination.
class subject_list : public ::testing::Test {
 protected:
  // Zero fixed rows and columns make grid row 0 the first row of data. Rows are set to 0 first, so
  // that each add_item appends, which leaves exactly three rows, one per item.
  void SetUp() override {
    view = std::make_unique<flex_grid_view>("vak_grid");
    flex_grid& g = view->grid();
    g.set_fixed_rows(0);
    g.set_fixed_cols(0);
    g.set_rows(0);
    g.set_cols(3);
    // add_item splits the item at each tab into the three columns: "10 ", "WISK " and "100". The
    // spaces before each tab stay in the cell text, as the refilling test shows with "NW   ".
    g.add_item("10 \tWISK \t100");
    g.add_item("11 \tAFR  \t100");
    g.add_item("9  \tGESK \t62.5");
    view->resize(400, 200);
    view->show();
    // The clicks below aim at pixel points from visualRect, which only mean something once the
    // view is laid out and exposed. ASSERT ends SetUp if the window never shows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  // Gives the centre of a model cell in viewport coordinates, which is what the QTest mouse calls
  // on view->viewport() expect.
  QPoint centre_of(int row, int col) const {
    return view->visualRect(view->grid_model()->index(row, col)).center();
  }
  std::unique_ptr<flex_grid_view> view;
};

TEST_F(subject_list, carries_the_control_name) { EXPECT_EQ(view->objectName(), "vak_grid"); }

TEST_F(subject_list, clicking_row_2_makes_it_the_current_row_and_signals_a_click) {
  QSignalSpy clicks(view.get(), &flex_grid_view::click);
  QSignalSpy moves(view.get(), &flex_grid_view::row_col_change);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre_of(2, 1));
  EXPECT_EQ(view->grid().row(), 2);
  EXPECT_EQ(view->grid().col(), 1);
  EXPECT_EQ(clicks.count(), 1);
  // At least one, because moving both the row and the column may signal more than once.
  EXPECT_GE(moves.count(), 1);
  EXPECT_EQ(view->mouse_row(), 2);
  EXPECT_EQ(view->mouse_col(), 1);
  // A window reads its choice through the grid.
  EXPECT_EQ(view->grid().text_matrix(view->grid().row(), 2), "62.5");
}

TEST_F(subject_list, double_click_and_the_choosing_keys_are_signalled) {
  view->set_choice(flex_grid_view::choice::double_click);
  QSignalSpy doubles(view.get(), &flex_grid_view::double_click);
  QSignalSpy chosen(view.get(), &flex_grid_view::chosen);
  QSignalSpy keys(view.get(), &flex_grid_view::key_down);
  // A double click comes after the click of its first press.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre_of(1, 0));
  // With the choice set to double_click, the plain click of the first press moves the row but
  // chooses nothing.
  EXPECT_EQ(chosen.count(), 0);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre_of(1, 0));
  EXPECT_EQ(doubles.count(), 1);
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_EQ(view->grid().row(), 1);
  view->setFocus();
  QTest::keyClick(view.get(), Qt::Key_Return);
  EXPECT_EQ(chosen.count(), 2);
  ASSERT_EQ(keys.count(), 1);
  // key_down reports a number code rather than a Qt key: 13 for Return here, and 40 for Down
  // below.
  EXPECT_EQ(keys[0][0].toInt(), 13);
  // Arrow keys move the current row and are reported first.
  QTest::keyClick(view.get(), Qt::Key_Down);
  EXPECT_EQ(keys.count(), 2);
  EXPECT_EQ(keys[1][0].toInt(), 40);
  EXPECT_EQ(view->grid().row(), 2);
  EXPECT_EQ(chosen.count(), 2);
  // Enter, Space and F2 choose the item the keyboard is on, and move nothing.
  for (Qt::Key key : {Qt::Key_Enter, Qt::Key_Space, Qt::Key_F2}) QTest::keyClick(view.get(), key);
  // Two choices so far, plus one each for Enter, Space and F2, makes 5. Because the row stays at
  // 2, none of these keys moved the cursor.
  EXPECT_EQ(chosen.count(), 5);
  EXPECT_EQ(view->grid().row(), 2);
}

// A grid chosen by a single click takes the same keys; one without a choice
// takes them and does nothing.
TEST_F(subject_list, the_choosing_keys_follow_the_grids_choice) {
  // No set_choice has been called yet, so Return reaches the grid but chooses nothing.
  QSignalSpy chosen(view.get(), &flex_grid_view::chosen);
  view->setFocus();
  QTest::keyClick(view.get(), Qt::Key_Return);
  EXPECT_EQ(chosen.count(), 0);
  view->set_choice(flex_grid_view::choice::click);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre_of(1, 0));
  EXPECT_EQ(chosen.count(), 1);
  QTest::keyClick(view.get(), Qt::Key_Space);
  EXPECT_EQ(chosen.count(), 2);
}

// A list of whole rows filled as the windows fill theirs shows its current
// row from its first focus, plainly, round the whole row; the first Down
// (or Up) chooses that row, the one in sight, and the next moves on.
TEST(flex_grid_list, the_current_row_shows_from_the_start_and_the_first_down_chooses_it) {
  // The whole test runs once for Down and once for Up. Either key, pressed first, must land on row
  // 0.
  for (const Qt::Key first : {Qt::Key_Down, Qt::Key_Up}) {
    form window(QStringLiteral("list_form"));
    auto* column = new QVBoxLayout(&window);
    auto* view = new flex_grid_view(QStringLiteral("vak_grid"), &window);
    column->addWidget(view);
    view->set_select_whole_rows(true);
    flex_grid& g = view->grid();
    g.set_fixed_rows(0);
    g.set_fixed_cols(0);
    g.set_rows(0);
    g.set_cols(3);
    // The grid grows one row at a time, and each row's texts are set after it exists. The cells
    // read "row-col", so the bottom right cell is "2-2".
    for (int r = 0; r < 3; ++r) {
      g.set_rows(r + 1);
      for (int c = 0; c < 3; ++c) g.set_text_matrix(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
    }
    // The form must be the active window, or the focus frame is not drawn and the keys do not
    // reach the view.
    ASSERT_TRUE(test::activate(&window));
    EXPECT_TRUE(test::focus_is_drawn(view));
    view->setFocus();
    // The first key only chooses the row already current, so the row stays 0 and becomes selected.
    // Only the next Down moves on to row 1.
    test::press_on_focus(first);
    EXPECT_EQ(g.row(), 0);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(0));
    test::press_on_focus(Qt::Key_Down);
    EXPECT_EQ(g.row(), 1);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1));
  }
}

// The context menu comes by a right click, the Menu key or Shift+F10; F10
// alone is no such key.
TEST_F(subject_list, the_context_menu_comes_by_mouse_and_by_keyboard) {
  QSignalSpy menus(view.get(), &flex_grid_view::context_menu);
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, centre_of(1, 0));
  EXPECT_EQ(menus.count(), 1);
  view->setFocus();
  QTest::keyClick(view.get(), Qt::Key_Menu);
  EXPECT_EQ(menus.count(), 2);
  QTest::keyClick(view.get(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(menus.count(), 3);
  // F10 without Shift leaves the count at 3.
  QTest::keyClick(view.get(), Qt::Key_F10);
  EXPECT_EQ(menus.count(), 3);
}

TEST_F(subject_list, the_right_button_reports_but_does_not_choose) {
  QSignalSpy downs(view.get(), &flex_grid_view::mouse_down);
  // The row starts at 0, so the test can show that the right press at row 2 leaves it there.
  view->grid().set_row(0);
  const QPoint at = centre_of(2, 1);
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(view->grid().row(), 0);
  ASSERT_EQ(downs.count(), 1);
  EXPECT_EQ(downs[0][0].value<Qt::MouseButton>(), Qt::RightButton);
  // mouse_down gives its point in the control's coordinates and in twips. The viewport point is
  // mapped to the view and then scaled, so at 15 twips a pixel, (10, 20) becomes (150, 300).
  const QPoint in_control = view->viewport()->mapTo(view.get(), at);
  EXPECT_EQ(downs[0][2].toPoint(), in_control * twips_per_pixel);
  EXPECT_EQ(view->mouse_row(), 2);
}

TEST_F(subject_list, moving_the_grid_current_cell_moves_the_view) {
  view->grid().set_row(2);
  view->grid().set_col(2);
  EXPECT_EQ(view->currentIndex(), view->grid_model()->index(2, 2));
  EXPECT_TRUE(view->selectionModel()->isSelected(view->grid_model()->index(2, 2)));
}

TEST_F(subject_list, widths_and_heights_in_twips_show_at_15_to_the_pixel) {
  flex_grid& g = view->grid();
  // At 15 twips a pixel, 1500 twips is 100 pixels, 300 is 20 and 450 is 30. A width of 0 hides the
  // column instead of drawing it zero wide.
  g.set_col_width(0, 1500);
  g.set_col_width(1, 300);
  g.set_col_width(2, 0);
  g.set_row_height(1, 450);
  EXPECT_EQ(view->columnWidth(0), 100);
  EXPECT_EQ(view->columnWidth(1), 20);
  EXPECT_TRUE(view->isColumnHidden(2));
  EXPECT_EQ(view->rowHeight(1), 30);
  EXPECT_EQ(view->rowHeight(0), g.default_row_height() / twips_per_pixel);
  // A width of -1 brings the column back at the grid's default width.
  g.set_col_width(2, -1);
  EXPECT_FALSE(view->isColumnHidden(2));
  EXPECT_EQ(view->columnWidth(2), flex_grid::default_col_width / twips_per_pixel);
  g.set_row_height(1, 0);
  EXPECT_TRUE(view->isRowHidden(1));
  // Rows added later take the grid's heights too.
  g.set_font_size(12);
  g.add_item("12 \tENG  \t100");
  EXPECT_EQ(view->rowHeight(3), g.default_row_height() / twips_per_pixel);
  // 900 twips is 60 pixels, and height_twips reads 900 back from the widget's height.
  view->set_height_twips(300 * 3);
  EXPECT_EQ(view->height(), 60);
  EXPECT_EQ(view->height_twips(), 900);
}

TEST_F(subject_list, refilling_the_grid_replaces_its_rows) {
  flex_grid& g = view->grid();
  g.clear();
  g.set_rows(0);
  g.add_item("8  \tNW   \t50");
  EXPECT_EQ(view->grid_model()->rowCount(), 1);
  EXPECT_EQ(view->grid_model()->data(view->grid_model()->index(0, 1)).toString(), "NW   ");
}

// While redraw is off, the new row count does not reach the model, which keeps its 3 rows. Turning
// redraw on brings the model up to 10.
TEST_F(subject_list, redraw_off_stops_painting_until_on) {
  view->grid().set_redraw(false);
  EXPECT_FALSE(view->updatesEnabled());
  view->grid().set_rows(10);
  EXPECT_EQ(view->grid_model()->rowCount(), 3);
  view->grid().set_redraw(true);
  EXPECT_TRUE(view->updatesEnabled());
  EXPECT_EQ(view->grid_model()->rowCount(), 10);
}

// A report grid: a heading row and a number column that stay in place.
class report_grid : public ::testing::Test {
 protected:
  // One row (the heading) and four columns come first. Each add_item then appends a data row, so
  // the data lies in rows 1 to 40, with an empty last cell.
  void SetUp() override {
    view = std::make_unique<flex_grid_view>("pboek_grid");
    flex_grid& g = view->grid();
    g.set_cols(4);
    g.set_rows(1);
    // The marks before each heading are not part of its text: column 1's heading reads "
    // TASK/PROJECT            ".
    g.set_format_string("NR.|< TASK/PROJECT            |^ TOTAL  |^   RESULT   ");
    for (int i = 1; i <= 40; ++i) g.add_item(QString("%1\tTASK %1\t50\t").arg(i));
    // 300 twips give a 20 pixel heading row, and 600 twips give a 40 pixel number column. The
    // sizes of the fixed views below follow from these.
    g.set_row_height(0, 300);
    g.set_col_width(0, 600);
    view->resize(500, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  std::unique_ptr<flex_grid_view> view;
};

TEST_F(report_grid, fixed_rows_and_columns_stand_apart_from_the_scrolling_cells) {
  // The fixed row and column are hidden in the main view because separate views show them.
  EXPECT_TRUE(view->isRowHidden(0));
  EXPECT_TRUE(view->isColumnHidden(0));
  QTableView* top = view->fixed_rows_view();
  QTableView* left = view->fixed_cols_view();
  QTableView* corner = view->corner_view();
  EXPECT_TRUE(top->isVisible());
  EXPECT_TRUE(left->isVisible());
  EXPECT_TRUE(corner->isVisible());
  EXPECT_EQ(top->height(), 20);  // 300 twips
  EXPECT_EQ(left->width(), 40);  // 600 twips
  EXPECT_EQ(corner->size(), QSize(40, 20));
  // The fixed row sits right above the scrolling cells, column for column.
  EXPECT_EQ(top->geometry().bottom() + 1, view->viewport()->geometry().top());
  EXPECT_EQ(top->columnWidth(1), view->columnWidth(1));
  EXPECT_EQ(top->model()->data(top->model()->index(0, 1)).toString(), " TASK/PROJECT            ");
  EXPECT_TRUE(top->model()->data(top->model()->index(0, 1), flex_grid_model::fixed_role).toBool());
}

TEST_F(report_grid, the_fixed_parts_follow_the_scrolling) {
  // 9000 twips is 600 pixels, wider than the 500 pixel control, so a horizontal scroll exists. The
  // 40 rows give a vertical one.
  view->grid().set_col_width(1, 9000);  // wider than the control
  view->verticalScrollBar()->setValue(200);
  view->horizontalScrollBar()->setValue(30);
  ASSERT_EQ(view->verticalScrollBar()->value(), 200);
  ASSERT_EQ(view->horizontalScrollBar()->value(), 30);
  EXPECT_EQ(view->fixed_cols_view()->verticalScrollBar()->value(), 200);
  EXPECT_EQ(view->fixed_rows_view()->horizontalScrollBar()->value(), 30);
  // The corner stays put while the fixed column follows the vertical scroll and the fixed row
  // follows the horizontal one.
  EXPECT_EQ(view->corner_view()->verticalScrollBar()->value(), 0);
}

TEST_F(report_grid, clicking_a_data_cell_below_the_heading) {
  QSignalSpy clicks(view.get(), &flex_grid_view::click);
  const QPoint at = view->visualRect(view->grid_model()->index(3, 1)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(view->grid().row(), 3);
  EXPECT_EQ(view->grid().col(), 1);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(report_grid, clicking_a_row_number_chooses_the_whole_row) {
  QSignalSpy clicks(view.get(), &flex_grid_view::click);
  QSignalSpy doubles(view.get(), &flex_grid_view::double_click);
  QTableView* left = view->fixed_cols_view();
  const QPoint at = left->visualRect(left->model()->index(5, 0)).center();
  QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, at);
  const flex_grid& g = view->grid();
  EXPECT_TRUE(view->selectionModel()->isSelected(view->grid_model()->index(5, 3)));
  EXPECT_EQ(g.row(), 5);
  // The current column becomes 1, the first scrolling column, even though the click fell on column
  // 0.
  EXPECT_EQ(g.col(), 1);
  EXPECT_EQ(g.selection(), (grid_range{5, 1, 1, 3}));
  EXPECT_EQ(clicks.count(), 1);
  QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(doubles.count(), 1);
  EXPECT_EQ(view->mouse_row(), 5);
  // mouse_col still reports column 0, the number column that was under the mouse.
  EXPECT_EQ(view->mouse_col(), 0);
}

TEST_F(report_grid, clicking_a_heading_chooses_the_whole_column) {
  QTableView* top = view->fixed_rows_view();
  const QPoint at = top->visualRect(top->model()->index(0, 2)).center();
  QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, at);
  // The column is chosen over the data rows only, 1 to 40, without the heading row.
  EXPECT_EQ(view->grid().selection(), (grid_range{1, 2, 40, 1}));
}

TEST_F(report_grid, merged_cells_become_spans) {
  flex_grid& g = view->grid();
  g.set_text_matrix(2, 2, "50");
  g.set_text_matrix(2, 3, "50");
  // Merging needs both the row flag and a merge mode. Only neighbouring cells with equal text
  // span, so changing one "50" to "49" splits them again.
  g.set_merge_row(2, true);
  EXPECT_EQ(view->columnSpan(2, 2), 1);  // no merge mode yet
  g.set_merge_cells(merge_mode::free);
  EXPECT_EQ(view->columnSpan(2, 2), 2);
  g.set_text_matrix(2, 3, "49");
  EXPECT_EQ(view->columnSpan(2, 2), 1);
}

TEST_F(report_grid, changing_the_fixed_part_moves_the_parts) {
  flex_grid& g = view->grid();
  // With no fixed column, the left and corner views hide and column 0 shows in the main view.
  g.set_fixed_cols(0);
  EXPECT_FALSE(view->fixed_cols_view()->isVisible());
  EXPECT_FALSE(view->corner_view()->isVisible());
  EXPECT_FALSE(view->isColumnHidden(0));
  g.set_fixed_rows(2);
  // The heading row is 20 pixels (300 twips), and the second fixed row adds the default height.
  // That row is hidden in the main view now.
  EXPECT_EQ(view->fixed_rows_view()->height(), 20 + g.default_row_height() / twips_per_pixel);
  EXPECT_TRUE(view->isRowHidden(1));
}

}  // namespace
}  // namespace km::platform
