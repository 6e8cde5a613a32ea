// What one light needs on real hardware besides its layout and output: a
// limit on the current it draws, a delay for a picture that comes later than
// the computer's (a TV), and a white balance for strips whose white is not.
// Stored as "MaxCurrent", "LedCurrent", "OutputDelay" and
// "WhiteBalance=r,g,b"; the defaults change nothing.
#ifndef LUMIVEX_LIGHTTUNING_H
#define LUMIVEX_LIGHTTUNING_H

#include <QString>

struct WhiteBalance
{
    int red = 255;
    int green = 255;
    int blue = 255;

    bool isNone() const { return red == 255 && green == 255 && blue == 255; }
    bool operator==(const WhiteBalance &o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const WhiteBalance &o) const { return !(*this == o); }
};

struct LightTuning
{
    int maxCurrent = 0;    // mA, 0 … 100000; 0: no limit
    int ledCurrent = 60;   // mA of one LED at full white, 1 … 200
    int outputDelay = 0;   // ms, 0 … 1000
    WhiteBalance whiteBalance;

    bool operator==(const LightTuning &o) const
    {
        return maxCurrent == o.maxCurrent && ledCurrent == o.ledCurrent && outputDelay == o.outputDelay
            && whiteBalance == o.whiteBalance;
    }
    bool operator!=(const LightTuning &o) const { return !(*this == o); }
};

namespace WhiteBalanceText {

// Why a text is no white balance.
enum Problem {
    NoProblem = 0,
    NotThreeValues,  // fewer or more than three comma-separated parts
    NotANumber,      // a value is no whole number
    OutOfRange,      // a value is below 0 or above 255
};

// "r,g,b" with no blanks, as the file stores it.
QString format(const WhiteBalance &balance);

// Three whole numbers 0 … 255 separated by commas; blanks around each are
// allowed. On a problem `out` is left alone and `channel` (if given) is the
// offending value's channel, 0 red, 1 green, 2 blue (-1 for NotThreeValues).
Problem parse(const QString &text, WhiteBalance &out, int *channel = nullptr);

// The problem in English for the debug output, e.g.
// "green (\"300\") is outside 0 … 255".
QString describe(Problem problem, const QString &text, int channel);

} // namespace WhiteBalanceText

#endif
