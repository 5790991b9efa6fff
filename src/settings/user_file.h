#pragma once

#include <QString>
#include <QStringList>

namespace ferrowin {

// A small file of the program's own in the user's configuration folder, kept from one run to the
// next: lines of UTF-8 text, replaced as a whole in one step. The callers hold the settings lock
// while one is written.
class UserFile {
public:
    // No file is kept without a configuration folder.
    UserFile(const QString& user_config_folder, const QString& name);

    QString path() const { return path_; }

    // Its lines as the last write left them, without their line ends or empty lines; nothing where
    // there is no file, it cannot be read or it is too large to be the program's own.
    QStringList read_lines() const;

    // Replaces the file with the lines, each ended by LF; false when it could not be written.
    bool write_lines(const QStringList& lines) const;

    // The same for entries that may hold any character but NUL (a folder's name with a line
    // break): each ends at a NUL. A file without a NUL, as earlier versions wrote, is read as
    // lines.
    QStringList read_entries() const;
    bool write_entries(const QStringList& entries) const;

    // What a write left where the program was killed during it: its temporary file.
    QStringList leftover_files() const;

private:
    QString path_;
};

} // namespace ferrowin
