// The details of the selected port, as each platform's lister filled them in
// (serialdeviceenumerator.cpp, serialdeviceenumerator_win.cpp).
#include "device/serialdeviceenumerator.h"

// These getters return the snapshot made by the last setDeviceName and never ask the system again.
// Before any selection the texts are empty, and a detail that the lister could not find stays
// empty too.
QString SerialDeviceEnumerator::name() const { return selected.name; }
QString SerialDeviceEnumerator::description() const { return selected.description; }
QString SerialDeviceEnumerator::driver() const { return selected.driver; }
QString SerialDeviceEnumerator::friendlyName() const { return selected.friendlyName; }
QStringList SerialDeviceEnumerator::hardwareID() const { return selected.hardwareID; }
QString SerialDeviceEnumerator::locationInfo() const { return selected.locationInfo; }
QString SerialDeviceEnumerator::manufacturer() const { return selected.manufacturer; }
QString SerialDeviceEnumerator::productID() const { return selected.productID; }
QString SerialDeviceEnumerator::service() const { return selected.service; }
QString SerialDeviceEnumerator::shortName() const { return selected.shortName; }
QString SerialDeviceEnumerator::subSystem() const { return selected.subSystem; }
QString SerialDeviceEnumerator::systemPath() const { return selected.systemPath; }
QString SerialDeviceEnumerator::vendorID() const { return selected.vendorID; }
QString SerialDeviceEnumerator::revision() const { return selected.revision; }
QString SerialDeviceEnumerator::bus() const { return selected.bus; }

// A selected name proves nothing about presence, since setDeviceName keeps names it cannot find.
// The current list is therefore consulted on each call, and the answer can turn false while the
// getters above still show the details of a port that has been unplugged.
bool SerialDeviceEnumerator::isExists() const
{
    return !selected.name.isEmpty() && currentNames().contains(selected.name);
}
