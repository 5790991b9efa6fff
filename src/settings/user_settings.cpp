/*
 * Keeps the settings file as an ordered list of key and value pairs. read() parses it, value()
 * looks a key up, and set() reads the file again, changes or appends the key, and writes every
 * line back.
 */
#include "settings/user_settings.h"

#include <algorithm>

namespace ferrowin {

UserSettings::UserSettings(const QString& user_config_folder)
    : file_(user_config_folder, QStringLiteral("settings"))
{
}

qsizetype UserSettings::index_of(const QString& key) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key)
            return i;
    }
    return -1;
}

void UserSettings::read()
{
    entries_.clear();
    for (const QString& line : file_.read_lines()) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Without '=', `equals` is -1 and the key is empty, so the line is skipped; "view = grid"
        // gives the key "view" and the value "grid".
        const QString key = line.left(std::max<qsizetype>(equals, 0)).trimmed();
        // The first line of a key counts; a later one is dropped at the next write.
        if (!key.isEmpty() && index_of(key) < 0)
            entries_.append({key, line.mid(equals + 1).trimmed()});
    }
}

QString UserSettings::value(const QString& key) const
{
    const qsizetype index = index_of(key);
    return index < 0 ? QString() : entries_[index].second;
}

bool UserSettings::set(const QString& key, const QString& value)
{
    read();
    const qsizetype index = index_of(key);
    if (index < 0)
        entries_.append({key, value});
    else
        entries_[index].second = value;
    QStringList lines;
    // Keys keep the file's order, and a new key goes last.
    for (const auto& [name, text] : entries_)
        lines << name + QLatin1Char('=') + text;
    return file_.write_lines(lines);
}

} // namespace ferrowin
