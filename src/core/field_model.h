#pragma once

#include "values/field_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace ferrowin {

// How the immunity fields show their values: as the multipliers the game stores, or as percent.
enum class FieldView { multiplier, percent };

// The window's 57 value fields as the editor keeps them: for each field the text of its line as
// last loaded from the game files, its current text, the view it shows its value in, whether that
// text is a number, whether it is changed and whether its line exists. The window only shows what
// this holds; the user's typing comes in through set_text().
//
// A field is changed while its text stands for another value than the loaded one. In the percent
// view an immunity keeps the multiplier it had at the switch: unedited since, it stands for that
// multiplier exactly; edited, for the conversion of what was typed.
class FieldModel {
public:
    // Takes the values as the loaded state: every field shows its loaded text (nothing without a
    // line), as a multiplier.
    void load(const FileValues& values);
    // The values as last loaded; nothing before the first load.
    const FileValues* loaded() const { return loaded_ ? &*loaded_ : nullptr; }

    FieldView view() const { return view_; }

    bool has_line(FieldId field) const { return loaded_ && loaded_->at(field).has_value(); }
    // The text of the field's line as loaded; empty without one.
    QString loaded_text(FieldId field) const;
    const QString& text(FieldId field) const { return fields_[field].text; }
    // The user typed into the field.
    void set_text(FieldId field, const QString& text);
    // The view the field shows its value in: an immunity in the percent view shows its loaded
    // multiplier unconverted when that is no number.
    FieldView view_of(FieldId field) const;
    bool is_number(FieldId field) const { return fields_[field].number; }
    bool is_changed(FieldId field) const;
    int changed_count() const;
    // Changed, and not only because the carry limit's two files disagree: a value the user typed
    // or took from default values, which a load or the end of the program would lose.
    bool is_unsaved(FieldId field) const;
    int unsaved_count() const;
    // Whether the carry limit's two lines disagree at the load, so that a Save has to write it.
    bool files_disagree(FieldId field) const;

    // The multiplier text a field stands for: its text, or in the percent view the kept text of
    // an unedited immunity and the converted text of an edited one (nothing when that is no
    // number).
    std::optional<QString> multiplier_of(FieldId field) const;

    // To the percent view: each immunity with a line shows its value as percent, or as it is
    // when that is no number. Nothing happens before a load or in the percent view.
    void show_percent();
    // Back to multipliers: unedited immunities get their kept text exactly, edited ones are
    // converted. Refused, with nothing changed, when an edited one is no number: those are given.
    std::vector<FieldId> show_multipliers();
    // Every field with a line takes its text from `texts`, as a multiplier.
    void set_multipliers(const PerField<QString>& texts);

    // A field that differs between two readings of the game files, with its line in each
    // (nothing where that reading has none): for the carry limit, its actor.ltx lines, or
    // system.ltx's where only those differ.
    struct Difference {
        FieldId field;
        std::optional<ValueLine> one;
        std::optional<ValueLine> other;
    };
    // The fields that differ between two readings of the game files, in field order: a line that
    // one has and the other lacks, or another text; the carry limit also by system.ltx's line.
    static std::vector<Difference> differences(const FileValues& one, const FileValues& other);
    // How many fields differ, as differences() finds them.
    static int differing_count(const FileValues& one, const FileValues& other);

private:
    // How many fields `which` holds for.
    int count_fields(bool (FieldModel::*which)(FieldId) const) const;
    struct Field {
        QString text;
        bool number = false;
        // In the percent view, for an immunity with a line: the multiplier text it had at the
        // switch, and the text shown then, which tells whether it has been edited since.
        QString kept;
        QString shown;
        bool converted = false; // shown as percent, not as it was
    };
    bool is_edited_percent(FieldId field) const;
    bool shows_percent(FieldId field) const
    {
        return view_ == FieldView::percent && field.is_immunity() && has_line(field);
    }
    void set(FieldId field, const QString& text);

    std::optional<FileValues> loaded_;
    PerField<Field> fields_;
    FieldView view_ = FieldView::multiplier;
};

} // namespace ferrowin
