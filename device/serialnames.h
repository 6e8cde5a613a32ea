// The names by which the port reports its line parameters, and the values that
// the positions of the hardware panel's combos stand for.
//
// The names are what the diagnostics print ("115200 baud", "8 bit", "Odd",
// "1.5", "Xon/Xoff", "WriteOnly"); a value outside the tables gets the
// "Undefined ..." name of its kind, so a port that comes up with an odd rate
// still gives a readable report.
#ifndef LUMIVEX_SERIALNAMES_H
#define LUMIVEX_SERIALNAMES_H

#include <QIODevice>
#include <QSerialPort>
#include <QString>

namespace SerialNames {

QString baudRateName(qint32 rate);
QString dataBitsName(int bits);
QString parityName(QSerialPort::Parity parity);
QString stopBitsName(QSerialPort::StopBits stopBits);
QString flowName(QSerialPort::FlowControl flow);
QString openModeName(QIODevice::OpenMode mode);

// "Disable", "Hardware" and "Xon/Xoff"; false for any other name, the empty one included.
bool flowFromName(const QString &name, QSerialPort::FlowControl *flow);

// How a refused value is named in an error line: the digits of a rate or of
// the data bits, the parity's name, "1", "1.5" or "2" for the stop bits.
QString stopBitsDigits(QSerialPort::StopBits stopBits);

// Positions of the hardware panel's combos. Each answers false for a position
// the combo does not have, in particular -1 (no current item).
bool baudRateAt(int index, qint32 *rate);
bool dataBitsAt(int index, QSerialPort::DataBits *bits);
bool parityAt(int index, QSerialPort::Parity *parity);
bool stopBitsAt(int index, QSerialPort::StopBits *stopBits);
// The flow name of a position; the empty name (which the port refuses) for no current item.
QString flowNameAt(int index);

} // namespace SerialNames

#endif
