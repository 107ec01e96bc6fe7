// Bias and dark frames: the silent camera check, the dark-file search and
// load, and the Calibrate command.
#include "program/VantorApp.h"

#include "program/AppRunScope.h"
#include "camera/Calibration.h"
#include "files/RegularFile.h"
#include "document/RawImageFile.h"
#include "document/VantorDoc.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"

#include <QPointer>

#include <cstring>
#include <filesystem>
#include <new>
#include <span>
#include <string_view>
#include <system_error>

namespace {

StoredRegion halfRegion(const ExperimentRecord& e, SettingsHalf h)
{
    return StoredRegion{half(e.parallelBinning, h), half(e.serialBinning, h),
                        half(e.parallelOrigin, h),  half(e.serialOrigin, h),
                        half(e.parallelSize, h),    half(e.serialSize, h)};
}

char darkFileLetter(int cameraNumber)
{
    return static_cast<char>('A' + experimentCameraNumber(cameraNumber));
}

// A stored region that lies wholly on a chip of width x height pixels.
bool regionOnChip(const StoredRegion& r, int64_t width, int64_t height)
{
    return r.serialOrigin >= 0 && r.parallelOrigin >= 0 && r.serialSize > 0 &&
           r.parallelSize > 0 && int64_t{r.serialOrigin} + r.serialSize <= width &&
           int64_t{r.parallelOrigin} + r.parallelSize <= height;
}

// Regular files of the program folder matching "zDrk<letter>*.img", in the listing's order; a
// FIFO or device under such a name is never opened.
std::vector<std::string> darkFileNames(const std::string& folder, char letter)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    const std::string prefix = std::string("zDrk") + letter;
    const std::string suffix = ".img";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            it->is_regular_file(ec))
            names.push_back(name);
        ec.clear();
    }
    return names;
}

}  // namespace

void CVantorApp::CheckCamera()
{
    const OperatingMode remembered = Mode();
    SetMode(ModeCameraCheck);
    SetLevelsPane(fw::loadString(res::IDS_CHECKING_CAMERA));
    const CameraState saved = m_camera;

    // No run may start from the operating-mode window while the bias frame is taken.
    HoldOpModeWindow(true);
    QPointer<CVantorDoc> doc = static_cast<CVantorDoc*>(newDocument());
    SetMode(ModeIdle);
    CloseTemporaryDocument(doc);
    HoldOpModeWindow(false);

    SetMode(remembered);
    // The record as it was, but with the exposure resolution the camera has now.
    const double units = m_camera.unitsPerSecond;
    m_camera = saved;
    m_camera.unitsPerSecond = units;
}

bool CVantorApp::CheckDarkFile(const std::string& name, std::FILE*& file, int64_t& pixelCount)
{
    const SettingsHalf h = EditedHalf();
    const std::string path = m_strProgramDir + "/" + name;
    // Only a regular file, checked on the open descriptor, so nothing else is waited on.
    if (openRegularFileForReading(path, file) != RegularFileOpen::Opened)
        return false;
    auto refuse = [&file] {
        std::fclose(file);
        file = nullptr;
        return false;
    };
    char magic[kRawMagicSize + 1] = {};
    if (std::fread(magic, kRawMagicSize, 1, file) != 1 ||
        std::string_view(magic).find("QVI") == std::string_view::npos)
        return refuse();
    int32_t size[2] = {};
    int32_t region[6] = {};
    if (std::fseek(file, kRawDescriptionSize + kRawUserSize + kRawDateTimeSize, SEEK_CUR) != 0 ||
        std::fread(size, sizeof size, 1, file) != 1 || std::fread(region, sizeof region, 1, file) != 1)
        return refuse();
    m_darkRegion = StoredRegion{region[0], region[1], region[2], region[3], region[4], region[5]};
    // A frame reaching off the chip was not taken by this camera.
    if (!regionOnChip(m_darkRegion, m_camera.ccdWidth, m_camera.ccdHeight) ||
        !calib::regionCovers(m_darkRegion, halfRegion(m_activeExperiment, h)))
        return refuse();
    pixelCount = int64_t(size[0]) * size[1];
    return true;
}

