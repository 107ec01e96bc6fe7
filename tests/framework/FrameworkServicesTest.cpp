/*
 * Tests small framework services: dialog unit to pixel conversion, file dialog filter parsing and
 * preparation, the scripted file dialog used in tests, timer sets and nesting wait cursors. Each
 * test stands alone; only the timer test runs the event loop, spinning it for 200 ms so the timers
 * can fire.
 */
#include "framework/Dialog.h"
#include "framework/FileDialog.h"
#include "framework/Timers.h"
#include "framework/WaitCursor.h"
#include "support/GTestRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>

TEST(DialogUnits, ConvertWithTheFixedBaseUnits)
{
    // X uses 1.5 pixels per unit and Y 1.625, each edge rounded: left 7 × 1.5 = 10.5 → 11, right
    // 46 × 1.5 = 69, width 58; top 16 × 1.625 = 26, bottom 28 × 1.625 = 45.5 → 46, height 20.
    EXPECT_EQ(fw::duToPixels(7, 16, 39, 12), QRect(11, 26, 58, 20));   // edges converted one by one: 26 to 46
    EXPECT_EQ(fw::duToPixelsX(54), 81);
    // 66 × 1.625 = 107.25, which rounds to 107.
    EXPECT_EQ(fw::duToPixelsY(66), 107);
    EXPECT_EQ(fw::duToPixelsX(1), 2);   // 1.5 rounds away from zero
    EXPECT_EQ(fw::duToPixelsY(4), 7);   // 6.5
}

TEST(FileDialog, FiltersSplitIntoDescriptionAndPatterns)
{
    // Description and pattern alternate between "|" separators and an empty pair "||" ends the
    // list, so five pairs give five entries.
    auto f = fw::parseFileFilter("TIFF Files (*.tif)|*.tif|JPEG files (*.jpg)|*.jpg|Bitmap files (*.bmp)|*.bmp|"
                                 "Raw Image Files (*.img)|*.img|All Files (*.*)|*.*||");
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"TIFF Files (*.tif)", "*.tif"}));
    EXPECT_EQ(f[4], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
    EXPECT_TRUE(fw::parseFileFilter("").empty());
}

TEST(FileDialog, ANameWithoutExtensionGetsTheChosenFiltersOwn)
{
    const std::string filter = "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|"
                               "Bitmap Files (*.bmp)|*.bmp|Raw Image Files (*.img)|*.img|"
                               "All Files (*.*)|*.*||";
    QFileDialog dialog;
    const QStringList filters =
        fw::prepareFileDialog(dialog, {false, ".tif", "", filter, 2, true});
    ASSERT_EQ(filters.size(), 5);
    EXPECT_EQ(dialog.selectedNameFilter(), filters[1]);
    EXPECT_EQ(dialog.defaultSuffix(), "jpg");
    // What the user picks in the type list, in turn; "*.*" names no extension of its own.
    const char* expected[] = {"tif", "jpg", "bmp", "img", "tif"};
    // Choosing a type sets the suffix from its pattern: bmp, img and tif in turn, then All Files
    // leaves "tif", then jpg.
    for (int i : {2, 3, 0, 4, 1}) {
        emit dialog.filterSelected(filters[i]);
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), expected[i]) << filters[i].toStdString();
    }
}

TEST(FileDialog, TheScriptAnswersInOrderAndKeepsTheRequests)
{
    std::vector<std::string> failures;
    {
        // Installs the script as the file dialog service for its lifetime; it answers requests in
        // queued order and reports surprises through the callback.
        fw::FileDialogScript script([&](const std::string& m) { failures.push_back(m); });
        script.choose("/tmp/a.tif", 1);
        script.cancel();
        fw::FileDialogRequest open{true, ".tif", "", "TIFF Files (*.tif)|*.tif||", 0, false};
        auto a = fw::runFileDialog(open);
        EXPECT_TRUE(a.accepted);
        EXPECT_EQ(a.path, "/tmp/a.tif");
        EXPECT_EQ(a.filterIndex, 1);
        EXPECT_FALSE(fw::runFileDialog(open).accepted);
        EXPECT_TRUE(failures.empty());
        // A request with no answer queued reports a failure.
        fw::runFileDialog(open);   // nobody expected a third
        EXPECT_EQ(failures.size(), 1u);
        // All three requests are kept, including the unanswered one.
        ASSERT_EQ(script.requests().size(), 3u);
        EXPECT_EQ(script.requests()[0].defaultExtension, ".tif");
        script.choose("/never.tif");
    }
    EXPECT_EQ(failures.size(), 2u);   // a scripted answer left over
    // Destroying the script uninstalls it.
    EXPECT_EQ(fw::installedFileDialogService(), nullptr);
}

TEST(Timers, OneShotFiresOnceAndRepeatingUntilStopped)
{
    std::vector<int> ticks;
    // The callback stops timer 2 from inside itself on its third tick, so its repeats end there.
    fw::TimerSet timers([&](int id) {
        ticks.push_back(id);
        if (id == 2 && std::count(ticks.begin(), ticks.end(), 2) == 3)
            timers.stop(2);
    });
    // 110 fires once after 5 ms, while 2 repeats every 1 ms until the callback stops it.
    timers.start(110, 5, false);
    timers.start(2, 1, true);
    EXPECT_TRUE(timers.isRunning(110));
    EXPECT_EQ(timers.interval(110), 5);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents();
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 110), 1);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 2), 3);
    EXPECT_FALSE(timers.isRunning(110));
    // stop reports false for a timer that is no longer running.
    EXPECT_FALSE(timers.stop(2));
}

TEST(WaitCursor, GuardsNest)
{
    EXPECT_EQ(fw::WaitCursor::depth(), 0);
    {
        fw::WaitCursor a;
        fw::WaitCursor b;
        // Each live guard adds one to the depth, and each destructor takes it off again.
        EXPECT_EQ(fw::WaitCursor::depth(), 2);
    }
    EXPECT_EQ(fw::WaitCursor::depth(), 0);
}
