#pragma once

#include "settings/user_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace ferrowin {

// The user's own settings of the window (the view the immunities are shown in), kept from one
// run to the next in the file `settings` beside the recent folders in the user's configuration
// folder: one "key=value" line each, in UTF-8. A key this version does not know stays in the file
// as it is when the file is written again.
class UserSettings {
public:
    // No settings are kept without a configuration folder.
    explicit UserSettings(const QString& user_config_folder);

    // Reads the settings as the last write left them; an unreadable file gives none.
    void read();

    // The key's value; empty where there is none.
    QString value(const QString& key) const;

    // Sets the key's value and writes the file, read again first so that what another window
    // wrote meanwhile stays. False when it could not be written; the value holds for this run all
    // the same.
    bool set(const QString& key, const QString& value);

    QString path() const { return file_.path(); }

    // What a write of the file left where the program was killed during it: its temporary file.
    QStringList leftover_files() const { return file_.leftover_files(); }

private:
    qsizetype index_of(const QString& key) const; // in entries_; -1 where it has none

    UserFile file_;
    QList<std::pair<QString, QString>> entries_; // in the file's order
};

} // namespace ferrowin
