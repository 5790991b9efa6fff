// Values the user changed and has not saved: what closing, Load, Load default values, the choice
// of a game folder and a restore ask about them, and what each answer does; the folder in use
// chosen again; the list of recent game folders.

#include "editor_setup.h"
#include "platform/program_texts.h"

#include "settings/recent_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <optional>

using namespace ferrowin;
using namespace ferrowin::test;

// Tests what happens to edits the user has not saved, driving an Editor through an EditorSetup
// whose fake window records each question, its save buttons, messages, status and recent folders,
// and answers from queued lists: save_answers for the Save / Discard / Cancel question and answers
// for yes/no ones. Each test types edits, runs a command that would drop them, then checks the
// single question asked and what the files, conf, fields and changed count hold after each answer.
// Other tests check that edits typed back, or files that merely disagree, ask nothing, and that
// the recent folder list keeps five folders across runs. The metatype declaration lets SaveAnswer
// be a QTest data column.
Q_DECLARE_METATYPE(ferrowin::SaveAnswer)

namespace {

// "2 geänderte Werte von "<folder>" sind nicht gespeichert." and what the command asks.
QString question(const QString& folder, const QString& asked)
{
    // The count is fixed at 2, so each caller has exactly two edits pending. Both placeholders are
    // filled in one arg call, so a "%1" inside the folder name stays literal instead of being
    // replaced by the asked text.
    return QString::fromUtf8("2 geänderte Werte von \"%1\" sind nicht gespeichert.\n\n%2")
        .arg(folder, asked);
}

} // namespace

class TestUnsaved : public QObject {
    Q_OBJECT

private slots:
    void each_command_asks_data();
    void each_command_asks();
    void saving_before_a_restore_keeps_the_backup_to_restore();
    void the_count_is_said_in_the_language_data();
    void the_count_is_said_in_the_language();
    void nothing_unsaved_asks_nothing();
    void the_folder_in_use_chosen_again_keeps_everything();
    void a_folder_name_is_shown_as_it_is();
    void recent_folders_keep_the_last_five();
    void a_recent_folder_is_taken_as_the_dialog_takes_it();
};

void TestUnsaved::each_command_asks_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<SaveAnswer>("answer");
    // Load and Load default values ask Discard / Cancel; the others Save / Discard / Cancel.
    for (const char* command : {"close", "load", "default values", "folder", "restore"}) {
        // Five commands by three answers, less the two Save rows that the two-button commands
        // cannot take, give thirteen rows, named like "close, Save".
        const bool three = QByteArray(command) != "load" && QByteArray(command) != "default values";
        for (const auto& [answer, name] :
             {std::pair{SaveAnswer::save, "Save"}, std::pair{SaveAnswer::discard, "Discard"},
              std::pair{SaveAnswer::cancel, "Cancel"}}) {
            if (three || answer != SaveAnswer::save)
                QTest::addRow("%s, %s", command, name) << QString::fromLatin1(command) << answer;
        }
    }
}

