#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "QtPrinters.h"

#include "InstalledApplications.h"
#include "platform/Processes.h"

namespace {

struct OpenCase {
    const char* name;
    QString commandLine; // {data} is the data folder
    const char* opened;  // what the default application was given; "" when nothing opens
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

class DefaultApplication : public ::testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override {
        installed = &InstalledApplications::get();
        QFile::remove(installed->openedRecords());
        installed->data.write(QStringLiteral("notes.txt"), "plain words\n");
        installed->data.write(QStringLiteral("script.sh"), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(installed->data.file(QStringLiteral("script.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(installed->data.path()).mkpath(QStringLiteral("folder"));
        const QByteArray fifo = installed->data.file(QStringLiteral("fifo")).toLocal8Bit();
        if (!QFile::exists(QString::fromLocal8Bit(fifo))) {
            ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
        }
    }
    QString line(const QString& text) const {
        return QString(text).replace(QLatin1String("{data}"), installed->data.path());
    }
    InstalledApplications* installed = nullptr;
};

} // namespace

// A command line that is one document, folder or URL opens in the desktop's default
// application; a program, a missing file, a FIFO (never read: it would hold the launcher)
// and a URL with more words start as programs, and a failure says why.
TEST_P(DefaultApplication, OpensADocumentAFolderOrAURLAndSaysWhyItCouldNot) {
    const OpenCase& c = GetParam();
    SystemProcessStarter starter;
    const bool started = starter.start(line(c.commandLine));
    const QString expected = line(QString::fromLatin1(c.opened));
    if (expected.isEmpty()) {
        EXPECT_FALSE(started);
        EXPECT_FALSE(starter.lastFailure().isEmpty()) << "no reason given";
        return;
    }
    ASSERT_TRUE(started) << starter.lastFailure().toStdString();
    QString records;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(installed->openedRecords());
            records =
                file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            return records.contains(QLatin1String("end\n"));
        },
        10000))
        << "the default application did not run";
    EXPECT_TRUE(records.contains(QStringLiteral("arg=") + expected + QLatin1Char('\n')))
        << records.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, DefaultApplication,
    ::testing::Values(
        OpenCase{"Document", QStringLiteral("{data}/notes.txt"), "{data}/notes.txt"},
        OpenCase{"QuotedDocument", QStringLiteral("\"{data}/notes.txt\""), "{data}/notes.txt"},
        OpenCase{"Folder", QStringLiteral("{data}/folder"), "{data}/folder"},
        OpenCase{"Url", QStringLiteral("lwtest://item/one?x=1"), "lwtest://item/one?x=1"},
        OpenCase{"UrlWithoutApplication", QStringLiteral("lwnone://item"), ""},
        OpenCase{"UrlAndMoreWords", QStringLiteral("lwtest://item two"), ""},
        OpenCase{"MissingDocument", QStringLiteral("{data}/missing.txt"), ""},
        OpenCase{"Fifo", QStringLiteral("{data}/fifo"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A program file keeps starting as a program, not opened as a document.
TEST_F(DefaultApplication, AProgramFileStillStartsAsAProgram) {
    SystemProcessStarter starter;
    EXPECT_TRUE(starter.start(line(QStringLiteral("{data}/script.sh"))))
        << starter.lastFailure().toStdString();
    EXPECT_FALSE(QFile::exists(installed->openedRecords()));
}
