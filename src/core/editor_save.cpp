// Save: only the changed fields are written, each into its own line of the game files as they
// are on disk at that moment; every other byte stays as it is.

#include "core/editor.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/program_texts.h"
#include "values/save_plan.h"

#include <QSet>

#include <vector>

namespace ferrowin {

QString names_of(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QStringLiteral("\"%1\"").arg(path);
    if (names.size() < 2)
        return names.value(0);
    const QString last = names.takeLast();
    return text_of("[msg_list_and]").arg(names.join(QStringLiteral(", ")), last);
}

QString shown_value(const std::optional<ValueLine>& value)
{
    if (!value)
        return text_of("[msg_no_line]");
    return value->text.isEmpty() ? text_of("[msg_empty_value]") : value->text;
}

// What the user is told of a Save that was not done: why, and exactly what each file holds.
QString save_failure_message(const WriteFailure& failure)
{
    const QString cause = text_of("[msg_could_not_be_written]")
                              .arg(failure.failure.path, describe_reason(failure.failure));
    QStringList as_before = failure.unchanged + failure.put_back;
    const bool one = as_before.size() == 1;
    if (failure.left_new.empty()) {
        return sentences({text_of("[msg_nothing_saved_because]").arg(cause),
                          failure.put_back.isEmpty()
                              ? QString()
                              : text_of("[msg_put_back]").arg(names_of(failure.put_back)),
                          (one ? text_of("[msg_unchanged_one]") : text_of("[msg_unchanged_many]"))
                              .arg(names_of(as_before))});
    }
    QStringList left_new;
    for (const Failure& left : failure.left_new)
        left_new << text_of("[msg_left_new]").arg(left.path, describe_reason(left));
    return (one ? text_of("[msg_partial_save_one]") : text_of("[msg_partial_save_many]"))
        .arg(cause, sentences(left_new), names_of(as_before));
}

Editor::ChangedValues Editor::changed_values() const
{
    ChangedValues changed;
    for (FieldId field : all_fields) {
        if (!fields_.is_changed(field))
            continue;
        const std::optional<QString> number =
            fields_.is_number(field) ? fields_.multiplier_of(field) : std::nullopt;
        const std::optional<QString> written = number ? normalized_number(*number) : std::nullopt;
        if (written)
            changed.written.emplace_back(field, *written);
        else {
            changed.refused.push_back(field);
            changed.no_number << (fields_.text(field).trimmed().isEmpty()
                                      ? text_of("[msg_field_empty]").arg(field_name(field))
                                      : named_with_text(field));
        }
    }
    return changed;
}

QString Editor::line_name(const ValueWrite& write)
{
    return write.system ? QStringLiteral("system.ltx: %1").arg(carry_limit_system_key)
                        : QStringLiteral("actor.ltx: %1").arg(field_key(write.field));
}

void Editor::save()
{
    const QString nothing_saved = text_of("[msg_nothing_saved]");
    if (!fields_.loaded() || loaded_folder_.isEmpty()) {
        report(nothing_saved.arg(text_of("[msg_load_first]")));
        return;
    }

    const ChangedValues changed = changed_values();
    if (!changed.no_number.isEmpty()) {
        report(nothing_saved.arg(
            text_of("[msg_fields_no_number]").arg(changed.no_number.join(QStringLiteral(", ")))));
        window_.focus_first_of(changed.refused);
        return;
    }
    if (changed.written.empty()) {
        show_status([] { return text_of("[status_nothing_differs]"); });
        return;
    }
    // A value outside its usual range is the user's to choose, once told.
    QStringList unusual;
    for (const auto& written : changed.written) {
        if (fields_.is_unusual(written.first))
            unusual << shown_with_range(written.first);
    }
    if (!unusual.isEmpty() && !unusual_accepted_ &&
        !window_.ask(text_of("[question_unusual_values]") + QStringLiteral("\n\n") +
                         unusual.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                         text_of("[question_save_anyway]"),
                     text_of("[button_save_anyway]"), text_of("[button_cancel]"))) {
        show_status([] { return text_of("[status_save_cancelled]"); });
        return;
    }

    if (Outcome separate = store_.check_separate_files(loaded_folder_); !separate) {
        report(nothing_saved.arg(describe(separate.error())), MessageIcon::critical);
        return;
    }
    // From the first read to the last rename no other window saves into this folder.
    Result<GameFileStore::FolderLock> lock = store_.lock_folder(loaded_folder_);
    if (!lock) {
        report(nothing_saved.arg(describe(lock.error())), MessageIcon::critical);
        return;
    }
    // A Save of the window's that was killed halfway is the window's to tell at its next start,
    // with the backup made before it: the command line keeps what tells it and saves nothing.
    if (const std::optional<SaveNotes::Unfinished> killed =
            without_window_ ? store_.unfinished_save(loaded_folder_) : std::nullopt;
        killed && !killed->files.empty()) {
        const KilledSave left = what_a_killed_save_left(*killed);
        report(nothing_saved.arg(text_of("[msg_save_was_killed_window_tells]")
                                     .arg(loaded_folder_, left.new_text, left.old_text)),
               MessageIcon::critical);
        return;
    }
    // Another program may write the files while this Save runs. Each file is compared with what
    // was read right before it is replaced; one that changed is read again, merged again, and
    // asked about again where the same line changed. A program that never stops writing ends it.
    constexpr int rounds = 3;
    QString accepted_conflicts;
    int changed_rounds = 0;
    for (;;) {
        // The files as they are now: another program may have changed them since they were
        // loaded, or since the last round.
        Result<LineArray> actor = store_.read_game_file(loaded_folder_, GameFile::actor);
        Result<LineArray> system = store_.read_game_file(loaded_folder_, GameFile::system);
        for (const Result<LineArray>* file : {&actor, &system}) {
            if (!file->ok()) {
                // Only a file that is gone is left to Load; one that another program holds is not.
                const bool gone = file->error().code == FailureCode::no_longer_exists;
                report(nothing_saved.arg(
                           sentences({describe(file->error()),
                                      gone ? text_of("[msg_save_does_not_recreate]") : QString()})),
                       MessageIcon::critical);
                return;
            }
        }
        FileValues now = read_file_values(actor.value(), &system.value());

        const SavePlan plan = plan_save(*fields_.loaded(), now, changed.written);
        QStringList gone;
        QStringList conflicts;
        for (const ValueWrite& write : plan.writes) {
            const QString where = line_name(write);
            if (write.gone())
                gone << QStringLiteral("%1 (%2)").arg(field_name(write.field), where);
            else if (write.conflicts())
                conflicts << text_of("[msg_conflict]")
                                 .arg(field_name(write.field), where, shown_value(write.at_load),
                                      shown_value(write.on_disk), write.text);
        }
        if (!gone.isEmpty()) {
            report(nothing_saved.arg(
                text_of("[msg_lines_removed]").arg(gone.join(QStringLiteral(", ")))));
            return;
        }
        // Asked again only when a line holds another value than the user has seen.
        const QString question = conflicts.join(QLatin1Char('\n'));
        if (!conflicts.isEmpty() && question != accepted_conflicts) {
            if (!window_.ask(text_of("[question_changed_by_another_program]") +
                                 QStringLiteral("\n\n") + question + QStringLiteral("\n\n") +
                                 text_of("[question_overwrite]"),
                             text_of("[button_overwrite]"), text_of("[button_cancel]"))) {
                show_status([] { return text_of("[status_save_cancelled]"); });
                return;
            }
            accepted_conflicts = question;
            // The files as they are after the answer, which may have taken long.
            continue;
        }

        const std::vector<ByteEdit> actor_edits = plan.edits(false);
        const std::vector<ByteEdit> system_edits = plan.edits(true);
        std::vector<FileToSave> files;
        if (!actor_edits.empty())
            files.push_back(
                {GameFile::actor, apply_edits(actor->bytes(), actor_edits), actor->bytes()});
        if (!system_edits.empty())
            files.push_back(
                {GameFile::system, apply_edits(system->bytes(), system_edits), system->bytes()});
        if (files.empty()) {
            show_status([] { return text_of("[status_already_saved]"); });
        } else {
            // The files as this Save found them, both of them, before either is replaced.
            std::optional<WriteFailure> changed_on_disk;
            const std::optional<SavedFiles> saved = replace_game_files(
                loaded_folder_,
                {{GameFile::actor, actor->bytes()}, {GameFile::system, system->bytes()}}, files,
                text_of("[msg_no_save_without_backup]"), {}, &changed_on_disk);
            if (!saved && changed_on_disk && ++changed_rounds < rounds)
                continue;
            if (!saved && changed_on_disk) {
                Failure failure = changed_on_disk->failure;
                failure.args = QStringList{QString::number(rounds)};
                report(nothing_saved.arg(describe(failure)), MessageIcon::critical);
            }
            if (!saved)
                return;
            // Each changed value counts once, the carry limit too, which goes into both files.
            QSet<int> written;
            for (const ValueWrite& write : plan.writes) {
                if (write.changes_bytes())
                    written.insert(write.field.number());
            }
            QStringList file_names;
            for (const FileToSave& file : files)
                file_names << file_name(file.file);
            show_status([count = static_cast<int>(written.size()), file_names] {
                const QString in = file_names.size() == 2
                                       ? text_of("[msg_list_and]").arg(file_names[0], file_names[1])
                                       : file_names.value(0);
                return count == 1
                           ? text_of("[status_value_saved]").arg(in)
                           : text_of("[status_values_saved]").arg(QString::number(count), in);
            });
            if (!saved->owner_not_kept.isEmpty())
                report((saved->owner_not_kept.size() == 1 ? text_of("[msg_owner_not_kept_one]")
                                                          : text_of("[msg_owner_not_kept_many]"))
                           .arg(names_of(saved->owner_not_kept), current_user_name()),
                       MessageIcon::information);
        }
        // What was just written is the loaded state now.
        show_values(values_after(std::move(now), plan));
        return;
    }
}

} // namespace ferrowin
