// The command line, run as a child process the way a script runs it: its exit status, what it
// prints and which files it writes, for each kind of request and each kind of bad input.

#include "core/start_up.h"
#include "editor_setup.h"
#include "platform/program_texts.h"
#include "store/save_notes.h"
#include "support/export_targets.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The exit of a program that did not end by itself (as Qt's start of a window on a platform
// that does not exist).
constexpr int crashed = -2;

struct Run {
    int exit = -1;
    QStringList out; // the lines printed
    QStringList err;
};

QStringList lines_of(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every file below a folder with its bytes, to tell that nothing was written or made there.
QMap<QString, QByteArray> tree_of(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, QFileInfo(path).isFile() ? read_bytes(path) : QByteArray());
    }
    return files;
}

// A program folder holding the program, its languages and a conf naming the game folder; a game
// folder of the made-up files; and a home of its own for the user's folders (the backups).
struct Installed {
    QTemporaryDir program;
    QTemporaryDir game;
    QTemporaryDir home;

    QStringList environment_added; // NAME=value, for the program's environment

    // `language` is conf's language line; without one there is no conf at all.
    explicit Installed(const char* language = "0",
                       const QByteArray& system = join_lines(system_lines()))
    {
        const QString copy = program.path() + "/ferrowin";
        QVERIFY(QFile::copy(QStringLiteral(FERROWIN_PROGRAM), copy));
        QVERIFY(
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        copy_languages(program.path());
        write_bytes(game.path() + "/bin/XR_3DA.exe", {});
        write_bytes(actor_path(), join_lines(actor_lines()));
        write_bytes(game.path() + "/gamedata/config/system.ltx", system);
        if (language)
            write_conf(game.path(), language);
    }
    void write_conf(const QString& folder, const char* language = "0")
    {
        write_bytes(program.path() + "/conf",
                    crlf({"{general options}", "[game_folder]", folder.toLocal8Bit().constData(),
                          "[language]", language}));
    }
    QString actor_path() const { return game.path() + "/gamedata/config/creatures/actor.ltx"; }
    QString file(const QString& name) const { return home.path() + "/" + name; }
    QStringList backups() const { return backup_folders(home.path() + "/data/Ferrowin/Ferrowin"); }
    QString recent_folders() const
    {
        return home.path() + "/config/Ferrowin/Ferrowin/recent_folders";
    }

    // The user's data folder, as the program finds it from the environment run() gives it.
    QString user_data() const { return home.path() + "/data/Ferrowin/Ferrowin"; }
    // The folders a window of the program finds in that environment.
    EditorFolders folders() const
    {
        return {program.path(), home.path() + "/config/Ferrowin/Ferrowin", user_data()};
    }

    // `killed_at`: the program is killed right before its n-th file-changing call (0: never);
    // its exit is -1 then.
    Run run(const QStringList& args, int killed_at = 0) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef KILL_AT_CALL
        if (killed_at > 0) {
            environment.insert("LD_PRELOAD", QStringLiteral(KILL_AT_CALL));
            environment.insert("FERROWIN_KILL_AT_CALL", QString::number(killed_at));
            environment.insert("ASAN_OPTIONS",
                               environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        }
#else
        Q_UNUSED(killed_at);
#endif
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        // No display, and a platform that does not exist: a window would fail to start.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "no-such-platform");
        for (const QString& added : environment_added)
            environment.insert(added.section('=', 0, 0), added.section('=', 1));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.start(program.path() + "/ferrowin", args);
        Run result;
        if (!process.waitForFinished(120000))
            return result;
        if (process.exitStatus() != QProcess::NormalExit) {
            result.exit = crashed;
            result.err = lines_of(process.readAllStandardError());
            return result;
        }
        result.exit = process.exitCode();
        result.out = lines_of(process.readAllStandardOutput());
        result.err = lines_of(process.readAllStandardError());
        return result;
    }
};

// What the command line says where the window would ask.
const QString would_ask = QString::fromUtf8("Hier würde das Fenster fragen");

#define VERIFY_RUN(condition, run)                                                                 \
    QVERIFY2(condition, qPrintable(QStringLiteral("exit %1\nout: %2\nerr: %3")                     \
                                       .arg((run).exit)                                            \
                                       .arg((run).out.join('\n'), (run).err.join('\n'))))

// The files below `folder` that a killed run may leave and that must not stay: temporary files,
// notes, their locks and unfinished backups.
QStringList leftovers(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name.contains(".ferrowin-") || name.endsWith(".partial") ||
            path.contains("/unfinished-saves/") || name.startsWith("export-"))
            found << path;
    }
    return found;
}

