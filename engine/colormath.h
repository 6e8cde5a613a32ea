#ifndef LUMIVEX_COLORMATH_H
#define LUMIVEX_COLORMATH_H
// placeholder: colour correction lands with the light engine
#endif
