// The command line, run as a child process the way a script runs it: its exit status, what it
// prints and which files it writes, for each kind of request and each kind of bad input.

#include "editor_setup.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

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

    Run run(const QStringList& args) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        // No display, and a platform that does not exist: a window would fail to start.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "no-such-platform");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.start(program.path() + "/ferrowin", args);
        Run result;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return result;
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

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void help_and_version();
    void wrong_command_line_data();
    void wrong_command_line();
    void export_writes_the_values_file();
    void import_prints_what_would_change();
    void import_with_save_writes_only_those_values();
    void import_of_the_same_values_changes_nothing();
    void bad_input_data();
    void bad_input();
    void the_preview_is_what_the_save_writes_data();
    void the_preview_is_what_the_save_writes();
    void multipliers_whatever_the_view();
    void unusual_values_need_accept_unusual_data();
    void unusual_values_need_accept_unusual();
    void a_loaded_unusual_value_asks_nothing();
    void speaks_the_window_language();
};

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
    VERIFY_RUN(run.exit == 2 && run.out.isEmpty() && run.err.size() == 1, run);
    VERIFY_RUN(run.err[0].startsWith("Falscher Aufruf: "), run);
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
        const QByteArray bytes = read_bytes(installed.file("values.ltx"));
        QVERIFY(bytes.contains("\r\n[actor_immunities_gd_master]\r\nburn_immunity = 1.0\r\n"));
        QVERIFY(bytes.contains("\r\n[actor_condition]\r\nradiation_v = -0.004\r\n"));
    }
    QCOMPARE(tree_of(installed.game.path()), before);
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
    QVERIFY(installed.backups().isEmpty());
}

void TestCommandLine::import_with_save_writes_only_those_values()
{
    Installed installed;
    write_bytes(installed.file("mine.ltx"),
                crlf({"[actor_immunities_gd_novice]", "burn_immunity = 0.3", "[actor]",
                      "max_item_mass = 80"}));
    const QByteArray actor = read_bytes(installed.actor_path());
    const Run run = installed.run({"--import", "mine.ltx", "--save"});
    VERIFY_RUN(run.exit == 0 && run.out.size() == 4, run);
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

void TestCommandLine::speaks_the_window_language()
{
    Installed installed("1"); // English.lng, the second language file
    const Run wrong = installed.run({"--export"});
    VERIFY_RUN(wrong.exit == 2 && wrong.err.value(0).startsWith("Wrong command line: "), wrong);
    const Run missing = installed.run({"--import", "gone.ltx"});
    VERIFY_RUN(missing.exit == 1 && missing.err.size() == 1, missing);
    VERIFY_RUN(missing.err[0].startsWith("No values were taken: "), missing);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
