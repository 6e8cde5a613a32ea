// The platform-neutral hot keys: translation of key sequences to the native
// mask and code, ids, and the manager's triggers and bindings.
//
// The native registration is replaced by a recording backend (a seam: on Linux
// there is no RegisterHotKey whose arguments could be watched). It also plays
// "another program" holding a combination, and presses keys by handing the
// hot-key message to the registered window, as the real backends do.
#include "hotkeys/globalshortcutmanager.h"
#include "hotkeys/keytranslation.h"
#include "hotkeys/nativehotkeys.h"

#include <QApplication>
#include <QSet>
#include <QtTest>

// Drives the manager from key text to running slot and watches each stage on the way. connect()
// translates the first chord and asks the recording backend to register it; press() then looks up
// the registration and passes its id to the window's hotKeyMessage(), and a receiver logs the
// slots that ran. The probe reads ids and triggers from inside the manager, so a refused key can
// be told from an unknown one. The tests share one backend and the global nextHotKeyId; init()
// sets both up, and cleanup() clears the manager while that backend is still current.
class GlobalShortcutManagerProbe
{
public:
    // Counts entries, including one whose trigger is null, as disconnect() leaves behind for an
    // unknown key.
    static int triggerCount() { return int(GlobalShortcutManager::instance()->triggers.size()); }
    // Differs from trigger() != nullptr, because an entry can exist with a null trigger.
    static bool hasEntry(const QKeySequence &key) { return GlobalShortcutManager::instance()->triggers.contains(key); }
    static GlobalShortcutManager::KeyTrigger *trigger(const QKeySequence &key)
    {
        // value() gives nullptr for a missing key and inserts nothing, so looking does not change
        // what triggerCount() reports.
        return GlobalShortcutManager::instance()->triggers.value(key);
    }
    static GlobalShortcutManager::KeyTrigger::Impl *impl(const QKeySequence &key)
    {
        GlobalShortcutManager::KeyTrigger *t = trigger(key);
        return t ? t->impl : nullptr;
    }
    // Three outcomes: -1 when there is no trigger, 0 when the trigger exists but nothing was
    // registered, and a positive id when the key is held.
    static int id(const QKeySequence &key)
    {
        GlobalShortcutManager::KeyTrigger::Impl *i = impl(key);
        return i ? i->id : -1;
    }
};

namespace {

class RecordingHotKeys : public NativeHotKeys
{
public:
    // One granted registration. The window pointer is only borrowed; the entry has to be removed
    // through unregisterHotKey() before the window goes.
    struct Registration
    {
        HotKeyWindow *window;
        int id;
        quint32 modifiers;
        quint32 virtualKey;
    };

    bool registerHotKey(HotKeyWindow *window, int id, quint32 modifiers, quint32 virtualKey) override
    {
        // Counted before the refusal below, so failed attempts show too. A count of 0 therefore
        // proves that a key was turned down before the backend was reached.
        ++asked;
        // Only the exact pair is refused: with {3, 0x46} taken, {3, 0x4D} is still granted. A
        // refused pair never enters held, so press() cannot find it either.
        if (taken.contains({modifiers, virtualKey}))
            return false;
        held.append({window, id, modifiers, virtualKey});
        return true;
    }

    void unregisterHotKey(HotKeyWindow *window, int id) override
    {
        // Both window and id must match. The loop ends right after the removal, so the shifted
        // indexes are not used again.
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (held[i].window == window && held[i].id == id) {
                held.removeAt(i);
                return;
            }
        }
        // Reached when nothing matched, for example on a second unregistration or on one for a key
        // that was refused. QFAIL marks the running test as failed and leaves only this function.
        QFAIL("a key was given up that was not held");
    }

    // The key goes to whoever holds the combination, as on a desktop.
    bool press(quint32 modifiers, quint32 virtualKey)
    {
        // as_const keeps the loop from detaching the list. The slots run inside hotKeyMessage(),
        // and the return straight after it means the loop never goes on over a list that a slot
        // may have changed.
        for (const Registration &r : std::as_const(held)) {
            // The mask must be equal, not merely contained: a press with modifiers 1 does not
            // reach a key registered with 3.
            if (r.modifiers == modifiers && r.virtualKey == virtualKey)
                return r.window->hotKeyMessage(r.id);
        }
        return false;
    }

