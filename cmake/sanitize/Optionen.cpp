// Linked into every program of a sanitizer build, so that test runs, ctest's
// listing of the cases and a program started by hand all stop at the first
// report and show where it came from. Variables set by the caller still win.
// Fatal signals stay with the program: its exception log writes them itself.
// The runtime of g++ 12 misreads a stale dynamic TLS block under glibc 2.36 and
// its leak check then dies in the tracer; without that tracking such blocks are
// no roots, which can only add leak reports, never hide one.
extern "C" {
const char* __asan_default_options() {
  return "halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:"
         "strict_init_order=1:check_initialization_order=1:detect_leaks=1:"
         "intercept_tls_get_addr=0:"
         "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
}
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
// Leaks of system libraries that keep caches until the process ends.
const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgstreamer-1.0.so\n"
         "leak:libpulse.so\n"
         // Qt's PDF module keeps the loader of an asynchronously read document.
         "leak:libQt6Pdf.so\n";
}
}
