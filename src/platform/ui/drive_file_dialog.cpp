#include "platform/ui/drive_file_dialog.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>

#include "platform/drive_map.h"
#include "platform/program_location.h"
#include "platform/services.h"
#include "platform/user_name.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

// The dialog's own controls, as the widget-based file dialog names them.
const QString name_box = QStringLiteral("fileNameEdit");
const QString sidebar = QStringLiteral("sidebar");
const QString look_in_box = QStringLiteral("lookInCombo");
// Where the places and the "Look in" entries keep their folders.
constexpr int folder_url_role = Qt::UserRole + 1;

// A place of the dialog: the drive's name and its native folder.
struct drive_place {
  QString name;
  QString native;
};

std::vector<drive_place> present_places() {
  std::vector<drive_place> out;
  const drive_map& map = active_drive_map();
  const auto add = [&out](const QString& name, const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) out.push_back({name, QDir::cleanPath(info.absoluteFilePath())});
  };
  for (auto it = map.drives.cbegin(); it != map.drives.cend(); ++it)
    add(QString(it.key()) + QLatin1Char(':'), it.value());
  for (const auto& [unc, folder] : map.shares) add(unc, folder);
  return out;
}

// The user's documents folder when it exists and lies on a drive of the
// program (a choice made there must have a Windows path); "" otherwise.
QString documents_on_a_drive() {
  QString documents = services().documents_folder;
  if (documents.isEmpty()) documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QFileInfo(documents).isDir() || to_windows_path(documents).isEmpty()) return {};
  return QDir::cleanPath(QFileInfo(documents).absoluteFilePath());
}

// The native folder of a Windows folder when it exists; "" otherwise.
QString existing_native_folder(const QString& win_folder) {
  if (win_folder.trimmed().isEmpty()) return {};
  const QString native = to_native_path(full_win_path(win_folder.trimmed()));
  return !native.isEmpty() && QFileInfo(native).isDir() ? native : QString();
}

// The user's documents folder where Windows keeps it, on C:, when the
// drives hold one.
QString windows_documents_folder() {
  const QString user = login_user_name();
  if (user.isEmpty()) return {};
  return existing_native_folder(QStringLiteral("C:\\Users\\") + user + QStringLiteral("\\Documents"));
}

// Whether a Windows folder is the program's own folder or lies within it.
bool is_program_folder(const QString& win_folder) {
  const QString program = parent_folder_name(program_file_path());
  if (program.isEmpty()) return false;
  const QString folder = full_win_path(win_folder);
  return folder.compare(program, Qt::CaseInsensitive) == 0 ||
         folder.startsWith(program + u'\\', Qt::CaseInsensitive);
}

// The native folder of a Windows folder, or of its nearest parent that exists.
QString nearest_native_folder(const QString& win_folder) {
  QString path = full_win_path(win_folder.trimmed());
  while (!path.isEmpty()) {
    const QString native = to_native_path(path);
    if (!native.isEmpty() && QFileInfo(native).isDir()) return native;
    const QString parent = parent_folder_name(path);
    if (parent == path) break;
    path = parent;
  }
  return QString();
}

QString shown_path(const QString& native) {
  const QString win = to_windows_path(native);
  return win.isEmpty() ? native : win;
}

// Shows each entry of one of the dialog's folder lists under the name
// `name_of` gives its native folder; "" leaves the dialog's own name.
void show_folders_as(QAbstractItemModel* model, const std::function<QString(const QString&)>& name_of) {
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, 0);
    const QString folder = index.data(folder_url_role).toUrl().toLocalFile();
    const QString name = folder.isEmpty() ? QString() : name_of(QDir::cleanPath(folder));
    if (!name.isEmpty() && index.data(Qt::DisplayRole).toString() != name)
      model->setData(index, name, Qt::DisplayRole);
  }
}

void tell(const QString& text) { message_box(text, msg_buttons::ok, msg_icon::exclamation); }

// The dialog's columns under Afrikaans headings: the file system model
// names them in English only.
class afrikaans_columns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const headings[] = {"Naam", "Grootte", "Tipe", "Datum gewysig"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromLatin1(headings[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
  // The kind of each entry too: "Gids", "txt-l\u00EAer".
  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant shown = QIdentityProxyModel::data(index, role);
    if (index.column() != 2 || role != Qt::DisplayRole) return shown;
    const QString kind = shown.toString();
    if (kind == QLatin1String("Folder") || kind == QLatin1String("File Folder"))
      return QStringLiteral("Gids");
    if (kind == QLatin1String("File")) return QString::fromUtf8("L\u00EAer");
    if (kind.endsWith(QLatin1String(" File"))) return kind.chopped(5) + QString::fromUtf8("-l\u00EAer");
    return shown;
  }
};

}  // namespace

bool is_windows_form(const QString& path) {
  static const QRegularExpression windows(QStringLiteral("^([A-Za-z]:|\\\\\\\\[^\\\\/]+[\\\\/][^\\\\/]+)"));
  return windows.match(path).hasMatch();
}

