// The language files: which rows of the program text table a file's bytes set and how each text
// is kept, which files the languages folder offers and in what order, and the two files that ship
// with the program.

#include "platform/code_page.h"
#include "platform/program_texts.h"
#include "platform/text_lines.h"
#include "settings/language_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// Every key of the windows' captions, labels, help and status texts with how a language file's
// text for it is kept, written out independently of the program's own table.
enum class Form { caption, colon, help };
// Pairs a key with the form its text should take. The key-table check maps colon to
// TextForm::caption_colon, help to TextForm::text and caption to TextForm::caption. A colon key's
// text from a file is kept with ": " after it, so "Wunde" for [immunities_wound] becomes "Wunde:
// ".
struct ExpectedKey {
    const char* key;
    Form form;
};

// A function-local static, built on the first call and returned by reference. The key-table check
// and the per-key data rows therefore walk the same list in the same order, and each row of
// each_key_sets_its_row is named after one of these keys.
const QList<ExpectedKey>& expected_keys()
{
    static const QList<ExpectedKey> keys{
        {"[immunities_fire]", Form::colon},
        {"[immunities_strike]", Form::colon},
        {"[immunities_shock]", Form::colon},
        {"[immunities_wound]", Form::colon},
        {"[immunities_radiation]", Form::colon},
        {"[immunities_telepatic]", Form::colon},
        {"[immunities_cemical_burn]", Form::colon},
        {"[immunities_explosion]", Form::colon},
        {"[immunities_fire_wound]", Form::colon},
        {"[menu_file]", Form::caption},
        {"[menu_file_load]", Form::caption},
        {"[menu_file_save]", Form::caption},
        {"[menu_file_default]", Form::caption},
        {"[menu_file_restore_backup]", Form::caption},
        {"[menu_file_end]", Form::caption},
        {"[menu_options]", Form::caption},
        {"[menu_options_gamepath]", Form::caption},
        {"[menu_options_language]", Form::caption},
        {"[menu_options_display_as]", Form::caption},
        {"[menu_options_display_as_percent]", Form::caption},
        {"[menu_options_display_as_multiplicator]", Form::caption},
        {"[tab_name1]", Form::colon},
        {"[tab_name2]", Form::colon},
        {"[frame_name1]", Form::colon},
        {"[how_to_use_immunities]", Form::help},
        {"[statusbar_values_changed]", Form::caption},
        {"[statusbar_value_changed]", Form::caption},
        {"[frame_name2]", Form::colon},
        {"[how_to_use_movements]", Form::help},
        {"[weight_limit]", Form::colon},
        {"[weight_limit_walk]", Form::colon},
        {"[sprint_speed]", Form::colon},
        {"[run_speed]", Form::colon},
        {"[run_back_speed]", Form::colon},
        {"[walk_back_speed]", Form::colon},
        {"[crouch_speed]", Form::colon},
        {"[climb_speed]", Form::colon},
        {"[Jump width]", Form::colon},
        {"[frame_name3]", Form::colon},
        {"[regeneration_radiation]", Form::colon},
        {"[regeneration_morale]", Form::colon},
        {"[regeneration_mental_health]", Form::colon},
        {"[damage_wound]", Form::colon},
        {"[damage_radiation]", Form::colon},
        {"[jump_stamina_in_max_weight]", Form::colon},
        {"[jump_stamina_out_max_weight]", Form::colon},
        {"[jump_stamina_out_max_weight_walk]", Form::colon},
        {"[Standing_stamina]", Form::colon},
        {"[walking_stamina_in_max_weight]", Form::colon},
        {"[walking_stamina_out_max_weight]", Form::colon},
        {"[walking_stamina_out_max_weight_walk]", Form::colon},
        {"[set_game_path_window_caption]", Form::caption},
        {"[set_game_path_window_button1]", Form::caption},
        {"[set_game_path_window_button2]", Form::caption},
        {"[set_game_path_window_message]", Form::caption},
        {"[set_game_path_window_missing_executable]", Form::caption},
        {"[set_game_path_window_hint]", Form::caption},
        {"[set_game_path_window_found]", Form::caption},
        {"[set_game_path_window_none_found]", Form::caption},
        {"[set_game_path_window_inside_game]", Form::caption},
        // The words of Qt's own file dialog.
        {"[file_dialog_look_in]", Form::caption},
        {"[file_dialog_file_name]", Form::caption},
        {"[file_dialog_file_type]", Form::caption},
        {"[file_dialog_folder]", Form::caption},
        {"[file_dialog_open]", Form::caption},
        {"[file_dialog_save]", Form::caption},
        {"[file_dialog_back]", Form::caption},
        {"[file_dialog_forward]", Form::caption},
        {"[file_dialog_parent]", Form::caption},
        {"[file_dialog_create_folder]", Form::caption},
        {"[file_dialog_list_view]", Form::caption},
        {"[file_dialog_detail_view]", Form::caption},
        {"[file_dialog_rename]", Form::caption},
        {"[file_dialog_delete]", Form::caption},
        {"[file_dialog_show_hidden]", Form::caption},
        {"[file_dialog_new_folder]", Form::caption},
        {"[file_dialog_new_folder_name]", Form::caption},
        {"[file_dialog_recent_places]", Form::caption},
        {"[file_dialog_replace]", Form::caption},
        {"[file_dialog_delete_question]", Form::caption},
        {"[file_dialog_file_not_found]", Form::caption},
        {"[file_dialog_column_name]", Form::caption},
        {"[file_dialog_column_size]", Form::caption},
        {"[file_dialog_column_type]", Form::caption},
        {"[file_dialog_column_modified]", Form::caption},
        {"[button_yes]", Form::caption},
        {"[button_no]", Form::caption},
    };
    return keys;
}

