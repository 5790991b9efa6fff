/*
 * Turns the changed fields into writes against the files as they are on disk now, and works out
 * where values stand after those writes. Each write keeps the value at load and on disk, so
 * conflicts and vanished lines can be told apart before any byte changes.
 */
#include "values/save_plan.h"

namespace ferrowin {

bool ValueWrite::conflicts() const
{
    if (!on_disk)
        return false;
    // A disk change to exactly the window's text is no conflict.
    const bool changed_on_disk = !at_load || at_load->text != on_disk->text;
    return changed_on_disk && on_disk->text != text;
}

std::vector<ByteEdit> SavePlan::edits(bool system) const
{
    std::vector<ByteEdit> result;
    for (const ValueWrite& write : writes) {
        if (write.system == system && write.changes_bytes())
            result.push_back({write.on_disk->offset, write.on_disk->length, write.text.toLatin1()});
    }
    return result;
}

SavePlan plan_save(const FileValues& loaded, const FileValues& now,
                   const std::vector<std::pair<FieldId, QString>>& changed)
{
    SavePlan plan;
    for (const auto& [field, text] : changed) {
        plan.writes.push_back({field, false, text, loaded.at(field), now.at(field)});
        if (field == carry_limit_field && (loaded.max_weight || now.max_weight))
            plan.writes.push_back({field, true, text, loaded.max_weight, now.max_weight});
    }
    return plan;
}

FileValues values_after(FileValues now, const SavePlan& plan)
{
    auto move = [&](std::optional<ValueLine>& value, bool system) {
        if (!value)
            return;
        const qsizetype start = value->offset;
        for (const ValueWrite& write : plan.writes) {
            if (write.system != system || !write.changes_bytes())
                continue;
            // An earlier edit shifts later values by its growth: writing "1.25" over "0.5" moves
            // them 1 byte on.
            if (write.on_disk->offset < start) {
                value->offset += write.text.size() - write.on_disk->length;
            } else if (write.on_disk->offset == start) {
                value->length = write.text.size();
                value->text = write.text;
            }
        }
    };
    for (std::optional<ValueLine>& value : now.values)
        move(value, false);
    move(now.max_weight, true);
    return now;
}

} // namespace ferrowin
