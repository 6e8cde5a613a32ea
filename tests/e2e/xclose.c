/* Sends WM_DELETE_WINDOW to a window, as a window manager's close button does.
 * The test displays run no window manager, so the tests close windows with this.
 *   lumivex-xclose WINDOW_ID */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lumivex-xclose WINDOW_ID\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "lumivex-xclose: cannot open the display\n");
        return 1;
    }
    xcb_client_message_event_t ev;
    memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_void_cookie_t sent =
        xcb_send_event_checked(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, (const char *)&ev);
    /* A message flushed and the connection closed at once may never reach the
     * window; once the server has answered a request sent after it, it has
     * delivered the message. xcb_request_check makes that round trip. */
    xcb_generic_error_t *error = xcb_request_check(c, sent);
    int rc = 0;
    if (error) {
        fprintf(stderr, "lumivex-xclose: the server refused the message (error %d)\n", error->error_code);
        free(error);
        rc = 1;
    }
    xcb_disconnect(c);
    return rc;
}
