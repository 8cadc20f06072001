/*
 * Shows one table of records in two QTableView parts over the same model and a single shared
 * selection model: the left part holds the frozen columns, the right one the rest, and their
 * vertical scroll bars drive each other. Every key and mouse event of both parts, their viewports,
 * the in-place QLineEdit and each attached pick list goes through eventFilter. It tries the
 * editor, the pick lists, the heading, a move across parts, F2, the navigation keys and typed
 * characters, in that order. An edit puts a QLineEdit in the current cell as its index widget. The
 * edit is written through the model's setData before the editor is taken away. The current cell is
 * always read from the frozen part's selection model, which set_model must have given to both
 * parts.
 */
#include "platform/ui/grid/bound_grid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/ui/form.h"

namespace km::platform {

namespace {

// Left and Right are not among these keys, so inside the editor they move the text cursor instead
// of ending the edit.
bool is_navigation_key(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down ||
         key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// The navigation keys that leave the grid instead of moving inside it.
bool is_tab_key(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }

// One part of the grid: the sideways moves (arrows, Home, End) pass by the
// columns the cursor may not stand on.
class bound_grid_part : public QTableView {
 public:
  // The grid is only asked which columns take the cursor; the part never changes it.
  bound_grid_part(const bound_grid* grid, QWidget* parent) : QTableView(parent), grid_(grid) {}

 protected:
  // Qt's own move goes first; only when it lands on a closed column does the search go on. End
  // lands on the last column and so searches back leftwards, Home lands on the first and searches
  // right. Example: with five columns and column 4 closed, End gives column 4, and step -1 tries
  // column 3 next.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    if (!moved.isValid() || grid_->takes_cursor(moved.column())) return moved;
    // On the way the key points; where no column is left, the cursor stays.
    const int step = action == MoveLeft || action == MovePrevious || action == MoveEnd ? -1 : 1;
    // Columns hidden in this part belong to the other part or lie beyond the shown ones, so they
    // are passed by as well.
    for (int c = moved.column() + step; c >= 0 && c < model()->columnCount(); c += step)
      if (!isColumnHidden(c) && grid_->takes_cursor(c)) return moved.siblingAtColumn(c);
    return currentIndex();
  }

 private:
  const bound_grid* grid_;
};

}  // namespace

// Shift still types, as do keypad digits, because only Control and Alt are excluded; shortcuts
// with those never start an edit.
bool types_character(const QKeyEvent* key) {
  const QString text = key->text();
  return text.size() == 1 && text[0].isPrint() &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// No margins and no spacing, so the two parts touch and their rows read as one row.
bound_grid::bound_grid(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  frozen_view_ = make_view();
  scrolling_view_ = make_view();
  // The frozen part has no scroll bar of its own; it follows the scrolling part. Only the
  // scrolling part stretches when the grid widens.
  frozen_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->addWidget(frozen_view_, 0);
  row->addWidget(scrolling_view_, 1);
  // The two parts scroll as one.
  connect(scrolling_view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_view_->verticalScrollBar(),
          &QScrollBar::setValue);
  // A scroll bar set to the value it already has emits nothing, so the two connections do not call
  // each other without end.
  connect(frozen_view_->verticalScrollBar(), &QScrollBar::valueChanged, scrolling_view_->verticalScrollBar(),
          &QScrollBar::setValue);
}

// Built-in edit triggers and Tab navigation are off so that F2, typed keys, double clicks and Tab
// all reach eventFilter. The filter on the view sees keys; the one on its viewport sees the mouse.
QTableView* bound_grid::make_view() {
  auto* v = new bound_grid_part(this, this);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->setSelectionBehavior(QAbstractItemView::SelectItems);
  v->verticalHeader()->hide();
  v->setTabKeyNavigation(false);
  v->installEventFilter(this);
  v->viewport()->installEventFilter(this);
  connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit head_click(c); });
  // A click into a column that takes no edits goes where an edit would.
  connect(v, &QTableView::clicked, this, [this] { may_edit_here(); });
  connect(v, &QTableView::doubleClicked, this, [this] {
    if (may_edit_here()) start_edit(false);
  });
  return v;
}

