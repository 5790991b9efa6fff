#include "core/editor.h"

#include "core/start_up.h"
#include "platform/program_texts.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/steam_libraries.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace ferrowin {

EditorFolders EditorFolders::of_user(const QString& program_folder)
{
    return {program_folder, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

namespace {

QStringList default_folders(const EditorFolders& folders)
{
    QStringList list{folders.program_folder + QStringLiteral("\\default_files\\")};
    if (!folders.user_data_folder.isEmpty())
        list << folders.user_data_folder + QStringLiteral("/default_files/");
    return list;
}

} // namespace

Editor::Editor(EditorFolders folders, EditorWindow& window, ReplacementFactory replacement_factory)
    : folders_(std::move(folders))
    , window_(window)
    , conf_(folders_.program_folder, folders_.user_config_folder, replacement_factory)
    , languages_(folders_.program_folder)
    , store_(default_folders(folders_), folders_.user_data_folder, replacement_factory)
    , backups_(folders_.user_data_folder, std::move(replacement_factory))
    , recent_(folders_.user_config_folder)
    , user_settings_(folders_.user_config_folder)
{
}

void Editor::report(const QString& text, MessageIcon icon)
{
    window_.show_message(text, icon);
}

void Editor::show_status(std::function<QString()> text)
{
    status_ = std::move(text);
    window_.set_status_text(status_());
}

// ---- values that are not saved ----

QString Editor::unsaved_text() const
{
    const int count = changed_count();
    // One pass over the placeholders: a folder's name is shown as it is, whatever it holds.
    return count == 1
               ? text_of("[question_unsaved_one]").arg(loaded_folder_)
               : text_of("[question_unsaved_many]").arg(QString::number(count), loaded_folder_);
}

bool Editor::settle_unsaved(const QString& asked, std::function<QString()>* saved)
{
    if (changed_count() == 0)
        return true;
    switch (window_.ask_save(
        unsaved_text() + QStringLiteral("\n\n") + asked,
        {text_of("[button_save]"), text_of("[button_discard]"), text_of("[button_cancel]")})) {
    case SaveAnswer::save:
        // A Save that was refused, cancelled or failed has said why, and leaves them unsaved.
        save();
        if (changed_count() != 0)
            return false;
        if (saved)
            *saved = status_;
        return true;
    case SaveAnswer::discard:
        return true;
    case SaveAnswer::cancel:
        break;
    }
    return false;
}

bool Editor::may_discard_unsaved(const QString& asked)
{
    return changed_count() == 0 ||
           window_.ask(unsaved_text() + QStringLiteral("\n\n") + asked, text_of("[button_discard]"),
                       text_of("[button_cancel]"));
}

bool Editor::may_close()
{
    return settle_unsaved(text_of("[question_save_before_closing]"));
}

void Editor::remember_folder(const QString& folder)
{
    // The list is a convenience: a file that cannot be written loses nothing of the user's, and
    // is not worth a message after every load.
    {
        const TakenLock lock = lock_settings(GameFileStore::lock_wait_ms);
        recent_.add(folder);
    }
    window_.set_recent_folders(recent_.folders());
}

namespace {

// The user's settings: the view, and the text of each.
const QString view_setting = QStringLiteral("view");
const QString percent_setting = QStringLiteral("percent");
const QString multiplier_setting = QStringLiteral("multiplier");

} // namespace

void Editor::remember_view()
{
    // As the recent folders: a file that cannot be written loses nothing of the user's.
    const TakenLock lock = lock_settings(GameFileStore::lock_wait_ms);
    user_settings_.set(view_setting,
                       fields_.view() == FieldView::percent ? percent_setting : multiplier_setting);
}

TakenLock Editor::lock_settings(int wait_ms) const
{
    if (folders_.user_config_folder.isEmpty())
        return {};
    return take_lock(QDir(folders_.user_config_folder).filePath(QStringLiteral("settings.lock")),
                     wait_ms);
}

// What a killed write of the settings files left: their temporary files.
QStringList Editor::settings_leftovers() const
{
    return conf_.leftover_files() + recent_.leftover_files() + user_settings_.leftover_files();
}

void Editor::clean_up_settings_leftovers()
{
    // Nothing is made (not even the lock) where no write was killed.
    if (settings_leftovers().isEmpty())
        return;
    // Another window that writes its settings right now holds the lock: those files are its own.
    const TakenLock lock = lock_settings(0);
    if (!lock.lock)
        return;
    for (const QString& path : settings_leftovers())
        QFile::remove(path);
}

void Editor::write_conf(Outcome (ConfFile::*writer)(const QString&, int))
{
    // A conf that was refused stays as it is: it still holds what the user chose.
    if (conf_refused_)
        return;
    // Held so that a window starting meanwhile does not take the temporary file for a leftover.
    const TakenLock lock = lock_settings(GameFileStore::lock_wait_ms);
    Outcome written = (conf_.*writer)(game_folder_, language_index_);
    if (!written && !conf_warning_shown_) {
        conf_warning_shown_ = true;
        report(describe(written.error()));
    }
}

// ---- start-up ----

void Editor::start_up()
{
    clean_up_settings_leftovers();
    clean_up_export_leftovers();
    // conf, the language and the game folder as the command line reads them too; the language
    // is applied before anything is said.
    const StartSettings start = read_start_settings(conf_, languages_, ui_languages_);
    game_folder_ = start.game_folder;
    window_.set_language_items(language_names());
    // Kept as the current language even if its file cannot be applied now, so that a later
    // writer of conf does not lose the user's choice. A language chosen for want of one in conf
    // is recorded as a choice is.
    language_index_ = start.language_index;
    conf_refused_ = start.conf_unreadable.has_value();
    // Made before the language is recorded in it, and said of once the language is applied.
    Outcome created;
    if (!start.conf_found)
        created = conf_.create(game_folder_);
    apply_language(language_index_);
    if (!created && !conf_warning_shown_) {
        conf_warning_shown_ = true;
        report(describe(created.error()));
    }
    if (start.conf_unreadable)
        report(sentences({describe(*start.conf_unreadable), text_of("[msg_settings_left_alone]")}));
    window_.set_view(fields_.view());

    recent_.read();
    window_.set_recent_folders(recent_.folders());
    // The view the user chose last time; the values load into it.
    user_settings_.read();
    if (user_settings_.value(view_setting) == percent_setting)
        fields_.show_percent();

    // Without a usable game folder nothing below it is touched until the user has chosen one;
    // nor is anything made in a folder that is no game folder.
    const FolderCheck check = check_game_folder(game_folder_);
    if (check == FolderCheck::not_a_folder)
        report(text_of("[msg_game_folder_gone]").arg(game_folder_));
    else if (check == FolderCheck::no_executable)
        report(
            with_shown_executable(text_of("[msg_game_folder_lost_executable]")).arg(game_folder_));
    if (check != FolderCheck::usable) {
        window_.set_main_visible(false);
        window_.show_game_folder_dialog();
        return;
    }
    Result<LoadedFiles> files = read_game_files(game_folder_);
    if (files)
        show_loaded(files.value());
    else
        report(describe(files.error()));
    report_interrupted_save(game_folder_);
}

Editor::KilledSave Editor::what_a_killed_save_left(const SaveNotes::Unfinished& unfinished)
{
    KilledSave left;
    for (const SaveNotes::NotedFile& file : unfinished.files) {
        const Result<QByteArray> bytes = read_whole_file(file.path, game_file_limit);
        const std::optional<QByteArray> hash =
            bytes ? SaveNotes::digest_of(unfinished.digest, bytes.value()) : std::nullopt;
        const QString shown = QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file.path));
        if (hash && hash == file.new_hash)
            left.new_values << shown;
        else if (hash == file.old_hash && (hash || !path_exists(file.path)))
            left.old_values << shown;
    }
    const QString none = text_of("[msg_no_file]");
    left.new_text = left.new_values.isEmpty() ? none : left.new_values.join(QStringLiteral(", "));
    left.old_text = left.old_values.isEmpty() ? none : left.old_values.join(QStringLiteral(", "));
    return left;
}

