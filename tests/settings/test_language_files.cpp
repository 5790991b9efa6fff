// The language files: which texts a file's bytes set and where each one goes, which files the
// languages folder offers and in what order, and the two files that ship with the program.

#include "core/editor.h"
#include "platform/code_page.h"
#include "platform/program_texts.h"
#include "platform/text_lines.h"
#include "settings/language_files.h"
#include "support/fake_window.h"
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

// Every key with the texts it must set, written out independently of the program's own table.
// Targets: "main/<control>", "game_path/<control>", "status/<index>", "message".
struct ExpectedKey {
    const char* key;
    QStringList targets;
    bool colon;
};

QStringList immunity_row(int row)
{
    QStringList labels;
    for (int column = 0; column < 4; ++column)
        labels << QStringLiteral("main/Label1_%1").arg(9 * column + row);
    return labels;
}

QStringList main_control(const char* name)
{
    return {QStringLiteral("main/") + QLatin1String(name)};
}

QStringList label(int index)
{
    return {QStringLiteral("main/Label1_%1").arg(index)};
}

const QList<ExpectedKey>& expected_keys()
{
    static const QList<ExpectedKey> keys{
        {"[immunities_fire]", immunity_row(0), true},
        {"[immunities_strike]", immunity_row(1), true},
        {"[immunities_shock]", immunity_row(2), true},
        {"[immunities_wound]", immunity_row(3), true},
        {"[immunities_radiation]", immunity_row(4), true},
        {"[immunities_telepatic]", immunity_row(5), true},
        {"[immunities_cemical_burn]", immunity_row(6), true},
        {"[immunities_explosion]", immunity_row(7), true},
        {"[immunities_fire_wound]", immunity_row(8), true},
        {"[menu_file]", main_control("file_data"), false},
        {"[menu_file_load]", main_control("load"), false},
        {"[menu_file_save]", main_control("save"), false},
        {"[menu_file_default]", main_control("load_default_values"), false},
        {"[menu_file_restore_backup]", main_control("restore_backup"), false},
        {"[menu_file_end]", main_control("end"), false},
        {"[menu_options]", main_control("options"), false},
        {"[menu_options_gamepath]", main_control("set_gamepath"), false},
        {"[menu_options_language]", main_control("language_cap"), false},
        {"[menu_options_display_as]", main_control("showas"), false},
        {"[menu_options_display_as_percent]", main_control("show_as_percent"), false},
        {"[menu_options_display_as_multiplicator]", main_control("show_as_multiplicator"), false},
        {"[tab_name1]", main_control("SSTab1_0"), true},
        {"[tab_name2]", main_control("SSTab1_1"), true},
        {"[frame_name1]", main_control("Frame5"), true},
        {"[how_to_use_immunities]", main_control("Text1"), false},
        {"[statusbar_message_created]", {QStringLiteral("status/0")}, true},
        {"[statusbar_message_loaded]", {QStringLiteral("status/1")}, true},
        {"[statusbar_message_saved]", {QStringLiteral("status/2")}, true},
        {"[statusbar_message_default]", {QStringLiteral("status/3")}, true},
        {"[statusbar_values_changed]", main_control("changed_count"), false},
        {"[statusbar_value_changed]", main_control("changed_count_one"), false},
        {"[frame_name2]", main_control("Frame8"), true},
        {"[how_to_use_movements]", main_control("Text3"), false},
        {"[weight_limit]", label(36), true},
        {"[weight_limit_walk]", label(37), true},
        {"[sprint_speed]", label(38), true},
        {"[run_speed]", label(39), true},
        {"[run_back_speed]", label(40), true},
        {"[walk_back_speed]", label(41), true},
        {"[crouch_speed]", label(42), true},
        {"[climb_speed]", label(43), true},
        {"[Jump width]", label(44), true},
        {"[frame_name3]", main_control("Frame10"), true},
        {"[regeneration_radiation]", label(45), true},
        {"[regeneration_morale]", label(46), true},
        {"[regeneration_mental_health]", label(47), true},
        {"[damage_wound]", label(48), true},     // the radiation damage field
        {"[damage_radiation]", label(49), true}, // the bleeding field
        {"[jump_stamina_in_max_weight]", label(50), true},
        {"[jump_stamina_out_max_weight]", label(51), true},
        {"[jump_stamina_out_max_weight_walk]", label(52), true},
        {"[Standing_stamina]", label(53), true},
        {"[walking_stamina_in_max_weight]", label(54), true},
        {"[walking_stamina_out_max_weight]", label(55), true},
        {"[walking_stamina_out_max_weight_walk]", label(56), true},
        {"[set_game_path_window_caption]", {QStringLiteral("game_path/game_path")}, false},
        {"[set_game_path_window_button1]", {QStringLiteral("game_path/command1")}, false},
        {"[set_game_path_window_button2]", {QStringLiteral("game_path/Command2")}, false},
        {"[set_game_path_window_message]", {QStringLiteral("message")}, false},
        {"[set_game_path_window_missing_executable]",
         {QStringLiteral("missing_executable")},
         false},
        {"[set_game_path_window_hint]", {QStringLiteral("game_path/hint")}, false},
        {"[set_game_path_window_found]", {QStringLiteral("game_path/found_caption")}, false},
    };
    return keys;
}

