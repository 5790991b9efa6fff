#pragma once

#include "store/line_array.h"
#include "values/field_catalogue.h"

#include <QString>

#include <array>
#include <optional>

namespace ferrowin {

// Where a value stands in a game file as read, and its text.
struct ValueLine {
    qsizetype offset = 0; // in the file's bytes: where the value starts, or where a new one goes
    qsizetype length = 0;
    QString text;
};

// Where a difficulty's immunity section was found in actor.ltx.
struct SectionPlace {
    qsizetype header_offset = -1; // where its header line starts in the file; -1: missing
    QString header;        // the header line as the file has it, without the blanks around it
    bool stand_in = false; // a section of another name that stands in for the missing one
    bool found() const { return header_offset >= 0; }
};

// What one reading of actor.ltx (and system.ltx) found of the window's 57 values.
//
// Each immunity is the line of its key inside its difficulty's section: from the first line that
// starts with the section's header (anything may follow the "]", such as an inheritance list) to
// the next line that starts a section. Each character value is the first line of its key in
// actor.ltx; the carry limit is also looked up in system.ltx.
struct FileValues {
    PerField<std::optional<ValueLine>> values; // all in actor.ltx
    std::optional<ValueLine> max_weight;       // system.ltx
    std::array<SectionPlace, difficulties.size()> sections{};

    const std::optional<ValueLine>& at(FieldId field) const { return values[field]; }
};

// Reads the values of the game files' lines. `system` may be left out (a default copy of
// actor.ltx alone).
FileValues read_file_values(const LineArray& actor, const LineArray* system = nullptr);

// Why a field has no line in the files, for its tooltip and for messages: the missing section or
// the missing line.
QString missing_reason(const FileValues& values, FieldId field);

} // namespace ferrowin