// Giving the scrolling part the frozen part's selection model makes one current cell and one
// selection for the whole grid, so row() and col() can read it from either part.
void bound_grid::set_model(recordset_model* model) {
  model_ = model;
  frozen_view_->setModel(model);
  scrolling_view_->setModel(model);
  scrolling_view_->setSelectionModel(frozen_view_->selectionModel());
  connect(frozen_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now) {
            // The part that now holds the current cell becomes the Tab stop.
            update_tab_stop();
            heading_col_ = -1;  // a cell of its own, by key or by mouse
            emit current_changed(now.row(), now.column());
          });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { apply_columns(); });
  apply_columns();
  // The current cell may already lie in either part, so the Tab stop is set now and not only on
  // the next move.
  update_tab_stop();
}

// Only the part that holds the current cell has Tab focus; the other takes focus by click only.
// Example: with two frozen columns, column 1 makes the frozen part the stop and column 3 the
// scrolling one. With no frozen columns, or no current cell (col() is -1), it is always the
// scrolling part.
void bound_grid::update_tab_stop() {
  const bool in_frozen = frozen_ > 0 && col() < frozen_;
  frozen_view_->setFocusPolicy(in_frozen ? Qt::StrongFocus : Qt::ClickFocus);
  scrolling_view_->setFocusPolicy(in_frozen ? Qt::ClickFocus : Qt::StrongFocus);
}

// False without a model, for a column out of range, for one beyond the shown count (shown_ -1
// shows all) and for any the hook refuses.
bool bound_grid::takes_cursor(int column) const {
  return model_ && column >= 0 && column < model_->columnCount() && (shown_ < 0 || column < shown_) &&
         (!cursor_columns_ || cursor_columns_(column));
}

void bound_grid::set_frozen_columns(int count) {
  frozen_ = count;
  apply_columns();
  update_tab_stop();
}

void bound_grid::set_shown_columns(int count) {
  shown_ = count;
  apply_columns();
}

// Each column is shown in at most one part: the frozen part shows columns below frozen_, the
// scrolling part the others, and neither shows a column beyond shown_.
void bound_grid::apply_columns() {
  if (!model_) return;
  int frozen_width = 0;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const bool beyond = shown_ >= 0 && c >= shown_;
    frozen_view_->setColumnHidden(c, c >= frozen_ || beyond);
    scrolling_view_->setColumnHidden(c, c < frozen_ || beyond);
    if (c < frozen_) frozen_width += frozen_view_->columnWidth(c);
  }
  // The frozen part is exactly as wide as its columns plus its frame on both sides. Example:
  // frozen columns of 60 and 40 pixels with a 1-pixel frame give 102 pixels. With no frozen
  // columns it is hidden.
  frozen_view_->setVisible(frozen_ > 0);
  frozen_view_->setFixedWidth(frozen_width + 2 * frozen_view_->frameWidth());
}

// The division drops any remainder below a whole pixel. Both parts get the width, so a column
// keeps it when frozen_ later moves it to the other part; apply_columns then sizes the frozen part
// again.
void bound_grid::set_column_width(int column, int twips) {
  const int pixels = twips / twips_per_pixel;
  frozen_view_->setColumnWidth(column, pixels);
  scrolling_view_->setColumnWidth(column, pixels);
  apply_columns();
}

// A two-line heading is measured by its wider line, as the caption is split at each newline. The
// result is 0 without a model.
int bound_grid::heading_width_twips(int column) const {
  if (!model_) return 0;
  QFont font = scrolling_view_->horizontalHeader()->font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : model_->headerData(column, Qt::Horizontal).toString().split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  constexpr int margins = 16;  // the section's padding on both sides
  return (widest + margins) * twips_per_pixel;
}

