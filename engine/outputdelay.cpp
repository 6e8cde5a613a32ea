#include "engine/outputdelay.h"

#include <algorithm>

void OutputDelay::setDelay(int ms)
{
    delayMs = std::clamp(ms, MinMs, MaxMs);
}

void OutputDelay::push(const QByteArray &frame, qint64 producedMs)
{
    qint64 due = producedMs + delayMs;
    if (!frames.empty())
        due = std::max(due, frames.back().due);
    frames.push_back({frame, due});
}

qint64 OutputDelay::nextDue() const
{
    return frames.empty() ? -1 : frames.front().due;
}

qint64 OutputDelay::waitFrom(qint64 nowMs) const
{
    return frames.empty() ? -1 : std::max<qint64>(0, frames.front().due - nowMs);
}

QVector<QByteArray> OutputDelay::takeDue(qint64 nowMs)
{
    QVector<QByteArray> out;
    while (!frames.empty() && frames.front().due <= nowMs) {
        out.append(std::move(frames.front().frame));
        frames.pop_front();
    }
    return out;
}

qint64 OutputDelay::drainDeadline(qint64 nowMs) const
{
    if (frames.empty())
        return nowMs;
    return std::max(nowMs, std::min(frames.back().due, nowMs + MaxMs));
}

void OutputDelay::clear()
{
    frames.clear();
}
