#include "platform/win_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <optional>

#include "platform/drive_map.h"
#include "platform/file_error.h"
#include "platform/folder_listing_cache.h"
#include "platform/services.h"

namespace km::platform {

namespace {

const QChar backslash = QLatin1Char('\\');

// The text Windows sees: up to the first NUL, "/" read as "\".
QString windows_text(const QString& path) {
  // The usual text has neither, and is given back as it is (shared).
  if (std::none_of(path.cbegin(), path.cend(),
                   [](QChar c) { return c.unicode() == 0 || c == QLatin1Char('/'); }))
    return path;
  QString p = path;
  if (const qsizetype nul = p.indexOf(QChar(0)); nul >= 0) p.truncate(nul);
  p.replace(QLatin1Char('/'), backslash);
  return p;
}

bool is_drive_prefix(QStringView p) {
  return p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).unicode() < 128 && p.at(0).isLetter();
}

// The length of the drive part of a Windows text ("\\" separators only):
// 2 for "C:", that of "\\server\share" for a share, 0 for none.
qsizetype drive_length(QStringView p) {
  if (p.startsWith(QLatin1String("\\\\"))) {
    const qsizetype server_end = p.indexOf(backslash, 2);
    if (server_end <= 2 || server_end + 1 >= p.size() || p.at(server_end + 1) == backslash) return 0;
    const qsizetype share_end = p.indexOf(backslash, server_end + 1);
    return share_end < 0 ? p.size() : share_end;
  }
  return is_drive_prefix(p) ? 2 : 0;
}

// Windows drops trailing dots and blanks of a name (not of a pattern,
// where "*." means "no extension").
QStringView trimmed_name(QStringView name) {
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) return name;
  while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
    name.chop(1);
  return name;
}

void apply_components(QStringList& components, QStringView rest) {
  components.reserve(components.size() + rest.count(backslash) + 1);
  for (const QStringView part : rest.tokenize(backslash, Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!components.isEmpty()) components.removeLast();
      continue;
    }
    const QStringView name = trimmed_name(part);
    if (!name.isEmpty()) components.append(name.toString());
  }
}

bool bad_name_char(QChar c) {
  switch (c.unicode()) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return c.unicode() < 32;
  }
}

bool valid_name(const QString& name) {
  for (QChar c : name)
    if (bad_name_char(c)) return false;
  return true;
}

// "A:" .. "Z:", made once: the root of a resolved path shares one of them.
const QString& drive_root(char16_t upper_letter) {
  static const std::array<QString, 26> roots = [] {
    std::array<QString, 26> r;
    for (int i = 0; i < 26; ++i) r[std::size_t(i)] = QChar(char16_t(u'A' + i)) + QStringLiteral(":");
    return r;
  }();
  return roots[std::size_t(upper_letter - u'A')];
}

