#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace ferrowin {

// All functions take a path that native_path() has already turned into a system path.

// The largest files the program reads: game files and their default copies, and its own small
// text files (conf, language files). Anything larger is no file of that kind.
inline constexpr qint64 game_file_limit = 64 * 1024 * 1024;
inline constexpr qint64 settings_file_limit = 1024 * 1024;

// The whole content of a regular file (links followed) of at most `limit` bytes, or why not:
// cannot_read, not_regular_file or too_large. A named pipe, a device or a folder is refused before
// a byte is read: reading a pipe would wait forever and a device may never end.
Result<QByteArray> read_whole_file(const QString& path, qint64 limit = game_file_limit);

// The lines of a text file in the ANSI code page (UTF-8 after a byte order mark); refused when
// the file is no regular file of at most `limit` bytes or holds more than max_line_count lines
// (too_many_lines).
Result<QStringList> read_text_lines(const QString& path, qint64 limit = settings_file_limit);

// Makes a folder and the folders above it that are missing, adding each one made to `made`,
// deepest first. When one cannot be made, those made before it are taken away again and the
// failure (cannot_make_folder) names it, in the system's form, and the system's reason ("Not a
// directory", "Permission denied").
Outcome make_missing_folders(const QString& path, QStringList& made);

// Takes away folders that make_missing_folders made, as far as they are still empty.
void remove_made_folders(QStringList& made);

// make_missing_folders, for folders that stay.
Outcome make_folders(const QString& path);

// Makes a new file that must not exist yet, writes all of `bytes` into it and syncs it to the disk;
// refused with the system's reason (cannot_write). For files in a folder of their own that is
// moved into place when complete, where replacing one in one step would only cost time.
Outcome write_new_file(const QString& path, QByteArrayView bytes);

#ifdef Q_OS_UNIX
// Writes all bytes to the descriptor and syncs them to the disk, where a full disk may only show:
// 0, or the errno of what failed (ENOSPC for a write that took nothing).
int write_and_sync(int fd, QByteArrayView bytes);
#else
// The same for a Windows file handle: 0, or the Windows error of what failed.
unsigned long write_and_flush(void* file, QByteArrayView bytes);
#endif

// Joins lines with CR LF after each one, encoded in the ANSI code page; refused, naming the
// line (not_windows_1252), when a line holds a character that the code page cannot hold.
Result<QByteArray> join_ansi_lines(const QStringList& lines);

// Whether a system path names something that exists: a file, a folder or a link.
bool path_exists(const QString& path);

// How long a lock that a program on another machine holds (a home folder shared over the
// network) may go without being renewed before it is taken for abandoned: a holder renews its lock
// far more often (RenewedLock).
inline constexpr qint64 other_machine_lock_limit_ms = 10 * 60 * 1000;

// The lock file `path`, taken within `wait_ms`: `lock` holds it. Only the lock of a process that
// is gone is taken over, one held by a live process on this machine never, however long it is
// held; so is a lock file that names no process once it is a second old (what a run killed
// between making it and writing its process into it leaves; a live one writes it at once). Whether
// a process on another machine lives cannot be seen from here: its lock is taken over once it has
// not been renewed for other_machine_lock_limit_ms. `busy`: another holds it, on the machine
// `holder_machine` where that is another one. Neither: no lock file can be made there, for the
// reason `unusable` (a file in the folder's place, no rights).
struct TakenLock {
    std::unique_ptr<QLockFile> lock;
    bool busy = false;
    QString holder_machine{};
    QString unusable{};
};
TakenLock take_lock(const QString& path, int wait_ms);

// A lock held for as long as a question may be open: while the program waits for the user (its
// event loop runs), the lock file's time is renewed every `renewal_ms`, so that a program on
// another machine never takes it for abandoned. Released when it ends.
class RenewedLock {
public:
    explicit RenewedLock(std::unique_ptr<QLockFile> lock);
    ~RenewedLock();
    RenewedLock(const RenewedLock&) = delete;
    RenewedLock& operator=(const RenewedLock&) = delete;

    // Far below other_machine_lock_limit_ms; tests shorten it.
    static inline int renewal_ms = 60 * 1000;

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QTimer> timer_;
};

// How many names (hard links) the file has; 1 where that cannot be told.
int name_count(const QString& path);

// Whether two paths name the same file: a link or a second name of the other.
bool same_file(const QString& a, const QString& b);

// A reason for the user out of Qt's error text, without a trailing full stop; never the
// meaningless "Unknown error".
QString describe_error(const QString& qt_error);

#ifdef Q_OS_UNIX
// What a file of the mode `mode` (st_mode) that is no regular file is instead, for the user:
// "it is a folder, not a file".
QString not_regular_reason(unsigned mode);
#endif

#ifdef Q_OS_WIN
// The program's own Windows calls that another program can refuse for a moment: a virus scanner,
// the search indexer or a cloud sync opens a file just written or renamed, and while it holds it,
// Windows refuses to open, replace or rename it with a sharing violation or with "access denied".
enum class HeldCall {
    read,             // opening a file to read it: waited for on a sharing violation
    create_temporary, // making the temporary file beside a file: on a sharing violation only
                      // ("access denied" there is a protected folder)
    replace,          // renaming the temporary file over the file: on both
    remove_temporary, // throwing a temporary file away: on both
    backup,           // making a backup's files and renaming its folder into place: on both
};

// How long one call is waited for, in all, at most.
inline constexpr int held_wait_ms = 2000;

// Makes `call` (0 when done, else the Windows error it failed with) for the file `path`, and makes
// it again after a short pause, each longer than the one before, while it fails with an error
// that `kind` waits for, until held_wait_ms have passed. `keep_waiting`, where given, is asked
// about each such error and can end the wait at once (a file with the read-only attribute
// refuses a replacement with "access denied" too, and for good). Yields the last call's result.
unsigned long wait_while_held(HeldCall kind, const QString& path,
                              const std::function<unsigned long()>& call,
                              const std::function<bool(unsigned long)>& keep_waiting = {});

// For tests: an error that a call fails with instead of being made (0: it is made), asked at
// every attempt of every call of the kinds above with its file. Sets it (an empty one: none)
// and gives the one set before.
using HeldCallSeam = std::function<unsigned long(HeldCall, const QString& path)>;
HeldCallSeam set_held_call_seam(HeldCallSeam seam);

// A Windows error for the user: in the program's words where it has them (a sharing violation is
// a file another program held longer than the program waits), else as the system words it.
QString windows_reason(unsigned long error);
#endif

// The name of the user the program runs as.
QString current_user_name();

// The system's text for an error number ("No space left on device").
QString system_reason(int error_number);

} // namespace ferrowin
