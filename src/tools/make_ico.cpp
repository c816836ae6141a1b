// Puts PNG pictures of one icon at several sizes into one Windows icon file (.ico), each
// picture stored as it is: Windows reads PNG pictures in icon files of every size.
//   make_ico OUT.ico PICTURE.png...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::vector<unsigned char> bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void put16(std::string& out, std::uint32_t value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_ico OUT.ico PICTURE.png...\n");
        return 2;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        Picture picture;
        picture.bytes.assign(std::istreambuf_iterator<char>(in), {});
        // The signature, then the header chunk's length, its name and the size.
        const auto& b = picture.bytes;
        if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin()) ||
            std::string(b.begin() + 12, b.begin() + 16) != "IHDR") {
            std::fprintf(stderr, "make_ico: %s is no PNG picture\n", argv[i]);
            return 1;
        }
        picture.width = bigEndian(&b[16]);
        picture.height = bigEndian(&b[20]);
        if (picture.width == 0 || picture.width > 256 || picture.height == 0 ||
            picture.height > 256) {
            std::fprintf(stderr, "make_ico: %s is larger than an icon's 256 pixels\n", argv[i]);
            return 1;
        }
        pictures.push_back(std::move(picture));
    }
    std::string out;
    put16(out, 0); // reserved
    put16(out, 1); // an icon
    put16(out, std::uint32_t(pictures.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (const Picture& p : pictures) {
        out += char(p.width == 256 ? 0 : p.width); // 0 stands for 256
        out += char(p.height == 256 ? 0 : p.height);
        out += char(0); // no palette
        out += char(0);
        put16(out, 1);  // planes
        put16(out, 32); // bits per pixel
        put32(out, std::uint32_t(p.bytes.size()));
        put32(out, offset);
        offset += std::uint32_t(p.bytes.size());
    }
    for (const Picture& p : pictures)
        out.append(p.bytes.begin(), p.bytes.end());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    return file ? 0 : 1;
}
