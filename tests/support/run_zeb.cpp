/*
 * Runs the zeb program through the shell in a working directory and sends its output streams to
 * files there. It then parses what it dumped: state lines become a name-to-value map, and the
 * screen becomes either raw pixel bytes or text rows, depending on the header. ZebRun's accessors
 * read that parsed data back. The remaining helpers find the binary, make temporary directories,
 * and read and write files.
 */
#include "support/run_zeb.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zebtest {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// `args` goes to the shell unquoted and `dir` inside single quotes. A non-empty prefix switches to
// the copy of the binary that any user may run.
ShellRun runZebCommand(const std::string& args, const std::string& dir, const std::string& prefix) {
    const std::string binary = prefix.empty() ? zebBinary() : zebBinaryForAnyUser();
    const std::string cmd = "cd '" + dir + "' && " + prefix + " '" + binary + "' " + args +
                            " >stdout.txt 2>stderr.txt </dev/null";
    const int rc = std::system(cmd.c_str());
    // Reported the way a shell reports it: the exit code, or 128 plus the number of the signal
    // that ended the process.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc), readFile(dir + "/stdout.txt"),
            readFile(dir + "/stderr.txt")};
}

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

bool haveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

namespace {

// Wraps in single quotes for the shell; each embedded quote becomes '\'' so it's gives 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Only values of at least two characters that start with a double quote are unquoted; others come
// back as they are. The outer quotes are dropped, \x plus two hex digits gives that byte, and a
// backslash before any other character gives that character, so "a\"b" becomes a"b.
std::string unquote(const std::string& v) {
    if (v.size() < 2 || v.front() != '"') return v;
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        // The bound keeps a backslash right before the closing quote from being read as an escape.
        if (v[i] == '\\' && i + 2 < v.size()) {
            char n = v[i + 1];
            if (n == 'x' && i + 3 < v.size()) {
                out += static_cast<char>(std::stoi(v.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                out += n;
                i += 1;
            }
        } else {
            out += v[i];
        }
    }
    return out;
}

}  // namespace

std::string zebBinaryForAnyUser() {
    // The build tree may lie where only its owner may enter (a checkout under
    // /root): another user runs a copy kept in a folder everyone may enter,
    // removed when the tests end.
    struct Copy {
        std::string dir, binary;
        Copy() {
            dir = makeTempDir();
            binary = dir + "/zeb";
            std::error_code ec;
            std::filesystem::copy_file(zebBinary(), binary, ec);
            if (ec)
                ADD_FAILURE() << "cannot copy " << zebBinary() << " to " << binary << ": "
                              << ec.message();
            std::filesystem::permissions(dir, std::filesystem::perms(0755), ec);
            std::filesystem::permissions(binary, std::filesystem::perms(0755), ec);
        }
        ~Copy() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    // A function-local static, so the copy is made once per process on the first call and its
    // destructor removes the folder when the program exits.
    static const Copy copy;
    return copy.binary;
}

std::string zebBinary() {
    const char* env = std::getenv("ZEB_BINARY");
    // A non-empty ZEB_BINARY in the environment wins over the build-time path.
    if (env != nullptr && *env != '\0') return env;
#ifdef ZEB_BINARY
    return ZEB_BINARY;
#else
    return "./zeb";
#endif
}

std::string makeTempDir() {
    char pattern[] = "/tmp/zebtest.XXXXXX";
    const char* d = mkdtemp(pattern);
    // mkdtemp fills in the six X's. If it fails, the shared /tmp is used instead.
    return d != nullptr ? std::string(d) : std::string("/tmp");
}

ZebRun runZeb(const std::string& script, const std::vector<std::string>& args,
              const std::string& dir) {
    ZebRun r;
    r.dir = dir.empty() ? makeTempDir() : dir;
    {
        std::ofstream out(r.dir + "/input.zs", std::ios::binary);
        out << script;
    }
    std::string cmd = "cd ";
    cmd += quote(r.dir);
    cmd += " && ";
    // The command changes directory first, so a relative binary path is resolved inside the run's
    // directory.
    cmd += quote(zebBinary());
    cmd +=
        " --headless --script input.zs --dump-state state.txt"
        " --dump-screen screen.pgm --sound-log sound.log";
    for (const auto& a : args) {
        cmd += ' ';
        cmd += quote(a);
    }
    cmd += " >stdout.txt 2>stderr.txt";
    // Removes old dumps so that a run which writes none leaves the fields empty instead of showing
    // a previous run's values in a reused directory.
    std::remove((r.dir + "/state.txt").c_str());
    std::remove((r.dir + "/screen.pgm").c_str());
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    r.errors = readFile(r.dir + "/stderr.txt");
    r.output = readFile(r.dir + "/stdout.txt");
    r.soundLog = readFile(r.dir + "/sound.log");

    std::istringstream st(readFile(r.dir + "/state.txt"));
    std::string line;
    while (std::getline(st, line)) {
        // Each line is NAME, a space, then VALUE. Lines without a space are skipped, and a
        // repeated name keeps its last value.
        auto sp = line.find(' ');
        if (sp == std::string::npos) continue;
        r.state[line.substr(0, sp)] = line.substr(sp + 1);
    }
    std::string screen = readFile(r.dir + "/screen.pgm");
    const std::string header = "P5\n320 200\n3\n";
    // A binary graymap of 320x200 with maximum value 3 holds one byte per pixel after the header.
    // Anything else is split into text rows.
    if (screen.compare(0, header.size(), header) == 0) {
        r.pixels.assign(screen.begin() + static_cast<long>(header.size()), screen.end());
    } else {
        std::istringstream ts(screen);
        while (std::getline(ts, line)) r.textRows.push_back(line);
    }
    return r;
}

float ZebRun::number(const std::string& name) const {
    auto it = state.find(name);
    if (it == state.end()) {
        ADD_FAILURE() << "no field " << name << " in the state dump (status " << status
                      << ", stderr: " << errors << ")";
        // Returns a value no field is expected to hold, so the test goes on after the recorded
        // failure.
        return -99999;
    }
    return std::stof(it->second);
}

std::string ZebRun::text(const std::string& name) const {
    auto it = state.find(name);
    if (it == state.end()) {
        ADD_FAILURE() << "no field " << name << " in the state dump";
        return "";
    }
    return unquote(it->second);
}

int ZebRun::pixel(int x, int y) const {
    // -1 also when the run left no graphics dump.
    if (x < 0 || y < 0 || x >= 320 || y >= 200 || pixels.size() != 64000) return -1;
    return pixels[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
}

}  // namespace zebtest
