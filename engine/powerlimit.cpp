#include "engine/powerlimit.h"

#include <algorithm>
#include <array>

namespace PowerLimit {

namespace {

using i64 = long long;

i64 ledsOf(const QByteArray &frame)
{
    return (i64(frame.size()) + 2) / 3;
}

i64 channelSum(const QByteArray &frame)
{
    i64 sum = 0;
    for (char c : frame)
        sum += quint8(c);
    return sum;
}

// Floor division for a numerator that may be negative.
i64 floorDiv(i64 a, i64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

qint64 estimate(const QByteArray &frame, int ledCurrent)
{
    const i64 current = std::clamp(ledCurrent, LedCurrentLow, LedCurrentHigh);
    return (current * channelSum(frame) + 764) / 765 + RestCurrent * ledsOf(frame);
}

bool apply(QByteArray &frame, int ledCurrent, int maxCurrent)
{
    if (maxCurrent <= 0 || frame.isEmpty())
        return false;
    const i64 current = std::clamp(ledCurrent, LedCurrentLow, LedCurrentHigh);
    const i64 sum = channelSum(frame);
    const i64 budget = 765 * (i64(maxCurrent) - RestCurrent * ledsOf(frame));
    // A black frame has nothing to lower, even below the rest current.
    if (sum == 0 || current * sum <= budget)
        return false;
    // The largest channel sum that fits; none when the rest current alone
    // takes the whole limit.
    const i64 allowed = std::max<i64>(0, floorDiv(budget, current));
    // One quotient a byte value, the same for every byte.
    std::array<char, 256> scaled{};
    for (int v = 0; v < 256; ++v)
        scaled[size_t(v)] = char(i64(v) * allowed / sum);
    for (char &c : frame)
        c = scaled[quint8(c)];
    return true;
}

void RecentCount::note(qint64 nowMs)
{
    const qint64 second = floorDiv(nowMs, 1000);
    Bucket &b = buckets[size_t(((second % Seconds) + Seconds) % Seconds)];
    if (b.second != second) {
        b.second = second;
        b.events = 0;
    }
    ++b.events;
}

int RecentCount::count(qint64 nowMs) const
{
    const qint64 second = floorDiv(nowMs, 1000);
    int n = 0;
    for (const Bucket &b : buckets) {
        if (b.second <= second && b.second > second - Seconds)
            n += b.events;
    }
    return n;
}

void RecentCount::clear()
{
    buckets = {};
}

} // namespace PowerLimit
