# Sourced by the checks of the built program (file-layer.sh,
# no-test-seams.sh).
#
# build_inputs <build folder> <target>...: the explicit and implicit inputs
# of targets of the build's ninja file, one a line, as the file names them
# (relative to the build folder, or absolute for a file of the system):
# for the program, its objects and the libraries it is linked from; for a
# static library of the build, its objects.
build_inputs() {
  ninja -C "$1" -t query "${@:2}" | awk '
    /^  input:/ { on = 1; next }
    /^  outputs:/ { on = 0 }
    on && /^    \|\|/ { next }
    on { sub(/^    (\| )?/, ""); print }'
}
