// Peak resident memory of one Acquire on a 4096 x 4096 simulated mono camera (16 MP), raw,
// without exposure, in the whole program: bytes a pixel above the program's own peak after
// start-up with the camera open.
#include "BenchProgram.h"

#include "cameralib/SimCameraFile.h"
#include "document/VantorDoc.h"
#include "resources/CommandIds.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {

// VmHWM of the process, in bytes.
long long peakResidentBytes()
{
    // Reads the Linux per-process status file; returns 0 when it cannot be opened or has no VmHWM
    // line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// Its size line must match the 4096 x 4096 region and pixel count used below.
const char* kBigCamera =
    "camera Big Mono\n"
    "chip BIG-4096\n"
    "size 4096 4096\n"
    "port Normal\n"
    "speed 100 16 5 1 1\n";

}  // namespace

int main(int argc, char** argv)
{
    // Both folders must outlive the Program, and the environment must be set before the
    // QApplication is made.
    QTemporaryDir programDir, configDir;
    benchprogram::prepareEnvironment(programDir, configDir);
    QApplication qt(argc, argv);
    camlib::SimCameraSet cameras;
    std::string error;
    if (!camlib::parseCameraFile(kBigCamera, &cameras, &error)) {
        std::fprintf(stderr, "cameras refused: %s\n", error.c_str());
        return 1;
    }
    benchprogram::Program program(std::move(cameras));
    CVantorApp* app = program.app();
    if (!program.cameraOpen()) {
        std::fprintf(stderr, "no camera open\n");
        return 1;
    }
    ExperimentRecord& e = app->m_activeExperiment;
    // Both entries are set alike, so either one gives a full unbinned raw frame with zero
    // exposure.
    for (int h = 0; h < 2; ++h) {
        e.imageType[h] = ImageRaw;
        e.autoExposure[h] = 0;
        e.exposureTime[h] = 0.0;
        e.sequenceFrames[h] = 1;
        e.reuseWindow[h] = 0;
        e.saveOnClose[h] = 0;
        e.serialOrigin[h] = e.parallelOrigin[h] = 0;
        e.serialBinning[h] = e.parallelBinning[h] = 1;
        e.serialSize[h] = e.parallelSize[h] = 4096;
    }
    // Events are pumped first so that start-up work is already in the baseline peak.
    fw::pumpAll();
    const long long before = peakResidentBytes();
    app->dispatchCommand(cmd::Acquire);
    fw::pumpAll();
    // VmHWM only rises, so after minus before is the growth above the earlier peak, not the
    // Acquire's whole use.
    const long long after = peakResidentBytes();
    auto* doc = program.mainFrame() ? dynamic_cast<CVantorDoc*>(program.mainFrame()->activeDocument())
                                    : nullptr;
    const double pixels = 4096.0 * 4096.0;
    std::printf("image %d x %d; peak resident %.1f MB before, %.1f MB after: %.2f bytes a pixel\n",
                doc ? doc->m_nWidth : 0, doc ? doc->m_nHeight : 0, before / 1e6, after / 1e6,
                double(after - before) / pixels);
    // Exits 0 only when a 4096-wide document came out.
    return doc && doc->m_nWidth == 4096 ? 0 : 1;
}
