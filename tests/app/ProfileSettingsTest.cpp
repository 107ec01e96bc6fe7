// Profile settings: defaults, the ratios in thousandths, and the recent-image entries.
#include "app/ProfileSettings.h"
#include "app/RecentImageList.h"
#include "framework/Profile.h"
#include "app/ProfileTestSupport.h"
#include "support/CommaLocale.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The profile section that all of these tests read and write.
const char* const kSection = "QV IMAGE PARAMETERS";
// This value is far from any value the tests store, so when stored() returns it, the key was never
// written.
constexpr int kMissing = -987654;

// Each test gets a profile of its own.
class ProfileTest : public qvtest::OwnProfileTest {
protected:
    // Reads an integer key of the section and gives kMissing when the profile lacks that key.
    static int stored(const std::string& key) { return fw::Profile::getInt(kSection, key, kMissing); }
};

TEST_F(ProfileTest, WithoutProfileEveryKeyIsWrittenWithItsDefault)
{
    ProfileSettings s;
    // Both members are set to -3 so that a Read that left them alone would show up as a wrong
    // value below.
    s.m_nBadPixelCount = s.m_nLastCamera = -3;  // Read must replace them
    // Casting -3 puts a value outside the enumerators into the field, which Read has to overwrite.
    s.m_nOpenFileType = static_cast<ImageFileType>(-3);
    s.Read();
    ASSERT_TRUE(s.Write());

    // These are the values Write stores when the profile starts empty. Ratios are kept as
    // thousandths, so 0.830 is stored as 830, and each of the eight cameras gets experiment 10101.
    const struct { const char* key; int value; } expected[] = {
        {"LAST OPEN FILETYPE", 1}, {"BAD PIXEL COUNT", 100}, {"RED GREEN RATIO", 830},
        {"BLUE RED RATIO", 515},   {"BLUE GREEN RATIO", 427}, {"LAST CAMERA", 0},
        {"SUBTRACT TYPE", 1},      {"CAM0 CURRENT EXPERIMENT", 10101},
        {"CAM1 CURRENT EXPERIMENT", 10101}, {"CAM2 CURRENT EXPERIMENT", 10101},
        {"CAM3 CURRENT EXPERIMENT", 10101}, {"CAM4 CURRENT EXPERIMENT", 10101},
        {"CAM5 CURRENT EXPERIMENT", 10101}, {"CAM6 CURRENT EXPERIMENT", 10101},
        {"CAM7 CURRENT EXPERIMENT", 10101}, {"LAST DARK NUMBER", 0}, {"LAST FILETYPE", 2},
    };
    // Streaming the key into the message makes a failure name the key that differed.
    for (const auto& e : expected)
        EXPECT_EQ(stored(e.key), e.value) << e.key;
    // An absent subtract file is written as an empty string, so the "<missing>" default is not
    // returned.
    EXPECT_EQ(fw::Profile::getString(kSection, "SUBTRACT FILE", "<missing>"), "");

    EXPECT_EQ(s.m_nOpenFileType, 1);
    EXPECT_EQ(s.m_nBadPixelCount, 100);
    // The members hold the stored thousandths divided by 1000, so 830 becomes 0.830.
    EXPECT_DOUBLE_EQ(s.m_dRedGreenRatio, 0.830);
    EXPECT_DOUBLE_EQ(s.m_dBlueRedRatio, 0.515);
    EXPECT_DOUBLE_EQ(s.m_dBlueGreenRatio, 0.427);
    EXPECT_EQ(s.m_nLastCamera, 0);
    EXPECT_EQ(s.m_nSaveFileType, 2);
}

TEST_F(ProfileTest, RatiosStayUnchangedRunAfterRun)
{
    fw::Profile::writeInt(kSection, "BLUE GREEN RATIO", 427);
    fw::Profile::writeInt(kSection, "RED GREEN RATIO", 830);
    fw::Profile::writeInt(kSection, "BLUE RED RATIO", 515);
    // Two Read and Write rounds must leave 427, 830 and 515 as they were, with no drift from
    // rounding each run.
    for (int run = 0; run < 2; ++run) {
        ProfileSettings s;
        s.Read();
        EXPECT_DOUBLE_EQ(s.m_dBlueGreenRatio, 0.427);
        EXPECT_DOUBLE_EQ(s.m_dRedGreenRatio, 0.830);
        EXPECT_DOUBLE_EQ(s.m_dBlueRedRatio, 0.515);
        ASSERT_TRUE(s.Write());
        EXPECT_EQ(stored("BLUE GREEN RATIO"), 427) << run;
        EXPECT_EQ(stored("RED GREEN RATIO"), 830) << run;
        EXPECT_EQ(stored("BLUE RED RATIO"), 515) << run;
    }
}

