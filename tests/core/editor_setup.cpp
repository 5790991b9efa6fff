/*
 * Builds the shared fixtures of the editor tests: sample ltx line lists, joining of lines with
 * chosen line ends, a strict one-line substitution, lookups of a field by name and of a file's
 * inode, and listings of backup folders in creation order. EditorSetup fills a temporary program
 * folder with languages and default files and a game folder with game files, writes the conf that
 * names the game folder, and only then builds an Editor on the program folder and its user-config
 * and user-data subfolders, bound to its window. type() mirrors a user edit on that window and
 * editor, and fields() reads every field's text back.
 */
#include "editor_setup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace ferrowin::test {

// Appends each line followed by its end; the last line gets none unless final_end is set.
QByteArray join_lines(const QList<QByteArray>& lines, LineEnds ends, bool final_end)
{
    // Ends for LineEnds::mixed, chosen by line index: three lines with final_end give
    // "a\r\nb\nc\r".
    static const QByteArray cycle[] = {"\r\n", "\n", "\r"};
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines[i];
        // Leaving the last line open lets tests cover files that do not end in a line break.
        if (i == lines.size() - 1 && !final_end)
            break;
        switch (ends) {
        case LineEnds::crlf:
            bytes += "\r\n";
            break;
        case LineEnds::lf:
            bytes += "\n";
            break;
        case LineEnds::cr:
            bytes += "\r";
            break;
        case LineEnds::mixed:
            bytes += cycle[i % 3];
            break;
        }
    }
    return bytes;
}

QList<QByteArray> actor_lines()
{
    // Alignment varies on purpose: padded spaces, tabs and wide gaps before the equals sign or the
    // value, plus trailing comments and one byte that is not valid UTF-8. That byte's literal is
    // split into two strings because a hex escape would otherwise swallow the following 'b' as
    // another hex digit.
    return {
        "; ============================================================================",
        ";  actor.ltx  --  the player character (made up for the editor's tests)",
        ";  Keep the columns aligned when you touch a line.",
        "; ============================================================================",
        "",
        "[actor]:actor_visual_base",
        "$spawn              = \"actors\\actor\"",
        "community           = loner",
        "inv_slots_count     = 8",
        "max_item_mass       = 55           ; Tragegrenze, dar\xFC"
        "ber wird es anstrengend",
        "max_walk_weight     = 60           ; hard stop",
        "pickup_distance     = 2.1",
        "",
        "; -- movement -----------------------------------------------------------------",
        "walk_accel          = 14.5",
        "sprint_koef         = 2.6          ; hold shift",
        "run_coef            = 2.0",
        "run_back_coef       = 1.45",
        "walk_back_coef      = 0.8",
        "crouch_coef         = 0.35\t\t\t; both crouch stances",
        "climb_coef          = 0.7",
        "jump_speed          = 7.5          ; metres per second upwards",
        "cam_shift_crouch    = -0.45",
        "",
        "[actor_condition]",
        "; negative numbers heal, positive ones drain",
        "radiation_v         = -0.004       ; natural decay of the dose",
        "morale_v            = 0.0005",
        "psy_health_v        = 0.02\t\t; Erholung nach Psi-Angriffen",
        "radiation_health_v  = 0.006",
        "bleeding_v          = 0.002        ; per wound and second",
        "jump_power          = 0.035",
        "jump_weight_power   = 0.06",
        "overweight_jump_k   = 10",
        "stand_power         = -0.0025      ; stamina regained standing still",
        "walk_power          = 0.0003",
        "walk_weight_power   = 0.0006",
        "overweight_walk_k   = 5",
        "",
        "; Damage multipliers per difficulty.  1.0 = full damage, 0.5 = half.",
        "[actor_immunities_gd_novice]",
        "burn_immunity          = 0.4",
        "strike_immunity        = 0.4",
        "shock_immunity         = 0.45",
        "wound_immunity         = 0.35",
        "radiation_immunity     = 0.6",
        "telepatic_immunity     = 0.7",
        "chemical_burn_immunity = 0.5",
        "explosion_immunity     = 0.4",
        "fire_wound_immunity    = 0.25",
        "",
        "[actor_immunities_gd_zoziruv]",
        "burn_immunity = 0.65",
        "strike_immunity = 0.55",
        "shock_immunity = 0.6",
        "wound_immunity = 0.5",
        "radiation_immunity = 0.75",
        "telepatic_immunity = 0.8",
        "chemical_burn_immunity = 0.65",
        "explosion_immunity = 0.55",
        "fire_wound_immunity = 0.4",
        "",
        "[actor_immunities_gd_veteran]",
        "burn_immunity\t\t\t= 0.8",
        "strike_immunity\t\t\t= 0.7",
        "shock_immunity\t\t\t= 0.75",
        "wound_immunity\t\t\t= 0.55",
        "radiation_immunity\t\t= 0.9",
        "telepatic_immunity\t\t= 0.9",
        "chemical_burn_immunity\t= 0.8",
        "explosion_immunity\t\t= 0.7",
        "fire_wound_immunity\t\t= 0.55",
        "",
        "[actor_immunities_gd_master]",
        "burn_immunity               =   1.0",
        "strike_immunity             =   0.85",
        "shock_immunity              =   0.9",
        "wound_immunity              =   0.8",
        "radiation_immunity          =   1.1",
        "telepatic_immunity          =   1.0",
        "chemical_burn_immunity      =   0.95",
        "explosion_immunity          =   0.85",
        "fire_wound_immunity         =   0.6",
    };
}