QString mapped_drives_text() {
  QStringList parts;
  for (const drive_place& place : present_places())
    parts << place.name + QStringLiteral(" (") + place.native + QLatin1Char(')');
  return parts.join(QStringLiteral(", "));
}

QString outside_drives_text(const QString& native_path, dialog_language language) {
  return in_language(
      language,
      QStringLiteral("Die gids ") + native_path +
          QStringLiteral(" is nie op 'n skyf van die program nie.\r\n") +
          QStringLiteral("Kies 'n gids op een van hierdie skywe: ") + mapped_drives_text() + QLatin1Char('.'),
      QStringLiteral("The folder ") + native_path + QStringLiteral(" is not on a drive of the program.\r\n") +
          QStringLiteral("Choose a folder on one of these drives: ") + mapped_drives_text() +
          QLatin1Char('.'));
}

QString drive_absent_text(const QString& drive, dialog_language language) {
  return in_language(language,
                     QStringLiteral("Die skyf ") + drive + QStringLiteral(" is nie nou beskikbaar nie.\r\n") +
                         QStringLiteral("Kies 'n gids op een van hierdie skywe: ") + mapped_drives_text() +
                         QLatin1Char('.'),
                     QStringLiteral("The drive ") + drive + QStringLiteral(" is not available now.\r\n") +
                         QStringLiteral("Choose a folder on one of these drives: ") + mapped_drives_text() +
                         QLatin1Char('.'));
}

QString folder_missing_text(const QString& path, dialog_language language) {
  return in_language(language, QStringLiteral("Die gids ") + path + QStringLiteral(" bestaan nie."),
                     QStringLiteral("The folder ") + path + QStringLiteral(" does not exist."));
}

QString file_missing_text(const QString& path, dialog_language language) {
  return in_language(language, QStringLiteral("Die l\u00EAer ") + path + QStringLiteral(" bestaan nie."),
                     QStringLiteral("The file ") + path + QStringLiteral(" does not exist."));
}

QString replace_file_text(const QString& path, dialog_language language) {
  return in_language(language, path + QStringLiteral(" bestaan reeds.\r\nWil u dit vervang?"),
                     path + QStringLiteral(" already exists.\r\nDo you want to replace it?"));
}

QStringList drive_file_dialog::place_names() {
  QStringList names;
  for (const drive_place& place : present_places()) names << place.name;
  return names;
}

drive_file_dialog::drive_file_dialog(QWidget* parent, const QString& title, drive_dialog_mode mode)
    : QFileDialog(parent, title), mode_(mode) {
  // The widget dialog: its places and its name box are ours to set.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);  // asked here, in the dialog language
  const dialog_language language = current_dialog_language();
  const auto text = [language](const char* afrikaans, const char* english) {
    return in_language(language, QString::fromUtf8(afrikaans), QString::fromUtf8(english));
  };
  switch (mode_) {
    case drive_dialog_mode::folder:
      setFileMode(QFileDialog::Directory);
      setOption(QFileDialog::ShowDirsOnly);
      setLabelText(QFileDialog::FileName, text("Gids:", "Folder:"));
      setLabelText(QFileDialog::Accept, text("Kies", "Choose"));
      break;
    case drive_dialog_mode::open_file:
      setFileMode(QFileDialog::ExistingFile);
      setAcceptMode(QFileDialog::AcceptOpen);
      setLabelText(QFileDialog::FileName, text("L\u00EAernaam:", "File name:"));
      setLabelText(QFileDialog::Accept, text("Maak oop", "Open"));
      break;
    case drive_dialog_mode::save_file:
      setFileMode(QFileDialog::AnyFile);
      setAcceptMode(QFileDialog::AcceptSave);
      setLabelText(QFileDialog::FileName, text("L\u00EAernaam:", "File name:"));
      setLabelText(QFileDialog::Accept, text("Stoor", "Save"));
      break;
  }
  setLabelText(QFileDialog::LookIn, text("Kyk in:", "Look in:"));
  setLabelText(QFileDialog::FileType, text("L\u00EAertipe:", "Files of type:"));
  setLabelText(QFileDialog::Reject, button_text(msg_answer::cancel, language));
  if (language == dialog_language::afrikaans) {
    setProxyModel(new afrikaans_columns(this));
    // The folder dialog's only filter.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types && mode_ == drive_dialog_mode::folder)
      for (int i = 0; i < types->count(); ++i) types->setItemText(i, QStringLiteral("Gidse"));
  }
  // The size, type and date columns as wide as their headings and
  // contents need (the date whole); the name takes the room left.
  if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
    details->header()->setStretchLastSection(false);
    details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= 3; ++c) details->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }

  QList<QUrl> urls;
  for (const drive_place& place : present_places()) urls << QUrl::fromLocalFile(place.native);
  setSidebarUrls(urls);
  // The places show their drive names, and "Look in" the folder and its
  // parents by their Windows paths; the dialog names them after their
  // native folders whenever it looks at a folder again, so the names are
  // put back each time. Each entry keeps its native folder, which is what
  // the dialog opens when one is chosen.
  for (QAbstractItemModel* model : {places_model(), look_in_model()}) {
    if (!model) continue;
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { name_the_folders(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { name_the_folders(); });
  }
  name_the_folders();
}

