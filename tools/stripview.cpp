/*
 * Turns a raw byte stream into frames, counts them and renders the newest as terminal text. feed()
 * collects bytes until a frame is full and, at a pause, calls endWrite() to judge the write before
 * it. RateMeter keeps recent frame times apart from the reader, and renderLine() holds no state:
 * the caller passes it the results of both.
 */
#include "stripview.h"

#include <cstdio>

namespace stripview {

// Rounds up to whole triplets: 4 channels need 2, so 1 + 3 * 2 = 7 bytes.
FrameReader::FrameReader(int channels)
    : length(1 + 3 * std::size_t(channels > 0 ? (channels + 2) / 3 : 0))
{
}

void FrameReader::endWrite()
{
    // Only a write that ended inside a frame, or was longer than the frames it
    // filled, is of the wrong length; a pause within a frame's bytes is not.
    if (!collecting.empty() || (writeBytes > 0 && writeBytes % length != 0)) {
        ++wrong;
        lastWrong = writeBytes;
    } else if (writeBytes > 0) {
        lastWrong = 0;
    }
    collecting.clear();
    writeBytes = 0;
}

int FrameReader::feed(const unsigned char *data, std::size_t size, bool afterPause)
{
    // Must run before the loop, or the new bytes would count towards the old write.
    if (afterPause)
        endWrite();
    int done = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = data[i];
        ++writeBytes;
        if (collecting.empty() && b != 0xFF)
            continue;  // out of step: wait for a start byte
        collecting.push_back(b);
        if (collecting.size() == length) {
            last = collecting;
            collecting.clear();
            ++complete;
            ++done;
        }
    }
    return done;
}

void RateMeter::frame(double nowSeconds)
{
    times.push_back(nowSeconds);
    while (!times.empty() && times.front() < nowSeconds - 1.0)
        times.pop_front();
}

double RateMeter::rate(double nowSeconds) const
{
    // Old times leave only when a frame arrives, so a stopped stream has to be noticed here.
    if (times.size() < 2 || times.back() < nowSeconds - 1.0)
        return 0.0;
    const double span = times.back() - times.front();
    // Three frames at 0, 0.25 and 0.5 s span two intervals: 2 / 0.5 = 4 fps.
    return span > 0 ? double(times.size() - 1) / span : 0.0;
}

std::string renderLine(const std::vector<unsigned char> &frame, std::size_t frameLength, double rate,
                       std::size_t wrongWrite)
{
    std::string line;
    char buf[64];
    for (std::size_t k = 1; k + 2 < frame.size(); k += 3) {
        std::snprintf(buf, sizeof buf, "\x1b[48;2;%u;%u;%um  ", unsigned(frame[k]), unsigned(frame[k + 1]),
                      unsigned(frame[k + 2]));
        line += buf;
    }
    if (!frame.empty())
        line += "\x1b[0m";
    std::snprintf(buf, sizeof buf, "  %6.2f fps", rate);
    line += buf;
    if (wrongWrite > 0) {
        std::snprintf(buf, sizeof buf, "  (got %zu bytes, frames here are %zu)", wrongWrite, frameLength);
        line += buf;
    }
    return line;
}

} // namespace stripview
