#include "folder_snapshot.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace km::crash {

namespace {

// Reads folder paths, one a line, and answers each with one line of JSON.
// A file read once is answered again from what it gave while its bytes (a
// table's with its memo's) are the same: a state differs from the one
// before it in a file or two.
const char* const reader_script = R"PY(
import sys, os, json, hashlib, dbf, subprocess
def raw(path):
    return hashlib.sha1(open(path, 'rb').read()).hexdigest()
read_before = {}
def remembered(read, path, *also):
    try:
        key = (read.__name__, path, raw(path)) + tuple(raw(p) if os.path.exists(p) else None for p in also)
    except OSError:
        return read(path)
    if key not in read_before:
        read_before[key] = read(path)
    return read_before[key]
def workbook(path):
    try:
        import openpyxl
        book = openpyxl.load_workbook(path)
        cells = [[ws.title] + [[repr(c.value) for c in row] for row in ws.iter_rows()] for ws in book.worksheets]
        return ['workbook', hashlib.sha1(json.dumps(cells).encode()).hexdigest()]
    except Exception:
        return ['unreadable workbook', raw(path)]
def pdf(path):
    r = subprocess.run(['pdftotext', '-layout', path, '-'], capture_output=True)
    return ['pdf', hashlib.sha1(r.stdout).hexdigest()] if r.returncode == 0 else ['unreadable pdf', raw(path)]
def table(path):
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    try:
        rows = [[repr(v) for v in r] for r in t if not dbf.is_deleted(r)]
        return ['table', list(t.structure()), rows]
    finally:
        t.close()
def table_or_why(path):
    try:
        return table(path)
    except Exception as e:
        return ['unreadable', type(e).__name__, str(e)]
def state(root):
    files, saved = [], set()
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if rel.lower().startswith('save' + os.sep):
                saved.add(raw(path))
                continue
            low = name.lower()
            if low.endswith('.dbt'):
                files.append([rel, 'memo of its table'])
            elif low.endswith('.xlsx'):
                files.append([rel] + remembered(workbook, path))
            elif low.endswith('.pdf'):
                files.append([rel] + remembered(pdf, path))
            elif low.endswith('.dbf'):
                files.append([rel] + remembered(table_or_why, path, path[:-4] + '.dbt', path[:-4] + '.DBT'))
            else:
                files.append([rel, 'bytes', raw(path)])
    return {'files': files, 'save': sorted(saved)}
for line in sys.stdin:
    print(json.dumps(state(line.rstrip('\n'))), flush=True)
)PY";

// A hash of the folder's name and of every file below it: its path (as
// the file system spells it), its length and its bytes, in the order of the
// paths. Empty when a file could not be read. The bytes go to the hash
// through its own small buffer: a sweep hashes the folder after each child
// process it runs, and reading every file whole each time would take fresh
// memory in the parent, page by page, between two forks.
QByteArray files_hash(const QString& native_folder) {
  QStringList paths;
  QDirIterator it(native_folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) paths << it.next();
  paths.sort();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QFile::encodeName(native_folder) + '\0');
  for (const QString& path : paths) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    hash.addData(QFile::encodeName(path) + '\0' + QByteArray::number(f.size()) + '\0');
    if (!hash.addData(&f)) return {};
  }
  return hash.result();
}

}  // namespace

folder_snapshot_reader::folder_snapshot_reader() {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::execl("/usr/bin/python3", "python3", "-c", reader_script, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  to_reader_ = in[1];
  from_reader_ = out[0];
}

folder_snapshot_reader::~folder_snapshot_reader() {
  if (to_reader_ >= 0) ::close(to_reader_);
  if (answers_)
    std::fclose(answers_);
  else if (from_reader_ >= 0)
    ::close(from_reader_);
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

QString folder_snapshot_reader::snapshot(const QString& native_folder) {
  if (pid_ <= 0) return {};
  const QByteArray key = files_hash(native_folder);
  if (!key.isEmpty()) {
    if (const auto seen = answered_.find(key); seen != answered_.end()) return seen->second;
  }
  const QByteArray request = QFile::encodeName(native_folder) + '\n';
  if (::write(to_reader_, request.constData(), size_t(request.size())) != request.size()) return {};
  if (!answers_) answers_ = ::fdopen(from_reader_, "r");
  char* line = nullptr;
  std::size_t capacity = 0;
  const ssize_t n = ::getline(&line, &capacity, answers_);
  const QString text = n > 0 ? QString::fromUtf8(line, n).trimmed() : QString();
  std::free(line);
  if (!key.isEmpty() && !text.isEmpty()) answered_[key] = text;
  return text;
}

}  // namespace km::crash
