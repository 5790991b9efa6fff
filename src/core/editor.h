#pragma once

#include "core/editor_window.h"
#include "core/field_model.h"
#include "platform/file_io.h"
#include "settings/conf_file.h"
#include "settings/language_files.h"
#include "settings/recent_folders.h"
#include "settings/user_settings.h"
#include "store/backups.h"
#include "store/game_files.h"
#include "values/field_values.h"
#include "values/save_plan.h"

#include <QLocale>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ferrowin {

// How many of the latest backups of a game folder are kept, besides its first one.
inline constexpr int kept_backup_count = 20;

// A value as messages and tooltips show it: its text, "(empty)", or "(no line)" without one.
QString shown_value(const std::optional<ValueLine>& value);

// Paths quoted for a message: "a", "a" and "b", "a", "b" and "c".
QString names_of(const QStringList& paths);

// What the user is told of a Save (or a restore) that was not done: why, and exactly what each
// file holds.
QString save_failure_message(const WriteFailure& failure);

// The folders the editor works with besides the game folder.
struct EditorFolders {
    QString program_folder;     // holds conf, the languages and the default copies
    QString user_config_folder; // takes conf when the program folder cannot be written to
    QString user_data_folder;   // a second place for the default copies

    // The program's folder with the user's own configuration and data folders of the program
    // (the application's name must be set first).
    static EditorFolders of_user(const QString& program_folder);
};

// The program-wide state and the commands that move values between the game files and the
// window: start-up, Load, Save, Load default values, the display mode, the language and the
// choice of the game folder.
//
// The editor keeps the fields in a model: the value text of every field's line as last loaded
// from the game files (the loaded state), and what each field holds now, which the window shows.
// A field is changed while its text differs from the loaded one; a Save writes only changed
// fields, each into its own line as the file is on disk at that moment, and leaves every other
// byte of the files as it is.
class Editor {
public:
    // `replacement_factory`: how files are replaced; tests give one that fails.
    Editor(EditorFolders folders, EditorWindow& window,
           ReplacementFactory replacement_factory = make_save_file);

    // The main window's load event: settings, languages, the game folder check, the language,
    // the display mode, the game files and every field.
    void start_up();

    // The File menu.
    void load();
    void save();
    void load_default_values();
    void restore_backup();                 // lists the backups of the game folder
    void restore_chosen_backup(int index); // the restore dialog's choice, in its list's order

    // Moving values between game folders (editor_exchange.cpp). Export writes the values as the
    // window shows them, as multipliers, into a values file; import and "Take values only" put
    // the values of a file or a backup into the fields as changed values, which only a Save
    // writes. Each says whether it was done.
    //
    // An export never writes to a game file of the game folder in use, into a folder of default
    // copies or to a file or folder the program keeps for itself (under any name), nor to
    // anything but a regular file: each is refused with a message. A regular file that is there
    // already is replaced after the window's question, or at once where `existing` says so (the
    // command line, as cp does).
    enum class ExistingFile { ask, replace };
    QString suggested_export_name() const; // "<game folder name>-values.ltx"
    bool export_values(const QString& path, ExistingFile existing = ExistingFile::ask);
    bool import_values(const QString& path);
    bool take_backup_values(int index); // the restore dialog's second button
    // Start-up without a window, for the command line. First conf and the language, read as
    // the window's start reads them, nothing written: gives the game folder conf names. Then
    // loading the game files of `folder`, refused where the window would refuse the folder or
    // restore a missing file. No file is created, and the recent folders stay as they are. False
    // when the files cannot be loaded.
    QString read_settings_without_window();
    bool start_without_window(const QString& folder);
    // The folder whose files are loaded goes first in "Recent game folders", as after a load in
    // the window.
    void remember_game_folder();
    // Each line a Save would change, as the same plan would write it:
    // "name (file): value in the file -> value written".
    QStringList value_changes() const;
    // A Save writes values outside their usual range without asking (the command line's
    // --accept-unusual).
    void accept_unusual_values() { unusual_accepted_ = true; }

    // The Options menu.
    void show_as_percent();
    void show_as_multiplicator();
    void apply_language(int index);
    void choose_game_folder(); // opens the dialog
    // An entry of "Recent game folders", in the order the window was given them: taken as the
    // folder dialog takes a chosen folder.
    void open_recent_folder(int index);

