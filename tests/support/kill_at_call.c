// Preloaded into a test's child process (LD_PRELOAD), ends that process with SIGKILL right before
// its n-th call that changes a file (FERROWIN_KILL_AT_CALL=n; counted from 1, from the process's
// start): creating or opening a file for writing, writing to a regular file, renaming, linking,
// removing, making or removing a folder, truncating, changing an owner or mode. The call itself is
// not made. Before it dies it says which call it was on stderr ("killed at rename(...)"), for the
// test's message. Without the variable, or at 0, nothing is counted.
//
// Only for Linux with glibc: the calls are those of the C library, found with dlsym(RTLD_NEXT).

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Counts the file-changing calls of the whole process; every thread adds to it atomically.
static long calls;

static long kill_at(void)
{
    // -1 stands for not read yet, so the variable is read once and kept. A missing variable, or
    // text that does not start with a number, gives 0, which turns counting off.
    static long at = -1;
    if (at < 0) {
        const char* text = getenv("FERROWIN_KILL_AT_CALL");
        at = text ? strtol(text, NULL, 10) : 0;
    }
    return at;
}

// Counts a file-changing call; at the chosen one the process dies before making it.
static void counted(const char* call, const char* path)
{
    // Nothing is counted at all when counting is off, so the counter stays at zero.
    if (kill_at() <= 0)
        return;
    // The atomic add returns the new count, so one call, in whichever thread, sees exactly n. With
    // n = 3, the first two calls go through, and the third writes its message and dies before its
    // real call.
    if (__atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST) == kill_at()) {
        char line[600];
        // A longer path is cut to fit the buffer. snprintf then returns the full length it would
        // have written, so that length is limited to the bytes actually in the buffer, without the
        // terminating zero.
        const int length =
            snprintf(line, sizeof line, "killed at %s(%s)\n", call, path ? path : "");
        if (length > 0)
            (void)!write(2, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
        // SIGKILL cannot be caught, so no handler, exit function or buffer flush of the process
        // runs, and the call being counted is never made.
        kill(getpid(), SIGKILL);
    }
}

