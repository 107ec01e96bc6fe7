/*
 * ProgramFolder should return QVIMAGE_PROGRAM_DIR without its trailing slash when the variable is
 * set. When it is unset or empty, it should return the executable's canonical folder. The fixture
 * saves the variable before each test and restores it afterwards.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture records whether the variable existed at all, because an absent variable is
        // unset again rather than set to an empty string.
        if (const char* v = std::getenv("QVIMAGE_PROGRAM_DIR")) {
            had = true;
            old = v;
        }
    }
    void TearDown() override
    {
        if (had)
            setenv("QVIMAGE_PROGRAM_DIR", old.c_str(), 1);
        else
            unsetenv("QVIMAGE_PROGRAM_DIR");
    }
    bool had = false;
    std::string old;
};

TEST_F(ProgramFolderTest, EnvironmentNamesTheFolder)
{
    setenv("QVIMAGE_PROGRAM_DIR", "/srv/qv image", 1);
    EXPECT_EQ(ProgramFolder(), "/srv/qv image");
    setenv("QVIMAGE_PROGRAM_DIR", "/srv/qv/", 1);
    EXPECT_EQ(ProgramFolder(), "/srv/qv");
}

TEST_F(ProgramFolderTest, OtherwiseTheExecutablesFolder)
{
    unsetenv("QVIMAGE_PROGRAM_DIR");
    const std::string expected =
        QDir(QCoreApplication::applicationDirPath()).canonicalPath().toStdString();
    EXPECT_EQ(ProgramFolder(), expected);
    // An empty value behaves the same as an unset one.
    setenv("QVIMAGE_PROGRAM_DIR", "", 1);
    EXPECT_EQ(ProgramFolder(), expected);
}

}  // namespace
