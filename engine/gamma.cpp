/*
 * Tabulates the gamma curve, so correcting a frame takes one lookup per byte.
 */
#include "engine/gamma.h"

#include <QtGlobal>

#include <cmath>

void GammaCurve::set(double gamma)
{
    gamma = qBound(Min, gamma, Max);
    // The initial 0 is below Min, so the constructor's call still fills the table.
    if (gamma == current)
        return;
    current = gamma;
    identity = true;
    for (int v = 0; v < 256; ++v) {
        table[size_t(v)] = quint8(std::lround(255.0 * std::pow(v / 255.0, gamma)));
        // The rounded entries decide, so gamma 1.0001 also counts as identity.
        identity = identity && table[size_t(v)] == v;
    }
}

void GammaCurve::apply(QByteArray &bytes) const
{
    if (identity)
        return;
    auto *p = reinterpret_cast<quint8 *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        p[i] = table[p[i]];
}
