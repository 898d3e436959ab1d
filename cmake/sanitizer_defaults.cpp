// Linked into every program of the sanitizer build: the defaults its sanitizer runtime starts with,
// whoever starts it and whatever environment it is given (another user's, a scrubbed one).
//
// GCC 12's runtime takes a dynamic TLS block that happens to start 16 bytes into a page for one of
// an older glibc's and reads a length from before it; the leak check at exit then crashes in its
// tracer ("Tracer caught signal 11") instead of reporting. Without following __tls_get_addr the
// leak check still runs; it only no longer scans dynamic TLS for pointers, which can add a report,
// never hide one.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
