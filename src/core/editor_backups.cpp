// The backups of the game files: listing them, and bringing one back.

#include "core/editor.h"

#include "platform/program_texts.h"

#include "platform/file_io.h"

namespace ferrowin {

QString Editor::first_backup_folder(const QString& game_folder) const
{
    const std::optional<Backup> first = backups_.first(game_folder);
    return first ? first->path : QString();
}

std::optional<SavedFiles>
Editor::replace_game_files(const std::vector<std::pair<GameFile, QByteArray>>& current,
                           const std::vector<FileToSave>& files, const QString& no_backup,
                           const QString& also_keep)
{
    // What a Save or restore into this folder that was killed halfway left beside the game files
    // goes first; this one's own note takes the place of that one's.
    const QStringList leftovers = store_.clean_up_interrupted_save(loaded_folder_);
    if (!leftovers.isEmpty())
        report(text_of("[msg_interrupted_save_cleaned]").arg(leftovers.join(QStringLiteral(", "))),
               MessageIcon::information);
    if (!current.empty()) {
        const Result<Backup> backup = backups_.make(loaded_folder_, current);
        if (!backup) {
            report(in_context(no_backup, backup.error()).message, MessageIcon::critical);
            return std::nullopt;
        }
    }
    Result<SavedFiles, SaveFailure> saved = store_.save_game_files(loaded_folder_, files);
    if (!saved) {
        report(save_failure_message(saved.error()), MessageIcon::critical);
        return std::nullopt;
    }
    backups_.prune(loaded_folder_, kept_backup_count, also_keep);
    return std::move(saved).value();
}

void Editor::restore_backup()
{
    if (!loaded_ || loaded_folder_.isEmpty()) {
        report(text_of("[msg_no_backups_not_loaded]"));
        return;
    }
    listed_backups_ = backups_.list(loaded_folder_);
    if (listed_backups_.empty()) {
        report(text_of("[msg_no_backups_yet]").arg(loaded_folder_), MessageIcon::information);
        return;
    }
    // How each backup differs from the files as they are now, value by value.
    const Result<LineArray> actor = store_.read_game_file(loaded_folder_, GameFile::actor);
    const Result<LineArray> system = store_.read_game_file(loaded_folder_, GameFile::system);
    const std::optional<FileValues> now =
        actor && system ? std::optional(read_file_values(actor.value(), &system.value()))
                        : std::nullopt;
    std::vector<BackupEntry> entries;
    for (const Backup& backup : listed_backups_) {
        BackupEntry entry{backup.made.toLocalTime(), 0, backup.first};
        Result<QByteArray> actor_bytes =
            read_whole_file(Backups::file_path(backup, GameFile::actor), game_file_limit);
        Result<QByteArray> system_bytes =
            read_whole_file(Backups::file_path(backup, GameFile::system), game_file_limit);
        Result<LineArray> backup_actor =
            actor_bytes ? LineArray::from_bytes(actor_bytes.value(), {}) : Failure{};
        Result<LineArray> backup_system =
            system_bytes ? LineArray::from_bytes(system_bytes.value(), {}) : Failure{};
        if (backup_actor && backup_system && now) {
            const FileValues then = read_file_values(backup_actor.value(), &backup_system.value());
            for (int slot = 0; slot < field_count; ++slot) {
                const bool differs =
                    then.at(slot).has_value() != now->at(slot).has_value() ||
                    (then.at(slot) && then.at(slot)->text != now->at(slot)->text) ||
                    (slot == carry_limit_field &&
                     (then.max_weight.has_value() != now->max_weight.has_value() ||
                      (then.max_weight && then.max_weight->text != now->max_weight->text)));
                entry.differing += differs ? 1 : 0;
            }
        } else {
            entry.differing = -1; // unknown
        }
        entries.push_back(entry);
    }
    window_.show_backups(entries);
}

void Editor::restore_chosen_backup(int index)
{
    if (index < 0 || index >= static_cast<int>(listed_backups_.size()) || loaded_folder_.isEmpty())
        return;
    const Backup chosen = listed_backups_[static_cast<size_t>(index)];
    const QString when = chosen.made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString nothing = text_of("[msg_backup_not_restored]").arg(when);
    if (changed_count() > 0 &&
        !window_.ask(text_of("[question_restore_discards]").arg(changed_count()).arg(when),
                     text_of("[button_discard]"), text_of("[button_cancel]")))
        return;
    if (Outcome separate = store_.check_separate_files(loaded_folder_); !separate) {
        report(in_context(nothing, separate.error()).message, MessageIcon::critical);
        return;
    }

    // The backup's files, and the game files as they are now (a missing one is recreated).
    std::vector<FileToSave> files;
    std::vector<std::pair<GameFile, QByteArray>> current;
    for (GameFile file : edited_files) {
        Result<QByteArray> restored =
            read_whole_file(Backups::file_path(chosen, file), game_file_limit);
        if (!restored) {
            report(in_context(nothing, restored.error()).message, MessageIcon::critical);
            return;
        }
        const QString path = game_file_path(loaded_folder_, file);
        std::optional<QByteArray> now;
        if (path_exists(path)) {
            Result<QByteArray> bytes = read_whole_file(path, game_file_limit);
            if (!bytes) {
                report(in_context(nothing, bytes.error()).message, MessageIcon::critical);
                return;
            }
            now = bytes.value();
            current.emplace_back(file, bytes.value());
        }
        if (now != restored.value())
            files.push_back({file, restored.value(), now, true});
    }

    if (!files.empty()) {
        // What the restore replaces is itself kept, so that it can be undone.
        if (!replace_game_files(current, files,
                                nothing + QLatin1Char(' ') + text_of("[msg_restore_no_backup]"),
                                chosen.path))
            return;
    }
    Result<LoadedFiles> loaded = read_game_files(loaded_folder_);
    if (!loaded) {
        report(loaded.error(), MessageIcon::critical);
        return;
    }
    show_loaded(loaded.value());
    show_status([when, none = files.empty()] {
        return (none ? text_of("[status_already_as_backup]") : text_of("[status_restored_backup]"))
            .arg(when);
    });
}

} // namespace ferrowin
