/*
 * Tests MessageRecorder, which installs itself as the message service, answers fw::messageBox
 * calls from a queue of expected boxes and reports mismatches through a callback. Failures
 * collects those reports in a list so each test can count them instead of failing at once. The
 * cases cover matching in order, unexpected boxes, differing text, icon or buttons, an expectation
 * left unshown at destruction with the previous service restored, and an action run while a box is
 * shown.
 */
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {
struct Failures {
    std::vector<std::string> list;
    fw::MessageRecorder::FailureReporter reporter()
    {
        // Captures this, so the Failures object must outlive the recorder that uses it; each test
        // declares it first.
        return [this](const std::string& m) { list.push_back(m); };
    }
};
}  // namespace

TEST(MessageRecorder, AnswersExpectedBoxesInOrderWithoutFailures)
{
    Failures f;
    {
        fw::MessageRecorder rec(f.reporter());
        // Each expectation fixes text, icon, buttons and the answer returned; the second uses
        // defaults and is answered Ok.
        rec.expect("Do you want to save Image1?", fw::MsgIcon::Warning, fw::MsgButtons::YesNoCancel,
                   fw::MsgAnswer::No)
            .expect("Cannot open camera", fw::MsgIcon::Error);
        EXPECT_EQ(fw::messageBox("Do you want to save Image1?", fw::MsgIcon::Warning,
                                 fw::MsgButtons::YesNoCancel),
                  fw::MsgAnswer::No);
        EXPECT_EQ(fw::messageBox("Cannot open camera", fw::MsgIcon::Error), fw::MsgAnswer::Ok);
        EXPECT_EQ(rec.shown().size(), 2u);
    }
    EXPECT_TRUE(f.list.empty());
}

TEST(MessageRecorder, AnUnexpectedBoxFailsAndIsAnsweredSafely)
{
    Failures f;
    fw::MessageRecorder rec(f.reporter());
    // An unexpected box gets the negative answer of its button set: No for YesNo, Cancel for
    // RetryCancel.
    EXPECT_EQ(fw::messageBox("Overwrite?", fw::MsgIcon::Question, fw::MsgButtons::YesNo), fw::MsgAnswer::No);
    EXPECT_EQ(fw::messageBox("Retry?", fw::MsgIcon::Error, fw::MsgButtons::RetryCancel), fw::MsgAnswer::Cancel);
    ASSERT_EQ(f.list.size(), 2u);
    EXPECT_NE(f.list[0].find("Unexpected message box: \"Overwrite?\""), std::string::npos);
}

TEST(MessageRecorder, ADifferentTextIconOrButtonSetFails)
{
    struct Case {
        std::string text;
        fw::MsgIcon icon;
        fw::MsgButtons buttons;
    } cases[] = {
        {"Cannot open camera.", fw::MsgIcon::Error, fw::MsgButtons::Ok},   // text differs by a dot
        {"Cannot open camera", fw::MsgIcon::Warning, fw::MsgButtons::Ok},
        {"Cannot open camera", fw::MsgIcon::Error, fw::MsgButtons::OkCancel},
    };
    for (const Case& c : cases) {
        Failures f;
        fw::MessageRecorder rec(f.reporter());
        rec.expect("Cannot open camera", fw::MsgIcon::Error, fw::MsgButtons::Ok);
        // Each case differs from the expectation in exactly one of text, icon or buttons, and must
        // produce a single report saying it differs.
        fw::messageBox(c.text, c.icon, c.buttons);
        ASSERT_EQ(f.list.size(), 1u) << c.text;
        EXPECT_NE(f.list[0].find("differs"), std::string::npos);
    }
}

TEST(MessageRecorder, AnExpectedBoxNeverShownFailsAtDestructionAndTheServiceIsRestored)
{
    Failures f;
    fw::MessageService* before = fw::installedMessageService();
    {
        fw::MessageRecorder rec(f.reporter());
        EXPECT_EQ(fw::installedMessageService(), &rec);
        // Left unshown, this expectation is reported when the recorder is destroyed.
        rec.expect("Exposure aborted by user.");
    }
    EXPECT_EQ(fw::installedMessageService(), before);
    ASSERT_EQ(f.list.size(), 1u);
    EXPECT_NE(f.list[0].find("was not shown: \"Exposure aborted by user.\""), std::string::npos);
}

TEST(MessageRecorder, AnActionRunsWhileTheBoxIsShown)
{
    Failures f;
    fw::MessageRecorder rec(f.reporter());
    int order = 0, actionAt = -1;
    rec.expect("Stop?", fw::MsgIcon::Question, fw::MsgButtons::YesNo, fw::MsgAnswer::Yes)
        .whileShown([&] { actionAt = order++; });
    EXPECT_EQ(fw::messageBox("Stop?", fw::MsgIcon::Question, fw::MsgButtons::YesNo), fw::MsgAnswer::Yes);
    EXPECT_EQ(actionAt, 0);
    EXPECT_TRUE(f.list.empty());
}