// The German texts the windows show before any language is applied.
const QHash<QString, QString>& window_defaults()
{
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
        {"[menu_options_gamepath]", QString::fromUtf8("&Wähle Gamepfad")},
        {"[menu_options_language]", "&Sprache"},
        {"[menu_options_display_as]", "&Anzeige"},
        {"[menu_options_display_as_percent]", "&Prozent"},
        {"[menu_options_display_as_multiplicator]", "&Multiplikator"},
        {"[tab_name1]", QString::fromUtf8("Charakter - &Widerstände")},
        {"[tab_name2]", "Charakter -&Bewegungen"},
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
        {"[set_game_path_window_caption]", QString::fromUtf8("Spielordner wählen")},
        {"[set_game_path_window_button1]", "Aus&wählen"},
        {"[set_game_path_window_button2]", "&Abbrechen"},
    };
    return defaults;
}

// Everything a language set, as sorted "target=text" lines: the window's texts, the status texts
// and the dialog's message (only those that are not empty).
QStringList everything_set(const FakeWindow& window, const LanguageState& state)
{
    QStringList set;
    for (auto it = window.texts.cbegin(); it != window.texts.cend(); ++it)
        set << it.key() + QLatin1Char('=') + it.value();
    const QString status[] = {state.status_texts.created, state.status_texts.loaded,
                              state.status_texts.saved, state.status_texts.default_values};
    for (int i = 0; i < 4; ++i) {
        if (!status[i].isEmpty())
            set << QStringLiteral("status/%1=").arg(i) + status[i];
    }
    if (!state.wrong_path_message.isEmpty())
        set << QStringLiteral("message=") + state.wrong_path_message;
    if (!state.missing_executable_message.isEmpty())
        set << QStringLiteral("missing_executable=") + state.missing_executable_message;
    set.sort();
    return set;
}

// A program folder whose languages folder holds the given files.
struct ProgramFolder {
    QTemporaryDir dir;
    QString languages() const { return dir.path() + QStringLiteral("/languages"); }
    void add(const QString& name, const QByteArray& bytes)
    {
        write_bytes(languages() + '/' + name, bytes);
    }
};

// Reads language file `index` of the folder and gives its texts to the window and the state.
void apply_file(const ProgramFolder& folder, int index, FakeWindow& window, LanguageState& state)
{
    LanguageFiles files(folder.dir.path());
    files.discover();
    Result<std::vector<LanguageText>> texts = files.read_language(index, language_keys());
    QVERIFY2(texts.ok(), qPrintable(texts.error()));
    apply_language_texts(texts.value(), window, state);
}

} // namespace

class TestLanguageFiles : public QObject {
    Q_OBJECT

private slots:
    void key_table_is_the_documented_one();
    void each_key_reaches_its_targets_data();
    void each_key_reaches_its_targets();
    void file_bytes_set_texts_data();
    void file_bytes_set_texts();
    void later_file_keeps_texts_it_lacks();
    void discovery_lists_language_files_data();
    void discovery_lists_language_files();
    void discovery_without_languages_folder();
    void discovery_keeps_at_most_32767_files();
    void unreadable_file_is_refused_data();
    void unreadable_file_is_refused();
    void long_texts_are_cut();
    void shipped_file_sets_every_key_once_data() { shipped_files(); }
    void shipped_file_sets_every_key_once();
    void shipped_file_is_windows_1252_with_crlf_data() { shipped_files(); }
    void shipped_file_is_windows_1252_with_crlf();
    void shipped_german_repeats_window_defaults();
    void shipped_files_order_german_first();

private:
    static void shipped_files();
};