    // In order of registration, which is why tests can take held[0] as the oldest key still held.
    QList<Registration> held;
    QSet<QPair<quint32, quint32>> taken;  // held by another program
    int asked = 0;
};

// Records which of its slots ran, in order.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // A list of names rather than a counter, so that tests can check both the order of the slots
    // and repeated calls.
    QStringList calls;
public slots:
    void switchLumivex() { calls << QStringLiteral("switchLumivex"); }
    void switchMode() { calls << QStringLiteral("switchMode"); }
};

} // namespace

class TestGlobalShortcuts : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and so across all tests; cleanup() must leave it empty for
    // the next one.
    RecordingHotKeys backend;

private slots:
    void init()
    {
        NativeHotKeys::setCurrent(&backend);
        // The counter is global and would otherwise carry on from the previous test, breaking the
        // checks for ids 1 and 2.
        nextHotKeyId = 1;
    }

    void cleanup()
    {
        // Must come before setCurrent(nullptr), so that the keys are given up to the backend that
        // granted them. The tests' local receivers are already destroyed here, so clear() also has
        // to work for triggers without a living receiver.
        GlobalShortcutManager::clear();
        QVERIFY(backend.held.isEmpty());
        backend.taken.clear();
        backend.asked = 0;
        NativeHotKeys::setCurrent(nullptr);
    }

    void modifierTable()
    {
        using namespace HotKeyTranslation;
        // The values are separate bits that are combined by OR: Ctrl+Alt is 2 | 1 = 3, Shift+Meta
        // is 4 | 8 = 12.
        QCOMPARE(nativeModifiers(int(Qt::AltModifier)), 1u);
        QCOMPARE(nativeModifiers(int(Qt::ControlModifier)), 2u);
        QCOMPARE(nativeModifiers(int(Qt::ShiftModifier)), 4u);
        QCOMPARE(nativeModifiers(int(Qt::MetaModifier)), 8u);
        // These two flags add no bit, so a keypad key registers with the same mask as its plain
        // counterpart.
        QCOMPARE(nativeModifiers(int(Qt::KeypadModifier | Qt::GroupSwitchModifier)), 0u);
    }

    // Every pair of the table, looked up through the key code alone.
    void translationTable()
    {
        using namespace HotKeyTranslation;
        int pairs = 0;
        int unregistrable = 0;
        // The table ends with a Key_unknown entry, not with a stored length; the count below
        // checks that this end mark sits where KeyPairCount says.
        for (const KeyPair *p = HotKeyTranslation::keyTable; p->key != Qt::Key_unknown; ++p) {
            // Also catches a key listed twice with different codes, since the lookup can return
            // only one of them.
            QCOMPARE(virtualKeyCode(p->key), p->virtualKey);
            ++pairs;
            unregistrable += p->virtualKey == 0;
        }
        QCOMPARE(pairs, KeyPairCount);
        // Backtab, SysReq, F25 to F35 and the eight keys after them
        QCOMPARE(unregistrable, 21);
        // The function keys are consecutive: F5 is 0x70 + 4 = 0x74 and F24 is 0x70 + 23 = 0x87.
        for (int f = 0; f < 24; ++f)
            QCOMPARE(virtualKeyCode(Qt::Key_F1 + f), quint32(0x70 + f));
        QCOMPARE(virtualKeyCode(Qt::Key_unknown), 0u);
        // A key that is missing and a key listed with code 0 give the same answer, so callers need
        // only test for 0.
        QCOMPARE(virtualKeyCode(Qt::Key_VolumeUp), 0u);  // not in the table at all
    }

    // Every printable character that is no letter, digit or blank stands for
    // the key that types it: its keysym (the character's code), and the OEM
    // code where Windows gives the key one.
    void punctuationKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("virtualKey");
        QTest::addColumn<uint>("keysym");
        QTest::newRow(".") << "." << 0xBEu << uint('.');
        QTest::newRow(",") << "," << 0xBCu << uint(',');
        QTest::newRow("-") << "-" << 0xBDu << uint('-');
        QTest::newRow("=") << "=" << 0xBBu << uint('=');
        QTest::newRow("[") << "[" << 0xDBu << uint('[');
        QTest::newRow("]") << "]" << 0xDDu << uint(']');
        QTest::newRow(";") << ";" << 0xBAu << uint(';');
        QTest::newRow("'") << "'" << 0xDEu << uint('\'');
        QTest::newRow("/") << "/" << 0xBFu << uint('/');
        QTest::newRow("\\") << "\\" << 0xDCu << uint('\\');
        QTest::newRow("`") << "`" << 0xC0u << uint('`');
        QTest::newRow("*") << "*" << 0x6Au << uint('*');
        QTest::newRow("+") << "+" << 0x6Bu << uint('+');
        // No virtual key code, yet a keysym: the two fields are filled independently, and a 0 in
        // one says nothing about the other.
        QTest::newRow("?") << "?" << 0u << uint('?');
        QTest::newRow("~") << "~" << 0u << uint('~');
        // The two codes differ in case: the virtual key is that of the capital, 0x51, the keysym
        // that of the small letter.
        QTest::newRow("letter: the small one's keysym") << "Q" << 0x51u << uint('q');
        QTest::newRow("digit") << "7" << 0x37u << uint('7');
        QTest::newRow("space") << "Space" << 0x20u << uint(' ');
        QTest::newRow("not a character") << "F5" << 0x74u << 0u;
        QTest::newRow("no key at all") << "Frobnicate" << 0u << 0u;
    }

    void punctuationKeys()
    {
        QFETCH(QString, text);
        QFETCH(uint, virtualKey);
        QFETCH(uint, keysym);
        const QKeySequence key(text);
        // Only the first chord counts. An empty sequence has none, so 0 is looked up instead.
        const int combined = key.isEmpty() ? 0 : key[0].toCombined();
        const HotKeyTranslation::NativeKey native = HotKeyTranslation::nativeKey(combined);
        QCOMPARE(native.virtualKey, quint32(virtualKey));
        QCOMPARE(native.keysym, quint32(keysym));
        // virtualKeyCode() and nativeKey() must agree on the same input, modifiers included.
        QCOMPARE(HotKeyTranslation::virtualKeyCode(combined), quint32(virtualKey));
    }

    void registration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("registered");
        // In rows with registered set to false, this column and the next are fillers;
        // registration() returns before comparing them.
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<uint>("virtualKey");

        QTest::newRow("on/off default") << "Ctrl+Alt+F" << true << 3u << 0x46u;
        QTest::newRow("mode default") << "Ctrl+Alt+M" << true << 3u << 0x4Du;
        QTest::newRow("bare F5") << "F5" << true << 0u << 0x74u;
        QTest::newRow("Shift and Meta, F24") << "Shift+Meta+F24" << true << 12u << 0x87u;
        QTest::newRow("Ctrl+Shift+Z") << "Ctrl+Shift+Z" << true << 6u << 0x5Au;
        QTest::newRow("digit") << "Ctrl+1" << true << 2u << 0x31u;
        QTest::newRow("space") << "Alt+Space" << true << 1u << 0x20u;
        // Gives the same pair as Ctrl+5 would, because the keypad flag is dropped from the mask.
        QTest::newRow("keypad flag ignored") << "Ctrl+Num+5" << true << 2u << 0x35u;
        QTest::newRow("Escape") << "Alt+Esc" << true << 1u << 0x1Bu;
        // Return and Enter are two keys to Qt but share the code 0x0D, so this row and the next
        // ask for one and the same native combination.
        QTest::newRow("Return") << "Ctrl+Return" << true << 2u << 0x0Du;
        QTest::newRow("Enter") << "Ctrl+Enter" << true << 2u << 0x0Du;
        QTest::newRow("Delete") << "Ctrl+Del" << true << 2u << 0x2Eu;
        QTest::newRow("Page up") << "Ctrl+PgUp" << true << 2u << 0x21u;
        QTest::newRow("Down") << "Meta+Down" << true << 8u << 0x28u;
        QTest::newRow("Print") << "Meta+Print" << true << 8u << 0x2Au;
        QTest::newRow("NumLock") << "Ctrl+NumLock" << true << 2u << 0x90u;
        QTest::newRow("two chords: the first") << "Ctrl+A, Ctrl+B" << true << 2u << 0x41u;
        // Punctuation: the OEM codes, never the code that shares the number
        // (".", 0x2E, would be Delete; "-" Insert, "*" Print, "[" the left Windows key).
        QTest::newRow("period") << "Ctrl+Alt+." << true << 3u << 0xBEu;
        QTest::newRow("minus") << "Ctrl+Alt+-" << true << 3u << 0xBDu;
        QTest::newRow("asterisk") << "Ctrl+Alt+*" << true << 3u << 0x6Au;
        QTest::newRow("left bracket") << "Ctrl+Alt+[" << true << 3u << 0xDBu;
        QTest::newRow("comma") << "Ctrl+Alt+," << true << 3u << 0xBCu;
        QTest::newRow("plus") << "Ctrl+Alt++" << true << 3u << 0x6Bu;
        QTest::newRow("shifted character, no key of its own") << "Ctrl+Alt+!" << false << 0u << 0u;
        QTest::newRow("Menu") << "Ctrl+Menu" << false << 0u << 0u;
        QTest::newRow("F30") << "F30" << false << 0u << 0u;
        QTest::newRow("F25") << "Ctrl+Alt+F25" << false << 0u << 0u;
        QTest::newRow("Backtab") << "Backtab" << false << 0u << 0u;
        QTest::newRow("SysReq") << "SysReq" << false << 0u << 0u;
        QTest::newRow("Help") << "Help" << false << 0u << 0u;
        // Even the empty sequence gets a trigger, stored under the empty key.
        QTest::newRow("empty text") << "" << false << 0u << 0u;
        QTest::newRow("no such key") << "Ctrl+Alt+Frobnicate" << false << 0u << 0u;
    }

    void registration()
    {
        QFETCH(QString, text);
        QFETCH(bool, registered);
        QFETCH(uint, modifiers);
        QFETCH(uint, virtualKey);

        // A start other than 1 shows that the id is taken from the counter and is not a constant.
        nextHotKeyId = 7;
        Receiver receiver;
        const QKeySequence key(text);
        GlobalShortcutManager::connect(key, &receiver, SLOT(switchLumivex()));

        // The trigger exists either way; a key that cannot be had never fires.
        QCOMPARE(GlobalShortcutManagerProbe::triggerCount(), 1);
        QVERIFY(GlobalShortcutManagerProbe::trigger(key));
        if (!registered) {
            // An untranslatable key is turned down before the backend is asked, and the checks
            // below show that it uses up no id.
            QCOMPARE(backend.asked, 0);
            QCOMPARE(GlobalShortcutManagerProbe::id(key), 0);
            QCOMPARE(nextHotKeyId, 7);
            return;
        }
        // Guards the indexing below: QCOMPARE leaves the test on a mismatch, so held[0] is not
        // read from an empty list.
        QCOMPARE(backend.held.size(), 1);
        QCOMPARE(backend.held[0].modifiers, quint32(modifiers));
        QCOMPARE(backend.held[0].virtualKey, quint32(virtualKey));
        QCOMPARE(backend.held[0].id, 7);
        QCOMPARE(GlobalShortcutManagerProbe::id(key), 7);
        // The counter moves on only after a success, here from 7 to 8.
        QCOMPARE(nextHotKeyId, 8);

        QVERIFY(backend.press(modifiers, virtualKey));
        QCOMPARE(receiver.calls, QStringList{QStringLiteral("switchLumivex")});
    }

    // Ids follow the order of the connect() calls.
    void defaultsGetIdsOneAndTwo()
    {
        Receiver window;
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Alt+F")), &window, SLOT(switchLumivex()));
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Alt+M")), &window, SLOT(switchMode()));
        QCOMPARE(GlobalShortcutManagerProbe::id(QKeySequence(QStringLiteral("Ctrl+Alt+F"))), 1);
        QCOMPARE(GlobalShortcutManagerProbe::id(QKeySequence(QStringLiteral("Ctrl+Alt+M"))), 2);
        QCOMPARE(nextHotKeyId, 3);

        // Pressed in the reverse order of registration, so the log shows that each id leads to its
        // own slot.
        QVERIFY(backend.press(3, 0x4D));
        QVERIFY(backend.press(3, 0x46));
        QCOMPARE(window.calls, (QStringList{QStringLiteral("switchMode"), QStringLiteral("switchLumivex")}));
    }

    // Another program holds Ctrl+Alt+F: that key stays inactive, the program
    // runs on, and the mode key gets the first id.
    void takenKeyUsesNoId()
    {
        backend.taken.insert({3, 0x46});
        Receiver window;
        const QKeySequence onOff(QStringLiteral("Ctrl+Alt+F"));
        GlobalShortcutManager::connect(onOff, &window, SLOT(switchLumivex()));
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Alt+M")), &window, SLOT(switchMode()));

        QCOMPARE(GlobalShortcutManagerProbe::id(onOff), 0);
        QCOMPARE(GlobalShortcutManagerProbe::id(QKeySequence(QStringLiteral("Ctrl+Alt+M"))), 1);
        QCOMPARE(nextHotKeyId, 2);
        QVERIFY(!backend.press(3, 0x46));
        // Id 0 stands for "nothing registered" and never matches a message.
        QVERIFY(!GlobalShortcutManagerProbe::impl(onOff)->hotKeyMessage(0));
        QCOMPARE(window.calls, QStringList());
    }

    // The second connect() joins the existing trigger instead of registering again, and the
    // duplicate connection is kept, so one press runs the slot twice.
    void sameSlotTwiceRunsTwice()
    {
        Receiver window;
        const QKeySequence key(QStringLiteral("Ctrl+Alt+F"));
        GlobalShortcutManager::connect(key, &window, SLOT(switchLumivex()));
        GlobalShortcutManager::connect(key, &window, SLOT(switchLumivex()));

        QCOMPARE(GlobalShortcutManagerProbe::triggerCount(), 1);
        QCOMPARE(backend.held.size(), 1);
        QCOMPARE(nextHotKeyId, 2);
        QVERIFY(backend.press(3, 0x46));
        QCOMPARE(window.calls.size(), 2);
    }

    // Both line edits holding the same text: one registration, and each press
    // switches the lights and then the mode.
    void oneKeyForBothSlots()
    {
        Receiver window;
        const QKeySequence key(QStringLiteral("Ctrl+Alt+F"));
        GlobalShortcutManager::connect(key, &window, SLOT(switchLumivex()));
        GlobalShortcutManager::connect(key, &window, SLOT(switchMode()));

        QCOMPARE(backend.held.size(), 1);
        QVERIFY(backend.press(3, 0x46));
        // Qt runs the slots of a signal in the order they were connected.
        QCOMPARE(window.calls, (QStringList{QStringLiteral("switchLumivex"), QStringLiteral("switchMode")}));
    }

    void hotKeyMessageOnlyForItsId()
    {
        Receiver window;
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("F5")), &window, SLOT(switchLumivex()));
        NativeHotKeys::HotKeyWindow *impl = backend.held.at(0).window;
        QVERIFY(!impl->hotKeyMessage(0));
        // 2 is the next free id, which no key has been given yet.
        QVERIFY(!impl->hotKeyMessage(2));
        QVERIFY(window.calls.isEmpty());
        QVERIFY(impl->hotKeyMessage(1));
        QCOMPARE(window.calls.size(), 1);
        // The native window exists only for its handle.
        QVERIFY(!impl->isVisible());
        QVERIFY(!impl->parent());
    }

    void disconnect()
    {
        Receiver window;
        const QKeySequence key(QStringLiteral("Ctrl+Alt+F"));
        GlobalShortcutManager::connect(key, &window, SLOT(switchLumivex()));
        GlobalShortcutManager::connect(key, &window, SLOT(switchMode()));

        // Removes one slot only; the trigger and its registration stay while another slot is
        // connected.
        GlobalShortcutManager::disconnect(key, &window, SLOT(switchLumivex()));
        QCOMPARE(backend.held.size(), 1);
        QVERIFY(backend.press(3, 0x46));
        QCOMPARE(window.calls, QStringList{QStringLiteral("switchMode")});

        // The last receiver gone: the trigger goes and gives up the key.
        GlobalShortcutManager::disconnect(key, &window, SLOT(switchMode()));
        QVERIFY(backend.held.isEmpty());
        // The whole entry is gone, unlike the null entry that the unknown key leaves below.
        QVERIFY(!GlobalShortcutManagerProbe::hasEntry(key));

        // An unknown key leaves an empty entry; connecting to it later still works.
        const QKeySequence other(QStringLiteral("Ctrl+Alt+G"));
        GlobalShortcutManager::disconnect(other, &window, SLOT(switchMode()));
        QVERIFY(GlobalShortcutManagerProbe::hasEntry(other));
        QVERIFY(!GlobalShortcutManagerProbe::trigger(other));
        GlobalShortcutManager::connect(other, &window, SLOT(switchMode()));
        QCOMPARE(backend.held.size(), 1);
        QCOMPARE(backend.held[0].id, 2);  // ids are never reused
    }

    void receiverGoneBeforeManager()
    {
        const QKeySequence key(QStringLiteral("Ctrl+Alt+F"));
        {
            // The inner block destroys the receiver before the press, and Qt drops its connections
            // by itself.
            Receiver window;
            GlobalShortcutManager::connect(key, &window, SLOT(switchLumivex()));
        }
        // The registration stays until the manager goes; a press calls nothing.
        QCOMPARE(backend.held.size(), 1);
        // Still true: the result tells that the id matched, not that a slot ran.
        QVERIFY(backend.press(3, 0x46));
    }

    void clearGivesUpEveryKey()
    {
        Receiver window;
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Alt+F")), &window, SLOT(switchLumivex()));
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Ctrl+Alt+M")), &window, SLOT(switchMode()));
        // Has no native code, so it adds a trigger but no registration. clear() must drop it
        // without an unregister call, which would end in the backend's QFAIL.
        GlobalShortcutManager::connect(QKeySequence(QStringLiteral("Menu")), &window, SLOT(switchMode()));
        QCOMPARE(backend.held.size(), 2);
        GlobalShortcutManager::clear();
        QVERIFY(backend.held.isEmpty());
        // The probe goes through instance() again, so this also shows that the manager can be used
        // after clear().
        QCOMPARE(GlobalShortcutManagerProbe::triggerCount(), 0);
        QVERIFY(!backend.press(3, 0x46));
        QVERIFY(window.calls.isEmpty());
    }

    void oneManagerOwnedByTheApplication()
    {
        GlobalShortcutManager *manager = GlobalShortcutManager::instance();
        QCOMPARE(GlobalShortcutManager::instance(), manager);
        // As a child of the application object the manager is deleted along with it, if clear()
        // has not been called before.
        QCOMPARE(manager->parent(), QCoreApplication::instance());
    }

    // Without X (this test runs on the offscreen platform) the platform's own
    // backend turns every registration down, quietly.
    void platformBackendWithoutX()
    {
        // Has to happen before connect(), which is when the key is registered.
        NativeHotKeys::setCurrent(nullptr);
        Receiver window;
        const QKeySequence key(QStringLiteral("Ctrl+Alt+F"));
        GlobalShortcutManager::connect(key, &window, SLOT(switchLumivex()));
        QCOMPARE(GlobalShortcutManagerProbe::id(key), 0);
        QCOMPARE(nextHotKeyId, 1);
        // Comes before the recording backend is put back, so the trigger goes while the backend
        // that refused it is still current.
        GlobalShortcutManager::clear();
        NativeHotKeys::setCurrent(&backend);
    }
};

// Creates the application object before any test runs; the manager needs it as its parent. The
// include below is needed because the Q_OBJECT classes are defined in this .cpp and not in a
// header.
QTEST_MAIN(TestGlobalShortcuts)
#include "tst_globalshortcuts.moc"
