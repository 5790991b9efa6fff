#include "platform/staged_write.h"

#include "platform/file_io.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ferrowin {

namespace {

#ifdef Q_OS_UNIX
// The file's new bytes go to "<name>.a1B2c3" beside it, which is renamed over it. The temporary
// file's name is chosen, and told (before_create), before the file exists; it is created only
// where no file of that name is, so that it is never another's.
class SaveFile : public ReplacementFile {
public:
    ~SaveFile() override { cancel(); }

    Outcome open(const QString& path) override
    {
        path_ = path;
        // A file the user may not write is refused, as the system would refuse writing it.
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno != ENOENT)
            return failed(system_reason(errno));
        static const char letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString temporary = path + QLatin1Char('.');
            for (int i = 0; i < 6; ++i)
                temporary += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
            if (before_create)
                before_create(temporary);
            fd_ = ::open(QFile::encodeName(temporary).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                temporary_path_ = temporary;
                return {};
            }
            if (errno != EEXIST)
                return failed(system_reason(errno));
        }
        return failed(system_reason(EEXIST));
    }

    Outcome write(QByteArrayView bytes) override
    {
        if (const int error = write_and_sync(fd_, bytes); error != 0)
            return failed(system_reason(error));
        return {};
    }

    Outcome commit() override
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (::rename(QFile::encodeName(temporary_path_).constData(),
                     QFile::encodeName(path_).constData()) != 0)
            return failed(system_reason(errno));
        temporary_path_.clear();
        // The rename itself reaches the disk.
        const int folder = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return {};
    }

    void cancel() override
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!temporary_path_.isEmpty()) {
            ::unlink(QFile::encodeName(temporary_path_).constData());
            temporary_path_.clear();
        }
    }
    int handle() const override { return fd_; }
    QString temporary_path() const override { return temporary_path_; }

private:
    Failure failed(const QString& reason) const
    {
        return {.code = FailureCode::cannot_write, .path = path_, .reason = reason};
    }

    QString path_;
    QString temporary_path_;
    int fd_ = -1;
};
#else
class SaveFile : public ReplacementFile {
public:
    Outcome open(const QString& path) override
    {
        path_ = path;
        file_.setFileName(path);
        // QSaveFile names its temporary file "<name>.XXXXXX" where the file system cannot make
        // unnamed ones, and does not say which it made: the one that was not there before is it.
        const QFileInfo info(path);
        const QDir folder = info.absoluteDir();
        const QStringList pattern{info.fileName() + QStringLiteral(".??????")};
        const QStringList before = folder.entryList(pattern, QDir::Files | QDir::Hidden);
        // Unbuffered, so that every byte goes through write() below and a failure keeps errno.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(open_failure(path));
        for (const QString& name : folder.entryList(pattern, QDir::Files | QDir::Hidden)) {
            if (!before.contains(name))
                temporary_path_ = folder.filePath(name);
        }
        return {};
    }

    Outcome write(QByteArrayView bytes) override
    {
#ifdef Q_OS_UNIX
        if (const int error = write_and_sync(file_.handle(), bytes); error != 0)
            return failed(system_reason(error));
#else
        if (!write_all(file_, bytes))
            return failed(file_.errorString());
#endif
        return {};
    }

    Outcome commit() override
    {
        if (!file_.commit())
            return failed(file_.errorString());
        return {};
    }

    void cancel() override
    {
        file_.cancelWriting();
    }
    int handle() const override
    {
        return file_.handle();
    }
    QString temporary_path() const override
    {
        return temporary_path_;
    }

private:
    Failure failed(const QString& reason) const
    {
        return {.code = FailureCode::cannot_write, .path = path_, .reason = describe_error(reason)};
    }

    // QSaveFile refuses a file the user may not write with a text of its own that repeats the
    // path ("Existing file … is not writable"); the system's reason says it in the user's words.
    QString open_failure(const QString& path) const
    {
#ifdef Q_OS_UNIX
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno != ENOENT)
            return system_reason(errno);
#else
        if (const QFileInfo info(path); info.exists() && !info.isWritable())
            return system_reason(EACCES);
#endif
        return file_.errorString();
    }

    QSaveFile file_;
    QString path_;
    QString temporary_path_;
};
#endif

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
