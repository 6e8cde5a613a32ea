// The names of the line parameters, the values behind the hardware panel's
// combos, and the exact text of every diagnostic line of the device link.
#include "device/devicereport.h"
#include "device/deviceframe.h"
#include "device/serialdeviceenumerator.h"
#include "device/serialnames.h"

#include <QtTest>

using namespace SerialNames;

namespace {
// Turns a report into plain strings in their order, so that one QCOMPARE checks the number of
// lines, their order and their text, and a failure points at the first line that differs.
QStringList texts(const QList<DebugLine> &lines)
{
    QStringList out;
    for (const DebugLine &l : lines)
        out << l.text();
    return out;
}
} // namespace

// Checks the fixed tables and texts around the serial link by calling conversion functions
// directly, without opening a port. Most tests are a pair: a _data() function fills a table and
// the function of the same name runs once per row. Some rows hold inputs and leave the call to the
// test, others hold a result already computed while the table was filled. The whole reports and
// the frame bytes are built and compared in a single function each.
class TestDeviceTexts : public QObject
{
    Q_OBJECT

private slots:
    // The rate column is qint32, the type the test fetches; the rows take both ends of the named
    // range, rates inside it and values without a name.
    void baudRateNames_data()
    {
        QTest::addColumn<qint32>("rate");
        QTest::addColumn<QString>("name");
        QTest::newRow("lowest named") << 110 << "110 baud";
        QTest::newRow("115200") << 115200 << "115200 baud";
        QTest::newRow("14400, not on the panel") << 14400 << "14400 baud";
        QTest::newRow("56000") << 56000 << "56000 baud";
        QTest::newRow("highest named") << 4000000 << "4000000 baud";
        // One above a named rate: the lookup must match exactly and not settle for the nearest
        // rate, so 115201 has no name although 115200 has.
        QTest::newRow("between two named rates") << 115201 << "Undefined baud";
        QTest::newRow("common but unnamed 31250") << 31250 << "Undefined baud";
        QTest::newRow("zero") << 0 << "Undefined baud";
        QTest::newRow("unknown (-1)") << -1 << "Undefined baud";
    }

    void baudRateNames()
    {
        QFETCH(qint32, rate);
        QFETCH(QString, name);
        QCOMPARE(baudRateName(rate), name);
    }

