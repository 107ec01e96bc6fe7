// What waiting on the camera costs, and the order of the progress window and the error box
// when a wait ends in failure.
#include "DocTestSupport.h"
#include "support/RunStateTestAccess.h"

#include "cameralib/SimCameraLibrary.h"
#include "framework/Pump.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The processor time of the waiting thread alone.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool progressShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Acquiring Image")
            return true;
    return false;
}

// The program on the real clock, with exposures that take their time.
class RealTimeDocFixture : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.timeScale = 1.0;
        return o;
    }
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        ASSERT_NE(app(), nullptr);
        ASSERT_TRUE(app()->m_bCameraOpen);
        qvtest::setMode(*app(), ModeIdle);
        app()->m_camera.region = CameraRegion{0, 64, 1, 0, 48, 1};
    }
};

// A window whose destruction was deferred while a pump ran (the splash window whose timer fires
// during a run) waits for the event loop all through the exposure; the wait must still go to
// sleep between polls instead of dispatching the deferred flush again and again.
TEST_F(RealTimeDocFixture, TwoSecondExposureWithADeferredDestructionMakesFewPolls)
{
    auto doc = std::make_unique<CVantorDoc>();
    doc->m_nFrames = 1;
    app()->m_camera.exposureMode = ExposureTimed;
    app()->m_camera.exposureTime = 2.0;
    ASSERT_TRUE(doc->SetupExposure(true));
    QPointer<QObject> doomed(new QObject);
    QTimer::singleShot(50, [&] { fw::destroyLater(doomed); });
    // Room for every poll of a spinning wait, so that one is counted, not cut off.
    sim().setCallLogLimit(1000000);
    sim().clearCallLog();
    ASSERT_TRUE(doc->StartExposure());

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    EXPECT_TRUE(doc->WaitForExposure());
    const double cpu = threadCpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const int polls = sim().callCount("PollStatus");
    std::printf("2 s exposure: %d polls, %.3f s CPU in %.3f s\n", polls, cpu, wall);

    EXPECT_GE(wall, 1.9);
    EXPECT_FALSE(doomed.isNull());   // still waiting for the event loop
    // The wait rests until the progress window is to move (at most ten times a second) or
    // the data is due. A machine under load makes fewer polls a second, never more; a wait
    // that spins makes thousands. A wait that burns the processor between polls without
    // polling keeps its thread busy all the time it is given (0.9 of the wall time and more
    // on a quiet machine); a resting one is busy a tenth of it, and load makes that less, not
    // more, as a busy machine gives the thread less of the wall time.
    EXPECT_LT(polls / wall, 40.0);
    EXPECT_LT(cpu / wall, 0.5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(doomed.isNull());
}

// Stop ends a long exposure at once: the wait rests until the data is due, but an event (the
// operating-mode window's Stop) ends the rest. On the driven clock no time passes meanwhile.
class StopDuringRestTest : public doctest::TimedDocFixture {};

TEST_F(StopDuringRestTest, StopEndsTheRestOfALongExposureAtOnce)
{
    auto doc = makeDocument();
    // Focus shows no progress window, so nothing else wakes the wait.
    qvtest::setMode(*app(), ModeFocus);
    doc->m_nFrames = 1;
    app()->m_camera.exposureMode = ExposureTimed;
    app()->m_camera.exposureTime = 30.0;
    ASSERT_TRUE(doc->SetupExposure(true));
    ASSERT_TRUE(doc->StartExposure());
    sim().setCallLogLimit(100000);
    sim().clearCallLog();
    int pollsAtStop = -1;
    QTimer::singleShot(30, [&] {
        pollsAtStop = sim().callCount("PollStatus");
        app()->SetStopRequest(true);   // as the operating-mode window's Stop does
    });
    const double startedAt = now();
    const auto wallStart = std::chrono::steady_clock::now();
    EXPECT_TRUE(doc->WaitForExposure());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    app()->SetStopRequest(false);
    qvtest::setMode(*app(), ModeIdle);

    EXPECT_GE(pollsAtStop, 1);
    // Seen at the start of the next pass, before any further poll, and aborted.
    EXPECT_EQ(sim().callCount("PollStatus"), pollsAtStop);
    EXPECT_EQ(sim().callCount("AbortExposure"), 1);
    EXPECT_EQ(now(), startedAt);
    // The rest would have lasted the 30 s of the exposure; the event ended it.
    EXPECT_LT(wall, 10.0);
}

class WaitFailureOrderTest : public doctest::TimedDocFixture {};

// The error box is shown over the progress window, which goes only after the box is answered.
TEST_F(WaitFailureOrderTest, ErrorBoxComesBeforeTheProgressWindowGoes)
{
    struct Case {
        const char* name;
        bool pollFails;
    };
    for (const Case c : {Case{"timeout", false}, Case{"poll failure", true}}) {
        SCOPED_TRACE(c.name);
        auto doc = makeDocument();
        doc->m_nFrames = 1;
        app()->m_camera.exposureMode = ExposureTimed;
        app()->m_camera.readoutAllowance = 1.5;
        app()->m_camera.exposureTime = 3.0;
        ASSERT_TRUE(doc->SetupExposure(true));
        ASSERT_TRUE(doc->StartExposure());
        sim().setPollingHangs(true);
        bool shownOverProgress = false;
        const std::string text =
            c.pollFails ? "Error during data collection 0\n\nZETRA error code = 3333"
                        : "TIMEOUT: data collection took too long\n\nZETRA error code = 125";
        messages().expect(text, fw::MsgIcon::Error).whileShown([&] {
            shownOverProgress = progressShown();
        });
        doctest::EveryPump tick([&] {
            advanceClock(0.1);
            if (c.pollFails && now() > 2.0)
                sim().failCall("PollStatus", 3333);
        });
        EXPECT_FALSE(doc->WaitForExposure());
        messages().verify();
        EXPECT_TRUE(shownOverProgress);
        EXPECT_FALSE(progressShown());
        sim().clearFaults();
        sim().setPollingHangs(false);
    }
}


class ProgressCadenceTest : public doctest::TimedDocFixture {
protected:
    // A document with one timed 2 s exposure started, or none where it could not start.
    std::unique_ptr<CVantorDoc> startTwoSecondExposure()
    {
        auto doc = makeDocument();
        doc->m_nFrames = 1;
        app()->m_camera.exposureMode = ExposureTimed;
        app()->m_camera.exposureTime = 2.0;
        if (!doc->SetupExposure(true) || !doc->StartExposure())
            return nullptr;
        return doc;
    }
};

// Whatever wakes the wait (here an event on every pass, a pass every 5 ms of the driven
// clock), the progress window moves at most ten times a second, and still goes all the way.
TEST_F(ProgressCadenceTest, ProgressMovesAtMostTenTimesASecondWhateverWakesTheWait)
{
    auto doc = startTwoSecondExposure();
    ASSERT_TRUE(doc);
    QPointer<QProgressBar> bar;
    std::vector<std::pair<double, int>> moves;
    doctest::EveryPump tick([&] {
        advanceClock(0.005);
        if (bar)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Acquiring Image")
                bar = w->findChild<QProgressBar*>();
        if (bar)
            QObject::connect(bar, &QProgressBar::valueChanged,
                             [&](int value) { moves.emplace_back(now(), value); });
    });
    EXPECT_TRUE(doc->WaitForExposure());
    ASSERT_FALSE(moves.empty());
    for (size_t i = 1; i < moves.size(); ++i) {
        EXPECT_GE(moves[i].first - moves[i - 1].first, 0.1 - 1e-9) << "move " << i;
        EXPECT_GT(moves[i].second, moves[i - 1].second) << "move " << i;
    }
    // A move every 0.1 s over the 2 s (the first percent comes after 20 ms).
    EXPECT_LE(moves.size(), 21u);
    EXPECT_GE(moves.back().second, 95);
}


// Counts the events of one kind that reach an object.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    bool eventFilter(QObject* /*watched*/, QEvent* e) override
    {
        if (e->type() == type_)
            ++count;
        return false;
    }
    int count = 0;

private:
    QEvent::Type type_;
};

