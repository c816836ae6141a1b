/*
 * Checks SplitPath, which fills its two out-parameters from a command line: the part up to and
 * including the last path separator, and the rest. Surrounding spaces are dropped first. The
 * expected cases differ by platform, so each build instantiates only its own list.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "browse/SplitPath.h"

struct SplitCase {
    const char* path;
    const char* folder;
    const char* file;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << "'" << c.path << "'"; }
};

class SplitPathCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathCases, SplitsAtTheLastSeparator) {
    // Both outputs start as "stale", so every case, the empty one included, shows that SplitPath
    // overwrites them.
    QString folder = QStringLiteral("stale");
    QString file = QStringLiteral("stale");
    SplitPath(QString::fromUtf8(GetParam().path), folder, file);
    EXPECT_EQ(folder, QString::fromUtf8(GetParam().folder));
    EXPECT_EQ(file, QString::fromUtf8(GetParam().file));
}

#ifndef Q_OS_WIN
// The split falls at the last slash even inside an argument, so "/bin/cp /a/b" gives the folder
// "/bin/cp /a/". A backslash is an ordinary character on this platform, so the drive path stays
// whole as the file.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathCases,
    ::testing::Values(SplitCase{"/opt/tools/app", "/opt/tools/", "app"},
                      SplitCase{"   /opt/tools/app  ", "/opt/tools/", "app"},
                      SplitCase{"/usr/bin/xterm -fa Mono", "/usr/bin/", "xterm -fa Mono"},
                      SplitCase{"/bin/cp /a/b", "/bin/cp /a/", "b"}, SplitCase{"app", "", "app"},
                      SplitCase{"  app -x ", "", "app -x"}, SplitCase{"", "", ""},
                      SplitCase{"/app", "/", "app"}, SplitCase{"/opt/", "/opt/", ""},
                      SplitCase{"C:\\Tools\\app.exe", "", "C:\\Tools\\app.exe"}));
#else
// On Windows the backslash separates, a drive's root keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathCases,
    ::testing::Values(SplitCase{"C:\\Tools\\app.exe", "C:\\Tools\\", "app.exe"},
                      SplitCase{"  C:\\Program Files\\App\\app.exe -x ", "C:\\Program Files\\App\\",
                                "app.exe -x"},
                      SplitCase{"C:\\app.exe", "C:\\", "app.exe"},
                      SplitCase{"C:\\Tools\\", "C:\\Tools\\", ""},
                      SplitCase{"app.exe", "", "app.exe"}, SplitCase{"", "", ""},
                      SplitCase{"/opt/tools/app", "", "/opt/tools/app"}));
#endif