// The German texts the windows show before any language is applied.
const QHash<QString, QString>& window_defaults()
{
    // Covers only the keys up to the game-path dialog's buttons; help texts, status messages and
    // file-dialog words have no entry and are not checked against a German default. Being a QHash,
    // it is iterated in no fixed order, which is fine because each pair is checked on its own.
    static const QHash<QString, QString> defaults{
        {"[immunities_fire]", "Feuer"},
        {"[immunities_strike]", "Schlag"},
        {"[immunities_shock]", "Schock"},
        {"[immunities_wound]", "Wunde"},
        {"[immunities_radiation]", "Strahlung"},
        {"[immunities_telepatic]", "Telepathie"},
        {"[immunities_cemical_burn]", "Chemie"},
        {"[immunities_explosion]", "Explosion"},
        {"[immunities_fire_wound]", "Schusswunden"},
        {"[menu_file]", "&Datei"},
        {"[menu_file_load]", "&Laden"},
        {"[menu_file_save]", "&Speichern"},
        {"[menu_file_default]", "Standard&werte laden"},
        {"[menu_file_restore_backup]", QString::fromUtf8("Sicherung wieder&herstellen…")},
        {"[menu_file_end]", "Programm &beenden"},
        {"[menu_options]", "&Optionen"},
        {"[menu_options_gamepath]", QString::fromUtf8("Spielordner &wählen…")},
        {"[menu_options_language]", "&Sprache"},
        {"[menu_options_display_as]", "&Anzeige"},
        {"[menu_options_display_as_percent]", "&Prozent"},
        {"[menu_options_display_as_multiplicator]", "&Multiplikator"},
        {"[tab_name1]", QString::fromUtf8("Charakter - &Widerstände")},
        {"[tab_name2]", "Charakter - &Bewegungen"},
        {"[frame_name1]", "Hilfe"},
        {"[statusbar_values_changed]", QString::fromUtf8("%1 Werte geändert")},
        {"[statusbar_value_changed]", QString::fromUtf8("1 Wert geändert")},
        {"[frame_name2]", "Hilfe"},
        {"[weight_limit]", "Max. Tragegewicht (in kg)"},
        {"[weight_limit_walk]", "Max. Laufgewicht (in kg)"},
        {"[sprint_speed]", "Sprintgeschwindigkeit"},
        {"[run_speed]", "Laufgeschwindigkeit"},
        {"[run_back_speed]", QString::fromUtf8("Laufgeschwindigkeit (rück.)")},
        {"[walk_back_speed]", QString::fromUtf8("Gehgeschwindigkeit (rück.)")},
        {"[crouch_speed]", "Kriechgeschwindigkeit"},
        {"[climb_speed]", "Klettergeschwindigkeit"},
        {"[Jump width]", "Sprungweite"},
        {"[frame_name3]", "Modifikatoren der Regeneration"},
        {"[regeneration_radiation]", "Strahlung"},
        {"[regeneration_morale]", "Moral"},
        {"[regeneration_mental_health]", "Mentale Gesundheit"},
        {"[damage_wound]", "Schaden durch Strahlung"},
        {"[damage_radiation]", "Schaden durch Blutung"},
        {"[jump_stamina_in_max_weight]", "Sprung - (innerhalb des max. Tragegewichts)"},
        {"[jump_stamina_out_max_weight]",
         QString::fromUtf8("Sprung - (außerhalb des max. Tragegewichts)")},
        {"[jump_stamina_out_max_weight_walk]",
         QString::fromUtf8("Sprung - (außerhalb des max. Laufgewichts)")},
        {"[Standing_stamina]", "Im Stand - (normalerweise negativ)"},
        {"[walking_stamina_in_max_weight]", "Gehen - (innerhalb des max. Tragegewichts)"},
        {"[walking_stamina_out_max_weight]",
         QString::fromUtf8("Gehen - (außerhalb des max. Tragegewichts)")},
        {"[walking_stamina_out_max_weight_walk]",
         QString::fromUtf8("Gehen - (außerhalb des max. Laufgewichts)")},
        {"[set_game_path_window_caption]", QString::fromUtf8("Spielordner wählen…")},
        {"[set_game_path_window_button1]", "Aus&wählen"},
        {"[set_game_path_window_button2]", "&Abbrechen"},
    };
    return defaults;
}

// Everything the language applied last set apart from the built-in texts, as sorted "key=text"
// lines.
QStringList everything_set()
{
    // The program's row texts are shared state that apply_language_texts changes and that stays
    // changed between tests. This helper measures that state against the built-in texts rather
    // than against the last file.
    QStringList set;
    for (std::size_t row = 0; row < std::size(program_texts); ++row) {
        // A row counts only when its current text differs from its built-in German. A file that
        // sets a row to exactly its built-in text therefore adds no line here, so applying the
        // shipped German file would list nothing.
        if (text_of_row(row) != QString::fromUtf8(program_texts[row].german))
            set << QLatin1String(program_texts[row].key) + QLatin1Char('=') + text_of_row(row);
    }
    // Sorting makes the result independent of the table's row order; callers sort their expected
    // lists too before comparing.
    set.sort();
    return set;
}