void Editor::report_interrupted_save(const QString& folder)
{
    QString backup;
    {
        const std::optional<SaveNotes::Unfinished> unfinished = store_.unfinished_save(folder);
        // Nothing is made (not even the lock) where no run was killed.
        const bool leftovers =
            unfinished || store_.notes_left() || !backups_.unfinished(folder).isEmpty();
        if (!leftovers || folders_.user_data_folder.isEmpty())
            return;
        // A window that saves into the folder right now holds its lock: that note is its own.
        Result<GameFileStore::FolderLock> lock = store_.lock_folder(folder, 0);
        if (!lock)
            return;
        const KilledSave left = unfinished ? what_a_killed_save_left(*unfinished) : KilledSave();
        clean_up_leftovers(folder);
        if (!unfinished || unfinished->files.empty())
            return;
        report(text_of("[msg_save_was_killed]").arg(folder, left.new_text, left.old_text),
               MessageIcon::warning);
        backup = unfinished->backup;
    }
    // Once the lock is released: a restore from the dialog takes it again.
    if (!backup.isEmpty())
        list_backups(folder, backup);
}

void Editor::clean_up_export_leftovers()
{
    const QStringList removed = store_.clean_up_exports();
    if (!removed.isEmpty())
        report(text_of("[msg_interrupted_export_cleaned]").arg(removed.join(QStringLiteral(", "))),
               MessageIcon::information);
}

