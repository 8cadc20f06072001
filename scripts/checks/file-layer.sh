#!/usr/bin/env bash
# Usage: file-layer.sh <build folder>
#
# Fails when an object of the built program, other than the file layer's
# own, calls the C library, the C++ library or Qt to create, write, cut,
# rename, link or remove a file or folder: every byte the program writes
# goes through the platform's file layer (its sources are listed in
# src/platform/file_layer.txt, each compiled into an object of its own).
#
# The objects are those the program (app/korva-marks) is linked from: its
# own and every object of the static libraries of the build it links (as
# the build's ninja file names them; the tests are not among them). Each
# is judged by the symbols it leaves to others (nm -C --undefined-only), so
# that no way of writing a call (a macro, a using declaration, a call
# through a header) hides it. The allowed references are named in
# `allowed` below, each with the reason it stands.
set -uo pipefail
export LC_ALL=C
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:?usage: file-layer.sh <build folder>}"
build="$(cd "$build" && pwd)"
program=app/korva-marks

# What creates, writes, cuts, renames, links or removes a file or folder.
# The C library's calls, by their exact names.
c_calls=(
  write pwrite pwrite64 writev pwritev pwritev64 pwritev2 pwritev64v2
  ftruncate ftruncate64 truncate truncate64 fallocate fallocate64 posix_fallocate posix_fallocate64
  rename renameat renameat2 unlink unlinkat remove rmdir
  mkdir mkdirat mkfifo mkfifoat mknod mknodat mkdtemp
  mkstemp mkstemp64 mkostemp mkostemp64 mkstemps mkstemps64 mkostemps mkostemps64
  tmpfile tmpfile64 tmpnam tempnam
  link linkat symlink symlinkat
  creat creat64 fopen fopen64 freopen freopen64
  memfd_create copy_file_range sendfile sendfile64 splice
)
# An opening: nm cannot tell one for writing (which may make or cut the
# file) from one for reading. It is allowed outside the layer where the
# sources the object is compiled from ask for no mode that writes
# (`write_modes`); a file opened so can be read only.
openings=(open open64 openat openat64 __open_2 __open64_2 __openat_2 __openat64_2)
opening_calls=('QFile::open\(' 'std::basic_filebuf<[^>]*>::open\(' 'std::(__cxx11::)?basic_ifstream<')
write_modes='O_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)|(QIODevice|QIODeviceBase|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)|std::ios(_base)?::(out|app|trunc)'
# The C++ library's and Qt's, as nm -C writes them (a pattern from the
# start of the name).
cxx_calls=(
  'std::(__cxx11::)?basic_(ofstream|fstream)<'
  'std::filesystem::(__cxx11::)?(remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_directory_symlink|create_hard_link|create_symlink|resize_file)\('
  'QFile::(rename|remove|copy|link|resize|moveToTrash)\('
  'QFileDevice::resize\('
  'QDir::(mkdir|mkpath|rmdir|rmpath|removeRecursively|rename|remove)\('
  '(QSaveFile|QLockFile|QTemporaryFile|QTemporaryDir|QTextDocumentWriter)::'
  'QSettings::(setValue|sync|remove|clear)\('
  '(QImage|QPixmap|QPicture)::save\(QString'
  'QImageWriter::(QImageWriter\(QString|setFileName\()'
  'QPdfWriter::QPdfWriter\(QString'
  'QPrinter::setOutputFileName\('
)

# "object|symbol pattern": a reference allowed outside the layer, and why.
# The object is named by its path under the build folder; the pattern
# matches the whole symbol name.
allowed=(
)

layer_list="$root/src/platform/file_layer.txt"
layer_dir=src/platform/CMakeFiles/km_platform_core.dir
core_library=src/platform/libkm_platform_core.a

source "$root/scripts/checks/build-inputs.sh"

[[ -f "$build/build.ninja" ]] || { echo "file-layer: $build holds no ninja build"; exit 2; }
[[ -x "$build/$program" ]] || { echo "file-layer: $build/$program is not built"; exit 2; }