    // The main window is about to close ("Close Program", its close box, Ctrl+Q). Values the user
    // changed and has not saved are asked about first; true when the program may end: nothing was
    // unsaved, or it was saved or discarded.
    bool may_close();

    // The user typed into a field, which now holds `text`.
    void field_edited(FieldId field, const QString& text);

    // The game folder dialog's buttons. The dialog is in start-up mode while the main window is
    // hidden and in change mode while it is shown.
    enum class FolderChoice { accepted, refused };
    FolderChoice select_game_folder(const QString& folder);
    void cancel_game_folder();       // "Cancel"
    void close_game_folder_dialog(); // the dialog's close box or Escape

    // The system's UI languages, most wanted first: a first start (no conf) speaks the language
    // they ask for. QLocale::system()'s by default; tests give others.
    void set_ui_languages(QStringList languages) { ui_languages_ = std::move(languages); }

    const QString& game_folder() const { return game_folder_; }
    int language_index() const { return language_index_; }
    const LanguageFiles& languages() const { return languages_; }

    // The help a field's tooltip gives: where its value is stored, its value at the last load, the
    // default copy's value and, for an immunity, its value in the other view.
    QString field_help(FieldId field) const;

    // The name of each language file, for the language menu: the text under [language_name], or
    // the file's name without ".lng".
    QStringList language_names() const;

    // The fields as the window shows them.
    const FieldModel& fields() const { return fields_; }
    // How many values the user changed (typed, or took in from default values, a values file or
    // a backup), which a Save writes and a load or the end of the program would lose.
    int changed_count() const { return fields_.changed_count(); }

private:
    // The changed fields with the text each is written as, and those that are no number, named
    // for a message.
    struct ChangedValues {
        std::vector<std::pair<FieldId, QString>> written;
        QStringList no_number;
        std::vector<FieldId> refused; // the fields that are no number, in the fields' order
    };
    ChangedValues changed_values() const;
    // The line a write goes into, for a message: "actor.ltx: sprint_koef".
    static QString line_name(const ValueWrite& write);
    struct RestoredFile {
        QString path;             // the game file
        QString from;             // the copy it was restored from
        bool from_backup = false; // the game folder's first backup, for want of a default copy
    };
    struct LoadedFiles {
        QString folder;
        LineArray actor;
        LineArray system;
        std::vector<RestoredFile> restored; // game files that were missing, in the order read
    };
    Result<LoadedFiles> read_game_files(const QString& folder) const;
    QString first_backup_folder(const QString& game_folder) const;
    void show_loaded(const LoadedFiles& files);
    void show_values(const FileValues& values);

    // Gives the window the texts of the fields that `shown` picks, and then every field's state,
    // the view and the changed count.
    void show_fields(const std::function<bool(FieldId)>& shown);
    FieldState state_of(FieldId field) const;
    void refresh_states();
    QString field_name(FieldId field) const;
    // The field named with its text, for a message: "Veteran – Schlag ("abc")".
    QString named_with_text(FieldId field) const;
    // The field's usual range in the view it shows its value in: "0 bis 2", "-100 % bis 100 %".
    QString usual_range_text(FieldId field) const;
    // An unusual value with its usual range, for a message: "Novice – Feuer: 40 (üblich: 0 bis 2)".
    QString shown_with_range(FieldId field) const;
    // The default copy of actor.ltx, or the game folder's first backup of it where there are no
    // default copies (then `first` names that backup).
    Result<LineArray> read_default_actor(std::optional<Backup>& first) const;
    // The default copy's values, read when first asked for after a load.
    const FileValues* default_values() const;
    void refresh_frame_tooltips();
    // Why an export must not write to `path`: the message that says so, or nothing where it may.
    std::optional<QString> export_refusal(const QString& path) const;
    // Puts the values `read` of a file into the fields, after asking when values are changed;
    // `from` names the file for the user.
    bool take_values(const FileValues& read, const QString& from);

