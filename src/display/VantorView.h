#pragma once
// The image view: the display bitmap of one image and every table that produces it, drawing at
// the zoom factor, printing, the pixel readout, balance picks and the region of interest.
// The render stages each work on the view's own document.
#include "display/ColourLevels.h"
#include "display/ColourPixel.h"
#include "app/DisplaySettings.h"
#include "cpu/PixelMemory.h"
#include "document/DocumentDisplay.h"
#include "framework/Rect.h"
#include "framework/RectTracker.h"
#include "framework/View.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppState;
class CVantorDoc;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintDevice;
class QPainter;
class QPrinter;

// Page and job information of one print run.
struct ViewPrintInfo {
    int minPage = 1;             // pages of the job
    int maxPage = 1;
    int previewPages = 1;        // pages the preview shows at once
    int currentPage = 1;
    bool preview = false;        // drawing into the print preview
    bool direct = false;         // printing without the Print dialog
    QRect drawRect;              // drawing rectangle of the page in printer pixels
    QPrinter* printer = nullptr; // the job's printer
};

#pragma pack(push, 1)
// The 40-byte information header of the display bitmap (also written into 24-bit BMP files).
struct DisplayBitmapHeader {
    uint32_t size;            // always 40
    int32_t width;            // m_nWidth
    int32_t height;           // -m_nHeight: rows top-down (positive while a BMP is written)
    uint16_t planes;          // always 1
    uint16_t bitCount;        // 32 (24 while a BMP is written)
    uint32_t compression;     // 0: uncompressed
    uint32_t sizeImage;       // always 0
    int32_t xPelsPerMeter;    // always 0
    int32_t yPelsPerMeter;    // always 0
    uint32_t clrUsed;         // always 0
    uint32_t clrImportant;    // always 0
};
// The 14-byte file header of a 24-bit BMP made from the display bitmap.
struct DisplayBitmapFileHeader {
    uint16_t type;            // "BM", 0x4D42
    uint32_t size;            // height x row bytes + 54
    uint16_t reserved1;       // always 0
    uint16_t reserved2;       // always 0
    uint32_t offBits;         // always 54
};
#pragma pack(pop)
static_assert(sizeof(DisplayBitmapHeader) == 40);
static_assert(sizeof(DisplayBitmapFileHeader) == 14);

// The display bitmap: large-page memory, since a fresh bitmap of a large image is written whole.
using DisplayBitmap = cpu::PixelVector<uint32_t>;

class CVantorView : public fw::View, public DocumentDisplay {  // the framework view scrolls
public:
    CVantorView();
    ~CVantorView() override;

    // What the document asks of its view (display/DocUpdateDisplay.cpp).
    void ShowDocument(CVantorDoc& doc) override;
    bool ShowsColour() const override;
    bool DisplayedPixels(std::vector<uint32_t>& pixels, int32_t& width,
                         int32_t& height) const override;

    CVantorView(const CVantorView&) = delete;
    CVantorView& operator=(const CVantorView&) = delete;

    // Framework hooks.
    void onInitialUpdate() override { OnInitialUpdate(); }
    void onUpdate(fw::View* sender) override { OnUpdate(sender); }
    void onDraw(QPainter& painter) override { OnDraw(painter); }

    // --- Creation, settings, zoom
    void OnInitialUpdate();
    void OnUpdate(fw::View* sender);                    // invalidates without erasing
    void SetDisplaySettings(DisplaySettings settings);  // makes them the view's and renders again
    void RefreshColorDisplay();                         // new automatic colour levels and render
    void ZoomStep(bool in);
    static bool ColorTripleDiffers(const uint16_t (&a)[3], const uint16_t (&b)[3]);
    static bool DisplaySettingsDiffer(const DisplaySettings& a, const DisplaySettings& b);

    // --- Mono stages
    void BuildGrayTable(const QPaintDevice* dc);        // dc null: taken as 8 bits per pixel
    void BuildMonoLut();
    void RenderMono();
    void ApplyCalibration();                            // bias and dark correction, once per frame

