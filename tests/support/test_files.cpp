/*
 * Helpers the tests use to lay out files and folders on disk, copy the demo game, default files
 * and language files out of the source tree, and run a program as the user nobody. write_bytes,
 * give and give_tree check with QVERIFY2 and QCOMPARE, which mark the current test failed but
 * return only from the helper, so the calling test goes on. The copy helpers read below
 * source_dir(), which FERROWIN_SOURCE_DIR sets, else the working folder. On Unix,
 * can_drop_privileges and run_program_as_nobody rely on setpriv with the accounts nobody and
 * nogroup; facts then picks the labelled lines out of what such a run printed.
 */
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ferrowin::test {

void write_bytes(const QString& path, const QByteArray& bytes)
{
    // QFile creates no folders, so the parent folder is made first; a path deep inside a fresh
    // temporary folder can then be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    // A short write fails the test as well: the number of bytes written must equal the size.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    // An absent file reads as "<missing>" rather than as nothing, so a failed comparison tells it
    // apart from an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray many_lines(int count, const QByteArray& last_lines)
{
    QByteArray bytes;
    // With count 5 and two CR LF lines in last_lines, three filler lines come first; when
    // last_lines has more lines than count, filler is negative, the loop does not run, and only
    // last_lines is returned.
    const int filler = count - static_cast<int>(last_lines.count("\r\n"));
    for (int i = 0; i < filler; ++i)
        bytes += "; -\r\n";
    return bytes + last_lines;
}

QString source_dir()
{
    const QByteArray dir = qgetenv("FERROWIN_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(dir);
}

namespace {
void copy_tree(const QString& from, const QString& to)
{
    // Only files are listed, dot files included, so an empty folder of the source is not
    // recreated.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The part of the path below `from` is kept: "/src/demo/game/bin/x.exe" copied to "/tmp/g"
        // becomes "/tmp/g/bin/x.exe".
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        QFile::copy(file, target);
    }
}
} // namespace

void copy_demo_game(const QString& target)
{
    copy_tree(source_dir() + "/demo/game", target);
}

void copy_default_files(const QString& program_folder)
{
    copy_tree(source_dir() + "/demo/default_files", program_folder + "/default_files");
}

void copy_languages(const QString& program_folder)
{
    copy_tree(source_dir() + "/data/languages", program_folder + "/languages");
}

bool can_drop_privileges()
{
#ifndef Q_OS_UNIX
    return false;
#else
    QProcess probe;
    probe.start(QStringLiteral("setpriv"),
                {"--reuid", "nobody", "--regid", "nogroup", "--clear-groups", "true"});
    // True only when setpriv started, ran `true` as nobody and exited normally with code 0 within
    // five seconds.
    return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
#endif
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

#ifdef Q_OS_UNIX
void give(const QString& path, bool to_nobody, unsigned mode)
{
    const passwd* user = getpwnam("nobody");
    const group* grp = getgrnam("nogroup");
    // Without to_nobody, or where the account is absent, the owner becomes 0, root.
    const uid_t uid = to_nobody && user ? user->pw_uid : 0;
    const gid_t gid = to_nobody && grp ? grp->gr_gid : 0;
    QVERIFY2(::chown(QFile::encodeName(path).constData(), uid, gid) == 0, qPrintable(path));
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0,
             qPrintable(path));
}

void give_tree(const QString& folder, bool to_nobody)
{
    give(folder, to_nobody, 0755);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        give(path, to_nobody, QFileInfo(path).isDir() ? 0755 : 0644);
    }
}

QStringList run_program_as_nobody(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(
        QStringLiteral("setpriv"),
        QStringList{"--reuid", "nobody", "--regid", "nogroup", "--clear-groups", program} + args);
    // A run gets a minute; past that the result is the one marker line.
    if (!process.waitForFinished(60000))
        return {"<did not finish>"};
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitCode() != 0)
        return {"<exit " + QString::number(process.exitCode()) + ">", out,
                QString::fromUtf8(process.readAllStandardError())};
    // Blank lines, including the one after a final newline, are dropped.
    return out.split('\n', Qt::SkipEmptyParts);
}
#endif

QStringList facts(const QStringList& out, const QString& label)
{
    QStringList values;
    for (const QString& line : out) {
        // With label "uid", the line "uid: 65534" gives "65534": mid skips the label and the two
        // characters ": ".
        if (line.startsWith(label + ": "))
            values << line.mid(label.size() + 2);
    }
    return values;
}

} // namespace ferrowin::test
