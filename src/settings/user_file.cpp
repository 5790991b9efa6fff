#include "settings/user_file.h"

#include "platform/file_io.h"
#include "platform/staged_write.h"

#include <QDir>
#include <QFileInfo>

namespace ferrowin {

namespace {

// Far more than any such file this program writes; a larger file is not its own.
constexpr qint64 largest_file = 64 * 1024;

} // namespace

UserFile::UserFile(const QString& user_config_folder, const QString& name)
    : path_(user_config_folder.isEmpty() ? QString() : user_config_folder + QLatin1Char('/') + name)
{
}

QStringList UserFile::read_lines() const
{
    QStringList lines;
    if (path_.isEmpty() || !path_exists(path_))
        return lines;
    const Result<QByteArray> bytes = read_whole_file(path_, largest_file);
    if (!bytes)
        return lines;
    for (QString line : QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool UserFile::write_lines(const QStringList& lines) const
{
    if (path_.isEmpty() || !make_folders(QFileInfo(path_).path()))
        return false;
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return write_file_atomically(path_, text.toUtf8()).ok();
}

QStringList UserFile::leftover_files() const
{
    QStringList found;
    if (path_.isEmpty())
        return found;
    const QFileInfo file(path_);
    for (const QFileInfo& entry : file.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (is_temporary_file_of(file.fileName(), entry.fileName()))
            found << entry.absoluteFilePath();
    }
    return found;
}

} // namespace ferrowin
