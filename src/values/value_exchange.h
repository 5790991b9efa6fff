#pragma once

#include "values/field_values.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ferrowin {

// A values file: the window's 57 values in the game files' own form, so that the program reads it
// as it reads actor.ltx and a player can read it too. A comment line names the game folder (its
// own name only: players share these files) and the date; then the four immunity sections with
// their nine keys, and the character keys under [actor] and [actor_condition], where the game
// files hold them; one "key = value" line each, CR LF, Windows-1252, or UTF-8 after a byte order
// mark where some text has no place in Windows-1252.

// The section of actor.ltx that holds a character value.
const char* character_section(FieldId field);

// A game folder's own name, the last part of its path, on one line.
QString folder_own_name(const QString& game_folder);

// The file's bytes. `values` holds each field's value as a multiplier, nothing for a field that
// is left out.
QByteArray values_file(const PerField<std::optional<QString>>& values, const QString& folder_name,
                       const QDate& date);

// What a file read by the game files' rules brings of the window's values.
struct ValuesRead {
    PerField<std::optional<QString>> numbers; // each field whose line holds a number, its text
    std::vector<FieldId> lacking;             // no line for the field
    std::vector<std::pair<FieldId, QString>> no_number; // a line whose value is no number
    bool any() const;                                   // a line for any field at all
};
ValuesRead values_read(const FileValues& file);

} // namespace ferrowin
