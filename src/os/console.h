// Standard output and error, where the player started the program from.
// On Linux a program has them from its start. A Windows program of the
// desktop's kind (one that opens no console window of its own when it is
// double-clicked) starts with none: it takes its parent's console when a
// terminal started it, so that --help, the problems and the exit status are
// seen there as on Linux.
#pragma once

namespace zeb {

// Called first thing in main. True when the program has somewhere to write:
// a terminal, or the files and pipes it was handed. False when it was
// started from the desktop (double-clicked): what would go to standard
// error is then shown in a message box as the program ends. Standard output
// and error write their bytes as they are, with no line ends changed.
bool connectToTerminal();

}  // namespace zeb
