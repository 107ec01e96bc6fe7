// Every key of the profile's table, over the table itself: read into its member, written back
// from it, and brought into its range with its default.
#include "app/ProfileSettings.h"
#include "app/ProfileTestSupport.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <variant>

namespace {

using S = ProfileSettings;

bool isText(const ProfileKey& k) { return std::holds_alternative<std::string S::*>(k.member); }

// The member's value as the profile stores it: integers as they are, ratios in thousandths.
int32_t storedForm(const ProfileSettings& s, const ProfileKey& k)
{
    if (auto m = std::get_if<int32_t S::*>(&k.member))
        return s.**m;
    if (auto m = std::get_if<ImageFileType S::*>(&k.member))
        return s.**m;
    if (auto m = std::get_if<double S::*>(&k.member))
        return ratioToThousandths(s.**m);
    if (auto c = std::get_if<ProfileKey::CameraExperiment>(&k.member))
        return s.m_nCurrentExperiment[c->camera];
    ADD_FAILURE() << k.key << " is not an integer key";
    return 0;
}

bool inRange(const ProfileKey& k, int32_t v) { return !k.inRange || k.inRange(v, k.defaultValue) == v; }

// A value other than the default that the key keeps, different for every key.
int32_t valueFor(const ProfileKey& k, int32_t i)
{
    for (int32_t v : {k.defaultValue + 1 + i, k.defaultValue - 1 - i, i + 1, 1})
        if (v != k.defaultValue && inRange(k, v))
            return v;
    ADD_FAILURE() << k.key << ": no value to try";
    return k.defaultValue;
}

std::string textFor(int32_t i) { return "/data/key" + std::to_string(i) + ".img"; }

class ProfileKeyTableTest : public qvtest::OwnProfileTest {
protected:
    static const std::string section(const ProfileKey& k) { return fw::loadString(k.section); }
};

TEST_F(ProfileKeyTableTest, EveryKeyIsReadIntoItsMemberAndWrittenBackFromIt)
{
    const auto keys = profileKeys();
    for (int32_t i = 0; i < int32_t(keys.size()); ++i) {
        const ProfileKey& k = keys[i];
        if (isText(k))
            fw::Profile::writeString(section(k), k.key, textFor(i));
        else
            fw::Profile::writeInt(section(k), k.key, valueFor(k, i));
    }
    fw::Profile::flush();

    ProfileSettings s;
    s.Read();
    for (int32_t i = 0; i < int32_t(keys.size()); ++i) {
        const ProfileKey& k = keys[i];
        if (isText(k))
            EXPECT_EQ(s.*std::get<std::string S::*>(k.member), textFor(i)) << k.key;
        else
            EXPECT_EQ(storedForm(s, k), valueFor(k, i)) << k.key;
    }

    // The file takes other values; Write puts the members back.
    for (const ProfileKey& k : keys) {
        if (isText(k))
            fw::Profile::writeString(section(k), k.key, "elsewhere");
        else
            fw::Profile::writeInt(section(k), k.key, k.defaultValue);
    }
    ASSERT_TRUE(s.Write());
    for (int32_t i = 0; i < int32_t(keys.size()); ++i) {
        const ProfileKey& k = keys[i];
        if (isText(k))
            EXPECT_EQ(fw::Profile::getString(section(k), k.key, ""), textFor(i)) << k.key;
        else
            EXPECT_EQ(fw::Profile::getInt(section(k), k.key, INT_MIN), valueFor(k, i)) << k.key;
    }
}

TEST_F(ProfileKeyTableTest, AValueOutsideAKeysRangeIsReadAsItsDefault)
{
    for (const ProfileKey& k : profileKeys()) {
        if (!k.inRange)
            continue;
        for (int32_t bad : {INT_MIN, -1, 1000001, INT_MAX}) {
            if (inRange(k, bad))
                continue;
            fw::Profile::writeInt(section(k), k.key, bad);
            ProfileSettings s;
            s.Read();
            EXPECT_EQ(storedForm(s, k), k.defaultValue) << k.key << " = " << bad;
        }
    }
}

}  // namespace
