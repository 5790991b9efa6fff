#include "core/editor.h"

#include "platform/paths.h"
#include "values/character_values.h"
#include "values/display_modes.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace ferrowin {

namespace {

const QString wrong_path_selected = QStringLiteral("Wrong Path selected");
const QString game_executable = QStringLiteral("\\bin\\XR_3DA.exe");

QStringList default_folders(const EditorFolders& folders)
{
    QStringList list{folders.program_folder + QStringLiteral("\\default_files\\")};
    if (!folders.user_data_folder.isEmpty())
        list << folders.user_data_folder + QStringLiteral("/default_files/");
    return list;
}

// The window's fields with some texts replaced, so that a Save can write converted values and
// show them only once everything was written into the line arrays.
class FieldsWithChanges : public ValueFields {
public:
    explicit FieldsWithChanges(const ValueFields& fields) : fields_(fields) {}

    QString field_text(const QString& array_name, int index) const override
    {
        const auto changed = changes_.find({array_name, index});
        return changed != changes_.end() ? changed->second : fields_.field_text(array_name, index);
    }
    void set_field_text(const QString& array_name, int index, const QString& text) override
    {
        changes_[{array_name, index}] = text;
    }
    void show_in(ValueFields& fields) const
    {
        for (const auto& [field, text] : changes_)
            fields.set_field_text(field.first, field.second, text);
    }

private:
    const ValueFields& fields_;
    std::map<std::pair<QString, int>, QString> changes_;
};

} // namespace

Editor::Editor(EditorFolders folders, EditorWindow& window)
    : folders_(std::move(folders))
    , window_(window)
    , conf_(folders_.program_folder, folders_.user_config_folder)
    , languages_(folders_.program_folder)
    , store_(default_folders(folders_))
{
}

bool Editor::holds_game(const QString& folder)
{
    const QFileInfo executable(native_path(folder + game_executable));
    return executable.isFile() && !executable.isHidden();
}

void Editor::report(const QString& text, MessageIcon icon)
{
    window_.show_message(text, icon);
}

void Editor::write_conf(Outcome (ConfFile::*writer)(const QString&, int))
{
    Outcome written = (conf_.*writer)(game_folder_, language_index_);
    if (!written && !conf_warning_shown_) {
        conf_warning_shown_ = true;
        report(written.error());
    }
}

// ---- start-up ----

void Editor::start_up()
{
    QStringList conf_lines;
    if (!conf_.exists()) {
        Outcome created = conf_.create(game_folder_);
        if (!created && !conf_warning_shown_) {
            conf_warning_shown_ = true;
            report(created.error());
        }
    }
    Result<QStringList> read = conf_.read();
    if (read)
        conf_lines = read.value();
    else
        report(read.error());
    game_folder_ = read_game_folder(conf_lines, game_folder_);

    languages_.discover();

    // Without a usable game folder nothing below it is touched until the user has chosen one.
    bool folder_usable = !game_folder_.isEmpty();
    if (folder_usable && !QFileInfo(native_path(game_folder_)).isDir()) {
        folder_usable = false;
        report(QStringLiteral("The game folder \"%1\" named in the settings does not exist. "
                              "Please choose the game's folder.")
                   .arg(game_folder_));
    }
    if (!folder_usable) {
        window_.set_main_visible(false);
        window_.show_game_folder_dialog();
    }

    window_.set_language_items(languages_.language_files());
    // Kept as the current language even if its file cannot be applied now, so that a later
    // writer of conf does not lose the user's choice.
    language_index_ = read_language_index(conf_lines);
    apply_language(language_index_);
    check_multiplicator(window_);

    if (folder_usable) {
        Result<LoadedFiles> files = read_game_files(game_folder_);
        if (files)
            show_loaded(std::move(files).value());
        else
            report(files.error());
    }
}

// ---- reading the game files ----

