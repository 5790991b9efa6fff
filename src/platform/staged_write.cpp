#include "platform/staged_write.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <aclapi.h>
#include <qt_windows.h>
#endif

namespace ferrowin {

namespace {

// Marks the temporary files as the program's own, so that leftovers of a killed run can be told
// from the user's files ("conf.backup") by their names.
const QLatin1String temporary_marker("ferrowin-");

// The file's new bytes go to "<name>.ferrowin-a1B2c3" beside it, which is renamed over it. The
// temporary file's name is chosen, and told (before_create), before the file exists; it is created
// only where no file of that name is, so that it is never another's.
class SaveFile : public ReplacementFile {
public:
    ~SaveFile() override { cancel(); }

    Outcome open(const QString& path) override
    {
        path_ = path;
        Result<QString> written = replaced_path(path);
        if (!written)
            return written.error();
        target_ = written.value();
        // A file the user may not write is refused, as the system would refuse writing it.
#ifdef Q_OS_UNIX
        if (::access(QFile::encodeName(target_).constData(), W_OK) != 0 && errno != ENOENT) {
            // A file the user reaches but may not write is read-only for them: said as such,
            // with what to do.
            if (errno == EACCES && ::access(QFile::encodeName(target_).constData(), F_OK) == 0)
                return failed(text_of("[reason_file_read_only]").arg(current_user_name()));
            return failed(system_reason(errno));
        }
#else
        // Windows refuses to replace it for good, with the same "access denied" as for a file
        // another program holds for a moment: it is never waited for.
        if (has_read_only_attribute())
            return failed(text_of("[reason_read_only_attribute]"));
#endif
        static const char letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString temporary = target_ + QLatin1Char('.') + temporary_marker;
            for (int i = 0; i < 6; ++i)
                temporary += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
            if (before_create)
                before_create(temporary);
            const std::optional<QString> refused = create(temporary);
            if (!refused) {
                temporary_path_ = temporary;
#ifndef Q_OS_UNIX
                if (const QString not_kept = keep_what_windows_keeps(); !not_kept.isEmpty()) {
                    cancel();
                    return failed(not_kept);
                }
#endif
                return {};
            }
            if (!refused->isEmpty())
                return failed(*refused);
        }
        return failed(system_reason(EEXIST));
    }

    Outcome write(QByteArrayView bytes) override
    {
#ifdef Q_OS_UNIX
        if (const int error = write_and_sync(fd_, bytes); error != 0)
            return failed(system_reason(error));
#else
        if (const DWORD error = write_and_flush(handle_, bytes); error != 0)
            return failed(windows_reason(error));
#endif
        return {};
    }

