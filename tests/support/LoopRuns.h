#pragma once
// A Focus or Scan run of a few frames, stopped as the user stops it.
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"

#include <QTimer>

namespace qvtest {

// Runs a loop command (Focus, Scan) and gives it again, which stops it, once `frames` frames
// were shown; then dispatches until the program is idle and ready. False when the command did
// not run or was not stopped so.
inline bool runForFrames(ProgramHarness& program, fw::CommandId command, int frames = 3)
{
    CVantorApp& app = *program.app();
    bool stopped = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (stopped || app.m_nImageCounter < frames)
            return;
        stopped = true;
        app.dispatchCommand(command);
    });
    timer.start(1);
    const bool ran = program.runCommand(command);
    timer.stop();
    program.pumpUntil([&] { return app.Mode() == ModeIdle && app.Ready(); });
    return ran && stopped;
}

}  // namespace qvtest