// Each move of the progress window repaints the percentage once, and only when it changes; a
// new percentage never makes the window lay itself out again.
TEST_F(ProgressCadenceTest, ANewPercentageRepaintsTheTextAloneWithoutANewLayout)
{
    auto doc = startTwoSecondExposure();
    ASSERT_TRUE(doc);
    QPointer<QWidget> window;
    QPointer<QLabel> text;
    EventCounter layouts(QEvent::LayoutRequest), paints(QEvent::Paint);
    std::vector<std::string> shown;
    int layoutsBeforeMoves = -1;
    bool found = false;
    doctest::EveryPump tick([&] {
        advanceClock(0.005);
        if (found) {
            if (!text)
                return;
            const std::string now = text->text().toStdString();
            if (shown.empty() || shown.back() != now) {
                shown.push_back(now);
                if (shown.size() == 2)   // the first move: the window's own first layout is past
                    layoutsBeforeMoves = layouts.count;
            }
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Acquiring Image")
                window = w;
        if (!window)
            return;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text().endsWith('%'))
                text = l;
        if (!text)
            return;
        window->installEventFilter(&layouts);
        text->installEventFilter(&paints);
        found = true;
    });
    EXPECT_TRUE(doc->WaitForExposure());
    // The window went with the wait; what it counted stays.
    ASSERT_TRUE(found);
    ASSERT_GE(shown.size(), 10u);   // the percentage moved all through the 2 s
    EXPECT_EQ(layouts.count, layoutsBeforeMoves);
    // One paint for each percentage shown, with one to spare for the text shown first.
    EXPECT_GE(paints.count, int(shown.size()) - 1);
    EXPECT_LE(paints.count, int(shown.size()) + 1);
    if (window)
        window->removeEventFilter(&layouts);
    if (text)
        text->removeEventFilter(&paints);
}

}  // namespace
