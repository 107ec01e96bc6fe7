/*
 * Builds a simulated camera library from camera file text, initialises it and installs it as the
 * program's camera library until the fixture ends, then reads back the calls it logged. A test
 * calls use, directly or through a fixture helper, before any code that reaches the library; the
 * helpers share lib, installed and cam. calls and call write the same "Name(arg,arg)" form, so an
 * expected call list can be built with call and compared with calls.
 */
#pragma once
// A simulated library installed as the program's camera library for the length of a test.
#include "camera/CameraAccess.h"
#include "cameralib/SimCameraFile.h"
#include "cameralib/SimCameraLibrary.h"
#include "support/ScopedServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace camtest {

inline camlib::SimCameraSet camerasFrom(const std::string& text)
{
    camlib::SimCameraSet set;
    std::string error;
    // EXPECT rather than ASSERT because the function returns a value: a parse failure is reported
    // with the parser's message, the test goes on, and the set is still returned.
    EXPECT_TRUE(camlib::parseCameraFile(text, &set, &error)) << error;
    return set;
}

class SimFixture : public ::testing::Test {
protected:
    void use(camlib::SimCameraSet set)
    {
        lib = std::make_unique<camlib::SimCameraLibrary>(std::move(set));
        lib->setTimeScale(0.0);
        lib->setCallLogLimit(camlib::kTestCallLogLimit);
        // Both initialisations happen on the library itself before it is installed, so a failure
        // here stops the set-up before anything is connected.
        ASSERT_TRUE(lib->InitLibrary());
        ASSERT_TRUE(lib->InitExposure());
        installed.emplace(lib.get());
        // Clearing here keeps the initialisation calls out of the log, so a test sees only the
        // calls made after use.
        lib->clearCallLog();
    }
    void use(const std::string& text) { use(camerasFrom(text)); }

    // The calls logged so far as "Name(arg,arg,...)".
    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        for (const camlib::SimCall& c : lib->callLog()) {
            std::ostringstream s;
            s << c.name << '(';
            if (!c.text.empty())
                s << '"' << c.text << '"' << (c.args.empty() ? "" : ",");
            for (size_t i = 0; i < c.args.size(); ++i)
                s << (i ? "," : "") << c.args[i];
            s << ')';
            out.push_back(s.str());
        }
        return out;
    }
    std::vector<const camlib::SimCall*> callsNamed(const std::string& name) const
    {
        std::vector<const camlib::SimCall*> out;
        // The result holds pointers into the log kept by lib, not copies.
        for (const camlib::SimCall& c : lib->callLog())
            if (c.name == name)
                out.push_back(&c);
        return out;
    }

    std::unique_ptr<camlib::SimCameraLibrary> lib;
    // Members are destroyed in reverse order of declaration, so installed, declared after lib, is
    // removed while the library still exists.
    std::optional<qvtest::ScopedCameraLibrary> installed;   // ends before the library
    CameraState cam{};
};

inline std::string call(const std::string& name, std::vector<int64_t> args = {})
{
    std::ostringstream s;
    s << name << '(';
    for (size_t i = 0; i < args.size(); ++i)
        s << (i ? "," : "") << args[i];
    s << ')';
    return s.str();
}

}  // namespace camtest
