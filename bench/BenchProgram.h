#pragma once
// The whole program started for a benchmark: offscreen unless a display is given, in a private
// program folder and profile, on the simulated cameras given, with the camera brought up; boxes
// are printed and answered with their first button, modal dialogs cancelled.
#include "program/VantorApp.h"
#include "cameralib/CameraLibrary.h"
#include "cameralib/SimCameraLibrary.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/Profile.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/SplashWnd.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace benchprogram {

class PrintedMessages : public fw::MessageService {
public:
    fw::MsgAnswer show(const fw::MessageRequest& r) override
    {
        std::fprintf(stderr, "message: %s\n", r.text.c_str());
        switch (r.buttons) {
        case fw::MsgButtons::YesNo:
        case fw::MsgButtons::YesNoCancel: return fw::MsgAnswer::No;
        case fw::MsgButtons::RetryCancel: return fw::MsgAnswer::Cancel;
        default: return fw::MsgAnswer::Ok;
        }
    }
};

// Sets the platform and the private folders; call before the QApplication is made.
inline void prepareEnvironment(QTemporaryDir& programDir, QTemporaryDir& configDir)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QVIMAGE_PROGRAM_DIR", programDir.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
}

class Program {
public:
    // Brings up camera number `camera` of the set.
    explicit Program(camlib::SimCameraSet cameras, int camera = 0)
        : sim_(std::make_unique<camlib::SimCameraLibrary>(std::move(cameras)))
    {
        QApplication::setApplicationName("QV Image");
        res::registerStrings();
        fw::Profile::setRegistryKey("QVImageV052");
        fw::Profile::writeInt("QV IMAGE PARAMETERS", "LAST CAMERA", camera);
        fw::setMessageService(&messages_);
        fw::Dialog::setModalRunner([](fw::Dialog& d) {
            std::fprintf(stderr, "dialog cancelled: %s\n", d.windowTitle().toLocal8Bit().constData());
            return int(fw::IdCancel);
        });
        sim_->setTimeScale(0.0);   // every exposure is instant unless a benchmark says
        setCameraLibrary(sim_.get());
        app_ = std::make_unique<CVantorApp>();
        if (!app_->InitInstance()) {
            std::fprintf(stderr, "the program refused to start\n");
            return;
        }
        if (CSplashWnd::instance())
            CSplashWnd::instance()->HideSplash();
        frame_ = dynamic_cast<CMainFrame*>(app_->mainWindow());
        if (!frame_)
            return;
        frame_->stopTimer(TimerStartup);
        frame_->OnTimer(TimerStartup);   // the camera comes up now
        fw::runPendingDestruction();
        if (CSplashWnd::instance())
            CSplashWnd::instance()->HideSplash();
    }
    ~Program()
    {
        app_->closeAllDocuments();
        fw::runPendingDestruction();
        app_->ExitInstance();
        fw::runPendingDestruction();
        if (frame_)   // the exit may have destroyed it already
            delete frame_.data();
        app_->setMainWindow(nullptr);
        fw::runPendingDestruction();
        QCoreApplication::processEvents();
        fw::runPendingDestruction();
        app_.reset();
        setCameraLibrary(nullptr);
        fw::setMessageService(nullptr);
        fw::Dialog::setModalRunner(nullptr);
    }
    CVantorApp* app() const { return app_.get(); }
    camlib::SimCameraLibrary* sim() const { return sim_.get(); }
    CMainFrame* mainFrame() const { return frame_.data(); }
    bool cameraOpen() const { return app_ && frame_ && app_->m_bCameraOpen; }

private:
    PrintedMessages messages_;
    std::unique_ptr<camlib::SimCameraLibrary> sim_;
    std::unique_ptr<CVantorApp> app_;
    QPointer<CMainFrame> frame_;
};

}  // namespace benchprogram