// A window Save of `installed`'s game folder, in the same user data folder as the command line's,
// killed right before a replacement until the files are as `mixed` says (actor.ltx new and
// system.ltx old, or both old with the Save's note written): whether that came about.
bool kill_a_window_save(const Installed& installed, bool mixed)
{
    QDir().mkpath(installed.user_data());
    if (!QFile::link(installed.user_data(), installed.program.path() + "/user-data"))
        return false;
    const QByteArray actor = read_bytes(installed.actor_path());
    const QByteArray system = read_bytes(installed.game.path() + "/gamedata/config/system.ltx");
    // Each run's first replacement is its actor.ltx, its second its system.ltx, once the first
    // backup (whose mark is replaced too) is made.
    for (int run = 0; run < 5; ++run) {
        QProcess save;
        save.start(QStringLiteral(EDITOR_AS_USER),
                   {"--killed-at", mixed ? "2" : "1", installed.program.path(), "textbox_36=80"});
        if (!save.waitForFinished(60000) || save.exitCode() != 3)
            return false;
        const bool actor_new = read_bytes(installed.actor_path()) != actor;
        const bool system_new =
            read_bytes(installed.game.path() + "/gamedata/config/system.ltx") != system;
        const std::optional<SaveNotes::Unfinished> note =
            SaveNotes(installed.user_data()).unfinished(installed.game.path());
        if (mixed ? actor_new && !system_new : !actor_new && note && !note->files.empty())
            return true;
        if (actor_new || system_new)
            return false;
    }
    return false;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void help_and_version();
    void wrong_command_line_data();
    void wrong_command_line();
    void export_writes_the_values_file();
    void export_writes_only_where_it_may_data();
    void export_writes_only_where_it_may();
    void import_prints_what_would_change();
    void import_with_save_writes_only_those_values();
    void import_of_the_same_values_changes_nothing();
    void bad_input_data();
    void bad_input();
    void speaks_the_window_language_data();
    void the_preview_is_what_the_save_writes_data();
    void the_preview_is_what_the_save_writes();
    void multipliers_whatever_the_view();
    void unusual_values_need_accept_unusual_data();
    void unusual_values_need_accept_unusual();
    void a_loaded_unusual_value_asks_nothing();
    void speaks_the_window_language();
    void qt_options_data();
    void qt_options();
    void a_folder_without_the_game_is_refused_data();
    void a_folder_without_the_game_is_refused();
    void a_killed_window_save_is_left_to_the_window_data();
    void a_killed_window_save_is_left_to_the_window();
    void killed_at_any_file_change_it_leaves_nothing_for_good_data();
    void killed_at_any_file_change_it_leaves_nothing_for_good();
};

namespace {

// A text's words before its first placeholder, as the program's table has them: the language
// applied (English, for messages) or the built-in German.
QString lead_of(const QString& text)
{
    return text.left(text.indexOf(QLatin1String("%1")));
}

} // namespace

void TestCommandLine::initTestCase()
{
#ifdef Q_OS_WIN
    // Under Wine the console program's output goes through the console's code page with CR LF,
    // and its folders are the Windows profile's; these cases are written for the Linux program.
    QSKIP("the command line's output and folders are checked on Linux");
#endif
}

void TestCommandLine::help_and_version()
{
    Installed installed;
    const Run help = installed.run({"--help"});
    VERIFY_RUN(help.exit == 0 && help.err.isEmpty(), help);
    VERIFY_RUN(help.out.join('\n').contains("ferrowin --export FILE [--game DIR]"), help);
    VERIFY_RUN(help.out.join('\n').contains(
                   "ferrowin --import FILE [--game DIR] [--save [--accept-unusual]]"),
               help);
    VERIFY_RUN(help.out.join('\n').contains("--accept-unusual: "), help);
    const Run version = installed.run({"--version"});
    VERIFY_RUN(version.exit == 0 && version.out.size() == 1, version);
    VERIFY_RUN(version.out[0].startsWith("Ferrowin 2."), version);
}

void TestCommandLine::wrong_command_line_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{"--game", "."};
    QTest::newRow("a file missing") << QStringList{"--export"};
    QTest::newRow("an option for a file") << QStringList{"--import", "--save"};
    QTest::newRow("both commands") << QStringList{"--export", "a", "--import", "b"};
    QTest::newRow("save without import") << QStringList{"--export", "a", "--save"};
    QTest::newRow("an unknown option") << QStringList{"--import", "a", "--force"};
    QTest::newRow("a command twice") << QStringList{"--export", "a", "--export=b"};
    QTest::newRow("a misspelt option") << QStringList{"--exprot", "values.ltx"};
    QTest::newRow("a lone file name") << QStringList{"values.ltx"};
    QTest::newRow("a short option") << QStringList{"-x"};
    QTest::newRow("an unknown option beside Qt's")
        << QStringList{"-style", "fusion", "--game=.", "-session"};
    QTest::newRow("accept-unusual without save")
        << QStringList{"--import", "a", "--accept-unusual"};
    QTest::newRow("accept-unusual twice")
        << QStringList{"--import", "a", "--save", "--accept-unusual", "--accept-unusual"};
}

void TestCommandLine::wrong_command_line()
{
    QFETCH(QStringList, args);
    Installed installed;
    const auto before = tree_of(installed.game.path());
    const Run run = installed.run(args);
    // What is wrong, then the usage, as --help prints it; no window was tried.
    VERIFY_RUN(run.exit == 2 && run.out.isEmpty(), run);
    VERIFY_RUN(run.err.value(0).startsWith(lead_of(built_in_text_of("[cli_wrong_usage]"))), run);
    QCOMPARE(run.err.mid(1), installed.run({"--help"}).out);
    QCOMPARE(tree_of(installed.game.path()), before);
    QVERIFY(tree_of(installed.home.path()).isEmpty());
}

