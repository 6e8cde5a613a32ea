// A display of a test's own: an Xvfb started and stopped by its PID, waiting
// for it to catch up, and switching its resolution.
#ifndef LUMIVEX_TST_CAPTURE_DISPLAY_H
#define LUMIVEX_TST_CAPTURE_DISPLAY_H

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include "../ownxserver.h"

namespace {

using XServer = OwnXServer;

// Waits until the X server has handled everything sent so far.
inline void syncDisplay()
{
    QCoreApplication::processEvents();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

inline bool xrandr(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xrandr"), args) == 0;
}

// Switches the one output of the test's Xvfb to a mode of that size, adding
// the mode first if needed, and waits until the toolkit sees the new size.
inline bool switchResolution(const QSize &size)
{
    const QString mode = QStringLiteral("%1x%2_lvx").arg(size.width()).arg(size.height());
    const int w = size.width(), h = size.height();
    xrandr({QStringLiteral("--newmode"), mode, QStringLiteral("60"), QString::number(w),
            QString::number(w + 8), QString::number(w + 16), QString::number(w + 24),
            QString::number(h), QString::number(h + 1), QString::number(h + 2),
            QString::number(h + 3)});
    xrandr({QStringLiteral("--addmode"), QStringLiteral("screen"), mode});
    if (!xrandr({QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"), mode}))
        return false;
    return QTest::qWaitFor([&] { return QGuiApplication::primaryScreen()->geometry().size() == size; },
                           10000);
}

} // namespace

#endif
