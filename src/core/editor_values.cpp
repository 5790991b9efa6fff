// The values in the window: reading the game files into it, what each field shows and how it
// looks, the two display modes and Load default values.

#include "core/editor.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/program_texts.h"
#include "values/display_modes.h"

namespace ferrowin {

namespace {

// Values longer than this are shown whole in the field's tooltip.
constexpr qsizetype long_value_text = 64;

} // namespace

// ---- reading the game files ----

Result<Editor::LoadedFiles> Editor::read_game_files(const QString& folder) const
{
    const QString not_loaded = text_of("[msg_not_loaded]");
    // A file that would have to be restored without a default copy stops the load before the
    // other file is restored into the folder.
    // Where there are no default copies, the folder's own first backup stands in for them.
    const QString fallback = first_backup_folder(folder);
    for (GameFile file : edited_files) {
        Outcome loadable = store_.check_game_file(folder, file, fallback);
        if (!loadable)
            return Failure{not_loaded.arg(loadable.error())};
    }
    if (Outcome separate = store_.check_separate_files(folder); !separate)
        return Failure{not_loaded.arg(separate.error())};
    LoadedFiles files;
    files.folder = folder;
    QStringList restored;
    for (GameFile file : edited_files) {
        Result<LoadedFile> loaded = store_.load_game_file(folder, file, fallback);
        if (!loaded) {
            QString message = not_loaded.arg(loaded.error());
            if (!restored.isEmpty())
                message +=
                    QLatin1Char(' ') +
                    text_of("[msg_restored_before]").arg(restored.join(QStringLiteral(", ")));
            return Failure{message};
        }
        if (!loaded->restored_from.isEmpty()) {
            restored << file_name(file);
            files.status_texts << loaded->path + text_of("[statusbar_message_created]");
            files.restored.push_back(
                {loaded->path, loaded->restored_from, !store_.has_default_copy(file)});
        }
        files.status_texts << loaded->path + QLatin1Char(' ') +
                                  text_of("[statusbar_message_loaded]");
        files.last_path = loaded->path;
        (file == GameFile::actor ? files.actor : files.system) = std::move(loaded->lines);
    }
    return files;
}

// Takes freshly read game files as the loaded state and shows their values as multipliers.
void Editor::show_loaded(const LoadedFiles& files)
{
    loaded_folder_ = files.folder;
    const FileValues values = read_file_values(files.actor, &files.system);
    show_values(values);
    for (const QString& text : files.status_texts)
        window_.set_status_text(text);

    // A restored file holds the default values, not the user's: the last word in the status bar
    // and a message say which file came from where, so that the user is not left to wonder why
    // earlier edits are gone.
    QStringList told;
    for (const RestoredFile& file : files.restored)
        told << (file.from_backup ? text_of("[msg_restored_from_backup]")
                                  : text_of("[msg_restored_from_default]"))
                    .arg(file.path, file.from);
    QStringList missing;
    for (size_t d = 0; d < difficulties.size(); ++d) {
        if (!values.sections[d].found())
            missing << QLatin1String(difficulties[d].header);
    }
    show_status([last = files.last_path, restored = files.restored, missing] {
        QString status = last + QLatin1Char(' ') + text_of("[statusbar_message_loaded]");
        if (!restored.empty()) {
            const QString& created = text_of("[statusbar_message_created]");
            QStringList said;
            for (const RestoredFile& file : restored)
                said << file.path +
                            (file.from_backup
                                 ? QLatin1Char(' ') + text_of("[status_restored_from_backup]") +
                                       QStringLiteral(": ")
                                 : created) +
                            file.from;
            status = said.join(QStringLiteral("; "));
        }
        if (!missing.isEmpty())
            status += QStringLiteral(" – ") +
                      text_of("[msg_no_section]").arg(missing.join(QStringLiteral(", ")));
        return status;
    });
    if (!told.isEmpty())
        report(told.join(QLatin1Char('\n')), MessageIcon::information);
    if (!missing.isEmpty())
        report(text_of("[msg_no_section]").arg(missing.join(QStringLiteral(", "))),
               MessageIcon::information);
}

// The values as the loaded state, every field showing its value from them as a multiplier.
void Editor::show_values(const FileValues& values)
{
    loaded_ = values;
    window_.set_checked(ferrowin::show_as_multiplicator, true);
    window_.set_checked(ferrowin::show_as_percent, false);
    percent_fields_ = {};
    for (int slot = 0; slot < field_count; ++slot)
        window_.set_field_text(field_at(slot), loaded_text(slot));
    default_values_.reset();
    refresh_frame_tooltips();
    refresh_states();
}

// ---- what a field shows ----

bool Editor::percent_view() const
{
    return window_.is_checked(ferrowin::show_as_percent);
}

bool Editor::is_enabled(int slot) const
{
    return loaded_ && loaded_->at(slot).has_value();
}

QString Editor::loaded_text(int slot) const
{
    return is_enabled(slot) ? loaded_->at(slot)->text : QString();
}

bool Editor::is_edited_percent(int slot) const
{
    return window_.field_text(field_at(slot)) != percent_fields_[static_cast<size_t>(slot)].shown;
}

std::optional<QString> Editor::multiplier_of(int slot) const
{
    const QString text = window_.field_text(field_at(slot));
    if (!percent_view() || !is_immunity(slot))
        return text;
    const PercentField& field = percent_fields_[static_cast<size_t>(slot)];
    if (!is_edited_percent(slot))
        return field.kept;
    const std::optional<QString> number = normalized_number(text);
    return number ? multiplier_text(*number) : std::nullopt;
}

QString Editor::multiplier_or_refused(int slot, QStringList& refused) const
{
    const std::optional<QString> multiplier = multiplier_of(slot);
    if (!multiplier)
        refused << QStringLiteral("%1 (\"%2\")")
                       .arg(field_name(slot), window_.field_text(field_at(slot)));
    return multiplier.value_or(QString());
}

bool Editor::is_changed(int slot) const
{
    if (!is_enabled(slot))
        return false;
    if (percent_view() && is_immunity(slot))
        return is_edited_percent(slot) ||
               percent_fields_[static_cast<size_t>(slot)].kept != loaded_text(slot);
    const QString text = window_.field_text(field_at(slot));
    if (text != loaded_text(slot))
        return true;
    // When the two files disagree on the carry limit, a Save has something to write.
    return slot == carry_limit_field && loaded_->max_weight && loaded_->max_weight->text != text;
}

int Editor::changed_count() const
{
    int count = 0;
    for (int slot = 0; slot < field_count; ++slot)
        count += is_changed(slot) ? 1 : 0;
    return count;
}

FieldState Editor::state_of(int slot) const
{
    FieldState state;
    if (!is_enabled(slot)) {
        state.enabled = false;
        state.tooltip = loaded_ ? missing_reason(*loaded_, slot) : QString();
        return state;
    }
    QStringList tips;
    if (slot == carry_limit_field && loaded_->max_weight &&
        loaded_->max_weight->text != loaded_text(slot))
        tips << text_of("[tip_files_disagree]").arg(loaded_text(slot), loaded_->max_weight->text);
    const bool percent_field = percent_view() && is_immunity(slot);
    if (percent_field && !percent_fields_[static_cast<size_t>(slot)].converted) {
        state.read_only = true;
        tips << text_of("[tip_kept_as_in_file]");
    }
    state.changed = is_changed(slot);
    const QString text = window_.field_text(field_at(slot));
    // A long text does not fit its field, and the field is never widened for it.
    if (text.size() > long_value_text)
        tips << text_of("[tip_whole_value]").arg(text);
    if (state.changed && !normalized_number(text)) {
        state.invalid = true;
        tips << (text.trimmed().isEmpty() ? text_of("[tip_field_empty]")
                                          : text_of("[tip_not_a_number]").arg(text));
    }
    state.tooltip = tips.join(QLatin1Char('\n'));
    return state;
}

void Editor::refresh_state(int slot)
{
    window_.set_field_state(field_at(slot), state_of(slot));
}

void Editor::refresh_states()
{
    for (int slot = 0; slot < field_count; ++slot)
        refresh_state(slot);
    window_.set_changed_count(changed_count());
}

void Editor::field_edited(FieldId field)
{
    refresh_state(slot_of(field));
    window_.set_changed_count(changed_count());
}

// The field as a message names it: the frame's caption and the label, "Veteran – Schlag".
QString Editor::field_name(int slot) const
{
    QString label = window_.label_text(slot).trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    if (!is_immunity(slot))
        return label;
    return QLatin1String(difficulties[static_cast<size_t>(difficulty_of(slot))].caption) +
           QStringLiteral(" – ") + label;
}

// A frame whose difficulty is read from a section that stands in for its own says so.
void Editor::refresh_frame_tooltips()
{
    for (size_t d = 0; d < difficulties.size(); ++d) {
        const bool stand_in = loaded_ && loaded_->sections[d].stand_in;
        window_.set_control_tooltip(
            difficulty_frame_name(static_cast<int>(d)),
            stand_in ? text_of("[tip_stand_in_section]")
                           .arg(loaded_->sections[d].header, QLatin1String(difficulties[d].header))
                     : QString());
    }
}

// ---- the File menu ----

void Editor::load()
{
    if (game_folder_.isEmpty()) {
        report(text_of("[msg_no_game_folder]"));
        return;
    }
    Result<LoadedFiles> files = read_game_files(game_folder_);
    if (!files) {
        report(files.error() + QLatin1Char(' ') + text_of("[msg_values_shown_unchanged]"));
        return;
    }
    show_loaded(files.value());
}

Result<LineArray> Editor::read_default_actor(std::optional<Backup>& first) const
{
    // Without default copies, the game folder's first backup holds its values as they were before
    // the editor first changed them.
    first =
        store_.has_default_copy(GameFile::actor) ? std::nullopt : backups_.first(loaded_folder_);
    if (first) {
        const QString path = Backups::file_path(*first, GameFile::actor);
        Result<QByteArray> bytes = read_whole_file(path, game_file_limit);
        if (!bytes)
            return Failure{bytes.error()};
        return LineArray::from_bytes(bytes.value(), path);
    }
    Result<LoadedFile> loaded = store_.load_default_file(GameFile::actor);
    if (!loaded)
        return Failure{loaded.error()};
    return loaded->lines;
}

const FileValues* Editor::default_values() const
{
    if (!default_values_) {
        std::optional<Backup> first;
        const Result<LineArray> copy = loaded_ ? read_default_actor(first) : Failure{};
        default_values_ = copy ? std::optional<FileValues>(read_file_values(copy.value()))
                               : std::optional<FileValues>();
    }
    return *default_values_ ? &**default_values_ : nullptr;
}

QString Editor::field_help(FieldId field) const
{
    const int slot = slot_of(field);
    QStringList lines;
    if (is_immunity(slot)) {
        const size_t d = static_cast<size_t>(difficulty_of(slot));
        const QString section = loaded_ && loaded_->sections[d].found()
                                    ? loaded_->sections[d].header
                                    : QLatin1String(difficulties[d].header);
        lines << text_of("[tip_stored_in]")
                     .arg(QStringLiteral("actor.ltx %1: %2").arg(section, field_key(slot)));
    } else {
        lines
            << text_of("[tip_stored_in]").arg(QStringLiteral("actor.ltx: %1").arg(field_key(slot)));
        if (slot == carry_limit_field)
            lines << text_of("[tip_stored_in]")
                         .arg(QStringLiteral("system.ltx: %1")
                                  .arg(QLatin1String(carry_limit_system_key)));
    }
    if (!loaded_)
        return lines.join(QLatin1Char('\n'));
    lines << text_of("[tip_loaded_value]").arg(shown_value(loaded_->at(slot)));
    if (const FileValues* defaults = default_values())
        lines << text_of("[tip_default_value]").arg(shown_value(defaults->at(slot)));
    if (is_immunity(slot) && is_enabled(slot)) {
        const QString text = window_.field_text(field_at(slot));
        const std::optional<QString> other =
            percent_view() ? multiplier_of(slot) : percent_text(text);
        if (other && normalized_number(text))
            lines << (percent_view() ? text_of("[tip_as_multiplier]") : text_of("[tip_as_percent]"))
                         .arg(*other);
    }
    return lines.join(QLatin1Char('\n'));
}

void Editor::load_default_values()
{
    if (!loaded_) {
        report(text_of("[msg_defaults_need_load]"));
        return;
    }
    // Only actor.ltx holds values the window shows; the carry limit comes from its max_item_mass.
    std::optional<Backup> first;
    Result<LineArray> copy = read_default_actor(first);
    if (!copy) {
        report(in_context(text_of("[msg_defaults_not_loaded]"), copy.error()).message);
        return;
    }
    const FileValues defaults = read_file_values(copy.value());
    // The fields come back as multipliers: those the copy has take its value, the others keep
    // theirs, which in the percent view must be a number to be turned back.
    std::array<QString, field_count> texts;
    QStringList lacking;
    QStringList refused;
    for (int slot = 0; slot < field_count; ++slot) {
        if (!is_enabled(slot))
            continue;
        if (defaults.at(slot)) {
            texts[static_cast<size_t>(slot)] = defaults.at(slot)->text;
            continue;
        }
        lacking << field_name(slot);
        texts[static_cast<size_t>(slot)] = multiplier_or_refused(slot, refused);
    }
    if (!refused.isEmpty()) {
        report(text_of("[msg_defaults_refused]").arg(refused.join(QStringLiteral(", "))));
        return;
    }
    for (int slot = 0; slot < field_count; ++slot) {
        if (is_enabled(slot))
            window_.set_field_text(field_at(slot), texts[static_cast<size_t>(slot)]);
    }
    percent_fields_ = {};
    window_.set_checked(ferrowin::show_as_multiplicator, true);
    window_.set_checked(ferrowin::show_as_percent, false);
    refresh_states();
    show_status([made = first ? std::optional<QDateTime>(first->made) : std::nullopt] {
        return made ? text_of("[status_defaults_from_backup]")
                          .arg(made->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                    : text_of("[statusbar_message_default]");
    });
    if (!lacking.isEmpty())
        report(text_of("[msg_defaults_lacking]").arg(lacking.join(QStringLiteral(", "))),
               MessageIcon::information);
}

// ---- the display modes ----

void Editor::show_as_percent()
{
    if (percent_view() || !loaded_)
        return;
    for (int slot = 0; slot < immunity_field_count; ++slot) {
        if (!is_enabled(slot))
            continue;
        PercentField& field = percent_fields_[static_cast<size_t>(slot)];
        field.kept = window_.field_text(field_at(slot));
        const std::optional<QString> number = normalized_number(field.kept);
        const std::optional<QString> percent = number ? percent_text(*number) : std::nullopt;
        field.converted = percent.has_value();
        field.shown = percent.value_or(field.kept);
        window_.set_field_text(field_at(slot), field.shown);
    }
    window_.set_checked(ferrowin::show_as_multiplicator, false);
    window_.set_checked(ferrowin::show_as_percent, true);
    refresh_states();
}

void Editor::show_as_multiplicator()
{
    if (!percent_view())
        return;
    leave_percent_view();
}

// Back to multipliers: unedited fields get their kept text exactly, edited ones are converted.
// Refused, with nothing changed, when an edited field is no number.
bool Editor::leave_percent_view()
{
    if (!percent_view())
        return true;
    std::array<QString, immunity_field_count> texts;
    QStringList refused;
    for (int slot = 0; slot < immunity_field_count; ++slot) {
        if (is_enabled(slot))
            texts[static_cast<size_t>(slot)] = multiplier_or_refused(slot, refused);
    }
    if (!refused.isEmpty()) {
        report(text_of("[msg_no_multipliers]").arg(refused.join(QStringLiteral(", "))));
        return false;
    }
    for (int slot = 0; slot < immunity_field_count; ++slot) {
        if (is_enabled(slot))
            window_.set_field_text(field_at(slot), texts[static_cast<size_t>(slot)]);
    }
    percent_fields_ = {};
    window_.set_checked(ferrowin::show_as_multiplicator, true);
    window_.set_checked(ferrowin::show_as_percent, false);
    refresh_states();
    return true;
}

} // namespace ferrowin
