#pragma once

#include "platform/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace ferrowin {

// What every name of one file shares: its volume and its number on that volume (the device and
// inode; on Windows the volume's serial number and the file index). Two names, whatever their
// spelling (a link, a hard link, another case, ".."), name one file exactly when their
// identities are equal.
struct FileIdentity {
    quint64 volume = 0;
    quint64 index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file or folder at `path`, links followed; nothing when there is none or it
// cannot be looked at. Nothing is opened for reading or writing.
std::optional<FileIdentity> identity_of(const QString& path);

// A path that a file of the user's choice is to be written to, as it is on the disk.
struct WriteTarget {
    bool exists = false; // a regular file is there (itself or at the end of a link)
    QString file;        // where the bytes go: the path, or the file its link leads to
};

// Looks at `path` without opening it (opening a named pipe waits for a writer, a device may
// never end). Refused (write_refused, naming what is there) for anything but a regular file or
// nothing at all: a folder, a named pipe, a device, a socket, a link to one of them, or a link
// that leads nowhere (writing would create a file at wherever it points); cannot_write with the
// system's reason where the path cannot be looked at.
Result<WriteTarget> look_at_write_target(const QString& path);

// A file or a folder that no file of the user's choice may be written to.
struct GuardedPlace {
    QString path;        // a system path; it need not exist
    bool folder = false; // true: everything inside it, at any depth
};

// The first of `places` that the file `file` is (the same file under any name), would become (no
// file is there yet, and the guarded file's folder holds it under the same name without regard
// to case, as the program finds its files), or lies inside. Decided by the identities of the
// files and folders on the disk, walking up from the folder that holds `file`, never by how the
// paths are spelt.
std::optional<qsizetype> guarded_place_of(const QString& file, const QList<GuardedPlace>& places);

} // namespace ferrowin
