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
// view an immunity keeps the multiplier it was shown from: unedited since, it stands for that
// multiplier exactly; edited, for the conversion of what was typed. The view stays what the user
// chose, across loads and values taken in, until the user switches it.
//
// The carry limit is kept in two files. Where they disagree, the field shows actor.ltx's value and
// is nobody's edit: it is changed only once the user types into it (the value shown as well, which
// is how the two are made to agree) or values are taken in that differ from actor.ltx's.
class FieldModel {
public:
    // Takes the values as the loaded state: every field shows its loaded text (nothing without a
    // line), in the current view.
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
    // The view the field shows its value in: an immunity in the percent view shows its multiplier
    // unconverted when that is no number.
    FieldView view_of(FieldId field) const;
    bool is_number(FieldId field) const { return fields_[field].number; }
    // A value the user typed or took in, which a Save writes and a load or the end of the program
    // would lose.
    bool is_changed(FieldId field) const;
    int changed_count() const;
    // Whether the carry limit's two lines disagree at the load.
    bool files_disagree(FieldId field) const;
    // A number outside the field's usual range, changed or as loaded.
    bool is_unusual(FieldId field) const;

    // The multiplier text a field stands for: its text, or in the percent view the kept text of
    // an unedited immunity and the converted text of an edited one (nothing when that is no
    // number).
    std::optional<QString> multiplier_of(FieldId field) const;

    // To the percent view: each immunity with a line shows its value as percent, or as it is
    // when that is no number. Before a load, the view the load will show.
    void show_percent();
    // Back to multipliers: unedited immunities get their kept text exactly, edited ones are
    // converted. Refused, with nothing changed, when an edited one is no number: those are given.
    std::vector<FieldId> show_multipliers();
    // Each field with a line that `multipliers` holds a text for takes it, as a value taken in
    // from another file, shown in the current view; the others keep theirs.
    void take(const PerField<std::optional<QString>>& multipliers);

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
    struct Field {
        QString text;
        bool number = false;
        bool typed = false; // the user typed into it since the load or the last values taken in
        // In the percent view, for an immunity with a line: the multiplier text it was shown
        // from, and the text shown then, which tells whether it has been edited since.
        QString kept;
        QString shown;
        bool converted = false; // shown as percent, not as it was
    };
    // How many fields `which` holds for.
    int count_fields(bool (FieldModel::*which)(FieldId) const) const;
    bool is_edited_percent(FieldId field) const;
    bool shows_percent(FieldId field) const
    {
        return view_ == FieldView::percent && field.is_immunity() && has_line(field);
    }
    void set(FieldId field, const QString& text);
    // Shows a field's multiplier text in the current view.
    void show(FieldId field, QString multiplier);

    std::optional<FileValues> loaded_;
    PerField<Field> fields_;
    FieldView view_ = FieldView::multiplier;
};

} // namespace ferrowin
