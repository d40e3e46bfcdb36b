// The log's capture: lines read as streamed values, the ring of the last
// lines, long lines, and levels.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

using namespace fb;

namespace {

// A type the log cannot know in advance; it is printed through the stream operator below.
struct Point {
    int x, y;
};
std::ostream& operator<<(std::ostream& o, Point p) { return o << '(' << p.x << ' ' << p.y << ')'; }

// Gives the reference text: the arguments folded into a new string stream with default formatting.
template <class... A> std::string streamed(const A&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
}

TEST(Log, LinesReadAsAFreshStreamWouldWriteThem) {
    Log log;
    // Turns off echoing but not capturing; the lines are still read back below.
    log.setEchoLevel(LogLevel::Off);
    const std::string name = "Magnet2";
    log.info("touch ", 3, " at ", 412.5f, ", ", 0.1, " ", -7L, " ", 1e-5, " ", 2.0f / 3.0f);
    log.info(true, ' ', 'x', " ", std::string_view("view"), " ", name, " ", Point{4, -2}, " ", 40u);
    // The manipulators act within the line: 255 in hex is ff, two significant digits give 3.1, and
    // width 6 filled with stars turns 1 into *****1.
    log.info(std::hex, 255, " ", std::setprecision(2), 3.14159, std::setw(6), std::setfill('*'), 1);
    log.info(255, " ", 3.14159, " [", 7, "]"); // the manipulators of the line before are gone
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0].text,
              streamed("touch ", 3, " at ", 412.5f, ", ", 0.1, " ", -7L, " ", 1e-5, " ", 2.0f / 3.0f));
    EXPECT_EQ(log.lines()[1].text, "1 x view Magnet2 (4 -2) 40");
    EXPECT_EQ(log.lines()[2].text, "ff 3.1*****1");
    EXPECT_EQ(log.lines()[3].text, "255 3.14159 [7]");
    EXPECT_EQ(log.lines()[3].level, LogLevel::Info);
}

TEST(Log, TheCaptureKeepsTheLastLinesInOrderAndLongLinesWhole) {
    Log log;
    log.setEchoLevel(LogLevel::Off);
    // Longer than three times kLineBytes and not a multiple of it.
    const std::string longLine(Log::kLineBytes * 3 + 5, 'L');
    const size_t total = Log::kCaptureLimit + 10;
    for (size_t i = 0; i < total; ++i) {
        if (i == 5 || i == total - 3)
            log.error("long ", i, " ", longLine, " end");
        else
            log.debug("line ", i);
    }
    ASSERT_EQ(log.lines().size(), Log::kCaptureLimit);
    EXPECT_EQ(log.lines().front().text, "line 10");
    EXPECT_EQ(log.lines().back().text, streamed("line ", total - 1));
    EXPECT_FALSE(log.contains("long 5 ")) << "the oldest lines made room";
    EXPECT_TRUE(log.contains(streamed("long ", total - 3, " ", longLine, " end")));
    // Two errors were logged, but count covers what the capture still holds.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(log.count(LogLevel::Debug), int(Log::kCaptureLimit));

    // The slot that held a long line holds short ones again.
    for (size_t i = 0; i < Log::kCaptureLimit; ++i)
        log.warn("again ", i);
    size_t i = 0;
    for (const LogLine& line : log.lines()) {
        ASSERT_EQ(line.text, streamed("again ", i)) << i;
        ++i;
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_EQ(log.count(LogLevel::Warning), int(Log::kCaptureLimit));

    log.clear();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(log.contains("again"));
    // The capture must accept lines again after being emptied.
    log.write(LogLevel::Info, "after the clear");
    EXPECT_EQ(log.lines().back().text, "after the clear");
}

} // namespace
