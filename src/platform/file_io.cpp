#include "platform/file_io.h"

#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/text_lines.h"
#include "platform/write_target.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#else
#include <qt_windows.h>
#endif

namespace ferrowin {

namespace {

Failure cannot_read(const QString& path, const QString& reason)
{
    return {.code = FailureCode::cannot_read, .path = path, .reason = reason};
}

Failure too_large(const QString& path, qint64 size, qint64 limit)
{
    return {.code = FailureCode::too_large,
            .path = path,
            .args = {QString::number(size), QString::number(limit)}};
}

Failure cannot_write(const QString& path, const QString& reason)
{
    return {.code = FailureCode::cannot_write, .path = path, .reason = reason};
}

// Reads an open file of `size` bytes to its end through `read` (the bytes it put `into` the
// buffer, at most `most`; 0 at the end; -1 with `why` for a failure) straight into the result,
// made one byte larger than the size, so that a file that grows while it is read shows, and is
// held to the same limit.
using ChunkReader = std::function<qint64(char* into, qsizetype most, QString& why)>;
Result<QByteArray> read_to_end(const QString& path, qint64 size, qint64 limit,
                               const ChunkReader& read)
{
    QByteArray bytes(static_cast<qsizetype>(size) + 1, Qt::Uninitialized);
    qsizetype got_total = 0;
    while (true) {
        if (got_total == bytes.size()) {
            if (bytes.size() > limit)
                return too_large(path, bytes.size(), limit);
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, limit + 1));
        }
        QString why;
        const qint64 got = read(bytes.data() + got_total, bytes.size() - got_total, why);
        if (got < 0)
            return cannot_read(path, why);
        if (got == 0)
            break;
        got_total += got;
    }
    bytes.truncate(got_total);
    return bytes;
}

#ifdef Q_OS_WIN
HeldCallSeam& held_call_seam()
{
    static HeldCallSeam seam;
    return seam;
}

// Whether a call of the kind is made again after `error`: the errors with which Windows refuses
// a file that another program holds open.
bool waited_for(HeldCall kind, DWORD error)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return true;
    return error == ERROR_ACCESS_DENIED && kind != HeldCall::read &&
           kind != HeldCall::create_temporary;
}
#endif

} // namespace

#ifdef Q_OS_WIN
HeldCallSeam set_held_call_seam(HeldCallSeam seam)
{
    return std::exchange(held_call_seam(), std::move(seam));
}

unsigned long wait_while_held(HeldCall kind, const QString& path,
                              const std::function<unsigned long()>& call,
                              const std::function<bool(unsigned long)>& keep_waiting)
{
    QElapsedTimer waited;
    waited.start();
    // Most holders (a scanner reading a file just written) let go within a few milliseconds:
    // the first pauses are short, the later ones no longer than a quarter of a second.
    qint64 pause_ms = 10;
    while (true) {
        const HeldCallSeam& seam = held_call_seam();
        const unsigned long injected = seam ? seam(kind, path) : 0;
        const unsigned long error = injected != 0 ? injected : call();
        if (error == 0 || !waited_for(kind, error) || (keep_waiting && !keep_waiting(error)))
            return error;
        const qint64 left = held_wait_ms - waited.elapsed();
        if (left <= 0)
            return error;
        QThread::msleep(static_cast<unsigned long>(std::min(pause_ms, left)));
        pause_ms = std::min<qint64>(pause_ms * 2, 250);
    }
}

QString windows_reason(unsigned long error)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return text_of("[reason_held_by_other_program]");
    // Those the program words itself, as their POSIX twins.
    static constexpr std::pair<DWORD, int> as_posix[] = {
        {ERROR_ACCESS_DENIED, EACCES},    {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},   {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_WRITE_PROTECT, EROFS}};
    for (const auto& [windows, posix] : as_posix) {
        if (error == windows)
            return system_reason(posix);
    }
    return describe_error(qt_error_string(static_cast<int>(error)));
}
#endif