void Editor::apply_language(int index)
{
    if (languages_.language_count() == 0) {
        // Nothing to apply; the recorded choice stays for when the language files are back.
        write_conf(&ConfFile::write_language);
        return;
    }
    const AppliedLanguage applied = apply_language_file(languages_, index);
    if (!applied.applied()) {
        report(describe(*applied.failure));
        return;
    }
    for (int i = 0; i < languages_.language_count(); ++i)
        window_.set_language_checked(i, i == applied.index);
    const QString name = languages_.language_files().value(applied.index);
    if (applied.cut && !cut_languages_.contains(name)) {
        cut_languages_ << name;
        report(text_of("[msg_language_texts_cut]")
                   .arg(languages_.path_of(applied.index), QString::number(max_language_text),
                        QString::number(max_help_text)),
               MessageIcon::information);
    }
    window_.retranslate();
    // The texts the editor gives the status bar, the fields and the frames, in the new language.
    if (status_)
        window_.set_status_text(status_());
    if (fields_.loaded()) {
        refresh_frame_tooltips();
        refresh_states();
    }
    language_index_ = applied.index;
    write_conf(&ConfFile::write_language);
}

QStringList Editor::language_names() const
{
    QStringList names;
    for (int i = 0; i < languages_.language_count(); ++i)
        names << languages_.language_name(i);
    return names;
}

void Editor::choose_game_folder()
{
    window_.show_game_folder_dialog();
}

void Editor::open_recent_folder(int index)
{
    const QString folder = recent_.folders().value(index);
    if (!folder.isEmpty())
        select_game_folder(folder);
}

// ---- the game folder dialog ----

Editor::FolderChoice Editor::select_game_folder(const QString& folder)
{
    const bool startup = in_startup_mode();
    // The folder in use, chosen again: everything stays as it is, the values the user changed too.
    if (!startup && fields_.loaded() && names_same_folder(folder, loaded_folder_) &&
        names_same_folder(folder, game_folder_)) {
        window_.close_game_folder_dialog();
        return FolderChoice::accepted;
    }
    if (const FolderCheck check = check_game_folder(folder); check != FolderCheck::usable) {
        // A folder inside a game folder ("bin") names that one, and the game folder is one
        // button away.
        QString game;
        const QString refusal = folder_refusal(check, folder, &game);
        if (game.isEmpty()) {
            report(refusal, MessageIcon::critical);
            return FolderChoice::refused;
        }
        if (!window_.ask(refusal, text_of("[button_take_game_folder]"), text_of("[button_cancel]")))
            return FolderChoice::refused;
        return select_game_folder(game);
    }
    std::function<QString()> saved;
    if (!settle_unsaved(text_of("[question_save_before_folder]").arg(folder), &saved))
        return FolderChoice::refused;
    // The new folder's files are read before anything changes, so that a folder whose files
    // cannot be read leaves the folder, the settings and the values as they were.
    Result<LoadedFiles> files = read_game_files(folder);
    if (!files) {
        report(text_of("[msg_folder_not_taken]").arg(folder, describe(files.error())),
               MessageIcon::critical);
        return FolderChoice::refused;
    }
    game_folder_ = folder;
    write_conf(&ConfFile::write_game_folder);
    show_loaded(files.value());
    // What the Save before the switch wrote, and then what was loaded.
    if (saved)
        show_status([saved, loaded = status_] { return saved() + QLatin1Char(' ') + loaded(); });
    if (startup)
        window_.set_main_visible(true);
    window_.close_game_folder_dialog();
    return FolderChoice::accepted;
}

void Editor::cancel_game_folder()
{
    if (in_startup_mode()) {
        report(text_of("[msg_no_game_folder_ends]"), MessageIcon::information);
        window_.end_program();
    } else
        window_.close_game_folder_dialog();
}

void Editor::close_game_folder_dialog()
{
    cancel_game_folder();
}

} // namespace ferrowin