// A program folder whose languages folder holds the given files.
struct ProgramFolder {
    // The temporary folder and everything written into it are removed when the ProgramFolder is
    // destroyed, so each test starts from an empty program folder.
    QTemporaryDir dir;
    QString languages() const { return dir.path() + QStringLiteral("/languages"); }
    void add(const QString& name, const QByteArray& bytes)
    {
        // A second add with the same name is used to replace a file's contents, as in
        // unreadable_file_is_refused.
        write_bytes(languages() + '/' + name, bytes);
    }
};

// Reads language file `index` of the folder and applies its texts.
void apply_file(const ProgramFolder& folder, int index)
{
    // A fresh LanguageFiles is built on each call, so discovery sees the folder as it is now. The
    // index refers to the sorted listing, not to the order in which files were added.
    LanguageFiles files(folder.dir.path());
    files.discover();
    Result<std::vector<LanguageText>> texts = files.read_language(index);
    // On failure the message is the description of the read error, which for unreadable files
    // names the file.
    QVERIFY2(texts.ok(), qPrintable(describe(texts.error())));
    apply_language_texts(texts.value());
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the table of rows, and the
// slot of the same name without that suffix runs once for each row.
class TestLanguageFiles : public QObject {
    Q_OBJECT

private slots:
    void key_table_is_the_documented_one();
    void each_key_sets_its_row_data();
    void each_key_sets_its_row();
    void file_bytes_set_texts_data();
    void file_bytes_set_texts();
    void later_file_leaves_built_in_texts_it_lacks();
    void discovery_lists_language_files_data();
    void discovery_lists_language_files();
    void discovery_without_languages_folder();
    void discovery_keeps_at_most_32767_files();
    void unreadable_file_is_refused_data();
    void unreadable_file_is_refused();
    void long_texts_are_cut();
    // Both shipped-file checks take their rows from shipped_files, so they run over the same two
    // files.
    void shipped_file_sets_every_key_once_data() { shipped_files(); }
    void shipped_file_sets_every_key_once();
    void shipped_file_is_windows_1252_with_crlf_data() { shipped_files(); }
    void shipped_file_is_windows_1252_with_crlf();
    void shipped_german_repeats_window_defaults();
    void shipped_files_order_german_first();
    void language_code_is_the_line_after_its_key();
    void first_start_language_data();
    void first_start_language();

private:
    // Kept out of the slot list so that QtTest does not run it as a test of its own; it only fills
    // the data tables.
    static void shipped_files();
};

// The key table is checked three ways: every key is unique, every expected key maps to a row of
// the expected form, and the set of caption rows matches the expected one exactly. Rows of plain
// text form that are not in the list are not caught by the last comparison.
void TestLanguageFiles::key_table_is_the_documented_one()
{
    // Every key stands once in the table; the captions are the documented ones, in their forms.
    QSet<QString> keys;
    QSet<QString> captions;
    for (const ProgramText& text : program_texts) {
        // A key seen twice fails here, naming that key.
        QVERIFY2(!keys.contains(QLatin1String(text.key)), text.key);
        keys.insert(QLatin1String(text.key));
        // Every row whose form is not plain text counts as a caption, whether or not it gets a
        // colon.
        if (text.form != TextForm::text)
            captions.insert(QLatin1String(text.key));
    }
    QSet<QString> expected_captions;
    for (const ExpectedKey& expected : expected_keys()) {
        const std::optional<std::size_t> row = program_text_row(QLatin1String(expected.key));
        QVERIFY2(row, expected.key);
        const TextForm form = program_texts[*row].form;
        // Maps the independent Form to the program's TextForm, so a caption_colon row that is
        // listed as a plain caption fails here.
        QVERIFY2(form == (expected.form == Form::colon  ? TextForm::caption_colon
                          : expected.form == Form::help ? TextForm::text
                                                        : TextForm::caption),
                 expected.key);
        // Help keys are plain text rows, so they must stay out of the expected caption set.
        if (expected.form != Form::help)
            expected_captions.insert(QLatin1String(expected.key));
    }
    QCOMPARE(captions, expected_captions);
    // [language_name] is read by language_name_in for the menu, not as a row, so it must not be
    // found in the table.
    QVERIFY(!program_text_row(QStringLiteral("[language_name]")));
}

void TestLanguageFiles::each_key_sets_its_row_data()
{
    // The row name and the key column are both the key itself, so a failure report shows which key
    // went wrong.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("colon");
    for (const ExpectedKey& expected : expected_keys())
        QTest::newRow(expected.key) << QByteArray(expected.key) << (expected.form == Form::colon);
}

void TestLanguageFiles::each_key_sets_its_row()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, colon);

    ProgramFolder folder;
    // A one-key file whose text ends in the byte E4; the expected text shows it read as "ä"
    // through the code page.
    folder.add(QStringLiteral("x.lng"), crlf({key.constData(), "Text \xe4"}));
    apply_file(folder, 0);
    // Only colon rows get ": " after the file's text; captions and help texts keep it as written.
    const QString text = QString::fromUtf8("Text ä") + (colon ? QStringLiteral(": ") : QString());
    // The result must hold exactly one line, which proves the key sets its own row and no other.
    QCOMPARE(everything_set(), QStringList{QString::fromLatin1(key) + QLatin1Char('=') + text});
}

