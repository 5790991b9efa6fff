// Saves and restores against other writers: a second Ferrowin window on the same game folder
// (a process of its own), another program writing while a Save runs, and a Save killed halfway.

#include "editor_setup.h"
#include "platform/program_texts.h"
#include "store/save_notes.h"
#include "support/failing_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/time.h>
#endif

#include <algorithm>
#include <cerrno>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The name of the machine that other_machine() makes.
const QString far_machine = QStringLiteral("far-away-box");

// Whether a process can run here as if on another machine: a host name and a machine id of its own
// (in namespaces of its own, which root may make on Linux).
bool other_machine_possible()
{
#ifdef Q_OS_LINUX
    return QProcess::execute("unshare", {"--uts", "--mount", "true"}) == 0;
#else
    return false;
#endif
}

// The command that runs `args` as if on another machine, named far_machine: QLockFile writes that
// name and the other machine id into the locks it takes.
QStringList on_other_machine(const QStringList& args)
{
    static QTemporaryDir folder;
    const QString id = folder.path() + "/machine-id";
    if (!QFileInfo::exists(id))
        write_bytes(id, "0123456789abcdef0123456789abcdef\n");
    const QString script =
        QStringLiteral(
            "hostname %1 && for f in /etc/machine-id /var/lib/dbus/machine-id; do [ ! -e $f ] || "
            "mount --bind \"$0\" $f || exit 1; done && exec \"$@\"")
            .arg(far_machine);
    return QStringList{"--uts", "--mount", "sh", "-c", script, id} + args;
}

// Another Ferrowin window that holds the game folder's lock until end() is called, and then dies
// without releasing it; on this machine or, `elsewhere`, on another one.
class OtherWindow {
public:
    OtherWindow(const QString& user_data, const QString& game_folder, bool elsewhere = false)
    {
        const QStringList args{QStringLiteral(EDITOR_AS_USER), "--hold-lock", user_data,
                               game_folder};
        if (elsewhere)
            process_.start("unshare", on_other_machine(args));
        else
            process_.start(args[0], args.mid(1));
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

// The lock file of a game folder in the user's data folder.
QString lock_file_of(const EditorSetup& s, const QString& game_folder)
{
    return s.user_data() + "/locks/" + folder_key(game_folder) + ".lock";
}

// Sets a file's time back, as if it had last been written `minutes` ago.
void set_written_minutes_ago(const QString& path, int minutes)
{
#ifdef Q_OS_UNIX
    const qint64 then = QDateTime::currentSecsSinceEpoch() - 60LL * minutes;
    const timeval times[2] = {{static_cast<time_t>(then), 0}, {static_cast<time_t>(then), 0}};
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
#else
    Q_UNUSED(path);
    Q_UNUSED(minutes);
#endif
}

// Runs a Save of `typed` into the game folder of `s` (as its conf names it) in a process of its
// own, killed right before its first replacement after which actor.ltx holds the new values and
// system.ltx the old ones. False when no replacement leaves the files so.
bool kill_a_save_between_the_files(EditorSetup& s, const Files& before, const QStringList& typed)
{
    for (int at = 1; at < 10; ++at) {
        QProcess save;
        save.start(QStringLiteral(EDITOR_AS_USER),
                   QStringList{"--killed-at", QString::number(at), s.program.path()} + typed);
        if (!save.waitForFinished(60000) || save.exitCode() != 3)
            return false;
        if (s.actor() != before.actor && s.system() == before.system)
            return true;
        if (s.actor() != before.actor)
            return false;
    }
    return false;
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
    void a_save_killed_at_any_replacement_is_told_and_cleaned_up_data();
    void a_save_killed_at_any_replacement_is_told_and_cleaned_up();
    void a_killed_save_is_told_under_any_spelling_of_the_folder_data();
    void a_killed_save_is_told_under_any_spelling_of_the_folder();
    void nothing_is_saved_or_restored_without_the_lock_data();
    void nothing_is_saved_or_restored_without_the_lock();
    void a_lock_of_another_machine_data();
    void a_lock_of_another_machine();
    void a_lock_held_through_a_question_is_renewed();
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
                             const QString& killed_at, const QString& elsewhere = {})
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
        if (!elsewhere.isEmpty())
            QCOMPARE(made_files(elsewhere), QStringList());
        QDirIterator partial(s.user_data() + "/backups", {"*.partial"}, QDir::Dirs | QDir::Hidden,
                             QDirIterator::Subdirectories);
        QVERIFY2(!partial.hasNext(), where);
        for (const BackupEntry& entry : s.window.backups)
            QVERIFY2(entry.refused.isEmpty(), where + ": " + entry.refused.toUtf8());
    }();
    return mixed;
}

