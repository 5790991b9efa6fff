#include "core/field_model.h"

#include "platform/number_text.h"
#include "values/display_modes.h"

#include <algorithm>

namespace ferrowin {

namespace {

bool same_line(const std::optional<ValueLine>& one, const std::optional<ValueLine>& other)
{
    return one.has_value() == other.has_value() && (!one || one->text == other->text);
}

} // namespace

void FieldModel::load(const FileValues& values)
{
    loaded_ = values;
    view_ = FieldView::multiplier;
    fields_ = {};
    for (FieldId field : all_fields)
        set(field, loaded_text(field));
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

void FieldModel::set_text(FieldId field, const QString& text)
{
    set(field, text);
}

FieldView FieldModel::view_of(FieldId field) const
{
    return shows_percent(field) && fields_[field].converted ? FieldView::percent
                                                            : FieldView::multiplier;
}

bool FieldModel::is_edited_percent(FieldId field) const
{
    return fields_[field].text != fields_[field].shown;
}

bool FieldModel::is_changed(FieldId field) const
{
    if (!has_line(field))
        return false;
    if (shows_percent(field))
        return is_edited_percent(field) || fields_[field].kept != loaded_text(field);
    const QString& now = text(field);
    if (now != loaded_text(field))
        return true;
    // When the two files disagree on the carry limit, a Save has something to write.
    return field == carry_limit_field && loaded_->max_weight && loaded_->max_weight->text != now;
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

bool FieldModel::is_unsaved(FieldId field) const
{
    return is_changed(field) && !(files_disagree(field) && text(field) == loaded_text(field));
}

int FieldModel::unsaved_count() const
{
    return count_fields(&FieldModel::is_unsaved);
}

bool FieldModel::files_disagree(FieldId field) const
{
    return field == carry_limit_field && has_line(field) && loaded_->max_weight &&
           loaded_->max_weight->text != loaded_text(field);
}

std::optional<QString> FieldModel::multiplier_of(FieldId field) const
{
    if (!shows_percent(field))
        return text(field);
    if (!is_edited_percent(field))
        return fields_[field].kept;
    const std::optional<QString> number = normalized_number(text(field));
    return number ? multiplier_text(*number) : std::nullopt;
}

void FieldModel::show_percent()
{
    if (view_ == FieldView::percent || !loaded_)
        return;
    view_ = FieldView::percent;
    for (FieldId field : all_fields) {
        if (!shows_percent(field))
            continue;
        Field& shown = fields_[field];
        shown.kept = shown.text;
        const std::optional<QString> number = normalized_number(shown.kept);
        const std::optional<QString> percent = number ? percent_text(*number) : std::nullopt;
        shown.converted = percent.has_value();
        shown.shown = percent.value_or(shown.kept);
        set(field, shown.shown);
    }
}

std::vector<FieldId> FieldModel::show_multipliers()
{
    if (view_ == FieldView::multiplier)
        return {};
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
    if (refused.empty())
        set_multipliers(texts);
    return refused;
}

void FieldModel::set_multipliers(const PerField<QString>& texts)
{
    for (FieldId field : all_fields) {
        if (has_line(field))
            set(field, texts[field]);
        fields_[field].kept.clear();
        fields_[field].shown.clear();
        fields_[field].converted = false;
    }
    view_ = FieldView::multiplier;
}

std::vector<FieldModel::Difference> FieldModel::differences(const FileValues& one,
                                                            const FileValues& other)
{
    std::vector<Difference> found;
    for (FieldId field : all_fields) {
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
