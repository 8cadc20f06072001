#pragma once
// The bound capture grid of the marks windows: the records of a data
// control's table, one row each, in two parts kept in step, the first
// columns frozen at the left and the rest scrolling beside them. Cells are
// edited in place: a typed character starts an edit that replaces the
// cell's text, F2 or a double click edits the text as it stands, Escape
// abandons the edit. Enter, Up, Down, Tab and Shift+Tab end it through the
// model's validator: a refused text keeps the editor open with what was
// typed; an accepted one moves as the key points (Enter one row down,
// staying on the last row). Arrows and Enter move inside the grid; Tab and
// Shift+Tab leave it for the window's next or previous control. The cursor
// stands only on a column that is shown and takes it.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QTableView;

namespace km::platform {

class recordset_model;

// A key that types its character into a cell (and so starts an edit): one
// printable character, without Control or Alt.
bool types_character(const QKeyEvent* key);

class bound_grid : public QWidget {
  Q_OBJECT

 public:
  explicit bound_grid(const QString& name, QWidget* parent = nullptr);

  void set_model(recordset_model* model);
  recordset_model* model() const { return model_; }
  // Columns 0 .. count - 1 stand in the frozen part, the rest scroll.
  void set_frozen_columns(int count);
  int frozen_columns() const { return frozen_; }
  // Only the first count columns are shown (-1: all of them).
  void set_shown_columns(int count);
  // Which of the shown columns the cursor may stand on (all of them without
  // a hook): the arrows, Home and End pass the others by, and a click on
  // them does nothing.
  void set_cursor_columns(std::function<bool(int column)> takes) { cursor_columns_ = std::move(takes); }
  bool takes_cursor(int column) const;
  void set_column_width(int column, int twips);
  // The width in twips a column needs to show its heading whole (in the
  // bold face the heading of the current column takes).
  int heading_width_twips(int column) const;
  // Heading rows tall enough for captions of this many lines.
  void set_heading_lines(int lines);

  int row() const;
  int col() const;
  void set_current(int row, int column);

  bool editing() const { return editor_ != nullptr; }
  QLineEdit* editor() const { return editor_; }
  // Starts an edit of the current cell: the text given replaces the cell's
  // (replace) or the cell's own text is edited.
  void start_edit(bool replace, const QString& typed = QString());
  // Ends the edit through the validator; false (the editor stays) when
  // the text was refused.
  bool commit_edit();
  void cancel_edit();
  // The keyboard goes to the window's next control after the grid
  // (forward) or the one before it, as Tab and Shift+Tab take it there.
  void focus_out(bool forward);

  // Where an edit that would start in a column starts instead: the hook
  // gives the column to move to (-1: the hook has moved the cursor
  // itself). When that differs from the column the cursor moves there; a
  // typed character then starts the edit in the new cell, where the hook
  // lets an edit start, so no key the teacher types is lost. F2, a double
  // click and a click only move the cursor.
  void set_edit_redirect(std::function<int(int column)> redirect) { redirect_ = std::move(redirect); }

  // Where Enter, Up and Down take the cursor, after an edit the key ended
  // and on a cell kept as it stands alike: the hook gets the cell and the
  // key, and returns true when it has placed the cursor itself (otherwise
  // the key moves it as usual).
  void set_after_commit(std::function<bool(int row, int column, int key)> hook) {
    after_commit_ = std::move(hook);
  }

  // The column whose heading has the keyboard (-1: none). The Menu key or
  // Shift+F10 on a cell goes to the heading of its column, shown as its
  // whole column chosen (Up on the first row stays there): Enter or Space
  // there does what a click on the heading does, Left and Right go along
  // the headings, Down or Escape go back to the first row, and a character
  // typed there beeps.
  int heading_column() const { return heading_col_; }

  // A list of choices the window shows beside the current cell (a code
  // list) takes the keyboard with the grid's keys: Enter takes its choice
  // (pick), Escape puts it away (put_away) with the keyboard back on the
  // cell, Tab and Shift+Tab put it away and leave the grid as they leave it
  // from a cell, and a typed character starts an edit of the cell.
  void attach_pick_list(QListWidget* list, std::function<void()> pick, std::function<void()> put_away);
  // Whether the widget is a pick list of this grid (its keyboard is the
  // grid's).
  bool has_pick_list(const QWidget* widget) const;

  // The two parts (frozen, scrolling), for tests and screenshots.
  QTableView* frozen_view() const { return frozen_view_; }
  QTableView* scrolling_view() const { return scrolling_view_; }
  // The part that holds the current cell.
  QTableView* current_view() const { return view_of(col()); }

 signals:
  void head_click(int column);
  // An edit was written (after the validator accepted it).
  void cell_committed(int row, int column);
  // The current cell moved.
  void current_changed(int row, int column);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* make_view();
  QTableView* view_of(int column) const;
  void apply_columns();
  // Whether an edit may start in the current cell: the redirect may move
  // the cursor instead (false). With follow_move, an edit may start in the
  // cell the cursor was moved to, when the redirect keeps it there.
  bool may_edit_here(bool follow_move = false);
  bool editor_key(int key, Qt::KeyboardModifiers modifiers);
  // Moves from the cell as a navigation key points.
  void move_by_key(int row, int column, int key, Qt::KeyboardModifiers modifiers);
  void move_after_commit(int key);
  // Tab reaches the grid in the part that holds the current cell.
  void update_tab_stop();
  // Whether a mouse event lands on a cell of a column the cursor keeps out of.
  bool on_closed_column(QObject* watched, QEvent* event) const;
  // The next column shown in either part, step +1 or -1 from column; -1
  // when there is none.
  int next_shown_column(int column, int step) const;
  bool crosses_parts(int key);
  void show_heading(int column);
  bool heading_key(const QKeyEvent* key);
  bool pick_list_key(QObject* list, const QKeyEvent* key);

  struct pick_list {
    QListWidget* list;
    std::function<void()> pick;
    std::function<void()> put_away;
  };
  std::vector<pick_list> pick_lists_;

  recordset_model* model_ = nullptr;
  QTableView* frozen_view_ = nullptr;
  QTableView* scrolling_view_ = nullptr;
  QLineEdit* editor_ = nullptr;
  int edit_row_ = -1;
  int edit_col_ = -1;
  int frozen_ = 0;
  int shown_ = -1;
  int heading_col_ = -1;
  std::function<int(int)> redirect_;
  std::function<bool(int, int, int)> after_commit_;
  std::function<bool(int)> cursor_columns_;
};

}  // namespace km::platform