bool CVantorApp::LoadDarkFrame()
{
    DropDarkFrame();

    // The first file of the camera that covers the region and reads whole is taken.
    DarkFrameFile dark;
    bool found = false;
    for (const std::string& name : darkFileNames(m_strProgramDir, darkFileLetter(m_nLastCamera))) {
        std::FILE* file = nullptr;
        int64_t count = 0;
        if (!CheckDarkFile(name, file, count))
            continue;
        std::fclose(file);
        std::string error;
        try {
            if (!readDarkFrameFile(m_strProgramDir + "/" + name, dark, error))
                continue;
        } catch (const std::bad_alloc&) {
            fw::messageBox(res::IDS_NOT_ENOUGH_MEMORY);
            return false;
        }
        // A dark frame without a positive exposure cannot be scaled to another exposure.
        if (dark.exposureMs <= 0 || int64_t(dark.pixels.size()) != count)
            continue;
        found = true;
        break;
    }
    if (!found) {
        fw::messageBox(res::IDS_CALIBRATION_FILE_NOT_FOUND);
        return OnCalibrate();
    }

    m_pDark = std::move(dark.pixels);
    m_darkRegion = dark.region;
    m_dDarkExposure = dark.exposureMs / 1000.0;

    // A fresh bias frame of the current region, subtracted where it lies in the dark frame.
    CheckCamera();
    if (!IsBiasValid() || !calib::regionCovers(m_darkRegion, m_biasRegion)) {
        // Without a bias frame to subtract the stored dark frame is of no use.
        DropDarkFrame();
        fw::messageBox(res::IDS_NO_USABLE_BIAS);
        return false;
    }
    const int64_t pb = m_biasRegion.parallelBinning, sb = m_biasRegion.serialBinning;
    const int64_t bw = calib::regionColumns(m_biasRegion);
    const int64_t bh = calib::regionRows(m_biasRegion);
    const int64_t dw = calib::regionColumns(m_darkRegion);
    const int64_t dh = calib::regionRows(m_darkRegion);
    const int64_t rowOffset = (int64_t{m_biasRegion.parallelOrigin} - m_darkRegion.parallelOrigin) / pb;
    const int64_t columnOffset = (int64_t{m_biasRegion.serialOrigin} - m_darkRegion.serialOrigin) / sb;
    if (rowOffset + bh > dh || columnOffset + bw > dw || int64_t(m_pDark.size()) < dw * dh ||
        int64_t(m_pBias.size()) < bw * bh) {
        DropDarkFrame();
        fw::messageBox(res::IDS_NO_USABLE_BIAS);
        return false;
    }
    m_pDark.edit([&](std::span<MonoPixel> darkPixels) {
        for (int64_t j = 0; j < bh; ++j) {
            MonoPixel* d = darkPixels.data() + (rowOffset + j) * dw + columnOffset;
            const MonoPixel* b = m_pBias.data() + j * bw;
            for (int64_t i = 0; i < bw; ++i)
                d[i] = d[i] > b[i] ? MonoPixel(d[i] - b[i]) : MonoPixel(0);
        }
    });
    return true;
}

bool CVantorApp::OnCalibrate()
{
    if (fw::messageBox(res::IDS_CALIBRATE_PROMPT, fw::MsgIcon::Warning,
                       fw::MsgButtons::OkCancel) != fw::MsgAnswer::Ok) {
        SetMode(ModeIdle);
        SetOpModeWindow(ModeIdle);
        return false;
    }
    const OperatingMode remembered = Mode();
    m_dDarkExposure = 10.0;
    SetMode(ModeDark);
    SetLevelsPane(fw::loadString(res::IDS_CALIBRATING_CAMERA));

    HoldOpModeWindow(true);   // as for the camera check
    QPointer<CVantorDoc> doc = static_cast<CVantorDoc*>(newDocument());
    SetMode(ModeIdle);
    CloseTemporaryDocument(doc);
    HoldOpModeWindow(false);

    // A dark exposure cut short by a stop is no calibration frame.
    if (StopRequest()) {
        DropDarkFrame();
    }
    if (!m_pDark.empty() && !m_pBias.empty()) {
        SetMode(remembered);
        return true;
    }
    fw::messageBox(res::IDS_CALIBRATION_FAILED);
    SetMode(ModeIdle);
    SetOpModeWindow(ModeIdle);
    return false;
}

void CVantorApp::OnCalibrateCommand()
{
    if (IsRunInProgress())
        return;
    RunScope run(*this);
    BeginRun();
    OnCalibrate();
    EndRun();
}