void TestLanguageFiles::key_table_is_the_documented_one()
{
    // The windows' keys and the catalogue's; the program's texts follow them, one key each.
    QSet<QString> seen;
    qsizetype program_keys = 0;
    for (const LanguageKey& key : language_keys()) {
        if (key.kind == LanguageTargetKind::program_text) {
            QCOMPARE(QLatin1String(key.key),
                     QLatin1String(program_texts[static_cast<size_t>(key.index)].key));
            ++program_keys;
            continue;
        }
        seen.insert(QLatin1String(key.key));
    }
    QCOMPARE(program_keys, static_cast<qsizetype>(std::size(program_texts)));
    QCOMPARE(seen.size(), expected_keys().size());
    for (const ExpectedKey& expected : expected_keys())
        QVERIFY2(seen.contains(QLatin1String(expected.key)), expected.key);
}

void TestLanguageFiles::each_key_reaches_its_targets_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("colon");
    for (const ExpectedKey& expected : expected_keys())
        QTest::newRow(expected.key)
            << QByteArray(expected.key) << expected.targets << expected.colon;
}

void TestLanguageFiles::each_key_reaches_its_targets()
{
    QFETCH(QByteArray, key);
    QFETCH(QStringList, targets);
    QFETCH(bool, colon);

    ProgramFolder folder;
    folder.add(QStringLiteral("x.lng"), crlf({key.constData(), "Text \xe4"}));
    FakeWindow window;
    LanguageState state;
    apply_file(folder, 0, window, state);

    const QString text = QString::fromUtf8("Text ä") + (colon ? QStringLiteral(": ") : QString());
    QStringList expected;
    for (const QString& target : targets)
        expected << target + QLatin1Char('=') + text;
    expected.sort();
    QCOMPARE(everything_set(window, state), expected);
}

