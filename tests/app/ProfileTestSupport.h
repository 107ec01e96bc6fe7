#pragma once
// A profile of the test's own: XDG_CONFIG_HOME points into a temporary folder for the test's
// lifetime and the program's registry key is set.
#include "app/ProfileSettings.h"
#include "framework/Profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qvtest {

class OwnProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved = old;
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        fw::Profile::setRegistryKey(kProfileRegistryKey);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved.c_str(), 1); }

    QTemporaryDir config;
    std::string saved;
};

}  // namespace qvtest