QList<QByteArray> system_lines()
{
    // A second file with its own comment lines and a max_weight key next to the actor's values.
    return {
        "; ============================================================================",
        ";  system.ltx  --  global game settings (made up for the editor's tests)",
        "; ============================================================================",
        "",
        "[engine]",
        "build               = 3120",
        "render_default      = r2",
        "",
        "[inventory]",
        "; Gewicht in kg; muss zur Tragegrenze in actor.ltx passen",
        "slot_knife          = 0",
        "slot_pistol         = 1",
        "max_weight          = 55",
    };
}

QStringList actor_values()
{
    // 57 texts taken from actor_lines: the nine immunities of each difficulty section in file
    // order, then 21 actor and actor_condition values. inv_slots_count, pickup_distance,
    // walk_accel and cam_shift_crouch are not among them.
    return {
        // novice, zoziruv, veteran, master
        "0.4", "0.4", "0.45", "0.35", "0.6", "0.7", "0.5", "0.4", "0.25",   //
        "0.65", "0.55", "0.6", "0.5", "0.75", "0.8", "0.65", "0.55", "0.4", //
        "0.8", "0.7", "0.75", "0.55", "0.9", "0.9", "0.8", "0.7", "0.55",   //
        "1.0", "0.85", "0.9", "0.8", "1.1", "1.0", "0.95", "0.85", "0.6",   //
        // textbox_36..56
        "55", "60", "2.6", "2.0", "1.45", "0.8", "0.35", "0.7", "7.5", //
        "-0.004", "0.0005", "0.02", "0.006", "0.002",                  //
        "0.035", "0.06", "10", "-0.0025", "0.0003", "0.0006", "5",     //
    };
}

QList<QByteArray> replaced(const QList<QByteArray>& lines, const QByteArray& line,
                           const QList<QByteArray>& with)
{
    // Each occurrence of line is swapped for all of with, so an empty list deletes the line and a
    // longer one inserts several.
    QList<QByteArray> result;
    int found = 0;
    for (const QByteArray& each : lines) {
        if (each == line) {
            ++found;
            result += with;
        } else {
            result += each;
        }
    }
    // Exactly one match is required, so a typo or a repeated line in a sample fails the test
    // rather than changing nothing or two places; the result is still returned.
    if (found != 1)
        QTest::qFail(qPrintable(QStringLiteral("the line \"%1\" is there %2 times")
                                    .arg(QString::fromLatin1(line))
                                    .arg(found)),
                     __FILE__, __LINE__);
    return result;
}

FieldId field_named(const QString& name)
{
    // Linear search by name_of over all_fields; the first match wins.
    for (FieldId field : all_fields) {
        if (name_of(field) == name)
            return field;
    }
    // On an unknown name the test failure is recorded and a value-initialized FieldId is returned.
    QTest::qFail(qPrintable("no field " + name), __FILE__, __LINE__);
    return {};
}

