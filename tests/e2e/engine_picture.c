/* Puts a known picture on the screen: one borderless window per rectangle,
 * filled by the X server with the rectangle's colour, above everything
 * mapped before. Prints "ready" once the server has drawn them and keeps
 * them up until it is killed.
 *   lumivex-picture WxH+X+Y=RRGGBB ...
 * Colours are exact on a 24-bit TrueColor screen (Xvfb -screen 0 WxHx24). */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <xcb/xcb.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: lumivex-picture WxH+X+Y=RRGGBB ...\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "lumivex-picture: cannot open the display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    for (int i = 1; i < argc; ++i) {
        unsigned w, h, rgb;
        int x, y;
        if (sscanf(argv[i], "%ux%u+%d+%d=%x", &w, &h, &x, &y, &rgb) != 5 || !w || !h) {
            fprintf(stderr, "lumivex-picture: bad rectangle %s\n", argv[i]);
            return 2;
        }
        const xcb_window_t win = xcb_generate_id(c);
        const uint32_t values[] = {rgb, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, (int16_t)x, (int16_t)y,
                          (uint16_t)w, (uint16_t)h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, win);
    }
    /* A round trip: every request above has been carried out. */
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    printf("ready\n");
    fflush(stdout);
    for (;;)
        pause();
}