Result<Editor::LoadedFiles> Editor::read_game_files(const QString& folder) const
{
    const QString not_loaded = QStringLiteral("The game files were not loaded. %1");
    // A file that would have to be restored without a default copy stops the load before the
    // other file is restored into the folder.
    for (const GameFileKind& kind : {actor_file, system_file}) {
        Outcome loadable =
            store_.check_game_file(folder, QLatin1String(kind.file_name), QLatin1String(kind.subfolder));
        if (!loadable)
            return Failure{not_loaded.arg(loadable.error())};
    }
    LoadedFiles files;
    files.lines.folder = folder;
    QStringList restored;
    for (const GameFileKind& kind : {actor_file, system_file}) {
        Result<LoadedFile> loaded =
            store_.load_game_file(folder, QLatin1String(kind.file_name), QLatin1String(kind.subfolder),
                                  language_state_.status_texts);
        if (!loaded) {
            QString message = not_loaded.arg(loaded.error());
            if (!restored.isEmpty())
                message += QStringLiteral(" Before that, %1 was restored from its default copy.")
                               .arg(restored.join(QStringLiteral(", ")));
            return Failure{message};
        }
        if (loaded->status_texts.size() > 1)
            restored << QLatin1String(kind.file_name);
        files.status_texts += loaded->status_texts;
        files.lines.set(QLatin1String(kind.selector), std::move(loaded->lines));
    }
    return files;
}

Result<Editor::LoadedFiles> Editor::read_default_files() const
{
    LoadedFiles files;
    files.lines.folder = game_folder_;
    for (const GameFileKind& kind : {actor_file, system_file}) {
        Result<LoadedFile> loaded =
            store_.load_default_file(QLatin1String(kind.file_name), QLatin1String(kind.subfolder),
                                     language_state_.status_texts);
        if (!loaded)
            return Failure{QStringLiteral("The default values were not loaded; the values shown "
                                          "have not changed. %1")
                               .arg(loaded.error())};
        files.status_texts += loaded->status_texts;
        files.lines.set(QLatin1String(kind.selector), std::move(loaded->lines));
    }
    return files;
}

// Takes freshly read arrays as the current ones and shows their values in multiplier form.
void Editor::show_loaded(LoadedFiles files)
{
    lines_ = std::move(files.lines);
    check_multiplicator(window_);
    for (const QString& text : files.status_texts)
        window_.set_status_text(text);

    const LineArray& actor = *lines_.array(QLatin1String(actor_file.selector));
    for (const Difficulty& difficulty : difficulties)
        tables_.read_immunity_section(actor, QLatin1String(difficulty.header),
                                      QLatin1String(difficulty.name));
    for (const Difficulty& difficulty : difficulties) {
        const QString name = QLatin1String(difficulty.name);
        tables_.load_immunities(tables_.values(name), name, window_);
    }
    for (const char* group : character_groups)
        load_character_values(QLatin1String(group), lines_, window_);
}

// ---- the File menu ----

void Editor::load()
{
    if (game_folder_.isEmpty()) {
        report(QStringLiteral("No game folder has been chosen yet (Options menu)."));
        return;
    }
    Result<LoadedFiles> files = read_game_files(game_folder_);
    if (!files) {
        report(files.error() + QStringLiteral(" The values shown have not changed."));
        return;
    }
    show_loaded(std::move(files).value());
}

void Editor::load_default_values()
{
    Result<LoadedFiles> files = read_default_files();
    if (!files) {
        report(files.error());
        return;
    }
    show_loaded(std::move(files).value());
}

