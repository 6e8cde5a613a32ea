// The gamma curve applied after the colour correction: each byte v becomes
// round(255 · (v / 255)^gamma). Cheap strips look washed out without it.
#ifndef LUMIVEX_GAMMA_H
#define LUMIVEX_GAMMA_H

#include <QByteArray>

#include <array>

class GammaCurve
{
public:
    static constexpr double Min = 0.5;
    static constexpr double Max = 3.0;

    // Gamma 1 (the identity) until set.
    GammaCurve() { set(1.0); }

    // Brought into Min … Max; the table is made again only when it changes.
    void set(double gamma);
    double gamma() const { return current; }
    bool isIdentity() const { return identity; }

    quint8 operator()(quint8 v) const { return table[v]; }
    void apply(QByteArray &bytes) const;

private:
    std::array<quint8, 256> table{};
    double current = 0;
    bool identity = false;
};

#endif
