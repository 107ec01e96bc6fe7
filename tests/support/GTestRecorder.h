#pragma once
// Recorders that report to the running GoogleTest test. Only test programs include this.
#include "support/FileDialogScript.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

namespace fw::testing {

class GTestMessageRecorder : public MessageRecorder {
public:
    GTestMessageRecorder() : MessageRecorder([](const std::string& m) { ADD_FAILURE() << m; }) {}
};

class GTestFileDialogs : public FileDialogScript {
public:
    GTestFileDialogs() : FileDialogScript([](const std::string& m) { ADD_FAILURE() << m; }) {}
};

}  // namespace fw::testing