void TestCommandLine::export_writes_the_values_file()
{
    Installed installed;
    const auto before = tree_of(installed.game.path());
    // The game folder of conf, or the one given.
    for (const QStringList& game : {QStringList(), QStringList{"--game", installed.game.path()}}) {
        QFile::remove(installed.file("values.ltx"));
        const Run run = installed.run(QStringList{"--export", "values.ltx"} + game);
        VERIFY_RUN(run.exit == 0 && run.err.isEmpty() && run.out.size() == 1, run);
        VERIFY_RUN(run.out[0].contains(installed.file("values.ltx")), run);
        // No file but the values file: the recent folders neither.
        QCOMPARE(tree_of(installed.home.path()).keys(), QStringList{installed.file("values.ltx")});
        const QByteArray bytes = read_bytes(installed.file("values.ltx"));
        QVERIFY(bytes.contains("\r\n[actor_immunities_gd_master]\r\nburn_immunity = 1.0\r\n"));
        QVERIFY(bytes.contains("\r\n[actor_condition]\r\nradiation_v = -0.004\r\n"));
    }
    QCOMPARE(tree_of(installed.game.path()), before);
    QVERIFY(installed.backups().isEmpty());
}

void TestCommandLine::export_writes_only_where_it_may_data()
{
    add_export_target_rows();
}

void TestCommandLine::export_writes_only_where_it_may()
{
    QFETCH(QString, kind);
    Installed installed("1"); // in English, as this test's texts are
    const QString user_folder = "/Ferrowin/Ferrowin";
    const ExportTarget target = make_export_target(
        kind, {installed.game.path(), installed.program.path(),
               installed.home.path() + "/data" + user_folder,
               installed.home.path() + "/config" + user_folder, installed.file("elsewhere")});
    const QByteArray actor = read_bytes(installed.actor_path());
    const QStringList before = disk_states(target.watched);

    const Run run = installed.run({"--export", target.path});
    if (target.reason.isEmpty()) {
        // A file that is there is replaced without a question, as cp does.
        VERIFY_RUN(run.exit == 0 && run.err.isEmpty() && run.out.size() == 1, run);
        QVERIFY(read_bytes(target.path).contains("\r\n[actor]\r\nmax_item_mass = 55\r\n"));
    } else {
        // One line that names the path as given, made absolute, and why.
        const QString path = native(QFileInfo(target.path).absoluteFilePath());
        VERIFY_RUN(run.exit == 1 && run.out.isEmpty(), run);
        QCOMPARE(run.err, QStringList{export_refused_message(path, target.reason)});
        QCOMPARE(disk_states(target.watched), before);
    }
    QCOMPARE(read_bytes(installed.actor_path()), actor);
    QVERIFY(installed.backups().isEmpty());
}

void TestCommandLine::import_prints_what_would_change()
{
    Installed installed;
    write_bytes(installed.file("mine.ltx"),
                crlf({"[actor_immunities_gd_novice]", "burn_immunity = 0.3", "[actor]",
                      "max_item_mass = 80", "sprint_koef = 2.6"}));
    const auto before = tree_of(installed.game.path());
    const Run run = installed.run({"--import", "mine.ltx", "--game", installed.game.path()});
    VERIFY_RUN(run.exit == 0, run);
    // Every line a Save would change, with its file.
    QCOMPARE(run.out, (QStringList{QString::fromUtf8("Novice – Feuer (actor.ltx): 0.4 -> 0.3"),
                                   "Max. Tragegewicht (in kg) (actor.ltx): 55 -> 80",
                                   "Max. Tragegewicht (in kg) (system.ltx): 55 -> 80"}));
    QCOMPARE(tree_of(installed.game.path()), before);
    QCOMPARE(tree_of(installed.home.path()).keys(), QStringList{installed.file("mine.ltx")});
}