quint64 inode_of(const QString& path)
{
    // Returns 0 when stat fails, e.g. for a missing path. Comparing two results shows whether a
    // path now names a different file rather than the same one rewritten.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return static_cast<quint64>(info.st_ino);
}

QStringList backup_game_folders(const QString& user_data_folder)
{
    // One subfolder per game under user-data/backups, sorted by name; plain files are skipped, and
    // a missing backups folder yields an empty list.
    const QDir root(user_data_folder + "/backups");
    QStringList folders;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        folders << root.filePath(name);
    return folders;
}

QStringList backups_in(const QString& game_backups_folder)
{
    // "000042-2026-12-13T00-40-05-123Z"; those of earlier versions without the number, and with
    // "-2" ... after two made in one millisecond.
    static const QRegularExpression name(QStringLiteral(
        "^(?:(\\d{6,})-)?(\\d{4,}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d-\\d{3}Z)(?:-(\\d+))?$"));
    // Sort key: (number, timestamp, suffix, path). A missing number reads as 0, so unnumbered
    // names sort before numbered ones. A missing suffix counts as 1, so "...123Z" precedes
    // "...123Z-2". The fixed-width timestamps compare as strings in time order.
    std::vector<std::tuple<qint64, QString, int, QString>> found;
    const QDir folder(game_backups_folder);
    for (const QString& entry :
         folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = name.match(entry);
        // Entries whose names do not match, including any starting with a dot, are ignored.
        if (match.hasMatch())
            found.emplace_back(match.captured(1).toLongLong(), match.captured(2),
                               match.captured(3).isEmpty() ? 1 : match.captured(3).toInt(),
                               folder.filePath(entry));
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto& each : found)
        paths << std::get<3>(each);
    return paths;
}

QStringList backup_folders(const QString& user_data_folder)
{
    QStringList all;
    // Each game folder's backups in creation order, with the game folders taken in name order.
    for (const QString& folder : backup_game_folders(user_data_folder))
        all += backups_in(folder);
    return all;
}

EditorSetup::EditorSetup()
{
    // The conf is written before the Editor is built, and start_up is not called here.
    copy_languages(program.path());
    copy_default_files(program.path());
    copy_demo_game(game.path());
    write_conf(game.path());
    editor = std::make_unique<Editor>(EditorFolders{program.path(), program.path() + "/user-config",
                                                    program.path() + "/user-data"},
                                      window);
    editor->set_ui_languages(test_ui_languages());
}

EditorSetup::EditorSetup(const QByteArray& actor, const QByteArray& system)
{
    copy_languages(program.path());
    copy_default_files(program.path());
    // Instead of the demo game, the game folder gets only an empty bin/XR_3DA.exe and the two
    // given files as they are.
    write_bytes(game.path() + "/bin/XR_3DA.exe", {});
    write_bytes(actor_path(), actor);
    write_bytes(system_path(), system);
    write_conf(game.path());
    editor = std::make_unique<Editor>(EditorFolders{program.path(), program.path() + "/user-config",
                                                    program.path() + "/user-data"},
                                      window);
    editor->set_ui_languages(test_ui_languages());
}

void EditorSetup::write_conf(const QString& folder, const char* language)
{
    // CRLF lines: the options header, then [game_folder] followed by the folder in local 8-bit
    // encoding, then [language] followed by the language.
    write_bytes(conf_path(), crlf({"{general options}", "[game_folder]",
                                   folder.toLocal8Bit().constData(), "[language]", language}));
}

void EditorSetup::type(const QString& name, const QString& text)
{
    // The window's text is set first and the editor is told second, the same order editor_as_user
    // uses for its typed fields.
    window.set_field(name, text);
    editor->field_edited(field_named(name), text);
}

QStringList EditorSetup::fields() const
{
    QStringList texts;
    // Reads the window's texts, not the editor's values, in all_fields order.
    for (FieldId field : all_fields)
        texts << window.field_text(field);
    return texts;
}

} // namespace ferrowin::test