    // Backs up the game files of `folder` as they are (`current`; nothing when it is empty),
    // replaces them with `files` and prunes the backups, keeping `also_keep`. Reports what failed,
    // with `no_backup` before the reason when the backup could not be made, and gives nothing then.
    // With `changed_on_disk`: a game file that another program changed during the write is not
    // reported but put there, when every file is as it was.
    // Lists the backups of `folder` in the restore dialog, `selected` selected.
    void list_backups(const QString& folder, const QString& selected = {});
    // Removes what runs killed halfway left for `folder`: temporary files its note names, the
    // note's own, and half-written backups; says what it removed. Only while holding its lock.
    void clean_up_leftovers(const QString& folder);
    // At start: says what a Save into `folder` that was killed halfway left in each file, and
    // offers the backup made right before it.
    void report_interrupted_save(const QString& folder);
    // Which files a Save that was killed halfway left with its new values and which with the old
    // ones, each quoted, and the two lists for a message ("no file" for none).
    struct KilledSave {
        QStringList new_values;
        QStringList old_values;
        QString new_text;
        QString old_text;
    };
    static KilledSave what_a_killed_save_left(const SaveNotes::Unfinished& unfinished);
    // Removes what exports that were killed left, and says so.
    void clean_up_export_leftovers();
    std::optional<SavedFiles> replace_game_files(
        const QString& folder, const std::vector<std::pair<GameFile, QByteArray>>& current,
        const std::vector<FileToSave>& files, const QString& no_backup,
        const QString& also_keep = {}, std::optional<WriteFailure>* changed_on_disk = nullptr);
    void report(const QString& text, MessageIcon icon = MessageIcon::warning);
    // Before a command that would lose the values the user has not saved: asks Save / Discard /
    // Cancel, with `asked` after what would be lost, and saves where the user says so. True when
    // the command may go on: nothing was unsaved, or it is saved or may be discarded. `saved`
    // gets the status text of a Save that was done.
    bool settle_unsaved(const QString& asked, std::function<QString()>* saved = nullptr);
    // The same with Discard / Cancel, for a command that reads the values anew.
    bool may_discard_unsaved(const QString& asked);
    // "3 changed values of <folder> are not saved."
    QString unsaved_text() const;
    // A folder that loaded goes first in "Recent game folders".
    void remember_folder(const QString& folder);
    // The view the user chose is the next start's.
    void remember_view();
    // Sets the status text, and keeps how it was made so that a language switch words it anew.
    void show_status(std::function<QString()> text);
    void write_conf(Outcome (ConfFile::*writer)(const QString&, int));
    // Held while the settings files (conf, the recent folders, the user's settings) are written,
    // and while what a killed write of them left is removed; in the user's configuration folder.
    TakenLock lock_settings(int wait_ms) const;
    // Removes what a killed write of the settings files left: their temporary files.
    QStringList settings_leftovers() const;
    void clean_up_settings_leftovers();
    bool in_startup_mode() const { return !window_.is_main_visible(); }

    EditorFolders folders_;
    EditorWindow& window_;
    ConfFile conf_;
    LanguageFiles languages_;
    GameFileStore store_;
    Backups backups_;
    std::vector<Backup> listed_backups_; // as the restore dialog shows them
    QString listed_folder_;              // the game folder they belong to
    QString pinned_backup_; // a backup that a Save must not prune: the one about to be restored
    RecentFolders recent_;
    UserSettings user_settings_;

    QString game_folder_;
    int language_index_ = 0;
    QStringList ui_languages_ = QLocale::system().uiLanguages();
    bool conf_warning_shown_ = false;
    bool unusual_accepted_ = false;
    bool conf_refused_ = false;   // conf could not be read: it is never written in this run
    bool without_window_ = false; // the command line's editor: it keeps the settings as they are
    std::function<QString()> status_; // the status text's maker, for a language switch
    QStringList cut_languages_;       // language files whose over-long texts the user was told of

    // The fields, whose loaded state is what the game files of `loaded_folder_` held at the last
    // load or Save.
    FieldModel fields_;
    QString loaded_folder_;
    mutable std::optional<std::optional<FileValues>> default_values_; // empty: not read yet
    mutable bool defaults_from_backup_ = false; // read from the first backup, not a default copy
};

} // namespace ferrowin