// The same height in both parts keeps their first rows level. The 8 pixels are added to the lines
// of the grid's own font.
void bound_grid::set_heading_lines(int lines) {
  const int height = lines * fontMetrics().lineSpacing() + 8;
  frozen_view_->horizontalHeader()->setFixedHeight(height);
  scrolling_view_->horizontalHeader()->setFixedHeight(height);
}

// Both are -1 before set_model and while no cell is current, as an invalid index gives -1.
int bound_grid::row() const {
  return frozen_view_->selectionModel() ? frozen_view_->currentIndex().row() : -1;
}

int bound_grid::col() const {
  return frozen_view_->selectionModel() ? frozen_view_->currentIndex().column() : -1;
}

// A column of -1 maps to the frozen part, since -1 is below any frozen_ count.
QTableView* bound_grid::view_of(int column) const {
  return column < frozen_ ? frozen_view_ : scrolling_view_;
}

void bound_grid::set_current(int row, int column) {
  // Rows out of range and columns the cursor may not take are ignored, and the cursor stays where
  // it is.
  if (!model_ || row < 0 || row >= model_->rowCount() || !takes_cursor(column)) return;
  // Needed here as well: setting the index the cursor already has emits no currentChanged, and the
  // heading still has to let go.
  heading_col_ = -1;
  const QModelIndex index = model_->index(row, column);
  QTableView* view = view_of(column);
  view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  view->scrollTo(index);
  // The keyboard moves to the part only when the grid already has it, so a move made from code
  // takes no focus from other controls.
  if (hasFocus() || isAncestorOf(QApplication::focusWidget())) view->setFocus();
}

// Example: a character typed in column 3 whose redirect gives 5 moves the cursor to 5; with
// follow_move, redirect(5) == 5 then lets the edit start there with the typed character. A
// redirect of -1 means the hook has placed the cursor itself. Without a redirect the cell always
// takes the edit, so the hook is only ever called at the end when one is set.
bool bound_grid::may_edit_here(bool follow_move) {
  const int column = col();
  if (column < 0) return false;
  const int to = redirect_ ? redirect_(column) : column;
  if (to == column) return true;
  if (to >= 0) set_current(row(), to);
  if (!follow_move || col() < 0 || col() == column) return false;
  // One move only: the cell moved to takes the key when it takes edits.
  return redirect_(col()) == col();
}

void bound_grid::start_edit(bool replace, const QString& typed) {
  // One edit at a time. It needs a current row and a column the cursor may take.
  if (editing() || !model_ || row() < 0 || !takes_cursor(col())) return;
  edit_row_ = row();
  edit_col_ = col();
  const QModelIndex index = model_->index(edit_row_, edit_col_);
  QTableView* view = view_of(edit_col_);
  // The editor is a child of the part that shows the column and lies over the cell. end(false)
  // puts the text cursor after the text without selecting it.
  editor_ = new QLineEdit(view->viewport());
  editor_->setObjectName(QStringLiteral("bound_grid_editor"));
  editor_->setText(replace ? typed : model_->data(index, Qt::EditRole).toString());
  editor_->installEventFilter(this);
  view->setIndexWidget(index, editor_);
  editor_->setFocus();
  editor_->end(false);
}

bool bound_grid::commit_edit() {
  if (!editing()) return true;
  // A refused text leaves edit_row_, edit_col_ and the editor as they are, so the next commit
  // tries the same cell again.
  if (!model_->setData(model_->index(edit_row_, edit_col_), editor_->text(), Qt::EditRole)) {
    if (editor_) editor_->setFocus();  // refused: the typed text stays for the teacher to mend
    return false;
  }
  const int r = edit_row_, c = edit_col_;
  cancel_edit();
  // Emitted after the editor is gone, so a handler already sees editing() false.
  emit cell_committed(r, c);
  return true;
}

void bound_grid::cancel_edit() {
  if (!editing()) return;
  QTableView* view = view_of(edit_col_);
  // The filter is removed and editor_ cleared before setIndexWidget deletes the editor, so the
  // filter never receives events from an editor being destroyed.
  editor_->removeEventFilter(this);
  editor_ = nullptr;
  view->setIndexWidget(model_->index(edit_row_, edit_col_), nullptr);  // deletes the editor
  view->setFocus();
}

