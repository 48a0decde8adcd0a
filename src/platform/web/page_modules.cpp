// The page loads no modules (web/compat/library_gaps.h puts these in the
// place of dlopen and dlerror): the vector writer is not on the page, and
// asking for it says so instead of stopping the page.

extern "C" void* zerlin_page_dlopen(const char*, int) { return nullptr; }

extern "C" char* zerlin_page_dlerror(void) {
  static char text[] = "the page loads no modules";
  return text;
}
