/*
 * A QTableView over a flex_grid_model that wraps the view's own grid_. Three more views over the
 * same model (top, left and corner) lie over the header strips and show the fixed rows and
 * columns. apply_layout turns the grid's sizes in twips into pixel sizes in all four views, hides
 * the fixed rows and columns in the main view and sizes the headers to match. updateGeometries
 * then places the parts and brings their scroll offsets into line with the main view. The grid's
 * current cell and selection and the view's are copied both ways, with syncing_ stopping each copy
 * from echoing back. Presses on the parts choose whole rows or columns, and keys report key_down
 * before Enter, Space, F2 and the menu keys are handled here.
 */
#include "platform/ui/grid/flex_grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/ui/form.h"
#include "platform/ui/grid/flex_grid_model.h"
#include "platform/ui/virtual_keys.h"

namespace km::platform {

namespace {

// A view of the fixed cells; its scroll ranges are brought up to date at
// once when the grid's layout changes, so that it can follow the main view.
class fixed_part : public QTableView {
 public:
  using QTableView::QTableView;
  // Makes the protected updateGeometries callable, so the scroll ranges are current before
  // place_parts sets the scroll values.
  void update_ranges() { updateGeometries(); }
};

}  // namespace

// The headers of the main view are kept as empty placeholders exactly as
// high (wide) as the fixed rows (columns); the parts that show the fixed
// cells lie over them. The main view hides the fixed rows and columns, so
// its scrolling never slides a cell under a fixed one, and the parts follow
// its scroll bars.

flex_grid_view::flex_grid_view(const QString& name, QWidget* parent) : QTableView(parent) {
  setObjectName(name);
  // The model is a child of this widget and reads the member grid_, which the destructor detaches
  // it from.
  model_ = new flex_grid_model(&grid_, this);
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    // Section sizes come only from the grid; a minimum of 0 lets a very short row or narrow column
    // keep its own size.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(0);
    header->setHighlightSections(false);
  }
  horizontalHeader()->setStretchLastSection(false);

  top_ = make_part();
  left_ = make_part();
  corner_ = make_part();

  // The top part follows only the horizontal scroll and the left part only the vertical one; the
  // corner follows neither.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(), &QScrollBar::setValue);

  // A reset of the grid also reports its geometry.
  connect(model_, &flex_grid_model::geometry_changed, this, &flex_grid_view::apply_layout);
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    // Rows inserted among the fixed rows change the fixed height, so the whole layout is redone;
    // otherwise only the new rows are sized.
    if (first < grid_.fixed_rows()) return apply_layout();
    apply_row_sizes(first, last);
    // Spans are redone when some were set before or merging may produce new ones.
    if (has_spans_ || grid_.merge_cells() != merge_mode::never) apply_spans();
  });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int) {
    if (first < grid_.fixed_rows()) return apply_layout();
    if (has_spans_ || grid_.merge_cells() != merge_mode::never) apply_spans();
  });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
    if (has_spans_ || grid_.merge_cells() != merge_mode::never) apply_spans();
  });
  connect(model_, &flex_grid_model::current_cell_changed, this, &flex_grid_view::show_grid_current);
  connect(model_, &flex_grid_model::redraw_changed, this, [this](bool on) {
    // Painting stops while the grid holds off redrawing and repaints once when it resumes.
    setUpdatesEnabled(on);
    if (on) viewport()->update();
  });

  // Both a new current cell and a new selection are copied back into the grid.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &flex_grid_view::take_view_current);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &flex_grid_view::take_view_current);
  connect(this, &QAbstractItemView::clicked, this, &flex_grid_view::click);
  connect(this, &QAbstractItemView::doubleClicked, this, &flex_grid_view::double_click);
  connect(this, &flex_grid_view::click, this, [this] {
    if (choice_ == choice::click) emit chosen();
  });
  connect(this, &flex_grid_view::double_click, this, [this] {
    if (choice_ == choice::double_click) emit chosen();
  });

  // Lays out the empty grid and shows its current cell from the start.
  apply_layout();
  show_grid_current();
}

flex_grid_view::~flex_grid_view() {
  // The grid goes before the model (a child of this widget): let go of it.
  model_->detach();
}

