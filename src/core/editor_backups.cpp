// The backups of the game files: listing them, and bringing one back.

#include "core/editor.h"

#include "platform/program_texts.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace ferrowin {

namespace {

// A backup's files as read, or why it cannot be restored: one that cannot be read, that holds
// neither game file, or whose actor.ltx has no immunity section at all.
struct ReadBackup {
    std::optional<LineArray> held[2]; // by edited_files; none where the backup lacks the file
    std::optional<Failure> refused;
};

ReadBackup read_backup(const Backup& backup)
{
    ReadBackup read;
    for (size_t i = 0; i < 2; ++i) {
        const QString path = QDir::toNativeSeparators(Backups::file_path(backup, edited_files[i]));
        if (!path_exists(path))
            continue;
        Result<QByteArray> bytes = read_whole_file(path, game_file_limit);
        Result<LineArray> lines =
            bytes ? LineArray::from_bytes(bytes.value(), {}) : Result<LineArray>(bytes.error());
        if (!lines) {
            read.refused = lines.error();
            return read;
        }
        read.held[i] = std::move(lines).value();
    }
    if (!read.held[0] && !read.held[1]) {
        read.refused = Failure{.code = FailureCode::no_longer_exists,
                               .path = QDir::toNativeSeparators(backup.path)};
        return read;
    }
    if (read.held[0]) {
        const FileValues values = read_file_values(*read.held[0]);
        if (std::none_of(values.sections.begin(), values.sections.end(),
                         [](const SectionPlace& place) { return place.found(); }))
            read.refused = Failure{
                .code = FailureCode::backup_without_immunities,
                .path = QDir::toNativeSeparators(Backups::file_path(backup, GameFile::actor))};
    }
    return read;
}

// The game files as a restore of the backup would leave them: the backup's, and where it lacks
// one (a backup that a restore made into a folder lacking a game file holds only the other), that
// game file as it is now; nothing where neither is there.
std::array<const LineArray*, 2> after_restore(const ReadBackup& read,
                                              const Result<LineArray> (&now)[2])
{
    std::array<const LineArray*, 2> then{nullptr, nullptr};
    for (size_t i = 0; i < 2; ++i)
        then[i] = read.held[i] ? &*read.held[i] : now[i] ? &now[i].value() : nullptr;
    return then;
}

} // namespace

QString Editor::first_backup_folder(const QString& game_folder) const
{
    const std::optional<Backup> first = backups_.first(game_folder);
    return first ? first->path : QString();
}

std::optional<SavedFiles>
Editor::replace_game_files(const QString& folder,
                           const std::vector<std::pair<GameFile, QByteArray>>& current,
                           const std::vector<FileToSave>& files, const QString& no_backup,
                           const QString& also_keep, std::optional<WriteFailure>* changed_on_disk)
{
    // What a Save or restore into this folder that was killed halfway left goes first; this
    // one's own note takes the place of that one's.
    clean_up_leftovers(folder);
    std::optional<Backup> made;
    if (!current.empty()) {
        Result<Backup> backup = backups_.make(folder, current);
        if (!backup) {
            report(sentences({no_backup, describe(backup.error())}), MessageIcon::critical);
            return std::nullopt;
        }
        made = std::move(backup).value();
    }
    Result<SavedFiles, WriteFailure> saved =
        store_.save_game_files(folder, files, made ? made->path : QString());
    if (!saved) {
        // A backup of files that are all as they were is no state of its own; where one was
        // replaced, it may be the only copy of what was there, and the next prune counts it.
        if (made && saved.error().left_new.empty() && saved.error().put_back.empty())
            Backups::remove(*made);
        if (changed_on_disk && saved.error().failure.code == FailureCode::changed_during_save &&
            saved.error().left_new.empty()) {
            *changed_on_disk = saved.error();
            return std::nullopt;
        }
        report(save_failure_message(saved.error()), MessageIcon::critical);
        return std::nullopt;
    }
    // A file with other names (a hard link, as some mod managers make) got the new bytes under
    // the name the game reads; its other names still name the old ones.
    if (const QStringList& shared = saved->with_other_names; !shared.isEmpty())
        report((shared.size() == 1 ? text_of("[msg_other_names_keep_old_one]")
                                   : text_of("[msg_other_names_keep_old_many]"))
                   .arg(names_of(shared)),
               MessageIcon::information);
    // Never pruned: the backup just made, and the one a restore brings back.
    QStringList keep{also_keep.isEmpty() ? pinned_backup_ : also_keep};
    if (made)
        keep << made->path;
    backups_.prune(folder, kept_backup_count, keep);
    return std::move(saved).value();
}