void TestLanguageFiles::file_bytes_set_texts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("set"); // sorted

    QTest::newRow("only one key changes only its text")
        << crlf({"[menu_file]", "Fichier"}) << QStringList{"main/file_data=Fichier"};
    QTest::newRow("key followed by another key")
        << crlf({"[menu_file]", "[menu_file_save]", "Sichern"})
        << QStringList{"main/file_data=[menu_file_save]", "main/save=Sichern"};
    QTest::newRow("menu key on the last line gets the empty text")
        << crlf({"[menu_file_save]", "Sichern", "[menu_file]"})
        << QStringList{"main/file_data=", "main/save=Sichern"};
    QTest::newRow("label key on the last line, no line end")
        << QByteArray("[weight_limit]") << QStringList{"main/Label1_36=: "};
    QTest::newRow("frame key on the last line")
        << crlf({"[frame_name2]"}) << QStringList{"main/Frame8=: "};
    QTest::newRow("status key on the last line")
        << crlf({"[statusbar_message_saved]"}) << QStringList{"status/2=: "};
    QTest::newRow("empty text line") << crlf({"[tab_name2]", "", "[menu_file]", ""})
                                     << QStringList{"main/SSTab1_1=: ", "main/file_data="};
    QTest::newRow("key with a trailing blank") << crlf({"[menu_file] ", "Datei"}) << QStringList{};
    QTest::newRow("key with a leading blank") << crlf({" [menu_file]", "Datei"}) << QStringList{};
    QTest::newRow("key in other case") << crlf({"[Menu_File]", "Datei"}) << QStringList{};
    QTest::newRow("key without brackets") << crlf({"menu_file", "Datei"}) << QStringList{};
    QTest::newRow("byte-order mark before the first key")
        << QByteArray("\xef\xbb\xbf[menu_file]\r\nDatei\r\n[menu_file_save]\r\nSichern\r\n")
        << QStringList{"main/file_data=Datei", "main/save=Sichern"};
    QTest::newRow("byte-order mark: the file is UTF-8")
        << QByteArray("\xef\xbb\xbf[menu_options_gamepath]\r\nW\xc3\xa4hle\r\n")
        << QStringList{QString::fromUtf8("main/set_gamepath=Wähle")};
    QTest::newRow("LF line ends") << QByteArray("[menu_file]\nDatei\n[menu_file_save]\nSichern\n")
                                  << QStringList{"main/file_data=Datei", "main/save=Sichern"};
    QTest::newRow("CR alone ends a line")
        << QByteArray("[menu_file]\rDatei\r[menu_file_save]\rSichern")
        << QStringList{"main/file_data=Datei", "main/save=Sichern"};
    QTest::newRow("LF ends a text like CR LF")
        << QByteArray("[how_to_use_immunities]\r\nfirst\nsecond\r\n")
        << QStringList{"main/Text1=first"};
    QTest::newRow("text taken whole, blanks kept")
        << crlf({"[menu_file]", "  Datei  ", "[run_speed]", " Lauf "})
        << QStringList{"main/Label1_39= Lauf : ", "main/file_data=  Datei  "};
    QTest::newRow("text in the code page")
        << crlf({"[menu_options_gamepath]", "W\xe4hle \x80 \x9f"})
        << QStringList{QString::fromUtf8("main/set_gamepath=Wähle € Ÿ")};
    QTest::newRow("last occurrence wins") << crlf({"[menu_file]", "Erst", "[menu_file]", "Dann"})
                                          << QStringList{"main/file_data=Dann"};
    QTest::newRow("comments and bracketed lines that are no key")
        << crlf({"; Deutsch", "[general]", "[menu_file]", "", "[language]", "1"})
        << QStringList{"main/file_data="};
    QTest::newRow("immunity row label in all four columns")
        << crlf({"[immunities_wound]", "Wunde"})
        << QStringList{"main/Label1_12=Wunde: ", "main/Label1_21=Wunde: ", "main/Label1_30=Wunde: ",
                       "main/Label1_3=Wunde: "};
    QTest::newRow("damage keys cross")
        << crlf({"[damage_wound]", "Strahlung", "[damage_radiation]", "Blutung"})
        << QStringList{"main/Label1_48=Strahlung: ", "main/Label1_49=Blutung: "};
    QTest::newRow("dialog texts and message without colon")
        << crlf({"[set_game_path_window_caption]", "Pfad", "[set_game_path_window_button1]", "Ok",
                 "[set_game_path_window_button2]", "Nein", "[set_game_path_window_message]",
                 "Falsch"})
        << QStringList{"game_path/Command2=Nein", "game_path/command1=Ok",
                       "game_path/game_path=Pfad", "message=Falsch"};
    QTest::newRow("odd spellings of keys")
        << crlf({"[immunities_cemical_burn]", "Chemie", "[Jump width]", "Sprung",
                 "[Standing_stamina]", "Stand", "[immunities_chemical_burn]", "nein",
                 "[jump width]", "nein", "[standing_stamina]", "nein"})
        << QStringList{
               "main/Label1_15=Chemie: ", "main/Label1_24=Chemie: ", "main/Label1_33=Chemie: ",
               "main/Label1_44=Sprung: ", "main/Label1_53=Stand: ",  "main/Label1_6=Chemie: "};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestLanguageFiles::file_bytes_set_texts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, set);

    ProgramFolder folder;
    folder.add(QStringLiteral("x.lng"), bytes);
    FakeWindow window;
    LanguageState state;
    apply_file(folder, 0, window, state);
    set.sort();
    QCOMPARE(everything_set(window, state), set);
}

void TestLanguageFiles::later_file_keeps_texts_it_lacks()
{
    ProgramFolder folder;
    folder.add(QStringLiteral("a.lng"),
               crlf({"[menu_file]", "Datei", "[menu_file_save]", "Speichern", "[weight_limit]",
                     "Last", "[statusbar_message_loaded]", "geladen",
                     "[set_game_path_window_message]", "Falsch"}));
    folder.add(QStringLiteral("b.lng"), crlf({"[menu_file]", "File", "[weight_limit]", "Carry"}));

    FakeWindow once;
    LanguageState once_state;
    apply_file(folder, 0, once, once_state);
    FakeWindow twice;
    LanguageState twice_state;
    apply_file(folder, 0, twice, twice_state);
    apply_file(folder, 0, twice, twice_state);
    QCOMPARE(everything_set(twice, twice_state), everything_set(once, once_state));

    apply_file(folder, 1, twice, twice_state);
    QCOMPARE(everything_set(twice, twice_state),
             (QStringList{"main/Label1_36=Carry: ", "main/file_data=File", "main/save=Speichern",
                          "message=Falsch", "status/1=geladen: "}));
}

