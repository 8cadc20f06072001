// Moving a learner between class groups from the capture window's subject
// list: the two groups asked in turn, the from-group's learners listed, and
// the clicked one moved after a Yes.
#include <QPushButton>

#include "common/language_text.h"
#include "common/shared_variables.h"
#include "markbook/learner_move.h"
#include "markbook/pboek_inlees.h"
#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/ui/choice_list.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "shell/window_parts.h"

namespace km {

// Groups are read afresh from the data folder. Cancel or a blank answer to either question ends
// the move with nothing chosen.
void pboek_inlees::skuif_leerders_Click() {
  if (!model_->settle_writes()) return;
  const std::vector<group_entry> groups = combination_groups(g_data_folder);
  const QString prompt = group_prompt(groups);
  for (;;) {
    const platform::input_answer from = platform::input_box(
        prompt, in_language(u"SKUIF LEERDER UIT GROEP ...", u"MOVE LEARNER FROM GROUP ..."));
    if (from.cancelled || from.text.trimmed().isEmpty()) return;
    const platform::input_answer to =
        platform::input_box(prompt, in_language(u"SKUIF LEERDER NA GROEP ...", u"MOVE LEARNER TO GROUP ..."));
    if (to.cancelled || to.text.trimmed().isEmpty()) return;
    // A refused pair is told with a beep, and both groups are asked again; only a pair that is
    // accepted is kept for the click on a learner.
    const QString refusal = group_pair_refusal(groups, from.text, to.text);
    if (refusal.isEmpty()) {
      move_from_group_ = from.text;
      move_to_group_ = to.text;
      break;
    }
    show_critical(refusal);
    platform::beep();
  }
  ppl_skuif_lys_->clear();
  // The list holds the learners of the from-group's combination, with each learner's number in
  // Qt::UserRole for the move.
  for (const move_entry& e : move_list(g_data_folder, group_combination(groups, move_from_group_))) {
    auto* item = new QListWidgetItem(e.text, ppl_skuif_lys_);
    item->setData(Qt::UserRole, e.number);
  }
  // The list takes the subject list's place and its keys: no key reaches
  // the subject list hidden behind it.
  vak_grid_->hide();
  ppl_skuif_lys_->show();
  ppl_skuif_lys_->raise();
  ppl_skuif_lys_->setCurrentRow(0);
  ppl_skuif_lys_->setFocus();
}

void pboek_inlees::close_move_list(bool left) {
  // While a book is open the subject list stays hidden; otherwise it comes back and takes the
  // keyboard, unless MOVE LEARNERS can take it.
  ppl_skuif_lys_->hide();
  if (book_open()) return;
  vak_grid_->show();
  QWidget* move = control<QPushButton>(QStringLiteral("skuif_leerders"));
  if (left && move && move->isVisible() && move->isEnabled())
    move->setFocus(Qt::OtherFocusReason);
  else
    vak_grid_->setFocus();
}

// A click on an index without an entry does nothing.
void pboek_inlees::ppl_skuif_lys_Click(int index) {
  const QListWidgetItem* item = ppl_skuif_lys_->item(index);
  if (!item) return;
  const QString question =
      g_language
          ? QStringLiteral("WIL U DEFNITIEF ") + item->text() + QStringLiteral("\r\nVAN GROEP ") +
                move_from_group_ + QStringLiteral(" NA GROEP ") + move_to_group_ + QStringLiteral(" SKUIF ?")
          : QStringLiteral("DO YOU REALY WISH TO MOVE ") + item->text() + QStringLiteral("\r\nFROM GROUP ") +
                move_from_group_ + QStringLiteral(" TO GROUP ") + move_to_group_ + QStringLiteral(" ?");
  // Only a Yes moves the learner. The groups are read again so that both combinations come from
  // the current file, and the move gets the learner's text and number together with the to-group's
  // text.
  if (platform::message_box(question, platform::msg_buttons::yes_no, platform::msg_icon::critical) ==
      platform::msg_answer::yes) {
    const std::vector<group_entry> groups = combination_groups(g_data_folder);
    const move_result r = move_learner(g_data_folder, group_combination(groups, move_from_group_),
                                       group_combination(groups, move_to_group_),
                                       {item->text(), item->data(Qt::UserRole).toString()}, move_to_group_);
    // A message is shown as critical and a note as an exclamation; either may come back.
    if (!r.message.isEmpty()) show_critical(r.message);
    if (!r.note.isEmpty())
      platform::message_box(r.note, platform::msg_buttons::ok, platform::msg_icon::exclamation);
  }
  // The list closes after a Yes or a No alike, with the keyboard on the subject list.
  close_move_list();
}

}  // namespace km
