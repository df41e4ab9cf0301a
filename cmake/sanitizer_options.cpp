// Built-in runtime options of the sanitizer builds, linked into every
// executable of such a build, so a plain ctest or fuzz run stops at the first
// report with a full stack trace. The sanitizer runtimes look these functions
// up; options in the environment (ASAN_OPTIONS, ...) still take precedence.
extern "C" {

const char* __asan_default_options();
const char* __ubsan_default_options();
const char* __tsan_default_options();
const char* __lsan_default_suppressions();

const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
// The session bus library keeps its connection buffers until the process
// ends; SDL opens it on a real X display.
const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
}
