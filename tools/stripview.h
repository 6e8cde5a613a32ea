// What lumivex-strip does with the bytes it receives: cut them into frames,
// measure their rate and draw the last frame, on a terminal as coloured
// blocks, elsewhere (a pipe, a file) as plain lines of text.
// Plain C++, so the tool needs nothing but the C library.
#ifndef LUMIVEX_STRIPVIEW_H
#define LUMIVEX_STRIPVIEW_H

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace stripview {

// The most LEDs a frame may carry, as many as Lumivex drives.
constexpr int MaxLeds = 2000;
constexpr int MaxChannels = 3 * MaxLeds;

enum class Kind { None, Plain, Adalight };

// Two kinds of frame arrive:
// - plain: 0xFF and one red, green, blue triplet per three channels of the
//   strip. A colour byte may be 0xFF as well, so the reader relies on two
//   things: Lumivex writes each frame whole, in one go, and frames are
//   separated by the refresh delay. A frame starts at the first 0xFF after a
//   pause and is as long as the strip's channel count says.
// - Adalight: "Ada", the LED count less one as two bytes (high, low), the
//   checksum high ^ low ^ 0x55, then one triplet per LED. The header says
//   the length, so these frames are read whatever the strip's count.
// After bytes that begin no frame the rest of the write is skipped: frames
// begin at the start of a write or right after another frame. Bytes of a
// write that do not make whole frames before the next pause are
// counted as a write of the wrong length (the strip and Lumivex disagree on
// the channel count, or a frame was torn).
class FrameReader
{
public:
    // `channels`: the strip's channel count, 1 to MaxChannels.
    explicit FrameReader(int channels);

    // `afterPause`: these bytes arrived after a quiet spell, so they begin a new write.
    // Returns how many frames these bytes completed.
    int feed(const unsigned char *data, std::size_t size, bool afterPause);

    // The length of a plain frame for this strip, and its LEDs.
    std::size_t frameLength() const { return length; }
    int leds() const { return int((length - 1) / 3); }
    // The last whole frame as received, header included; empty before the first.
    const std::vector<unsigned char> &lastFrame() const { return last; }
    Kind lastKind() const { return lastType; }
    // The last frame's colours, three bytes per LED.
    std::vector<unsigned char> lastColours() const;
    unsigned long frames() const { return complete; }
    unsigned long wrongLength() const { return wrong; }
    // Bytes of the last write that did not fit (0 when all made whole frames).
    std::size_t lastWrongWrite() const { return lastWrong; }

private:
    void endWrite();
    // The byte `b` may begin a frame: start collecting it, or skip the write.
    void begin(unsigned char b);
    void finish();

    std::size_t length;
    std::vector<unsigned char> collecting;
    std::size_t want = 0;  // bytes of the frame being collected, once known
    std::vector<unsigned char> last;
    Kind lastType = Kind::None;
    std::size_t writeBytes = 0;   // bytes of the current write
    std::size_t writeFramed = 0;  // of them, bytes of whole frames
    bool outOfStep = false;       // the rest of this write is skipped
    unsigned long complete = 0;
    unsigned long wrong = 0;
    std::size_t lastWrong = 0;
};

// Whole frames per second over the last second.
class RateMeter
{
public:
    void frame(double nowSeconds);
    double rate(double nowSeconds) const;

private:
    std::deque<double> times;
};

// What a line says beside the colours: the rate, the LEDs and kind of the last
// frame, and a note when the frames and the strip disagree.
struct Status
{
    double rate = 0;
    int leds = 0;  // of the last frame; 0 before the first
    Kind kind = Kind::None;
    int stripLeds = 0;
    std::size_t frameLength = 0;  // of a plain frame for this strip
    std::size_t wrongWrite = 0;   // bytes of the last write that did not fit
};
Status statusOf(const FrameReader &reader, double rate);

// For a terminal `columns` wide: the LEDs as blocks in their colours (24-bit
// terminal colours), then the status. When everything fits in one line each
// LED is two cells wide and the status follows on the same line; otherwise
// each LED is one cell in rows of `columns` - 1 cells, and the status is a
// line of its own.
std::vector<std::string> renderLines(const std::vector<unsigned char> &colours, const Status &status, int columns);

// For a pipe or a file: one line of plain text, the status and the colours in
// hexadecimal, a run of equal neighbours written once with its count
// ("ff0000*150").
std::string reportLine(const std::vector<unsigned char> &colours, const Status &status);

} // namespace stripview

#endif