void TestUnsaved::each_command_asks()
{
    QFETCH(QString, command);
    QFETCH(SaveAnswer, answer);
    EditorSetup s;
    s.start();
    // A backup for the restore: the files as shipped.
    s.type("textbox_36", "80");
    // Saving here makes the only backup, holding textbox_36 as shipped (55), which the restore row
    // later expects back instead of the 80.
    s.editor->save();
    // Two edits, matching the count that question() writes.
    s.type("novice_0", "0.3");
    s.type("textbox_37", "61");
    const Files before = files_of(s);
    const QByteArray conf_before = read_bytes(s.conf_path());
    QTemporaryDir other;
    // The target of the folder command: a second, separate copy of the demo game.
    copy_demo_game(other.path());
    s.window.save_answers = {answer};
    // A yes stands for Discard, so a yes/no question is answered the same way as the three-button
    // one.
    s.window.answers = {answer == SaveAnswer::discard};

    QString asked;
    // Set only for close and folder, whose methods return whether the command went on.
    std::optional<bool> went_on; // for the commands that tell
    if (command == "close") {
        went_on = s.editor->may_close();
        asked = QStringLiteral("Vor dem Beenden speichern?");
    } else if (command == "load") {
        s.editor->load();
        asked = QString::fromUtf8(
            "Laden liest die Spieldateien neu ein und verwirft die geänderten Werte.");
    } else if (command == "default values") {
        s.editor->load_default_values();
        asked = QString::fromUtf8("Standardwerte laden verwirft die geänderten Werte.");
    } else if (command == "folder") {
        s.editor->choose_game_folder();
        // choose_game_folder opens the dialog; select_game_folder hands it the chosen path, as the
        // dialog's result would.
        went_on = s.editor->select_game_folder(other.path()) == Editor::FolderChoice::accepted;
        asked =
            QStringLiteral("Vor dem Wechsel zum Spielordner \"%1\" speichern?").arg(other.path());
    } else {
        // Lists the backups into the window; only the one from the Save above exists, so index 0
        // is it.
        s.editor->restore_backup();
        QCOMPARE(s.window.backups.size(), size_t(1));
        s.editor->restore_chosen_backup(0);
        // The backup's date follows this text, so the question is checked with startsWith.
        asked = QStringLiteral("Vor dem Wiederherstellen der Sicherung vom ");
    }

    QCOMPARE(s.window.questions.size(), 1);
    QVERIFY2(s.window.questions[0].startsWith(question(s.game.path(), asked)),
             qPrintable(s.window.questions[0]));
    if (command != "load" && command != "default values")
        QCOMPARE(
            s.window.save_buttons,
            (QStringList{"Speichern", QString::fromUtf8("Änderungen verwerfen"), "Abbrechen"}));
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // True for Save and Discard, false for Cancel.
    if (went_on)
        QCOMPARE(*went_on, answer != SaveAnswer::cancel);

    if (answer == SaveAnswer::cancel) {
        // Everything as it was.
        VERIFY_UNTOUCHED(s, before);
        QCOMPARE(read_bytes(s.conf_path()), conf_before);
        QCOMPARE(s.field("novice_0"), QStringLiteral("0.3"));
        QCOMPARE(s.field("textbox_37"), QStringLiteral("61"));
        QCOMPARE(s.editor->changed_count(), 2);
        QCOMPARE(s.editor->game_folder(), s.game.path());
        return;
    }
    // A Save writes both edits into actor.ltx with CRLF line ends and the file's own padding kept.
    // For restore the restored backup replaces those bytes, so the row is not checked here.
    if (answer == SaveAnswer::save && command != "restore") {
        QVERIFY(s.actor().contains("\r\nburn_immunity          = 0.3\r\n"));
        QVERIFY(s.actor().contains("\r\nmax_walk_weight     = 61 "));
    } else if (command != "restore") {
        VERIFY_UNTOUCHED(s, before);
    }
    // The command went on: the edits are saved or gone.
    if (command == "close")
        QCOMPARE(s.editor->changed_count(), answer == SaveAnswer::save ? 0 : 2);
    else if (command == "default values")
        QCOMPARE(s.field("novice_0"), QStringLiteral("0.5"));
    else
        QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    if (command == "folder") {
        QCOMPARE(s.editor->game_folder(), other.path());
        // The status bar says both what was saved and what was loaded.
        const QString loaded =
            text_of("[status_files_loaded]").arg(QDir::toNativeSeparators(other.path()));
        // With Save both texts appear, joined by one space: the saved count "2" and file name
        // first, then the loaded folder in native separators.
        QCOMPARE(s.window.status(),
                 answer == SaveAnswer::save
                     ? text_of("[status_values_saved]").arg("2", "actor.ltx") + ' ' + loaded
                     : loaded);
    }
    // The restore brings back the backup's 55, not the 80 saved after it.
    if (command == "restore")
        QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
}

void TestUnsaved::saving_before_a_restore_keeps_the_backup_to_restore()
{
    // The oldest of the last twenty backups, which a Save's pruning would take away.
    EditorSetup s;
    s.start();
    // Twenty-one saves, each with a new textbox_37 value from 101 to 121, so twenty-one backups
    // exist.
    for (int save = 1; save <= 21; ++save) {
        s.type("textbox_37", QString::number(100 + save));
        s.editor->save();
    }
    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(21));
    // backups().value(1) and window index 19 name the same backup, the one the comment above
    // describes; its actor.ltx is read before the Save that the restore asks for adds a backup.
    const QByteArray oldest = read_bytes(s.backups().value(1) + "/actor.ltx");
    s.type("novice_0", "0.3");
    s.window.save_answers = {SaveAnswer::save};
    s.editor->restore_chosen_backup(19);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // The restore still found that backup after the Save and copied its actor.ltx over the game
    // file.
    QCOMPARE(s.actor(), oldest);
}