QString describe_error(const QString& qt_error)
{
    QString reason = qt_error.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    if (reason.isEmpty() ||
        reason.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return text_of("[reason_none_given]");
    // Qt words a failed system call as the system does; the reasons the program words itself
    // are given in the program's language.
    for (int error : {EACCES, EPERM, ENOENT, ENOSPC, EROFS, EBUSY, EIO}) {
        if (reason == QString::fromLocal8Bit(std::strerror(error)))
            return system_reason(error);
    }
    return reason;
}

QString system_reason(int error_number)
{
    // The reasons a user meets most, in the program's language; the rest as the system words
    // them.
    switch (error_number) {
    case EACCES:
    case EPERM:
        return text_of("[reason_permission_denied]");
    case ENOENT:
        return text_of("[reason_no_such_file]");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return text_of("[reason_disk_full]");
    case EROFS:
        return text_of("[reason_read_only]");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return text_of("[reason_in_use]");
    case EIO:
        return text_of("[reason_io_error]");
    default:
        break;
    }
    return describe_error(QString::fromLocal8Bit(std::strerror(error_number)));
}

#ifdef Q_OS_UNIX
QString not_regular_reason(unsigned mode)
{
    return S_ISDIR(mode)                    ? text_of("[reason_is_folder]")
           : S_ISFIFO(mode)                 ? text_of("[reason_is_pipe]")
           : S_ISCHR(mode) || S_ISBLK(mode) ? text_of("[reason_is_device]")
           : S_ISSOCK(mode)                 ? text_of("[reason_is_socket]")
                                            : text_of("[reason_not_regular]");
}
#endif

QString current_user_name()
{
#ifdef Q_OS_UNIX
    if (const passwd* user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
#endif
    const QString name = qEnvironmentVariable("USERNAME", qEnvironmentVariable("USER"));
    return name.isEmpty() ? text_of("[reason_user_who_saved]") : name;
}

Result<QByteArray> read_whole_file(const QString& path, qint64 limit)
{
#ifdef Q_OS_UNIX
    // Opened without waiting, then looked at through the descriptor, so that what is read is what
    // was looked at: a named pipe must not block the program, and nothing may be swapped in
    // between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannot_read(path, system_reason(errno));
    // Closed on every way out, once the result (and the errno a failure names) has been made.
    const auto close_fd = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return cannot_read(path, system_reason(errno));
    if (!S_ISREG(info.st_mode))
        return Failure{.code = FailureCode::not_regular_file,
                       .path = path,
                       .reason = not_regular_reason(info.st_mode)};
    if (info.st_size > limit)
        return too_large(path, info.st_size, limit);
    // Back to blocking reads for an ordinary file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return read_to_end(path, info.st_size, limit, [fd](char* into, qsizetype most, QString& why) {
        ssize_t got = -1;
        do
            got = ::read(fd, into, static_cast<size_t>(most));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            why = system_reason(errno);
        return static_cast<qint64>(got);
    });
#else
    // Opened first, and looked at through the handle, so that what is read is what was looked
    // at. A file another program holds without letting others read it is waited for a moment.
    const std::wstring name = long_path(path);
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD error = wait_while_held(HeldCall::read, path, [&]() -> unsigned long {
        // A folder opens too (to be told as one), and nobody is kept from the file meanwhile.
        file = ::CreateFileW(name.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    });
    if (file == INVALID_HANDLE_VALUE)
        return cannot_read(path, windows_reason(error != 0 ? error : ERROR_ACCESS_DENIED));
    const auto close_file = qScopeGuard([file] { ::CloseHandle(file); });
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return Failure{.code = FailureCode::not_regular_file,
                       .path = path,
                       .reason = text_of("[reason_not_regular]")};
    if (!::GetFileInformationByHandle(file, &info))
        return cannot_read(path, windows_reason(::GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Failure{.code = FailureCode::not_regular_file,
                       .path = path,
                       .reason = text_of("[reason_is_folder]")};
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit)
        return too_large(path, size, limit);
    return read_to_end(path, size, limit, [file](char* into, qsizetype most, QString& why) {
        DWORD got = 0;
        if (::ReadFile(file, into, static_cast<DWORD>(std::min<qsizetype>(most, 1 << 30)), &got,
                       nullptr))
            return static_cast<qint64>(got);
        why = windows_reason(::GetLastError());
        return qint64(-1);
    });
#endif
}

Result<QStringList> read_text_lines(const QString& path, qint64 limit)
{
    Result<QByteArray> bytes = read_whole_file(path, limit);
    if (!bytes)
        return bytes.error();
    QStringList lines = decode_lines(bytes.value());
    if (lines.size() > max_line_count)
        return Failure{.code = FailureCode::too_many_lines,
                       .path = path,
                       .args = {QString::number(lines.size()), QString::number(max_line_count)}};
    return lines;
}

Outcome make_missing_folders(const QString& path, QStringList& made)
{
    // The missing folders, from the top down.
    QStringList missing;
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !QFileInfo(folder).isDir();) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    QStringList made_now;
    for (const QString& folder : missing) {
#ifdef Q_OS_UNIX
        const bool created = ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0;
        const int error = created ? 0 : errno;
#else
        const bool created = QDir().mkdir(folder);
        const int error = 0;
#endif
        if (created) {
            made_now.prepend(folder);
            continue;
        }
        if (QFileInfo(folder).isDir()) // made by another program meanwhile: not ours
            continue;
        const QString reason = path_exists(folder) ? text_of("[reason_file_in_the_way]")
                               : error != 0        ? system_reason(error)
                                                   : text_of("[reason_denied_or_read_only]");
        remove_made_folders(made_now);
        return Failure{.code = FailureCode::cannot_make_folder,
                       .path = QDir::toNativeSeparators(folder),
                       .reason = reason};
    }
    made = made_now + made;
    return {};
}

void remove_made_folders(QStringList& made)
{
    for (const QString& folder : made)
        QDir().rmdir(folder);
    made.clear();
}

Outcome make_folders(const QString& path)
{
    QStringList made;
    return make_missing_folders(path, made);
}

Outcome write_new_file(const QString& path, QByteArrayView bytes)
{
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return cannot_write(path, system_reason(errno));
    if (const int error = write_and_sync(fd, bytes); error != 0) {
        ::close(fd);
        return cannot_write(path, system_reason(error));
    }
    if (::close(fd) != 0)
        return cannot_write(path, system_reason(errno));
    return {};
#else
    const std::wstring name = long_path(path);
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD error = wait_while_held(HeldCall::backup, path, [&]() -> unsigned long {
        file = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        return file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    });
    if (file == INVALID_HANDLE_VALUE)
        return cannot_write(path, windows_reason(error));
    const auto close_file = qScopeGuard([file] { ::CloseHandle(file); });
    if (const DWORD failed = write_and_flush(file, bytes); failed != 0)
        return cannot_write(path, windows_reason(failed));
    return {};
#endif
}

#ifdef Q_OS_UNIX
int write_and_sync(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        done += written;
    }
    // A file system that cannot sync (EINVAL) or a read-only one has nothing more to say here.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}
#endif

#ifdef Q_OS_WIN
unsigned long write_and_flush(void* file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return ::GetLastError();
        done += written;
    }
    return ::FlushFileBuffers(file) ? 0 : ::GetLastError();
}
#endif

