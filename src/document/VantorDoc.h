#pragma once
// The image document: one image (a frame, a sequence, the Focus circular buffer, a file, or a
// merged colour image) with its pixel buffers, metadata and state. Its constructor performs the
// acquisition of the application's operating mode; the exposure engine, the bias and dark
// routines, the Focus, Scan and Video loops, the statistics and automatic exposure, the file
// readers and writers and the save commands are its operations.
#include "app/AppTypes.h"
#include "camera/CameraRegion.h"
#include "camera/Pixels.h"
#include "cpu/PixelMemory.h"
#include "document/AutoExposure.h"
#include "document/ImageStatistics.h"
#include "document/ZeroedBuffer.h"
#include "framework/Document.h"

#include <QPoint>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CAutoExposureDlg;
class CSequenceDlg;
class AppState;
struct CameraState;

namespace fw {
class RectTracker;  // region tracker drawn over the image
}


// Acquisition and display state of a document.
enum DocState : int32_t {
    DocIdle = 0,        // nothing pending
    DocAcquiring = 1,   // an acquisition routine runs on the document
    DocAcquired = 2,    // raw frames wait to be shown (camera-data path of the display update)
    DocLoaded = 3,      // read from TIFF, JPEG or BMP, or made by RGB Merge (file path)
};

// The colour buffer: zero, and costing no memory, until colour pixels are written.
using ColourBuffer = ZeroedBuffer<Rgb48Pixel>;
// The frame buffer, in memory for large pixel buffers. A buffer made with its size is zero
// without being cleared (its memory is fresh); growing one in place leaves the new pixels unset.
using FrameBuffer = cpu::FillVector<MonoPixel>;

class CVantorDoc : public fw::Document {
public:
    CVantorDoc();            // performs the work of CVantorApp::m_nMode
    ~CVantorDoc() override;

    CVantorDoc(const CVantorDoc&) = delete;
    CVantorDoc& operator=(const CVantorDoc&) = delete;

    // Framework hooks.
    bool onOpenDocument(const std::string& path) override { return OnOpenDocument(path); }
    bool onSaveDocument(const std::string& path) override { return OnSaveDocument(path); }
    bool saveModified() override { return SaveModified(); }

    // --- Buffers
    // Allocates or keeps the frame buffer for width x height x m_nFrames pixels, the colour
    // buffer and the per-frame flags; byteCount is what the camera (or the reader) delivers.
    void AllocImage(int32_t width, int32_t height, uint32_t byteCount);
    // After AllocImage of an image asked for at the size it is shown (a blank image, a picture
    // read from a 24-bit file): under a half that exchanges the axes, the camera rows are as
    // long as it is high, so the size is exchanged back.
    void KeepShownSize();
    void FreeImage();

    // --- Exposure engine
    bool SetupExposure(bool allocate);
    bool StartExposure();
    bool WaitForExposure();    // true: complete or stopped by the stop request
    void AcquireImage(bool noDisplay);   // Acquire and Scan: one image or one sequence
    void AcquireFocus(bool noDisplay);   // first image of a Focus run

    // --- Bias and dark frames
    void AcquireBias();        // ModeBias
    void AcquireDark();        // ModeDark, also for Calibrate
    void AcquireCheckBias();   // ModeCameraCheck, and before a dark frame without a valid bias

    // --- Focus, Scan and Video loops
    void RunContinuous();      // Scan, and Focus without the circular buffer
    void RunFocusCircular();   // Focus on the camera's circular buffer
    void RunVideo();           // inside the construction in ModeVideo
    void RunFailureExit();     // the end of a Focus or Scan run by failure

    // --- Statistics and automatic exposure
    void ComputeHistogram();
    void ComputeRegionMinMax();
    void AutoExposureStep();
    bool AutoExpose(bool allocate);

    // --- Display update (renders into the active image window's view)
    void UpdateDisplay();

    // --- Reading and writing files
    bool OnOpenDocument(const std::string& path);   // reads by CVantorApp::m_nOpenFileType
    bool OnSaveDocument(const std::string& path);   // writes by m_nFileType; false when not written
    int ReadTiff(const std::string& path);          // 0 read; -2 not a TIFF; 1 compressed; 2 photometric refused
    // A JPEG (FileTypeJpeg) or BMP (FileTypeBmp) file; false: not read, no image.
    bool ReadColourFile(const std::string& path, ImageFileType type);
    bool WriteTiff(const std::string& path, ImageFileType type);  // false: not written
    bool WriteJpeg(const std::string& path, int quality);         // false: not written
    bool WriteBmp(const std::string& path);                       // false: not written
    // The rows of a raw file: as a file read now opens into the picture shown (FileRowsFor), or
    // as the camera took them (a dark file, which the correction takes as camera rows).
    enum class RawRows { AsShown, AsTaken };
    // False: not written (reported, except a name taken with keepExisting, said in nameTaken).
    bool WriteRaw(const std::string& path, bool keepExisting = false, bool* nameTaken = nullptr,
                  RawRows rows = RawRows::AsShown);
    // The dark frame as the next dark file whose name is free; false: not written (reported).
    bool SaveDarkFile();

