// Built-in runtime options for the sanitizer builds, so a plain ctest run
// stops at the first report with a full stack trace. The sanitizer runtimes
// look these functions up; in other builds nothing calls them. Options in
// the environment (ASAN_OPTIONS, ...) still take precedence.
extern "C" {

const char* __asan_default_options();
const char* __ubsan_default_options();
const char* __tsan_default_options();

const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
}
