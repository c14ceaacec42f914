# Sourced by scripts/test --sanitize: how the sanitizers report. Every report
# of our code ends the test with a failure; what the suppression files name is
# the noise of libraries we do not build (each entry says why).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# new_delete_type_mismatch=0: the browser engine (libQt6WebEngineCore, Chromium)
# frees some of its objects through a base class with a sized delete; AddressSanitizer
# cannot be told to pass over one library for this check alone.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:new_delete_type_mismatch=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/ubsan.supp:${UBSAN_OPTIONS:-}"
