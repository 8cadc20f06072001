#pragma once
// The folder and file dialogs in the program's own terms. The dialog opens
// on the native folder of a Windows path, offers the drives and shares of
// the drive map as places (named "C:", "\\server\share"), understands a
// Windows path typed into its name box ("C:\KORVA-DATA"), and gives its
// answer as a Windows path. A choice outside every mapped drive is refused
// with a message that names the mapped drives, and the dialog stays open.
// Its labels, buttons and messages follow the dialog language.

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/dialog_language.h"

namespace km::platform {

enum class drive_dialog_mode { folder, open_file, save_file };

class drive_file_dialog : public QFileDialog {
  Q_OBJECT

 public:
  drive_file_dialog(QWidget* parent, const QString& title, drive_dialog_mode mode);

  // Opens on the native folder of the Windows folder (its nearest existing
  // parent), with the file name proposed in the name box. Without one it
  // opens where a file dialog of the system starts, in the user's documents
  // folder: the user's own when it lies on a drive, else C:\Users\<user>\Documents
  // when the drives hold one; else in `usual_folder`, else in the current
  // folder unless that is the program's own folder, else on the first
  // mapped drive. No folder is made.
  void start_at(const QString& win_folder, const QString& file_name = QString(),
                const QString& usual_folder = QString());

  // The choice in Windows form once the dialog was accepted.
  const QString& chosen() const { return chosen_; }

  // The places offered, in the map's order, with the names they show.
  static QStringList place_names();

 public slots:
  void accept() override;

 private:
  // The native path of what the user chose: a typed Windows path through
  // the drive map, else the dialog's own selection. "" after a message.
  QString native_choice();
  bool acceptable(const QString& native);
  // The lists of the places and of "Look in" (null when the dialog has none).
  QAbstractItemModel* places_model() const;
  QAbstractItemModel* look_in_model() const;
  // Names the places by their drives and the "Look in" folders by their
  // Windows paths.
  void name_the_folders();

  drive_dialog_mode mode_;
  QString chosen_;
  bool naming_folders_ = false;
};

// "C:, D:, \\server\share" with each native folder: the drives of the map
// that are present.
QString mapped_drives_text();

// Messages of the dialogs, in the dialog language.
QString outside_drives_text(const QString& native_path, dialog_language language);
// A drive of the map whose folder is not there now (a server that is off).
QString drive_absent_text(const QString& drive, dialog_language language);
QString folder_missing_text(const QString& path, dialog_language language);
QString file_missing_text(const QString& path, dialog_language language);
QString replace_file_text(const QString& path, dialog_language language);

// True for a path in Windows form: a drive letter and colon, or "\\server\share".
bool is_windows_form(const QString& path);

}  // namespace km::platform