void TestLanguageFiles::discovery_lists_language_files_data()
{
    QTest::addColumn<QStringList>("files"); // created in this order; "name/" is a folder
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("sorted without regard to case")
        << QStringList{"English.lng", "deutsch.lng", "Zulu.lng", "a.lng"}
        << QStringList{"a.lng", "deutsch.lng", "English.lng", "Zulu.lng"};
    QTest::newRow("same order whatever the creation order")
        << QStringList{"a.lng", "Zulu.lng", "deutsch.lng", "English.lng"}
        << QStringList{"a.lng", "deutsch.lng", "English.lng", "Zulu.lng"};
    QTest::newRow("only language files")
        << QStringList{"English.lng", "readme.txt", "English.lng.bak",
                       "lng",         "notes.lngx", "Deutsch.lng"}
        << QStringList{"Deutsch.lng", "English.lng"};
    QTest::newRow("no folders and no hidden files")
        << QStringList{"folder.lng/", ".hidden.lng", "English.lng"} << QStringList{"English.lng"};
    QTest::newRow("extension in capitals")
        << QStringList{"B.LNG", "a.lng"} << QStringList{"a.lng", "B.LNG"};
    QTest::newRow("names differing only in case keep one fixed order")
        << QStringList{"deutsch.lng", "Deutsch.lng"} << QStringList{"Deutsch.lng", "deutsch.lng"};
}

void TestLanguageFiles::discovery_lists_language_files()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);

    ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.languages()));
    for (const QString& name : files) {
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(folder.languages() + '/' + name));
        else
            folder.add(name, crlf({"[menu_file]", "x"}));
#ifdef Q_OS_WIN
        // A leading dot hides a file on POSIX systems only; Windows hides it by an attribute.
        if (name.startsWith(QLatin1Char('.'))) {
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
    QCOMPARE(languages.language_files(), listed);
    QCOMPARE(languages.language_count(), listed.size());
}

void TestLanguageFiles::discovery_without_languages_folder()
{
    ProgramFolder folder;
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    QCOMPARE(languages.language_count(), 0);
    const Result<std::vector<LanguageText>> texts = languages.read_language(0, language_keys());
    QVERIFY(!texts.ok());
    QVERIFY(!texts.error().isEmpty());
}