void TestCommandLine::import_with_save_writes_only_those_values()
{
    Installed installed;
    write_bytes(installed.file("mine.ltx"),
                crlf({"[actor_immunities_gd_novice]", "burn_immunity = 0.3", "[actor]",
                      "max_item_mass = 80"}));
    const QByteArray actor = read_bytes(installed.actor_path());
    // The recent folders as the window left them, as many as it keeps.
    QStringList recent;
    for (int i = 0; i < RecentFolders::kept; ++i)
        recent << installed.file(QStringLiteral("other-%1").arg(i));
    write_bytes(installed.recent_folders(), (recent.join('\n') + '\n').toUtf8());
    const Run run = installed.run({"--import", "mine.ltx", "--save"});
    VERIFY_RUN(run.exit == 0 && run.out.size() == 4, run);
    // The folder saved into goes first, the others stay as far as the list reaches.
    RecentFolders after(installed.folders().user_config_folder);
    after.read();
    QCOMPARE(after.folders(),
             QStringList{installed.game.path()} + recent.mid(0, RecentFolders::kept - 1));
    QList<QByteArray> lines =
        replaced(actor_lines(), "burn_immunity          = 0.4", {"burn_immunity          = 0.3"});
    lines = replaced(lines,
                     "max_item_mass       = 55           ; Tragegrenze, dar\xFC"
                     "ber wird es anstrengend",
                     {"max_item_mass       = 80           ; Tragegrenze, dar\xFC"
                      "ber wird es anstrengend"});
    QCOMPARE(read_bytes(installed.actor_path()), join_lines(lines));
    QCOMPARE(read_bytes(installed.game.path() + "/gamedata/config/system.ltx"),
             join_lines(replaced(system_lines(), "max_weight          = 55",
                                 {"max_weight          = 80"})));
    // The files as they were are kept, as by the window's Save.
    QCOMPARE(installed.backups().size(), 1);
    QCOMPARE(read_bytes(installed.backups()[0] + "/actor.ltx"), actor);
}

void TestCommandLine::import_of_the_same_values_changes_nothing()
{
    Installed installed;
    write_bytes(installed.file("same.ltx"), crlf({"[actor]", "sprint_koef = 2.6"}));
    const auto before = tree_of(installed.game.path());
    const Run run = installed.run({"--import", "same.ltx", "--save"});
    VERIFY_RUN(run.exit == 0 && run.err.contains(QString::fromUtf8("Kein Wert würde sich ändern.")),
               run);
    QCOMPARE(tree_of(installed.game.path()), before);
    QVERIFY(installed.backups().isEmpty());
}

void TestCommandLine::bad_input_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named"); // what the one line names
    QTest::newRow("no such file") << "missing"
                                  << "gone.ltx";
    QTest::newRow("an empty file") << "empty"
                                   << "in.ltx";
    QTest::newRow("a file over 64 MiB") << "large"
                                        << "in.ltx";
#ifdef Q_OS_UNIX
    QTest::newRow("a pipe") << "pipe"
                            << "in.ltx";
#endif
    QTest::newRow("a file in UTF-16") << "utf16"
                                      << "UTF-16";
    QTest::newRow("no game folder") << "no game folder"
                                    << "--game";
    QTest::newRow("a game folder that is none") << "not a folder"
                                                << "nowhere";
    QTest::newRow("a game file missing") << "no system.ltx"
                                         << "system.ltx";
}

void TestCommandLine::bad_input()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    Installed installed;
    const QString in = installed.file("in.ltx");
    QStringList args{"--import", in, "--save"};
    if (kind == "missing")
        args[1] = installed.file("gone.ltx");
    else if (kind == "empty")
        write_bytes(in, {});
    else if (kind == "utf16")
        write_bytes(in, QByteArray("\xFF\xFE[\0a\0c\0t\0o\0r\0]\0", 16));
    else if (kind == "large") {
        write_bytes(in, crlf({"[actor]", "sprint_koef = 3"}));
        QFile file(in);
        QVERIFY(file.resize(64 * 1024 * 1024 + 1));
    }
#ifdef Q_OS_UNIX
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
#endif
    else {
        write_bytes(in, crlf({"[actor]", "sprint_koef = 3"}));
        if (kind == "no game folder")
            installed.write_conf(QString());
        else if (kind == "not a folder")
            args << "--game" << installed.file("nowhere");
        else
            QVERIFY(QFile::remove(installed.game.path() + "/gamedata/config/system.ltx"));
    }
    const auto before = tree_of(installed.game.path());
    const Run run = installed.run(args);
    VERIFY_RUN(run.exit == 1 && run.out.isEmpty() && run.err.size() == 1, run);
    VERIFY_RUN(run.err[0].contains(named), run);
    QCOMPARE(tree_of(installed.game.path()), before);
    QVERIFY(installed.backups().isEmpty());
}

// The preview names each line a --save changes, from the plan the Save writes by; the carry limit
// the files disagree on is written only where the values file brings another value than
// actor.ltx's, and then into both files.
void TestCommandLine::the_preview_is_what_the_save_writes_data()
{
    QTest::addColumn<QByteArray>("weight");   // system.ltx's max_weight; actor.ltx has 55
    QTest::addColumn<QByteArray>("imported"); // the values file's [actor] line
    QTest::addColumn<QStringList>("preview");
    QTest::addColumn<QByteArray>("actor_after"); // max_item_mass
    QTest::addColumn<QByteArray>("system_after");

    const QString mass = QStringLiteral("Max. Tragegewicht (in kg) (%1): %2 -> %3");
    QTest::newRow("the files agree")
        << QByteArray("55") << QByteArray("max_item_mass = 80")
        << QStringList{mass.arg("actor.ltx", "55", "80"), mass.arg("system.ltx", "55", "80")}
        << QByteArray("80") << QByteArray("80");
    QTest::newRow("the files disagree, actor.ltx's value imported")
        << QByteArray("88") << QByteArray("max_item_mass = 55") << QStringList{} << QByteArray("55")
        << QByteArray("88");
    QTest::newRow("the files disagree, system.ltx's value imported")
        << QByteArray("88") << QByteArray("max_item_mass = 88")
        << QStringList{mass.arg("actor.ltx", "55", "88")} << QByteArray("88") << QByteArray("88");
    QTest::newRow("the files disagree, another value imported")
        << QByteArray("88") << QByteArray("max_item_mass = 60")
        << QStringList{mass.arg("actor.ltx", "55", "60"), mass.arg("system.ltx", "88", "60")}
        << QByteArray("60") << QByteArray("60");
    QTest::newRow("the files disagree, another field imported")
        << QByteArray("88") << QByteArray("sprint_koef = 3")
        << QStringList{"Sprintgeschwindigkeit (actor.ltx): 2.6 -> 3"} << QByteArray("55")
        << QByteArray("88");
}

