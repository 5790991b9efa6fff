#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace ferrowin::test {

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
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
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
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
    return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
#endif
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace ferrowin::test
