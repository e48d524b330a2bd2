// Built into the sanitizer builds of the program: leaks that LeakSanitizer
// finds inside the system's libraries that a window loads (D-Bus, the X
// and GL drivers) belong to those libraries, and are left out of its report
// by the library's name. Nothing of the game's own code is named here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libX11.so\n";
}

// A suppression that was used is not news: the list of them would otherwise
// end every run's standard error, which the tests read line by line.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
