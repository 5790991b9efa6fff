/*
 * Reads, restores and saves the game files below a game folder, and finds their default copies.
 * load_game_file restores a missing file through restore_game_file: the source comes from
 * restore_source (a default copy, else a copy in the fallback folder), the bytes are read before
 * any folder is made, and the folders made are removed again when the write fails. save_game_files
 * starts a SaveNotes entry before anything is staged, stages every file through one StagedWrite,
 * and commits only once all are staged. A failure before the commit cancels every staged file, the
 * earlier ones included. lock_folder is the lock callers hold around these writes; it needs a data
 * folder.
 */
#include "store/game_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QFileInfo>

namespace ferrowin {

namespace {

// For example, GameFile::actor gives "actor.ltx.default".
QString default_copy_name(GameFile file)
{
    return file_name(file) + QStringLiteral(".default");
}

// Used by both check_game_file and restore_game_file, so a check predicts the exact failure a load
// would give: the game file's path as the path, and the default copy's path as the one argument.
Failure missing_copy(const QString& target, const QString& source)
{
    return {.code = FailureCode::missing_no_default, .path = target, .args = {source}};
}

} // namespace

// The read is capped at game_file_limit before anything else. Only a byte-order mark in the first
// two bytes is caught here; the remaining checks are left to LineArray::from_bytes.
Result<LineArray> read_game_file_lines(const QString& path)
{
    Result<QByteArray> bytes = read_whole_file(path, game_file_limit);
    if (!bytes)
        return bytes.error();
    // Saved as UTF-16 by some text editor: every other byte a zero, and no section found.
    if (bytes->startsWith("\xFF\xFE") || bytes->startsWith("\xFE\xFF"))
        return Failure{.code = FailureCode::utf16_file, .path = path};
    return LineArray::from_bytes(std::move(bytes).value(), path);
}

// For example, game folder "C:\Game" and actor give "C:\Game\gamedata\config\creatures\actor.ltx"
// before native_path.
QString game_file_path(const QString& game_folder, GameFile file)
{
    return native_path(game_folder + QLatin1String(info(file).subfolder) + file_name(file));
}

// data_folder_ is declared before notes_, so it copies note_folder before notes_ moves it.
GameFileStore::GameFileStore(QStringList default_folders, QString note_folder,
                             ReplacementFactory replacement_factory)
    : default_folders_(std::move(default_folders))
    , data_folder_(note_folder)
    , notes_(std::move(note_folder))
    , replacement_factory_(std::move(replacement_factory))
{
}

// The first folder in the list that holds the copy as a regular file wins.
QString GameFileStore::default_copy_path(GameFile file) const
{
    for (const QString& folder : default_folders_) {
        const QString path = native_path(folder + default_copy_name(file));
        if (QFileInfo(path).isFile())
            return path;
    }
    // With no folders at all, the result is the bare name, such as "actor.ltx.default", which
    // names no folder.
    return default_folders_.isEmpty()
               ? default_copy_name(file)
               : native_path(default_folders_.first() + default_copy_name(file));
}

// A file that exists is never restored, and restored_from stays empty then.
Result<LoadedFile> GameFileStore::load_game_file(const QString& game_folder, GameFile file,
                                                 const QString& fallback_folder) const
{
    LoadedFile loaded;
    if (!path_exists(game_file_path(game_folder, file))) {
        Result<QString> restored = restore_game_file(game_folder, file, fallback_folder);
        if (!restored)
            return restored.error();
        loaded.restored_from = restored.value();
    }
    // Looked up again: a folder the restore created may be spelled otherwise than asked for.
    loaded.path = game_file_path(game_folder, file);
    Result<LineArray> lines = read_game_file_lines(loaded.path);
    // The restore copies bytes without the UTF-16 and line checks, so a restored file can still
    // fail here; the failure is then wrapped so that it tells that the restore happened.
    if (!lines) {
        if (!loaded.restored_from.isEmpty())
            return caused_by({.code = FailureCode::unreadable_after_restore}, lines.error());
        return lines.error();
    }
    loaded.lines = std::move(lines).value();
    return loaded;
}

// Missing gives no_longer_exists rather than a restore: the caller read this file earlier.
Result<LineArray> GameFileStore::read_game_file(const QString& game_folder, GameFile file) const
{
    const QString path = game_file_path(game_folder, file);
    if (!path_exists(path))
        return Failure{.code = FailureCode::no_longer_exists, .path = path};
    return read_game_file_lines(path);
}

Outcome GameFileStore::check_separate_files(const QString& game_folder) const
{
    const QString actor = game_file_path(game_folder, GameFile::actor);
    const QString system = game_file_path(game_folder, GameFile::system);
    if (same_file(actor, system))
        return Failure{.code = FailureCode::same_file, .path = actor, .args = {system}};
    return {};
}

bool GameFileStore::has_default_copy(GameFile file) const
{
    return QFileInfo(default_copy_path(file)).isFile();
}

// A default copy wins even when the fallback folder holds a copy too. The fallback copy is looked
// for directly in that folder (for example a backup's folder and "actor.ltx"), not below game
// subfolders.
QString GameFileStore::restore_source(GameFile file, const QString& fallback_folder) const
{
    if (has_default_copy(file))
        return default_copy_path(file);
    if (!fallback_folder.isEmpty()) {
        // Named in messages: a path in the system's own form, as every other one.
        const QString copy = native_path(QDir(fallback_folder).filePath(file_name(file)));
        if (QFileInfo(copy).isFile())
            return copy;
    }
    return {};
}

// Restores nothing and makes no folders; it checks only that a source exists, not that it can be
// read.
Outcome GameFileStore::check_game_file(const QString& game_folder, GameFile file,
                                       const QString& fallback_folder) const
{
    const QString target = game_file_path(game_folder, file);
    if (path_exists(target) || !restore_source(file, fallback_folder).isEmpty())
        return {};
    return missing_copy(target, default_copy_path(file));
}

Outcome GameFileStore::make_game_folders(const QString& game_folder, const QString& target,
                                         QStringList& made) const
{
    // The game folder is the user's choice: only the folders below it are made.
    const QString game = QDir::cleanPath(native_path(game_folder));
    // A missing game folder fails with the first subfolder ("\gamedata\") and the cleaned game
    // folder as arguments, and nothing is made.
    if (!QFileInfo(game).isDir())
        return Failure{.code = FailureCode::game_folder_missing,
                       .path = target,
                       .args = {native_path(game_folder + QLatin1String(game_subfolders[0])),
                                QDir::toNativeSeparators(game)}};
    // All of them, in their order, also those the target itself does not need.
    const Outcome made_all = make_missing_folders(
        native_path(game_folder + QLatin1String(std::end(game_subfolders)[-1])), made);
    if (!made_all)
        return Failure{.code = FailureCode::cannot_restore_folder,
                       .path = target,
                       .reason = made_all.error().reason,
                       .args = {native_path(made_all.error().path) + QDir::separator()}};
    return {};
}

Result<QString> GameFileStore::restore_game_file(const QString& game_folder, GameFile file,
                                                 const QString& fallback_folder) const
{
    // Resolved before the target's folders exist.
    const QString source = restore_source(file, fallback_folder);
    const QString target = game_file_path(game_folder, file);
    if (source.isEmpty())
        return missing_copy(target, default_copy_path(file));
    // Read the copy first: a default copy that cannot be read must not leave folders behind.
    Result<QByteArray> bytes = read_whole_file(source, game_file_limit);
    if (!bytes)
        return caused_by({.code = FailureCode::cannot_restore, .path = target}, bytes.error());

    // Records the folders made here, so that a failed write removes them and leaves the game
    // folder as it was.
    QStringList made;
    if (Outcome folders = make_game_folders(game_folder, target, made); !folders)
        return folders.error();
    const QString written = game_file_path(game_folder, file);
    Outcome copied = write_file_atomically(written, bytes.value(), replacement_factory_);
    if (!copied) {
        remove_made_folders(made);
        return caused_by(
            {.code = FailureCode::cannot_restore_from, .path = written, .args = {source}},
            copied.error());
    }
    // The caller stores this as LoadedFile::restored_from.
    return source;
}

// When no folder holds the copy, the failure names the path in the first folder, the one
// default_copy_path falls back to.
Result<LoadedFile> GameFileStore::load_default_file(GameFile file) const
{
    const QString source = default_copy_path(file);
    if (!QFileInfo(source).isFile())
        return Failure{.code = FailureCode::default_copy_missing, .path = source};
    Result<LineArray> lines = read_game_file_lines(source);
    if (!lines)
        return lines.error();
    return LoadedFile{std::move(lines).value(), source, {}};
}

// Without a data folder, this succeeds with a null FolderLock, so callers must not treat an empty
// lock as a failure.
Result<GameFileStore::FolderLock> GameFileStore::lock_folder(const QString& game_folder,
                                                             int wait_ms) const
{
    if (data_folder_.isEmpty())
        return FolderLock();
    // One folder under two spellings (a link, "..", a trailing separator) is one lock.
    const QString locks = QDir(data_folder_).filePath(QStringLiteral("locks"));
    const QString path = QDir(locks).filePath(folder_key(game_folder) + QStringLiteral(".lock"));
    TakenLock taken = take_lock(path, wait_ms);
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(native_path(game_folder)));
    // A busy lock with a holder machine is reported as held elsewhere, with that machine and the
    // lock file. A busy lock without one is reported as folder_busy. A lock that is not busy but
    // could not be taken is reported as no_lock with the reason take_lock gave.
    if (taken.busy && !taken.holder_machine.isEmpty())
        return Failure{.code = FailureCode::folder_busy_elsewhere,
                       .path = shown,
                       .args = {taken.holder_machine, QDir::toNativeSeparators(path)}};
    if (taken.busy)
        return Failure{.code = FailureCode::folder_busy, .path = shown};
    if (!taken.lock)
        return Failure{.code = FailureCode::no_lock,
                       .path = QDir::toNativeSeparators(locks),
                       .reason = taken.unusable};
    return std::make_unique<RenewedLock>(std::move(taken.lock));
}