    // The functions under test take different enum types, so each row calls its own function and
    // stores the returned string. The calls thus run while the table is filled, before
    // otherNames() sees the first row.
    void otherNames_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("name");
        QTest::newRow("5 data bits") << dataBitsName(5) << "5 bit";
        QTest::newRow("8 data bits") << dataBitsName(8) << "8 bit";
        // 4 and 9 are the neighbours just outside the named range of 5 to 8 bits.
        QTest::newRow("4 data bits") << dataBitsName(4) << "Undefined data bits";
        QTest::newRow("9 data bits") << dataBitsName(9) << "Undefined data bits";
        QTest::newRow("no parity") << parityName(QSerialPort::NoParity) << "None";
        QTest::newRow("odd") << parityName(QSerialPort::OddParity) << "Odd";
        QTest::newRow("even") << parityName(QSerialPort::EvenParity) << "Even";
        QTest::newRow("mark") << parityName(QSerialPort::MarkParity) << "Mark";
        QTest::newRow("space") << parityName(QSerialPort::SpaceParity) << "Space";
        // Qt's parity values jump from 0 to 2, so 1 lies in a gap inside the range. A lookup that
        // checked just the lowest and highest value would miss it.
        QTest::newRow("parity 1 (no such)") << parityName(QSerialPort::Parity(1)) << "Undefined parity";
        QTest::newRow("one stop bit") << stopBitsName(QSerialPort::OneStop) << "1";
        // The enum value of OneAndHalfStop is 3, so the name cannot be had by printing the number.
        QTest::newRow("one and a half") << stopBitsName(QSerialPort::OneAndHalfStop) << "1.5";
        QTest::newRow("two stop bits") << stopBitsName(QSerialPort::TwoStop) << "2";
        QTest::newRow("stop bits 0 (no such)") << stopBitsName(QSerialPort::StopBits(0)) << "Undefined stop bits";
        QTest::newRow("no flow control") << flowName(QSerialPort::NoFlowControl) << "Disable";
        QTest::newRow("hardware flow") << flowName(QSerialPort::HardwareControl) << "Hardware";
        QTest::newRow("software flow") << flowName(QSerialPort::SoftwareControl) << "Xon/Xoff";
        QTest::newRow("flow 3 (no such)") << flowName(QSerialPort::FlowControl(3)) << "Undefined flow";
        QTest::newRow("not open") << openModeName(QIODevice::NotOpen) << "NotOpen";
        QTest::newRow("read only") << openModeName(QIODevice::ReadOnly) << "ReadOnly";
        QTest::newRow("write only") << openModeName(QIODevice::WriteOnly) << "WriteOnly";
        QTest::newRow("read and write") << openModeName(QIODevice::ReadWrite) << "ReadWrite";
        // An extra flag beside the direction must not change the name: WriteOnly with Unbuffered
        // still reads "WriteOnly".
        QTest::newRow("write only, unbuffered") << openModeName(QIODevice::WriteOnly | QIODevice::Unbuffered)
                                                << "WriteOnly";
    }

    void otherNames()
    {
        QFETCH(QString, got);
        QFETCH(QString, name);
        QCOMPARE(got, name);
    }

    // The reverse of flowName(), for the three names it gives to real flow settings. In refused
    // rows the flow of -1 is a filler that is not compared.
    void flowByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("flow");
        QTest::newRow("Disable") << "Disable" << true << int(QSerialPort::NoFlowControl);
        QTest::newRow("Hardware") << "Hardware" << true << int(QSerialPort::HardwareControl);
        QTest::newRow("Xon/Xoff") << "Xon/Xoff" << true << int(QSerialPort::SoftwareControl);
        QTest::newRow("empty (no current item)") << "" << false << -1;
        // The panel shows other words than the port layer uses: "X-On/X-Off" against "Xon/Xoff",
        // and "None" against "Disable". Panel text passed straight in must be refused, which is
        // why flowNameAt() translates by position.
        QTest::newRow("the panel's text, not a flow name") << "X-On/X-Off" << false << -1;
        QTest::newRow("None is the panel's, not the port's") << "None" << false << -1;
        QTest::newRow("case matters") << "disable" << false << -1;
        QTest::newRow("undefined name") << "Undefined flow" << false << -1;
    }

    void flowByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(int, flow);
        // Starts from a value that no row expects. If a name were accepted without the result
        // being written, the 3 would remain and the comparison below would fail.
        QSerialPort::FlowControl got = QSerialPort::FlowControl(3);
        QCOMPARE(flowFromName(name, &got), accepted);
        // For a refused name the return value alone counts; what is left in the result is not laid
        // down here.
        if (accepted)
            QCOMPARE(int(got), flow);
    }

    // Each position of a panel combo stands for one value; -1 (no current item)
    // and positions past the end stand for none.
    void panelPositions_data()
    {
        // The combo column picks the function that panelPositions() calls, so the four combos can
        // share one table.
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<int>("value");
        QTest::newRow("baud 300") << "baud" << 0 << true << 300;
        // The dots in the row names are thousands separators as in "1.200"; the value itself is
        // 1200 baud.
        QTest::newRow("baud 1.200") << "baud" << 2 << true << 1200;
        QTest::newRow("baud 57.600") << "baud" << 8 << true << 57600;
        QTest::newRow("baud 115.200") << "baud" << 9 << true << 115200;
        QTest::newRow("baud 921.600") << "baud" << 12 << true << 921600;
        // Position 12 is the last rate, so 13 is the first one past the end and must be refused.
        QTest::newRow("baud past the end") << "baud" << 13 << false << 0;
        QTest::newRow("baud none") << "baud" << -1 << false << 0;
        // The list begins at 7 bits although dataBitsName() also knows 5 and 6, so position 0
        // means 7 and position 1 means 8.
        QTest::newRow("7 bits") << "data" << 0 << true << 7;
        QTest::newRow("8 bits") << "data" << 1 << true << 8;
        QTest::newRow("data none") << "data" << -1 << false << 0;
        QTest::newRow("parity None") << "parity" << 0 << true << int(QSerialPort::NoParity);
        // Positions do not follow Qt's numbers: Odd is at position 1 but has the value 3, Even is
        // at 2 and has the value 2. Casting the position to the enum would therefore set a wrong
        // parity.
        QTest::newRow("parity Odd") << "parity" << 1 << true << int(QSerialPort::OddParity);
        QTest::newRow("parity Even") << "parity" << 2 << true << int(QSerialPort::EvenParity);
        QTest::newRow("parity Mark") << "parity" << 3 << true << int(QSerialPort::MarkParity);
        QTest::newRow("parity Space") << "parity" << 4 << true << int(QSerialPort::SpaceParity);
        QTest::newRow("parity none") << "parity" << -1 << false << 0;
        QTest::newRow("1 bit") << "stop" << 0 << true << int(QSerialPort::OneStop);
        // Position 1 is two stop bits; one and a half has a name but no place in this list, so
        // position 2 is already past the end.
        QTest::newRow("2 bits") << "stop" << 1 << true << int(QSerialPort::TwoStop);
        QTest::newRow("stop past the end") << "stop" << 2 << false << 0;
    }

    void panelPositions()
    {
        QFETCH(QString, combo);
        QFETCH(int, index);
        QFETCH(bool, defined);
        QFETCH(int, value);
        // Both start as "nothing found". Each branch below has its own variable because the
        // functions write through pointers to different types; the result is then widened to int
        // for one common comparison.
        bool got = false;
        int gotValue = 0;
        if (combo == "baud") {
            qint32 r = 0;
            got = baudRateAt(index, &r);
            gotValue = r;
        } else if (combo == "data") {
            QSerialPort::DataBits b = QSerialPort::Data5;
            got = dataBitsAt(index, &b);
            gotValue = b;
        } else if (combo == "parity") {
            QSerialPort::Parity p = QSerialPort::NoParity;
            got = parityAt(index, &p);
            gotValue = p;
        } else {
            // This branch takes "stop" and whatever the tests above did not match, so a further
            // combo in the table needs a branch of its own.
            QSerialPort::StopBits s = QSerialPort::OneStop;
            got = stopBitsAt(index, &s);
            gotValue = s;
        }
        QCOMPARE(got, defined);
        // The value 0 in undefined rows is a filler, and for parity it would even equal NoParity,
        // so it is compared just where the position is defined.
        if (defined)
            QCOMPARE(gotValue, value);
    }

    // This lookup gives a name instead of an enum value, in the spelling that flowFromName()
    // accepts. A position outside 0 to 2 gives an empty name, which flowFromName() refuses.
    void flowPositions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("None") << 0 << "Disable";
        QTest::newRow("Hardware") << 1 << "Hardware";
        QTest::newRow("X-On/X-Off") << 2 << "Xon/Xoff";
        QTest::newRow("no current item") << -1 << "";
        QTest::newRow("past the end") << 3 << "";
    }

    void flowPositions()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(flowNameAt(index), name);
    }

    // The texts must match to the character, including doubled spaces and the space at the end.
    // Raw strings keep the inner quotes readable; take care that an editor does not tidy the
    // blanks.
    void lines_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("text");
        QTest::newRow("opened") << DeviceReport::opened("COM1", "WriteOnly").text()
                                << R"(Serial device  "COM1"  open in  OpenMode( "WriteOnly" ) )";
        // An empty device name still prints its pair of quotes, so the line keeps its shape.
        QTest::newRow("open failed, no name") << DeviceReport::openFailed("").text()
                                              << R"(Error opened serial device  "" )";
        QTest::newRow("open failed") << DeviceReport::openFailed("ttyV0").text()
                                     << R"(Error opened serial device  "ttyV0" )";
        QTest::newRow("baud refused") << DeviceReport::baudRateRefused(115200).text()
                                      << R"(Set baud rate  BaudRate( "115200" )  error. )";
        QTest::newRow("data bits refused") << DeviceReport::dataBitsRefused(7).text()
                                           << R"(Set data bits  DataBits( "7" )  error. )";
        // The report takes the enum and prints its name, so this line also depends on
        // parityName()'s wording; the stop bits rows below work the same way.
        QTest::newRow("parity refused") << DeviceReport::parityRefused(QSerialPort::EvenParity).text()
                                        << R"(Set parity  Parity( "Even" )  error. )";
        QTest::newRow("odd parity refused") << DeviceReport::parityRefused(QSerialPort::OddParity).text()
                                            << R"(Set parity  Parity( "Odd" )  error. )";
        QTest::newRow("stop bits refused") << DeviceReport::stopBitsRefused(QSerialPort::TwoStop).text()
                                           << R"(Set stop bits  StopBits( "2" )  error. )";
        QTest::newRow("1.5 stop bits refused") << DeviceReport::stopBitsRefused(QSerialPort::OneAndHalfStop).text()
                                               << R"(Set stop bits  StopBits( "1.5" )  error. )";
        QTest::newRow("flow refused") << DeviceReport::flowRefused("Hardware").text()
                                      << R"(Set flow  "Hardware"  error. )";
        QTest::newRow("empty flow refused") << DeviceReport::flowRefused("").text() << R"(Set flow  ""  error. )";
        // This line has a single space before "lost" and after the colon, unlike the doubled
        // spaces in the lines above.
        QTest::newRow("device lost") << DeviceReport::deviceLost("ttyV0", "Input/output error").text()
                                     << R"(Serial device  "ttyV0" lost, port closed: "Input/output error" )";
        // Written as an ordinary string because the text starts with a real line break, which a
        // raw string would keep as a backslash and an n.
        QTest::newRow("one port") << DeviceReport::allDevices({"COM1"}).text()
                                  << "\n ===> All devices:  (\"COM1\") ";
        QTest::newRow("several ports") << DeviceReport::allDevices({"COM10", "COM2"}).text()
                                       << "\n ===> All devices:  (\"COM10\", \"COM2\") ";
        // An empty list keeps its parentheses, so the line still shows that the ports were listed
        // and none was found.
        QTest::newRow("no port left") << DeviceReport::allDevices({}).text() << "\n ===> All devices:  () ";
    }

    void lines()
    {
        QFETCH(QString, got);
        QFETCH(QString, text);
        QCOMPARE(got, text);
    }

    // The parameters arrive as finished names, so this checks the labels, their padding and the
    // order of the lines, not the naming.
    void parameterReport()
    {
        SerialParameters p;
        p.deviceName = "ttyV0";
        p.baudRate = "115200 baud";
        p.dataBits = "8 bit";
        p.parity = "None";
        p.stopBits = "1.5";
        p.flow = "Xon/Xoff";
        // The one number among the fields: it prints without quotes, and 0 is printed like any
        // other value.
        p.charIntervalTimeoutMs = 0;
        const QStringList expected = {
            "= New parameters = ",
            R"(Device name            :  "ttyV0" )",
            R"(Baud rate              :  "115200 baud" )",
            R"(Data bits              :  "8 bit" )",
            R"(Parity                 :  "None" )",
            R"(Stop bits              :  "1.5" )",
            R"(Flow                   :  "Xon/Xoff" )",
            "Char timeout, msec     :  0 ",
        };
        // The title is passed without the space that ends the first expected line; the report adds
        // it.
        QCOMPARE(texts(DeviceReport::parameters("= New parameters =", p)), expected);
    }

    // Fields that are not set here, such as driver and bus, must still appear with an empty pair
    // of quotes. The report thus has the same lines for a port that tells little about itself.
    void portDump()
    {
        PortDetails d;
        d.name = "COM3";
        d.description = "USB Serial Port";
        d.friendlyName = "USB Serial Port (COM3)";
        d.hardwareID = QStringList{"usb:v0403p6001", "usb:v0403"};
        d.productID = "6001";
        d.vendorID = "0403";
        d.shortName = "COM3";
        d.exists = true;
        d.busy = false;
        // The order is that of the report, not of the assignments above. The friendly name
        // contains a closing parenthesis followed by a quote, which would end a plain raw string
        // early, hence the x in its delimiter.
        const QStringList expected = {
            "\n <<< info about:  \"COM3\"  >>> ",
            R"(-> description  :  "USB Serial Port" )",
            R"(-> driver       :  "" )",
            R"x(-> friendlyName :  "USB Serial Port (COM3)" )x",
            R"x(-> hardwareID   :  ("usb:v0403p6001", "usb:v0403") )x",
            R"(-> locationInfo :  "" )",
            R"(-> manufacturer :  "" )",
            R"(-> productID    :  "6001" )",
            R"(-> service      :  "" )",
            R"(-> shortName    :  "COM3" )",
            R"(-> subSystem    :  "" )",
            R"(-> systemPath   :  "" )",
            R"(-> vendorID     :  "0403" )",
            R"(-> revision     :  "" )",
            R"(-> bus          :  "" )",
            "-> is exists    :  true ",
            "-> is busy      :  false ",
        };
        QCOMPARE(texts(DeviceReport::portInfo(d)), expected);
    }

    // The count is rounded up to whole triplets: 24 channels give 8, while 25 give 9, the last of
    // them carrying one wanted channel and two more.
    void frameSizes_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("triplets");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("4") << 4 << 2;
        QTest::newRow("24") << 24 << 8;
        QTest::newRow("25: the last triplet goes whole") << 25 << 9;
        QTest::newRow("42") << 42 << 14;
    }

    void frameSizes()
    {
        QFETCH(int, channels);
        QFETCH(int, triplets);
        QCOMPARE(DeviceFrame::tripletCount(channels), triplets);
        // One start byte and three bytes per triplet: 24 channels make 1 + 3 * 8 = 25 bytes, and
        // 25 channels make 1 + 3 * 9 = 28.
        QCOMPARE(DeviceFrame::frameLength(channels), 1 + 3 * triplets);
    }

    void frameBytes()
    {
        // The buffer is filled beforehand to show that start() drops the old content. Without
        // that, a reused buffer would send the previous frame again in front of the new one.
        QByteArray frame("left over from the last run");
        DeviceFrame::start(frame);
        DeviceFrame::appendTriplet(frame, 255, 0, 128);
        DeviceFrame::appendTriplet(frame, 1, 255, 254);
        // fromHex() skips the spaces, which here separate the start byte from the two triplets.
        // The colour bytes follow in the order given, and 255 goes out unchanged, so the start
        // byte's value can also occur inside a frame.
        QCOMPARE(frame, QByteArray::fromHex("ff ff0080 01fffe"));
    }

    // A target counts as a pseudo-terminal when, once resolved, it is a number directly below
    // /dev/pts.
    void pseudoTerminalTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isPty");
        QTest::newRow("socat's link") << "/dev/pts/3" << true;
        QTest::newRow("two digits") << "/dev/pts/12" << true;
        // A link in /dev may hold a relative target, which is read from /dev: "pts/4" means
        // /dev/pts/4, and "ttyS0" further down means /dev/ttyS0.
        QTest::newRow("relative to /dev") << "pts/4" << true;
        // The dots must be resolved before the comparison; a mere check of how the text begins
        // would miss this one.
        QTest::newRow("roundabout but a pty") << "/dev/../dev/pts/5" << true;
        // It lies in the right folder but its name is not a number, so the folder alone does not
        // decide.
        QTest::newRow("the multiplexer") << "/dev/pts/ptmx" << false;
        QTest::newRow("the pts folder") << "/dev/pts" << false;
        QTest::newRow("below a pty") << "/dev/pts/3/x" << false;
        QTest::newRow("a real port") << "/dev/ttyS0" << false;
        QTest::newRow("the console's alias") << "ttyS0" << false;
        QTest::newRow("null device") << "/dev/null" << false;
        QTest::newRow("a pts elsewhere") << "/tmp/pts/3" << false;
        QTest::newRow("empty") << "" << false;
    }

    void pseudoTerminalTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, isPty);
        // The test creates none of these devices, so the answer has to come from the path's text
        // and not from what exists on the machine.
        QCOMPARE(SerialDeviceEnumerator::isPseudoTerminalTarget(target), isPty);
    }

    // The name is "LCK.." and the device path without a leading /dev/, with the remaining slashes
    // turned into underscores so that it stays one file name: /dev/pts/3 gives LCK..pts_3.
    void lockFileNames_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("lock");
        QTest::newRow("port in /dev") << "/dev/ttyUSB0" << "LCK..ttyUSB0";
        QTest::newRow("link in /dev") << "/dev/ttyV0" << "LCK..ttyV0";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3" << "LCK..pts_3";
        // Outside /dev nothing is cut off, so the leading slash becomes an underscore too and the
        // name starts with "LCK.._".
        QTest::newRow("outside /dev") << "/tmp/ttyX" << "LCK.._tmp_ttyX";
    }

    void lockFileNames()
    {
        QFETCH(QString, device);
        QFETCH(QString, lock);
        QCOMPARE(SerialDeviceEnumerator::lockFileName(device), lock);
    }
};

// No application object is created, so the functions tested here must work without one and without
// an event loop.
QTEST_APPLESS_MAIN(TestDeviceTexts)
#include "tst_devicetexts.moc"