    // --- Colour stages
    void Demosaic();
    void ComputeColorHistograms();
    void AutoScaleColor();
    void BuildColorLuts();
    void RenderColor();
    void SharpenImage();
    void WriteHistogramFile();                          // "QVImgHst.csv", from AutoScaleColor

    // --- Drawing and printing
    void OnDraw(QPainter& dc);
    bool OnPreparePrinting(ViewPrintInfo& info);        // false: the Print dialog was cancelled
    void OnBeginPrinting(QPainter& dc, ViewPrintInfo& info);
    void OnPrint(QPainter& dc, ViewPrintInfo& info);
    void OnEndPrinting(QPainter& dc, ViewPrintInfo& info);
    void PrintHeader(QPainter& dc, ViewPrintInfo& info, const std::string& header);
    // The print commands: 57607 (Print dialog), 57608 (direct: without the dialog), 57609
    // (preview).
    void OnFilePrint(bool direct);
    void OnFilePrintPreview();
    // Prints the image on one page into a PDF file, at the printer's resolution or at
    // `dotsPerInch` when given; false when nothing was printed.
    bool PrintToPdf(const std::string& path, int dotsPerInch = 0);
    // Runs the Print dialog for the printer; false: cancelled. Tests install their own.
    using PrintDialogRunner = std::function<bool(QPrinter& printer)>;
    static void SetPrintDialogRunner(PrintDialogRunner runner);
    // Runs the print preview for the printer, which calls back to paint the pages.
    using PrintPreviewRunner = std::function<void(QPrinter& printer, const std::function<void(QPrinter*)>& paint)>;
    static void SetPrintPreviewRunner(PrintPreviewRunner runner);

    // --- Mouse
    void OnMouseMove(unsigned flags, QPoint point);
    long OnMouseLeave();                                // returns 0
    void OnLButtonDown(unsigned flags, QPoint point);
    void OnLButtonUp(unsigned flags, QPoint point);     // ends a region drag
    void OnRButtonDown(unsigned flags, QPoint point);
    void OnColorBalance();                              // Ctrl+B

    // --- Members
    uint16_t m_wPickedRgb[3] = {};        // red, green, blue of the last balance pick
    uint16_t m_wPickedMono = 0;           // mono value of the last balance pick
    int32_t m_bPickMode = 0;              // the next left click picks a balance point
    fw::EdgeRect m_rectPrint;             // page rectangle that receives the image
    DisplayBitmap m_pDisplayBits;      // display bitmap, 0x00RRGGBB, top-down; empty: none
    QPoint m_ptCursor;                    // cursor position in image pixels
    uint16_t m_wCursorRgb[3] = {};        // colour under the cursor
    uint16_t m_wCursorMono = 0;           // mono value under the cursor
    int32_t m_bMouseInside = 0;           // the cursor is over the image, readout valid
    double m_dZoom = 1.0;                 // 0.25 to 2.0 in steps of 0.25
    DisplaySettings m_settings{};         // settings the render uses
    int32_t m_bGrayTableReady = 0;        // the grey table has been built
    int32_t m_bColor = 0;                 // the view renders in colour
    int32_t m_nOrientation = 0;           // OrientationCode, 0 to 7
    std::string m_strChipName;            // chip name of the camera open at initial update
    int32_t m_nMeanRed = 0;               // channel means, centres of the colour contrast
    int32_t m_nMeanGreen = 0;
    int32_t m_nMeanBlue = 0;
    std::vector<uint8_t> m_pRedLut;       // colour tables, one byte per camera level; empty: none
    std::vector<uint8_t> m_pGreenLut;
    std::vector<uint8_t> m_pBlueLut;
    std::vector<uint32_t> m_pMonoLut;     // one display colour per camera level; empty: none
    std::vector<uint32_t> m_pGrayTable;   // 256 displayable greys; empty: none
    uint16_t m_nGrayCount = 0;            // valid entries of the grey table
    int32_t m_nBitsPixel = 0;             // bits per pixel of the screen
    int32_t m_nWidth = 0;                 // display bitmap size: the document's width and height
    int32_t m_nHeight = 0;
    int32_t m_nNextRow = 0;               // mosaic interpolation: next camera row to load
    int32_t m_bBlueRow = 0;               // mosaic interpolation: the current row is a blue row
    std::array<std::vector<uint16_t>, 3> m_pMosaicRows;  // previous, current, next camera row (D + 2 each)
    std::array<std::vector<uint8_t>, 3> m_pPatternRows;  // mosaic pattern rows and a spare (D + 3 each)
    std::vector<int32_t> m_pHistRed;      // colour histograms, one count per camera level
    std::vector<int32_t> m_pHistGreen;
    std::vector<int32_t> m_pHistBlue;
    DisplaySettings m_autoSettings{};     // m_settings right after the automatic colour levels
    double m_colorMatrix[9] = {};         // the experiment's colour matrix, row-major
    CVantorDoc* m_pDoc = nullptr;         // the view's document
    AppState* m_pApp = nullptr;         // the application object
    DisplayBitmapHeader m_bmih{};         // header of the display bitmap
    DisplayBitmapFileHeader m_bmfh{};     // file header of the 24-bit BMP

