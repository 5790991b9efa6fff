// Moving values between game folders: a values file written from the fields, the values of such
// a file, of another actor.ltx or of a backup taken into the fields, and the start-up of the
// command line, which does the same without a window.

#include "core/editor.h"

#include "core/start_up.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/write_target.h"
#include "values/value_exchange.h"

#include <QDir>
#include <QFileInfo>

namespace ferrowin {

namespace {

QString quoted(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

// A values file or an actor.ltx, read by the game files' rules.
Result<FileValues> read_values_of(const QString& path)
{
    Result<LineArray> lines = read_game_file_lines(path);
    if (!lines)
        return Failure{lines.error()};
    return read_file_values(lines.value());
}

} // namespace

QString Editor::suggested_export_name() const
{
    const QString name =
        folder_own_name(loaded_folder_.isEmpty() ? game_folder_ : loaded_folder_).trimmed();
    return name.isEmpty() ? QStringLiteral("values.ltx") : name + QStringLiteral("-values.ltx");
}

bool Editor::export_values(const QString& path, ExistingFile existing)
{
    const QString not_exported = text_of("[msg_values_not_exported]");
    if (!fields_.loaded()) {
        report(not_exported.arg(text_of("[msg_load_first]")));
        return false;
    }
    // As a Save would write them: a field's multiplier, in the form of a number in a game file.
    PerField<std::optional<QString>> values;
    QStringList left_out;
    int count = 0;
    for (FieldId field : all_fields) {
        if (!fields_.has_line(field)) {
            left_out << QStringLiteral("%1 %2").arg(field_name(field), text_of("[msg_no_line]"));
            continue;
        }
        const std::optional<QString> multiplier = fields_.multiplier_of(field);
        values[field] = multiplier ? normalized_number(*multiplier) : std::nullopt;
        if (values[field])
            ++count;
        else if (fields_.text(field).trimmed().isEmpty())
            left_out << text_of("[msg_field_empty]").arg(field_name(field));
        else
            left_out << named_with_text(field);
    }
    if (count == 0) {
        report(not_exported.arg(text_of("[msg_nothing_to_export]")));
        return false;
    }
    if (const std::optional<QString> refused = export_refusal(path)) {
        report(not_exported.arg(*refused));
        return false;
    }
    if (existing == ExistingFile::ask && path_exists(path)) {
        if (!window_.ask(text_of("[question_replace_file]").arg(path), text_of("[button_replace]"),
                         text_of("[button_cancel]")))
            return false;
        // What is there may have changed while the question was open.
        if (const std::optional<QString> refused = export_refusal(path)) {
            report(not_exported.arg(*refused));
            return false;
        }
    }
    const QByteArray bytes =
        values_file(values, folder_own_name(loaded_folder_), QDate::currentDate());
    // What an export killed before this one left goes first.
    clean_up_export_leftovers();
    if (Outcome written = store_.write_noted_file(path, bytes); !written) {
        report(not_exported.arg(describe(written.error())), MessageIcon::critical);
        return false;
    }
    show_status([count, path] {
        return count == 1
                   ? text_of("[status_value_exported]").arg(quoted(path))
                   : text_of("[status_values_exported]").arg(QString::number(count), quoted(path));
    });
    if (!left_out.isEmpty())
        report(text_of("[msg_export_left_out]").arg(left_out.join(QStringLiteral(", "))),
               MessageIcon::information);
    return true;
}

std::optional<QString> Editor::export_refusal(const QString& path) const
{
    const Result<WriteTarget> target = look_at_write_target(path);
    if (!target)
        return describe(target.error());
    // Each place with why it is refused.
    QList<GuardedPlace> places;
    QStringList reasons;
    const auto guard = [&](const QString& place, bool folder, TextKey reason) {
        if (place.isEmpty())
            return;
        places << GuardedPlace{place, folder};
        reasons << text_of(reason).arg(QDir::toNativeSeparators(QDir::cleanPath(place)));
    };
    for (const QString& folder : {game_folder_, loaded_folder_}) {
        for (GameFile file : edited_files) {
            if (!folder.isEmpty())
                guard(game_file_path(folder, file), false, "[reason_export_game_file]");
        }
    }
    for (const QString& folder : store_.default_folders())
        guard(native_path(folder), true, "[reason_export_default_files]");
    for (const QString& conf : conf_.paths())
        guard(conf, false, "[reason_export_own_file]");
    // The user's folders of the program hold nothing but its own: backups, notes of Saves, locks,
    // the list of recent folders.
    for (const QString& own :
         {languages_.folder(), folders_.user_data_folder, folders_.user_config_folder})
        guard(own, true, "[reason_export_own_folder]");
    const std::optional<qsizetype> guarded = guarded_place_of(target->file, places);
    if (!guarded)
        return std::nullopt;
    return describe(
        Failure{.code = FailureCode::write_refused, .path = path, .reason = reasons[*guarded]});
}

bool Editor::import_values(const QString& path)
{
    const QString not_taken = text_of("[msg_values_not_taken]");
    if (!fields_.loaded()) {
        report(not_taken.arg(text_of("[msg_load_first]")));
        return false;
    }
    const Result<FileValues> read = read_values_of(path);
    if (!read) {
        report(not_taken.arg(describe(read.error())));
        return false;
    }
    return take_values(read.value(), quoted(path));
}

bool Editor::take_backup_values(int index)
{
    if (index < 0 || index >= static_cast<int>(listed_backups_.size()))
        return false;
    const Backup chosen = listed_backups_[static_cast<size_t>(index)];
    const QString not_taken = text_of("[msg_values_not_taken]");
    // The backups listed are those of the game folder whose files the fields hold; without a
    // load there are no fields to take the values.
    if (!fields_.loaded() || listed_folder_ != loaded_folder_) {
        report(not_taken.arg(text_of("[msg_load_first]")));
        return false;
    }
    const Result<FileValues> read = read_values_of(Backups::file_path(chosen, GameFile::actor));
    if (!read) {
        report(not_taken.arg(describe(read.error())));
        return false;
    }
    return take_values(read.value(), text_of("[values_from_backup]")
                                         .arg(chosen.made.toLocalTime().toString(
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

bool Editor::take_values(const FileValues& file, const QString& from)
{
    const QString not_taken = text_of("[msg_values_not_taken]");
    const ValuesRead read = values_read(file);
    if (!read.any()) {
        report(not_taken.arg(text_of("[msg_no_values_in]").arg(from)));
        return false;
    }
    // Those the file has a number for take it, the others keep theirs.
    PerField<std::optional<QString>> taken;
    QStringList not_here;
    int count = 0;
    for (FieldId field : all_fields) {
        if (!read.numbers[field])
            continue;
        if (!fields_.has_line(field)) {
            not_here << field_name(field);
            continue;
        }
        taken[field] = read.numbers[field];
        ++count;
    }
    QStringList lacking;
    for (FieldId field : read.lacking) {
        if (fields_.has_line(field))
            lacking << field_name(field);
    }
    QStringList no_number;
    for (const auto& [field, text] : read.no_number) {
        if (fields_.has_line(field))
            no_number << QStringLiteral("%1 (\"%2\")").arg(field_name(field), text);
    }
    QStringList told;
    if (!lacking.isEmpty())
        told << text_of("[msg_values_lacking]").arg(from, lacking.join(QStringLiteral(", ")));
    if (!no_number.isEmpty())
        told << text_of("[msg_values_no_number]").arg(from, no_number.join(QStringLiteral(", ")));
    if (!not_here.isEmpty())
        told << text_of("[msg_values_no_line_here]").arg(from, not_here.join(QStringLiteral(", ")));

    if (count == 0) {
        report(not_taken.arg(told.join(QLatin1Char(' '))));
        return false;
    }
    if (!may_discard_unsaved(text_of("[question_values_replace]").arg(from)))
        return false;

    fields_.take(taken);
    show_fields([this](FieldId field) { return fields_.has_line(field); });
    show_status([count, from] {
        return count == 1 ? text_of("[status_value_taken]").arg(from)
                          : text_of("[status_values_taken]").arg(QString::number(count), from);
    });
    if (!told.isEmpty())
        report(told.join(QLatin1Char('\n')), MessageIcon::information);
    return true;
}

// ---- the command line ----

QString Editor::read_settings_without_window()
{
    without_window_ = true;
    const StartSettings start = read_start_settings(conf_, languages_, ui_languages_);
    language_index_ = start.language_index;
    if (const AppliedLanguage applied = apply_language_file(languages_, language_index_);
        !applied.applied())
        report(describe(*applied.failure), MessageIcon::information);
    if (start.conf_unreadable)
        report(describe(*start.conf_unreadable), MessageIcon::information);
    return start.game_folder;
}

bool Editor::start_without_window(const QString& folder)
{
    without_window_ = true;
    // What killed runs left that is no game folder's: exports', and the settings files'.
    clean_up_settings_leftovers();
    clean_up_export_leftovers();
    game_folder_ = folder;
    // The window's own refusals: no folder, no folder of that name, no game's executable in it.
    if (const FolderCheck check = check_game_folder(game_folder_); check != FolderCheck::usable) {
        report(folder_refusal(check, game_folder_));
        return false;
    }
    // The window would restore a missing game file from its default copy; a script never
    // creates files in the game folder.
    for (GameFile file : edited_files) {
        const QString path = game_file_path(game_folder_, file);
        if (!path_exists(path)) {
            report(text_of("[cli_game_file_missing]").arg(path));
            return false;
        }
    }
    Result<LoadedFiles> files = read_game_files(game_folder_);
    if (!files) {
        report(describe(files.error()));
        return false;
    }
    show_loaded(files.value());
    return true;
}

void Editor::remember_game_folder()
{
    recent_.read(); // the list as the window left it
    remember_folder(loaded_folder_);
}

QStringList Editor::value_changes() const
{
    QStringList lines;
    const FileValues* loaded = fields_.loaded();
    if (!loaded)
        return lines;
    const SavePlan plan = plan_save(*loaded, *loaded, changed_values().written);
    for (const ValueWrite& write : plan.writes) {
        if (write.changes_bytes())
            lines << QStringLiteral("%1 (%2): %3 -> %4")
                         .arg(field_name(write.field),
                              file_name(write.system ? GameFile::system : GameFile::actor),
                              shown_value(write.on_disk), write.text);
    }
    return lines;
}

} // namespace ferrowin