Outcome GameFileStore::write_noted_file(const QString& path, QByteArrayView bytes) const
{
    // note is declared before write, so write is destroyed first and the callback never outlives
    // the note it adds to.
    SaveNotes::Export note(notes_, path);
    StagedWrite write(replacement_factory_);
    write.on_named_temporary = [&note](const QString& temporary) {
        note.add_temporary(temporary);
    };
    if (Outcome staged = write.stage(path, bytes); !staged)
        return staged;
    if (Result<QStringList, WriteFailure> committed = write.commit(); !committed)
        return committed.error().failure;
    return {};
}

QStringList GameFileStore::clean_up_interrupted_save(const QString& game_folder,
                                                     bool* nameless) const
{
    QStringList paths;
    // Only actor.ltx and system.ltx are handed over, so the clean-up covers only the edited files.
    for (GameFile file : edited_files)
        paths << game_file_path(game_folder, file);
    return notes_.clean_up(game_folder, paths, nameless);
}

Result<SavedFiles, WriteFailure>
GameFileStore::save_game_files(const QString& game_folder, const std::vector<FileToSave>& files,
                               const QString& backup) const
{
    QStringList paths;
    for (const FileToSave& file : files)
        paths << game_file_path(game_folder, file.file);
    StagedWrite write(replacement_factory_);
    // Another program may write a game file while this Save runs: it is not written over.
    write.check_unchanged = true;
    // Folders made for a game file that was missing; taken away again when nothing is saved,
    // after the temporary files staged in them.
    QStringList made;
    // A WriteFailure is built from the failure and all of the Save's paths; each early return
    // below goes through here.
    auto nothing_saved = [&](Failure failure) {
        write.cancel();
        remove_made_folders(made);
        return WriteFailure{std::move(failure), paths, {}, {}};
    };

    std::vector<SaveNotes::NotedFile> noted;
    // The note's entries are built before anything is staged. previous gets a hash only when the
    // file existed, and a path whose replacement target cannot be resolved is noted as itself.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const FileToSave& file = files[static_cast<size_t>(i)];
        // A linked game file is replaced at the file its links lead to.
        const Result<QString> at = replaced_path(paths[i]);
        noted.push_back(
            {paths[i],
             file.previous ? std::optional(SaveNotes::hash_of(*file.previous)) : std::nullopt,
             SaveNotes::hash_of(file.bytes), at ? at.value() : paths[i]});
    }
    // Started before the first stage, so every temporary name reported by on_named_temporary joins
    // a note that already exists.
    notes_.start(game_folder, backup, noted);
    write.on_named_temporary = [this, &game_folder](const QString& temporary) {
        notes_.add_temporary(game_folder, temporary);
    };
    // However the Save ends from here on, it has ended: nothing of it is left to clean up.
    struct Finish {
        const SaveNotes& notes;
        const QString& folder;
        ~Finish() { notes.finish(folder); }
    } finish{notes_, game_folder};
    // Checks and stages in the given order; a failure at the second file cancels the first file's
    // staged temporary as well.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const FileToSave& file = files[static_cast<size_t>(i)];
        const QFileInfo info(path);
        if (info.isDir())
            return nothing_saved({.code = FailureCode::not_regular_file,
                                  .path = path,
                                  .reason = text_of("[reason_is_folder]")});
        // Something that exists but is neither a folder nor a regular file is refused with its own
        // reason.
        if (path_exists(path) && !info.isFile())
            return nothing_saved({.code = FailureCode::not_regular_file,
                                  .path = path,
                                  .reason = text_of("[reason_not_regular]")});
        // A missing file is created only when may_create allows it, after its game subfolders are
        // made.
        if (!path_exists(path)) {
            if (!file.may_create)
                return nothing_saved({.code = FailureCode::cannot_write,
                                      .path = path,
                                      .reason = text_of("[reason_gone_no_create]")});
            if (Outcome folders = make_game_folders(game_folder, path, made); !folders)
                return nothing_saved(folders.error());
        }
        Outcome staged = write.stage(path, files[static_cast<size_t>(i)].bytes,
                                     files[static_cast<size_t>(i)].previous);
        if (!staged)
            return nothing_saved(staged.error());
    }

    Result<QStringList, WriteFailure> committed = write.commit();
    // Staged temporaries are left to commit's own handling; only the folders made here are
    // removed, and commit's failure is returned as it is.
    if (!committed) {
        remove_made_folders(made);
        return committed.error();
    }
    // Besides the paths written, reports the files whose owner was not kept and those with other
    // names that still hold the old bytes.
    return SavedFiles{committed.value(), write.owner_not_kept(), write.with_other_names()};
}

} // namespace ferrowin
