// lumivex-frame-bench: what the steps after the colour correction cost on
// the largest frame a light carries (2000 LEDs, every one white).
//
//   lumivex-frame-bench [--runs N]
//
// Times, per frame: the gamma curve, smoothing, the white balance, the power
// limit when the frame is over it (MaxCurrent 2000 mA) and when it just
// meets it (no scaling, only the estimate). The steps take turns within each round so
// that the machine's noise falls on all alike; each figure is the median of N
// rounds with the 10th and 90th percentiles beside it, and the ratio to the
// gamma curve, the cheapest step the frame already goes through.
#include "engine/gamma.h"
#include "engine/powerlimit.h"
#include "engine/smoothing.h"
#include "engine/whitebalance.h"
#include "zones/ledlayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Step
{
    const char *name;
    std::function<void(QByteArray &)> work;
    std::vector<double> us;
};

double at(std::vector<double> v, double share)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(share * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 2000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: lumivex-frame-bench [--runs N]\n");
            return 2;
        }
    }

    const QByteArray white(3 * LedLayout::MaxLeds, char(255));
    GammaCurve gamma;
    gamma.set(2.2);
    Smoothing smoothing;
    QByteArray smoothed;
    const WhiteBalance balance{255, 200, 180};
    unsigned sink = 0;

    std::vector<Step> steps;
    steps.push_back({"gamma 2.2", [&](QByteArray &f) { gamma.apply(f); }, {}});
    steps.push_back({"smoothing 200 ms", [&](QByteArray &f) {
                         smoothed.resize(f.size());
                         smoothing.step(f, 40, 200, smoothed);
                     }, {}});
    steps.push_back({"white balance", [&](QByteArray &f) { ColorMath::applyWhiteBalance(f, balance); }, {}});
    steps.push_back({"power limit, over (scales)", [&](QByteArray &f) { sink += PowerLimit::apply(f, 60, 2000); }, {}});
    // A limit the frame just meets: the estimate alone, nothing scaled.
    steps.push_back({"power limit, at it (estimate only)",
                     [&](QByteArray &f) { sink += PowerLimit::apply(f, 60, 122000); }, {}});

    for (int round = 0; round < runs + 20; ++round) {
        for (Step &s : steps) {
            QByteArray frame = white;
            frame.detach();
            QElapsedTimer t;
            t.start();
            s.work(frame);
            const double us = double(t.nsecsElapsed()) / 1e3;
            sink += quint8(frame[0]);
            if (round >= 20)  // the first rounds warm the caches up
                s.us.push_back(us);
        }
    }

    const double base = at(steps.front().us, 0.5);
    std::printf("frame of %d LEDs at white, median of %d rounds (10th … 90th percentile)\n", LedLayout::MaxLeds,
                runs);
    for (const Step &s : steps) {
        std::printf("  %-36s %8.2f us  (%7.2f … %7.2f)  %5.2f x gamma\n", s.name, at(s.us, 0.5), at(s.us, 0.1),
                    at(s.us, 0.9), at(s.us, 0.5) / base);
    }
    std::fflush(stdout);
    return sink == 0xFFFFFFFFu ? 1 : 0;  // keeps the work from being optimised away
}