void TestOneWriter::a_save_killed_at_any_replacement_is_told_and_cleaned_up_data()
{
    QTest::addColumn<bool>("linked"); // actor.ltx is a link to a file in another folder
    QTest::newRow("the game files") << false;
#ifdef Q_OS_UNIX
    QTest::newRow("actor.ltx a link") << true;
#endif
}

// Killed right before each replacement in turn; where actor.ltx is a link, its temporary file is
// beside the link's target, and is found and removed there.
void TestOneWriter::a_save_killed_at_any_replacement_is_told_and_cleaned_up()
{
    QFETCH(bool, linked);
    QTemporaryDir mods;
    const auto link_actor = [&](EditorSetup& s) {
        if (!linked)
            return;
        const QString target =
            mods.path() + "/" + QFileInfo(s.game.path()).fileName() + "/actor.ltx";
        write_bytes(target, s.actor());
        QVERIFY(QFile::remove(s.actor_path()));
        QVERIFY(QFile::link(target, s.actor_path()));
    };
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
        link_actor(s);
        const Files before = files_of(s);
        QProcess save;
        save.start(QStringLiteral(EDITOR_AS_USER),
                   QStringList{"--killed-at", QString::number(at), s.program.path()} + typed);
        QVERIFY(save.waitForFinished(60000));
        if (save.exitCode() == 0)
            break; // no replacement left to be killed at
        QCOMPARE(save.exitCode(), 3);
        mixed += verify_what_a_kill_left(s, before, after,
                                         QStringLiteral("killed at replacement %1").arg(at),
                                         linked ? mods.path() : QString());
        QVERIFY(!linked || QFileInfo(s.actor_path()).isSymLink());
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

// ---- one name for the lock and the note ----

void TestOneWriter::a_killed_save_is_told_under_any_spelling_of_the_folder_data()
{
    QTest::addColumn<bool>("saved_through_link"); // the killed Save's folder as spelt
    QTest::addColumn<bool>("started_through_link");
    QTest::addColumn<bool>("earlier_note"); // its note as an earlier version kept it
    QTest::newRow("through a link, then by the real path") << true << false << false;
    QTest::newRow("by the real path, then through a link") << false << true << false;
    QTest::newRow("through a link both times") << true << true << false;
    QTest::newRow("earlier note, through a link, then by the real path") << true << false << true;
    QTest::newRow("earlier note, by the real path, then through a link") << false << true << true;
    QTest::newRow("earlier note, by the real path both times") << false << false << true;
}

// A Save killed between the two files, told at the next start under whichever spelling of the
// game folder it starts with, its backup offered and its temporary file removed; a note that an
// earlier version wrote (in lines, under the folder's spelling) is found and told the same way.
void TestOneWriter::a_killed_save_is_told_under_any_spelling_of_the_folder()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut on Windows, no link to a folder");
#endif
    QFETCH(bool, saved_through_link);
    QFETCH(bool, started_through_link);
    QFETCH(bool, earlier_note);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    QTemporaryDir links;
    const QString link = links.path() + "/Spiel";
    QVERIFY(QFile::link(s.game.path(), link));
    const QString saved_as = saved_through_link ? link : s.game.path();
    s.write_conf(saved_as);
    const Files before = files_of(s);
    QVERIFY(kill_a_save_between_the_files(s, before, {"textbox_36=80", "novice_0=0.3"}));
    QCOMPARE(made_files(s.game.path()).size(), 1); // system.ltx's temporary file

    const QString notes = s.user_data() + "/unfinished-saves";
    if (earlier_note) {
        const std::optional<SaveNotes::Unfinished> note =
            SaveNotes(s.user_data()).unfinished(saved_as);
        QVERIFY(note && note->temporaries);
        QVERIFY(QFile::remove(note->note));
        QByteArray text = QDir::cleanPath(saved_as).toUtf8() + "\n" +
                          note->started.toString(Qt::ISODateWithMs).toLatin1() +
                          "\nbackup: " + note->backup.toUtf8() + "\n";
        for (const SaveNotes::NotedFile& file : note->files)
            text += "file: " + file.old_hash.value_or("-") + " " + file.new_hash + " " +
                    file.path.toUtf8() + "\n";
        text += "temporary files:\n" + note->temporaries->join('\n').toUtf8() + "\n";
        const QByteArray key =
            QCryptographicHash::hash(QDir::cleanPath(saved_as).toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(16);
        write_bytes(notes + "/" + key + ".txt", text);
    }

    const QString started_as = started_through_link ? link : s.game.path();
    s.write_conf(started_as);
    s.start();
    // What it left in each file, named as the Save named them, and the temporary file removed.
    const auto quoted = [](const QString& path) {
        return QStringLiteral("\"%1\"").arg(native(path));
    };
    const QString told =
        text_of("[msg_save_was_killed]")
            .arg(started_as, quoted(saved_as + "/gamedata/config/creatures/actor.ltx"),
                 quoted(saved_as + "/gamedata/config/system.ltx"));
    QVERIFY2(s.window.messages.contains(told), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.window.messages.size(), 2);
    const auto selected = std::find_if(s.window.backups.begin(), s.window.backups.end(),
                                       [](const BackupEntry& entry) { return entry.selected; });
    QVERIFY(selected != s.window.backups.end());
    QCOMPARE(made_files(s.game.path()), QStringList());
    QVERIFY(QDir(notes).isEmpty());
    s.editor->restore_chosen_backup(static_cast<int>(selected - s.window.backups.begin()));
    QCOMPARE(s.actor(), before.actor);
    QCOMPARE(s.system(), before.system);
}

// ---- no Save without the lock ----

void TestOneWriter::nothing_is_saved_or_restored_without_the_lock_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("restore");
    for (const bool restore : {false, true}) {
        const char* command = restore ? "restore" : "Save";
        QTest::addRow("%s, a file in place of the locks folder", command) << "locks" << restore;
        QTest::addRow("%s, no rights in the locks folder", command) << "rights" << restore;
    }
    QTest::newRow("Save, a file in place of the user data folder") << "user data" << false;
}

