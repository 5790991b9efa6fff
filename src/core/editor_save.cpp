// Save: only the changed fields are written, each into its own line of the game files as they
// are on disk at that moment; every other byte stays as it is.

#include "core/editor.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "values/save_plan.h"

#include <vector>

namespace ferrowin {

namespace {

QString names(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QStringLiteral("\"%1\"").arg(path);
    return names.join(QStringLiteral(" and "));
}

QString shown(const std::optional<ValueLine>& value)
{
    if (!value)
        return QStringLiteral("(no line)");
    return value->text.isEmpty() ? QStringLiteral("(empty)") : value->text;
}

} // namespace

// What the user is told of a Save that was not done: why, and exactly what each file holds.
QString save_failure_message(const SaveFailure& failure)
{
    const QString cause =
        QStringLiteral("\"%1\" could not be written: %2.").arg(failure.failed_path, failure.reason);
    QStringList as_before = failure.unchanged + failure.put_back;
    if (failure.left_new.isEmpty()) {
        QString message = QStringLiteral("Nothing was saved. %1").arg(cause);
        if (!failure.put_back.isEmpty())
            message += QStringLiteral(" %1 had already been replaced and was put back as it was.")
                           .arg(names(failure.put_back));
        return message + QStringLiteral(" %1 %2 unchanged.")
                             .arg(names(as_before), as_before.size() == 1 ? QStringLiteral("is")
                                                                          : QStringLiteral("are"));
    }
    QStringList left_new;
    for (qsizetype i = 0; i < failure.left_new.size(); ++i)
        left_new << QStringLiteral("\"%1\" holds the new values and could not be put back (%2).")
                        .arg(failure.left_new[i], failure.left_new_reasons.value(i));
    const bool one = as_before.size() == 1;
    return QStringLiteral(
               "Only part of the save was done. %1 %2 %3 %4 NOT saved and still %5 the old values.")
        .arg(cause, left_new.join(QLatin1Char(' ')), names(as_before),
             one ? QStringLiteral("was") : QStringLiteral("were"),
             one ? QStringLiteral("holds") : QStringLiteral("hold"));
}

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

    if (Outcome separate = store_.check_separate_files(loaded_folder_); !separate) {
        report(nothing_saved.arg(separate.error()), MessageIcon::critical);
        return;
    }
    // The files as they are now: another program may have changed them since they were loaded.
    Result<LineArray> actor = store_.read_game_file(loaded_folder_, GameFile::actor);
    Result<LineArray> system = store_.read_game_file(loaded_folder_, GameFile::system);
    for (const Result<LineArray>* file : {&actor, &system}) {
        if (!file->ok()) {
            report(
                nothing_saved.arg(file->error() +
                                  QStringLiteral(" A Save does not recreate game files; Load "
                                                 "restores a missing one from its default copy.")),
                MessageIcon::critical);
            return;
        }
    }
    FileValues now = read_file_values(actor.value(), &system.value());

    const SavePlan plan = plan_save(*loaded_, now, changed);
    QStringList gone;
    QStringList conflicts;
    for (const ValueWrite& write : plan.writes) {
        const QString where = write.system
                                  ? QStringLiteral("system.ltx: %1").arg(carry_limit_system_key)
                                  : QStringLiteral("actor.ltx: %1").arg(field_key(write.slot));
        if (write.gone())
            gone << QStringLiteral("%1 (%2)").arg(field_name(write.slot), where);
        else if (write.conflicts())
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
        !window_.ask(
            QStringLiteral("Another program has changed these values in the game files "
                           "since they were loaded:\n\n%1\n\nOverwrite them with the values "
                           "in the window?")
                .arg(conflicts.join(QLatin1Char('\n'))),
            QStringLiteral("Overwrite"), QStringLiteral("Cancel"))) {
        window_.set_status_text(QStringLiteral("Save cancelled; nothing was written."));
        return;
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
        window_.set_status_text(QStringLiteral("The game files already hold these values; nothing "
                                               "was written."));
    } else {
        const QStringList leftovers = store_.clean_up_interrupted_save(loaded_folder_);
        if (!leftovers.isEmpty())
            report(
                QStringLiteral("An earlier Save into this folder was interrupted. What it had left "
                               "beside the game files was removed: %1.")
                    .arg(leftovers.join(QStringLiteral(", "))),
                MessageIcon::information);
        // The files as this Save found them, both of them, before either is replaced.
        const Result<Backup> backup =
            backups_.make(loaded_folder_,
                          {{GameFile::actor, actor->bytes()}, {GameFile::system, system->bytes()}});
        if (!backup) {
            report(in_context(
                       QStringLiteral("Nothing was saved: the backup of the game files could not "
                                      "be written, and the editor never saves without one."),
                       backup.error())
                       .message,
                   MessageIcon::critical);
            return;
        }
        const Result<SavedFiles, SaveFailure> saved = store_.save_game_files(loaded_folder_, files);
        if (!saved) {
            report(save_failure_message(saved.error()), MessageIcon::critical);
            return;
        }
        backups_.prune(loaded_folder_, kept_backup_count);
        window_.set_status_text(game_file_path(loaded_folder_, GameFile::actor) + QLatin1Char(' ') +
                                language_state_.status_texts.saved);
        if (!saved->owner_not_kept.isEmpty())
            report(QStringLiteral("The values were saved, but %1 now %2 to %3: only the "
                                  "administrator (root) can save a file and keep another user as "
                                  "its owner.")
                       .arg(saved->owner_not_kept.join(QStringLiteral(" and ")),
                            saved->owner_not_kept.size() == 1 ? QStringLiteral("belongs")
                                                              : QStringLiteral("belong"),
                            current_user_name()),
                   MessageIcon::information);
    }
    // What was just written is the loaded state now.
    show_values(values_after(std::move(now), plan));
}

} // namespace ferrowin
