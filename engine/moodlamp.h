// The mood lamp: a colour that creeps, one unit per component and run,
// towards a random target, and draws a new target once it has arrived.
#ifndef LUMIVEX_MOODLAMP_H
#define LUMIVEX_MOODLAMP_H

#include "engine/colormath.h"

// A pseudo-random integer in 0 .. n-1 from the C library's generator, which
// the light engine seeds once with the seconds since midnight.
int randomBelow(int n);

struct MoodLamp
{
    // Both start black and are never reset, so the lamp resumes where it
    // stopped after a mode change or switching the lights off and on.
    int target[3] = {0, 0, 0};
    int current[3] = {0, 0, 0};

    bool arrived() const;

    // A new target from three components (0..254 each) and the draw m (0..7)
    // that decides which components are switched off:
    // 0 red, 1 green, 2 blue, 3 red and blue, 4 red and green, 5 green and
    // blue, 6 and 7 none.
    void setTarget(int red, int green, int blue, int m);

    // Every component that differs from its target moves one unit towards it.
    void step();

    // One run: a new target if the current colour has arrived (drawn red,
    // green, blue, then m), then one step. `random(n)` gives 0 .. n-1.
    template<typename Random>
    void advance(Random &&random)
    {
        if (arrived()) {
            const int red = random(255);
            const int green = random(255);
            const int blue = random(255);
            setTarget(red, green, blue, random(8));
        }
        step();
    }

    ColorMath::Rgb colour() const { return {current[0], current[1], current[2]}; }
};

#endif