void TestLanguageFiles::file_bytes_set_texts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row lists the "key=text" lines that everything_set must show afterwards, in any order.
    QTest::addColumn<QStringList>("set"); // sorted

    QTest::newRow("only one key changes only its text")
        << crlf({"[menu_file]", "Fichier"}) << QStringList{"[menu_file]=Fichier"};
    // The line after a key is always its text, even when it looks like a key. That same line is
    // still read as a key too, so [menu_file_save] also takes "Sichern".
    QTest::newRow("key followed by another key")
        << crlf({"[menu_file]", "[menu_file_save]", "Sichern"})
        << QStringList{"[menu_file]=[menu_file_save]", "[menu_file_save]=Sichern"};
    // A key on the last line has no following line and gets the empty text; a menu caption then
    // shows nothing.
    QTest::newRow("menu key on the last line gets the empty text")
        << crlf({"[menu_file_save]", "Sichern", "[menu_file]"})
        << QStringList{"[menu_file]=", "[menu_file_save]=Sichern"};
    // A colon label with no text still gets the ": ", so its row shows ": " alone.
    QTest::newRow("label key on the last line, no line end")
        << QByteArray("[weight_limit]") << QStringList{"[weight_limit]=: "};
    QTest::newRow("frame key on the last line")
        << crlf({"[frame_name2]"}) << QStringList{"[frame_name2]=: "};
    // Keys with no row in the table are skipped without error.
    QTest::newRow("a status key the program no longer reads")
        << crlf({"[statusbar_message_saved]", "gespeichert"}) << QStringList{};
    // An empty line is a valid text. The label still gets its colon, while the menu row is left
    // empty.
    QTest::newRow("empty text line") << crlf({"[tab_name2]", "", "[menu_file]", ""})
                                     << QStringList{"[tab_name2]=: ", "[menu_file]="};
    // Keys must match exactly: blanks around them, other case and missing brackets all leave the
    // line unrecognised.
    QTest::newRow("key with a trailing blank") << crlf({"[menu_file] ", "Datei"}) << QStringList{};
    QTest::newRow("key with a leading blank") << crlf({" [menu_file]", "Datei"}) << QStringList{};
    QTest::newRow("key in other case") << crlf({"[Menu_File]", "Datei"}) << QStringList{};
    QTest::newRow("key without brackets") << crlf({"menu_file", "Datei"}) << QStringList{};
    // A UTF-8 byte-order mark before the first key is dropped, so the first key still matches.
    QTest::newRow("byte-order mark before the first key")
        << QByteArray("\xef\xbb\xbf[menu_file]\r\nDatei\r\n[menu_file_save]\r\nSichern\r\n")
        << QStringList{"[menu_file]=Datei", "[menu_file_save]=Sichern"};
    // With the mark the whole file is decoded as UTF-8, so the two bytes C3 A4 give one "ä"
    // instead of two code-page characters.
    QTest::newRow("byte-order mark: the file is UTF-8")
        << QByteArray("\xef\xbb\xbf[menu_options_gamepath]\r\nW\xc3\xa4hle\r\n")
        << QStringList{QString::fromUtf8("[menu_options_gamepath]=Wähle")};
    // LF alone, CR alone and CR LF each end a line, so files from any of these systems read the
    // same.
    QTest::newRow("LF line ends") << QByteArray("[menu_file]\nDatei\n[menu_file_save]\nSichern\n")
                                  << QStringList{"[menu_file]=Datei", "[menu_file_save]=Sichern"};
    QTest::newRow("CR alone ends a line")
        << QByteArray("[menu_file]\rDatei\r[menu_file_save]\rSichern")
        << QStringList{"[menu_file]=Datei", "[menu_file_save]=Sichern"};
    // An LF inside a CR LF file ends the line too, so a text never spans two lines; "second" is
    // then read as a key, finds no row and is skipped.
    QTest::newRow("LF ends a text like CR LF")
        << QByteArray("[how_to_use_immunities]\r\nfirst\nsecond\r\n")
        << QStringList{"[how_to_use_immunities]=first"};
    // The text is taken as the whole line with blanks kept. A colon row's ": " comes after any
    // trailing blank, giving " Lauf : ".
    QTest::newRow("text taken whole, blanks kept")
        << crlf({"[menu_file]", "  Datei  ", "[run_speed]", " Lauf "})
        << QStringList{"[run_speed]= Lauf : ", "[menu_file]=  Datei  "};
    // Without a byte-order mark, bytes above 7F are decoded through the code page, as the expected
    // string shows.
    QTest::newRow("text in the code page")
        << crlf({"[menu_options_gamepath]", "W\xe4hle \x80 \x9f"})
        << QStringList{QString::fromUtf8("[menu_options_gamepath]=Wähle € Ÿ")};
    // When a key appears twice, the later text replaces the earlier one.
    QTest::newRow("last occurrence wins")
        << crlf({"[menu_file]", "Erst", "[menu_file]", "Dann"}) << QStringList{"[menu_file]=Dann"};
    // Comment lines and bracketed names that are not keys are skipped. [menu_file] takes the empty
    // line after it, and "1" after [language] is not a key either.
    QTest::newRow("comments and bracketed lines that are no key")
        << crlf({"; Deutsch", "[general]", "[menu_file]", "", "[language]", "1"})
        << QStringList{"[menu_file]="};
    QTest::newRow("immunity row label")
        << crlf({"[immunities_wound]", "Wunde"}) << QStringList{"[immunities_wound]=Wunde: "};
    // Each damage key sets its own row as written, even though the built-in German for the two
    // keys names the other kind of damage.
    QTest::newRow("damage keys cross")
        << crlf({"[damage_wound]", "Strahlung", "[damage_radiation]", "Blutung"})
        << QStringList{"[damage_wound]=Strahlung: ", "[damage_radiation]=Blutung: "};
    QTest::newRow("dialog texts and message without colon")
        << crlf({"[set_game_path_window_caption]", "Pfad", "[set_game_path_window_button1]", "Ok",
                 "[set_game_path_window_button2]", "Nein", "[set_game_path_window_message]",
                 "Falsch"})
        << QStringList{"[set_game_path_window_button2]=Nein", "[set_game_path_window_button1]=Ok",
                       "[set_game_path_window_caption]=Pfad",
                       "[set_game_path_window_message]=Falsch"};
    // The table keeps these keys with their own spelling and case; the corrected spellings match
    // no row.
    QTest::newRow("odd spellings of keys")
        << crlf({"[immunities_cemical_burn]", "Chemie", "[Jump width]", "Sprung",
                 "[Standing_stamina]", "Stand", "[immunities_chemical_burn]", "nein",
                 "[jump width]", "nein", "[standing_stamina]", "nein"})
        << (QStringList{"[immunities_cemical_burn]=Chemie: ", "[Jump width]=Sprung: ",
                        "[Standing_stamina]=Stand: "});
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestLanguageFiles::file_bytes_set_texts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, set);

    ProgramFolder folder;
    folder.add(QStringLiteral("x.lng"), bytes);
    apply_file(folder, 0);
    // The rows above are written in no particular order, so the expected list is sorted like
    // everything_set's result.
    set.sort();
    QCOMPARE(everything_set(), set);
}