// Each part shares the model but has no headers, frame, scroll bars, selection or focus; per-pixel
// scrolling lets its offset match the main view's pixel for pixel. It stays hidden until
// place_parts finds fixed rows or columns for it.
QTableView* flex_grid_view::make_part() {
  auto* part = new fixed_part(this);
  part->setModel(model_);
  part->horizontalHeader()->hide();
  part->verticalHeader()->hide();
  part->horizontalHeader()->setMinimumSectionSize(0);
  part->verticalHeader()->setMinimumSectionSize(0);
  part->setFrameShape(QFrame::NoFrame);
  part->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  part->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  part->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  part->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  part->setEditTriggers(QAbstractItemView::NoEditTriggers);
  part->setSelectionMode(QAbstractItemView::NoSelection);
  part->setFocusPolicy(Qt::NoFocus);
  // The viewport's mouse and wheel events go to this view's eventFilter.
  part->viewport()->installEventFilter(this);
  part->hide();
  // A range that changes later must not leave the part out of step.
  connect(part->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this, part] {
    // Only the top part follows the main view across; the others stay at 0.
    part->horizontalScrollBar()->setValue(part == top_ ? horizontalScrollBar()->value() : 0);
  });
  connect(part->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, part] {
    // Only the left part follows the main view downwards; the others stay at 0.
    part->verticalScrollBar()->setValue(part == left_ ? verticalScrollBar()->value() : 0);
  });
  return part;
}

// Pixels times twips_per_pixel; the setters convert back with twips_to_pixels.
int flex_grid_view::width_twips() const { return width() * twips_per_pixel; }
int flex_grid_view::height_twips() const { return height() * twips_per_pixel; }
void flex_grid_view::set_width_twips(double twips) { resize(twips_to_pixels(twips), height()); }
void flex_grid_view::set_height_twips(double twips) { resize(width(), twips_to_pixels(twips)); }

void flex_grid_view::set_select_whole_rows(bool on) {
  // Whole rows also change the focus frame in paintEvent and the first Up or Down in
  // takes_current_row_first.
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// --- Layout ---------------------------------------------------------------------

void flex_grid_view::apply_sizes(QTableView* view, int row_end, int col_end, bool hide_fixed_rows,
                                 bool hide_fixed_cols) {
  const int fixed_rows = grid_.fixed_rows(), fixed_cols = grid_.fixed_cols();
  // Clamped to what both the model and the grid hold.
  row_end = std::min({row_end, model_->rowCount(), grid_.rows()});
  col_end = std::min({col_end, model_->columnCount(), grid_.cols()});
  for (int r = 0; r < row_end; ++r) {
    const int h = twips_to_pixels(grid_.row_height(r));
    // A row with no height is hidden instead of being given size 0.
    const bool hidden = h == 0 || (hide_fixed_rows && r < fixed_rows);
    // Sizes and visibility are set only when they differ.
    if (view->isRowHidden(r) != hidden) view->setRowHidden(r, hidden);
    if (!hidden && view->rowHeight(r) != h) view->setRowHeight(r, h);
  }
  for (int c = 0; c < col_end; ++c) {
    const int w = twips_to_pixels(grid_.col_width(c));
    const bool hidden = w == 0 || (hide_fixed_cols && c < fixed_cols);
    if (view->isColumnHidden(c) != hidden) view->setColumnHidden(c, hidden);
    if (!hidden && view->columnWidth(c) != w) view->setColumnWidth(c, w);
  }
}

void flex_grid_view::apply_layout() {
  // Clamped so a grid with more fixed rows than the model has rows measures only the rows that
  // exist.
  const int fixed_rows = std::min(grid_.fixed_rows(), model_->rowCount());
  const int fixed_cols = std::min(grid_.fixed_cols(), model_->columnCount());
  const int all = std::numeric_limits<int>::max();
  // At least one pixel, so a default of 0 twips still gives rows a height.
  const int default_height = std::max(1, twips_to_pixels(grid_.default_row_height()));
  for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_})
    view->verticalHeader()->setDefaultSectionSize(default_height);
  // The main view hides the fixed rows and columns, the top part the fixed columns, the left part
  // the fixed rows; the corner shows only the fixed block.
  apply_sizes(this, all, all, true, true);
  apply_sizes(top_, fixed_rows, all, false, true);
  apply_sizes(left_, all, fixed_cols, true, false);
  apply_sizes(corner_, fixed_rows, fixed_cols, false, false);

  fixed_height_ = 0;
  // The header strips are as high and as wide as the fixed rows and columns. Example: one fixed
  // row and one fixed column of 25 and 40 pixels give a 25-pixel horizontal header and a 40-pixel
  // vertical one, which places the viewport at (40, 25).
  for (int r = 0; r < fixed_rows; ++r) fixed_height_ += twips_to_pixels(grid_.row_height(r));
  fixed_width_ = 0;
  for (int c = 0; c < fixed_cols; ++c) fixed_width_ += twips_to_pixels(grid_.col_width(c));
  horizontalHeader()->setFixedHeight(fixed_height_);
  verticalHeader()->setFixedWidth(fixed_width_);

  apply_spans();
  updateGeometries();
  show_grid_current();
}

