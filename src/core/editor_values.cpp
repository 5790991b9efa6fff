// The values in the window: reading the game files into it, what each field shows and how it
// looks, the two display modes and Load default values.

#include "core/editor.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "values/display_modes.h"

#include <QDir>

#include <cmath>
#include <functional>

namespace ferrowin {

namespace {

// Values longer than this are shown whole in the field's tooltip.
constexpr qsizetype long_value_text = 64;

} // namespace

// ---- reading the game files ----

Result<Editor::LoadedFiles> Editor::read_game_files(const QString& folder) const
{
    const auto not_loaded = [](const Failure& why, const QStringList& restored = {}) {
        return caused_by({.code = FailureCode::game_files_not_loaded, .args = restored}, why);
    };
    // A file that would have to be restored without a default copy stops the load before the
    // other file is restored into the folder.
    // Where there are no default copies, the folder's own first backup stands in for them.
    const QString fallback = first_backup_folder(folder);
    for (GameFile file : edited_files) {
        Outcome loadable = store_.check_game_file(folder, file, fallback);
        if (!loadable)
            return not_loaded(loadable.error());
    }
    if (Outcome separate = store_.check_separate_files(folder); !separate)
        return not_loaded(separate.error());
    LoadedFiles files;
    files.folder = folder;
    QStringList restored;
    for (GameFile file : edited_files) {
        Result<LoadedFile> loaded = store_.load_game_file(folder, file, fallback);
        if (!loaded)
            return not_loaded(loaded.error(), restored);
        if (!loaded->restored_from.isEmpty()) {
            restored << file_name(file);
            files.restored.push_back(
                {loaded->path, loaded->restored_from, !store_.has_default_copy(file)});
        }
        (file == GameFile::actor ? files.actor : files.system) = std::move(loaded->lines);
    }
    return files;
}

// Takes freshly read game files as the loaded state and shows their values in the current view.
void Editor::show_loaded(const LoadedFiles& files)
{
    loaded_folder_ = files.folder;
    // The command line keeps the list as it is, but for the folder a Save wrote into.
    if (!without_window_)
        remember_folder(files.folder);
    const FileValues values = read_file_values(files.actor, &files.system);
    show_values(values);

    // A restored file holds the default values, not the user's: the status bar and a message say
    // which file came from where, so that the user is not left to wonder why earlier edits are
    // gone.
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
    show_status([folder = QDir::toNativeSeparators(native_path(files.folder)),
                 restored = files.restored, missing] {
        QStringList said;
        for (const RestoredFile& file : restored)
            said << (file.from_backup ? text_of("[status_file_restored_from_backup]")
                                      : text_of("[status_file_restored_from_default]"))
                        .arg(file.path, file.from);
        said << text_of("[status_files_loaded]").arg(folder);
        if (!missing.isEmpty())
            said << text_of("[msg_no_section]").arg(missing.join(QStringLiteral(", ")));
        return said.join(QLatin1Char(' '));
    });
    if (!told.isEmpty())
        report(told.join(QLatin1Char('\n')), MessageIcon::information);
    if (!missing.isEmpty())
        report(text_of("[msg_no_section]").arg(missing.join(QStringLiteral(", "))),
               MessageIcon::information);
}

// The values as the loaded state, every field showing its value from them in the current view.
void Editor::show_values(const FileValues& values)
{
    fields_.load(values);
    default_values_.reset();
    refresh_frame_tooltips();
    show_fields([](FieldId) { return true; });
}

// ---- what a field shows ----

void Editor::show_fields(const std::function<bool(FieldId)>& shown)
{
    for (FieldId field : all_fields) {
        if (shown(field))
            window_.set_field_text(field, fields_.text(field));
    }
    window_.set_view(fields_.view());
    refresh_states();
}

FieldState Editor::state_of(FieldId field) const
{
    FieldState state;
    const FileValues* loaded = fields_.loaded();
    if (!fields_.has_line(field)) {
        state.enabled = false;
        state.tooltip = loaded ? missing_reason(*loaded, field) : QString();
        return state;
    }
    QStringList tips;
    if (fields_.files_disagree(field))
        tips << text_of("[tip_files_disagree]")
                    .arg(fields_.loaded_text(field), loaded->max_weight->text);
    if (field.is_immunity() && fields_.view() == FieldView::percent &&
        fields_.view_of(field) == FieldView::multiplier) {
        state.read_only = true;
        // What the file holds where that is shown; a changed value is told of below.
        const QString held = fields_.loaded_text(field);
        tips << (fields_.is_changed(field)
                     ? text_of("[tip_no_percent]")
                     : text_of("[tip_file_holds_no_number]")
                           .arg(held.isEmpty() ? text_of("[msg_empty_value]")
                                               : QStringLiteral("\"%1\"").arg(held)));
    }
    state.changed = fields_.is_changed(field);
    state.disagreeing = fields_.files_disagree(field);
    state.unusual = fields_.is_unusual(field);
    if (state.unusual)
        tips << text_of("[tip_unusual_value]").arg(usual_range_text(field));
    const QString& text = fields_.text(field);
    // A long text does not fit its field, and the field is never widened for it.
    if (text.size() > long_value_text)
        tips << text_of("[tip_whole_value]").arg(text);
    if (state.changed && !fields_.is_number(field)) {
        state.invalid = true;
        tips << (text.trimmed().isEmpty() ? text_of("[tip_field_empty]")
                                          : text_of("[tip_not_a_number]").arg(text));
    }
    state.tooltip = tips.join(QLatin1Char('\n'));
    return state;
}

void Editor::refresh_states()
{
    for (FieldId field : all_fields)
        window_.set_field_state(field, state_of(field));
    window_.set_changed_count(fields_.changed_count());
}

void Editor::field_edited(FieldId field, const QString& text)
{
    fields_.set_text(field, text);
    window_.set_field_state(field, state_of(field));
    window_.set_changed_count(fields_.changed_count());
}

QString Editor::usual_range_text(FieldId field) const
{
    const std::optional<UsualRange> range = usual_range(field);
    if (!range)
        return {};
    // A percent goes down as the multiplier goes up.
    const bool percent = fields_.view_of(field) == FieldView::percent;
    const auto shown = [percent](double bound) {
        const QString multiplier =
            format_general(bound).replace(QLatin1Char(','), QLatin1Char('.'));
        return percent ? percent_text(multiplier).value_or(multiplier) + QStringLiteral(" %")
                       : multiplier;
    };
    if (std::isinf(range->high))
        return (percent ? text_of("[usual_range_up_to]") : text_of("[usual_range_from]"))
            .arg(shown(range->low));
    return text_of("[usual_range]")
        .arg(shown(percent ? range->high : range->low), shown(percent ? range->low : range->high));
}

QString Editor::shown_with_range(FieldId field) const
{
    const QString value =
        fields_.text(field).trimmed() +
        (fields_.view_of(field) == FieldView::percent ? QStringLiteral(" %") : QString());
    return text_of("[unusual_value]").arg(field_name(field), value, usual_range_text(field));
}

// The field as a message names it: the frame's caption and the label, "Veteran – Schlag".
QString Editor::field_name(FieldId field) const
{
    QString label = window_.label_text(field).trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    if (!field.is_immunity())
        return label;
    return QLatin1String(field.difficulty_entry().caption) + QStringLiteral(" – ") + label;
}

QString Editor::named_with_text(FieldId field) const
{
    return QStringLiteral("%1 (\"%2\")").arg(field_name(field), fields_.text(field));
}

// A frame whose difficulty is read from a section that stands in for its own says so.
void Editor::refresh_frame_tooltips()
{
    const FileValues* loaded = fields_.loaded();
    for (size_t d = 0; d < difficulties.size(); ++d) {
        const bool stand_in = loaded && loaded->sections[d].stand_in;
        window_.set_difficulty_tooltip(
            static_cast<int>(d),
            stand_in ? text_of("[tip_stand_in_section]")
                           .arg(loaded->sections[d].header, QLatin1String(difficulties[d].header))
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
    if (!may_discard_unsaved(text_of("[question_load_discards]")))
        return;
    Result<LoadedFiles> files = read_game_files(game_folder_);
    if (!files) {
        report(sentences({describe(files.error()), text_of("[msg_values_shown_unchanged]")}));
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
            return bytes.error();
        return LineArray::from_bytes(bytes.value(), path);
    }
    Result<LoadedFile> loaded = store_.load_default_file(GameFile::actor);
    if (!loaded)
        return loaded.error();
    return loaded->lines;
}

const FileValues* Editor::default_values() const
{
    if (!default_values_) {
        std::optional<Backup> first;
        const Result<LineArray> copy =
            fields_.loaded() ? read_default_actor(first) : Result<LineArray>(Failure{});
        default_values_ = copy ? std::optional<FileValues>(read_file_values(copy.value()))
                               : std::optional<FileValues>();
        defaults_from_backup_ = first.has_value();
    }
    return *default_values_ ? &**default_values_ : nullptr;
}

QString Editor::field_help(FieldId field) const
{
    const FileValues* loaded = fields_.loaded();
    QStringList lines;
    if (field.is_immunity()) {
        const size_t d = static_cast<size_t>(field.difficulty());
        const QString section = loaded && loaded->sections[d].found()
                                    ? loaded->sections[d].header
                                    : QLatin1String(difficulties[d].header);
        lines << text_of("[tip_stored_in]")
                     .arg(QStringLiteral("actor.ltx %1: %2").arg(section, field_key(field)));
    } else {
        lines << text_of("[tip_stored_in]")
                     .arg(QStringLiteral("actor.ltx: %1").arg(field_key(field)));
        if (field == carry_limit_field)
            lines << text_of("[tip_stored_in]")
                         .arg(QStringLiteral("system.ltx: %1")
                                  .arg(QLatin1String(carry_limit_system_key)));
    }
    if (!loaded)
        return lines.join(QLatin1Char('\n'));
    lines << text_of("[tip_loaded_value]").arg(shown_value(loaded->at(field)));
    if (const FileValues* defaults = default_values())
        lines << (defaults_from_backup_ ? text_of("[tip_first_backup_value]")
                                        : text_of("[tip_default_value]"))
                     .arg(shown_value(defaults->at(field)));
    if (field.is_immunity() && fields_.has_line(field)) {
        const QString& text = fields_.text(field);
        const bool percent = fields_.view() == FieldView::percent;
        const std::optional<QString> other =
            percent ? fields_.multiplier_of(field) : percent_text(text);
        if (other && fields_.is_number(field))
            lines << (percent ? text_of("[tip_as_multiplier]") : text_of("[tip_as_percent]"))
                         .arg(*other);
    }
    return lines.join(QLatin1Char('\n'));
}

void Editor::load_default_values()
{
    if (!fields_.loaded()) {
        report(text_of("[msg_defaults_need_load]"));
        return;
    }
    if (!may_discard_unsaved(text_of("[question_defaults_discard]")))
        return;
    // Only actor.ltx holds values the window shows; the carry limit comes from its max_item_mass.
    std::optional<Backup> first;
    Result<LineArray> copy = read_default_actor(first);
    if (!copy) {
        report(sentences({text_of("[msg_defaults_not_loaded]"), describe(copy.error())}));
        return;
    }
    const FileValues defaults = read_file_values(copy.value());
    // Those the copy has take its value; the others keep theirs.
    PerField<std::optional<QString>> taken;
    QStringList lacking;
    for (FieldId field : all_fields) {
        if (!fields_.has_line(field))
            continue;
        if (defaults.at(field))
            taken[field] = defaults.at(field)->text;
        else
            lacking << field_name(field);
    }
    fields_.take(taken);
    show_fields([this](FieldId field) { return fields_.has_line(field); });
    show_status([made = first ? std::optional<QDateTime>(first->made) : std::nullopt,
                 copy = QDir::toNativeSeparators(store_.default_copy_path(GameFile::actor))] {
        return made ? text_of("[status_defaults_from_backup]")
                          .arg(made->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                    : text_of("[status_defaults_from_copy]").arg(copy);
    });
    if (!lacking.isEmpty())
        report(text_of("[msg_defaults_lacking]").arg(lacking.join(QStringLiteral(", "))),
               MessageIcon::information);
}

// ---- the display modes ----

namespace {

// The fields a switch of the display mode sets.
bool switched(const FieldModel& fields, FieldId field)
{
    return field.is_immunity() && fields.has_line(field);
}

} // namespace

void Editor::show_as_percent()
{
    if (fields_.view() == FieldView::percent)
        return;
    fields_.show_percent();
    show_fields([this](FieldId field) { return switched(fields_, field); });
    remember_view();
}

// Back to multipliers: unedited fields get their kept text exactly, edited ones are converted.
// Refused, with nothing changed, when an edited field is no number.
void Editor::show_as_multiplicator()
{
    if (fields_.view() == FieldView::multiplier)
        return;
    const std::vector<FieldId> refused = fields_.show_multipliers();
    if (!refused.empty()) {
        QStringList names;
        for (FieldId field : refused)
            names << named_with_text(field);
        report(text_of("[msg_no_multipliers]").arg(names.join(QStringLiteral(", "))));
        return;
    }
    show_fields([this](FieldId field) { return switched(fields_, field); });
    remember_view();
}

} // namespace ferrowin