void TestLanguageFiles::later_file_leaves_built_in_texts_it_lacks()
{
    ProgramFolder folder;
    folder.add(
        QStringLiteral("a.lng"),
        crlf({"[menu_file]", "Datei", "[menu_file_save]", "Speichern", "[weight_limit]", "Last",
              "[statusbar_message_loaded]", "da", "[set_game_path_window_message]", "Falsch"}));
    folder.add(QStringLiteral("b.lng"), crlf({"[menu_file]", "File", "[weight_limit]", "Carry"}));

    // Applying the same file twice must give the same rows as once: texts do not pile up.
    apply_file(folder, 0);
    const QStringList once = everything_set();
    apply_file(folder, 0);
    QCOMPARE(everything_set(), once);

    // The second file's texts over the built-in ones, none of the first file's.
    apply_file(folder, 1);
    QCOMPARE(everything_set(), (QStringList{"[menu_file]=File", "[weight_limit]=Carry: "}));
}

void TestLanguageFiles::discovery_lists_language_files_data()
{
    // A name ending in "/" is created as a folder instead of a file, to check that folders are not
    // listed.
    QTest::addColumn<QStringList>("files"); // created in this order; "name/" is a folder
    QTest::addColumn<QStringList>("listed");

    // Names are compared without regard to case, so "a" < "deutsch" < "English" < "Zulu"
    // regardless of capitals or creation order.
    QTest::newRow("sorted without regard to case")
        << QStringList{"English.lng", "deutsch.lng", "Zulu.lng", "a.lng"}
        << QStringList{"a.lng", "deutsch.lng", "English.lng", "Zulu.lng"};
    QTest::newRow("same order whatever the creation order")
        << QStringList{"a.lng", "Zulu.lng", "deutsch.lng", "English.lng"}
        << QStringList{"a.lng", "deutsch.lng", "English.lng", "Zulu.lng"};
    // Only names ending in ".lng" are listed; ".lng.bak", ".lngx" and a bare "lng" are not.
    QTest::newRow("only language files")
        << QStringList{"English.lng", "readme.txt", "English.lng.bak",
                       "lng",         "notes.lngx", "Deutsch.lng"}
        << QStringList{"Deutsch.lng", "English.lng"};
    QTest::newRow("no folders and no hidden files")
        << QStringList{"folder.lng/", ".hidden.lng", "English.lng"} << QStringList{"English.lng"};
    // The extension is matched without regard to case, so "B.LNG" is listed and sorted among the
    // others.
    QTest::newRow("extension in capitals")
        << QStringList{"B.LNG", "a.lng"} << QStringList{"a.lng", "B.LNG"};
    // Names equal apart from case are ordered by a case-sensitive comparison, capital first, so
    // the listing does not depend on what the file system returns.
    QTest::newRow("names differing only in case keep one fixed order")
        << QStringList{"deutsch.lng", "Deutsch.lng"} << QStringList{"Deutsch.lng", "deutsch.lng"};
}