// Only the main view and the left part: the top and corner parts show just the fixed rows, and the
// rows given here come after them.
void flex_grid_view::apply_row_sizes(int first, int last) {
  for (QTableView* view : {static_cast<QTableView*>(this), left_}) {
    for (int r = first; r <= last && r < grid_.rows(); ++r) {
      const int h = twips_to_pixels(grid_.row_height(r));
      if (view->isRowHidden(r) != (h == 0)) view->setRowHidden(r, h == 0);
      if (h > 0 && view->rowHeight(r) != h) view->setRowHeight(r, h);
    }
  }
}

void flex_grid_view::apply_spans() {
  const std::vector<grid_range> blocks = grid_.merged_ranges();
  // Nothing to clear and nothing to set.
  if (!has_spans_ && blocks.empty()) return;
  const int rows = model_->rowCount(), cols = model_->columnCount();
  for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_}) {
    view->clearSpans();
    for (const grid_range& b : blocks)
      if (b.row + b.rows <= rows && b.col + b.cols <= cols) view->setSpan(b.row, b.col, b.rows, b.cols);
  }
  has_spans_ = !blocks.empty();
}

// Qt calls this whenever the viewport or headers move, so the parts follow each change in size.
void flex_grid_view::updateGeometries() {
  QTableView::updateGeometries();
  place_parts();
}

void flex_grid_view::place_parts() {
  // updateGeometries can run from the base class before the parts are made.
  if (!top_ || !left_ || !corner_) return;
  const QRect vp = viewport()->geometry();
  // Each part fills the header strip beside the viewport. Example: with the viewport at (40, 25)
  // and fixed sizes 40 by 25, the corner lies at (0, 0), 40 by 25.
  top_->setGeometry(vp.left(), vp.top() - fixed_height_, vp.width(), fixed_height_);
  left_->setGeometry(vp.left() - fixed_width_, vp.top(), fixed_width_, vp.height());
  corner_->setGeometry(vp.left() - fixed_width_, vp.top() - fixed_height_, fixed_width_, fixed_height_);
  top_->setVisible(fixed_height_ > 0);
  left_->setVisible(fixed_width_ > 0);
  corner_->setVisible(fixed_height_ > 0 && fixed_width_ > 0);
  for (QTableView* part : {top_, left_, corner_}) {
    // Raised over the placeholder headers.
    part->raise();
    // Ranges first: a value set against an out-of-date, shorter range would be cut back.
    static_cast<fixed_part*>(part)->update_ranges();
    part->horizontalScrollBar()->setValue(part == top_ ? horizontalScrollBar()->value() : 0);
    part->verticalScrollBar()->setValue(part == left_ ? verticalScrollBar()->value() : 0);
  }
}

// --- Current cell: grid and view in step -------------------------------------------

