#pragma once

#include "settings/user_file.h"

#include <QString>
#include <QStringList>

namespace ferrowin {

// The game folders that loaded last, newest first, for the Options menu. They are kept from one
// run to the next in a small file of their own in the user's configuration folder, each folder in
// UTF-8 followed by a NUL (so that any name survives, one with a line break too), never in `conf`,
// whose lines other programs and older versions read. A list of one folder a line, as earlier
// versions wrote it, is read as well.
class RecentFolders {
public:
    static constexpr int kept = 5;

    // No list is kept without a configuration folder.
    explicit RecentFolders(QString user_config_folder);

    // Reads the list as the last run left it; an unreadable file gives an empty list.
    void read();
    const QStringList& folders() const { return folders_; }

    // `folder` loaded: it goes first, its older place and any folder beyond `kept` go. False when
    // the file could not be written; the list of this run holds it all the same.
    bool add(const QString& folder);

    QString path() const { return file_.path(); }

    // What a write of the list left where the program was killed during it: its temporary file.
    QStringList leftover_files() const { return file_.leftover_files(); }

private:
    UserFile file_;
    QStringList folders_;
};

// Whether two names of folders name the same folder: the same path when both exist (links and
// a trailing separator aside), else the same text with the system's separators.
bool names_same_folder(const QString& one, const QString& other);

} // namespace ferrowin
