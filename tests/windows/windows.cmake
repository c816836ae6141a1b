# The Windows program's tests, built with the program's compiler and run under Wine: its own
# rules (through the real Win32 calls) and the unit tests that hold on every system.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(LW_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${LW_TEST_TMP})
add_executable(lw_recorder support/record_run.cpp)
# A test program of the given sources with the support files; GUI 1 for a QApplication.
# Paths of the build machine: Wine shows them under its drive Z:.
function(lw_windows_test_program name gui)
    add_executable(${name} ${ARGN}
        support/Recorder.cpp support/TempFolder.cpp support/test_main.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_link_libraries(${name} PRIVATE lanternwick_core gtest Qt6::Test)
    target_compile_definitions(${name} PRIVATE LW_TEST_GUI=${gui}
        LW_TEST_TMP="${LW_TEST_TMP}"
        LW_RECORDER_PATH="$<TARGET_FILE:lw_recorder>"
        LW_PROGRAM_PATH="$<TARGET_FILE:lanternwick>"
        LW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_dependencies(${name} lw_recorder)
endfunction()

lw_windows_test_program(lw_windows_tests 0 windows/WindowsRulesTest.cpp
    unit/DatabaseFormatTest.cpp unit/ListEntryTest.cpp unit/MenuCommandsTest.cpp
    unit/SplitPathTest.cpp unit/StartupRulesTest.cpp)
# The windows' tests that hold on every system (the menu's own tests read the D-Bus menu that
# only the other systems export), with the Windows platform plugin on a display of their own.
lw_windows_test_program(lw_windows_widget_tests 1
    widget/AboutWindowTest.cpp widget/BrowseWindowTest.cpp widget/DropTest.cpp
    widget/OptionsWindowTest.cpp widget/ProgramTest.cpp widget/QtDialogsTest.cpp
    windows/WindowStylesTest.cpp windows/BrowseWindowsPathsTest.cpp)

# Where the test programs find Qt's and MinGW's libraries under Wine.
get_target_property(LW_QT_CORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(LW_QT_BIN ${LW_QT_CORE_DLL} DIRECTORY)
# (Apart with "|": a semicolon would split the value as a CMake list.)
set(LW_WINE_PATH "${LW_QT_BIN}|/usr/lib/gcc/x86_64-w64-mingw32/12-posix|/usr/x86_64-w64-mingw32/lib")
# Two cases of the portable tests state the other systems' rules: a folder at "/" (Windows
# has its drives, tested here), and names beyond the 256 characters of the ANSI code page.
add_test(NAME windows_rules
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_run.sh $<TARGET_FILE:lw_windows_tests>
            --gtest_filter=-ProgramValues.AppFolderEndsInExactlyOneSeparator:DatabaseRoundTrip.SaveThenReadGivesTheSameSlots)
set_tests_properties(windows_rules PROPERTIES LABELS windows TIMEOUT 600
    ENVIRONMENT "LW_WINE_PATH=${LW_WINE_PATH}")

# The windows' tests on a display of their own at a screen's dots per inch (144: a screen at
# 150 %, which Windows scales). Left out: the cases that state the other systems' rules (paths
# with "/", executable bits, desktop entries, the temporary files of their save, the platform in
# the version label); Windows' own rules for those are in windows_rules and WindowsBrowse.
function(lw_windows_widgets name dpi)
    add_test(NAME ${name}
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_run.sh
                $<TARGET_FILE:lw_windows_widget_tests>
                --gtest_filter=-Drops.*:BrowseWindow.*:Entries/DroppedEntries.*:Starts/StaleSavesAtStart.*:AboutWindow.VersionLabelNamesTheBuildsPlatformAndKeepsTheVersionField)
    set_tests_properties(${name} PROPERTIES LABELS windows TIMEOUT 900
        ENVIRONMENT "LW_WINE_PATH=${LW_WINE_PATH};LW_WINE_DISPLAY=1;LW_TEST_PLATFORM=windows;LW_WINE_DPI=${dpi};LW_EXPECTED_DPI=${dpi}")
endfunction()
lw_windows_widgets(windows_widgets 96)
lw_windows_widgets(windows_widgets_144dpi 144)

# The release archive (build-windows.sh makes it) unpacked, under Wine with a tray.
add_test(NAME windows_desktop
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/desktop_test.sh
            ${CMAKE_BINARY_DIR}/pack/lanternwick-3.01-win64.zip $<TARGET_FILE:lw_recorder>)
set_tests_properties(windows_desktop PROPERTIES LABELS windows TIMEOUT 600 RUN_SERIAL TRUE
    ENVIRONMENT "LW_WINE_PATH=${LW_WINE_PATH};LW_SCREENSHOTS=${CMAKE_BINARY_DIR}")

# The installer (build-windows.sh makes it): install, upgrade and uninstall under Wine.
add_test(NAME windows_installer
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer_test.sh ${CMAKE_BINARY_DIR}
            $<TARGET_FILE:lw_recorder>)
set_tests_properties(windows_installer PROPERTIES LABELS windows TIMEOUT 600 RUN_SERIAL TRUE
    ENVIRONMENT "LW_WINE_PATH=${LW_WINE_PATH}")

# What Explorer reads from the program file, and the stripped binaries of the program folder.
add_test(NAME windows_resources
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/resources_test.sh ${CMAKE_BINARY_DIR}/program
            ${LW_VERSION})
set_tests_properties(windows_resources PROPERTIES LABELS windows TIMEOUT 60)