void TestLanguageFiles::discovery_keeps_at_most_32767_files()
{
    ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.languages()));
    for (int i = 0; i < 32768; ++i) {
        QFile file(folder.languages() + QStringLiteral("/%1.lng").arg(i, 5, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    QCOMPARE(languages.language_count(), 32767);
    QCOMPARE(languages.language_files().first(), QStringLiteral("00000.lng"));
    QCOMPARE(languages.language_files().last(), QStringLiteral("32766.lng"));
}

void TestLanguageFiles::unreadable_file_is_refused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("readable");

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
    if (how == QLatin1String("fifo") || how == QLatin1String("zero"))
        QSKIP("named pipes and devices in folders are those of POSIX systems");
#endif

    ProgramFolder folder;
    const QString path = folder.languages() + QStringLiteral("/Klingon.lng");
    const QByteArray ending = crlf({"[menu_file]", "ghItlh"});
    folder.add(QStringLiteral("Klingon.lng"), ending);
    if (how == QLatin1String("32767 lines"))
        folder.add(QStringLiteral("Klingon.lng"), many_lines(32767, ending));
    if (how == QLatin1String("32768 lines"))
        folder.add(QStringLiteral("Klingon.lng"), many_lines(32768, ending));
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    QCOMPARE(languages.language_count(), 1);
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
    if (how == QLatin1String("large"))
        folder.add(QStringLiteral("Klingon.lng"), ending + QByteArray(1024 * 1024, ' '));

    const Result<std::vector<LanguageText>> texts = languages.read_language(0, language_keys());
    QCOMPARE(texts.ok(), readable);
    if (readable) {
        QCOMPARE(texts->size(), size_t{1});
        QCOMPARE(texts->front().text, QStringLiteral("ghItlh"));
    } else {
        QVERIFY2(texts.error().contains(QLatin1String("Klingon.lng")), qPrintable(texts.error()));
    }
}

void TestLanguageFiles::long_texts_are_cut()
{
    const QByteArray caption(250, 'W');
    const std::vector<LanguageText> texts =
        language_texts(QStringList{"[menu_file]", QString::fromLatin1(caption), "[tab_name1]",
                                   QString::fromLatin1(caption.left(200)), "[run_speed]",
                                   QString::fromLatin1(caption.left(201))},
                       language_keys());
    QCOMPARE(texts.size(), size_t{3});
    QCOMPARE(texts[0].text, QString::fromLatin1(caption.left(200)));
    QVERIFY(texts[0].cut);
    QCOMPARE(texts[1].text, QString::fromLatin1(caption.left(200)) + ": ");
    QVERIFY(!texts[1].cut);
    QCOMPARE(texts[2].text, QString::fromLatin1(caption.left(200)) + ": ");
    QVERIFY(texts[2].cut);
}

void TestLanguageFiles::shipped_files()
{
    QTest::addColumn<QString>("path");
    for (const char* name : {"Deutsch.lng", "English.lng"})
        QTest::newRow(name) << source_dir() + QStringLiteral("/data/languages/") +
                                   QLatin1String(name);
}

void TestLanguageFiles::shipped_file_sets_every_key_once()
{
    QFETCH(QString, path);
    const QStringList lines = decode_lines(read_bytes(path));
    QVERIFY2(!lines.isEmpty(), qPrintable(path));

    QSet<QString> keys;
    for (const LanguageKey& key : language_keys())
        keys.insert(QLatin1String(key.key));
    QHash<QString, int> occurrences;
    for (const LanguageText& text : language_texts(lines, language_keys())) {
        ++occurrences[QLatin1String(text.key->key)];
        // An empty text, or one that is a key, is most likely a line gone missing.
        QString plain = text.text;
        if (text.key->colon)
            plain.chop(2);
        QVERIFY2(!plain.isEmpty() && !keys.contains(plain), text.key->key);
    }
    for (const LanguageKey& key : language_keys())
        QVERIFY2(occurrences.value(QLatin1String(key.key)) == 1, key.key);
    QCOMPARE(occurrences.size(), static_cast<qsizetype>(language_keys().size()));
    // And its language's own name, for the language menu.
    const std::vector<LanguageText> name = language_texts(lines, {language_name_key});
    QVERIFY(name.size() == 1 && !name[0].text.trimmed().isEmpty());

    // The help texts explain something, not just name it.
    FakeWindow window;
    LanguageState state;
    apply_language_texts(language_texts(lines, language_keys()), window, state);
    QVERIFY(window.texts.value(QStringLiteral("main/Text1")).size() > 100);
    QVERIFY(window.texts.value(QStringLiteral("main/Text3")).size() > 100);
    QVERIFY(state.wrong_path_message.contains(QLatin1String("XR_3DA.exe")));
}

void TestLanguageFiles::shipped_file_is_windows_1252_with_crlf()
{
    QFETCH(QString, path);
    const QByteArray bytes = read_bytes(path);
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
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
}

void TestLanguageFiles::shipped_german_repeats_window_defaults()
{
    const QStringList lines =
        decode_lines(read_bytes(source_dir() + QStringLiteral("/data/languages/Deutsch.lng")));
    QHash<QString, QString> texts;
    for (const LanguageText& text : language_texts(lines, language_keys())) {
        QString plain = text.text;
        if (text.key->colon)
            plain.chop(2);
        texts.insert(QLatin1String(text.key->key), plain);
    }
    QHash<QString, QString> defaults = window_defaults();
    for (const ProgramText& text : program_texts)
        defaults.insert(QLatin1String(text.key), QString::fromUtf8(text.german));
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        QVERIFY2(texts.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": \"") + texts.value(it.key()) +
                            QStringLiteral("\" instead of \"") + it.value() + '"'));
}

void TestLanguageFiles::shipped_files_order_german_first()
{
    ProgramFolder folder;
    copy_languages(folder.dir.path());
    LanguageFiles languages(folder.dir.path());
    languages.discover();
    QCOMPARE(languages.language_files(), (QStringList{"Deutsch.lng", "English.lng"}));
}

QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "test_language_files.moc"
