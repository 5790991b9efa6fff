/*
 * Reads and writes small UTF-8 files whole. read_file() loads at most largest_file bytes,
 * split_into() cuts them at a terminator, and write_joined() ends each part with one and replaces
 * the file atomically. Lines end at '\n' and entries at '\0'; read_entries() picks the terminator
 * by whether the file holds a NUL.
 */
#include "settings/user_file.h"

#include "platform/file_io.h"
#include "platform/staged_write.h"

#include <QDir>
#include <QFileInfo>

namespace ferrowin {

namespace {

// Far more than any such file this program writes; a larger file is not its own.
constexpr qint64 largest_file = 64 * 1024;

// The file's bytes; nothing where there is no file, it cannot be read or it is too large.
QByteArray read_file(const QString& path)
{
    // An empty path, meaning there is no configuration folder, or a missing file gives no bytes,
    // so the reader gets an empty list.
    if (path.isEmpty() || !path_exists(path))
        return {};
    Result<QByteArray> bytes = read_whole_file(path, largest_file);
    return bytes ? std::move(bytes.value()) : QByteArray();
}

QStringList split_into(const QByteArray& bytes, char end)
{
    QStringList parts;
    for (QString part : QString::fromUtf8(bytes).split(QLatin1Char(end))) {
        // A CR is stripped only from lines, so a file with CRLF line ends reads the same; within
        // NUL-ended entries a CR stays part of the name.
        if (end == '\n' && part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        // Dropping empty parts removes the piece after the last terminator and any blank line, so
        // an empty entry is never stored.
        if (!part.isEmpty())
            parts << part;
    }
    return parts;
}

bool write_joined(const QString& path, const QStringList& parts, char end)
{
    if (path.isEmpty() || !make_folders(QFileInfo(path).path()))
        return false;
    QByteArray bytes;
    for (const QString& part : parts)
        bytes += part.toUtf8() + end;
    return write_file_atomically(path, bytes).ok();
}

} // namespace

UserFile::UserFile(const QString& user_config_folder, const QString& name)
    : path_(user_config_folder.isEmpty() ? QString() : user_config_folder + QLatin1Char('/') + name)
{
}

QStringList UserFile::read_lines() const
{
    return split_into(read_file(path_), '\n');
}

bool UserFile::write_lines(const QStringList& lines) const
{
    return write_joined(path_, lines, '\n');
}

QStringList UserFile::read_entries() const
{
    const QByteArray bytes = read_file(path_);
    // One NUL anywhere makes the whole file split at NULs only.
    return split_into(bytes, bytes.contains('\0') ? '\0' : '\n');
}

bool UserFile::write_entries(const QStringList& entries) const
{
    return write_joined(path_, entries, '\0');
}

QStringList UserFile::leftover_files() const
{
    QStringList found;
    if (path_.isEmpty())
        return found;
    const QFileInfo file(path_);
    // Hidden files are listed too; is_temporary_file_of() decides which names belong to this file.
    for (const QFileInfo& entry : file.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (is_temporary_file_of(file.fileName(), entry.fileName()))
            found << entry.absoluteFilePath();
    }
    return found;
}

} // namespace ferrowin
