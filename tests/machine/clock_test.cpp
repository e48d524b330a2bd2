// The game clock: waits move it, the stop time ends the run exactly there,
// and frames keep their period.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/machine.h"

namespace zeb {
namespace {

struct RunEnded {
    int status;
    std::int64_t clockUs;
};

std::vector<std::int64_t> advances;

void throwOnEnd(Machine& m, int status) { throw RunEnded{status, m.clockUs}; }

void recordAdvance(Machine& m, std::int64_t toUs) {
    // The clock has not moved yet when the host is asked to keep pace.
    EXPECT_LT(m.clockUs, toUs);
    advances.push_back(toUs);
}

const Backend recordingBackend = {[](Machine&) { return true; }, recordAdvance,
                                  [](Machine&, int, std::int64_t, std::int64_t) {},
                                  [](Machine&, std::int64_t) {}};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        advances.clear();
        m->onEnd = throwOnEnd;
        m->backend = &recordingBackend;
    }
    // Runs `waits` and returns the clock (in µs) at which the run ended, or -1.
    template <class F>
    std::int64_t endedAt(F waits) {
        try {
            waits();
        } catch (const RunEnded& e) {
            EXPECT_EQ(e.status, 0);
            return e.clockUs;
        }
        return -1;
    }
    std::unique_ptr<Machine> m = std::make_unique<Machine>();
};

TEST_F(ClockTest, WaitsMoveTheClockInCounts) {
    pause(*m, 35);
    idleYield(*m);
    pause(*m, 0);
    pause(*m, -4);
    EXPECT_EQ(m->clockUs, 36000);
    waitUntil(*m, 20000);  // never backwards
    EXPECT_EQ(m->clockUs, 36000);
    EXPECT_EQ(advances, (std::vector<std::int64_t>{35000, 36000}));
}

TEST_F(ClockTest, StopTimeEndsTheWaitThatWouldPassIt) {
    m->stopAtUs = 100000;
    pause(*m, 60);
    EXPECT_EQ(endedAt([&] { pause(*m, 60); }), 100000);
    EXPECT_EQ(advances.back(), 100000);
}

TEST_F(ClockTest, WaitLandingOnTheStopTimeReturnsAndTheNextWaitEnds) {
    m->stopAtUs = 50000;
    pause(*m, 50);
    EXPECT_EQ(m->clockUs, 50000);
    // Even a wait of zero counts checks the stop time before it begins.
    EXPECT_EQ(endedAt([&] { pause(*m, 0); }), 50000);
}

TEST_F(ClockTest, StopAtZeroEndsAtTheFirstFrameOfARoom) {
    m->stopAtUs = 0;
    EXPECT_EQ(endedAt([&] { beginFrames(*m); }), 0);
    EXPECT_TRUE(advances.empty());
}

TEST_F(ClockTest, StopAtAFractionOfACount) {
    m->stopAtUs = 12500;
    EXPECT_EQ(endedAt([&] {
                  for (;;) idleYield(*m);
              }),
              12500);
}

TEST_F(ClockTest, FramesStartOnePeriodApartOrAtOnceWhenLate) {
    pause(*m, 10);
    beginFrames(*m);  // the first frame starts at once
    EXPECT_EQ(m->clockUs, 10000);
    pause(*m, 5);  // a frame's work that waits a little
    frameWait(*m);
    EXPECT_EQ(m->clockUs, 45000);
    pause(*m, 50);  // a frame longer than the period
    frameWait(*m);
    EXPECT_EQ(m->clockUs, 95000);
    frameWait(*m);
    EXPECT_EQ(m->clockUs, 130000);
    m->frameUs = 7000;
    frameWait(*m);
    EXPECT_EQ(m->clockUs, 137000);
}

TEST_F(ClockTest, FrameWaitStopsAtTheStopTime) {
    m->stopAtUs = 50000;
    beginFrames(*m);
    frameWait(*m);
    EXPECT_EQ(endedAt([&] { frameWait(*m); }), 50000);
}

TEST(EndRun, ExitsWithTheStatusWhenNobodyTakesTheEnd) {
    static Machine m;
    EXPECT_EXIT(endRun(m, 3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace zeb