TEST_F(ProfileTest, StoredValuesAreReadAndWrittenBack)
{
    // Every value here differs from its default, so reading it back proves the key was read and
    // not defaulted.
    fw::Profile::writeInt(kSection, "LAST OPEN FILETYPE", 7);
    fw::Profile::writeInt(kSection, "BAD PIXEL COUNT", 25);
    fw::Profile::writeInt(kSection, "LAST CAMERA", 3);
    fw::Profile::writeInt(kSection, "SUBTRACT TYPE", 0);
    fw::Profile::writeString(kSection, "SUBTRACT FILE", "/data/sub.img");
    fw::Profile::writeInt(kSection, "CAM5 CURRENT EXPERIMENT", 10104);
    // A stored zero has to come back as zero, not as the default 10101.
    fw::Profile::writeInt(kSection, "CAM7 CURRENT EXPERIMENT", 0);
    fw::Profile::writeInt(kSection, "LAST DARK NUMBER", 998);
    fw::Profile::writeInt(kSection, "LAST FILETYPE", 5);

    ProfileSettings s;
    s.Read();
    EXPECT_EQ(s.m_nOpenFileType, 7);
    EXPECT_EQ(s.m_nBadPixelCount, 25);
    EXPECT_EQ(s.m_nLastCamera, 3);
    EXPECT_EQ(s.m_nSubtractType, 0);
    EXPECT_EQ(s.m_strSubtractFile, "/data/sub.img");
    EXPECT_EQ(s.m_nCurrentExperiment[5], 10104);
    EXPECT_EQ(s.m_nCurrentExperiment[7], 0);
    // CAM4 was never written, so it keeps its default.
    EXPECT_EQ(s.m_nCurrentExperiment[4], 10101);
    EXPECT_EQ(s.m_nLastDarkNumber, 998);
    EXPECT_EQ(s.m_nSaveFileType, 5);

    // Two fields change before writing; a fresh object must see both the changes and the untouched
    // values.
    s.m_nLastDarkNumber = 999;
    s.m_nCurrentExperiment[0] = 10126;
    ASSERT_TRUE(s.Write());
    ProfileSettings t;
    t.Read();
    EXPECT_EQ(t.m_nLastDarkNumber, 999);
    EXPECT_EQ(t.m_nCurrentExperiment[0], 10126);
    EXPECT_EQ(t.m_nCurrentExperiment[5], 10104);
    EXPECT_EQ(t.m_strSubtractFile, "/data/sub.img");
}

// The profile's numbers are written and read alike under a comma-decimal locale: the same
// file as under C, byte for byte, the ratios read back from their thousandths.
TEST_F(ProfileTest, WrittenAndReadTheSameUnderACommaLocale)
{
    // Sets the ratios, writes the profile and returns the file's bytes. When comma is true, a
    // comma-decimal locale is active for the whole call.
    auto written = [](bool comma) {
        std::unique_ptr<qvtest::CommaLocale> locale;
        if (comma)
            locale = std::make_unique<qvtest::CommaLocale>();
        ProfileSettings s;
        s.Read();
        s.m_dRedGreenRatio = 1.2345;
        s.m_dBlueRedRatio = 0.5;
        s.m_nLastDarkNumber = 12;
        EXPECT_TRUE(s.Write());
        QFile f(QString::fromStdString(fw::Profile::filePath()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    };
    const std::string underC = written(false);
    // 1.2345 is stored as 1235 thousandths, and the spaces in the key appear as %20 in the file.
    EXPECT_NE(underC.find("RED%20GREEN%20RATIO=1235\n"), std::string::npos) << underC;
    EXPECT_EQ(written(true), underC);

    // The locale stays active during this Read too, so parsing is also checked under it.
    const qvtest::CommaLocale comma;
    ProfileSettings t;
    t.Read();
    // 1235 / 1000 gives 1.235, so the set value 1.2345 is not restored exactly.
    EXPECT_DOUBLE_EQ(t.m_dRedGreenRatio, 1.235);
    EXPECT_DOUBLE_EQ(t.m_dBlueRedRatio, 0.5);
    EXPECT_EQ(t.m_nLastDarkNumber, 12);
}

TEST(ProfileRatio, WrittenInThousandthsRoundedToNearest)
{
    // These cases sit on both sides of half a thousandth: 0.4274 gives 427, 0.4276 gives 428,
    // 0.0004 gives 0 and 0.0006 gives 1.
    const struct { double ratio; int thousandths; } cases[] = {
        {0.427, 427}, {0.830, 830}, {0.515, 515}, {0.4274, 427}, {0.4276, 428},
        {1.0, 1000},  {0.0, 0},     {2.3456, 2346}, {0.0004, 0}, {0.0006, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ratioToThousandths(c.ratio), c.thousandths) << c.ratio;
}

TEST_F(ProfileTest, RecentImagesRoundTripNewestFirst)
{
    RecentImageList list;
    list.Read();
    for (int i = 0; i < RecentImageList::kSize; ++i)
        EXPECT_EQ(list.entry(i), "");
    for (const char* p : {"/a.tif", "/b.img", "/c.jpg", "/d.bmp", "/e.tif"})
        list.add(p);
    // Adding /c.jpg again moves it to the front instead of storing a second copy. The oldest path,
    // /a.tif, is dropped.
    list.add("/c.jpg");
    ASSERT_TRUE(list.Write());

    // Entries are stored under keys "1" onward, newest first, so key "4" holds /b.img.
    EXPECT_EQ(fw::Profile::getString("Recent File List", "1", ""), "/c.jpg");
    EXPECT_EQ(fw::Profile::getString("Recent File List", "4", ""), "/b.img");

    RecentImageList again;
    again.Read();
    const char* expected[] = {"/c.jpg", "/e.tif", "/d.bmp", "/b.img"};
    for (int i = 0; i < RecentImageList::kSize; ++i)
        EXPECT_EQ(again.entry(i), expected[i]) << i;
    EXPECT_EQ(again.entry(4), "");
    // Indices outside the list, including negative ones, give an empty string.
    EXPECT_EQ(again.entry(-1), "");
}

TEST_F(ProfileTest, RecentImagesWriteOnlyEntriesThatHoldAPath)
{
    RecentImageList list;
    list.add("/only.img");
    ASSERT_TRUE(list.Write());
    EXPECT_EQ(fw::Profile::getString("Recent File List", "1", ""), "/only.img");
    // Only entries that hold a path are written, so key "2" stays absent and the "<missing>"
    // default comes back.
    EXPECT_EQ(fw::Profile::getString("Recent File List", "2", "<missing>"), "<missing>");
}

}  // namespace
