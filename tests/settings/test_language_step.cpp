// The language step as the editor runs it: at start-up with the index from the settings file and
// from the language menu; what it records in the settings file and what it leaves alone when a
// language cannot be applied.

#include "core/editor.h"
#include "platform/program_texts.h"
#include "support/fake_window.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// A program folder with three language files, each naming itself in the File menu and in the
// loaded status text, and a copy of the demo game.
struct Setup {
    // Each Setup gets fresh temporary program and user folders, removed when it goes out of scope,
    // so no test sees another test's conf or language files.
    QTemporaryDir program;
    QTemporaryDir user;
    GameFolder game;

    Setup()
    {
        copy_demo_game(game.path());
        // Each file gives [menu_file] its letter in capitals and [status_files_loaded] a text that
        // starts with its lower-case letter. For "b" the bytes are
        // "[menu_file]\r\nB\r\n[status_files_loaded]\r\nb-loaded %1\r\n", so
        // text_of("[menu_file]") and the status line both show which of a, b and c was applied.
        for (const char* name : {"a", "b", "c"}) {
            const QByteArray letter(name);
            write_bytes(language(letter + ".lng"), "[menu_file]\r\n" + letter.toUpper() +
                                                       "\r\n[status_files_loaded]\r\n" + letter +
                                                       "-loaded %1\r\n");
        }
    }
    // Appends the name as given below the languages folder, so callers pass the whole file name
    // with its .lng ending.
    QString language(const QString& name) const { return program.path() + "/languages/" + name; }
    QString conf() const { return program.filePath(QStringLiteral("conf")); }
    EditorFolders folders() const { return {program.path(), user.path(), QString()}; }
    // Builds a whole conf in the form the tests expect the editor to write: the general options
    // marker, the game folder in local 8-bit encoding, and the language line verbatim, each ended
    // by CR LF. Files are compared byte for byte against it, so the blanks matter: the editor is
    // expected to record " 1 ", not "1".
    QByteArray conf_with(const QByteArray& language_line) const
    {
        return "{general options}\r\n[game_folder]\r\n" + game.path().toLocal8Bit() +
               "\r\n[language]\r\n" + language_line + "\r\n";
    }
};

// The expected check marks of the language menu, one entry per item and true only at index. For
// index 1 and count 3 it gives {0: false, 1: true, 2: false}, and an index outside 0 to count-1
// gives all false.
QMap<int, bool> only_checked(int index, int count)
{
    QMap<int, bool> checks;
    for (int i = 0; i < count; ++i)
        checks.insert(i, i == index);
    return checks;
}

// Every text of the program text table, as it is now.
QStringList all_texts()
{
    // Reads the table row by row through text_of_row, so a list taken before a step and one taken
    // after show whether any language touched the texts.
    QStringList texts;
    for (std::size_t row = 0; row < std::size(program_texts); ++row)
        texts << text_of_row(row);
    return texts;
}

// What a language can change, to compare before and after.
struct Snapshot {
    QStringList texts;
    int retranslated = 0;
    QMap<int, bool> checks;
    QByteArray conf;
    // Starts at -1, below every valid index, until snapshot fills it from the editor.
    int index = -1;
};

// Gathers the texts, the fake window's retranslation count and menu checks, the conf bytes on disk
// and the editor's index, so a step that should change nothing can be checked field by field.
Snapshot snapshot(const FakeWindow& window, const Editor& editor, const QString& conf)
{
    return {all_texts(), window.retranslated, window.language_checks, read_bytes(conf),
            editor.language_index()};
}

} // namespace

// Each slot with a _data companion runs once per row added there, and QFETCH takes that row's
// columns by name.
class TestLanguageStep : public QObject {
    Q_OBJECT

private slots:
    void start_up_applies_recorded_language_data();
    void start_up_applies_recorded_language();
    void first_start_speaks_the_system_language_data();
    void first_start_speaks_the_system_language();
    void menu_choice_is_recorded_for_the_next_start();
    void menu_index_outside_the_list_applies_the_first_data();
    void menu_index_outside_the_list_applies_the_first();
    void without_language_files_conf_is_still_written_data();
    void without_language_files_conf_is_still_written();
    void failing_language_changes_nothing_data();
    void failing_language_changes_nothing();
    void failing_language_at_start_up_keeps_conf();
    void overlong_conf_is_refused_at_start_up();
};

