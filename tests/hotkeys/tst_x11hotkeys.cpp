// The X11 backend against a real X server of the test's own: every lock
// variant of a combination is grabbed and given back, a combination held by
// another client is refused without using up an id and leaves no half grab
// behind, a real key press (xdotool) reaches the trigger, a punctuation key
// is grabbed as the key that types its character, and a key held down
// triggers once however often the server repeats it.
//
// "Another program" is a second X connection of this test.
#include "hotkeys/globalshortcutmanager.h"

#include "../ownxserver.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

class GlobalShortcutManagerProbe
{
public:
    static int id(const QKeySequence &key)
    {
        GlobalShortcutManager::KeyTrigger *t = GlobalShortcutManager::instance()->triggers.value(key);
        return t ? t->impl->id : -1;
    }
};

namespace {

constexpr uint16_t CtrlShiftAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1;
constexpr uint16_t Variants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

class OtherClient
{
public:
    OtherClient()
        : connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(connection))
            root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection); }

    bool ok() const { return root != XCB_WINDOW_NONE; }

    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : xcb_keycode_t(0);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    bool grab(xcb_keycode_t key, uint16_t modifiers)
    {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 0, root, modifiers, key,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        const bool granted = !error;
        std::free(error);
        return granted;
    }

    void ungrab(xcb_keycode_t key, uint16_t modifiers)
    {
        xcb_ungrab_key(connection, key, root, modifiers);
        // Done once the server has answered a later request of this client.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // Which of the four lock variants this client can take (and gives back at once).
    QList<bool> freeVariants(xcb_keycode_t key, uint16_t modifiers)
    {
        QList<bool> free;
        for (uint16_t v : Variants) {
            free << grab(key, modifiers | v);
            if (free.last())
                ungrab(key, modifiers | v);
        }
        return free;
    }

    xcb_connection_t *connection;
    xcb_window_t root = XCB_WINDOW_NONE;
};

const QList<bool> AllFree{true, true, true, true};
const QList<bool> AllHeld{false, false, false, false};

class Receiver : public QObject
{
    Q_OBJECT
public:
    int presses = 0;
public slots:
    void pressed() { ++presses; }
};

} // namespace

