#include "settings/recent_folders.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/staged_write.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ferrowin {

namespace {

// Far more than any list this program writes; a larger file is not its own.
constexpr qint64 largest_list = 64 * 1024;

} // namespace

RecentFolders::RecentFolders(QString user_config_folder)
    : path_(user_config_folder.isEmpty() ? QString()
                                         : user_config_folder + QStringLiteral("/recent_folders"))
{
}

void RecentFolders::read()
{
    folders_.clear();
    if (path_.isEmpty() || !path_exists(path_))
        return;
    const Result<QByteArray> bytes = read_whole_file(path_, largest_list);
    if (!bytes)
        return;
    // Each folder ends at a NUL, so that a name with a line break comes back whole; a list that
    // an earlier version wrote has one folder a line.
    const bool lines = !bytes->contains('\0');
    for (const QByteArray& entry : bytes->split(lines ? '\n' : '\0')) {
        QString folder = QString::fromUtf8(entry);
        if (lines && folder.endsWith(QLatin1Char('\r')))
            folder.chop(1);
        if (folder.isEmpty() || folders_.size() == kept)
            continue;
        if (std::none_of(folders_.cbegin(), folders_.cend(),
                         [&](const QString& listed) { return names_same_folder(listed, folder); }))
            folders_ << folder;
    }
}

bool RecentFolders::add(const QString& folder)
{
    folders_.removeIf([&](const QString& listed) { return names_same_folder(listed, folder); });
    folders_.prepend(folder);
    while (folders_.size() > kept)
        folders_.removeLast();
    if (path_.isEmpty())
        return false;
    if (!make_folders(QFileInfo(path_).path()))
        return false;
    QByteArray bytes;
    for (const QString& listed : folders_)
        bytes += listed.toUtf8() + '\0';
    return write_file_atomically(path_, bytes).ok();
}

QStringList RecentFolders::leftover_files() const
{
    QStringList found;
    if (path_.isEmpty())
        return found;
    const QFileInfo list(path_);
    for (const QFileInfo& entry : list.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (is_temporary_file_of(list.fileName(), entry.fileName()))
            found << entry.absoluteFilePath();
    }
    return found;
}

bool names_same_folder(const QString& one, const QString& other)
{
    const QString first = QFileInfo(native_path(one)).canonicalFilePath();
    const QString second = QFileInfo(native_path(other)).canonicalFilePath();
    if (!first.isEmpty() && !second.isEmpty())
        return first == second;
    return QDir::cleanPath(QDir::fromNativeSeparators(one)) ==
           QDir::cleanPath(QDir::fromNativeSeparators(other));
}

} // namespace ferrowin
