// Saves and restores against other writers: a second Ferrowin window on the same game folder
// (a process of its own), another program writing while a Save runs, and a Save killed halfway.

#include "editor_setup.h"
#include "support/failing_file.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// Another Ferrowin window that holds the game folder's lock until end() is called, and then dies
// without releasing it.
class OtherWindow {
public:
    OtherWindow(const QString& user_data, const QString& game_folder)
    {
        process_.start(QStringLiteral(EDITOR_AS_USER), {"--hold-lock", user_data, game_folder});
    }
    ~OtherWindow() { end(); }
    bool holds_lock()
    {
        while (!process_.canReadLine() && process_.waitForReadyRead(60000)) {
        }
        return process_.readLine().trimmed() == "locked";
    }
    void end()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("end\n");
        process_.waitForFinished(60000);
    }

private:
    QProcess process_;
};

const QByteArray sprint_line = "sprint_koef         = 2.6          ; hold shift";

QByteArray sprint_line_with(const QByteArray& value)
{
    QByteArray line = sprint_line;
    return line.replace("= 2.6 ", "= " + value + " ");
}

// Another program that writes a game file while a Save runs: told the file's path right after the
// Save's temporary file for it is written and synced, before the rename.
using Meanwhile = std::function<void(const QString& path)>;

class WritingMeanwhile : public ForwardingFile {
public:
    explicit WritingMeanwhile(std::shared_ptr<Meanwhile> meanwhile)
        : meanwhile_(std::move(meanwhile))
    {
    }
    Outcome open(const QString& path) override
    {
        path_ = QDir::cleanPath(path);
        return file_->open(path);
    }
    Outcome write(QByteArrayView bytes) override
    {
        Outcome written = file_->write(bytes);
        if (written && *meanwhile_)
            (*meanwhile_)(path_);
        return written;
    }

private:
    std::shared_ptr<Meanwhile> meanwhile_;
    QString path_;
};

// The made-up game files, and an editor on them whose files another program writes meanwhile.
struct Race {
    EditorSetup s{join_lines(actor_lines()), join_lines(system_lines())};
    std::shared_ptr<Meanwhile> meanwhile = std::make_shared<Meanwhile>();
    int writes = 0; // how often the other program wrote

    Race()
    {
        s.editor = std::make_unique<Editor>(
            EditorFolders{s.program.path(), s.program.path() + "/user-config", s.user_data()},
            s.window, [m = meanwhile] { return std::make_unique<WritingMeanwhile>(m); });
        s.start();
    }
    // While actor.ltx is saved, the other program writes `lines` into it, `times` times.
    void write_actor_meanwhile(const QList<QByteArray>& lines, int times = 1)
    {
        *meanwhile = [this, lines, times](const QString& path) {
            if (path == QDir::cleanPath(s.actor_path()) && writes < times) {
                ++writes;
                write_bytes(s.actor_path(), join_lines(lines));
            }
        };
    }
};

} // namespace

class TestOneWriter : public QObject {
    Q_OBJECT

private slots:
    void a_second_window_saves_nothing_while_one_holds_the_folder();
    void a_second_window_restores_nothing_while_one_holds_the_folder();
    void another_programs_write_during_a_save_survives();
    void a_line_changed_during_a_save_is_asked_about_data();
    void a_line_changed_during_a_save_is_asked_about();
    void a_line_changed_while_the_question_is_open_is_asked_about_again();
    void a_file_that_never_stops_changing_is_not_saved();
    void a_save_killed_at_any_replacement_is_told_and_cleaned_up();
};

void TestOneWriter::a_second_window_saves_nothing_while_one_holds_the_folder()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    const Files before = files_of(s);
    {
        OtherWindow other(s.user_data(), s.game.path());
        QVERIFY(other.holds_lock());
        s.editor->save();
        QVERIFY2(s.window.messages.size() == 1, qPrintable(s.window.messages.join('\n')));
        QVERIFY2(s.window.messages[0].contains("Nichts wurde gespeichert") &&
                     s.window.messages[0].contains("anderes Ferrowin-Fenster"),
                 qPrintable(s.window.messages[0]));
        VERIFY_UNTOUCHED(s, before);
        QVERIFY(s.backups().isEmpty());
        // The values stay in their fields, still marked as not saved.
        QCOMPARE(s.field("novice_0"), QString("0.3"));
        QCOMPARE(s.window.changed_count, 1);
    }
    // The other window died holding the lock: a dead process's lock is taken over.
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QCOMPARE(s.window.changed_count, 0);
    QVERIFY(s.actor() != before.actor);
}

