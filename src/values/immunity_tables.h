#pragma once

#include "platform/result.h"
#include "store/line_array.h"
#include "values/value_fields.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ferrowin {

// The game's difficulty levels, always handled in this order. Each keeps the player's immunities
// in a section of actor.ltx and has a column of nine fields of the same name in the window.
struct Difficulty {
    const char* name;    // also the name of its field array
    const char* header;  // the section header line in actor.ltx
    const char* caption; // the caption of its frame
};

inline constexpr std::array<Difficulty, 4> difficulties{{
    {"novice", "[actor_immunities_gd_novice]", "Novice"},
    {"zoziruv", "[actor_immunities_gd_zoziruv]", "Zoziruv"},
    {"veteran", "[actor_immunities_gd_veteran]", "Veteran"},
    {"master", "[actor_immunities_gd_master]", "Master"},
}};

// The nine immunity kinds in the order of the nine lines after a section header.
struct ImmunityRow {
    const char* line_start; // what a rewritten line begins with; the value follows it
    const char* label;      // the row's caption in the window's own (German) texts
};

inline constexpr int immunity_row_count = 9;

inline constexpr std::array<ImmunityRow, immunity_row_count> immunity_rows{{
    {"burn_immunity = ", "Feuer"},
    {"strike_immunity = ", "Schlag"},
    {"shock_immunity = ", "Schock"},
    {"wound_immunity = ", "Wunde"},
    {"radiation_immunity = ", "Strahlung"},
    {"telepatic_immunity = ", "Telepathie"},
    {"chemical_burn_immunity = ", "Chemie"},
    {"explosion_immunity = ", "Explosion"},
    {"fire_wound_immunity = ", "Schusswunden"},
}};

// The key of an immunity row, as a message names it ("burn_immunity").
QString immunity_key(int row);

// The index of a difficulty by its name, or -1.
int difficulty_index(const QString& name);

// The nine texts of one difficulty's section: the lines as read, or the field texts as written.
using ImmunityValues = std::array<QString, immunity_row_count>;

// What the editor knows of the four immunity sections of actor.ltx: where each one's header
// stands and the nine texts last read from it or written to it.
//
// The nine lines directly after a header are the nine immunities, by position. A section counts
// as found only when its header is a whole line of its own, exactly as written, with nine lines
// after it; a section that is not found is neither shown anew nor written.
class ImmunityTables {
public:
    // Looks for the difficulty's header in the actor lines. When it is found, its position and
    // the nine lines after it are kept; when not, the texts of the last read are kept but the
    // section counts as not found.
    void read_immunity_section(const LineArray& actor_lines, const QString& section_header,
                               const QString& difficulty);

    // Shows a difficulty's nine texts in its fields: only the digits and full stops of each.
    void load_immunities(const ImmunityValues& table, const QString& difficulty,
                         ValueFields& fields) const;

    // Writes a difficulty's nine fields into the nine lines after its header, each as the row's
    // key, " = " and the field's text, and keeps the texts. Refused without any change when the
    // section was not found or a text cannot be written in the code page.
    Outcome save_immunities(const QString& difficulty, const ValueFields& fields,
                            LineArray& actor_lines);

    bool section_found(const QString& difficulty) const;
    int section_line(const QString& difficulty) const;
    const ImmunityValues& values(const QString& difficulty) const;

private:
    struct Section {
        ImmunityValues values;
        int line = 0;
        bool found = false;
    };
    std::array<Section, difficulties.size()> sections_{};
};

// The text a field shows for a line of an immunity section: its digits and full stops, in order.
QString immunity_display_text(const QString& line);

} // namespace ferrowin
