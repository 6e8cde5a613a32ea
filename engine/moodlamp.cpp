#include "engine/moodlamp.h"