// Only 0, 1 and 2 have a language file, so a line that is missing, negative, not a number or not
// below three is expected to fall back to 0, while "1.5" becomes 2.
void TestLanguageStep::start_up_applies_recorded_language_data()
{
    QTest::addColumn<bool>("conf_exists");
    QTest::addColumn<QByteArray>("language_line"); // the line after "[language]"; "-" for none
    QTest::addColumn<int>("applied");

    QTest::newRow("no conf yet") << false << QByteArray() << 0;
    QTest::newRow("no line after the marker") << true << QByteArray("-") << 0;
    QTest::newRow("written by the language step") << true << QByteArray(" 1 ") << 1;
    QTest::newRow("written by the folder dialog") << true << QByteArray("2") << 2;
    QTest::newRow("a half rounds to even") << true << QByteArray("1.5") << 2;
    QTest::newRow("past the last file") << true << QByteArray(" 3 ") << 0;
    QTest::newRow("negative") << true << QByteArray("-1") << 0;
    QTest::newRow("not a number") << true << QByteArray("abc") << 0;
}

void TestLanguageStep::start_up_applies_recorded_language()
{
    QFETCH(bool, conf_exists);
    QFETCH(QByteArray, language_line);
    QFETCH(int, applied);

    Setup setup;
    if (conf_exists) {
        QByteArray bytes = setup.conf_with(language_line);
        // For the "-" row, conf_with ends in "[language]\r\n-\r\n", and chopping those three bytes
        // leaves the file ending right after the marker's line.
        if (language_line == "-")
            bytes.chop(QByteArray("-\r\n").size());
        write_bytes(setup.conf(), bytes);
    }
    FakeWindow window;
    Editor editor(setup.folders(), window);
    editor.start_up();

    QCOMPARE(window.messages, QStringList());
    QCOMPARE(window.language_items, (QStringList{"a", "b", "c"}));
    // Turns the applied index into its letter: 0 gives "a" and 2 gives "c", and the menu text is
    // the capital form.
    const QString letter = QString(QLatin1Char('a' + applied));
    QCOMPARE(text_of("[menu_file]"), letter.toUpper());
    QCOMPARE(window.language_checks, only_checked(applied, 3));
    QCOMPARE(editor.language_index(), applied);
    if (conf_exists) {
        // Start-up rewrites the conf with the applied index in the editor's own form: " 1 " stays
        // as it is, "2" becomes " 2 ", and "abc" or " 3 " becomes " 0 ".
        QCOMPARE(read_bytes(setup.conf()),
                 setup.conf_with(" " + QByteArray::number(applied) + " "));
        // The game files were loaded after the language, with its status text.
        QCOMPARE(window.status(), letter + QStringLiteral("-loaded ") + native(setup.game.path()));
    } else {
        // With no conf at all, start-up still writes one, with an empty game folder line and
        // language 0.
        QCOMPARE(read_bytes(setup.conf()),
                 QByteArray("{general options}\r\n[game_folder]\r\n\r\n[language]\r\n 0 \r\n"));
    }
}

void TestLanguageStep::first_start_speaks_the_system_language_data()
{
    QTest::addColumn<QStringList>("ui_languages");
    QTest::addColumn<int>("applied"); // of the shipped files: 0 Deutsch, 1 English
    QTest::addColumn<QString>("menu_file");
    QTest::newRow("English") << QStringList{"en-US", "en-Latn-US", "en"} << 1 << "&File";
    QTest::newRow("German") << QStringList{"de-DE", "de-Latn-DE", "de"} << 0 << "&Datei";
    QTest::newRow("French: English") << QStringList{"fr-FR", "fr"} << 1 << "&File";
}