static int opens_for_writing(int flags)
{
    // Any of these flags counts. O_RDONLY is zero, so a read-only open without O_CREAT or O_TRUNC
    // is not counted, while O_RDWR is counted even if nothing is written.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

static int is_regular_file(int fd)
{
    struct stat info;
    // A descriptor fstat cannot describe is not counted. Writes to pipes, terminals and sockets,
    // such as output on stdout, pass uncounted.
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Several names of one call: the headers route a call to one of them depending on the build's
// options (large files, fortified sources).
#define FORWARD_OPEN(name)                                                                         \
    int name(const char* path, int flags, ...)                                                     \
    {                                                                                              \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;  \
        va_end(arguments);                                                                         \
        if (opens_for_writing(flags))                                                              \
            counted(#name, path);                                                                  \
        static int (*real)(const char*, int, ...);                                                 \
        if (!real)                                                                                 \
            real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name);                        \
        return real(path, flags, mode);                                                            \
    }
// The third argument is read only with O_CREAT or O_TMPFILE, the only cases in which it is passed.
// Each generated function finds the next definition of its own name once, through
// dlsym(RTLD_NEXT), and keeps it in its own static pointer.
FORWARD_OPEN(open)
FORWARD_OPEN(open64)

#define FORWARD_OPENAT(name)                                                                       \
    int name(int folder, const char* path, int flags, ...)                                         \
    {                                                                                              \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;  \
        va_end(arguments);                                                                         \
        if (opens_for_writing(flags))                                                              \
            counted(#name, path);                                                                  \
        static int (*real)(int, const char*, int, ...);                                            \
        if (!real)                                                                                 \
            real = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #name);                   \
        return real(folder, path, flags, mode);                                                    \
    }
FORWARD_OPENAT(openat)
FORWARD_OPENAT(openat64)

int __open_2(const char* path, int flags)
{
    // The fortified form called for opens that pass no mode; it is reported as "open".
    if (opens_for_writing(flags))
        counted("open", path);
    static int (*real)(const char*, int);
    if (!real)
        real = (int (*)(const char*, int))dlsym(RTLD_NEXT, "__open_2");
    return real(path, flags);
}
int __open64_2(const char* path, int flags)
{
    // Reported as "open" like the other fortified form, so the message does not depend on the
    // large-file build option.
    if (opens_for_writing(flags))
        counted("open", path);
    static int (*real)(const char*, int);
    if (!real)
        real = (int (*)(const char*, int))dlsym(RTLD_NEXT, "__open64_2");
    return real(path, flags);
}

int creat(const char* path, mode_t mode)
{
    // Counted without checking flags, since creat always creates or truncates its file.
    counted("creat", path);
    static int (*real)(const char*, mode_t);
    if (!real)
        real = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "creat");
    return real(path, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    // Any "w", "a" or "+" in the mode counts, so "r+" counts as writing while "r" and "rb" do not.
    if (strpbrk(mode, "wa+"))
        counted("fopen", path);
    static FILE* (*real)(const char*, const char*);
    if (!real)
        real = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
    return real(path, mode);
}
FILE* fopen64(const char* path, const char* mode)
{
    if (strpbrk(mode, "wa+"))
        counted("fopen", path);
    static FILE* (*real)(const char*, const char*);
    if (!real)
        real = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
    return real(path, mode);
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    // Only writes to regular files count. The message gives no path, since only a descriptor is
    // known here.
    if (is_regular_file(fd))
        counted("write", NULL);
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return real(fd, bytes, size);
}
ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    // Unlike write, pwrite is counted for every descriptor, regular file or not.
    counted("pwrite", NULL);
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    return real(fd, bytes, size, offset);
}
ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t offset)
{
    counted("pwrite", NULL);
    static ssize_t (*real)(int, const void*, size_t, off64_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
    return real(fd, bytes, size, offset);
}
ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (is_regular_file(fd))
        counted("writev", NULL);
    static ssize_t (*real)(int, const struct iovec*, int);
    if (!real)
        real = (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
    return real(fd, parts, count);
}
ssize_t copy_file_range(int from, off64_t* from_offset, int to, off64_t* to_offset, size_t size,
                        unsigned int flags)
{
    // Counted without checking what the destination descriptor is.
    counted("copy_file_range", NULL);
    static ssize_t (*real)(int, off64_t*, int, off64_t*, size_t, unsigned int);
    if (!real)
        real = (ssize_t(*)(int, off64_t*, int, off64_t*, size_t, unsigned int))dlsym(
            RTLD_NEXT, "copy_file_range");
    return real(from, from_offset, to, to_offset, size, flags);
}
ssize_t sendfile(int to, int from, off_t* offset, size_t size)
{
    // Only a regular file as destination counts, so sending a file to a socket or pipe passes
    // uncounted.
    if (is_regular_file(to))
        counted("sendfile", NULL);
    static ssize_t (*real)(int, int, off_t*, size_t);
    if (!real)
        real = (ssize_t(*)(int, int, off_t*, size_t))dlsym(RTLD_NEXT, "sendfile");
    return real(to, from, offset, size);
}
ssize_t sendfile64(int to, int from, off64_t* offset, size_t size)
{
    if (is_regular_file(to))
        counted("sendfile", NULL);
    static ssize_t (*real)(int, int, off64_t*, size_t);
    if (!real)
        real = (ssize_t(*)(int, int, off64_t*, size_t))dlsym(RTLD_NEXT, "sendfile64");
    return real(to, from, offset, size);
}

int rename(const char* from, const char* to)
{
    // The message names the destination, the path whose contents the rename replaces.
    counted("rename", to);
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}
int renameat(int from_folder, const char* from, int to_folder, const char* to)
{
    counted("renameat", to);
    static int (*real)(int, const char*, int, const char*);
    if (!real)
        real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    return real(from_folder, from, to_folder, to);
}
int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags)
{
    // The flags are passed on unchanged; the call counts the same whatever they are.
    counted("renameat2", to);
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT,
                                                                                "renameat2");
    return real(from_folder, from, to_folder, to, flags);
}
int link(const char* from, const char* to)
{
    // The message names the new name, the path this call makes.
    counted("link", to);
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return real(from, to);
}
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags)
{
    counted("linkat", to);
    static int (*real)(int, const char*, int, const char*, int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    return real(from_folder, from, to_folder, to, flags);
}
int symlink(const char* target, const char* path)
{
    // The message names the link being made, not the path it will lead to.
    counted("symlink", path);
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "symlink");
    return real(target, path);
}
int unlink(const char* path)
{
    // Every removal of a name counts, whether or not the file exists.
    counted("unlink", path);
    static int (*real)(const char*);
    if (!real)
        real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    return real(path);
}
int unlinkat(int folder, const char* path, int flags)
{
    counted("unlinkat", path);
    static int (*real)(int, const char*, int);
    if (!real)
        real = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
    return real(folder, path, flags);
}
int remove(const char* path)
{
    // Counted here as remove; the message names the path being removed.
    counted("remove", path);
    static int (*real)(const char*);
    if (!real)
        real = (int (*)(const char*))dlsym(RTLD_NEXT, "remove");
    return real(path);
}
int mkdir(const char* path, mode_t mode)
{
    // Making a folder counts even when the folder is already there and the real call fails.
    counted("mkdir", path);
    static int (*real)(const char*, mode_t);
    if (!real)
        real = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "mkdir");
    return real(path, mode);
}
int mkdirat(int folder, const char* path, mode_t mode)
{
    counted("mkdirat", path);
    static int (*real)(int, const char*, mode_t);
    if (!real)
        real = (int (*)(int, const char*, mode_t))dlsym(RTLD_NEXT, "mkdirat");
    return real(folder, path, mode);
}
int rmdir(const char* path)
{
    // Counted before the real call, so removing a folder that is not empty still uses up a count.
    counted("rmdir", path);
    static int (*real)(const char*);
    if (!real)
        real = (int (*)(const char*))dlsym(RTLD_NEXT, "rmdir");
    return real(path);
}
int truncate(const char* path, off_t size)
{
    // Truncation by path counts for any size, including a size that leaves the file as it is.
    counted("truncate", path);
    static int (*real)(const char*, off_t);
    if (!real)
        real = (int (*)(const char*, off_t))dlsym(RTLD_NEXT, "truncate");
    return real(path, size);
}
int ftruncate(int fd, off_t size)
{
    // Truncation through a descriptor counts with an empty path in the message.
    counted("ftruncate", NULL);
    static int (*real)(int, off_t);
    if (!real)
        real = (int (*)(int, off_t))dlsym(RTLD_NEXT, "ftruncate");
    return real(fd, size);
}
int ftruncate64(int fd, off64_t size)
{
    counted("ftruncate", NULL);
    static int (*real)(int, off64_t);
    if (!real)
        real = (int (*)(int, off64_t))dlsym(RTLD_NEXT, "ftruncate64");
    return real(fd, size);
}
int chmod(const char* path, mode_t mode)
{
    // Changing only a file's mode, without touching its contents, also counts as a change.
    counted("chmod", path);
    static int (*real)(const char*, mode_t);
    if (!real)
        real = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "chmod");
    return real(path, mode);
}
int fchmod(int fd, mode_t mode)
{
    counted("fchmod", NULL);
    static int (*real)(int, mode_t);
    if (!real)
        real = (int (*)(int, mode_t))dlsym(RTLD_NEXT, "fchmod");
    return real(fd, mode);
}
int fchmodat(int folder, const char* path, mode_t mode, int flags)
{
    counted("fchmodat", path);
    static int (*real)(int, const char*, mode_t, int);
    if (!real)
        real = (int (*)(int, const char*, mode_t, int))dlsym(RTLD_NEXT, "fchmodat");
    return real(folder, path, mode, flags);
}
int chown(const char* path, uid_t owner, gid_t group)
{
    // Changing the owner counts the same as any other change, whatever the new owner and group.
    counted("chown", path);
    static int (*real)(const char*, uid_t, gid_t);
    if (!real)
        real = (int (*)(const char*, uid_t, gid_t))dlsym(RTLD_NEXT, "chown");
    return real(path, owner, group);
}
int fchown(int fd, uid_t owner, gid_t group)
{
    counted("fchown", NULL);
    static int (*real)(int, uid_t, gid_t);
    if (!real)
        real = (int (*)(int, uid_t, gid_t))dlsym(RTLD_NEXT, "fchown");
    return real(fd, owner, group);
}
int fchownat(int folder, const char* path, uid_t owner, gid_t group, int flags)
{
    // The last of the wrapped calls; like the others, it counts before it forwards to the C
    // library.
    counted("fchownat", path);
    static int (*real)(int, const char*, uid_t, gid_t, int);
    if (!real)
        real = (int (*)(int, const char*, uid_t, gid_t, int))dlsym(RTLD_NEXT, "fchownat");
    return real(folder, path, owner, group, flags);
}