    Outcome commit() override
    {
        close();
#ifdef Q_OS_UNIX
        if (::rename(QFile::encodeName(temporary_path_).constData(),
                     QFile::encodeName(target_).constData()) != 0)
            return failed(system_reason(errno));
        temporary_path_.clear();
        // The rename itself reaches the disk.
        const int folder = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
#else
        // One rename, which keeps nothing of the old file: what Windows keeps on a file went onto
        // the temporary file before (keep_what_windows_keeps()).
        const std::wstring from = long_path(temporary_path_);
        const std::wstring to = long_path(target_);
        const DWORD error = wait_while_held(
            HeldCall::replace, target_,
            [&]() -> unsigned long {
                return ::MoveFileExW(from.c_str(), to.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                           ? 0
                           : ::GetLastError();
            },
            [this](unsigned long refused) {
                return refused != ERROR_ACCESS_DENIED || held_for_a_moment();
            });
        if (error != 0)
            return failed(error == ERROR_ACCESS_DENIED && has_read_only_attribute()
                              ? text_of("[reason_read_only_attribute]")
                          : error == ERROR_ACCESS_DENIED && held_for_a_moment()
                              ? windows_reason(ERROR_SHARING_VIOLATION)
                              : windows_reason(error));
        temporary_path_.clear();
#endif
        return {};
    }

    void cancel() override
    {
        close();
        if (!temporary_path_.isEmpty()) {
#ifdef Q_OS_UNIX
            QFile::remove(temporary_path_);
#else
            // A scanner may be reading it, just written.
            const std::wstring name = long_path(temporary_path_);
            wait_while_held(HeldCall::remove_temporary, temporary_path_, [&]() -> unsigned long {
                return ::DeleteFileW(name.c_str()) ? 0 : ::GetLastError();
            });
#endif
            temporary_path_.clear();
        }
    }
#ifdef Q_OS_UNIX
    int handle() const override
    {
        return fd_;
    }
#else
    int handle() const override
    {
        return -1;
    }
#endif
    QString temporary_path() const override
    {
        return temporary_path_;
    }

private:
    // Creates `temporary` where no file of that name is. Nothing: made; an empty text: there is
    // one, try another name; otherwise the system's reason.
    std::optional<QString> create(const QString& temporary)
    {
#ifdef Q_OS_UNIX
        fd_ = ::open(QFile::encodeName(temporary).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            return std::nullopt;
        const int error = errno;
        if (error == EEXIST)
            return QString();
        // The new file goes beside the old one: a folder the user may not write to is read-only
        // for them, whatever the file's own permissions say.
        const QString folder = QFileInfo(temporary).absolutePath();
        if (error == EACCES && ::access(QFile::encodeName(folder).constData(), W_OK) != 0 &&
            errno == EACCES)
            return text_of("[reason_folder_read_only]")
                .arg(QDir::toNativeSeparators(folder), current_user_name());
        return system_reason(error);
#else
        const std::wstring name = long_path(temporary);
        const DWORD error =
            wait_while_held(HeldCall::create_temporary, temporary, [&]() -> unsigned long {
                handle_ = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
                return handle_ == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
            });
        if (error == 0)
            return std::nullopt;
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return QString();
        // No other program's handle keeps a file that does not exist yet from being made: the
        // folder refuses new files (Program Files, or a folder the ransomware protection guards).
        if (error == ERROR_ACCESS_DENIED)
            return text_of("[reason_folder_protected]")
                .arg(QDir::toNativeSeparators(QFileInfo(temporary).absolutePath()));
        return windows_reason(error);
#endif
    }

    void close()
    {
#ifdef Q_OS_UNIX
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
#else
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
#endif
    }

#ifndef Q_OS_UNIX
    bool has_read_only_attribute() const
    {
        const DWORD attributes = ::GetFileAttributesW(long_path(target_).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
               !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // Whether a replacement refused with "access denied" is refused for a moment, by another
    // program's handle on the file or on the temporary file, rather than for good, by the file's
    // read-only attribute or the user's rights on it: the file opens for being deleted, or is
    // held open without letting others delete it.
    bool held_for_a_moment() const
    {
        if (has_read_only_attribute())
            return false;
        const HANDLE file = ::CreateFileW(long_path(target_).c_str(), DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return ::GetLastError() != ERROR_ACCESS_DENIED;
        ::CloseHandle(file);
        return true;
    }

    // The old file's attributes (hidden, system, archive, not indexed), creation time and
    // security descriptor go onto the temporary file, so that the rename leaves the file as
    // Windows knew it. Empty when done, or when there is no old file (a restore that brings a
    // missing one back); otherwise why not.
    QString keep_what_windows_keeps()
    {
        const std::wstring old_name = long_path(target_);
        WIN32_FILE_ATTRIBUTE_DATA old{};
        if (!::GetFileAttributesExW(old_name.c_str(), GetFileExInfoStandard, &old))
            return {};
        FILE_BASIC_INFO basic{}; // times of 0 stay as they are
        basic.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
        basic.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
        const DWORD kept =
            old.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        // None of them: "normal", which clears the archive attribute a new file has.
        basic.FileAttributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic))
            return windows_reason(::GetLastError());
        return keep_security(old_name);
    }

    // The old file's access rules (its DACL: its own entries, and whether it takes those of its
    // folder), and its owner and group where the user may give the file to them. Only where the
    // file system keeps them: FAT and exFAT (many external drives) have none.
    QString keep_security(const std::wstring& old_name) const
    {
        DWORD features = 0;
        if (!::GetVolumeInformationByHandleW(handle_, nullptr, 0, nullptr, nullptr, &features,
                                             nullptr, 0) ||
            !(features & FILE_PERSISTENT_ACLS))
            return {};
        PSID owner = nullptr;
        PSID group = nullptr;
        PACL rules = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        // One that the user may not read (which the user who may replace the file rarely meets)
        // leaves the temporary file with its folder's rules, as any new file there.
        if (::GetNamedSecurityInfoW(old_name.c_str(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                        DACL_SECURITY_INFORMATION,
                                    &owner, &group, &rules, nullptr, &descriptor) != ERROR_SUCCESS)
            return {};
        const auto free_descriptor = qScopeGuard([descriptor] { ::LocalFree(descriptor); });
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ::GetSecurityDescriptorControl(descriptor, &control, &revision);
        // Unprotected rules take the folder's inherited entries anew, as the old file's did.
        const SECURITY_INFORMATION which =
            DACL_SECURITY_INFORMATION |
            ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
        std::wstring temporary = long_path(temporary_path_);
        if (const DWORD error = ::SetNamedSecurityInfoW(temporary.data(), SE_FILE_OBJECT, which,
                                                        nullptr, nullptr, rules, nullptr);
            error != ERROR_SUCCESS)
            return windows_reason(error);
        // Only an administrator may give a file to another; the rules above decide who may do
        // what with it, and a file the user makes is the user's anyway.
        ::SetNamedSecurityInfoW(temporary.data(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, owner,
                                group, nullptr, nullptr);
        return {};
    }
#endif

    Failure failed(const QString& reason) const
    {
        return {.code = FailureCode::cannot_write, .path = path_, .reason = reason};
    }

    QString path_;
    QString target_; // the file replaced: path_, or the file its links lead to
    QString temporary_path_;
#ifdef Q_OS_UNIX
    int fd_ = -1;
#else
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};

#ifdef Q_OS_UNIX
struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
};

std::optional<Owner> owner_of(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Owner{info.st_uid, info.st_gid, info.st_mode & 07777};
}
#endif

} // namespace

Result<QString> replaced_path(const QString& path)
{
    QString file = path;
    // As many links as the system itself follows.
    for (int links = 0; links <= 40; ++links) {
        const QFileInfo info(file);
        if (!info.isSymbolicLink())
            return file;
        file = info.symLinkTarget();
    }
#ifdef ELOOP
    const int circle = ELOOP;
#else
    const int circle = EINVAL;
#endif
    return Failure{
        .code = FailureCode::cannot_write, .path = path, .reason = system_reason(circle)};
}

bool is_temporary_file_of(const QString& name, const QString& candidate)
{
    const QString start = name + QLatin1Char('.') + temporary_marker;
    if (candidate.size() != start.size() + 6 || !candidate.startsWith(start))
        return false;
    return std::all_of(candidate.cbegin() + start.size(), candidate.cend(), [](QChar c) {
        return c.unicode() < 128 && std::isalnum(static_cast<unsigned char>(c.unicode()));
    });
}

std::unique_ptr<ReplacementFile> make_save_file()
{
    return std::make_unique<SaveFile>();
}

struct StagedWrite::Staged {
    QString path;
    std::unique_ptr<ReplacementFile> file;
    std::optional<QByteArray> previous;
};

StagedWrite::StagedWrite(ReplacementFactory factory)
    : factory_(std::move(factory))
{
}

StagedWrite::~StagedWrite()
{
    cancel();
}

void StagedWrite::cancel()
{
    for (const auto& staged : staged_) {
        if (staged->file)
            staged->file->cancel();
    }
    staged_.clear();
}

Outcome StagedWrite::stage(const QString& path, QByteArrayView bytes,
                           std::optional<QByteArray> previous)
{
    auto staged = std::make_unique<Staged>(Staged{path, factory_(), std::move(previous)});
    ReplacementFile& file = *staged->file;
    // Told before the file exists where the replacement can; otherwise as soon as it does.
    bool told = false;
    if (on_named_temporary)
        file.before_create = [this, &told](const QString& temporary) {
            told = true;
            on_named_temporary(temporary);
        };
    Outcome opened = file.open(path);
    file.before_create = nullptr;
    if (!opened)
        return opened;
    if (const QString temporary = file.temporary_path();
        !told && !temporary.isEmpty() && on_named_temporary)
        on_named_temporary(temporary);
    // Its other names (hard links) keep naming the old file, which the rename leaves to them.
    if (name_count(path) > 1)
        with_other_names_ << path;
#ifdef Q_OS_UNIX
    // The new file takes the old one's owner, group and mode before anything is written to it.
    if (const std::optional<Owner> owner = owner_of(path); owner && file.handle() >= 0) {
        const int fd = file.handle();
        struct stat now {};
        if (::fstat(fd, &now) == 0 && (now.st_uid != owner->uid || now.st_gid != owner->gid) &&
            ::fchown(fd, owner->uid, owner->gid) != 0) {
            // Only root may give a file to another user; keep the group if that is allowed.
            if (::fchown(fd, static_cast<uid_t>(-1), owner->gid) != 0 || now.st_uid != owner->uid)
                owner_not_kept_ << path;
        }
        // After the owner: changing the owner clears setuid and setgid.
        if (::fchmod(fd, owner->mode) != 0) {
            const Failure failure{
                .code = FailureCode::cannot_write, .path = path, .reason = system_reason(errno)};
            file.cancel();
            return failure;
        }
    }
#endif
    if (Outcome written = file.write(bytes); !written) {
        file.cancel();
        return written;
    }
    staged_.push_back(std::move(staged));
    return {};
}

// Gives a replaced file its old bytes back, through the same kind of replacement.
Outcome StagedWrite::put_back(const Staged& done) const
{
    if (!done.previous)
        return Failure{.code = FailureCode::cannot_write,
                       .path = done.path,
                       .reason = text_of("[reason_old_content_unknown]")};
    StagedWrite again(factory_);
    again.on_named_temporary = on_named_temporary;
    if (Outcome staged = again.stage(done.path, *done.previous); !staged)
        return staged;
    if (Result<QStringList, WriteFailure> committed = again.commit(); !committed)
        return committed.error().failure;
    return {};
}

// The files from `from` on, which are still to be replaced, hold what they held when read.
Outcome StagedWrite::check_still_as_read(std::size_t from) const
{
    for (std::size_t i = from; i < staged_.size(); ++i) {
        const Staged& staged = *staged_[i];
        const bool exists = QFileInfo::exists(staged.path) || QFileInfo(staged.path).isSymLink();
        bool same = !exists && !staged.previous;
        if (exists && staged.previous) {
            const Result<QByteArray> now = read_whole_file(staged.path, staged.previous->size());
            same = now && now.value() == *staged.previous;
        }
        if (!same)
            return Failure{.code = FailureCode::changed_during_save, .path = staged.path};
    }
    return {};
}

Result<QStringList, WriteFailure> StagedWrite::commit()
{
    QStringList replaced;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        // Compared right before the rename, which follows at once.
        Outcome committed = check_unchanged ? check_still_as_read(i) : Outcome();
        if (committed)
            committed = staged_[i]->file->commit();
        if (committed) {
            replaced << staged_[i]->path;
            continue;
        }
        WriteFailure report{committed.error(), {}, {}, {}};
        // The files replaced so far get back the bytes they held, so that no one file is left new
        // while another is old.
        for (std::size_t done = 0; done < i; ++done) {
            if (Outcome back = put_back(*staged_[done]); back)
                report.put_back << staged_[done]->path;
            else
                report.left_new.push_back(back.error());
        }
        for (std::size_t rest = i; rest < staged_.size(); ++rest) {
            report.unchanged << staged_[rest]->path;
            staged_[rest]->file->cancel();
        }
        staged_.clear();
        return report;
    }
    staged_.clear();
    return replaced;
}

Outcome write_file_atomically(const QString& path, QByteArrayView bytes,
                              const ReplacementFactory& factory)
{
    StagedWrite write(factory);
    if (Outcome staged = write.stage(path, bytes); !staged)
        return staged;
    if (Result<QStringList, WriteFailure> committed = write.commit(); !committed)
        return committed.error().failure;
    return {};
}

} // namespace ferrowin
