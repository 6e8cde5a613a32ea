/*
 * Probes the path, its folder and the free space in a fixed order and returns the first obstacle
 * met, or Unknown if none shows.
 */
#include "settings/settingscheck.h"

#include <QFileInfo>

#include <sys/statvfs.h>

namespace SettingsCheck {

qint64 roomNeeded(qint64 fileSize)
{
    // An empty or missing file still needs 2 * 4096 = 8192 bytes.
    return 2 * qMax<qint64>(fileSize, 4096);
}

Problem diagnose(const QString &filePath, bool reading)
{
    const QFileInfo file(filePath);
    if (file.isDir())
        return FolderInPlace;
    if (reading)
        return file.exists() && !file.isReadable() ? Unreadable : Unknown;
    if (file.exists() && !file.isWritable())
        return ReadOnlyFile;
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        return NoPermission;
    if (file.exists() && !file.isReadable())
        return Unreadable;
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(file.absolutePath()).constData(), &fs) == 0) {
        // Both factors are widened first, so the product cannot overflow a 32-bit type.
        const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        if (room < roomNeeded(file.exists() ? file.size() : 0))
            return DiskFull;
    }
    return Unknown;
}

} // namespace SettingsCheck