class TestX11HotKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
    }

    void init() { nextHotKeyId = 1; }
    void cleanup() { GlobalShortcutManager::clear(); }

    void grabsEveryLockVariantAndGivesThemBack()
    {
        OtherClient other;
        QVERIFY(other.ok());
        const xcb_keycode_t f7 = other.keycode(XK_F7);
        QVERIFY(f7);
        QCOMPARE(other.freeVariants(f7, CtrlShiftAlt), AllFree);

        Receiver r;
        const QKeySequence key(QStringLiteral("Ctrl+Shift+Alt+F7"));
        GlobalShortcutManager::connect(key, &r, SLOT(pressed()));
        QCOMPARE(GlobalShortcutManagerProbe::id(key), 1);
        QCOMPARE(other.freeVariants(f7, CtrlShiftAlt), AllHeld);

        GlobalShortcutManager::clear();
        QCOMPARE(other.freeVariants(f7, CtrlShiftAlt), AllFree);
    }

    void heldByAnotherClient_data()
    {
        QTest::addColumn<int>("otherHolds");  // index into Variants
        QTest::newRow("plain") << 0;
        QTest::newRow("only with CapsLock") << 1;
        QTest::newRow("only with NumLock") << 2;
        QTest::newRow("only with both locks") << 3;
    }

    // Refused without using an id, and the variants that could be had are
    // given back: nothing of the combination stays with this program.
    void heldByAnotherClient()
    {
        QFETCH(int, otherHolds);
        OtherClient other;
        QVERIFY(other.ok());
        const xcb_keycode_t f8 = other.keycode(XK_F8);
        QVERIFY(other.grab(f8, CtrlShiftAlt | Variants[otherHolds]));

        Receiver r;
        const QKeySequence key(QStringLiteral("Ctrl+Shift+Alt+F8"));
        GlobalShortcutManager::connect(key, &r, SLOT(pressed()));
        QCOMPARE(GlobalShortcutManagerProbe::id(key), 0);
        QCOMPARE(nextHotKeyId, 1);

        other.ungrab(f8, CtrlShiftAlt | Variants[otherHolds]);
        OtherClient third;
        QCOMPARE(third.freeVariants(f8, CtrlShiftAlt), AllFree);

        // The next key gets the id the refused one did not use.
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+F9")), &r, SLOT(pressed()));
        QCOMPARE(GlobalShortcutManagerProbe::id(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+F9"))), 1);
    }

    // Two sequences with the same first chord: as with RegisterHotKey, the
    // second registration of a combination this program holds is refused, and
    // giving it up does not take the first one's grab away.
    void sameCombinationTwice()
    {
        OtherClient other;
        const xcb_keycode_t f9 = other.keycode(XK_F9);
        Receiver r;
        const QKeySequence first(QStringLiteral("Ctrl+Shift+Alt+F9"));
        const QKeySequence second(QStringLiteral("Ctrl+Shift+Alt+F9, Ctrl+B"));
        GlobalShortcutManager::connect(first, &r, SLOT(pressed()));
        GlobalShortcutManager::connect(second, &r, SLOT(pressed()));
        QCOMPARE(GlobalShortcutManagerProbe::id(first), 1);
        QCOMPARE(GlobalShortcutManagerProbe::id(second), 0);

        GlobalShortcutManager::disconnect(second, &r, SLOT(pressed()));
        QCOMPARE(other.freeVariants(f9, CtrlShiftAlt), AllHeld);
    }

    void keyPressReachesTheTrigger()
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        Receiver r;
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+F10")), &r, SLOT(pressed()));

        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F10")}), 0);
        QTRY_COMPARE(r.presses, 1);

        // Another modifier set is not the hot key.
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+F10")}), 0);
        QTest::qWait(300);
        QCOMPARE(r.presses, 1);

        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F10")}), 0);
        QTRY_COMPARE(r.presses, 2);
    }

    // Each text grabs the key of its character and nothing else: not the key
    // whose virtual-key code shares the character's number (Delete for ".",
    // Insert for "-", Print for "*", the Windows key for "["), nor the key
    // with Shift where the character has none, or without where it has.
    void punctuationGrabsItsCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");   // xdotool's name of the key that types it
        QTest::addColumn<QString>("other");   // a key that must not trigger
        QTest::newRow(".") << "Ctrl+Alt+." << "period" << "Delete";
        QTest::newRow("-") << "Ctrl+Alt+-" << "minus" << "Insert";
        QTest::newRow("*") << "Ctrl+Alt+*" << "asterisk" << "Print";
        QTest::newRow("* is not its key without Shift") << "Ctrl+Alt+*" << "asterisk" << "8";
        QTest::newRow("[") << "Ctrl+Alt+[" << "bracketleft" << "Super_L";
        QTest::newRow("]") << "Ctrl+Alt+]" << "bracketright" << "Menu";
        QTest::newRow(",") << "Ctrl+Alt+," << "comma" << "Print";
        QTest::newRow("\\") << "Ctrl+Alt+\\" << "backslash" << "Super_R";
        QTest::newRow("`") << "Ctrl+Alt+`" << "grave" << "KP_Insert";
        QTest::newRow("=") << "Ctrl+Alt+=" << "equal" << "plus";
        QTest::newRow("+") << "Ctrl+Alt++" << "plus" << "equal";
        QTest::newRow(";") << "Ctrl+Alt+;" << "semicolon" << "colon";
        QTest::newRow("'") << "Ctrl+Alt+'" << "apostrophe" << "quotedbl";
        QTest::newRow("/") << "Ctrl+Alt+/" << "slash" << "question";
    }

    void punctuationGrabsItsCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, other);
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        Receiver r;
        const QKeySequence key(text);
        GlobalShortcutManager::connect(key, &r, SLOT(pressed()));
        QVERIFY(GlobalShortcutManagerProbe::id(key) > 0);

        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+") + other}), 0);
        QTest::qWait(300);
        QCOMPARE(r.presses, 0);
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+") + typed}), 0);
        QTRY_COMPARE(r.presses, 1);
    }

    // Held down for two seconds while the server repeats the key: one trigger.
    // A new press afterwards is one more.
    void heldKeyTriggersOnce()
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        QCOMPARE(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")}), 0);
        Receiver r;
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+F6")), &r, SLOT(pressed()));
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+alt+F6")}), 0);
        QTest::qWait(2000);
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+alt+F6")}), 0);
        QTest::qWait(300);
        QCOMPARE(r.presses, 1);
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F6")}), 0);
        QTRY_COMPARE(r.presses, 2);
    }
};

int main(int argc, char **argv)
{
    return OwnXServer::run<TestX11HotKeys>(argc, argv);
}
#include "tst_x11hotkeys.moc"