void TestCommandLine::the_preview_is_what_the_save_writes()
{
    QFETCH(QByteArray, weight);
    QFETCH(QByteArray, imported);
    QFETCH(QStringList, preview);
    QFETCH(QByteArray, actor_after);
    QFETCH(QByteArray, system_after);
    Installed installed("0", join_lines(replaced(system_lines(), "max_weight          = 55",
                                                 {"max_weight          = " + weight})));
    write_bytes(installed.file("mine.ltx"), crlf({"[actor]", imported.constData()}));
    const auto before = tree_of(installed.game.path());

    const Run shown = installed.run({"--import", "mine.ltx"});
    VERIFY_RUN(shown.exit == 0, shown);
    QCOMPARE(shown.out, preview);
    QCOMPARE(shown.err.contains(QString::fromUtf8("Kein Wert würde sich ändern.")),
             preview.isEmpty());
    QCOMPARE(tree_of(installed.game.path()), before);

    const Run saved = installed.run({"--import", "mine.ltx", "--save"});
    VERIFY_RUN(saved.exit == 0, saved);
    QCOMPARE(saved.out.mid(0, preview.size()), preview);
    const QByteArray actor = read_bytes(installed.actor_path());
    const QByteArray system = read_bytes(installed.game.path() + "/gamedata/config/system.ltx");
    VERIFY_RUN(actor.contains("\r\nmax_item_mass       = " + actor_after + " "), saved);
    VERIFY_RUN(system.contains("\r\nmax_weight          = " + system_after + "\r\n"), saved);
    QCOMPARE(installed.backups().size(), preview.isEmpty() ? 0 : 1);
}

// The window's view is the window's: the command line reads and writes multipliers whatever the
// user's settings say.
void TestCommandLine::multipliers_whatever_the_view()
{
    Installed installed;
    write_bytes(installed.home.path() + "/config/Ferrowin/Ferrowin/settings", "view=percent\n");
    write_bytes(installed.file("mine.ltx"),
                crlf({"[actor_immunities_gd_novice]", "burn_immunity = 0.25"}));
    const Run run = installed.run({"--import", "mine.ltx", "--save"});
    VERIFY_RUN(run.exit == 0, run);
    VERIFY_RUN(run.out.value(0) == QString::fromUtf8("Novice – Feuer (actor.ltx): 0.4 -> 0.25"),
               run);
    QCOMPARE(read_bytes(installed.actor_path()),
             join_lines(replaced(actor_lines(), "burn_immunity          = 0.4",
                                 {"burn_immunity          = 0.25"})));
    const Run exported = installed.run({"--export", "values.ltx"});
    VERIFY_RUN(exported.exit == 0, exported);
    QVERIFY(read_bytes(installed.file("values.ltx"))
                .contains("\r\n[actor_immunities_gd_novice]\r\nburn_immunity = 0.25\r\n"));
    QCOMPARE(read_bytes(installed.home.path() + "/config/Ferrowin/Ferrowin/settings"),
             QByteArray("view=percent\n"));
}

// A changed value outside its usual range is what the window would ask about: nothing is written
// unless --accept-unusual says to. One the files hold already is no question.
void TestCommandLine::unusual_values_need_accept_unusual_data()
{
    QTest::addColumn<QByteArrayList>("imported");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("named"); // in the question; empty: nothing asked

    const QByteArrayList burn{"[actor_immunities_gd_novice]", "burn_immunity = 40"};
    const QString burn_named = QString::fromUtf8("Novice – Feuer: 40 (üblich: 0 bis 2)");
    const QByteArrayList sprint{"[actor]", "sprint_koef = -1"};
    const QString sprint_named = QStringLiteral("Sprintgeschwindigkeit: -1 (üblich: 0 oder mehr)");
    QTest::newRow("an immunity") << burn << false << QStringList{burn_named};
    QTest::newRow("an immunity, accepted") << burn << true << QStringList{};
    QTest::newRow("a speed") << sprint << false << QStringList{sprint_named};
    QTest::newRow("both") << burn + sprint << false << QStringList{burn_named, sprint_named};
    QTest::newRow("both, accepted") << burn + sprint << true << QStringList{};
    QTest::newRow("a usual value")
        << QByteArrayList{"[actor]", "sprint_koef = 0"} << false << QStringList{};
}