void TestLanguageFiles::discovery_lists_language_files()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);

    ProgramFolder folder;
    // The languages folder is created here because a folder entry may be the first one made.
    QVERIFY(QDir().mkpath(folder.languages()));
    for (const QString& name : files) {
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(folder.languages() + '/' + name));
        else
            folder.add(name, crlf({"[menu_file]", "x"}));
#ifdef Q_OS_WIN
        // A leading dot hides a file on POSIX systems only; Windows hides it by an attribute.
        if (name.startsWith(QLatin1Char('.'))) {
            // The Win32 call takes a native path, so the separators are converted first; the
            // UTF-16 buffer is cast to the wchar_t pointer the call expects.
            const QString path = QDir::toNativeSeparators(folder.languages() + '/' + name);
            QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16()),
                                         FILE_ATTRIBUTE_HIDDEN));
        }
#endif
    }
    // Where names differ only in case, a file system that ignores case holds just one file.
    if (QDir(folder.languages())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .size() < files.size())
        QSKIP("this file system does not tell names apart by case");
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    // The count and the list must agree, since read_language indexes into the same list.
    QCOMPARE(languages.language_files(), listed);
    QCOMPARE(languages.language_count(), listed.size());
}

// Without a languages folder, discovery finds no files, and reading index 0 fails with an error
// that has a description to show the user.
void TestLanguageFiles::discovery_without_languages_folder()
{
    ProgramFolder folder;
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    QCOMPARE(languages.language_count(), 0);
    const Result<std::vector<LanguageText>> texts = languages.read_language(0);
    QVERIFY(!texts.ok());
    QVERIFY(!describe(texts.error()).isEmpty());
}

