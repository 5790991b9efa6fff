#include "platform/write_target.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/stat.h>
#endif

namespace ferrowin {

namespace {

Failure refused(const QString& path, const QString& reason)
{
    return {.code = FailureCode::write_refused, .path = path, .reason = reason};
}

Failure cannot_write(const QString& path, const QString& reason)
{
    return {.code = FailureCode::cannot_write, .path = path, .reason = reason};
}

// The link's target for the user, where a link leads nowhere.
QString dangling(const QString& link)
{
    return text_of("[reason_dangling_link]")
        .arg(QDir::toNativeSeparators(QFileInfo(link).symLinkTarget()));
}

// Where a link leads, in the system's form; the link itself when that cannot be told.
QString link_target(const QString& link)
{
    const QString target = QFileInfo(link).canonicalFilePath();
    return target.isEmpty() ? link : QDir::toNativeSeparators(target);
}

#ifdef Q_OS_WIN

// The file or folder at `path`, links followed, opened for nothing but its attributes.
HANDLE open_for_attributes(const QString& path)
{
    return ::CreateFileW(long_path(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether Windows takes the path for a device: "\\.\..." or one of the reserved names (NUL, CON,
// COM1 ...) in any folder, with any extension.
bool names_a_device(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\.\\")))
        return true;
    QString name = native.section(QLatin1Char('\\'), -1).section(QLatin1Char('.'), 0, 0);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name = name.toUpper();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (name == QLatin1String(device))
            return true;
    }
    return name.size() == 4 &&
           (name.startsWith(QLatin1String("COM")) || name.startsWith(QLatin1String("LPT"))) &&
           name[3] >= QLatin1Char('1') && name[3] <= QLatin1Char('9');
}

#endif

} // namespace

std::optional<FileIdentity> identity_of(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    // Two names of one file (hard links) share no path: the volume and the file's index on it
    // tell. Opening follows links, as stat() does.
    const HANDLE file = open_for_attributes(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
#endif
}

Result<WriteTarget> look_at_write_target(const QString& path)
{
#ifdef Q_OS_WIN
    if (names_a_device(path))
        return refused(path, text_of("[reason_is_device]"));
    const DWORD attributes = ::GetFileAttributesW(long_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // Nothing there, or not even its folder, which the write then names.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return WriteTarget{false, path};
        return cannot_write(path, windows_reason(error));
    }
    QString file = path;
    DWORD kind = attributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link: what it leads to decides.
        const HANDLE target = open_for_attributes(path);
        if (target == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return refused(path, dangling(path));
            return cannot_write(path, windows_reason(error));
        }
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = ::GetFileInformationByHandle(target, &info);
        const DWORD type = ::GetFileType(target);
        ::CloseHandle(target);
        if (!known || type != FILE_TYPE_DISK)
            return refused(path, text_of("[reason_not_regular]"));
        kind = info.dwFileAttributes;
        file = link_target(path);
    }
    if (kind & FILE_ATTRIBUTE_DIRECTORY)
        return refused(path, text_of("[reason_is_folder]"));
    if (kind & FILE_ATTRIBUTE_DEVICE)
        return refused(path, text_of("[reason_is_device]"));
    return WriteTarget{true, file};
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno == ENOENT)
            return WriteTarget{false, path};
        return cannot_write(path, system_reason(errno));
    }
    QString file = path;
    if (S_ISLNK(info.st_mode)) {
        if (::stat(name.constData(), &info) != 0) {
            if (errno == ENOENT)
                return refused(path, dangling(path));
            return cannot_write(path, system_reason(errno));
        }
        file = link_target(path);
    }
    if (!S_ISREG(info.st_mode))
        return refused(path, not_regular_reason(info.st_mode));
    return WriteTarget{true, file};
#endif
}

std::optional<qsizetype> guarded_place_of(const QString& file, const QList<GuardedPlace>& places)
{
    const QFileInfo target(file);
    const std::optional<FileIdentity> own = identity_of(file);
    // The folder that holds the file, by its real path: walking up from it passes no link and no
    // "..". Empty where it does not exist, and then nothing can be written there.
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const std::optional<FileIdentity> folder_identity = identity_of(folder);

    QList<std::optional<FileIdentity>> guarded_folders;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const GuardedPlace& place = places[i];
        guarded_folders << (place.folder ? identity_of(place.path) : std::nullopt);
        if (place.folder || place.path.isEmpty())
            continue;
        if (own && own == identity_of(place.path))
            return i;
        // The program finds its files whatever the case of their names: a file of that name in
        // that folder would be taken for the guarded one.
        const QFileInfo guarded(place.path);
        if (folder_identity &&
            target.fileName().compare(guarded.fileName(), Qt::CaseInsensitive) == 0 &&
            folder_identity == identity_of(guarded.absolutePath()))
            return i;
    }
    if (!folder_identity)
        return std::nullopt;
    for (QString up = folder;;) {
        const std::optional<FileIdentity> here = up == folder ? folder_identity : identity_of(up);
        for (qsizetype i = 0; i < places.size(); ++i) {
            if (here && guarded_folders[i] == here)
                return i;
        }
        const QString parent = QFileInfo(up).path();
        if (parent == up)
            break;
        up = parent;
    }
    return std::nullopt;
}

} // namespace ferrowin