void TestOneWriter::a_second_window_restores_nothing_while_one_holds_the_folder()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    QCOMPARE(s.window.changed_count, 0);
    const Files before = files_of(s);
    const QStringList backups = s.backups();
    QCOMPARE(backups.size(), 1);

    OtherWindow other(s.user_data(), s.game.path());
    QVERIFY(other.holds_lock());
    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(1));
    s.editor->restore_chosen_backup(0);
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains("anderes Ferrowin-Fenster"),
             qPrintable(s.window.messages[0]));
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(s.backups(), backups);
}

void TestOneWriter::another_programs_write_during_a_save_survives()
{
    Race race;
    race.s.type("textbox_38", "3");
    const QList<QByteArray> theirs =
        replaced(actor_lines(), "run_coef            = 2.0", {"run_coef            = 2.2"});
    race.write_actor_meanwhile(theirs);
    race.s.editor->save();
    QCOMPARE(race.writes, 1);
    QVERIFY2(race.s.window.messages.isEmpty(), qPrintable(race.s.window.messages.join('\n')));
    QVERIFY(race.s.window.questions.isEmpty());
    QCOMPARE(race.s.actor(), join_lines(replaced(theirs, sprint_line, {sprint_line_with("3")})));
    QCOMPARE(race.s.field("textbox_39"), QString("2.2"));
    QCOMPARE(race.s.editor->changed_count(), 0);
}

void TestOneWriter::a_line_changed_during_a_save_is_asked_about_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwrite") << true;
    QTest::newRow("cancel") << false;
}

void TestOneWriter::a_line_changed_during_a_save_is_asked_about()
{
    QFETCH(bool, overwrite);
    Race race;
    race.s.type("textbox_38", "3");
    const QList<QByteArray> theirs =
        replaced(actor_lines(), sprint_line, {sprint_line_with("2.9")});
    race.write_actor_meanwhile(theirs);
    race.s.window.answers = {overwrite};
    race.s.editor->save();
    QCOMPARE(race.s.window.questions.size(), 1);
    QVERIFY2(race.s.window.questions[0].contains("2.9"), qPrintable(race.s.window.questions[0]));
    QCOMPARE(race.s.actor(), join_lines(overwrite ? replaced(theirs, sprint_line_with("2.9"),
                                                             {sprint_line_with("3")})
                                                  : theirs));
    QCOMPARE(race.s.editor->changed_count(), overwrite ? 0 : 1);
}

void TestOneWriter::a_line_changed_while_the_question_is_open_is_asked_about_again()
{
    Race race;
    race.s.type("textbox_38", "3");
    write_bytes(race.s.actor_path(),
                join_lines(replaced(actor_lines(), sprint_line, {sprint_line_with("2.9")})));
    // While the question shows 2.9, the other program writes 2.8.
    const QList<QByteArray> later = replaced(actor_lines(), sprint_line, {sprint_line_with("2.8")});
    race.s.window.while_asking = [&] {
        if (race.s.window.questions.size() == 1)
            write_bytes(race.s.actor_path(), join_lines(later));
    };
    race.s.window.answers = {true, false};
    race.s.editor->save();
    QCOMPARE(race.s.window.questions.size(), 2);
    QVERIFY2(race.s.window.questions[1].contains("2.8"), qPrintable(race.s.window.questions[1]));
    QCOMPARE(race.s.actor(), join_lines(later));
    QCOMPARE(race.s.editor->changed_count(), 1);
}

