#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ferrowin {

// A file being replaced in one step: the new bytes go to a temporary file beside it, which is
// then renamed over it, so the file is always either wholly the old one or wholly the new one.
// The program's own is make_save_file(); tests put in one that fails where they want it to. A
// step that fails says so with cannot_write, the file's path and the system's reason ("No space
// left on device").
class ReplacementFile {
public:
    virtual ~ReplacementFile() = default;
    // Makes the temporary file for `path`.
    virtual Outcome open(const QString& path) = 0;
    // Writes all the bytes and syncs them to the disk.
    virtual Outcome write(QByteArrayView bytes) = 0;
    // Renames the temporary file over the file.
    virtual Outcome commit() = 0;
    // Throws the temporary file away.
    virtual void cancel() = 0;
    // The temporary file's descriptor, for its owner and permissions; -1 when it has none.
    virtual int handle() const = 0;
    // The temporary file's path while it has a name in its folder; empty for an unnamed one
    // (which the system removes by itself when the program ends before the rename).
    virtual QString temporary_path() const { return {}; }

    // Where the replacement names its temporary file itself: told each name it chose before
    // the file is created (open()), so that a program killed at any point leaves no file that
    // was not named first.
    std::function<void(const QString&)> before_create;
};

using ReplacementFactory = std::function<std::unique_ptr<ReplacementFile>()>;

// The program's own: a named temporary file, its name told before it is created exclusively,
// written and synced through the system's own calls so that a failure keeps the system's reason,
// and renamed over the file (on Windows with one MoveFileEx, replacing and written through, after
// the old file's attributes, creation time and access rules went onto the temporary file; a file
// another program holds for a moment is waited for, see wait_while_held()).
std::unique_ptr<ReplacementFile> make_save_file();

// The file that a replacement of `path` writes: `path` itself, or where it is a symbolic link, the
// file its links lead to (which need not exist yet). The link stays a link, as with QSaveFile, and
// the temporary file is made beside that file, on its file system. Refused (cannot_write) for
// links that lead round in a circle.
Result<QString> replaced_path(const QString& path);

// Whether the file name `candidate` is one that make_save_file() gives the temporary files of a
// file named `name`: "<name>.ferrowin-" and six letters or digits.
bool is_temporary_file_of(const QString& name, const QString& candidate);

// Why the files of one write were not all replaced, and what became of each of them.
struct WriteFailure {
    Failure failure;               // the file that could not be written or replaced, and why
    QStringList unchanged;         // never replaced: as they were
    QStringList put_back;          // replaced, then given their old bytes back: as they were
    std::vector<Failure> left_new; // replaced, and could not be put back: they hold the new
                                   // bytes; each names its file and why (cannot_write)
};

// The files of one save, replaced all or nothing. Every file is first written to a temporary
// file beside it (staged); only when all are staged are they replaced, in the order they were
// staged. When one cannot be replaced, those replaced before it get their old bytes back.
//
// A replaced file keeps its owner, group and permission bits (setgid included): a file that root
// saves for another user stays that user's, and a read-only file stays read-only. On Windows it
// keeps its attributes (hidden, system, archive, not indexed), its creation time and its access
// rules, and its owner where the user may give it one; a file with the read-only attribute is
// refused.
class StagedWrite {
public:
    explicit StagedWrite(ReplacementFactory factory = make_save_file);
    ~StagedWrite();
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // Writes `bytes` to a temporary file for `path`. `previous`: what the file held, which is put
    // back when a file staged later cannot be replaced. Refused with the system's reason
    // (cannot_write).
    Outcome stage(const QString& path, QByteArrayView bytes,
                  std::optional<QByteArray> previous = {});

    // Replaces the staged files, in the order they were staged; yields the files replaced.
    Result<QStringList, WriteFailure> commit();

    // Throws the staged files away; nothing is replaced.
    void cancel();

    // Whether each file is compared with what it held when read (the `previous` it was staged
    // with; no file at all where that is empty) right before it is replaced, after its
    // temporary file is written and synced. A file another program changed in the meantime is
    // not replaced: nothing more is, those replaced before it get their old bytes back, and the
    // failure is changed_during_save.
    bool check_unchanged = false;

    // Told the path of each named temporary file as soon as it is made, before a byte is
    // written to it: a program killed from then on leaves it behind.
    std::function<void(const QString&)> on_named_temporary;

    // The files whose owner or group could not be kept (only root may give a file away): they
    // now belong to the user who saved them.
    const QStringList& owner_not_kept() const { return owner_not_kept_; }

    // The files staged that have other names too (hard links): a replacement gives the new bytes
    // to this name only, and the other names keep the old ones.
    const QStringList& with_other_names() const { return with_other_names_; }

private:
    struct Staged;
    Outcome put_back(const Staged& done) const;
    Outcome check_still_as_read(std::size_t from) const;
    ReplacementFactory factory_;
    std::vector<std::unique_ptr<Staged>> staged_;
    QStringList owner_not_kept_;
    QStringList with_other_names_;
};

// Replaces one file in one step, keeping its owner, group and permissions.
Outcome write_file_atomically(const QString& path, QByteArrayView bytes,
                              const ReplacementFactory& factory = make_save_file);

} // namespace ferrowin