    // --- Save commands, save prompt, image information, blank image
    void OnFileSave();
    void OnFileSaveAs();
    bool SaveModified();       // false keeps the window open
    void OnImageInfo();
    void CreateBlankImage();   // ModeNewImage
    // Save and Save As; false when nothing was saved (cancelled or failed, and reported).
    bool SaveImage();
    bool SaveImageAs();

    // --- Members
    int32_t m_bAllocated = 0;          // the frame buffer is allocated
    int32_t m_nWidth = 0;              // image width as shown
    int32_t m_nHeight = 0;             // image height as shown
    int32_t m_nHighLevel = 0;          // display high level of the last histogram
    int32_t m_nLowLevel = 0;           // display low level of the last histogram
    int32_t m_nMean = 0;               // mean level of the current frame
    int32_t m_nAdcOffset = 0;          // camera ADC offset when the image was taken
    int32_t m_nExposureMs = 0;         // exposure, whole milliseconds
    uint32_t m_nAcquireBytes = 0;      // bytes the camera delivers for the set-up acquisition
    int32_t m_nFrames = 1;             // frames in the frame buffer
    std::unique_ptr<CAutoExposureDlg> m_pAutoExposureDlg;  // this document's Auto Exposure window
    // Region tracker over the image; null: none. Shared so that the document is destroyed
    // without needing the tracker type complete here.
    std::shared_ptr<fw::RectTracker> m_pTracker;
    std::unique_ptr<CSequenceDlg> m_pSequenceDlg;          // this document's Sequence Control window
    MonoPixel* m_pFrame = nullptr;     // current frame inside m_pPixels (circular Focus: the newest)
    ColourBuffer m_pRgb;               // colour buffer, width x height; empty: none
    FrameBuffer m_pPixels;             // frame buffer: width x height x frames + 1 spare pixel
    AppState* m_pApp = nullptr;      // the application object
    CameraState* m_pCamera = nullptr;  // the application's camera record
    DocState m_nState = DocIdle;       // acquisition and display state
    uint16_t m_wChannelLow[3] = {};    // red, green, blue low levels of a colour image
    uint16_t m_wChannelHigh[3] = {};   // red, green, blue high levels of a colour image
    std::string m_strDescription;      // description text
    std::string m_strUser;             // user text
    std::string m_strDateTime;         // creation date and time, "%Y:%m:%d %H:%M:%S"
    ImageFileType m_nFileType = FileTypeAny;  // type the document is saved as
    AutoExposureState m_nAutoExposureState = AutoExpConverged;  // state of the search (int32)
    QPoint m_ptAutoExposure;           // screen position the Auto Exposure window opens at
    std::time_t m_timeCreated = 0;     // creation time
    std::vector<int32_t> m_pHistogram; // histogram of the current frame, m_nHistogramSize entries
    int32_t m_nPeak = 0;               // peak level of the current frame
    int32_t m_nPeakAcquire = 0;        // peak of the last histogram outside ModeFocus
    int32_t m_nPeakFocus = 0;          // peak of the last histogram in ModeFocus
    int32_t m_bUnsaved = 0;            // holds an acquisition or changed texts not yet saved
    std::string m_strPath;             // file read from or saved to
    int32_t m_bSaturated = 0;          // more than a tenth of the pixels in the top level
    int32_t m_bInfoChanged = 0;        // Image Information changed a text
    int32_t m_nSerialOrigin = 0;       // serial origin of the acquisition region, chip pixels
    int32_t m_nParallelOrigin = 0;     // parallel origin of that region
    SettingsHalf m_nHalf = SettingsAcquire;  // SettingsFocus when allocated while focusing
    RegionStats m_regionStats{};       // minima and maxima inside the current region
    int32_t m_bSequenceShown = 0;      // the Sequence Control window is shown
    int32_t m_nCurrentFrame = 0;       // number of the frame m_pFrame addresses
    std::vector<uint8_t> m_pCorrected; // per frame: bias and dark correction applied; empty: none
    int32_t m_bColor = 0;              // a colour image (acquired: raw mosaic samples)
    int32_t m_nHistogramSize = 0;      // histogram levels

