/* Sets the root window's _NET_ACTIVE_WINDOW as a window manager does when it
 * gives a window the focus. The test displays run no window manager.
 *   lumivex-xactive WINDOW_ID      (0: none in front) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lumivex-xactive WINDOW_ID\n");
        return 2;
    }
    char *end = NULL;
    const unsigned long id = strtoul(argv[1], &end, 0);
    if (!end || *end) {
        fprintf(stderr, "lumivex-xactive: %s is no window id\n", argv[1]);
        return 2;
    }
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "lumivex-xactive: cannot open the display\n");
        return 1;
    }
    const char *name = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    if (!r) {
        fprintf(stderr, "lumivex-xactive: no atom %s\n", name);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = (xcb_window_t)id;
    xcb_void_cookie_t done = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, r->atom, XCB_ATOM_WINDOW,
                                                         32, 1, &window);
    free(r);
    xcb_generic_error_t *e = xcb_request_check(c, done);
    xcb_disconnect(c);
    if (e) {
        fprintf(stderr, "lumivex-xactive: the property was refused (error %d)\n", e->error_code);
        free(e);
        return 1;
    }
    return 0;
}
