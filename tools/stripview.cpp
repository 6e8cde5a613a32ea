#include "stripview.h"

#include <cstdio>

namespace stripview {

namespace {
constexpr std::size_t AdalightHeader = 6;

// On a terminal the rate keeps its width, so that the line does not jump.
std::string statusText(const Status &s, bool terminal)
{
    std::string text;
    char buf[96];
    std::snprintf(buf, sizeof buf, terminal ? "%6.2f fps" : "%.2f frames/s", s.rate);
    text += buf;
    if (s.leds > 0) {
        std::snprintf(buf, sizeof buf, "  %d LED%s%s", s.leds, s.leds == 1 ? "" : "s",
                      s.kind == Kind::Adalight ? " (Adalight)" : "");
        text += buf;
    }
    if (s.wrongWrite > 0) {
        std::snprintf(buf, sizeof buf, "  (got %zu bytes, frames here are %zu)", s.wrongWrite, s.frameLength);
        text += buf;
    }
    if (s.kind == Kind::Adalight && s.leds != s.stripLeds) {
        std::snprintf(buf, sizeof buf, "  (the strip has %d)", s.stripLeds);
        text += buf;
    }
    return text;
}
} // namespace

// Rounds up to whole triplets: 4 channels need 2, so 1 + 3 * 2 = 7 bytes.
FrameReader::FrameReader(int channels)
    : length(1 + 3 * std::size_t(channels > 0 ? (channels + 2) / 3 : 0))
{
}

void FrameReader::endWrite()
{
    // Only a write that ended inside a frame, or held bytes outside its
    // frames, is of the wrong length; a pause within a frame's bytes is not.
    if (!collecting.empty() || writeBytes != writeFramed) {
        ++wrong;
        lastWrong = writeBytes;
    } else if (writeBytes > 0) {
        lastWrong = 0;
    }
    collecting.clear();
    want = 0;
    writeBytes = 0;
    writeFramed = 0;
    outOfStep = false;
}

void FrameReader::begin(unsigned char b)
{
    if (b == 0xFF) {
        collecting.push_back(b);
        want = length;
    } else if (b == 'A') {
        collecting.push_back(b);
        want = 0;  // known once the header is whole
    } else {
        // Colour bytes may look like starts: wait for the next write.
        outOfStep = true;
    }
}

void FrameReader::finish()
{
    last.swap(collecting);
    lastType = last[0] == 0xFF ? Kind::Plain : Kind::Adalight;
    collecting.clear();
    writeFramed += want;
    want = 0;
    ++complete;
}

int FrameReader::feed(const unsigned char *data, std::size_t size, bool afterPause)
{
    if (afterPause)
        endWrite();
    int done = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = data[i];
        ++writeBytes;
        if (outOfStep) {
            continue;
        } else if (collecting.empty()) {
            begin(b);
        } else if (collecting[0] == 'A' && collecting.size() < AdalightHeader) {
            // The header, byte by byte: "Ada", high, low, checksum. A byte that
            // does not fit drops what was collected and the rest of the write.
            const std::size_t at = collecting.size();
            bool fits = true;
            if (at == 1)
                fits = b == 'd';
            else if (at == 2)
                fits = b == 'a';
            else if (at == 5)
                fits = b == (collecting[3] ^ collecting[4] ^ 0x55)
                    && ((std::size_t(collecting[3]) << 8) | collecting[4]) + 1 <= std::size_t(MaxLeds);
            if (!fits) {
                collecting.clear();
                outOfStep = true;
                continue;
            }
            collecting.push_back(b);
            if (at == 5)
                want = AdalightHeader + 3 * (((std::size_t(collecting[3]) << 8) | collecting[4]) + 1);
        } else {
            collecting.push_back(b);
        }
        if (want > 0 && collecting.size() == want) {
            finish();
            ++done;
        }
    }
    return done;
}

std::vector<unsigned char> FrameReader::lastColours() const
{
    const std::size_t skip = lastType == Kind::Adalight ? AdalightHeader : lastType == Kind::Plain ? 1 : 0;
    if (last.size() <= skip)
        return {};
    return std::vector<unsigned char>(last.begin() + long(skip), last.end());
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

Status statusOf(const FrameReader &reader, double rate)
{
    Status s;
    s.rate = rate;
    s.kind = reader.lastKind();
    s.leds = int(reader.lastColours().size() / 3);
    s.stripLeds = reader.leds();
    s.frameLength = reader.frameLength();
    s.wrongWrite = reader.lastWrongWrite();
    return s;
}

std::vector<std::string> renderLines(const std::vector<unsigned char> &colours, const Status &status, int columns)
{
    const std::size_t leds = colours.size() / 3;
    const std::string text = statusText(status, true);
    const std::size_t width = columns > 0 ? std::size_t(columns) : 1;
    // Two cells a LED and the status after two blanks, when that fits.
    const bool oneLine = 2 * leds + 2 + text.size() <= width;
    const std::size_t cell = oneLine ? 2 : 1;
    // A row leaves the last column free: a terminal that wrote there waits to
    // wrap, and clearing the line's rest would then clear that cell.
    const std::size_t perRow = oneLine ? (leds > 0 ? leds : 1) : (width > 1 ? width - 1 : 1);

    std::vector<std::string> lines;
    std::string row;
    char buf[40];
    for (std::size_t k = 0; k < leds; ++k) {
        std::snprintf(buf, sizeof buf, "\x1b[48;2;%u;%u;%um%s", unsigned(colours[3 * k]),
                      unsigned(colours[3 * k + 1]), unsigned(colours[3 * k + 2]), cell == 2 ? "  " : " ");
        row += buf;
        if ((k + 1) % perRow == 0 || k + 1 == leds) {
            row += "\x1b[0m";
            lines.push_back(row);
            row.clear();
        }
    }
    if (oneLine) {
        std::string line = lines.empty() ? std::string() : lines.front();
        line += "  " + text;
        return {line};
    }
    lines.push_back(text);
    return lines;
}

std::string reportLine(const std::vector<unsigned char> &colours, const Status &status)
{
    std::string line = statusText(status, false);
    const std::size_t leds = colours.size() / 3;
    if (leds == 0)
        return line + "  no frame yet";
    line += ":";
    char buf[32];
    for (std::size_t k = 0; k < leds;) {
        std::size_t run = 1;
        while (k + run < leds && colours[3 * (k + run)] == colours[3 * k]
               && colours[3 * (k + run) + 1] == colours[3 * k + 1] && colours[3 * (k + run) + 2] == colours[3 * k + 2])
            ++run;
        std::snprintf(buf, sizeof buf, " %02x%02x%02x", unsigned(colours[3 * k]), unsigned(colours[3 * k + 1]),
                      unsigned(colours[3 * k + 2]));
        line += buf;
        if (run > 1) {
            std::snprintf(buf, sizeof buf, "*%zu", run);
            line += buf;
        }
        k += run;
    }
    return line;
}

} // namespace stripview
