/* A moving picture for the capture benchmark: one borderless window over
 * WxH+X+Y, redrawn by the X server FPS times a second with bands of colour
 * that change every frame (a video in a window, or a full-screen game).
 * Prints "ready" after the first frame and draws until it is killed.
 *   lumivex-bench-animate WxH+X+Y [FPS] */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>

int main(int argc, char **argv)
{
    unsigned w, h, fps = 60;
    int x, y;
    if (argc < 2 || sscanf(argv[1], "%ux%u+%d+%d", &w, &h, &x, &y) != 4 || !w || !h
        || (argc > 2 && (sscanf(argv[2], "%u", &fps) != 1 || !fps))) {
        fprintf(stderr, "usage: lumivex-bench-animate WxH+X+Y [FPS]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "lumivex-bench-animate: cannot open the display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t win = xcb_generate_id(c);
    const uint32_t values[] = {0, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, (int16_t)x, (int16_t)y,
                      (uint16_t)w, (uint16_t)h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, win);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, 0, NULL);

    enum { Bands = 8 };
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long period = 1000000000L / (long)fps;
    for (unsigned frame = 0;; ++frame) {
        for (unsigned b = 0; b < Bands; ++b) {
            const uint32_t colour = ((frame * 7 + b * 31) & 255) << 16
                | ((frame * 3 + b * 57) & 255) << 8 | ((frame * 11 + b * 13) & 255);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const uint16_t top = (uint16_t)(h * b / Bands), bottom = (uint16_t)(h * (b + 1) / Bands);
            const xcb_rectangle_t r = {0, (int16_t)top, (uint16_t)w, (uint16_t)(bottom - top)};
            xcb_poly_fill_rectangle(c, win, gc, 1, &r);
        }
        /* A round trip per frame: the server has drawn it before the next. */
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
        if (xcb_connection_has_error(c))
            return 1;
        if (frame == 0) {
            printf("ready\n");
            fflush(stdout);
        }
        next.tv_nsec += period;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
