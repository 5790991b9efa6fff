// Save: only the changed fields are written, each into its own line of the game files as they
// are on disk at that moment; every other byte stays as it is.

#include "core/editor.h"

#include "platform/number_text.h"

#include <vector>

namespace ferrowin {

namespace {

// One value a Save writes: a changed field into one line of one file.
struct Write {
    int slot;
    bool system; // max_weight of system.ltx rather than the field's line in actor.ltx
    QString text;
    std::optional<ValueLine> at_load;
    std::optional<ValueLine> on_disk;
};

QString shown(const std::optional<ValueLine>& value)
{
    if (!value)
        return QStringLiteral("(no line)");
    return value->text.isEmpty() ? QStringLiteral("(empty)") : value->text;
}

// The values after the edits: those written take their new text, and every value behind an edit
// in the same file moves by the difference in length. No line is added or removed.
void shift_values(FileValues& values, const std::vector<Write>& writes)
{
    auto moved = [&](std::optional<ValueLine>& value, bool system) {
        if (!value)
            return;
        const qsizetype start = value->offset;
        for (const Write& write : writes) {
            if (write.system != system || !write.on_disk)
                continue;
            if (write.on_disk->offset < start)
                value->offset += write.text.size() - write.on_disk->length;
            else if (write.on_disk->offset == start) {
                value->length = write.text.size();
                value->text = write.text;
            }
        }
    };
    for (std::optional<ValueLine>& value : values.values)
        moved(value, false);
    moved(values.max_weight, true);
}

} // namespace

void Editor::save()
{
    const QString nothing_saved = QStringLiteral("Nothing was saved: %1");
    if (!loaded_ || loaded_folder_.isEmpty()) {
        report(nothing_saved.arg(QStringLiteral("the game files have not been loaded. Load them "
                                                "first (File menu).")));
        return;
    }

    // What the window holds for each changed field, as it goes into the files.
    std::vector<std::pair<int, QString>> changed;
    QStringList no_number;
    for (int slot = 0; slot < field_count; ++slot) {
        if (!is_changed(slot))
            continue;
        const QString text = window_.field_text(field_at(slot));
        const std::optional<QString> number =
            normalized_number(text) ? multiplier_of(slot) : std::nullopt;
        const std::optional<QString> written = number ? normalized_number(*number) : std::nullopt;
        if (!written) {
            no_number << (text.trimmed().isEmpty()
                              ? QStringLiteral("%1 (empty)").arg(field_name(slot))
                              : QStringLiteral("%1 (\"%2\")").arg(field_name(slot), text));
            continue;
        }
        changed.emplace_back(slot, *written);
    }
    if (!no_number.isEmpty()) {
        report(nothing_saved.arg(QStringLiteral("these changed fields do not hold a number: %1.")
                                     .arg(no_number.join(QStringLiteral(", ")))));
        return;
    }
    if (changed.empty()) {
        window_.set_status_text(QStringLiteral("No value differs from the game files; nothing was "
                                               "written."));
        return;
    }

    // The files as they are now: another program may have changed them since they were loaded.
    Result<LineArray> actor = store_.read_game_file(loaded_folder_, QLatin1String(actor_file.file_name),
                                                    QLatin1String(actor_file.subfolder));
    Result<LineArray> system = store_.read_game_file(loaded_folder_, QLatin1String(system_file.file_name),
                                                     QLatin1String(system_file.subfolder));
    for (const Result<LineArray>* file : {&actor, &system}) {
        if (!file->ok()) {
            report(nothing_saved.arg(file->error() +
                                     QStringLiteral(" A Save does not recreate game files; Load "
                                                    "restores a missing one from its default copy.")),
                   MessageIcon::critical);
            return;
        }
    }
    FileValues now = read_file_values(actor.value(), &system.value());

    std::vector<Write> writes;
    for (const auto& [slot, text] : changed) {
        writes.push_back({slot, false, text, loaded_->at(slot), now.at(slot)});
        if (slot == carry_limit_field && (loaded_->max_weight || now.max_weight))
            writes.push_back({slot, true, text, loaded_->max_weight, now.max_weight});
    }
    QStringList gone;
    QStringList conflicts;
    for (const Write& write : writes) {
        const QString where = write.system ? QStringLiteral("system.ltx: %1").arg(carry_limit_system_key)
                                           : QStringLiteral("actor.ltx: %1").arg(field_key(write.slot));
        if (!write.on_disk) {
            // A key that was never there is never created; one that has gone cannot be written.
            if (write.at_load)
                gone << QStringLiteral("%1 (%2)").arg(field_name(write.slot), where);
            continue;
        }
        const QString disk = write.on_disk->text;
        const bool disk_changed = !write.at_load || write.at_load->text != disk;
        if (disk_changed && disk != write.text)
            conflicts << QStringLiteral("%1 (%2): at load %3, on disk %4, in the window %5")
                             .arg(field_name(write.slot), where, shown(write.at_load),
                                  shown(write.on_disk), write.text);
    }
    if (!gone.isEmpty()) {
        report(nothing_saved.arg(QStringLiteral("another program has removed the lines of these "
                                                "changed fields from the game files: %1. Load the "
                                                "files again to see them as they are now.")
                                     .arg(gone.join(QStringLiteral(", ")))));
        return;
    }
    if (!conflicts.isEmpty() &&
        !window_.ask(QStringLiteral("Another program has changed these values in the game files "
                                    "since they were loaded:\n\n%1\n\nOverwrite them with the values "
                                    "in the window?")
                         .arg(conflicts.join(QLatin1Char('\n'))),
                     QStringLiteral("Overwrite"), QStringLiteral("Cancel"))) {
        window_.set_status_text(QStringLiteral("Save cancelled; nothing was written."));
        return;
    }

    std::vector<ByteEdit> actor_edits;
    std::vector<ByteEdit> system_edits;
    for (const Write& write : writes) {
        if (!write.on_disk || write.on_disk->text == write.text)
            continue;
        (write.system ? system_edits : actor_edits)
            .push_back({write.on_disk->offset, write.on_disk->length, write.text.toLatin1()});
    }
    std::vector<FileToSave> files;
    if (!actor_edits.empty())
        files.push_back({QLatin1String(actor_file.file_name), QLatin1String(actor_file.subfolder),
                         apply_edits(actor->bytes(), actor_edits), actor->bytes()});
    if (!system_edits.empty())
        files.push_back({QLatin1String(system_file.file_name), QLatin1String(system_file.subfolder),
                         apply_edits(system->bytes(), system_edits), system->bytes()});
    if (!files.empty()) {
        const SaveReport saved = store_.save_game_files(loaded_folder_, files, language_state_.status_texts);
        if (!saved.ok) {
            report(saved.message, MessageIcon::critical);
            return;
        }
        window_.set_status_text(saved.status_text);
    } else {
        window_.set_status_text(QStringLiteral("The game files already hold these values; nothing "
                                               "was written."));
    }
    // What was just written is the loaded state now.
    std::vector<Write> made;
    for (const Write& write : writes) {
        if (write.on_disk && write.on_disk->text != write.text)
            made.push_back(write);
    }
    shift_values(now, made);
    show_values(now);
}

} // namespace ferrowin
