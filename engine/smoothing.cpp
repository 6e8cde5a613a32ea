/*
 * Fades each frame's bytes towards the newest target by an exponential step, carrying the
 * unrounded values from one call to the next.
 */
#include "engine/smoothing.h"

#include <cmath>
#include <cstring>

void Smoothing::reset()
{
    fromBlack = true;
}

void Smoothing::step(const QByteArray &target, double elapsedMs, int settleMs, QByteArray &out)
{
    const int n = int(target.size());
    out.resize(n);
    const auto *t = reinterpret_cast<const quint8 *>(target.constData());

    if (fromBlack) {
        state.fill(0.0, n);
        fromBlack = false;
    } else if (state.size() != n) {
        state.resize(n);
        for (int i = 0; i < n; ++i)
            state[i] = t[i];
    }

    if (settleMs <= 0) {
        for (int i = 0; i < n; ++i)
            state[i] = t[i];
        memcpy(out.data(), target.constData(), size_t(n));
        return;
    }

    const double tau = settleMs / 3.0;
    // With 300 ms to settle, tau is 100, so a 40 ms frame covers about 33 % of the remaining
    // distance; no elapsed time moves nothing.
    const double k = elapsedMs > 0 ? 1.0 - std::exp(-elapsedMs / tau) : 0.0;
    double *s = state.data();
    char *o = out.data();
    for (int i = 0; i < n; ++i) {
        s[i] += (t[i] - s[i]) * k;
        o[i] = char(quint8(std::lround(s[i])));
    }
}