QString join_native(const QString& dir, const QString& name) {
  return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// The native folder of a mapped root, made absolute and clean. Every lookup
// asks for it, mostly for the same root: the last absolute one is kept.
QString clean_root(const QString& root) {
  thread_local QString last_root, last_clean;  // last_root is absolute
  if (root == last_root) return last_clean;
  if (!QDir::isAbsolutePath(root)) return QDir::cleanPath(QFileInfo(root).absoluteFilePath());
  last_clean = QDir::cleanPath(root);
  last_root = root;
  return last_clean;
}

native_lookup::what kind_of(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return native_lookup::what::file;
  if (S_ISDIR(st.st_mode)) return native_lookup::what::folder;
  return native_lookup::what::other;
}

bool stat_native(const QString& path, struct stat& st) {
  // An ASCII path is its own bytes in any encoding: narrowed on the stack
  // (in one pass that also gathers the bits of every unit).
  char bytes[256];
  const qsizetype n = path.size();
  if (n < qsizetype(sizeof bytes)) {
    const QChar* units = path.constData();
    unsigned bits = 0;
    for (qsizetype i = 0; i < n; ++i) {
      bits |= units[i].unicode();
      bytes[i] = char(units[i].unicode());
    }
    if (bits < 0x80) {
      bytes[n] = 0;
      return ::stat(bytes, &st) == 0;
    }
  }
  return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool valid_parts(const win_path_parts& parts) {
  if (parts.root.isEmpty()) return false;
  if (parts.root.startsWith(QLatin1String("\\\\")) && !valid_name(parts.root.mid(2).remove(backslash)))
    return false;
  for (const QString& name : parts.components)
    if (!valid_name(name)) return false;
  return true;
}

}  // namespace

win_path_parts resolve_win_path(const QString& path) {
  const QString p = windows_text(path);
  if (p.isEmpty()) return {};

  win_path_parts out;
  QStringView rest;
  if (p.startsWith(QLatin1String("\\\\"))) {
    const qsizetype root_end = drive_length(p);
    if (root_end == 0) return {};
    out.root = p.left(root_end);
    rest = QStringView(p).mid(root_end);
  } else {
    // The current directory is always a full path, so resolving it does
    // not come back here.
    auto current = [] { return resolve_win_path(current_directory()); };
    if (is_drive_prefix(p)) {
      out.root = drive_root(char16_t(p.at(0).unicode() & ~0x20));  // an ASCII letter, upper case
      rest = QStringView(p).mid(2);
      // "D:x" counts from the current directory when D: is current,
      // otherwise from the root of D:.
      if (!rest.startsWith(backslash)) {
        const win_path_parts cur = current();
        if (cur.root == out.root) out.components = cur.components;
      }
    } else {
      const win_path_parts cur = current();
      if (cur.root.isEmpty()) return {};
      out.root = cur.root;
      rest = p;
      if (!p.startsWith(backslash)) out.components = cur.components;
    }
  }
  apply_components(out.components, rest);
  return out;
}

QString full_win_path(const QString& path) {
  const win_path_parts parts = resolve_win_path(path);
  if (parts.root.isEmpty()) return {};
  if (parts.components.isEmpty())
    return parts.root.startsWith(QLatin1String("\\\\")) ? parts.root : parts.root + backslash;
  return parts.root + backslash + parts.components.join(backslash);
}

bool is_valid_win_path(const QString& path) { return valid_parts(resolve_win_path(path)); }

// What a listing says an entry is, when it says it for sure.
std::optional<native_lookup::what> trusted_kind(const folder_listing::match& m) {
  if (!m.trusted) return std::nullopt;
  if (m.type == DT_REG) return native_lookup::what::file;
  if (m.type == DT_DIR) return native_lookup::what::folder;
  return std::nullopt;
}

namespace {

// The lookup; the native path is made only `with_path` where the answer
// needs no more of it (a kept listing answers).
native_lookup look_up(const QString& win_path, bool with_path) {
  const win_path_parts parts = resolve_win_path(win_path);
  if (!valid_parts(parts)) return {};
  const QString root = active_drive_map().native_root(parts.root);
  if (root.isEmpty()) return {};

  // Each folder above the last name as spelled: paths[k] holds the first
  // k names; the path itself is made when it is asked for.
  const qsizetype n = parts.components.size();
  QVarLengthArray<QString, 8> paths;
  paths.append(clean_root(root));
  for (qsizetype i = 0; i + 1 < n; ++i) paths.append(join_native(paths.last(), parts.components[i]));
  const auto spelled = [&] { return join_native(paths[n - 1], parts.components[n - 1]); };
  struct stat st {};
  if (n == 0) {
    if (!stat_native(paths[0], st) || !S_ISDIR(st.st_mode)) return {};
    return {paths[0], native_lookup::what::folder};
  }

  // The deepest folder above the last name that is there as spelled.
  qsizetype k = n - 1;
  while (k >= 0 && !stat_native(paths[k], st)) --k;
  if (k < 0 || (k == 0 && !S_ISDIR(st.st_mode))) return {};  // the mapped folder is missing
  if (k == n - 1 && S_ISDIR(st.st_mode)) {
    // The usual case: the last name's folder is there. A kept listing of it
    // answers at once; without one, the exact spelling is tried before the
    // folder is read.
    const auto m = folder_listing::find_entry(paths[k], st, parts.components[k], false);
    if (m && m->name.isEmpty()) return {with_path ? spelled() : QString(), native_lookup::what::nothing};
    if (m) {
      if (const auto kind = trusted_kind(*m))
        return {with_path ? join_native(paths[k], m->name) : QString(), *kind};
    } else if (struct stat exact{}; stat_native(spelled(), exact)) {
      return {spelled(), kind_of(exact)};
    }
  }

  // From paths[k] down, each name is looked for in its folder's listing.
  // Once a name is missing the rest keeps its spelling.
  QString current = paths[k];
  for (qsizetype i = k; i < n; ++i) {
    const auto m = S_ISDIR(st.st_mode) ? folder_listing::find_entry(current, st, parts.components[i], true)
                                       : std::optional<folder_listing::match>();
    const bool last = i == n - 1;
    if (m && !m->name.isEmpty()) {
      const QString next = join_native(current, m->name);
      if (const auto kind = trusted_kind(*m); kind && last) return {next, *kind};
      if (stat_native(next, st)) {
        current = next;
        continue;
      }
    }
    for (qsizetype j = i; j < n; ++j) current = join_native(current, parts.components[j]);
    return {current, native_lookup::what::nothing};
  }
  return {current, kind_of(st)};
}

}  // namespace

native_lookup look_up_native(const QString& win_path) { return look_up(win_path, true); }

native_lookup::what native_kind(const QString& win_path) { return look_up(win_path, false).found; }

QString to_native_path(const QString& win_path) { return look_up_native(win_path).path; }

namespace {

// The Windows root whose native folder holds the path, longest first.
QString windows_form(const QString& native, bool canonical) {
  const drive_map& map = active_drive_map();
  QString best_root;
  QString best_native;
  auto consider = [&](const QString& root, const QString& folder) {
    QString f = canonical ? QFileInfo(folder).canonicalFilePath()
                          : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (f.isEmpty()) return;
    const bool inside =
        native == f || native.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
    if (inside && f.size() > best_native.size()) {
      best_root = root;
      best_native = f;
    }
  };
  for (auto it = map.drives.cbegin(); it != map.drives.cend(); ++it)
    consider(QString(it.key()) + QLatin1Char(':'), it.value());
  for (const auto& share : map.shares) consider(share.first, share.second);
  if (best_root.isEmpty()) return {};

  QString rest = native.mid(best_native.size());
  while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
  rest.replace(QLatin1Char('/'), backslash);
  if (rest.isEmpty()) return best_root.startsWith(QLatin1String("\\\\")) ? best_root : best_root + backslash;
  return best_root + backslash + rest;
}

}  // namespace

QString to_windows_path(const QString& native_path) {
  if (native_path.isEmpty()) return {};
  const QString clean = QDir::cleanPath(QFileInfo(native_path).absoluteFilePath());
  QString result = windows_form(clean, false);
  if (result.isEmpty()) {
    // Through links: compare the real folders.
    const QString real = QFileInfo(clean).canonicalFilePath();
    if (!real.isEmpty()) result = windows_form(real, true);
  }
  return result;
}

QString drive_name(const QString& path) {
  const QString p = windows_text(path);
  return p.left(drive_length(p));
}

QString parent_folder_name(const QString& path) {
  QString p = windows_text(path);
  const QString drive = drive_name(p);
  while (p.size() > drive.size() + 1 && p.endsWith(backslash)) p.chop(1);
  if (p == drive || p == drive + backslash) return {};
  const qsizetype cut = p.lastIndexOf(backslash);
  if (cut < 0) return drive;  // "C:x" -> "C:"; "x" -> ""
  const QString parent = p.left(cut);
  if (parent.size() <= drive.size()) return drive + backslash;  // "C:\x", "\x", "\\s\sh\x"
  return parent;
}

QString file_name_part(const QString& path) {
  const QString text = windows_text(path);
  QStringView p = text;
  const qsizetype drive = drive_length(p);
  while (p.size() > drive && p.endsWith(backslash)) p.chop(1);
  if (p.size() <= drive) return {};
  return p.mid(std::max(p.lastIndexOf(backslash) + 1, drive)).toString();
}

QString join_win_path(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  QString n = name;
  while (n.startsWith(backslash) || n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
  if (folder.endsWith(backslash) || folder.endsWith(QLatin1Char('/'))) return folder + n;
  return folder + backslash + n;
}

bool mapped_root_present(const QString& root) {
  const QString folder = active_drive_map().native_root(root);
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

void set_current_directory(const QString& win_path) {
  const QString full = full_win_path(win_path);
  if (full.isEmpty() || look_up_native(full).found != native_lookup::what::folder)
    throw file_error(file_error::kind::path_not_found, win_path);
  services().current_directory = full;
}

QString current_drive() { return resolve_win_path(services().current_directory).root; }

void set_current_drive(const QString& drive) {
  QString text = drive.trimmed();
  if (text.size() == 1) text += QLatin1Char(':');
  const QString name = drive_name(text);
  const QString root = name.isEmpty() ? QString() : resolve_win_path(name).root;
  if (root.isEmpty() || !mapped_root_present(root)) throw file_error(file_error::kind::path_not_found, drive);
  if (root.compare(current_drive(), Qt::CaseInsensitive) != 0)
    services().current_directory = full_win_path(root + QLatin1Char('\\'));
}

}  // namespace km::platform
