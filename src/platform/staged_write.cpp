#include "platform/staged_write.h"

#include "platform/file_io.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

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
#define NOMINMAX
#include <windows.h>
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
        if (const QFileInfo info(target_); info.exists() && !info.isWritable())
            return failed(system_reason(EACCES));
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
        qsizetype done = 0;
        while (done < bytes.size()) {
            DWORD written = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 30));
            if (!::WriteFile(handle_, bytes.data() + done, chunk, &written, nullptr))
                return failed(last_error());
            done += written;
        }
        if (!::FlushFileBuffers(handle_))
            return failed(last_error());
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
        if (!::MoveFileExW(wide(temporary_path_), wide(target_),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return failed(last_error());
        temporary_path_.clear();
#endif
        return {};
    }

    void cancel() override
    {
        close();
        if (!temporary_path_.isEmpty()) {
            QFile::remove(temporary_path_);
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
        handle_ = ::CreateFileW(wide(temporary), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE)
            return std::nullopt;
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                   ? QString()
                   : describe_error(qt_error_string(static_cast<int>(error)));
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
    static const wchar_t* wide(const QString& path)
    {
        return reinterpret_cast<const wchar_t*>(path.utf16());
    }
    static QString last_error()
    {
        return describe_error(qt_error_string(static_cast<int>(::GetLastError())));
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