void Editor::clean_up_leftovers(const QString& folder)
{
    bool nameless = false;
    QStringList leftovers = store_.clean_up_interrupted_save(folder, &nameless);
    // Backups that were being written when the run was killed.
    for (const QString& partial : backups_.unfinished(folder)) {
        if (QFileInfo(partial).isDir() ? QDir(partial).removeRecursively() : QFile::remove(partial))
            leftovers << QDir::toNativeSeparators(partial);
    }
    if (nameless)
        report(text_of("[msg_nameless_note_removed]"), MessageIcon::information);
    if (!leftovers.isEmpty())
        report(text_of("[msg_interrupted_save_cleaned]").arg(leftovers.join(QStringLiteral(", "))),
               MessageIcon::information);
}

void Editor::restore_backup()
{
    // The loaded game folder's backups; when nothing could be loaded (a game file that went bad),
    // those of the chosen game folder: a restore is the way back then.
    const QString folder = fields_.loaded() ? loaded_folder_ : game_folder_;
    if (folder.isEmpty()) {
        report(text_of("[msg_no_backups_not_loaded]"));
        return;
    }
    list_backups(folder);
}

void Editor::list_backups(const QString& folder, const QString& selected)
{
    listed_folder_ = folder;
    listed_backups_ = backups_.list(folder);
    // Then those kept for a folder of the same name elsewhere: this one, most likely, before it
    // was moved.
    const std::size_t own_count = listed_backups_.size();
    for (Backup& backup : backups_.list_elsewhere(folder))
        listed_backups_.push_back(std::move(backup));
    if (listed_backups_.empty()) {
        report(text_of("[msg_no_backups_yet]").arg(folder), MessageIcon::information);
        return;
    }
    // How each backup differs from the files as they are now, value by value.
    const Result<LineArray> now_files[] = {store_.read_game_file(folder, GameFile::actor),
                                           store_.read_game_file(folder, GameFile::system)};
    std::vector<BackupEntry> entries;
    for (std::size_t index = 0; index < listed_backups_.size(); ++index) {
        const Backup& backup = listed_backups_[index];
        BackupEntry entry{backup.made.toLocalTime(), 0, backup.first, {}, {}, {}};
        // The note names it as the data folder was spelt then.
        entry.selected =
            !selected.isEmpty() && canonical_path(backup.path) == canonical_path(selected);
        if (index >= own_count)
            entry.elsewhere = QDir::toNativeSeparators(
                backup.game_folder.isEmpty() ? QFileInfo(backup.path).path() : backup.game_folder);
        ReadBackup read = read_backup(backup);
        if (read.refused) {
            entry.differing = BackupEntry::unreadable;
            entry.refused = describe(*read.refused);
            entries.push_back(entry);
            continue;
        }
        const std::array<const LineArray*, 2> then_files = after_restore(read, now_files);
        if (!now_files[0] || !now_files[1] || !then_files[0] || !then_files[1]) {
            entry.differing = BackupEntry::not_compared;
            entries.push_back(entry);
            continue;
        }
        const std::vector<FieldModel::Difference> differences =
            FieldModel::differences(read_file_values(*then_files[0], then_files[1]),
                                    read_file_values(now_files[0].value(), &now_files[1].value()));
        entry.differing = static_cast<int>(differences.size());
        for (const FieldModel::Difference& difference : differences)
            entry.changes.push_back({field_name(difference.field), shown_value(difference.other),
                                     shown_value(difference.one)});
        entries.push_back(entry);
    }
    window_.show_backups(entries);
}