mapfile -t program_inputs < <(build_inputs "$build" "$program" | sort -u)
objects=()
libraries=()
for input in "${program_inputs[@]}"; do
  case "$input" in
    *.o) objects+=("$input") ;;
    /*) ;;  # a library of the system
    *.a) libraries+=("$input") ;;
  esac
done
mapfile -t -O "${#objects[@]}" objects < <(build_inputs "$build" "${libraries[@]}" | grep '\.o$')
mapfile -t objects < <(printf '%s\n' "${objects[@]}" | sort -u)

status=0
layer_objects=()
while read -r source; do
  [[ -z "$source" || "$source" == \#* ]] && continue
  object="$layer_dir/$source.o"
  if ! printf '%s\n' "${objects[@]}" | grep -qxF "$object"; then
    echo "src/platform/$source: listed as the file layer's, but $object is not an object of $core_library"
    status=1
  fi
  layer_objects+=("$object")
done <"$layer_list"

is_layer() {
  local o
  for o in "${layer_objects[@]}"; do [[ "$1" == "$o" ]] && return 0; done
  return 1
}

c_pattern="^($(
  IFS='|'
  echo "${c_calls[*]}"
))\$"
cxx_pattern="^($(
  IFS='|'
  echo "${cxx_calls[*]}"
))"
opening_pattern="^(($(
  IFS='|'
  echo "${openings[*]}"
))\$|$(
  IFS='|'
  echo "${opening_calls[*]}"
))"

is_allowed() {
  local entry
  for entry in "${allowed[@]}"; do
    [[ "$1" == "${entry%%|*}" && "$2" =~ ^(${entry#*|})$ ]] && return 0
  done
  return 1
}

# The sources an object was compiled from (those of its batch, for a
# batch), relative to the repository (a source the build made: its full
# path). CMake puts the object of <folder>/<source> at
# <folder>/CMakeFiles/<target>.dir/<source>.o, and a batch's at
# <folder>/CMakeFiles/<target>.dir/Unity/unity_<n>_cxx.cxx.o, whose source
# includes the batch's sources.
sources_of() {
  local object="$1" folder source
  if [[ "$object" == */Unity/unity_*_cxx.cxx.o ]]; then
    grep -o '#include "[^"]*"' "$build/${object%.o}" | sed -e 's/#include "//' -e 's/"$//' -e "s|^$root/||"
    return
  fi
  folder="${object%%/CMakeFiles/*}"
  source="${object#*/CMakeFiles/*.dir/}"
  source="$folder/${source%.o}"
  if [[ -f "$root/$source" ]]; then echo "$source"; else echo "$build/$source"; fi
}

# True when a source of the object asks for a mode that writes.
asks_write_mode() {
  local source
  while read -r source; do
    [[ "$source" == /* ]] || source="$root/$source"
    grep -qE "$write_modes" "$source" && return 0
  done < <(sources_of "$1")
  return 1
}

# Every undefined symbol of the objects outside the layer, one
# "object<TAB>symbol" a line (nm at once over all of them: a run of its own
# for each costs a minute).
checked_objects=()
for object in "${objects[@]}"; do is_layer "$object" || checked_objects+=("$object"); done
tab=$'\t'
mapfile -t references < <(
  cd "$build" && nm -C --undefined-only -A "${checked_objects[@]}" | sed -E "s/: +U /${tab}/" |
    grep -E "${tab}(${c_pattern#^}|${cxx_pattern#^}|${opening_pattern#^})" | sort -u
)

used_allowances=()
declare -A writes_asked found
for reference in "${references[@]}"; do
  object="${reference%%"$tab"*}"
  symbol="${reference#*"$tab"}"
  if [[ "$symbol" =~ $opening_pattern ]]; then
    if [[ -z "${writes_asked[$object]:-}" ]]; then
      asks_write_mode "$object" && writes_asked[$object]=yes || writes_asked[$object]=no
    fi
    [[ "${writes_asked[$object]}" == no ]] && continue
  fi
  if is_allowed "$object" "$symbol"; then
    used_allowances+=("$object|$symbol")
  else
    found[$object]+="  $symbol"$'\n'
  fi
done
for object in "${checked_objects[@]}"; do
  [[ -n "${found[$object]:-}" ]] || continue
  status=1
  echo "$object ($(sources_of "$object" | tr '\n' ' ')) writes outside the file layer:"
  printf '%s' "${found[$object]}"
  [[ "${writes_asked[$object]:-}" == yes ]] && echo "  (an opening counts here: a source of the object asks for a mode that writes)"
done

# An allowance nothing uses any more is taken out, so that the list names
# only what stands.
for entry in "${allowed[@]}"; do
  used=0
  for u in "${used_allowances[@]}"; do
    [[ "${u%%|*}" == "${entry%%|*}" && "${u#*|}" =~ ^(${entry#*|})$ ]] && used=1 && break
  done
  if ((used == 0)); then
    echo "allowed, but not referenced: ${entry}"
    status=1
  fi
done

if ((status == 0)); then
  echo "the ${#checked_objects[@]} objects of $program outside the file layer's ${#layer_objects[@]} create, write," \
    "rename and remove no file or folder but as allowed (${#allowed[@]})"
fi
exit $status
