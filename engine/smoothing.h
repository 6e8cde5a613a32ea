// Smoothing of the colours sent: each component moves from the value sent
// last towards the newest target by
//   out = last + (target − last) · (1 − e^(−Δt/τ)),  τ = settling time / 3,
// so a step is about 95 % done after the settling time whatever the refresh
// rate. The state is kept in floating point, so a slow fade reaches its
// target instead of stopping on a rounding step; the bytes are the rounded
// state.
#ifndef LUMIVEX_SMOOTHING_H
#define LUMIVEX_SMOOTHING_H

#include <QByteArray>
#include <QVector>

class Smoothing
{
public:
    static constexpr int MaxSettleMs = 2000;

    // The next start begins from black: switching on fades in.
    void reset();

    // Moves the state towards `target` (bytes, three per LED) over `elapsedMs`
    // since the previous frame and writes the rounded state to `out` (sized
    // like `target`). A settling time of 0 passes the target through exactly.
    // A frame of another length than the last (a new layout) starts from it.
    void step(const QByteArray &target, double elapsedMs, int settleMs, QByteArray &out);

private:
    QVector<double> state;
    bool fromBlack = true;
};

#endif