void TestLanguageStep::first_start_speaks_the_system_language()
{
    QFETCH(QStringList, ui_languages);
    QFETCH(int, applied);
    QFETCH(QString, menu_file);
    QTemporaryDir program;
    QTemporaryDir user;
    // Uses the shipped language files instead of Setup's, and no conf exists, so the first start
    // must pick its language from the UI language list.
    copy_languages(program.path());
    const EditorFolders folders{program.path(), user.path(), QString()};
    {
        FakeWindow window;
        Editor editor(folders, window);
        // Set before start_up, because start-up is where a first start chooses its language.
        editor.set_ui_languages(ui_languages);
        editor.start_up();
        QCOMPARE(window.messages, QStringList());
        QCOMPARE(text_of("[menu_file]"), menu_file);
        QCOMPARE(window.language_checks, only_checked(applied, 2));
        // Recorded as a choice in the menu is.
        QCOMPARE(read_bytes(program.filePath("conf")),
                 "{general options}\r\n[game_folder]\r\n\r\n[language]\r\n " +
                     QByteArray::number(applied) + " \r\n");
    }
    // The next start keeps it, whatever the system says then.
    {
        FakeWindow window;
        Editor editor(folders, window);
        // On a first start French would give English, so in the German row Deutsch here shows that
        // the recorded index wins over the system.
        editor.set_ui_languages({QStringLiteral("fr-FR")});
        editor.start_up();
        QCOMPARE(text_of("[menu_file]"), menu_file);
        QCOMPARE(editor.language_index(), applied);
    }
    // A conf that names no language, or an empty or blank one, is read as a first start reads
    // none.
    for (const QByteArray& language :
         {QByteArray(), QByteArray("\r\n"), QByteArray("\r\n  \r\n")}) {
        // The same UI languages as the first start are set, so each of these three confs is
        // expected to give the same index the first start gave.
        write_bytes(program.filePath("conf"),
                    "{general options}\r\n[game_folder]\r\n\r\n[language]" + language);
        FakeWindow window;
        Editor editor(folders, window);
        editor.set_ui_languages(ui_languages);
        editor.start_up();
        QCOMPARE(text_of("[menu_file]"), menu_file);
        QCOMPARE(editor.language_index(), applied);
    }
}

// The conf is read back between the two choices, so each apply_language is expected to write it at
// once, not only when the editor closes.
void TestLanguageStep::menu_choice_is_recorded_for_the_next_start()
{
    Setup setup;
    write_bytes(setup.conf(), setup.conf_with("0"));
    {
        FakeWindow window;
        Editor editor(setup.folders(), window);
        editor.start_up();
        // Called after start_up, because the menu it checks is filled from the language files at
        // start-up.
        editor.apply_language(2);
        QCOMPARE(window.language_checks, only_checked(2, 3));
        QCOMPARE(text_of("[menu_file]"), QStringLiteral("C"));
        QCOMPARE(read_bytes(setup.conf()), setup.conf_with(" 2 "));
        editor.apply_language(1);
        QCOMPARE(window.language_checks, only_checked(1, 3));
        QCOMPARE(read_bytes(setup.conf()), setup.conf_with(" 1 "));
    }
    // A second editor on the same folders reads the conf left by the first and starts with b, the
    // last choice made.
    FakeWindow window;
    Editor editor(setup.folders(), window);
    editor.start_up();
    QCOMPARE(text_of("[menu_file]"), QStringLiteral("B"));
    QCOMPARE(window.language_checks, only_checked(1, 3));
    QCOMPARE(window.messages, QStringList());
}

// Covers an index below zero, one equal to the count of three files, and one far beyond it.
void TestLanguageStep::menu_index_outside_the_list_applies_the_first_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << 3;
    QTest::newRow("far past") << 32767;
}

void TestLanguageStep::menu_index_outside_the_list_applies_the_first()
{
    QFETCH(int, index);
    Setup setup;
    write_bytes(setup.conf(), setup.conf_with(" 2 "));
    FakeWindow window;
    Editor editor(setup.folders(), window);
    editor.start_up();
    // Each out-of-range index is expected to apply language 0, silently, and to overwrite the " 2
    // " read at start-up with " 0 ".
    editor.apply_language(index);
    QCOMPARE(text_of("[menu_file]"), QStringLiteral("A"));
    QCOMPARE(window.language_checks, only_checked(0, 3));
    QCOMPARE(read_bytes(setup.conf()), setup.conf_with(" 0 "));
    QCOMPARE(window.messages, QStringList());
}

void TestLanguageStep::without_language_files_conf_is_still_written_data()
{
    QTest::addColumn<bool>("folder_exists");
    QTest::newRow("no languages folder") << false;
    QTest::newRow("empty languages folder") << true;
}

void TestLanguageStep::without_language_files_conf_is_still_written()
{
    QFETCH(bool, folder_exists);
    Setup setup;
    // Setup always creates the languages folder, so it is removed first, and the data row decides
    // whether an empty one is made again.
    QVERIFY(QDir(setup.program.path() + "/languages").removeRecursively());
    if (folder_exists)
        QVERIFY(QDir().mkpath(setup.program.path() + "/languages"));
    write_bytes(setup.conf(), setup.conf_with(" 2 "));

    FakeWindow window;
    Editor editor(setup.folders(), window);
    // Taken before start_up, so the comparison after it shows that no language was applied to the
    // table.
    const QStringList texts = all_texts();
    editor.start_up();
    QCOMPARE(window.messages, QStringList());
    QCOMPARE(window.language_items, QStringList());
    QCOMPARE(all_texts(), texts);
    QCOMPARE(window.retranslated, 0);
    // The choice recorded in conf stays for when the language files are back.
    QCOMPARE(read_bytes(setup.conf()), setup.conf_with(" 2 "));

    // With no language files even index 0 is expected to show no message and to leave " 2 " in the
    // conf, unlike the out-of-range case above, where 0 is written.
    editor.apply_language(0);
    QCOMPARE(window.messages, QStringList());
    QCOMPARE(read_bytes(setup.conf()), setup.conf_with(" 2 "));
}

