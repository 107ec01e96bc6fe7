// Close on a colour image of the edited half: the colour matrix comes off the picture at once.
#include "SheetTestSupport.h"

#include "display/VantorView.h"
#include "document/VantorDoc.h"

namespace {

// A colour camera before an even, tinted light without noise: the same picture every time.
class SheetCloseColourTest : public sheettest::SheetFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = "camera Bench Colour\n"
                        "chip BENCH-C\n"
                        "serial-text BC-1\n"
                        "size 96 64\n"
                        "color-mode 2\n"
                        "adc-offset 100\n"
                        "noise off\n"
                        "dark-current 0 6\n"
                        "scene flat 3000 1500 400\n"
                        "port Normal\n"
                        "speed 1000 12 1 1 1\n";
        return o;
    }

    // A new image of the Acquire half, with or without the colour matrix; its view.
    CVantorView* acquire(bool matrix)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = 1.0;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.saveOnClose[0] = 0;
        e.shutterOpenMode[0] = 1;
        e.colorMatrixOn[0] = matrix ? 1 : 0;
        // A matrix that swaps red and blue: plain to see on a tinted light.
        const double swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        std::copy(std::begin(swap), std::end(swap), std::begin(e.colorMatrix));
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        CVantorDoc* doc = activeDocument();
        return doc && !doc->views().empty() ? dynamic_cast<CVantorView*>(doc->views().front())
                                            : nullptr;
    }
};

}  // namespace

TEST_F(SheetCloseColourTest, CloseShowsTheImageAsRenderedWithoutTheMatrix)
{
    ASSERT_TRUE(mainFrame()->m_bColorCamera);
    CVantorView* plain = acquire(false);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->m_bColor);
    const auto withoutMatrix = plain->m_pDisplayBits;

    CVantorView* view = acquire(true);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, plain);
    ASSERT_NE(view->m_pDisplayBits, withoutMatrix) << "the matrix shows";
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().button(CCamPropSht::IdClose)->click();
    EXPECT_EQ(app()->m_activeExperiment.colorMatrixOn[0], 0);
    EXPECT_EQ(view->m_pDisplayBits, withoutMatrix);
}