void flex_grid_view::show_grid_current() {
  // Skipped while the grid's state is being copied into it from the view, or when the grid's
  // current cell lies outside the model.
  if (syncing_ || model_->rowCount() == 0 || model_->columnCount() == 0) return;
  if (grid_.row() >= model_->rowCount() || grid_.col() >= model_->columnCount()) return;
  syncing_ = true;
  const grid_range sel = grid_.selection();
  // Example: a selection from row 2 spanning 3 rows chooses rows 2 to 4, cut back to the model's
  // last row.
  const int bottom = std::min(sel.row + sel.rows, model_->rowCount()) - 1;
  const int right = std::min(sel.col + sel.cols, model_->columnCount()) - 1;
  // NoUpdate moves the current index without choosing anything; the grid's selection is then
  // chosen as a whole.
  selectionModel()->setCurrentIndex(model_->index(grid_.row(), grid_.col()), QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(model_->index(sel.row, sel.col), model_->index(bottom, right)),
                           QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

void flex_grid_view::take_view_current() {
  if (syncing_) return;
  const QModelIndex current = currentIndex();
  // A current index outside the grid's rows or columns is not copied.
  if (!current.isValid() || current.row() >= grid_.rows() || current.column() >= grid_.cols()) return;
  int row_sel = current.row(), col_sel = current.column();
  // The end of the range opposite the current cell becomes the selection end. Example: rows 2 to 5
  // with the current row 2 give 5; the current row 5 gives 2; a current row inside the range gives
  // its top. With no range round the current cell, the selection is that cell alone.
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (!range.contains(current)) continue;
    row_sel = current.row() == range.top() ? range.bottom() : range.top();
    col_sel = current.column() == range.left() ? range.right() : range.left();
    break;
  }
  const int before[] = {grid_.row(), grid_.col(), grid_.row_sel(), grid_.col_sel()};
  syncing_ = true;
  grid_.set_row(current.row());
  grid_.set_col(current.column());
  grid_.set_row_sel(std::min(row_sel, grid_.rows() - 1));
  grid_.set_col_sel(std::min(col_sel, grid_.cols() - 1));
  syncing_ = false;
  const int after[] = {grid_.row(), grid_.col(), grid_.row_sel(), grid_.col_sel()};
  // row_col_change only when one of the four values changed.
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) emit row_col_change();
}

void flex_grid_view::choose_from_fixed(const QModelIndex& index) {
  const int r = index.row(), c = index.column();
  const int fixed_rows = grid_.fixed_rows(), fixed_cols = grid_.fixed_cols();
  const int rows = grid_.rows(), cols = grid_.cols();
  if (r >= rows || c >= cols) return;
  // A press in the left part below the fixed rows. The row is chosen from its first scrolling
  // column to the last column; with no scrolling columns the clicked column stays current.
  if (r >= fixed_rows) {
    // A row heading: the whole row.
    grid_.set_row(r);
    grid_.set_col(fixed_cols < cols ? fixed_cols : c);
    grid_.set_col_sel(cols - 1);
  } else if (c >= fixed_cols) {
    // A column heading: the whole column.
    grid_.set_col(c);
    // A press in the top part right of the fixed columns, chosen from the first scrolling row
    // down.
    grid_.set_row(fixed_rows < rows ? fixed_rows : r);
    grid_.set_row_sel(rows - 1);
  } else {
    // The corner chooses nothing.
    return;
  }
  emit row_col_change();
}

// --- Mouse and keys ---------------------------------------------------------------

void flex_grid_view::note_mouse(QTableView* part, const QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = part->indexAt(pos);
  // A press on an empty area records -1 for both.
  mouse_row_ = index.isValid() ? index.row() : -1;
  mouse_col_ = index.isValid() ? index.column() : -1;
  const QPoint in_control = part->viewport()->mapTo(this, pos);
  // The position is in this widget's coordinates, scaled to twips.
  emit mouse_down(event->button(), event->modifiers(),
                  QPoint(in_control.x() * twips_per_pixel, in_control.y() * twips_per_pixel));
  if (event->button() == Qt::RightButton) emit context_menu();
}

