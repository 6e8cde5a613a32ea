#ifndef LUMIVEX_MOODLAMP_H
#define LUMIVEX_MOODLAMP_H

// Colour of the mood lamp: the colour shown and the one it drifts towards.
struct MoodLamp
{
    int target[3] = {0, 0, 0};
    int current[3] = {0, 0, 0};
};

#endif
