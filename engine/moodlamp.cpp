/*
 * Moves a colour in single units, which cannot jump over the target, so the exact comparison in
 * arrived() comes true after as many steps as the largest component difference.
 */
#include "engine/moodlamp.h"

#include <cstdlib>

int randomBelow(int n)
{
    // n must not be 0, as the remainder would be undefined.
    return std::rand() % n;
}

bool MoodLamp::arrived() const
{
    return current[0] == target[0] && current[1] == target[1] && current[2] == target[2];
}

void MoodLamp::setTarget(int red, int green, int blue, int m)
{
    target[0] = red;
    target[1] = green;
    target[2] = blue;
    // With m = 3, a draw of (200, 90, 40) becomes (0, 90, 0).
    switch (m) {
    case 0:
        target[0] = 0;
        break;
    case 1:
        target[1] = 0;
        break;
    case 2:
        target[2] = 0;
        break;
    case 3:
        target[0] = target[2] = 0;
        break;
    case 4:
        target[0] = target[1] = 0;
        break;
    case 5:
        target[1] = target[2] = 0;
        break;
    default:
        break;
    }
}

void MoodLamp::step()
{
    for (int i = 0; i < 3; ++i) {
        if (current[i] < target[i])
            ++current[i];
        else if (current[i] > target[i])
            --current[i];
    }
}