void TestCommandLine::unusual_values_need_accept_unusual()
{
    QFETCH(QByteArrayList, imported);
    QFETCH(bool, accepted);
    QFETCH(QStringList, named);
    Installed installed;
    write_bytes(installed.file("mine.ltx"), imported.join("\r\n") + "\r\n");
    const auto before = tree_of(installed.game.path());
    QStringList args{"--import", "mine.ltx", "--save"};
    if (accepted)
        args << "--accept-unusual";
    const Run run = installed.run(args);
    if (!named.isEmpty()) {
        VERIFY_RUN(run.exit == 1, run);
        const QString told = run.err.join('\n');
        for (const QString& name : named)
            VERIFY_RUN(told.contains(name), run);
        VERIFY_RUN(told.contains(would_ask), run);
        QCOMPARE(tree_of(installed.game.path()), before);
        QVERIFY(installed.backups().isEmpty());
        return;
    }
    VERIFY_RUN(run.exit == 0 && !run.err.join('\n').contains(would_ask), run);
    QCOMPARE(installed.backups().size(), 1);
    // Everything the file holds is in the game files now.
    const Run again = installed.run({"--import", "mine.ltx"});
    VERIFY_RUN(again.exit == 0 && again.out.isEmpty(), again);
    VERIFY_RUN(again.err.contains(QString::fromUtf8("Kein Wert würde sich ändern.")), again);
}

// A value the files hold already outside its usual range is marked in the window, never asked
// about: a Save of other values goes through.
void TestCommandLine::a_loaded_unusual_value_asks_nothing()
{
    Installed installed;
    write_bytes(installed.actor_path(),
                join_lines(replaced(actor_lines(), "burn_immunity          = 0.4",
                                    {"burn_immunity          = 3"})));
    write_bytes(installed.file("mine.ltx"), crlf({"[actor]", "sprint_koef = 3"}));
    const Run run = installed.run({"--import", "mine.ltx", "--save"});
    VERIFY_RUN(run.exit == 0 && !run.err.join('\n').contains(would_ask), run);
    QVERIFY(read_bytes(installed.actor_path()).contains("burn_immunity          = 3\r\n"));
    QVERIFY(read_bytes(installed.actor_path()).contains("sprint_koef         = 3 "));
}

void TestCommandLine::speaks_the_window_language_data()
{
    QTest::addColumn<QString>("conf");      // conf's language line: "none" for no conf at all
    QTest::addColumn<QString>("languages"); // the system's UI languages
    QTest::addColumn<bool>("english");
    QTest::newRow("conf names English") << "1"
                                        << "de" << true;
    QTest::newRow("conf names German") << "0"
                                       << "en_GB" << false;
    QTest::newRow("no conf, a German system") << "none"
                                              << "de_AT:de" << false;
    QTest::newRow("no conf, an English system") << "none"
                                                << "en_GB" << true;
    QTest::newRow("no conf, a language without a file") << "none"
                                                        << "fr_FR:fr" << true;
    QTest::newRow("conf without a language line") << "no line"
                                                  << "de" << false;
    QTest::newRow("conf with an empty language") << ""
                                                 << "pt_BR" << true;
    QTest::newRow("conf with a blank language") << "  "
                                                << "de_DE" << false;
}

void TestCommandLine::speaks_the_window_language()
{
    QFETCH(QString, conf);
    QFETCH(QString, languages);
    QFETCH(bool, english);
    Installed installed(nullptr);
    if (conf == "no line")
        write_bytes(installed.program.path() + "/conf",
                    crlf({"{general options}", "[game_folder]",
                          installed.game.path().toLocal8Bit().constData()}));
    else if (conf != "none")
        installed.write_conf(installed.game.path(), conf.toLatin1().constData());
    installed.environment_added << "LANGUAGE=" + languages << "LC_MESSAGES=C";
    // The messages' own words: English as the tests apply it, or the built-in German.
    const auto lead = [english](TextKey key) {
        return lead_of(english ? text_of(key) : built_in_text_of(key));
    };
    const Run wrong = installed.run({"--export"});
    VERIFY_RUN(wrong.exit == 2 && wrong.err.value(0).startsWith(lead("[cli_wrong_usage]")), wrong);
    const Run missing = installed.run({"--import", "gone.ltx", "--game", installed.game.path()});
    VERIFY_RUN(missing.exit == 1 && missing.err.size() == 1, missing);
    VERIFY_RUN(missing.err[0].startsWith(lead("[msg_values_not_taken]")), missing);
    // Only the command line's own reading: conf stays as it was, or missing.
    QCOMPARE(QFileInfo::exists(installed.program.path() + "/conf"), conf != "none");
}

void TestCommandLine::qt_options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("window");
    // As a desktop restores a program: Qt's options with their values are the window's.
    QTest::newRow("a restored session")
        << QStringList{"-session", "restored-1", "-style", "fusion"} << true;
    QTest::newRow("an option with its value in it")
        << QStringList{"--platform=no-such-platform"} << true;
    QTest::newRow("Qt's options beside a command")
        << QStringList{"-style=fusion", "--version", "-session", "restored-1"} << false;
}

