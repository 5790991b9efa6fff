#pragma once

// A file replacement that fails where a test says, so that the failures of a Save can be tested
// as any user: root ignores permissions, and a full disk needs a mount. It wraps the program's
// own replacement (QSaveFile), so everything up to the failure really happens on disk: a file
// that fails after N bytes has a temporary file holding those bytes, which the writer must throw
// away, and a commit that fails leaves the file as it was.
//
// The files a factory makes are counted together, in the order they are opened and committed. A
// Save of two files opens them as 1 and 2 and commits them as 1 and 2; a file put back after a
// failed commit is written through the same factory, so it is opened and committed as 3.

#include "platform/staged_write.h"

#include <QByteArrayView>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <utility>

namespace ferrowin::test {

// Where the files of one factory fail, and what they did. Shared between the test and the files.
struct FailurePlan {
    struct ShortWrite {
        qsizetype bytes = 0; // written to the temporary file before the failure
        QString reason;
    };

    // The `file`-th file opened (from 1) takes `bytes` bytes and then fails with `reason`.
    FailurePlan& fail_write(int file, qsizetype bytes,
                            QString reason = QStringLiteral("No space left on device"))
    {
        short_writes.insert(file, {bytes, std::move(reason)});
        return *this;
    }

    // The `commit`-th commit (from 1) fails with `reason`; the file stays as it was.
    FailurePlan& fail_commit(int commit, QString reason = QStringLiteral("Permission denied"))
    {
        failed_commits.insert(commit, std::move(reason));
        return *this;
    }

    QMap<int, ShortWrite> short_writes;
    QMap<int, QString> failed_commits;

    // What happened, in order: the paths opened, and the paths whose commit was asked for.
    QStringList opened;
    QStringList commits;
};

// The program's own file replacement, passed through: a test's replacement overrides only what it
// watches or changes.
class ForwardingFile : public ReplacementFile {
public:
    ForwardingFile()
        : file_(make_save_file())
    {
    }
    Outcome open(const QString& path) override { return file_->open(path); }
    Outcome write(QByteArrayView bytes) override { return file_->write(bytes); }
    Outcome commit() override { return file_->commit(); }
    void cancel() override { file_->cancel(); }
    int handle() const override { return file_->handle(); }
    QString temporary_path() const override { return file_->temporary_path(); }

protected:
    std::unique_ptr<ReplacementFile> file_;
};

// A replacement through a named temporary file ("actor.ltx.a1B2c3"), as QSaveFile makes one on
// Windows and where the file system has no unnamed ones; committed by a rename. Tests derive
// from it to refuse or to stop where they want.
class NamedTemporaryFile : public ReplacementFile {
public:
    Outcome open(const QString& path) override
    {
        path_ = path;
        file_.setFileTemplate(path + QStringLiteral(".XXXXXX"));
        file_.setAutoRemove(false);
        return file_.open() ? Outcome() : failed();
    }
    Outcome write(QByteArrayView bytes) override
    {
        return file_.write(bytes.data(), bytes.size()) == bytes.size() && file_.flush() ? Outcome()
                                                                                        : failed();
    }
    Outcome commit() override
    {
        file_.close();
        QFile::remove(path_);
        return file_.rename(path_) ? Outcome() : failed();
    }
    void cancel() override { file_.remove(); }
    int handle() const override { return file_.handle(); }
    QString temporary_path() const override { return file_.fileName(); }

protected:
    Failure failed(const QString& reason = {}) const
    {
        return {.code = FailureCode::cannot_write,
                .path = path_,
                .reason = reason.isEmpty() ? file_.errorString() : reason};
    }

    QString path_;
    QTemporaryFile file_;
};

class FailingFile : public ForwardingFile {
public:
    explicit FailingFile(std::shared_ptr<FailurePlan> plan)
        : plan_(std::move(plan))
    {
    }

    Outcome open(const QString& path) override
    {
        plan_->opened << path;
        number_ = static_cast<int>(plan_->opened.size());
        return file_->open(path);
    }

    Outcome write(QByteArrayView bytes) override
    {
        const auto short_write = plan_->short_writes.constFind(number_);
        if (short_write == plan_->short_writes.cend())
            return file_->write(bytes);
        if (Outcome written = file_->write(bytes.first(qMin(short_write->bytes, bytes.size())));
            !written)
            return written;
        return failed(short_write->reason);
    }

    Outcome commit() override
    {
        plan_->commits << plan_->opened.value(number_ - 1);
        const auto failed_commit =
            plan_->failed_commits.constFind(static_cast<int>(plan_->commits.size()));
        if (failed_commit == plan_->failed_commits.cend())
            return file_->commit();
        // As a failed rename does: the temporary file goes, the file stays as it was.
        file_->cancel();
        return failed(*failed_commit);
    }

private:
    Failure failed(const QString& reason) const
    {
        return {.code = FailureCode::cannot_write,
                .path = plan_->opened.value(number_ - 1),
                .reason = reason};
    }

    std::shared_ptr<FailurePlan> plan_;
    int number_ = 0;
};

// A factory whose files fail as `plan` says; the test keeps `plan` to read what happened.
inline ReplacementFactory failing_files(std::shared_ptr<FailurePlan> plan)
{
    return [plan = std::move(plan)]() -> std::unique_ptr<ReplacementFile> {
        return std::make_unique<FailingFile>(plan);
    };
}

} // namespace ferrowin::test