void flex_grid_view::mousePressEvent(QMouseEvent* event) {
  note_mouse(this, event);
  // Only the left button chooses a cell.
  if (event->button() != Qt::LeftButton) {
    // Right and middle presses never reach QTableView, so they leave the current cell and
    // selection as they are.
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

namespace {

// The keys that choose the focused item, as a click or double click does:
// Enter, Space, and F2 (the key that opens an item for editing).
bool chooses_item_key(const QKeyEvent& event) {
  // The keypad's Enter counts as Enter.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  return mods == Qt::NoModifier && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
                                    event.key() == Qt::Key_Space || event.key() == Qt::Key_F2);
}

bool context_menu_key(const QKeyEvent& event) {
  // Shift+F10 only with Shift alone.
  return event.key() == Qt::Key_Menu ||
         (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

}  // namespace

void flex_grid_view::keyPressEvent(QKeyEvent* event) {
  // Every key is reported first, including those handled below.
  emit key_down(virtual_key_code(*event), event->modifiers());
  if (context_menu_key(*event)) {
    event->accept();
    emit context_menu();
    return;
  }
  if (takes_current_row_first(*event)) {
    // A list nothing is chosen in yet shows its current row by the focus
    // frame alone: the first Up or Down chooses that row, the one the
    // teacher sees, instead of moving past it.
    event->accept();
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return;
  }
  if (chooses_item_key(*event)) {
    // Enter never moves a list or report grid; Space and F2 choose only
    // where the grid has a choice.
    event->accept();
    // Auto-repeat is ignored, so holding the key down chooses once, and a grid with only fixed
    // rows has nothing to choose.
    if (choice_ != choice::none && grid_.rows() > grid_.fixed_rows() && !event->isAutoRepeat()) emit chosen();
    return;
  }
  QTableView::keyPressEvent(event);
}

// Only in whole-row mode, for a plain Up or Down, with a current row and nothing chosen.
bool flex_grid_view::takes_current_row_first(const QKeyEvent& event) const {
  return selectionBehavior() == QAbstractItemView::SelectRows &&
         (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down) &&
         !(event.modifiers() & ~Qt::KeypadModifier) && currentIndex().isValid() &&
         !selectionModel()->hasSelection();
}

// A list draws the focus frame round its whole current row, where a grid
// of cells draws it round the current cell.
void flex_grid_view::paintEvent(QPaintEvent* event) {
  // The frame is drawn after the cells so it lies on top of them.
  QTableView::paintEvent(event);
  if (selectionBehavior() != QAbstractItemView::SelectRows || !hasFocus() || !currentIndex().isValid())
    return;
  const int row = currentIndex().row();
  QRect whole;
  // The visible columns of the current row, fixed ones excluded as the main view hides them; when
  // the row is out of view the rectangle stays empty and nothing is drawn.
  for (int c = 0; c < model_->columnCount(); ++c)
    if (!isColumnHidden(c)) whole = whole.united(visualRect(model_->index(row, c)));
  if (whole.isEmpty()) return;
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  frame.rect = whole;
  frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
  QPainter painter(viewport());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

// Null for any object that is not the viewport of a part, such as the main viewport.
QTableView* flex_grid_view::part_of(QObject* viewport) const {
  for (QTableView* part : {top_, left_, corner_})
    if (part && part->viewport() == viewport) return part;
  return nullptr;
}

bool flex_grid_view::eventFilter(QObject* watched, QEvent* event) {
  QTableView* part = part_of(watched);
  // Events of anything but a part's viewport get the base handling.
  if (!part) return QTableView::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      note_mouse(part, me);
      // Persistent, so the pressed cell stays valid if rows change before the release.
      pressed_in_part_ = QPersistentModelIndex();
      if (me->button() == Qt::LeftButton) {
        const QModelIndex index = part->indexAt(me->position().toPoint());
        if (index.isValid()) {
          pressed_in_part_ = index;
          choose_from_fixed(index);
        }
      }
      // Every press on a part is taken, so the part never acts on it.
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      // A click only when the release lands on the cell that was pressed.
      if (me->button() == Qt::LeftButton && pressed_in_part_.isValid() &&
          part->indexAt(me->position().toPoint()) == QModelIndex(pressed_in_part_))
        emit click();
      pressed_in_part_ = QPersistentModelIndex();
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton && part->indexAt(me->position().toPoint()).isValid())
        emit double_click();
      return true;
    }
    // Taken so a drag over a part does nothing.
    case QEvent::MouseMove:
      return true;
    case QEvent::Wheel:
      // The parts do not scroll on their own; the wheel scrolls the grid.
      QApplication::sendEvent(viewport(), event);
      return true;
    default:
      return QTableView::eventFilter(watched, event);
  }
}

}  // namespace km::platform
