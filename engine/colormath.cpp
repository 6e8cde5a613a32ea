#include "engine/colormath.h"
