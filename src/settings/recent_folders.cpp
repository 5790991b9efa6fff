/*
 * Keeps the newest game folders in memory and in a UserFile of NUL-ended entries. read() loads at
 * most `kept` distinct folders, using names_same_folder() to drop repeats; add() moves a folder to
 * the front and rewrites the whole list.
 */
#include "settings/recent_folders.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ferrowin {

RecentFolders::RecentFolders(QString user_config_folder)
    : file_(user_config_folder, QStringLiteral("recent_folders"))
{
}

void RecentFolders::read()
{
    folders_.clear();
    for (const QString& folder : file_.read_entries()) {
        // Entries past `kept` distinct folders are ignored, and the next write drops them.
        if (folders_.size() == kept)
            break;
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
    return file_.write_entries(folders_);
}

bool names_same_folder(const QString& one, const QString& other)
{
    // canonicalFilePath() is empty for a path that does not exist, so the text comparison below
    // decides then.
    const QString first = QFileInfo(native_path(one)).canonicalFilePath();
    const QString second = QFileInfo(native_path(other)).canonicalFilePath();
    if (!first.isEmpty() && !second.isEmpty())
        return first == second;
    return QDir::cleanPath(QDir::fromNativeSeparators(one)) ==
           QDir::cleanPath(QDir::fromNativeSeparators(other));
}

} // namespace ferrowin
