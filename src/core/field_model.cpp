/*
 * FieldModel keeps one Field per value: load() stores the readings and sends every field through
 * show(), which in the percent view also records the multiplier text a field came from and the
 * text it was given. Comparing that record with the current text tells an edited field from an
 * unedited one. Through multiplier_of(), is_changed(), is_unusual() and show_multipliers() all
 * work from the multiplier a field stands for, never the percent it shows. take() brings values in
 * by the same show() path. differences() only compares two readings and touches no model state.
 */
#include "core/field_model.h"

#include "platform/number_text.h"
#include "values/display_modes.h"
#include "values/field_catalogue.h"

#include <algorithm>

namespace ferrowin {

namespace {

// Both lines absent, or both present with equal text; nothing else in ValueLine is compared.
bool same_line(const std::optional<ValueLine>& one, const std::optional<ValueLine>& other)
{
    return one.has_value() == other.has_value() && (!one || one->text == other->text);
}

} // namespace

void FieldModel::load(const FileValues& values)
{
    loaded_ = values;
    // Resetting every Field first drops the typed, kept and shown state of the previous load.
    fields_ = {};
    for (FieldId field : all_fields)
        show(field, loaded_text(field));
}

QString FieldModel::loaded_text(FieldId field) const
{
    return has_line(field) ? loaded_->at(field)->text : QString();
}

void FieldModel::set(FieldId field, const QString& text)
{
    fields_[field].text = text;
    fields_[field].number = normalized_number(text).has_value();
}

// Clearing kept, shown and converted first means a field that is not shown as percent keeps no
// stale multiplier for multiplier_of() or is_edited_percent() to read.
void FieldModel::show(FieldId field, QString multiplier)
{
    Field& shown = fields_[field];
    shown.kept.clear();
    shown.shown.clear();
    shown.converted = false;
    if (!shows_percent(field)) {
        set(field, multiplier);
        return;
    }
    // A multiplier with no percent form (say "abc") is shown as it is, with converted false, so
    // view_of() reports the multiplier view for it.
    const std::optional<QString> percent = percent_text(multiplier);
    shown.kept = multiplier;
    shown.converted = percent.has_value();
    shown.shown = percent.value_or(multiplier);
    set(field, shown.shown);
}

void FieldModel::set_text(FieldId field, const QString& text)
{
    set(field, text);
    fields_[field].typed = true;
}

FieldView FieldModel::view_of(FieldId field) const
{
    return shows_percent(field) && fields_[field].converted ? FieldView::percent
                                                            : FieldView::multiplier;
}

bool FieldModel::is_edited_percent(FieldId field) const
{
    // Compares text, not value: shown "50" and retyped "50.0" count as edited, so multiplier_of()
    // then converts the typed text.
    return fields_[field].text != fields_[field].shown;
}

bool FieldModel::is_changed(FieldId field) const
{
    if (!has_line(field))
        return false;
    // In the percent view a field is also changed when its kept multiplier differs from the loaded
    // one, as after take().
    if (shows_percent(field))
        return is_edited_percent(field) || fields_[field].kept != loaded_text(field);
    // Typing into a disagreeing carry limit, even retyping the shown value, makes it changed, so a
    // Save writes it.
    return text(field) != loaded_text(field) || (files_disagree(field) && fields_[field].typed);
}

int FieldModel::count_fields(bool (FieldModel::*which)(FieldId) const) const
{
    return static_cast<int>(std::count_if(all_fields.begin(), all_fields.end(),
                                          [&](FieldId field) { return (this->*which)(field); }));
}

int FieldModel::changed_count() const
{
    return count_fields(&FieldModel::is_changed);
}

bool FieldModel::files_disagree(FieldId field) const
{
    return field == carry_limit_field && has_line(field) && loaded_->max_weight &&
           loaded_->max_weight->text != loaded_text(field);
}

bool FieldModel::is_unusual(FieldId field) const
{
    const std::optional<UsualRange> range = usual_range(field);
    // The range is checked against the multiplier, not the percent shown; a field with no range,
    // no line, or no number is never unusual.
    if (!range || !has_line(field))
        return false;
    const std::optional<QString> multiplier = multiplier_of(field);
    const std::optional<double> value = multiplier ? parse_number(*multiplier) : std::nullopt;
    return value && !range->holds(*value);
}

std::optional<QString> FieldModel::multiplier_of(FieldId field) const
{
    if (!shows_percent(field))
        return text(field);
    // The kept text is returned unconverted, so a value only viewed as percent does not go through
    // a percent-to-multiplier conversion.
    if (!is_edited_percent(field))
        return fields_[field].kept;
    const std::optional<QString> number = normalized_number(text(field));
    return number ? multiplier_text(*number) : std::nullopt;
}

void FieldModel::show_percent()
{
    // The guard matters: in the percent view the texts are percent, and showing them again would
    // take them as multipliers.
    if (view_ == FieldView::percent)
        return;
    // view_ must change before the loop, or shows_percent() would be false and show() would not
    // convert.
    view_ = FieldView::percent;
    for (FieldId field : all_fields) {
        if (shows_percent(field))
            show(field, text(field));
    }
}

std::vector<FieldId> FieldModel::show_multipliers()
{
    if (view_ == FieldView::multiplier)
        return {};
    // Every multiplier is gathered before anything changes, so a refusal leaves the view and every
    // text untouched.
    PerField<QString> texts;
    std::vector<FieldId> refused;
    for (FieldId field : all_fields) {
        if (!has_line(field))
            continue;
        const std::optional<QString> multiplier = multiplier_of(field);
        if (!multiplier)
            refused.push_back(field);
        texts[field] = multiplier.value_or(QString());
    }
    if (!refused.empty())
        return refused;
    // Set before the second loop so that shows_percent() is false and show() puts each multiplier
    // text in unconverted.
    view_ = FieldView::multiplier;
    for (FieldId field : all_fields) {
        if (has_line(field))
            show(field, texts[field]);
    }
    return {};
}

void FieldModel::take(const PerField<std::optional<QString>>& multipliers)
{
    for (FieldId field : all_fields) {
        // Skipped fields keep their text and their typed flag.
        if (!has_line(field) || !multipliers[field])
            continue;
        show(field, *multipliers[field]);
        // Once typed is cleared, a taken carry limit counts as changed only if its text differs
        // from the loaded one.
        fields_[field].typed = false;
    }
}

std::vector<FieldModel::Difference> FieldModel::differences(const FileValues& one,
                                                            const FileValues& other)
{
    std::vector<Difference> found;
    for (FieldId field : all_fields) {
        // The carry limit's second line is compared only when its first lines match, so each field
        // gives at most one Difference and differing_count() counts fields, not lines.
        if (!same_line(one.at(field), other.at(field)))
            found.push_back({field, one.at(field), other.at(field)});
        else if (field == carry_limit_field && !same_line(one.max_weight, other.max_weight))
            found.push_back({field, one.max_weight, other.max_weight});
    }
    return found;
}

int FieldModel::differing_count(const FileValues& one, const FileValues& other)
{
    return static_cast<int>(differences(one, other).size());
}

} // namespace ferrowin
