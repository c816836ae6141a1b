#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

// Widget tests need a QApplication, on Qt's offscreen platform unless told otherwise; the
// others only Qt's core.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (LW_TEST_GUI)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