    // --- Acquisition bookkeeping: the region, the axes and the last failure
    // Region the frames in the buffer were acquired with; all zero for images that did not come
    // from the camera (files, blank images), which are therefore never corrected.
    CameraRegion m_acquiredRegion{};
    int32_t m_bAxesExchanged = 0;      // width and height were exchanged for an odd rotation
    // The orientation code the document's half gave it when its buffers were made: its view
    // shows it so, and a picture read from or written to a 24-bit file is turned by it.
    int32_t m_nOrientation = 0;
    int32_t m_bFailureShown = 0;       // the last acquisition step failed and said so
    int64_t m_nStartCounter = 0;       // the clock's counter when the last acquisition started
    std::string m_strReadError;        // why the last TIFF read refused the file; empty: none
    int32_t m_bColourOnly = 0;         // the pixels live only in the colour buffer (colour files)
    // The frame buffer holds 8-bit values read from an 8-bit TIFF, not camera counts: the 8-bit
    // TIFF writer stores them as they are.
    int32_t m_bEightBitCounts = 0;
    // The colour buffer holds 8-bit samples read from a file (24-bit TIFF, BMP, JPEG): the
    // 24-bit writers store them rather than the display, so a file saved again keeps its pixels.
    int32_t m_bFileRgb8 = 0;
    // Every page of a colour file of several pages, frame after frame (m_pRgb holds the current
    // one); empty for every other image.
    cpu::FillVector<Rgb48Pixel> m_pRgbPages;

    // Makes frame n (0 to m_nFrames - 1) the current one: the frame pointer and number, and for
    // a colour file of several pages its page in the colour buffer; the state becomes the one
    // that renders it (DocAcquired for camera frames, DocLoaded for colour pages).
    void SelectFrame(int32_t n);
    // The document is the one of the active image window's view, which the display renders.
    bool IsShownInActiveView() const;

    // The frame buffer holds counts of its own (not only a colour image read from a file).
    bool HasMonoPixels() const { return m_bAllocated && m_pFrame && !m_bColourOnly; }

    // Bytes the frame buffer can receive from the camera (the spare pixel excluded).
    uint64_t FrameBufferBytes() const;
    // The first pixel of the frame buffer; null when none is allocated.
    MonoPixel* FrameBufferStart();
    // Rows and row length of the frames as the camera delivers them (the exchange undone).
    int32_t CameraRowLength() const { return m_bAxesExchanged ? m_nHeight : m_nWidth; }
    int32_t CameraRows() const { return m_bAxesExchanged ? m_nWidth : m_nHeight; }

    // The rows a file of camera rows (8-, 16- and 48-bit TIFF, raw file) holds the pixels in:
    // those a file read now is turned from (the Acquire half's code), so that it opens as the
    // picture this document shows. Counts of a colour camera's mosaic (`counts` and a colour
    // image) stay in the rows they were taken in, each under its own colour filter.
    struct FileRows {
        int code = 0;                    // the orientation code the file's rows are in
        int32_t width = 0, height = 0;   // row length and rows
        bool turned = false;             // other rows than the document's own
    };
    FileRows FileRowsFor(bool counts) const;

private:
    // What the BMP and JPEG writers store, 0x00RRGGBB from the top row: a file's own 8-bit
    // pixels when the document holds them, else the picture as the first view shows it.
    bool colourPixels(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    void ConnectFileCommands();        // the save commands and Image Information
    void NoteSaved(const std::string& path);   // the recent images and the modified flag
    bool IsContinuous() const;         // circular-buffer acquisition: Focus with several frames
    void ReportTimeout();              // "TIMEOUT: ..." with its code; the exposure aborted
    void SetCreatedNow();              // m_timeCreated := now, m_strDateTime from it

    // A change a Focus or Scan loop takes between two frames.
    enum class LoopChange { Setpoint, Gain, ReusedWindowTime, Exposure };
    // How a loop changes its running camera: `pause` before the camera is changed, `setUpAgain`
    // after it (false: the set-up failed and said so).
    struct LoopCamera {
        std::function<void()> pause;
        std::function<bool(LoopChange)> setUpAgain;
    };
    // The set point, multiplication gain and exposure changes since the last frame, taken from
    // half h in that order; false when one failed (and said so): the loop ends by failure.
    bool TakeChangesBetweenFrames(SettingsHalf h, bool firstPass, const LoopCamera& camera);
    // The frames of RunContinuous; false: the run ends by failure.
    bool RunContinuousFrames();
    void SetRunStatusText(const char* format);   // "... Mode: Image #%ld" with the counter
};

// Dark file of camera `cameraNumber` (0 to 7, else 0) with number `number` (wrapped into
// 000-999): folder + "/zDrk%c%03d.img".
std::string darkFileName(const std::string& folder, int cameraNumber, int32_t number);
// The number after `number`: 0 after 999 (or anything out of range).
int32_t nextDarkNumber(int32_t number);

// Dark minus bias, per pixel, into `dark` (0 where the bias is larger). The dark frame of
// rowLength x rows pixels was taken with darkRegion; the bias pixel is found at the same chip
// position in the bias frame, taken with biasRegion. Returns false, leaving the dark frame as
// it is, when the bias frame does not hold every pixel the mapping reads.
bool subtractBiasFrame(std::span<MonoPixel> dark, int32_t rowLength, int32_t rows,
                       const CameraRegion& darkRegion, std::span<const MonoPixel> bias,
                       const StoredRegion& biasRegion);

// The centred 660 x 500 video window of a chip, at binning 1; a chip narrower or lower than the
// window gives origin 0 and the chip's size in that direction.
CameraRegion videoRegion(uint16_t ccdWidth, uint16_t ccdHeight);