void TestCommandLine::qt_options()
{
    QFETCH(QStringList, args);
    QFETCH(bool, window);
    Installed installed;
    const Run run = installed.run(args);
    if (window) {
        // The window was started: Qt itself stops it, on the platform that does not exist.
        VERIFY_RUN(run.exit == crashed && run.err.join('\n').contains("no-such-platform"), run);
    } else {
        VERIFY_RUN(run.exit == 0 && run.out.value(0).startsWith("Ferrowin 2."), run);
    }
}

void TestCommandLine::a_folder_without_the_game_is_refused_data()
{
    QTest::addColumn<QString>("folder"); // below the game folder, or "other" for one elsewhere
    QTest::newRow("a folder elsewhere") << "other";
    QTest::newRow("the game's bin") << "bin";
    QTest::newRow("deeper inside the game") << "gamedata/config";
}

void TestCommandLine::a_folder_without_the_game_is_refused()
{
    QFETCH(QString, folder);
    Installed installed;
    write_bytes(installed.file("mine.ltx"), crlf({"[actor]", "sprint_koef = 3"}));
    const QString given =
        folder == "other" ? installed.file("other") : installed.game.filePath(folder);
    QVERIFY(QDir().mkpath(given));
    const auto before = tree_of(installed.game.path());
    const Run run = installed.run({"--import", "mine.ltx", "--game", given, "--save"});
    // The folder dialog's message, in conf's language (the built-in German).
    VERIFY_RUN(run.exit == 1 && run.out.isEmpty(), run);
    QCOMPARE(run.err, QStringList{folder_refusal(FolderCheck::no_executable,
                                                 QDir::toNativeSeparators(given))});
    QCOMPARE(tree_of(installed.game.path()), before);
}

void TestCommandLine::a_killed_window_save_is_left_to_the_window_data()
{
    QTest::addColumn<bool>("mixed"); // the killed Save left actor.ltx new and system.ltx old
    QTest::newRow("actor.ltx new, system.ltx old") << true;
    QTest::newRow("both old, the Save's note written") << false;
}

// A window's Save killed halfway is the window's to tell, with the backup made before it: the
// command line's Save says which file holds which values and that the window's next start offers
// that backup, saves nothing, keeps the note and exits 1. The window's start then tells it.
void TestCommandLine::a_killed_window_save_is_left_to_the_window()
{
    QFETCH(bool, mixed);
    Installed installed("1"); // English, as the texts of this test
    QVERIFY(kill_a_window_save(installed, mixed));
    const QString actor = installed.actor_path();
    const QString system = installed.game.path() + "/gamedata/config/system.ltx";
    const QByteArray actor_left = read_bytes(actor);
    const QByteArray system_left = read_bytes(system);
    const QStringList notes =
        QDir(installed.user_data() + "/unfinished-saves").entryList(QDir::Files);
    QCOMPARE(notes.size(), 1);
    const qsizetype backups = installed.backups().size();

    write_bytes(installed.file("mine.ltx"), crlf({"[actor]", "sprint_koef = 3"}));
    const Run run = installed.run({"--import", "mine.ltx", "--save"});
    const auto quoted = [](const QString& path) {
        return QStringLiteral("\"%1\"").arg(native(path));
    };
    const QString told =
        text_of("[msg_nothing_saved]")
            .arg(text_of("[msg_save_was_killed_window_tells]")
                     .arg(installed.game.path(), mixed ? quoted(actor) : text_of("[msg_no_file]"),
                          mixed ? quoted(system) : quoted(actor) + ", " + quoted(system)));
    VERIFY_RUN(run.exit == 1 && run.err.contains(told), run);
    QCOMPARE(read_bytes(actor), actor_left);
    QCOMPARE(read_bytes(system), system_left);
    QCOMPARE(QDir(installed.user_data() + "/unfinished-saves").entryList(QDir::Files), notes);
    QCOMPARE(installed.backups().size(), backups);

    // The window's next start tells it, and offers the backup made before that Save.
    FakeWindow window;
    Editor editor(installed.folders(), window);
    editor.start_up();
    QVERIFY2(window.messages.filter("interrupted").size() == 2,
             qPrintable(window.messages.join('\n')));
    QVERIFY(std::any_of(window.backups.begin(), window.backups.end(),
                        [](const BackupEntry& entry) { return entry.selected; }));
    QCOMPARE(leftovers(installed.user_data()) + leftovers(installed.game.path()), QStringList());
}

void TestCommandLine::killed_at_any_file_change_it_leaves_nothing_for_good_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("next"); // what runs after the kill
    QTest::newRow("--export, then an export") << "export"
                                              << "export";
    QTest::newRow("--export, then the command line") << "export"
                                                     << "import";
    QTest::newRow("--export, then the window") << "export"
                                               << "window";
    QTest::newRow("--export to a link, then an export") << "export to a link"
                                                        << "export";
    QTest::newRow("--import --save, then it again and the window") << "save"
                                                                   << "save";
}

