// Build tool: computes the expected length and sum of the shipped documentation file and
// writes them into a header, so that editing the documentation never needs a hand-made number.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/DocumentationSum.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: readme_check ReadMe.txt output.h\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "readme_check: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The documentation is CR LF text on every system (the About window shows it as it is,
    // and Notepad shows nothing else right): an editor that saved LF alone fails the build.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool lf = bytes[i] == '\n';
        const bool cr = bytes[i] == '\r';
        if ((lf && (i == 0 || bytes[i - 1] != '\r')) ||
            (cr && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            std::fprintf(stderr,
                         "readme_check: %s: line ends must be CR LF (byte %zu is a lone %s)\n",
                         argv[1], i, lf ? "LF" : "CR");
            return 1;
        }
    }
    if (bytes.size() < 2 || bytes[bytes.size() - 1] != '\n') {
        std::fprintf(stderr, "readme_check: %s must end with CR LF\n", argv[1]);
        return 1;
    }
    std::int32_t sum = 0;
    if (bytes.size() > 0x7fffffff ||
        !DocumentationSum::compute(bytes.data(), bytes.size(), DocumentationSum::Seed,
                                   DocumentationSum::Modulus, &sum)) {
        std::fprintf(stderr,
                     "readme_check: the running sum of %s leaves the 32-bit range; shorten the "
                     "file or choose another seed or modulus\n",
                     argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by the build from ReadMe.txt; do not edit.\n#pragma once\n#include <cstdint>\n"
        << "constexpr std::int32_t ReadMeLength = " << bytes.size() << ";\n"
        << "constexpr std::int32_t ReadMeSum = " << sum << ";\n";
    // The stream buffers: only a flush and a close show whether the bytes reached the file.
    out.close();
    if (!out) {
        std::fprintf(stderr, "readme_check: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