// Clamped to the table: Up on the first row and Down or Enter on the last stay where they are.
// With no rows the target is -1, which set_current ignores.
void bound_grid::move_after_commit(int key) {
  const int r = row(), c = col();
  if (key == Qt::Key_Up)
    set_current(std::max(r - 1, 0), c);
  else
    set_current(std::min(r + 1, model_->rowCount() - 1), c);  // Enter and Down
}

void bound_grid::move_by_key(int row, int column, int key, Qt::KeyboardModifiers modifiers) {
  if (is_tab_key(key)) {
    focus_out(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    return;
  }
  // The hook gets the first say; only when it declines does the key move the cursor one row.
  if (!(after_commit_ && after_commit_(row, column, key))) move_after_commit(key);
}

void bound_grid::focus_out(bool forward) {
  // The window's focus chain, from the grid on, past the grid's own parts.
  QWidget* const top = window();
  // The walk stops on coming back round to the grid; with no other control that can take Tab, the
  // keyboard stays where it is.
  for (QWidget* w = forward ? nextInFocusChain() : previousInFocusChain(); w && w != this;
       w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
    // The grid's own parts and editor are passed by, and so is any widget of another window.
    if (isAncestorOf(w) || w->window() != top) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

// Other keys return false so the line editor handles them as text.
bool bound_grid::editor_key(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Escape) {
    cancel_edit();
    return true;
  }
  if (!is_navigation_key(key)) return false;
  // The cell that was edited, kept before the commit so the move starts from it.
  const int r = edit_row_, c = edit_col_;
  // A refused commit still takes the key, so the editor keeps the keyboard and the cursor stays on
  // the cell.
  if (commit_edit()) move_by_key(r, c, key, modifiers);
  return true;
}

// Only mouse events on the viewport of one of the parts count. An empty area under the last row
// gives an invalid index and is let through.
bool bound_grid::on_closed_column(QObject* watched, QEvent* event) const {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
    return false;
  for (const QTableView* view : {frozen_view_, scrolling_view_}) {
    if (watched != view->viewport()) continue;
    const QModelIndex at = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return at.isValid() && !takes_cursor(at.column());
  }
  return false;
}

// Unlike the part's own moveCursor, this looks at both parts, asking for each column the part that
// owns it.
int bound_grid::next_shown_column(int column, int step) const {
  if (!model_) return -1;
  for (int c = column + step; c >= 0 && c < model_->columnCount(); c += step)
    if (!view_of(c)->isColumnHidden(c) && takes_cursor(c)) return c;
  return -1;
}

// Left and Right within a part are the part's own; from the last column of
// the frozen part to the first of the scrolling one, and back, they cross
// here.
bool bound_grid::crosses_parts(int key) {
  // Returns false when there is no further column or it lies in the same part, leaving the key to
  // the part's moveCursor. Example: with two frozen columns, Right on column 1 finds column 2 in
  // the scrolling part and moves there, and the keyboard follows because the grid has it.
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  const int to = next_shown_column(col(), key == Qt::Key_Right ? 1 : -1);
  if (to < 0 || view_of(to) == view_of(col())) return false;
  set_current(row(), to);
  return true;
}

// heading_col_ is set after set_current, since the move resets it; the whole column is then chosen
// through the shared selection model.
void bound_grid::show_heading(int column) {
  set_current(0, column);
  heading_col_ = column;
  const QItemSelection whole(model_->index(0, column), model_->index(model_->rowCount() - 1, column));
  frozen_view_->selectionModel()->select(whole, QItemSelectionModel::ClearAndSelect);
}

// Any modifier but the keypad's sends the key on to the grid's usual handling.
bool bound_grid::heading_key(const QKeyEvent* key) {
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
      // Kept before set_current, which resets heading_col_.
      const int column = heading_col_;
      set_current(0, column);  // the first row again, behind what the heading starts
      emit head_click(column);
      return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
      // At the first or last shown column the heading stays where it is.
      if (const int to = next_shown_column(heading_col_, key->key() == Qt::Key_Right ? 1 : -1); to >= 0)
        show_heading(to);
      return true;
    case Qt::Key_Down:
    case Qt::Key_Escape:
      set_current(0, heading_col_);
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      set_current(0, heading_col_);
      return false;  // the key goes on as from the first row
    // Up and every other key are taken here as well, so the heading keeps the keyboard.
    default:
      if (types_character(key)) beep();  // nothing is typed into a heading, and the teacher hears so
      return true;
  }
}

// Each list gets the grid's filter and stays attached for as long as the grid lives.
void bound_grid::attach_pick_list(QListWidget* list, std::function<void()> pick,
                                  std::function<void()> put_away) {
  pick_lists_.push_back({list, std::move(pick), std::move(put_away)});
  list->installEventFilter(this);
}

bool bound_grid::has_pick_list(const QWidget* widget) const {
  return std::any_of(pick_lists_.begin(), pick_lists_.end(),
                     [widget](const pick_list& p) { return p.list == widget; });
}

bool bound_grid::pick_list_key(QObject* watched, const QKeyEvent* key) {
  const auto found = std::find_if(pick_lists_.begin(), pick_lists_.end(),
                                  [&](const pick_list& p) { return p.list == watched; });
  // The widget is not one of this grid's pick lists.
  if (found == pick_lists_.end()) return false;
  const pick_list& list = *found;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      run_handler(list.pick);
      return true;
    case Qt::Key_Escape:
      run_handler(list.put_away);
      // The keyboard returns to the part that holds the current cell.
      current_view()->setFocus();
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      run_handler(list.put_away);
      focus_out(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    default:
      // A code typed while the list shows goes into the list's cell, where
      // Enter takes it as the list allows.
      if (!types_character(key)) return false;
      // Replaces the cell's text with the typed character; keys not handled here return false so
      // the list moves through its own items.
      start_edit(true, key->text());
      return true;
  }
}

bool bound_grid::eventFilter(QObject* watched, QEvent* event) {
  // Every mouse event on a closed column's cell is taken, so no press, click or drag reaches it.
  if (on_closed_column(watched, event)) return true;  // the cursor never goes there
  if (event->type() != QEvent::KeyPress) {
    // A click leaves the heading, whatever it lands on.
    if (event->type() == QEvent::MouseButtonPress) heading_col_ = -1;
    // A press anywhere but the editor ends the edit first; a refused text takes the press, so the
    // cursor cannot leave the cell.
    if (event->type() == QEvent::MouseButtonPress && editing() && watched != editor_ && !commit_edit())
      return true;
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // Every key of the editor is handled in editor_key, which also decides whether it goes on to the
  // line editor.
  if (watched == editor_) return editor_key(key->key(), key->modifiers());
  if (pick_list_key(watched, key)) return true;
  // Keys of any other widget go on unchanged.
  if (watched != frozen_view_ && watched != scrolling_view_) return QWidget::eventFilter(watched, event);
  if (heading_col_ >= 0 && heading_key(key)) return true;
  // The heading is reached only on purpose, by the context-menu key: Up on
  // the first row stays there.
  if ((key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) &&
      col() >= 0) {
    show_heading(col());
    return true;
  }
  // Only a plain Left or Right crosses between parts.
  if (!(key->modifiers() & ~Qt::KeypadModifier) && crosses_parts(key->key())) return true;
  if (key->key() == Qt::Key_F2) {
    if (may_edit_here()) start_edit(false);
    return true;
  }
  if (is_navigation_key(key->key())) {
    move_by_key(row(), col(), key->key(), key->modifiers());
    return true;
  }
  if (types_character(key)) {
    // follow_move lets the character start the edit in the cell the redirect moved to, so the key
    // is not lost.
    if (may_edit_here(true)) start_edit(true, key->text());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace km::platform
