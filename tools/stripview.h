// What lumivex-strip does with the bytes it receives: cut them into frames and
// draw the last frame as a row of coloured blocks with the frame rate.
// Plain C++, so the tool needs nothing but the C library.
#ifndef LUMIVEX_STRIPVIEW_H
#define LUMIVEX_STRIPVIEW_H

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace stripview {

// Frames are 0xFF and one red, green, blue triplet per three channels. A
// colour byte may be 0xFF as well, so the reader relies on two things: Lumivex
// writes each frame whole, in one go, and frames are separated by the refresh
// delay. A frame starts at the first 0xFF after a pause; what does not fill a
// frame before the next pause is counted as a frame of the wrong length (the
// strip and Lumivex disagree on the channel count).
class FrameReader
{
public:
    explicit FrameReader(int channels);

    // `afterPause`: these bytes arrived after a quiet spell, so they begin a new write.
    // Returns how many frames these bytes completed.
    int feed(const unsigned char *data, std::size_t size, bool afterPause);

    std::size_t frameLength() const { return length; }
    const std::vector<unsigned char> &lastFrame() const { return last; }
    unsigned long frames() const { return complete; }
    unsigned long wrongLength() const { return wrong; }
    // Bytes of the last write that did not fit the frame length (0 when all fitted).
    std::size_t lastWrongWrite() const { return lastWrong; }

private:
    void endWrite();

    std::size_t length;
    std::vector<unsigned char> collecting;
    std::vector<unsigned char> last;
    std::size_t writeBytes = 0;  // bytes of the current write
    unsigned long complete = 0;
    unsigned long wrong = 0;
    std::size_t lastWrong = 0;
};

// Frames per second over the last second.
class RateMeter
{
public:
    void frame(double nowSeconds);
    double rate(double nowSeconds) const;

private:
    std::deque<double> times;
};

// One line: a two-character block per triplet in its colour (24-bit terminal
// colours), then the rate, and a note when the frame length disagrees.
std::string renderLine(const std::vector<unsigned char> &frame, std::size_t frameLength, double rate,
                       std::size_t wrongWrite);

} // namespace stripview

#endif
