// Runs the zeb program headless on an input script, as a player's replay
// would, and reads back its dumps. End-to-end tests use it to drive the real
// frame loop and screens.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zebtest {

struct ZebRun {
    int status = -1;                           // exit status
    std::map<std::string, std::string> state;  // --dump-state, NAME -> VALUE
    std::vector<unsigned char> pixels;         // graphics dump: 64000 colours, empty in text mode
    std::vector<std::string> textRows;         // text dump: 25 rows of 80
    std::string soundLog;
    std::string errors;  // standard error
    std::string output;  // standard output
    std::string dir;     // the working directory (HS.DAT lives there)

    float number(const std::string& name) const;      // a number field; fails the test if absent
    std::string text(const std::string& name) const;  // a string field, unquoted
    int pixel(int x, int y) const;                    // logical colour, -1 off the screen
};

// Writes `script` to a file and runs `zeb --headless --script FILE` with the
// three dumps and `args`, in `dir` (a fresh temporary directory when empty).
ZebRun runZeb(const std::string& script, const std::vector<std::string>& args = {},
              const std::string& dir = "");

// A fresh temporary directory.
std::string makeTempDir();

// The zeb binary under test.
std::string zebBinary();
// The same program where any user may run it (for tests that drop root).
std::string zebBinaryForAnyUser();

// The zeb binary run by the shell in `dir` with `args` (shell words, quoted
// where needed), behind `prefix` (e.g. a command that runs it as another
// user, which then runs zebBinaryForAnyUser()); standard input empty.
struct ShellRun {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};
ShellRun runZebCommand(const std::string& args, const std::string& dir,
                       const std::string& prefix = "");

// The lines of a text: its line feeds.
int lineCount(const std::string& text);

// Small file and tool helpers shared by the tests.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool haveTool(const char* name);  // on the PATH

}  // namespace zebtest