QAbstractItemModel* drive_file_dialog::places_model() const {
  auto* view = findChild<QListView*>(sidebar);
  return view ? view->model() : nullptr;
}

QAbstractItemModel* drive_file_dialog::look_in_model() const {
  auto* look_in = findChild<QComboBox*>(look_in_box);
  return look_in ? look_in->model() : nullptr;
}

void drive_file_dialog::name_the_folders() {
  if (naming_folders_) return;
  naming_folders_ = true;
  const std::vector<drive_place> places = present_places();
  if (QAbstractItemModel* model = places_model())
    show_folders_as(model, [&places](const QString& folder) {
      for (const drive_place& place : places)
        if (place.native == folder) return place.name;
      return QString();
    });
  if (auto* look_in = findChild<QComboBox*>(look_in_box); look_in && look_in->model()) {
    show_folders_as(look_in->model(), [](const QString& folder) { return to_windows_path(folder); });
    // What lies off the drives (the native folders above a drive, the
    // computer, the heading of the recent places) is no place to choose:
    // left out of the list and passed over by the arrow keys.
    auto* items = qobject_cast<QStandardItemModel*>(look_in->model());
    auto* list = qobject_cast<QListView*>(look_in->view());
    for (int row = 0; items && row < items->rowCount(); ++row) {
      QStandardItem* item = items->item(row);
      if (!item) continue;  // still being inserted: its data comes next
      const QString folder = item->data(folder_url_role).toUrl().toLocalFile();
      const bool on_a_drive = !folder.isEmpty() && !to_windows_path(QDir::cleanPath(folder)).isEmpty();
      if (item->isEnabled() != on_a_drive) item->setEnabled(on_a_drive);
      if (list) list->setRowHidden(row, !on_a_drive);
    }
  }
  naming_folders_ = false;
}

void drive_file_dialog::start_at(const QString& win_folder, const QString& file_name,
                                 const QString& usual_folder) {
  QString folder = nearest_native_folder(win_folder);
  // No folder of its own: the user's documents folder, as a file dialog of
  // the system starts, when it lies on a drive of the program.
  if (folder.isEmpty()) folder = documents_on_a_drive();
  if (folder.isEmpty()) folder = windows_documents_folder();
  if (folder.isEmpty()) folder = existing_native_folder(usual_folder);
  // The program's own folder is no place for the user's files.
  if (folder.isEmpty() && !is_program_folder(current_directory()))
    folder = nearest_native_folder(current_directory());
  if (folder.isEmpty()) {
    const std::vector<drive_place> places = present_places();
    if (!places.empty()) folder = places.front().native;
  }
  if (!folder.isEmpty()) setDirectory(folder);
  if (!file_name.isEmpty()) selectFile(file_name);
}

QString drive_file_dialog::native_choice() {
  auto* box = findChild<QLineEdit*>(name_box);
  const QString typed = box ? box->text().trimmed() : QString();
  if (is_windows_form(typed)) {
    const QString native = to_native_path(typed);
    if (native.isEmpty()) {
      // A drive of the map whose folder is missing is one that is not
      // there now, not one the program does not know.
      const QString drive = drive_name(typed);
      tell(active_drive_map().native_root(drive).isEmpty()
               ? outside_drives_text(typed, current_dialog_language())
               : drive_absent_text(drive.size() == 2 ? drive.toUpper() : drive, current_dialog_language()));
    }
    return native;
  }
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.constFirst();
}

bool drive_file_dialog::acceptable(const QString& native) {
  const dialog_language language = current_dialog_language();
  const QFileInfo info(native);
  if (mode_ != drive_dialog_mode::folder && info.isDir()) {
    // A folder named in a file dialog is opened, as the dialog does itself.
    setDirectory(native);
    if (auto* box = findChild<QLineEdit*>(name_box)) box->clear();
    return false;
  }
  if (mode_ == drive_dialog_mode::folder && !info.isDir()) {
    tell(folder_missing_text(shown_path(native), language));
    return false;
  }
  if (mode_ == drive_dialog_mode::open_file && !info.isFile()) {
    tell(file_missing_text(shown_path(native), language));
    return false;
  }
  if (mode_ == drive_dialog_mode::save_file && !QFileInfo(info.absolutePath()).isDir()) {
    tell(folder_missing_text(shown_path(info.absolutePath()), language));
    return false;
  }
  const QString win = to_windows_path(native);
  if (win.isEmpty()) {
    tell(outside_drives_text(native, language));
    return false;
  }
  if (mode_ == drive_dialog_mode::save_file && info.exists() &&
      message_box(replace_file_text(win, language), msg_buttons::yes_no, msg_icon::exclamation) !=
          msg_answer::yes)
    return false;
  chosen_ = win;
  return true;
}

void drive_file_dialog::accept() {
  const QString native = native_choice();
  if (native.isEmpty() || !acceptable(native)) return;
  QDialog::accept();
}

}  // namespace km::platform
