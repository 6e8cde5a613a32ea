/* A session manager of the tests' own, speaking XSMP (the X Session Management
 * Protocol) as a desktop's session manager does, for one client at a time.
 *
 *   lumivex-session-manager ENVFILE
 *
 * Writes the value for SESSION_MANAGER into ENVFILE and prints "ready". A
 * client that registers is told its id ("registered"). A line "end" on
 * standard input ends the session as at logging out: SaveYourself (shutdown,
 * no interaction) to every client, and Die to each once it has saved
 * ("saved", "die sent"). "closed" when a client has gone; "restart style N"
 * when a client tells how it is to be started again with the session
 * (SmRestartStyleHint: 0 if running, 1 anyway, 2 immediately, 3 never). */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { MaxClients = 8 };

static SmsConn clients[MaxClients];
static IceConn conns[MaxClients];
static int clientCount;
/* Every ICE connection, in its opening handshake or carrying a client. */
static IceConn ices[MaxClients];
static int iceCount;

static void forget(IceConn ice)
{
    for (int i = 0; i < iceCount; ++i) {
        if (ices[i] == ice) {
            ices[i] = ices[--iceCount];
            break;
        }
    }
}

static void say(const char *what)
{
    printf("%s\n", what);
    fflush(stdout);
}

static Bool anyHost(char *hostname)
{
    (void)hostname;
    return True;
}

static Status registerClient(SmsConn c, SmPointer data, char *previousId)
{
    (void)data;
    free(previousId);
    char *id = SmsGenerateClientID(c);
    Status ok = SmsRegisterClientReply(c, id);
    free(id);
    say("registered");
    return ok;
}

static void saveYourselfDone(SmsConn c, SmPointer data, Bool success)
{
    (void)data;
    say(success ? "saved" : "not saved");
    SmsDie(c);
    IceFlush(SmsGetIceConnection(c));
    say("die sent");
}

static void closeConnection(SmsConn c, SmPointer data, int count, char **reasons)
{
    (void)data;
    SmFreeReasons(count, reasons);
    for (int i = 0; i < clientCount; ++i) {
        if (clients[i] == c) {
            IceConn ice = conns[i];
            SmsCleanUp(c);
            forget(ice);
            IceSetShutdownNegotiation(ice, False);
            IceCloseConnection(ice);
            clients[i] = clients[--clientCount];
            conns[i] = conns[clientCount];
            break;
        }
    }
    say("closed");
}

static void setProperties(SmsConn c, SmPointer data, int count, SmProp **props)
{
    (void)c;
    (void)data;
    for (int i = 0; i < count; ++i) {
        /* How the client wants to be started again with the session. */
        if (strcmp(props[i]->name, SmRestartStyleHint) == 0 && props[i]->num_vals == 1
            && props[i]->vals[0].length >= 1) {
            printf("restart style %d\n", *(unsigned char *)props[i]->vals[0].value);
            fflush(stdout);
        }
        SmFreeProperty(props[i]);
    }
    free(props);
}

static void deleteProperties(SmsConn c, SmPointer data, int count, char **names)
{
    (void)c;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void getProperties(SmsConn c, SmPointer data)
{
    (void)data;
    SmsReturnProperties(c, 0, NULL);
}

static void interactRequest(SmsConn c, SmPointer data, int dialogType)
{
    (void)dialogType;
    (void)data;
    SmsInteract(c);
}

static void interactDone(SmsConn c, SmPointer data, Bool cancel)
{
    (void)c;
    (void)data;
    (void)cancel;
}

static void saveYourselfRequest(SmsConn c, SmPointer data, int type, Bool shutdown, int style, Bool fast,
                                Bool global)
{
    (void)c;
    (void)data;
    (void)type;
    (void)shutdown;
    (void)style;
    (void)fast;
    (void)global;
}

static void phase2Request(SmsConn c, SmPointer data)
{
    (void)data;
    SmsSaveYourselfPhase2(c);
}

static Status newClient(SmsConn c, SmPointer data, unsigned long *mask, SmsCallbacks *cb, char **failure)
{
    (void)data;
    if (clientCount == MaxClients) {
        *failure = strdup("too many clients");
        return 0;
    }
    memset(cb, 0, sizeof *cb);
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = phase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    clients[clientCount] = c;
    conns[clientCount] = SmsGetIceConnection(c);
    ++clientCount;
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lumivex-session-manager ENVFILE\n");
        return 2;
    }
    char error[256] = "";
    if (!SmsInitialize("lumivex-tests", "1.0", newClient, NULL, anyHost, sizeof error, error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj *listens = NULL;
    if (!IceListenForConnections(&listenCount, &listens, sizeof error, error)) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenCount; ++i)
        IceSetHostBasedAuthProc(listens[i], anyHost);
    char *ids = IceComposeNetworkIdList(listenCount, listens);
    FILE *env = fopen(argv[1], "w");
    if (!env) {
        perror(argv[1]);
        return 1;
    }
    fprintf(env, "%s\n", ids);
    fclose(env);
    free(ids);
    say("ready");

    for (;;) {
        struct pollfd fds[1 + 16 + MaxClients];
        int n = 0;
        fds[n].fd = 0;
        fds[n++].events = POLLIN;
        for (int i = 0; i < listenCount && i < 16; ++i) {
            fds[n].fd = IceGetListenConnectionNumber(listens[i]);
            fds[n++].events = POLLIN;
        }
        const int firstConn = n;
        IceConn polled[MaxClients];
        const int polledCount = iceCount;
        for (int i = 0; i < iceCount; ++i) {
            polled[i] = ices[i];
            fds[n].fd = IceConnectionNumber(ices[i]);
            fds[n++].events = POLLIN;
        }
        if (poll(fds, (nfds_t)n, -1) < 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char line[64];
            if (!fgets(line, sizeof line, stdin))
                return 0;
            if (strncmp(line, "end", 3) == 0) {
                for (int i = 0; i < clientCount; ++i) {
                    SmsSaveYourself(clients[i], SmSaveBoth, True, SmInteractStyleNone, False);
                    IceFlush(conns[i]);
                }
                say("save yourself sent");
            }
        }
        for (int i = 0; i < listenCount && i < 16; ++i) {
            if (!(fds[1 + i].revents & POLLIN) || iceCount == MaxClients)
                continue;
            IceAcceptStatus status;
            IceConn c = IceAcceptConnection(listens[i], &status);
            if (c)
                ices[iceCount++] = c;
        }
        for (int i = 0; i < polledCount; ++i) {
            if (!(fds[firstConn + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            IceConn c = polled[i];
            int known = 0;
            for (int k = 0; k < iceCount; ++k)
                known |= ices[k] == c;
            if (!known)
                continue;  /* closed by a handler meanwhile */
            const IceProcessMessagesStatus st = IceProcessMessages(c, NULL, NULL);
            const IceConnectStatus cs = IceConnectionStatus(c);
            if (st == IceProcessMessagesIOError || cs == IceConnectRejected || cs == IceConnectIOError) {
                for (int k = 0; k < clientCount; ++k) {
                    if (conns[k] == c) {
                        SmsCleanUp(clients[k]);
                        clients[k] = clients[--clientCount];
                        conns[k] = conns[clientCount];
                        say("closed");
                        break;
                    }
                }
                forget(c);
                IceSetShutdownNegotiation(c, False);
                IceCloseConnection(c);
            }
        }
    }
}