void TestLanguageStep::failing_language_changes_nothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("removed after start-up") << "removed";
    QTest::newRow("grown past 32767 lines") << "too long";
    QTest::newRow("replaced by a folder") << "folder";
}

void TestLanguageStep::failing_language_changes_nothing()
{
    QFETCH(QString, how);
    Setup setup;
    write_bytes(setup.conf(), setup.conf_with(" 1 "));
    FakeWindow window;
    Editor editor(setup.folders(), window);
    editor.start_up();
    QCOMPARE(window.messages, QStringList());

    // c.lng is the file behind index 2, which is applied below while b from the conf is current.
    const QString path = setup.language(QStringLiteral("c.lng"));
    if (how == QLatin1String("too long")) {
        write_bytes(path, many_lines(32768, "[menu_file]\r\nC\r\n"));
    } else {
        QVERIFY(QFile::remove(path));
        // The name still exists after the file is removed, but now as a folder, so it cannot be
        // read as a file.
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
    }
    // Taken after c.lng is damaged, so only what apply_language does is compared, and the index
    // check confirms that b is still the current language.
    const Snapshot before = snapshot(window, editor, setup.conf());
    QCOMPARE(before.index, 1);

    editor.apply_language(2);
    // Exactly one message naming c.lng is expected, and every field of the snapshot must stay as
    // it was.
    QCOMPARE(window.messages.size(), 1);
    QVERIFY2(window.messages.first().contains(QLatin1String("c.lng")),
             qPrintable(window.messages.first()));
    const Snapshot after = snapshot(window, editor, setup.conf());
    QCOMPARE(after.texts, before.texts);
    QCOMPARE(after.retranslated, before.retranslated);
    QCOMPARE(after.checks, before.checks);
    QCOMPARE(after.conf, before.conf);
    QCOMPARE(after.index, before.index);
}

void TestLanguageStep::failing_language_at_start_up_keeps_conf()
{
    Setup setup;
    write_bytes(setup.conf(), setup.conf_with(" 1 "));
    // The language named in the conf is made too long before start-up, so the editor is expected
    // to report b.lng, apply no language at all instead of falling back to a, keep " 1 " in the
    // conf and still take the game folder from it.
    write_bytes(setup.language(QStringLiteral("b.lng")), many_lines(40000, "[menu_file]\r\nB\r\n"));
    FakeWindow window;
    Editor editor(setup.folders(), window);
    const QStringList texts = all_texts();
    editor.start_up();

    QCOMPARE(window.messages.size(), 1);
    QVERIFY2(window.messages.first().contains(QLatin1String("b.lng")),
             qPrintable(window.messages.first()));
    QCOMPARE(all_texts(), texts);
    QCOMPARE(window.retranslated, 0);
    QCOMPARE(read_bytes(setup.conf()), setup.conf_with(" 1 "));
    QCOMPARE(editor.game_folder(), setup.game.path());
}

void TestLanguageStep::overlong_conf_is_refused_at_start_up()
{
    Setup setup;
    // Repeats a valid conf with many_lines until it is long enough to be refused.
    const QByteArray conf = many_lines(32768, setup.conf_with(" 1 "));
    write_bytes(setup.conf(), conf);
    FakeWindow window;
    Editor editor(setup.folders(), window);
    editor.start_up();

    // Read as no settings at all: no folder, so the dialog asks for one; the first language.
    QCOMPARE(window.messages.size(), 1);
    // The message is expected to name the conf in native path form, as native gives it.
    QVERIFY2(window.messages.first().contains(native(setup.conf())),
             qPrintable(window.messages.first()));
    QCOMPARE(editor.game_folder(), QString());
    QVERIFY(window.dialog_open);
    QCOMPARE(text_of("[menu_file]"), QStringLiteral("A"));
    // Left as it is: it still holds the user's folder and language.
    QCOMPARE(read_bytes(setup.conf()), conf);
}

QTEST_GUILESS_MAIN(TestLanguageStep)
#include "test_language_step.moc"