void TestOneWriter::a_file_that_never_stops_changing_is_not_saved()
{
    Race race;
    race.s.type("textbox_38", "3");
    // Each time another line.
    auto theirs = [](int write) {
        return join_lines(actor_lines() << "; write " + QByteArray::number(write));
    };
    *race.meanwhile = [&](const QString& path) {
        if (path == QDir::cleanPath(race.s.actor_path()))
            write_bytes(race.s.actor_path(), theirs(++race.writes));
    };
    race.s.editor->save();
    QCOMPARE(race.writes, 3);
    QCOMPARE(race.s.window.messages.size(), 1);
    QVERIFY2(race.s.window.messages[0].contains("Nichts wurde gespeichert") &&
                 race.s.window.messages[0].contains("3-mal nacheinander"),
             qPrintable(race.s.window.messages[0]));
    QCOMPARE(race.s.actor(), theirs(3));
    QCOMPARE(race.s.field("textbox_38"), QString("3"));
    QCOMPARE(race.s.editor->changed_count(), 1);
}

// Everything in the folder and below it, but the game files and the locks.
QStringList made_files(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith("/actor.ltx") && !path.endsWith("/system.ltx") &&
            !path.endsWith("/bin/XR_3DA.exe") && !path.contains("/locks/") &&
            !path.contains("/backups/") && !path.contains("/languages/") &&
            !path.contains("/default_files/") && !path.contains("/user-config/") &&
            !path.endsWith("/conf"))
            found << path;
    }
    return found;
}

void TestOneWriter::a_save_killed_at_any_replacement_is_told_and_cleaned_up()
{
    const QStringList typed{"textbox_36=80", "novice_0=0.3"};
    // The files as a Save that is not killed leaves them.
    EditorSetup done(join_lines(actor_lines()), join_lines(system_lines()));
    done.start();
    done.type("textbox_36", "80");
    done.type("novice_0", "0.3");
    done.editor->save();
    const QByteArray new_actor = done.actor();
    const QByteArray new_system = done.system();

    int mixed = 0;
    for (int at = 1;; ++at) {
        QVERIFY2(at < 40, "the Save never got through");
        EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
        const Files before = files_of(s);
        QProcess save;
        save.start(QStringLiteral(EDITOR_AS_USER),
                   QStringList{"--killed-at", QString::number(at), s.program.path()} + typed);
        QVERIFY(save.waitForFinished(60000));
        if (save.exitCode() == 0)
            break; // no replacement left to be killed at
        QCOMPARE(save.exitCode(), 3);
        // Each file wholly old or wholly new.
        QVERIFY(s.actor() == before.actor || s.actor() == new_actor);
        QVERIFY(s.system() == before.system || s.system() == new_system);
        const bool actor_new = s.actor() == new_actor;
        const bool system_new = s.system() == new_system;

        // The next start says so where the pair is mixed, and offers the backup made before.
        s.start();
        if (actor_new != system_new) {
            ++mixed;
            const QStringList told = s.window.messages.filter("unterbrochen");
            QVERIFY2(!told.isEmpty(), qPrintable(s.window.messages.join('\n')));
            QVERIFY2(told.join('\n').contains(native(s.actor_path())) &&
                         told.join('\n').contains(native(s.system_path())),
                     qPrintable(told.join('\n')));
            const auto selected =
                std::find_if(s.window.backups.begin(), s.window.backups.end(),
                             [](const BackupEntry& entry) { return entry.selected; });
            QVERIFY(selected != s.window.backups.end());
            s.editor->restore_chosen_backup(static_cast<int>(selected - s.window.backups.begin()));
            QCOMPARE(s.actor(), before.actor);
            QCOMPARE(s.system(), before.system);
        }
        // After the next Save nothing the program made is left, and no note.
        s.type("novice_0", "0.2");
        s.editor->save();
        QCOMPARE(s.editor->changed_count(), 0);
        QCOMPARE(made_files(s.game.path()), QStringList());
        QCOMPARE(made_files(s.program.path()).join(" "), QString());
        QDirIterator partial(s.user_data() + "/backups", {"*.partial"}, QDir::Dirs | QDir::Hidden,
                             QDirIterator::Subdirectories);
        QVERIFY(!partial.hasNext());
    }
    QVERIFY(mixed > 0);
}

QTEST_GUILESS_MAIN(TestOneWriter)
#include "test_one_writer.moc"
