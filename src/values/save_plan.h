#pragma once

#include "store/line_array.h"
#include "values/field_values.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ferrowin {

// One value a Save writes: a changed field into one line of one file.
struct ValueWrite {
    FieldId field;
    bool system = false; // max_weight of system.ltx rather than the field's line in actor.ltx
    QString text;        // what the window holds, as it is written
    std::optional<ValueLine> at_load;
    std::optional<ValueLine> on_disk;

    // Another program changed the value on disk since the load, to something else than the
    // window holds.
    bool conflicts() const;
    // The line was there at the load and has gone since.
    bool gone() const { return at_load && !on_disk; }
    // Something changes in the file.
    bool changes_bytes() const { return on_disk && on_disk->text != text; }
};

// What a Save writes, worked out against the files as they are on disk now: each changed field
// goes into its line as found in those bytes, and the carry limit also into max_weight of
// system.ltx where that key exists. A key that a file lacks is never created.
struct SavePlan {
    std::vector<ValueWrite> writes;

    std::vector<ByteEdit> edits(bool system) const;
};

// `changed`: the changed fields, with the text each is written as.
SavePlan plan_save(const FileValues& loaded, const FileValues& now,
                   const std::vector<std::pair<FieldId, QString>>& changed);

// The values of `now` once the plan's edits are made: those written take their new text, and
// every value behind an edit in the same file moves by the difference in length.
FileValues values_after(FileValues now, const SavePlan& plan);

} // namespace ferrowin
