#!/usr/bin/env bash
# What the sanitizer build's programs and fuzz targets share when they run,
# for sourcing by sanitized.sh and fuzz.sh: undefined behaviour stops the
# program with its stack, and the runtimes find a symbolizer for readable
# reports (clang 16's look for llvm-symbolizer-16, which Debian's clang-16
# does not bring; the llvm package's llvm-symbolizer names files and lines).
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if symbolizer="$(command -v llvm-symbolizer)"; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