void Editor::restore_chosen_backup(int index)
{
    if (index < 0 || index >= static_cast<int>(listed_backups_.size()) || listed_folder_.isEmpty())
        return;
    const QString folder = listed_folder_;
    const Backup chosen = listed_backups_[static_cast<size_t>(index)];
    const QString when = chosen.made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString nothing = text_of("[msg_backup_not_restored]").arg(when);
    // A Save of the values the user changed must not prune the backup that is to come back.
    pinned_backup_ = chosen.path;
    const bool settled = settle_unsaved(text_of("[question_save_before_restore]").arg(when));
    pinned_backup_.clear();
    if (!settled)
        return;
    if (Outcome separate = store_.check_separate_files(folder); !separate) {
        report(sentences({nothing, describe(separate.error())}), MessageIcon::critical);
        return;
    }
    // From the first read to the last rename no other window saves into this folder.
    Result<GameFileStore::FolderLock> lock = store_.lock_folder(folder);
    if (!lock) {
        report(sentences({nothing, describe(lock.error())}), MessageIcon::critical);
        return;
    }

    // A damaged backup is never restored; one that lacks values the game files have now only
    // when the user says so.
    const ReadBackup read = read_backup(chosen);
    if (read.refused) {
        report(sentences({nothing, read.refused->code == FailureCode::no_longer_exists
                                       ? text_of("[msg_backup_lost_its_files]")
                                             .arg(QDir::toNativeSeparators(chosen.path))
                                       : describe(*read.refused)}),
               MessageIcon::critical);
        return;
    }
    {
        const Result<LineArray> now_files[] = {store_.read_game_file(folder, GameFile::actor),
                                               store_.read_game_file(folder, GameFile::system)};
        const std::array<const LineArray*, 2> then_files = after_restore(read, now_files);
        if (now_files[0] && then_files[0]) {
            const FileValues now = read_file_values(now_files[0].value(),
                                                    now_files[1] ? &now_files[1].value() : nullptr);
            const FileValues then = read_file_values(*then_files[0], then_files[1]);
            QStringList lacking;
            for (FieldId field : all_fields) {
                if (now.at(field) && !then.at(field))
                    lacking << field_name(field);
            }
            if (!lacking.isEmpty() &&
                !window_.ask(
                    text_of("[question_restore_lacking]").arg(lacking.join(QStringLiteral(", "))),
                    text_of("[restore_button]"), text_of("[button_cancel]")))
                return;
        }
    }

    // The backup's files, and the game files as they are now (a missing one is recreated). A
    // backup without one of the files leaves that game file as it is.
    std::vector<FileToSave> files;
    std::vector<std::pair<GameFile, QByteArray>> current;
    for (GameFile file : edited_files) {
        const QString path = game_file_path(folder, file);
        std::optional<QByteArray> now;
        if (path_exists(path)) {
            Result<QByteArray> bytes = read_whole_file(path, game_file_limit);
            if (!bytes) {
                report(sentences({nothing, describe(bytes.error())}), MessageIcon::critical);
                return;
            }
            now = bytes.value();
            current.emplace_back(file, bytes.value());
        }
        const QString backup_path = Backups::file_path(chosen, file);
        if (!path_exists(backup_path))
            continue;
        Result<QByteArray> restored = read_whole_file(backup_path, game_file_limit);
        if (!restored) {
            report(sentences({nothing, describe(restored.error())}), MessageIcon::critical);
            return;
        }
        if (now != restored.value())
            files.push_back({file, restored.value(), now, true});
    }

    if (!files.empty()) {
        // What the restore replaces is itself kept, so that it can be undone.
        if (!replace_game_files(folder, current, files,
                                sentences({nothing, text_of("[msg_restore_no_backup]")}),
                                chosen.path))
            return;
    }
    Result<LoadedFiles> loaded = read_game_files(folder);
    if (!loaded) {
        report(describe(loaded.error()), MessageIcon::critical);
        return;
    }
    show_loaded(loaded.value());
    show_status([when, none = files.empty()] {
        return (none ? text_of("[status_already_as_backup]") : text_of("[status_restored_backup]"))
            .arg(when);
    });
}

} // namespace ferrowin