Result<QByteArray> join_ansi_lines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        const std::optional<QByteArray> encoded = encode_ansi(line);
        if (!encoded)
            return Failure{.code = FailureCode::not_windows_1252, .args = {line}};
        bytes += *encoded;
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// The name QLockFile writes into its lock files for this machine.
QString this_machine_name()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

// The machine whose program holds the lock file `path`, as QLockFile wrote it (the process, the
// program, the host name and the machine's id, a line each): empty for this machine, which its id
// tells where both are known, else its name; nothing when the file names no process.
std::optional<QString> lock_holder_machine(const QString& path)
{
    const Result<QByteArray> bytes = read_whole_file(path, settings_file_limit);
    if (!bytes)
        return std::nullopt;
    const QList<QByteArray> lines = bytes->split('\n');
    bool known = false;
    if (lines.value(0).trimmed().toLongLong(&known) <= 0 || !known)
        return std::nullopt;
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    const QByteArray host_id = lines.value(3).trimmed();
    bool same = host.isEmpty() || host == this_machine_name();
    if (const QByteArray own_id = QSysInfo::machineUniqueId();
        !host_id.isEmpty() && !own_id.isEmpty())
        same = host_id == own_id;
    if (same)
        return QString();
    return host.isEmpty() ? QString::fromUtf8(host_id) : host;
}

// Why no lock file can be made in `folder`, which exists.
QString lock_refusal(const QString& folder)
{
#ifdef Q_OS_UNIX
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return system_reason(errno);
#else
    Q_UNUSED(folder);
#endif
    return system_reason(EACCES);
}

} // namespace

TakenLock take_lock(const QString& path, int wait_ms)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (Outcome made = make_folders(folder); !made)
        return {nullptr, false, {}, made.error().reason};
    auto lock = std::make_unique<QLockFile>(path);
    // Never taken over by Qt for its age, which it tests for live locks too: only a lock whose
    // process is gone is stale, and on another machine one that is no longer renewed.
    lock->setStaleLockTime(0);
    if (lock->tryLock(wait_ms))
        return {std::move(lock)};
    if (lock->error() != QLockFile::LockFailedError)
        return {nullptr, false, {}, lock_refusal(folder)};
    const std::optional<QString> machine = lock_holder_machine(path);
    const qint64 age = QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime());
    const bool abandoned =
        machine ? !machine->isEmpty() && age > other_machine_lock_limit_ms : age > 1000;
    if (abandoned && lock->removeStaleLockFile() && lock->tryLock(0))
        return {std::move(lock)};
    if (lock->error() != QLockFile::LockFailedError)
        return {nullptr, false, {}, lock_refusal(folder)};
    return {nullptr, true, machine.value_or(QString())};
}

RenewedLock::RenewedLock(std::unique_ptr<QLockFile> lock)
    : lock_(std::move(lock))
{
    // Only where an event loop can run: while a question waits for the user.
    if (!lock_ || !QCoreApplication::instance())
        return;
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [path = lock_->fileName()] {
#ifdef Q_OS_UNIX
        ::utimes(QFile::encodeName(path).constData(), nullptr);
#else
        // Only its attributes: the holder's own handle shares no writing.
        const HANDLE file = ::CreateFileW(long_path(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            FILETIME now;
            ::GetSystemTimeAsFileTime(&now);
            ::SetFileTime(file, nullptr, nullptr, &now);
            ::CloseHandle(file);
        }
#endif
    });
    timer_->start(renewal_ms);
}

RenewedLock::~RenewedLock() = default;

int name_count(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 1;
    return static_cast<int>(info.st_nlink);
#elif defined(Q_OS_WIN)
    const HANDLE file = ::CreateFileW(long_path(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    return known ? static_cast<int>(info.nNumberOfLinks) : 1;
#else
    Q_UNUSED(path);
    return 1;
#endif
}

bool path_exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool same_file(const QString& a, const QString& b)
{
    const std::optional<FileIdentity> first = identity_of(a);
    return first && first == identity_of(b);
}

} // namespace ferrowin
