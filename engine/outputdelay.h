// Frames held back by a fixed delay before they go to the strip, for a
// picture that reaches the eye later than the computer's (a TV). Each frame
// is due at the time it was made plus the delay, on a monotonic clock in ms
// passed in, so one timer armed for nextDue() never drifts however long it
// runs. Frames come out in the order they went in, none dropped; the dark
// frame of switching off goes in like any other and so follows the frames
// before it.
#ifndef LUMIVEX_OUTPUTDELAY_H
#define LUMIVEX_OUTPUTDELAY_H

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <deque>

class OutputDelay
{
public:
    static constexpr int MinMs = 0;
    static constexpr int MaxMs = 1000;

    // Brought into MinMs … MaxMs. Frames already waiting keep their times.
    void setDelay(int ms);
    int delay() const { return delayMs; }

    // Queues `frame`, made at `producedMs`, due delay() later. A frame is
    // never due before the one queued ahead of it (after the delay was
    // shortened), so the order holds.
    void push(const QByteArray &frame, qint64 producedMs);

    bool isEmpty() const { return frames.empty(); }
    int size() const { return int(frames.size()); }
    // When the first waiting frame is due; -1 with none waiting.
    qint64 nextDue() const;
    // How long from `nowMs` until the next frame is due (0 if it is; -1 with none).
    qint64 waitFrom(qint64 nowMs) const;

    // The frames due at `nowMs`, oldest first; they leave the queue.
    QVector<QByteArray> takeDue(qint64 nowMs);

    // Quitting: the time by which every waiting frame has been due, `nowMs`
    // with none waiting. Frames were made before `nowMs`, so this is at most
    // the delay they were queued with after it, and never more than MaxMs.
    // The caller sends them as they come due until then, then flushes the
    // output as it always does.
    qint64 drainDeadline(qint64 nowMs) const;

    void clear();

private:
    struct Waiting
    {
        QByteArray frame;
        qint64 due;
    };
    std::deque<Waiting> frames;
    int delayMs = 0;
};

#endif
