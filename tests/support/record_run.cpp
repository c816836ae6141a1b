// A stand-in program for launch tests: appends one record with its pid, current folder and
// arguments to the file named by its first argument, and the launch variables it was given.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    char cwd[PATH_MAX] = {};
    if (!getcwd(cwd, sizeof cwd))
        return 3;
    std::string record = "pid=" + std::to_string(getpid()) + "\ncwd=" + cwd + "\n";
    for (int i = 2; i < argc; ++i)
        record += std::string("arg=") + argv[i] + "\n";
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        if (const char* value = std::getenv(name))
            record += std::string("env=") + name + "=" + value + "\n";
    }
    record += "end\n";
    // Binary: the records read the same on every system (no CR LF on Windows).
    FILE* out = std::fopen(argv[1], "ab");
    if (!out)
        return 4;
    // One write per record keeps records of programs started together apart.
    setvbuf(out, nullptr, _IOFBF, record.size() + 1);
    std::fputs(record.c_str(), out);
    std::fclose(out);
    return 0;
}
