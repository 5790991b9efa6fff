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

} // namespace

class TestOneWriter : public QObject {
    Q_OBJECT

private slots:
    void a_second_window_saves_nothing_while_one_holds_the_folder();
    void a_second_window_restores_nothing_while_one_holds_the_folder();
    void a_window_started_during_a_save_leaves_its_temporary_file();
    void another_programs_write_during_a_save_survives();
    void a_line_changed_during_a_save_is_asked_about_data();
    void a_line_changed_during_a_save_is_asked_about();
    void a_line_changed_while_the_question_is_open_is_asked_about_again();
    void a_file_that_never_stops_changing_is_not_saved();
    void a_save_killed_at_any_replacement_is_told_and_cleaned_up();
    void a_save_or_restore_killed_at_any_file_change_loses_nothing_data();
    void a_save_or_restore_killed_at_any_file_change_loses_nothing();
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

// A second window that starts while a Save runs in the first finds the first one's note and its
// temporary file, and leaves both: only the holder of the folder's lock clears leftovers.
void TestOneWriter::a_window_started_during_a_save_leaves_its_temporary_file()
{
    Race race;
    race.s.type("textbox_38", "3");
    QStringList temporaries;
    QString started;
    *race.meanwhile = [&](const QString& path) {
        if (path != QDir::cleanPath(race.s.actor_path()) || race.writes++ > 0)
            return;
        const QDir folder = QFileInfo(path).dir();
        const QStringList pattern{"actor.ltx.*"};
        temporaries = folder.entryList(pattern, QDir::Files | QDir::Hidden);
        QProcess other;
        other.start(QStringLiteral(EDITOR_AS_USER), {race.s.program.path()});
        other.waitForFinished(60000);
        started = QString::fromUtf8(other.readAllStandardOutput());
        QCOMPARE(folder.entryList(pattern, QDir::Files | QDir::Hidden), temporaries);
    };
    race.s.editor->save();
    QCOMPARE(temporaries.size(), 1);
    QVERIFY2(started.contains("status:"), qPrintable(started));
    QVERIFY2(race.s.window.messages.isEmpty(), qPrintable(race.s.window.messages.join('\n')));
    QCOMPARE(race.s.actor(),
             join_lines(replaced(actor_lines(), sprint_line, {sprint_line_with("3")})));
    QCOMPARE(race.s.editor->changed_count(), 0);
    QCOMPARE(made_files(race.s.game.path()), QStringList());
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

// What a killed Save or restore may leave, checked on the folders it left: each game file wholly
// as `before` or wholly as `after`; where the pair is mixed, the next start says so and offers the
// backup made right before, which brings `before` back; after the next Save no file the program
// made is left, no note and no unfinished backup. Gives whether the pair was mixed.
bool verify_what_a_kill_left(EditorSetup& s, const Files& before, const Files& after,
                             const QString& killed_at)
{
    const QByteArray where = killed_at.toUtf8();
    const bool actor_new = s.actor() == after.actor;
    const bool system_new = s.system() == after.system;
    [&] {
        QVERIFY2(actor_new || s.actor() == before.actor, where);
        QVERIFY2(system_new || s.system() == before.system, where);
    }();
    if (QTest::currentTestFailed())
        return false;

    s.start();
    const bool mixed = actor_new != system_new;
    [&] {
        if (mixed) {
            const QStringList told = s.window.messages.filter("unterbrochen");
            QVERIFY2(!told.isEmpty(), where + ": " + s.window.messages.join('\n').toUtf8());
            QVERIFY2(told.join('\n').contains(native(s.actor_path())) &&
                         told.join('\n').contains(native(s.system_path())),
                     where + ": " + told.join('\n').toUtf8());
            const auto selected =
                std::find_if(s.window.backups.begin(), s.window.backups.end(),
                             [](const BackupEntry& entry) { return entry.selected; });
            QVERIFY2(selected != s.window.backups.end(), where);
            s.editor->restore_chosen_backup(static_cast<int>(selected - s.window.backups.begin()));
            QVERIFY2(s.actor() == before.actor, where);
            QVERIFY2(s.system() == before.system, where);
        }
        s.type("novice_0", "0.2");
        s.editor->save();
        QVERIFY2(s.editor->changed_count() == 0,
                 where + ": " + s.window.messages.join('\n').toUtf8());
        QCOMPARE(made_files(s.game.path()), QStringList());
        QCOMPARE(made_files(s.program.path()).join(" "), QString());
        QDirIterator partial(s.user_data() + "/backups", {"*.partial"}, QDir::Dirs | QDir::Hidden,
                             QDirIterator::Subdirectories);
        QVERIFY2(!partial.hasNext(), where);
        for (const BackupEntry& entry : s.window.backups)
            QVERIFY2(entry.refused.isEmpty(), where + ": " + entry.refused.toUtf8());
    }();
    return mixed;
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
    const Files after = files_of(done);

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
        mixed += verify_what_a_kill_left(s, before, after,
                                         QStringLiteral("killed at replacement %1").arg(at));
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(mixed > 0);
}

void TestOneWriter::a_save_or_restore_killed_at_any_file_change_loses_nothing_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("Save") << false;
    QTest::newRow("restore") << true;
}

// The child is killed at its first file-changing call, then in a new folder at its second, and so
// on until a run gets through: from its start-up on, through the lock, the note, the backup, the
// temporary files, the replacements and the clean-up.
void TestOneWriter::a_save_or_restore_killed_at_any_file_change_loses_nothing()
{
#ifndef KILL_AT_CALL
    QSKIP("the calls are counted by a library preloaded into the child, which needs Linux");
#else
    QFETCH(bool, restore);
    const QStringList typed{"textbox_36=80", "novice_0=0.3"};
    // A restore brings back the backup that a Save made of the files before it.
    auto set_up = [&](EditorSetup& s) {
        if (!restore)
            return;
        s.start();
        s.type("textbox_36", "80");
        s.type("novice_0", "0.3");
        s.editor->save();
        s.window.messages.clear();
    };
    Files after;
    {
        EditorSetup done(join_lines(actor_lines()), join_lines(system_lines()));
        const Files original = files_of(done);
        set_up(done);
        if (restore) {
            after = original;
        } else {
            done.start();
            done.type("textbox_36", "80");
            done.type("novice_0", "0.3");
            done.editor->save();
            after = files_of(done);
        }
    }

    int mixed = 0;
    for (int at = 1;; ++at) {
        QVERIFY2(at < 1000, "the child never got through");
        EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
        set_up(s);
        const Files before = files_of(s);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", QStringLiteral(KILL_AT_CALL));
        environment.insert("FERROWIN_KILL_AT_CALL", QString::number(at));
        // Under the sanitizers their runtime is no longer the first library loaded.
        environment.insert("ASAN_OPTIONS",
                           environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(EDITOR_AS_USER), restore
                                                        ? QStringList{"--restore", s.program.path()}
                                                        : QStringList{s.program.path()} + typed);
        QVERIFY(child.waitForFinished(60000));
        const QString killed_at = QString::fromUtf8(child.readAllStandardError()).trimmed();
        if (child.exitStatus() == QProcess::NormalExit) {
            QCOMPARE(child.exitCode(), 0);
            QVERIFY2(killed_at.isEmpty(), qPrintable(killed_at));
            // Not killed: the Save or restore got through.
            QCOMPARE(s.actor(), after.actor);
            QCOMPARE(s.system(), after.system);
            qInfo("got through after %d kills, %d of them leaving the files mixed", at - 1, mixed);
            break;
        }
        QVERIFY2(killed_at.startsWith("killed at"), qPrintable(killed_at));
        mixed += verify_what_a_kill_left(s, before, after, QString::number(at) + ": " + killed_at);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(mixed > 0);
#endif
}

QTEST_GUILESS_MAIN(TestOneWriter)
#include "test_one_writer.moc"