    // Set while OnPrint draws the page: OnDraw fits the image into m_rectPrint.
    int32_t m_bDrawingPage = 0;
    // "Stretch Failed" was said for a drawing of this view that failed; it is not said again
    // until a drawing succeeds outside a run.
    int32_t m_bStretchFailureSaid = 0;
    // The levels of the last automatic colour scaling (for the histogram file).
    colour::AutoColourLevels m_lastColourLevels{};

    // The stage inputs taken from the document, the experiment and the application.
    colour::ColourGeometry ColourGeometryNow() const;
    colour::ColourHalfSettings ColourHalfNow() const;
    // True when the view and its document hold a frame the stages can work on: the view's
    // bitmap and tables fit the document's current image (rebuilt when its size changed) and
    // the current frame lies wholly inside the frame buffer.
    bool HasRenderableFrame();
    // The current frame's pixel count, or 0.
    int64_t FramePixelCount() const;
    // The image pixel under a point of the viewport: trunc((p + scroll) / zoom).
    QPoint ImagePosition(QPoint point) const;
    // The camera pixel the screen shows at image column x and row y; -1 outside the image.
    int64_t CameraPixelAt(int64_t x, int64_t y) const;
    // The camera pixel under a point of the viewport; -1 off the image (also left of or above
    // it, which truncates to column or row 0).
    int64_t CameraPixelUnder(QPoint point) const;

    // --- Region of interest and balance pick
    // The band being dragged in ROI mode (client coordinates, never before the image's first
    // pixel); null: none.
    std::unique_ptr<fw::RectTracker> m_pDragTracker;
    void PickBalancePoint(QPoint point);
    void BeginRegionDrag(QPoint point);
    void CancelRegionDrag();                            // Escape while dragging
    // Removes the document's region tracker and redraws the image without it.
    void RemoveDocumentTracker();
    // Writes the region a band shows into both halves of the active experiment.
    void StoreDraggedRegion(const fw::EdgeRect& band);
    void DrawRegionTrackers(QPainter& dc);
    void UpdateCursorShape();
    // The cursor is no longer over the image: the readout's pane is told at once.
    void CursorLeftImage();
    bool RoiModeOn() const;
    // A pick was posted and not yet handed on: MsgBalancePointPicked takes the levels only from
    // the view that made the pick.
    int32_t m_bPickPosted = 0;

protected:
    // One page on the printer: prepared (with the Print dialog unless direct), printed and
    // ended; false when nothing was printed.
    bool PrintJob(QPrinter& printer, bool direct);

    // Mouse events of the viewport, handed to the handlers above.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