void TestUnsaved::the_count_is_said_in_the_language_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("typed"); // into novice_0, novice_1 ...
    QTest::addColumn<QString>("said");
    // Language "0" gives the German texts, "1" the English; one and three edits check singular and
    // plural wording, with %1 left for the folder.
    QTest::newRow("German, one") << "0" << QStringList{"0.3"}
                                 << QString::fromUtf8("1 geänderter Wert von \"%1\" ist nicht "
                                                      "gespeichert.\n\nVor dem Beenden speichern?");
    QTest::newRow("German, three")
        << "0" << QStringList{"0.3", "0.2", "0.1"}
        << QString::fromUtf8("3 geänderte Werte von \"%1\" sind nicht gespeichert.\n\nVor dem "
                             "Beenden speichern?");
    QTest::newRow("English, one")
        << "1" << QStringList{"0.3"}
        << QStringLiteral("1 changed value of \"%1\" is not saved.\n\nSave before closing?");
    QTest::newRow("English, three")
        << "1" << QStringList{"0.3", "0.2", "0.1"}
        << QStringLiteral("3 changed values of \"%1\" are not saved.\n\nSave before closing?");
}

void TestUnsaved::the_count_is_said_in_the_language()
{
    QFETCH(QString, language);
    QFETCH(QStringList, typed);
    QFETCH(QString, said);
    EditorSetup s;
    // The conf is written before start, so the language is read as the editor starts.
    s.write_conf(s.game.path(), qPrintable(language));
    s.start();
    for (qsizetype i = 0; i < typed.size(); ++i)
        s.type(QStringLiteral("novice_%1").arg(i), typed[i]);
    // With no answer queued, may_close returns false after asking once.
    QVERIFY(!s.editor->may_close());
    QCOMPARE(s.window.questions, QStringList{said.arg(s.game.path())});
    QCOMPARE(s.window.save_buttons,
             language == "0" ? (QStringList{"Speichern", QString::fromUtf8("Änderungen verwerfen"),
                                            "Abbrechen"})
                             : (QStringList{"Save", "Discard changes", "Cancel"}));
}

void TestUnsaved::nothing_unsaved_asks_nothing()
{
    // The files disagree on the carry limit: the field is marked, but it is nobody's edit.
    EditorSetup s;
    QByteArray system = s.system();
    // Only system.ltx gets 66, so the two files disagree on the carry limit while actor.ltx keeps
    // 55.
    system.replace("max_weight          = 55", "max_weight          = 66");
    write_bytes(s.system_path(), system);
    s.start();
    QVERIFY(s.state("textbox_36").disagreeing);
    QVERIFY(!s.state("textbox_36").changed);
    QCOMPARE(s.editor->changed_count(), 0);
    // With no edits, closing, Load and Load default values ask nothing.
    QVERIFY(s.editor->may_close());
    s.editor->load();
    s.editor->load_default_values();
    QVERIFY(s.window.questions.isEmpty());

    // Typed and typed back: nothing to ask either.
    s.window.answers = {true}; // Discard the default values
    s.editor->load();
    QCOMPARE(s.window.questions.size(), 1);
    s.type("novice_0", "0.3");
    // Typed back to the loaded 0.4, the field no longer counts as changed, so closing adds no
    // question.
    s.type("novice_0", "0.4");
    QVERIFY(s.editor->may_close());
    QCOMPARE(s.window.questions.size(), 1);
}

void TestUnsaved::the_folder_in_use_chosen_again_keeps_everything()
{
    EditorSetup s;
    s.start();
    s.editor->show_as_percent();
    // 50 in the percent view, so the view and the typed text must both survive the reselection.
    s.type("novice_0", "50");
    s.type("textbox_37", "61");
    const Files before = files_of(s);
    const QByteArray conf_before = read_bytes(s.conf_path());
    const QStringList fields = s.fields();
    // As the dialog may give it: as it is, with a separator at the end, or through a link (a
    // link to a folder is a thing of POSIX systems; Windows makes a shortcut file).
    QTemporaryDir links;
    // The same folder as given, with a trailing separator, and on POSIX through a symbolic link.
    QStringList ways{s.game.path(), s.game.path() + "/"};
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(s.game.path(), links.path() + "/game"));
    ways << QDir::toNativeSeparators(links.path() + "/game");
#endif
    for (const QString& folder : std::as_const(ways)) {
        s.editor->choose_game_folder();
        // Each spelling counts as the folder in use: accepted without question, nothing reloaded,
        // and game_folder keeps the original spelling.
        QCOMPARE(s.editor->select_game_folder(folder), Editor::FolderChoice::accepted);
        QVERIFY(!s.window.dialog_open);
        QVERIFY(s.window.questions.isEmpty());
        QVERIFY(s.window.messages.isEmpty());
        QCOMPARE(s.fields(), fields);
        QCOMPARE(s.window.view, FieldView::percent);
        QCOMPARE(s.editor->changed_count(), 2);
        QCOMPARE(s.editor->game_folder(), s.game.path());
        QCOMPARE(read_bytes(s.conf_path()), conf_before);
        VERIFY_UNTOUCHED(s, before);
    }
}