void TestLanguageFiles::discovery_keeps_at_most_32767_files()
{
    ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.languages()));
    // Names are zero-padded to five digits, so the case-insensitive sort equals numeric order:
    // 00000.lng first and 32767.lng last.
    for (int i = 0; i < 32768; ++i) {
        QFile file(folder.languages() + QStringLiteral("/%1.lng").arg(i, 5, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    // Only the first 32767 files of the sorted list are kept, so 32767.lng, the last one, is
    // dropped and 32766.lng ends the list.
    QCOMPARE(languages.language_count(), 32767);
    QCOMPARE(languages.language_files().first(), QStringLiteral("00000.lng"));
    QCOMPARE(languages.language_files().last(), QStringLiteral("32766.lng"));
}

void TestLanguageFiles::unreadable_file_is_refused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("readable");

    // Each row names how the listed file is changed before reading and whether reading it must
    // still succeed.
    QTest::newRow("32767 lines") << "32767 lines" << true;
    QTest::newRow("32768 lines") << "32768 lines" << false;
    QTest::newRow("removed after the listing") << "removed" << false;
    QTest::newRow("replaced by a folder") << "folder" << false;
    QTest::newRow("replaced by a named pipe") << "fifo" << false;
    QTest::newRow("replaced by a link to /dev/zero") << "zero" << false;
    QTest::newRow("larger than 1 MiB") << "large" << false;
}

void TestLanguageFiles::unreadable_file_is_refused()
{
    QFETCH(QString, how);
    QFETCH(bool, readable);
#ifndef Q_OS_UNIX
    // Named pipes and a link to /dev/zero can only be made on POSIX systems, so those rows are
    // skipped elsewhere.
    if (how == QLatin1String("fifo") || how == QLatin1String("zero"))
        QSKIP("named pipes and devices in folders are those of POSIX systems");
#endif

    ProgramFolder folder;
    const QString path = folder.languages() + QStringLiteral("/Klingon.lng");
    const QByteArray ending = crlf({"[menu_file]", "ghItlh"});
    // The file is written before discovery so that it is listed; the later changes then act on a
    // file the listing already holds.
    folder.add(QStringLiteral("Klingon.lng"), ending);
    // A line count of 32767 is still read, while 32768 is refused. The file's only key line comes
    // from `ending`, so the readable case yields one text.
    if (how == QLatin1String("32767 lines"))
        folder.add(QStringLiteral("Klingon.lng"), many_lines(32767, ending));
    if (how == QLatin1String("32768 lines"))
        folder.add(QStringLiteral("Klingon.lng"), many_lines(32768, ending));
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    // Discovery must list the file in every case, so any failure below comes from reading, not
    // from listing.
    QCOMPARE(languages.language_count(), 1);
    // For the other cases the listed file is removed after discovery, and some are then replaced
    // by a folder, pipe or link under the same name.
    if (how != QLatin1String("32767 lines") && how != QLatin1String("32768 lines") &&
        how != QLatin1String("large"))
        QVERIFY(QFile::remove(path));
    if (how == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
    if (how == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
#endif
    if (how == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    // The large case rewrites the file as the one key plus 1 MiB of blanks, putting it over the 1
    // MiB limit.
    if (how == QLatin1String("large"))
        folder.add(QStringLiteral("Klingon.lng"), ending + QByteArray(1024 * 1024, ' '));

    const Result<std::vector<LanguageText>> texts = languages.read_language(0);
    QCOMPARE(texts.ok(), readable);
    if (readable) {
        QCOMPARE(texts->size(), size_t{1});
        QCOMPARE(texts->front().text, QStringLiteral("ghItlh"));
    } else {
        // A refused file's error must name the file, so the user knows which language failed.
        QVERIFY2(describe(texts.error()).contains(QLatin1String("Klingon.lng")),
                 qPrintable(describe(texts.error())));
    }
}

// language_texts is called directly on decoded lines, which checks the length limit without any
// file or folder.
void TestLanguageFiles::long_texts_are_cut()
{
    // A 250-character text is used for the caption, and its first 200 and 201 characters for the
    // other two rows.
    const QByteArray caption(250, 'W');
    const std::vector<LanguageText> texts =
        language_texts(QStringList{"[menu_file]", QString::fromLatin1(caption), "[tab_name1]",
                                   QString::fromLatin1(caption.left(200)), "[run_speed]",
                                   QString::fromLatin1(caption.left(201))});
    // Texts come back in file order, one for each recognised key, so indexes 0 to 2 follow the
    // three keys.
    QCOMPARE(texts.size(), size_t{3});
    // The limit is 200 characters: the 250-character caption is cut to 200 and marked as cut.
    QCOMPARE(texts[0].text, QString::fromLatin1(caption.left(200)));
    QVERIFY(texts[0].cut);
    // Exactly 200 characters are not cut, and the colon is added after the limit, so the row holds
    // 202.
    QCOMPARE(texts[1].text, QString::fromLatin1(caption.left(200)) + ": ");
    QVERIFY(!texts[1].cut);
    // 201 characters are cut to 200 and then get ": ", which shows that the cut is made before the
    // colon is added.
    QCOMPARE(texts[2].text, QString::fromLatin1(caption.left(200)) + ": ");
    QVERIFY(texts[2].cut);
}

void TestLanguageFiles::shipped_files()
{
    // Each row is a path into the source tree's data/languages folder, so the files are checked as
    // they ship, not as a build copies them.
    QTest::addColumn<QString>("path");
    for (const char* name : {"Deutsch.lng", "English.lng"})
        QTest::newRow(name) << source_dir() + QStringLiteral("/data/languages/") +
                                   QLatin1String(name);
}

void TestLanguageFiles::shipped_file_sets_every_key_once()
{
    QFETCH(QString, path);
    // decode_lines turns the file's bytes into lines, the same way a language file is read.
    const QStringList lines = decode_lines(read_bytes(path));
    QVERIFY2(!lines.isEmpty(), qPrintable(path));

    QSet<QString> keys;
    for (const ProgramText& text : program_texts)
        keys.insert(QLatin1String(text.key));
    // Counts how often each row is set, by key.
    QHash<QString, int> occurrences;
    for (const LanguageText& text : language_texts(lines)) {
        const ProgramText& row = program_texts[text.row];
        ++occurrences[QLatin1String(row.key)];
        // An empty text, or one that is a key, is most likely a line gone missing.
        QString plain = text.text;
        // For colon rows the added ": " is removed first, so an empty file text is caught there
        // too.
        if (row.form == TextForm::caption_colon)
            plain.chop(2);
        // A text that is empty or equal to a key most likely means a line is missing and the next
        // key was taken as the text.
        QVERIFY2(!plain.isEmpty() && !keys.contains(plain), row.key);
    }
    // Every row must be set exactly once.
    for (const ProgramText& text : program_texts)
        QVERIFY2(occurrences.value(QLatin1String(text.key)) == 1, text.key);
    // No row may be counted that is not in the table.
    QCOMPARE(occurrences.size(), static_cast<qsizetype>(std::size(program_texts)));
    // And its language's own name, for the language menu.
    QVERIFY(!language_name_in(lines).isEmpty());

    // The help texts explain something, not just name it.
    apply_language_texts(language_texts(lines));
    QVERIFY(text_of("[how_to_use_immunities]").size() > 100);
    QVERIFY(text_of("[how_to_use_movements]").size() > 100);
    // The missing-executable message must name the game's executable so the user knows which file
    // to look for.
    QVERIFY(
        text_of("[set_game_path_window_missing_executable]").contains(QLatin1String("XR_3DA.exe")));
}

void TestLanguageFiles::shipped_file_is_windows_1252_with_crlf()
{
    QFETCH(QString, path);
    const QByteArray bytes = read_bytes(path);
    // The file must end with CR LF, and the loop then checks that every CR is followed by LF and
    // every LF follows a CR.
    QVERIFY(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n', qPrintable(QString::number(i)));
        if (bytes[i] == '\n')
            QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QString::number(i)));
    }
    // UTF-8 read as Windows-1252 shows as "Ã" or "Â" followed by another sign.
    const QString text = decode_ansi(bytes);
    QVERIFY2(!text.contains(QString::fromUtf8("Ã")) && !text.contains(QString::fromUtf8("Â")),
             qPrintable(path));
    // A byte-order mark would make the reader decode the file as UTF-8, as the BOM rows above
    // show.
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
}

void TestLanguageFiles::shipped_german_repeats_window_defaults()
{
    // The built-in texts are the documented German ones ...
    for (auto it = window_defaults().cbegin(); it != window_defaults().cend(); ++it) {
        const std::optional<std::size_t> row = program_text_row(it.key());
        QVERIFY2(row, qPrintable(it.key()));
        QCOMPARE(QString::fromUtf8(program_texts[*row].german), it.value());
    }
    // ... and the German language file gives every row its built-in text, a caption shown with a
    // colon that text followed by ": ".
    const QStringList lines =
        decode_lines(read_bytes(source_dir() + QStringLiteral("/data/languages/Deutsch.lng")));
    // Each text the German file sets must equal its row's built-in text, so applying that file
    // changes nothing the user sees.
    for (const LanguageText& text : language_texts(lines)) {
        const ProgramText& row = program_texts[text.row];
        const QString built_in = QString::fromUtf8(row.german);
        // Colon rows are accepted with the ": " that reading the file adds; on a mismatch the
        // message shows key, text and built-in.
        QVERIFY2(text.text == built_in ||
                     (row.form == TextForm::caption_colon && text.text == built_in + ": "),
                 qPrintable(QLatin1String(row.key) + QStringLiteral(": \"") + text.text +
                            QStringLiteral("\" instead of \"") + built_in + '"'));
    }
}

void TestLanguageFiles::shipped_files_order_german_first()
{
    ProgramFolder folder;
    // copy_languages places the shipped files into the temporary program folder, so discovery
    // reads them as it would at run time.
    copy_languages(folder.dir.path());
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    // The sorted order puts "Deutsch" before "English", so German is the first entry of the
    // language menu.
    QCOMPARE(languages.language_files(), (QStringList{"Deutsch.lng", "English.lng"}));
    // Each names its language's code, for the first start.
    QCOMPARE(languages.language_codes(), (QStringList{"de", "en"}));
}

void TestLanguageFiles::language_code_is_the_line_after_its_key()
{
    // The code is the line after its key, with the blanks around it removed: " en " gives "en".
    QCOMPARE(language_code_in({"[language_code]", " en "}), QStringLiteral("en"));
    // When the key appears twice, the later code wins.
    QCOMPARE(language_code_in({"[language_code]", "de", "[language_code]", "en"}),
             QStringLiteral("en"));
    // A file without the key, or with the key on its last line, has no code and gives the empty
    // string.
    QCOMPARE(language_code_in({"[language_name]", "English"}), QString());
    QCOMPARE(language_code_in({"[language_code]"}), QString());
    // [language_code] is not a row of the text table, so a language file's code never changes a
    // window text.
    QVERIFY(!program_text_row(QStringLiteral("[language_code]")));
}

void TestLanguageFiles::first_start_language_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("ui_languages");
    // `chosen` is the index into `codes`, which runs parallel to the discovered language files.
    QTest::addColumn<int>("chosen");
    const QStringList shipped{"de", "en"};
    // As QLocale::system().uiLanguages() gives them.
    QTest::newRow("English system") << shipped << QStringList{"en-US", "en-Latn-US", "en"} << 1;
    QTest::newRow("German system") << shipped << QStringList{"de-DE", "de-Latn-DE", "de"} << 0;
    QTest::newRow("Austrian German") << shipped << QStringList{"de-AT"} << 0;
    // A C locale and an empty list match nothing, so the English file is chosen: index 1 of "de",
    // "en".
    QTest::newRow("C locale") << shipped << QStringList{"C"} << 1;
    QTest::newRow("no UI languages") << shipped << QStringList{} << 1;
    QTest::newRow("none matches: English") << shipped << QStringList{"fr-FR", "fr"} << 1;
    // The system's languages are tried in order: "fr-FR" matches nothing, and "en-GB" then picks
    // "en" before "de-DE" is tried.
    QTest::newRow("the first that matches decides")
        << shipped << QStringList{"fr-FR", "en-GB", "de-DE"} << 1;
    // With no match the fallback is the English file wherever it stands, with codes compared
    // without regard to case: "EN" at index 0.
    QTest::newRow("English not second in the menu")
        << QStringList{"EN", "de"} << QStringList{"ru-RU"} << 0;
    // A code for English of a country also counts as the English fallback, here "en-GB" at index
    // 2.
    QTest::newRow("English of a country")
        << QStringList{"de", "fr", "en-GB"} << QStringList{"ru"} << 2;
    // Without any English file, the first file, index 0, is chosen.
    QTest::newRow("no English file: the first") << QStringList{"", "de"} << QStringList{"fr"} << 0;
    // Case is ignored and an underscore counts as a hyphen, so "en_us" matches "EN".
    QTest::newRow("case and underscore") << QStringList{"de", "EN"} << QStringList{"en_us"} << 1;
    // An exact tag match wins over the language alone: "pt-PT" picks index 2 even though "pt"
    // comes first.
    QTest::newRow("the whole tag before the language alone")
        << QStringList{"pt", "pt-BR", "pt-PT"} << QStringList{"pt-PT"} << 2;
    // Without an exact match, the language alone comes before another country: "pt" at index 1
    // beats "pt-BR".
    QTest::newRow("the language alone before another country")
        << QStringList{"pt-BR", "pt"} << QStringList{"pt-PT"} << 1;
    // Failing both, a file of the same language for another country is taken: "pt-BR" at index 1.
    QTest::newRow("another country") << QStringList{"de", "pt-BR"} << QStringList{"pt-PT"} << 1;
}

void TestLanguageFiles::first_start_language()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, ui_languages);
    QFETCH(int, chosen);
    QCOMPARE(language_for(codes, ui_languages), chosen);
}

// Runs the test class without creating a GUI application. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "test_language_files.moc"
