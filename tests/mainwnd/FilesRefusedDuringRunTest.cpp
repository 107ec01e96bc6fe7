// While a run goes on no file is opened, and the user can see it: the recent images are greyed
// in the File menu as Open is, and a file dragged over the main window shows that it cannot be
// dropped there. Once the run is over both take files again.
#include "app/RunTestSupport.h"

#include "app/RecentImageList.h"
#include "app/VantorApp.h"
#include "document/RawImageFile.h"
#include "framework/DocTemplate.h"
#include "framework/Menu.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RunCase {
    const char* name;
    int command;
    int circular;   // the Focus half's circular buffer
};

// What a drag of one file over the main window met: entering, moving and the drop itself.
struct DragOutcome {
    bool enterTaken = false, moveTaken = false, dropTaken = false;
};

class FilesRefusedDuringRunTest : public runtest::QuickRunTest<RunCase> {
protected:
    void SetUp() override
    {
        runtest::QuickRunTest<RunCase>::SetUp();
        if (HasFatalFailure())
            return;
        // Four images in the recent list, the newest last.
        for (int i = 0; i < RecentImageList::kSize; ++i) {
            paths_.push_back(programDir() + "/recent" + std::to_string(i) + ".img");
            writeRaw(paths_.back());
            app()->m_pImageMRU->add(paths_.back());
        }
        dropped_ = programDir() + "/dropped.img";
        writeRaw(dropped_);
    }

    static void writeRaw(const std::string& path)
    {
        RawImageContent content;
        content.width = 16;
        content.height = 8;
        content.pixels.assign(size_t(16) * 8, 500);
        std::string error;
        ASSERT_TRUE(writeRawImage(path, content, content.pixels, error)) << error;
    }

    size_t documentCount() const { return app()->docTemplate()->documents().size(); }

    // Opens the File menu as a click on it does, and reads Open and the four recent entries.
    std::vector<bool> fileMenuEnabled()
    {
        QAction* open = mainFrame()->menuAction(cmd::FileOpen);
        auto* menu = open ? qobject_cast<QMenu*>(open->parent()) : nullptr;
        if (!menu) {
            ADD_FAILURE() << "no File menu";
            return {};
        }
        emit menu->aboutToShow();
        std::vector<bool> enabled;
        for (int id : {cmd::FileOpen, cmd::RecentFile1, cmd::RecentFile2, cmd::RecentFile3,
                       cmd::RecentFile4}) {
            QAction* item = fw::findMenuCommand(menu, id);
            EXPECT_NE(item, nullptr) << "command " << id;
            enabled.push_back(item && item->isEnabled());
        }
        return enabled;
    }

    DragOutcome dragOnMainWindow(const std::string& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at(40, 40);
        DragOutcome outcome;
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mainFrame(), &enter);
        outcome.enterTaken = enter.isAccepted();
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mainFrame(), &move);
        outcome.moveTaken = move.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mainFrame(), &drop);
        outcome.dropTaken = drop.isAccepted();
        return outcome;
    }

    std::vector<std::string> paths_;
    std::string dropped_;
};

TEST_P(FilesRefusedDuringRunTest, RecentImagesAndDropsAreRefusedVisiblyUntilTheRunEnds)
{
    const int command = GetParam().command;
    std::vector<bool> menuDuring;
    DragOutcome dragDuring;
    size_t documentsBeforeDrop = 0, documentsAfterDrop = 0;
    bool checked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        advanceClock(0.02);
        if (checked || !app()->IsRunInProgress() || app()->m_nImageCounter < 2)
            return;
        checked = true;
        menuDuring = fileMenuEnabled();
        documentsBeforeDrop = documentCount();
        dragDuring = dragOnMainWindow(dropped_);
        documentsAfterDrop = documentCount();
        app()->dispatchCommand(command);
    });
    timer.start(0);
    ASSERT_TRUE(runCommand(command));
    timer.stop();
    ASSERT_TRUE(checked);
    runtest::expectRunEnded(*app(), mainFrame());

    // During the run: Open and every recent entry greyed; the drag shows no drop and the drop
    // opens nothing (and says nothing: the recorder takes no box).
    EXPECT_EQ(menuDuring, std::vector<bool>(5, false));
    EXPECT_FALSE(dragDuring.enterTaken);
    EXPECT_FALSE(dragDuring.moveTaken);
    EXPECT_FALSE(dragDuring.dropTaken);
    EXPECT_EQ(documentsAfterDrop, documentsBeforeDrop);

    // Over: all offered again; an entry and a drop open their files.
    EXPECT_EQ(fileMenuEnabled(), std::vector<bool>(5, true));
    const size_t before = documentCount();
    ASSERT_TRUE(runCommand(cmd::RecentFile2));
    EXPECT_EQ(documentCount(), before + 1);
    const DragOutcome dragAfter = dragOnMainWindow(dropped_);
    EXPECT_TRUE(dragAfter.enterTaken);
    EXPECT_TRUE(dragAfter.moveTaken);
    EXPECT_TRUE(dragAfter.dropTaken);
    pump();
    EXPECT_EQ(documentCount(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, FilesRefusedDuringRunTest,
                         ::testing::Values(RunCase{"Focus", cmd::Focus, 0},
                                           RunCase{"FocusCircular", cmd::Focus, 1},
                                           RunCase{"Scan", cmd::Scan, 0},
                                           RunCase{"Video", cmd::Video, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
