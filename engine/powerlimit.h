// A limit on the current a strip draws. The estimate of a frame is
//   Σ over LEDs of LedCurrent · (r + g + b) / 765  +  1 mA per LED at rest,
// LedCurrent being the mA of one LED at full white. Above the limit every
// byte is scaled by one factor, rounded down, so that the estimate is not.
//
// Exact integer maths: with S = Σ (r + g + b) the estimate is at most the
// limit M exactly when LedCurrent · S ≤ 765 · (M − n) for n LEDs. The bytes
// are scaled by Smax / S with Smax = ⌊765 · (M − n) / LedCurrent⌋; each
// rounded-down byte is at most its exact share, so the new sum is at most
// Smax and the estimate at most M. The rest current cannot be lowered: a
// limit at or below it gives a black frame.
#ifndef LUMIVEX_POWERLIMIT_H
#define LUMIVEX_POWERLIMIT_H

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <limits>

namespace PowerLimit {

constexpr int MaxCurrentLow = 0;          // 0: no limit
constexpr int MaxCurrentHigh = 100000;
constexpr int LedCurrentLow = 1;
constexpr int LedCurrentHigh = 200;
constexpr int DefaultLedCurrent = 60;     // 20 mA a channel
constexpr int RestCurrent = 1;            // mA of one LED showing black

// The frame's estimate in mA, rounded up (three bytes an LED; a last
// partial triplet counts as an LED).
qint64 estimate(const QByteArray &frame, int ledCurrent);

// Scales `frame` in place when its estimate is above `maxCurrent` (0: no
// limit). Gives true when it did; a black frame is left as it is. `ledCurrent`
// is brought into its range.
bool apply(QByteArray &frame, int ledCurrent, int maxCurrent);

// How many times something happened within the last minute, from a
// monotonic clock in ms passed in: the events of the current second and the
// 59 before it (a second being ⌊ms / 1000⌋). Bounded memory at any rate.
class RecentCount
{
public:
    static constexpr int Seconds = 60;

    void note(qint64 nowMs);
    int count(qint64 nowMs) const;
    void clear();

private:
    struct Bucket
    {
        qint64 second = std::numeric_limits<qint64>::min();  // unused
        int events = 0;
    };
    std::array<Bucket, Seconds> buckets{};
};

} // namespace PowerLimit

#endif
