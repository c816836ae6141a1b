/*
 * Starts the real program as a child process against a database that the fixture writes, and
 * judges it only from outside: whether it stays or ends, its exit status and code, what it prints,
 * and which item commands the Recorder saw run. ProgramRun installs the program into a temporary
 * folder, selects Qt's offscreen platform and kills a process still running when the test ends.
 * The parameterized subclasses replace the environment to imitate a terminal with no usable
 * display, and check the switches answered on standard output. Each item's command carries its own
 * argument, so the order of recorded runs shows which items started and in what order.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

#include "QtPrinters.h"

#include "Recorder.h"
#include "TempFolder.h"
#include "database/DatabaseFormat.h"
#include "platform/Files.h"

namespace {

// The real program, copied into a program folder of the test's own, on Qt's offscreen platform.
struct ProgramRun : ::testing::Test {
    TempFolder folder;
    Recorder recorder;
    QProcess process;
    QString program;

    ProgramRun() {
        program = folder.installProgram();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    // Kills a program still running at the end, such as one waiting on its About window, so that
    // no child outlives the fixture.
    ~ProgramRun() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The four items record the arguments 1, 6, 8 and 12, and the third field is false only for
    // item 8. The AutoStart tests expect exactly the runs 1, 6 and 12, in that order.
    void writeDatabase(bool autoStart, bool corrupt = false) {
        SlotArray items;
        items[1] = {QStringLiteral("One"), recorder.commandLine(QStringLiteral("1")), true, true};
        items[6] = {QStringLiteral("Six"), recorder.commandLine(QStringLiteral("6")), true, true};
        items[8] = {QStringLiteral("Eight"), recorder.commandLine(QStringLiteral("8")), false,
                    true};
        items[12] = {QStringLiteral("Twelve"), recorder.commandLine(QStringLiteral("12")), true,
                     true};
        QByteArray bytes = folder.database(items, autoStart);
        // A non-numeric value in place of "01-Sel=1" gives a file that the program rejects. The
        // tests using it expect nothing to start.
        if (corrupt)
            bytes.replace("01-Sel=1", "01-Sel=Y");
        folder.write(QStringLiteral("Lanternwick.ini"), bytes);
    }

    void start(const QStringList& arguments) {
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The environment of a terminal without any desktop session.
    static QProcessEnvironment withoutDisplay() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        return env;
    }

    // The program is still there after giving it time to do anything it was going to do.
    bool stillRunning() { return !process.waitForFinished(1500); }
};

} // namespace

TEST_F(ProgramRun, ExitWithAutoStartStartsTheMarkedItemsInOrderAndEnds) {
    writeDatabase(true);
    start({QStringLiteral("/exit")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    const auto runs = recorder.waitFor(3);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("1")});
    EXPECT_EQ(runs[1].args, QStringList{QStringLiteral("6")});
    EXPECT_EQ(runs[2].args, QStringList{QStringLiteral("12")});
    // Asking for a fourth run with a 500 ms limit still yields three, which shows that no further
    // item started after the marked ones.
    EXPECT_EQ(recorder.waitFor(4, 500).size(), 3u);
}

TEST_F(ProgramRun, AutoStartWithoutExitStartsTheItemsAndStays) {
    writeDatabase(true);
    start({});
    EXPECT_EQ(recorder.waitFor(3).size(), 3u);
    EXPECT_TRUE(stillRunning());
}

TEST_F(ProgramRun, ExitIsIgnoredWithAutoStartOff) {
    writeDatabase(false);
    start({QStringLiteral("/EXIT")});
    EXPECT_TRUE(stillRunning());
    // An empty result within half a second means no item command ran.
    EXPECT_TRUE(recorder.waitFor(1, 500).empty());
}

TEST_F(ProgramRun, ARejectedFileStartsNothingAndStays) {
    writeDatabase(true, true);
    start({QStringLiteral("/EXIT")});
    EXPECT_TRUE(stillRunning());
    EXPECT_TRUE(recorder.waitFor(1, 500).empty());
}

TEST_F(ProgramRun, TheHelpSwitchNeitherReadsNorStartsAnything) {
    writeDatabase(true);
    // The database bytes before the run, compared at the end to show that the help switch left the
    // file untouched.
    const QByteArray before = folder.read(QStringLiteral("Lanternwick.ini"));
    // Spread over several arguments, they make one string: " /help ".
    start({QString(), QStringLiteral("/help"), QString()});
    // The About window now waits for its OK.
    EXPECT_TRUE(stillRunning());
    EXPECT_TRUE(recorder.waitFor(1, 500).empty());
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")), before);
}

TEST_F(ProgramRun, QtsOwnOptionsHaveNoEffect) {
    writeDatabase(false);
    // Qt would try to load a platform of that name and abort.
    start({QStringLiteral("-platform"), QStringLiteral("nosuchplatform"),
           QStringLiteral("-reverse")});
    // If Qt parsed "-platform nosuchplatform", the process would end. The exit code is printed
    // only to help read a failure.
    EXPECT_TRUE(stillRunning()) << "ended with status " << process.exitCode();
}

namespace {
struct DisplayCase {
    const char* what;
    const char* display; // null: not set
    const char* wayland;
    const char* said;
    friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.what; }
};
class WithoutADisplay : public ProgramRun, public ::testing::WithParamInterface<DisplayCase> {};
} // namespace

// Qt's platform plugin would abort (status 134, a core file): one line and status 1 instead.
TEST_P(WithoutADisplay, ItSaysSoAndEnds) {
    const DisplayCase& c = GetParam();
    // withoutDisplay removes QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY. Each case then sets
    // back at most the variables it names, e.g. DISPLAY=":987" for an X display nobody listens on.
    QProcessEnvironment env = withoutDisplay();
    if (c.display)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    if (c.wayland)
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.wayland));
    process.setProcessEnvironment(env);
    // Unlike the fixture's forwarded error channel, separate channels let standard error be read
    // so that its single line can be checked.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Run from the temporary folder so that a core file, if one were dumped, would land where the
    // last check looks for it.
    process.setWorkingDirectory(folder.path());
    start({});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    // Exactly one newline means the whole complaint is one line.
    EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.said))) << error.toStdString();
    // Nothing of it is left in the working folder.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("core"))));
}

// The expected text is the variable's name when none is set, and the given value in double quotes
// otherwise, e.g. "\":987\"".
INSTANTIATE_TEST_SUITE_P(
    Displays, WithoutADisplay,
    ::testing::Values(DisplayCase{"none set", nullptr, nullptr, "DISPLAY"},
                      DisplayCase{"an X display that is not there", ":987", nullptr, "\":987\""},
                      DisplayCase{"a malformed X display", "no-such-host:x", nullptr,
                                  "\"no-such-host:x\""},
                      DisplayCase{"a Wayland socket that is not there", nullptr,
                                  "lw-no-such-socket", "\"lw-no-such-socket\""}));

TEST_F(ProgramRun, AFolderWhoseNameIsNotUtf8IsTheProgramFolder) {
    // ".../caf\xe9/": the database there is the one read.
    const std::string base = folder.path().toStdString() + "/caf\xe9";
    // mkdir takes the raw bytes, so the folder name ends in the single byte 0xE9, which is not
    // valid UTF-8.
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    // Qt's own file calls cannot name it: the folder goes by the bytes, at the end too.
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } remove{base};
    std::filesystem::copy_file(program.toStdString(), base + "/lanternwick");
    std::filesystem::copy_file(folder.file(QStringLiteral("ReadMe.txt")).toStdString(),
                               base + "/ReadMe.txt");
    SlotArray items;
    items[0] = {QStringLiteral("One"), recorder.commandLine(QStringLiteral("1")), true, true};
    const QByteArray bytes =
        DatabaseFormat::write(items, true, QStringLiteral("3.01"), QStringLiteral("/x"));
    // Written with stdio so that the path reaches the kernel as raw bytes.
    FILE* out = std::fopen((base + "/Lanternwick.ini").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
    std::fclose(out);
    // Started from inside the folder, reached by a pattern: its name cannot pass through Qt.
    process.setWorkingDirectory(folder.path());
    // The shell pattern "caf?" matches the one odd byte, so the folder's name is never built as a
    // QString.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("cd caf? && exec ./lanternwick /EXIT")});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForFinished(20000));
    // One recorded run shows that the database in the non-UTF-8 folder was read and its AutoStart
    // item started.
    EXPECT_EQ(recorder.waitFor(1).size(), 1u) << "the items in that folder were not read";
}

namespace {
struct TerminalSwitch {
    const char* argument;
    const char* firstLine;
    friend void PrintTo(const TerminalSwitch& c, std::ostream* os) { *os << c.argument; }
};
class TerminalSwitches : public ProgramRun, public ::testing::WithParamInterface<TerminalSwitch> {};
} // namespace

// What a terminal user types gets an answer there, and nothing else happens: no display is
// needed, no item is read or started.
TEST_P(TerminalSwitches, AnswerAndEnd) {
    // A rejected database and an environment with no display. The display tests show the program
    // ends with status 1 when it needs a display, so a status of 0 here means no display was
    // needed.
    writeDatabase(true, true);
    process.setProcessEnvironment(withoutDisplay());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Each argument is passed as the only argument. "--help" and "-h" must both give the same
    // usage line.
    start({QString::fromLatin1(GetParam().argument)});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    // Only the first line of standard output is compared with the case's expected text.
    EXPECT_EQ(out.left(out.indexOf('\n')), QByteArray(GetParam().firstLine));
    // Standard error must stay empty, so nothing was reported as a fault.
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
    EXPECT_TRUE(recorder.waitFor(1, 500).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, TerminalSwitches,
    ::testing::Values(
        TerminalSwitch{
            "--help",
            "Usage: lanternwick [/EXIT | /? | /HELP | /H | --menu | --help | --version | --quit]"},
        TerminalSwitch{
            "-h",
            "Usage: lanternwick [/EXIT | /? | /HELP | /H | --menu | --help | --version | --quit]"},
        TerminalSwitch{"--version", "Lanternwick 3.01"}));
