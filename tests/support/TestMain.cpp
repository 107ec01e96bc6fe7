// Test entry point: an offscreen QApplication, the program's string table, and a private
// configuration folder so that no test touches the user's settings. A text asked for by an id
// that has none fails the running test, with the id named.
#include "framework/StringTable.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef QV_SANITIZE
// Read by the sanitizer before main, however the test is run (UBSAN_OPTIONS adds to it): every
// report of undefined behaviour comes with its stack.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
#endif

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("QV Image");
    res::registerStrings();
    fw::setMissingStringReporter(
        [](int id) { ADD_FAILURE() << "No text in the string table for id " << id; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