// Killed at its first file-changing call, then anew at its second, and so on until a run gets
// through: the values file and the game files are each wholly old or wholly new, and what the run
// left (a temporary file beside the values file or the file its link leads to, a note, a lock)
// is gone after the next run; a killed Save is left to the window, which clears it.
void TestCommandLine::killed_at_any_file_change_it_leaves_nothing_for_good()
{
#ifndef KILL_AT_CALL
    QSKIP("the calls are counted by a library preloaded into the program, which needs Linux");
#else
    QFETCH(QString, command);
    QFETCH(QString, next);
    const bool save = command == "save";
    const auto game_files = [](const Installed& installed) {
        return QList<QByteArray>{read_bytes(installed.actor_path()),
                                 read_bytes(installed.game.path() + "/gamedata/config/system.ltx")};
    };
    const auto set_up = [&](Installed& installed) {
        write_bytes(installed.file("mine.ltx"), crlf({"[actor]", "sprint_koef = 3"}));
        if (command == "export to a link") {
            write_bytes(installed.file("elsewhere/values.ltx"), "old values");
            QVERIFY(QFile::link(installed.file("elsewhere/values.ltx"), installed.file("out.ltx")));
        }
    };
    const QString values_target =
        command == "export to a link" ? "elsewhere/values.ltx" : "out.ltx";
    // A values file without its first line, which names the game folder of each run.
    const auto values_of = [&](const Installed& installed) {
        const QString path = installed.file(values_target);
        const QByteArray bytes = QFileInfo::exists(path) ? read_bytes(path) : QByteArray();
        return bytes.startsWith(';') ? bytes.mid(bytes.indexOf('\n')) : bytes;
    };
    const QStringList args =
        save ? QStringList{"--import", "mine.ltx", "--save"} : QStringList{"--export", "out.ltx"};
    // What a run that is not killed leaves.
    QByteArray values_after;
    QList<QByteArray> files_after;
    {
        Installed done;
        set_up(done);
        const Run run = done.run(args);
        VERIFY_RUN(run.exit == 0, run);
        values_after = values_of(done);
        files_after = game_files(done);
    }
    for (int at = 1;; ++at) {
        QVERIFY2(at < 1000, "the command line never got through");
        Installed installed;
        set_up(installed);
        const QByteArray values_before = values_of(installed);
        const QList<QByteArray> files_before = game_files(installed);
        const Run killed = installed.run(args, at);
        if (killed.exit >= 0) {
            VERIFY_RUN(killed.exit == 0, killed);
            qInfo("got through after %d kills", at - 1);
            break;
        }
        const QByteArray where =
            QStringLiteral("%1: %2").arg(at).arg(killed.err.value(killed.err.size() - 1)).toUtf8();
        QVERIFY2(killed.err.value(killed.err.size() - 1).startsWith("killed at"), where);
        const QByteArray values_now = values_of(installed);
        QVERIFY2(values_now == values_before || values_now == values_after, where);
        // A lock file that names no process yet is taken for a live one's for a second.
        const QDir locks(installed.user_data() + "/locks");
        for (const QFileInfo& lock : locks.entryInfoList({"*.lock"}, QDir::Files)) {
            if (lock.size() == 0)
                QTest::qWait(1100);
        }
        // Each game file wholly old or wholly new.
        const QList<QByteArray> files_now = game_files(installed);
        for (qsizetype i = 0; i < files_now.size(); ++i)
            QVERIFY2(files_now[i] == files_before[i] || files_now[i] == files_after[i], where);
        if (command == "export to a link")
            QVERIFY2(QFileInfo(installed.file("out.ltx")).isSymLink(), where);

        if (next == "window") {
            FakeWindow window;
            Editor editor(installed.folders(), window);
            editor.start_up();
        } else if (next == "import") {
            const Run run = installed.run({"--import", "mine.ltx"});
            VERIFY_RUN(run.exit == 0, run);
        } else if (next == "export") {
            const Run run = installed.run(args);
            VERIFY_RUN(run.exit == 0, run);
            QVERIFY2(values_of(installed) == values_after, where);
        } else {
            // The command line's Save again: where the killed one left its note, it saves nothing
            // and leaves that to the window (unless the files already hold every value).
            const bool noted =
                SaveNotes(installed.user_data()).unfinished(installed.game.path()).has_value();
            Run run = installed.run(args);
            if (noted) {
                VERIFY_RUN(run.exit == 1 || files_now == files_after, run);
                QCOMPARE(game_files(installed), files_now);
                FakeWindow window;
                Editor editor(installed.folders(), window);
                editor.start_up();
                run = installed.run(args);
            }
            VERIFY_RUN(run.exit == 0, run);
        }
        const QStringList left =
            leftovers(installed.home.path()) + leftovers(installed.game.path());
        QVERIFY2(left.isEmpty(), where + ": " + left.join(' ').toUtf8());
        if (QTest::currentTestFailed())
            return;
    }
#endif
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