void Editor::save()
{
    const QString nothing_saved = QStringLiteral("Nothing was saved: %1");
    if (game_folder_.isEmpty() || lines_.folder != game_folder_ ||
        !lines_.is_loaded(QLatin1String(actor_file.selector)) ||
        !lines_.is_loaded(QLatin1String(system_file.selector))) {
        report(nothing_saved.arg(QStringLiteral("the game files of \"%1\" have not been loaded. "
                                                "Load them first (File menu).")
                                     .arg(game_folder_)));
        return;
    }

    // Everything is written into copies first, so a field that cannot be written leaves the
    // arrays, the fields and the files as they were.
    FieldsWithChanges fields(window_);
    const bool percent = window_.is_checked(ferrowin::show_as_percent);
    if (percent) {
        Outcome converted = convert_to_multiplicator(fields, tables_);
        if (!converted) {
            report(nothing_saved.arg(converted.error()));
            return;
        }
    }
    GameLines lines = lines_;
    ImmunityTables tables = tables_;
    QStringList skipped;
    LineArray& actor = *lines.array(QLatin1String(actor_file.selector));
    for (const Difficulty& difficulty : difficulties) {
        const QString name = QLatin1String(difficulty.name);
        if (!tables.section_found(name)) {
            skipped << QStringLiteral("%1 (actor.ltx has no section \"%2\" with nine lines after it)")
                           .arg(QLatin1String(difficulty.caption), QLatin1String(difficulty.header));
            continue;
        }
        Outcome saved = tables.save_immunities(name, fields, actor);
        if (!saved) {
            report(nothing_saved.arg(saved.error()));
            return;
        }
    }
    for (const char* group : character_groups) {
        Outcome saved = save_character_values(QLatin1String(group), lines, fields);
        if (!saved) {
            report(nothing_saved.arg(saved.error()));
            return;
        }
    }

    if (percent) {
        check_multiplicator(window_);
        fields.show_in(window_);
    }
    lines_ = std::move(lines);
    tables_ = std::move(tables);

    std::vector<FileToSave> files;
    for (const GameFileKind& kind : {actor_file, system_file})
        files.push_back({QLatin1String(kind.file_name), QLatin1String(kind.subfolder),
                         lines_.array(QLatin1String(kind.selector))});
    const SaveReport saved = store_.save_game_files(game_folder_, files, language_state_.status_texts);
    if (!saved.ok) {
        report(saved.message, MessageIcon::critical);
        return;
    }
    window_.set_status_text(saved.status_text);
    if (!skipped.isEmpty())
        report(QStringLiteral("The game files were saved, but the immunities of %1 were not "
                              "written.")
                   .arg(skipped.join(QStringLiteral("; "))));
}

// ---- the Options menu ----

void Editor::show_as_percent()
{
    Outcome switched = show_as_percent_click(window_, window_, tables_,
                                             *lines_.array(QLatin1String(actor_file.selector)));
    if (!switched)
        report(switched.error());
}

void Editor::show_as_multiplicator()
{
    Outcome switched = show_as_multiplicator_click(window_, window_, tables_);
    if (!switched)
        report(switched.error());
}

void Editor::apply_language(int index)
{
    if (languages_.language_count() == 0) {
        language_index_ = 0;
        write_conf(&ConfFile::write_language);
        return;
    }
    if (index < 0 || index >= languages_.language_count())
        index = 0;
    Result<std::vector<LanguageText>> texts = languages_.read_language(index);
    if (!texts) {
        report(texts.error());
        return;
    }
    for (int i = 0; i < languages_.language_count(); ++i)
        window_.set_language_checked(i, i == index);
    apply_language_texts(texts.value(), window_, language_state_);
    window_.language_applied();
    language_index_ = index;
    write_conf(&ConfFile::write_language);
}

void Editor::choose_game_folder()
{
    window_.show_game_folder_dialog();
}

// ---- the game folder dialog ----

Editor::FolderChoice Editor::select_game_folder(const QString& folder)
{
    const bool startup = in_startup_mode();
    if (!holds_game(folder)) {
        const QString message = startup || language_state_.wrong_path_message.isEmpty()
                                    ? wrong_path_selected
                                    : language_state_.wrong_path_message;
        report(message, MessageIcon::critical);
        return FolderChoice::refused;
    }
    // The new folder's files are read before anything changes, so that a folder whose files
    // cannot be read leaves the folder, the settings and the values as they were.
    Result<LoadedFiles> files = read_game_files(folder);
    if (!files) {
        report(QStringLiteral("The folder \"%1\" was not taken. %2").arg(folder, files.error()),
               MessageIcon::critical);
        return FolderChoice::refused;
    }
    game_folder_ = folder;
    write_conf(&ConfFile::write_game_folder);
    show_loaded(std::move(files).value());
    if (startup)
        window_.set_main_visible(true);
    window_.close_game_folder_dialog();
    return FolderChoice::accepted;
}

void Editor::cancel_game_folder()
{
    if (in_startup_mode())
        window_.end_program();
    else
        window_.close_game_folder_dialog();
}

void Editor::close_game_folder_dialog()
{
    cancel_game_folder();
}

} // namespace ferrowin