// Where no lock can be made, two windows could write into one folder at once, and one could take
// the other's backup in progress for a leftover: a Save or a restore is refused, naming the locks
// folder and the reason, and writes nothing.
void TestOneWriter::nothing_is_saved_or_restored_without_the_lock()
{
    QFETCH(QString, blocked);
    QFETCH(bool, restore);
    if (blocked == "rights" && !can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save(); // a backup to restore
    QCOMPARE(s.editor->changed_count(), 0);
    const QString locks = s.user_data() + "/locks";
    QVERIFY(QDir(locks).removeRecursively());
    Failure failure{.code = FailureCode::no_lock, .path = native(locks)};
    if (blocked == "locks") {
        write_bytes(locks, "in the way");
        failure.reason = text_of("[reason_file_in_the_way]");
    } else if (blocked == "user data") {
        QVERIFY(QDir(s.user_data()).removeRecursively());
        write_bytes(s.user_data(), "in the way");
        failure.reason = text_of("[reason_file_in_the_way]");
    } else {
        // The user's own folders, but a locks folder they may not write.
        QVERIFY(QDir().mkpath(locks));
        give_tree(s.program.path());
        give_tree(s.game.path());
        give(locks, false, 0755);
        failure.reason = system_reason(EACCES);
    }
    const Files before = files_of(s);
    const QStringList backups = s.backups();
    const QString expected = describe(failure);

    QStringList messages;
    if (blocked == "rights") {
        const QStringList out =
            run_editor_as_nobody(restore ? QStringList{"--restore", s.program.path()}
                                         : QStringList{s.program.path(), "novice_1=0.35"});
        for (const QString& line : out.filter(QRegularExpression("^message: ")))
            messages << line.mid(9);
        QVERIFY2(out.contains(restore ? "changed: 0" : "changed: 1"), qPrintable(out.join('\n')));
    } else if (restore) {
        s.editor->restore_backup();
        QCOMPARE(s.window.backups.size(), size_t(1));
        s.editor->restore_chosen_backup(0);
        messages = s.window.messages;
    } else {
        s.type("novice_1", "0.35");
        s.editor->save();
        messages = s.window.messages;
        QCOMPARE(s.editor->changed_count(), 1);
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(expected), qPrintable(messages[0] + "\n" + expected));
    VERIFY_UNTOUCHED(s, before);
    if (blocked != "user data")
        QCOMPARE(s.backups(), backups);
#else
    Q_UNUSED(restore);
    QSKIP("the locks folder is made unusable with POSIX rights");
#endif
}

// ---- locks of other machines ----

void TestOneWriter::a_lock_of_another_machine_data()
{
    QTest::addColumn<bool>("elsewhere");    // the holder runs on another machine
    QTest::addColumn<bool>("holder_ended"); // and ended without releasing its lock
    QTest::addColumn<int>("minutes");       // since the lock was last renewed
    QTest::addColumn<bool>("taken_over");
    QTest::newRow("another machine, saving now") << true << false << 0 << false;
    QTest::newRow("another machine, ended 9 minutes ago") << true << true << 9 << false;
    QTest::newRow("another machine, ended 11 minutes ago") << true << true << 11 << true;
    QTest::newRow("this machine, saving for two hours") << false << false << 120 << false;
    QTest::newRow("this machine, ended") << false << true << 0 << true;
}

// A home folder shared over the network: a lock of a Ferrowin on another machine is named with
// that machine and the lock file; one that has not been renewed for ten minutes is taken over. A
// lock of a live window on this machine is never taken, however old.
void TestOneWriter::a_lock_of_another_machine()
{
    QFETCH(bool, elsewhere);
    QFETCH(bool, holder_ended);
    QFETCH(int, minutes);
    QFETCH(bool, taken_over);
    if (elsewhere && !other_machine_possible())
        QSKIP("no process can run as if on another machine here");
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    const Files before = files_of(s);
    OtherWindow other(s.user_data(), s.game.path(), elsewhere);
    QVERIFY(other.holds_lock());
    if (holder_ended)
        other.end();
    const QString lock = lock_file_of(s, s.game.path());
    set_written_minutes_ago(lock, minutes);

    s.editor->save();
    if (taken_over) {
        QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
        QCOMPARE(s.editor->changed_count(), 0);
        QVERIFY(s.actor() != before.actor);
        return;
    }
    const Failure busy =
        elsewhere ? Failure{.code = FailureCode::folder_busy_elsewhere,
                            .path = native(s.game.path()),
                            .args = {far_machine, native(lock)}}
                  : Failure{.code = FailureCode::folder_busy, .path = native(s.game.path())};
    QCOMPARE(s.window.messages, QStringList{text_of("[msg_nothing_saved]").arg(describe(busy))});
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(s.editor->changed_count(), 1);
}

// While a question of the Save is open, the window renews its lock, so that a program on another
// machine never takes it for abandoned.
void TestOneWriter::a_lock_held_through_a_question_is_renewed()
{
    if (!other_machine_possible())
        QSKIP("no process can run as if on another machine here");
    const int renewal = RenewedLock::renewal_ms;
    const auto restore = qScopeGuard([renewal] { RenewedLock::renewal_ms = renewal; });
    RenewedLock::renewal_ms = 100;
    Race race;
    race.s.type("textbox_38", "3");
    race.write_actor_meanwhile(replaced(actor_lines(), sprint_line, {sprint_line_with("2.9")}));
    race.s.window.answers = {true};
    const QString lock = lock_file_of(race.s, race.s.game.path());
    qint64 age_after = -1;
    bool taken_elsewhere = true;
    race.s.window.while_asking = [&] {
        set_written_minutes_ago(lock, 11);
        // The question is open: the window's event loop runs.
        QTest::qWait(500);
        age_after = QFileInfo(lock).lastModified().secsTo(QDateTime::currentDateTime());
        OtherWindow other(race.s.user_data(), race.s.game.path(), true);
        taken_elsewhere = other.holds_lock();
    };
    race.s.editor->save();
    QCOMPARE(race.s.window.questions.size(), 1);
    QVERIFY2(age_after >= 0 && age_after < 60, qPrintable(QString::number(age_after)));
    QVERIFY(!taken_elsewhere);
    QCOMPARE(race.s.editor->changed_count(), 0);
}

QTEST_GUILESS_MAIN(TestOneWriter)
#include "test_one_writer.moc"