void TestUnsaved::a_folder_name_is_shown_as_it_is()
{
    EditorSetup s;
    s.start();
    QTemporaryDir parent;
    // The name holds "%1" and "%2", which must reach the question literally instead of being taken
    // as placeholders.
    const QString folder = parent.path() + "/mod%1folder%2";
    copy_demo_game(folder);
    QCOMPARE(s.editor->select_game_folder(folder), Editor::FolderChoice::accepted);
    // Two edits, to match the count that question() writes.
    s.type("novice_0", "0.3");
    s.type("novice_1", "0.3");
    QVERIFY(!s.editor->may_close());
    QCOMPARE(s.window.questions,
             QStringList{question(folder, QStringLiteral("Vor dem Beenden speichern?"))});
}

void TestUnsaved::recent_folders_keep_the_last_five()
{
    EditorSetup s;
    s.start();
    // The first start lists only the game folder it loaded.
    QCOMPARE(s.window.recent_folders, QStringList{s.game.path()});
    QTemporaryDir parent;
    QStringList folders{s.game.path()};
    // Five more folders are loaded, six in all, one more than the list keeps.
    for (int i = 1; i <= 5; ++i) {
        folders << parent.path() + QStringLiteral("/game %1").arg(i);
        copy_demo_game(folders.last());
        QCOMPARE(s.editor->select_game_folder(folders.last()), Editor::FolderChoice::accepted);
    }
    // A folder that does not load is not listed.
    QCOMPARE(s.editor->select_game_folder(parent.path()), Editor::FolderChoice::refused);
    // Newest first; the first folder, loaded earliest, has dropped off the end.
    QStringList newest_first{folders[5], folders[4], folders[3], folders[2], folders[1]};
    QCOMPARE(s.window.recent_folders, newest_first);

    // Loading one again puts it first, once.
    s.editor->select_game_folder(folders[2]);
    newest_first = QStringList{folders[2], folders[5], folders[4], folders[3], folders[1]};
    QCOMPARE(s.window.recent_folders, newest_first);

    // Kept in the user's configuration folder, not in conf, which keeps its five lines.
    QByteArray listed;
    for (const QString& folder : newest_first)
        listed += folder.toUtf8() + '\0';
    QCOMPARE(read_bytes(s.program.path() + "/user-config/recent_folders"), listed);
    // The conf holds five CRLF lines, the game folder in local 8-bit encoding, and no recent
    // folders.
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", folders[2].toLocal8Bit().constData(),
                   "[language]", "0"}));

    // The next run starts with them.
    FakeWindow window;
    // A second Editor over the same program, user-config and user-data paths reads the list on
    // start_up.
    Editor next({s.program.path(), s.program.path() + "/user-config", s.user_data()}, window);
    next.start_up();
    QCOMPARE(window.recent_folders, newest_first);
}

void TestUnsaved::a_recent_folder_is_taken_as_the_dialog_takes_it()
{
    EditorSetup s;
    s.start();
    QTemporaryDir other;
    copy_demo_game(other.path());
    s.editor->select_game_folder(other.path());
    // The folder loaded last comes first.
    QCOMPARE(s.window.recent_folders, (QStringList{other.path(), s.game.path()}));
    s.type("novice_0", "0.3");
    s.type("novice_1", "0.3");

    // With the same question; Cancel keeps everything.
    s.editor->open_recent_folder(1);
    QCOMPARE(s.window.questions,
             QStringList{question(
                 other.path(), QStringLiteral("Vor dem Wechsel zum Spielordner \"%1\" speichern?")
                                   .arg(s.game.path()))});
    QCOMPARE(s.editor->game_folder(), other.path());
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.3"));

    s.window.save_answers = {SaveAnswer::discard};
    // Discard switches: the fields reload 0.4 from the files, the conf names the folder, and the
    // list puts it first.
    s.editor->open_recent_folder(1);
    QCOMPARE(s.editor->game_folder(), s.game.path());
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    QVERIFY(read_bytes(s.conf_path()).contains(s.game.path().toLocal8Bit()));
    QCOMPARE(s.window.recent_folders, (QStringList{s.game.path(), other.path()}));

    // A listed folder that no longer holds the game is refused as the dialog refuses it.
    QVERIFY(QFile::remove(other.path() + "/bin/XR_3DA.exe"));
    // Index 1 is now the other folder; it is refused with one message naming the missing file, and
    // the folder in use stays.
    s.editor->open_recent_folder(1);
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].contains("XR_3DA.exe"));
    QCOMPARE(s.editor->game_folder(), s.game.path());
}

QTEST_GUILESS_MAIN(TestUnsaved)
#include "test_unsaved.moc"
