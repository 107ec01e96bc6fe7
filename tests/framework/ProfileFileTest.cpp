// The profile file: read once into memory, written whole by flush, in the INI form that an
// independent reader (QSettings) reads and writes, both ways.
#include "framework/Profile.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder, so each test's profile file lands there. It
// also sets the registry key, which makes the next access read the file again.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Saves the previous value before overwriting it, so TearDown can put it back.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved = old;
        setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
        fw::Profile::setRegistryKey("ProfileFileTest");
    }
    void TearDown() override
    {
        // Sets the key back, so later tests in the same process do not read this fixture's file.
        fw::Profile::setRegistryKey("QVImageV052");
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
    // The path is computed by the profile itself, under the XDG_CONFIG_HOME set in SetUp.
    QString path() const { return QString::fromStdString(fw::Profile::filePath()); }
    // Makes the next access read the file again, as a new run of the program does.
    static void restart() { fw::Profile::setRegistryKey("ProfileFileTest"); }

    QTemporaryDir folder;
    std::string saved;
};

// The section that holds the numeric entries; QSettings addresses an entry as "section/key".
const char* const kSection = "QV IMAGE PARAMETERS";

// Strings that need the INI form's quoting or escapes.
const char* const kStrings[] = {
    "", "/data/sub.img", "C:\\images\\dark 1.img", "a, b; c = d", "  padded  ",
    "\"quoted\"", "@at the start", "line\nbreak", "Grün",
};

}  // namespace

TEST_F(ProfileFile, WrittenValuesReadBackByAnIndependentReader)
{
    ASSERT_TRUE(fw::Profile::writeInt(kSection, "LAST CAMERA", 3));
    ASSERT_TRUE(fw::Profile::writeInt(kSection, "SUBTRACT TYPE", -7));
    // The keys are File1 to File9, numbered from 1.
    for (size_t i = 0; i < std::size(kStrings); ++i)
        ASSERT_TRUE(fw::Profile::writeString("Recent File List", "File" + std::to_string(i + 1),
                                             kStrings[i]));
    // Nothing reaches the file before the flush.
    EXPECT_FALSE(QFile::exists(path()));
    // flush writes the whole file; only then may QSettings open it.
    ASSERT_TRUE(fw::Profile::flush());

    QSettings other(path(), QSettings::IniFormat);
    EXPECT_EQ(other.value("QV IMAGE PARAMETERS/LAST CAMERA").toInt(), 3);
    EXPECT_EQ(other.value("QV IMAGE PARAMETERS/SUBTRACT TYPE").toInt(), -7);
    for (size_t i = 0; i < std::size(kStrings); ++i)
        EXPECT_EQ(other.value("Recent File List/File" + QString::number(i + 1)).toString().toStdString(),
                  kStrings[i]) << i;

    // After the restart the reads come from the file on disk, not from values kept in memory.
    restart();
    EXPECT_EQ(fw::Profile::getInt(kSection, "LAST CAMERA", 0), 3);
    for (size_t i = 0; i < std::size(kStrings); ++i)
        EXPECT_EQ(fw::Profile::getString("Recent File List", "File" + std::to_string(i + 1), "?"),
                  kStrings[i]) << i;
}

TEST_F(ProfileFile, ValuesWrittenByAnIndependentWriterAreRead)
{
    {
        QSettings other(path(), QSettings::IniFormat);
        other.setValue("QV IMAGE PARAMETERS/LAST DARK NUMBER", 998);
        other.setValue("QV IMAGE PARAMETERS/BLUE GREEN RATIO", 427);
        for (size_t i = 0; i < std::size(kStrings); ++i)
            other.setValue("Recent File List/File" + QString::number(i + 1),
                           QString::fromStdString(kStrings[i]));
        // This section is never touched by the profile; the test checks that it survives a later
        // flush.
        other.setValue("Other Program/Key", "kept");
        other.sync();
        ASSERT_EQ(other.status(), QSettings::NoError);
    }
    restart();
    EXPECT_EQ(fw::Profile::getInt(kSection, "LAST DARK NUMBER", 0), 998);
    EXPECT_EQ(fw::Profile::getInt(kSection, "BLUE GREEN RATIO", 0), 427);
    // A key that is absent yields the default that was passed in.
    EXPECT_EQ(fw::Profile::getInt(kSection, "MISSING", 41), 41);
    for (size_t i = 0; i < std::size(kStrings); ++i)
        EXPECT_EQ(fw::Profile::getString("Recent File List", "File" + std::to_string(i + 1), "?"),
                  kStrings[i]) << i;

    // A write keeps the other sections of the file.
    ASSERT_TRUE(fw::Profile::writeInt(kSection, "LAST DARK NUMBER", 5));
    ASSERT_TRUE(fw::Profile::flush());
    QSettings other(path(), QSettings::IniFormat);
    EXPECT_EQ(other.value("QV IMAGE PARAMETERS/LAST DARK NUMBER").toInt(), 5);
    EXPECT_EQ(other.value("Other Program/Key").toString(), "kept");
}

TEST_F(ProfileFile, JunkLinesAndMalformedNumbersArePassedOver)
{
    {
        std::ofstream f(path().toStdString(), std::ios::binary);
        // Spaces in the keys are written as %20, the escape that QSettings uses in INI keys.
        f << "junk before any section\n=no key\n[QV%20IMAGE%20PARAMETERS]\n"
             "no equals sign here\nLAST%20CAMERA=2\nBAD%20PIXEL%20COUNT=12abc\n"
             "[unclosed section\nLAST%20FILETYPE=4\n\x01\x02\xff binary\n"
             "[QV%20IMAGE%20PARAMETERS]\nLAST%20DARK%20NUMBER = 17 \n";
    }
    restart();
    EXPECT_EQ(fw::Profile::getInt(kSection, "LAST CAMERA", -1), 2);
    // The value "12abc" is not wholly a number, so the default comes back.
    EXPECT_EQ(fw::Profile::getInt(kSection, "BAD PIXEL COUNT", -1), -1);
    // The unclosed header ends the current section, so this key falls under no section.
    EXPECT_EQ(fw::Profile::getInt(kSection, "LAST FILETYPE", -1), -1);   // under no section
    // A repeated header reopens the same section, and the spaces around the key and the value are
    // trimmed, giving 17.
    EXPECT_EQ(fw::Profile::getInt(kSection, "LAST DARK NUMBER", -1), 17);
    // Junk lines do not make the profile reject the file as a whole.
    EXPECT_FALSE(fw::Profile::fileRefused());
}
