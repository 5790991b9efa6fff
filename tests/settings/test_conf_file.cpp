// The settings file: what its readers take out of any content, the exact bytes its writers leave,
// and where it is kept when the program folder cannot be written to.

#include "core/editor.h"
#include "settings/conf_file.h"
#include "settings/recent_folders.h"
#include "support/fake_window.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <cstdio>
#include <cstring>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// Tests the settings file through ConfFile and its reader functions. Rows of raw bytes are written
// as conf in a temporary program folder, read back, and checked for the game folder and language
// index they give, while each writer's output is compared byte for byte. Tests that need an
// unprivileged user rerun this same executable under setpriv with --as-child. main sends such a
// run to run_as_child, which does one step and prints key=value lines that run_as_nobody collects
// into a ChildResult. SharedTree builds the program and user folders with the permissions each
// test needs, and header holds the first two lines every writer emits.
const QByteArray header = "{general options}\r\n[game_folder]\r\n";

// Opens a folder to the unprivileged user: for reading only, or for writing too.
void open_to_others(const QString& path, bool writable)
{
    // The owner keeps full rights, while group and others get read and search, so nobody can list
    // the folder and reach paths below it but cannot add entries unless writable also grants
    // write.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::ExeOther;
    if (writable)
        permissions |= QFile::WriteGroup | QFile::WriteOther;
    // A failure to change permissions is recorded as a test failure through QVERIFY.
    QVERIFY(QFile::setPermissions(path, permissions));
}

// Writes one key=value line to stdout in UTF-8, the form that run_as_nobody splits on the first
// '='. A value that holds a line break would come back cut into separate lines.
void print(const QString& key, const QString& value)
{
    const QByteArray line = (key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

// What this program does when it runs again as another user: one step on the settings file, its
// results printed as key=value lines.
//   read                          the path read and the game folder and index found there
//   write <folder> <index>        the five-line writer; the path written or the message
//   writable <folder>             whether the folder takes a new file
//   start                         an editor's start-up and one more language step; its messages
//   ping                          nothing; shows that the program can run as that user
int run_as_child(const QStringList& args)
{
    // main has already removed the executable and --as-child, so the list holds the program
    // folder, the user folder, the command and then its arguments. value() gives an empty string
    // for any that are missing.
    const QString program = args.value(0);
    const QString user = args.value(1);
    const QString command = args.value(2);
    // ping returns before any ConfFile is built, so it needs no folders; run_as_nobody passes two
    // empty strings for it.
    if (command == QLatin1String("ping")) {
        print(QStringLiteral("pong"), QStringLiteral("1"));
        return 0;
    }
    ConfFile conf(program, user);
    if (command == QLatin1String("read")) {
        // exists and path are printed before reading, so a test can see where conf would go even
        // when reading fails.
        print(QStringLiteral("exists"), conf.exists() ? QStringLiteral("1") : QStringLiteral("0"));
        print(QStringLiteral("path"), conf.read_path());
        Result<QStringList> lines = conf.read();
        // A read error is printed and the run still exits with 0, so run_as_nobody marks it as ran
        // and the test can inspect the error key.
        if (!lines) {
            print(QStringLiteral("error"), describe(lines.error()));
            return 0;
        }
        // With an empty fallback, a file without a usable game folder line prints an empty folder
        // value.
        print(QStringLiteral("folder"), read_game_folder(lines.value(), QString()));
        // A missing index is printed as -1, the same value the in-process tests use for none.
        print(QStringLiteral("index"),
              QString::number(read_language_index(lines.value()).value_or(-1)));
    } else if (command == QLatin1String("write")) {
        // QString::toInt gives 0 for a missing or non-numeric index argument.
        Outcome written = conf.write_language(args.value(3), args.value(4).toInt());
        // On success the key is "written" and the value is the path from write_path; on failure
        // the key is "error" and the value is the described error.
        print(written ? QStringLiteral("written") : QStringLiteral("error"),
              written ? conf.write_path() : describe(written.error()));
    } else if (command == QLatin1String("writable")) {
        print(QStringLiteral("writable"),
              folder_is_writable(args.value(3)) ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (command == QLatin1String("start")) {
        // FakeWindow gathers the messages the editor shows, so they can be printed once the steps
        // are done.
        FakeWindow window;
        Editor editor(EditorFolders{program, user, QString()}, window);
        editor.start_up();
        // The language step after start-up is a second save attempt, which lets
        // nowhere_writable_is_told_once count how many messages the two attempts produce.
        editor.apply_language(0);
        for (const QString& message : window.messages)
            print(QStringLiteral("message"), message);
    } else {
        // An unknown command exits with 2, which run_as_nobody treats as a failed run.
        return 2;
    }
    return 0;
}

// The printed results of one child run, by key; a key printed more than once keeps every value.
struct ChildResult {
    // ran stays false when the child could not start, timed out, crashed or exited with a nonzero
    // code, and values is then empty.
    bool ran = false;
    QMultiMap<QString, QString> values;
    // For a key printed more than once, QMultiMap::value returns the most recently inserted value.
    // A missing key gives an empty string, which the tests compare against to mean no error.
    QString value(const QString& key) const { return values.value(key); }
};

ChildResult run_as_nobody(const QStringList& args)
{
    QProcess child;
    // setpriv sets the real and effective user to nobody and the group to nogroup, drops
    // supplementary groups, and then runs this executable with --as-child followed by the given
    // arguments.
    QStringList setpriv_args{
        QStringLiteral("--reuid"),        QStringLiteral("nobody"),
        QStringLiteral("--regid"),        QStringLiteral("nogroup"),
        QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
        QStringLiteral("--as-child")};
    child.start(QStringLiteral("setpriv"), setpriv_args + args);
    ChildResult result;
    // A child that never started also ends here, because waitForFinished then returns false. The
    // 60000 ms limit bounds a child that hangs.
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        qWarning("child failed: %s", child.readAllStandardError().constData());
        return result;
    }
    result.ran = true;
    // Only the first '=' splits a line, so a value may itself contain '='. Lines with no '=', or
    // with '=' first, are skipped.
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            result.values.insert(line.left(equals), line.mid(equals + 1));
    }
    return result;
}

// Whether this program can run again as the unprivileged user: setpriv must be there and the
// user must be able to reach the program's own file.
bool child_runs_as_nobody()
{
    // The static makes this run at most once per test run. The ping child is started only when
    // can_drop_privileges says yes, and a pong of 1 shows that nobody could run this executable.
    static const bool runs =
        can_drop_privileges() && run_as_nobody({QString(), QString(), QStringLiteral("ping")})
                                         .value(QStringLiteral("pong")) == QLatin1String("1");
    return runs;
}

// A tree that the unprivileged user can reach: a program folder and the user's config folder,
// each open for writing or not.
struct SharedTree {
    QTemporaryDir root;
    QString program() const { return root.path() + QStringLiteral("/program"); }
    QString user_parent() const { return root.path() + QStringLiteral("/home"); }
    // make does not create this folder; it lies two levels below user_parent, so when home is open
    // for writing the code under test can create it as nobody.
    QString user() const { return user_parent() + QStringLiteral("/.config/Ferrowin"); }

    // root is opened read-only so nobody can reach program and home without adding to root.
    // program and home each get write for others only when asked, right after each is made.
    void make(bool program_writable, bool user_writable)
    {
        QVERIFY(root.isValid());
        open_to_others(root.path(), false);
        QVERIFY(QDir().mkpath(program()));
        open_to_others(program(), program_writable);
        QVERIFY(QDir().mkpath(user_parent()));
        open_to_others(user_parent(), user_writable);
    }
};

} // namespace

// QTest runs each slot without the _data suffix once per row of the table that its _data slot
// fills.
class TestConfFile : public QObject {
    Q_OBJECT

private slots:
    void recent_folders_keep_any_name_data();
    void recent_folders_keep_any_name();
    void reads_folder_and_index_data();
    void reads_folder_and_index();
    void writers_leave_exact_bytes_data();
    void writers_leave_exact_bytes();
    void writer_keeps_a_folder_the_code_page_cannot_hold();
    void line_limit_data();
    void line_limit();
    void folder_is_writable_is_tried_data();
    void folder_is_writable_is_tried();
    void writable_program_folder_holds_conf();
    void unwritable_program_folder_moves_conf_to_the_user();
    void locked_conf_in_a_writable_program_folder_moves_to_the_user();
    void user_conf_wins_over_program_conf();
    void folder_named_conf_sends_conf_to_the_user();
    void nowhere_writable_is_told_once();
    void conf_that_is_no_file_is_never_waited_for_data();
    void conf_that_is_no_file_is_never_waited_for();
};

// The rows pin down the reader rules. The game folder marker must be a whole line in exact case
// with no blanks, and the line after the last marker is taken verbatim. The language marker is
// found inside any line but only in exact case, and its value is taken from the line after the
// last marker. When no game folder marker matches, the fallback is kept.
void TestConfFile::reads_folder_and_index_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("folder"); // the folder before reading is "C:\Before"
    QTest::addColumn<int>("index");      // -1: none, chosen as at a first start

    // before must match the fallback that reads_folder_and_index passes. A marker with no line
    // after it gives an empty folder rather than the fallback.
    const QString before = QStringLiteral("C:\\Before");
    QTest::newRow("empty file") << QByteArray() << before << -1;
    QTest::newRow("the four created lines")
        << crlf({"{general options}", "[game_folder]", "", "[language]"}) << QString() << -1;
    QTest::newRow("language writer's five lines")
        << crlf({"{general options}", "[game_folder]", "C:\\Games\\Greywood", "[language]", " 2 "})
        << QStringLiteral("C:\\Games\\Greywood") << 2;
    QTest::newRow("dialog's plain zero")
        << crlf({"{general options}", "[game_folder]", "D:\\S", "[language]", "0"})
        << QStringLiteral("D:\\S") << 0;
    QTest::newRow("game folder twice: the later wins")
        << crlf({"[game_folder]", "C:\\First", "[game_folder]", "C:\\Second"})
        << QStringLiteral("C:\\Second") << -1;
    // The later marker has no line after it, so the folder is empty rather than C:\First.
    QTest::newRow("game folder marker as last line")
        << crlf({"[game_folder]", "C:\\First", "[game_folder]"}) << QString() << -1;
    QTest::newRow("game folder marker as last line without line end")
        << QByteArray("[game_folder]\r\nC:\\First\r\n[game_folder]") << QString() << -1;
    QTest::newRow("blank before the game folder marker")
        << crlf({" [game_folder]", "C:\\Not"}) << before << -1;
    QTest::newRow("blank after the game folder marker")
        << crlf({"[game_folder] ", "C:\\Not"}) << before << -1;
    QTest::newRow("game folder marker in other case")
        << crlf({"[Game_Folder]", "C:\\Not"}) << before << -1;
    QTest::newRow("game folder marker inside other text")
        << crlf({"x[game_folder]", "C:\\Not"}) << before << -1;
    // Unlike the game folder marker, the language marker still counts inside longer text and with
    // blanks around it.
    QTest::newRow("language marker inside other text")
        << crlf({"; the [language] entry:", "4"}) << before << 4;
    QTest::newRow("language marker with blanks around it")
        << crlf({"  [language]  ", "3"}) << before << 3;
    QTest::newRow("language marker in other case") << crlf({"[Language]", "3"}) << before << -1;
    QTest::newRow("language marker twice: the later wins")
        << crlf({"[language]", "1", "[language]", "3"}) << before << 3;
    // The last marker decides here as well; it has no value line, so there is no index even though
    // an earlier marker had 3.
    QTest::newRow("language marker as last line after a value")
        << crlf({"[language]", "3", "[language]"}) << before << -1;
    // An empty or all-blank value line after the marker gives no index, not 0.
    QTest::newRow("empty line after the language marker")
        << crlf({"[language]", ""}) << before << -1;
    QTest::newRow("blank line after the language marker")
        << crlf({"[language]", "  "}) << before << -1;
    QTest::newRow("blanks around the number") << crlf({"[language]", "  7  "}) << before << 7;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.6 gives 3.
    QTest::newRow("2.5 rounds to even") << crlf({"[language]", "2.5"}) << before << 2;
    QTest::newRow("3.5 rounds to even") << crlf({"[language]", "3.5"}) << before << 4;
    QTest::newRow("2.6 rounds up") << crlf({"[language]", "2.6"}) << before << 3;
    // Text that is not a number, or a number too large for an index, gives 0 rather than no index.
    QTest::newRow("not a number") << crlf({"[language]", "abc"}) << before << 0;
    QTest::newRow("too large for an index")
        << crlf({"[language]", "99999999999999999999"}) << before << 0;
    QTest::newRow("path with blanks and trailing backslash kept verbatim")
        << crlf({"[game_folder]", " C:\\Program Files\\G.R.E.Y.W.O.O.D \\"})
        << QStringLiteral(" C:\\Program Files\\G.R.E.Y.W.O.O.D \\") << -1;
    // Without a byte order mark, bytes outside ASCII are read through the code page.
    QTest::newRow("path in the code page") << crlf({"[game_folder]", "C:\\Spiele\\M\xfcll \x80"})
                                           << QString::fromUtf8("C:\\Spiele\\Müll €") << -1;
    QTest::newRow("lines ended by CR alone")
        << QByteArray("{general options}\r[game_folder]\rC:\\G\r[language]\r 1 \r")
        << QStringLiteral("C:\\G") << 1;
    QTest::newRow("lines ended by LF alone")
        << QByteArray("{general options}\n[game_folder]\nC:\\G\n[language]\n1\n")
        << QStringLiteral("C:\\G") << 1;
    // CR LF, LF and CR each end one line, so C:\a and b are separate lines, and 2 is the line
    // after the language marker.
    QTest::newRow("mixed line ends")
        << QByteArray("[game_folder]\r\nC:\\a\nb\r[language]\r\n2") << QStringLiteral("C:\\a") << 2;
    // The byte order mark switches the whole file to UTF-8 and is not kept in the first line,
    // which therefore still matches the marker.
    QTest::newRow("byte-order mark: read as UTF-8")
        << QByteArray("\xef\xbb\xbf[game_folder]\r\n/home/"
                      "\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0\r\n[language]\r\n1\r\n")
        << QString::fromUtf8("/home/игра") << 1;
    // CR CR is two line ends, so the line after the marker is empty and C:\G is never taken.
    QTest::newRow("CR CR is an empty line between")
        << QByteArray("[game_folder]\r\rC:\\G\r\n") << QString() << -1;
}

void TestConfFile::reads_folder_and_index()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, folder);
    QFETCH(int, index);

    QTemporaryDir program;
    write_bytes(program.filePath(QStringLiteral("conf")), bytes);
    // The user folder is empty, so conf is read from the program folder; reading must succeed for
    // every row, even an empty file.
    const ConfFile conf(program.path(), QString());
    const Result<QStringList> lines = conf.read();
    QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
    QCOMPARE(read_game_folder(lines.value(), QStringLiteral("C:\\Before")), folder);
    QCOMPARE(read_language_index(lines.value()).value_or(-1), index);
}

void TestConfFile::writers_leave_exact_bytes_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");

    // The create rows end with the language marker and no value line. The language step writes the
    // index with one blank on each side, and the folder dialog writes it with none.
    QTest::newRow("create, no folder yet")
        << "create" << QString() << -1 << header + "\r\n[language]\r\n";
    QTest::newRow("create with a folder")
        << "create" << QStringLiteral("C:\\G") << -1 << header + "C:\\G\r\n[language]\r\n";
    QTest::newRow("language step, index 0")
        << "language" << QString() << 0 << header + "\r\n[language]\r\n 0 \r\n";
    QTest::newRow("language step, index 2")
        << "language" << QStringLiteral("C:\\Games\\Greywood") << 2
        << header + "C:\\Games\\Greywood\r\n[language]\r\n 2 \r\n";
    QTest::newRow("language step, two digits") << "language" << QStringLiteral("C:\\G") << 12
                                               << header + "C:\\G\r\n[language]\r\n 12 \r\n";
    QTest::newRow("language step, folder with blanks and umlaut")
        << "language" << QString::fromUtf8(" D:\\Spiele\\Müll \\") << 1
        << header + " D:\\Spiele\\M\xfcll \\\r\n[language]\r\n 1 \r\n";
    QTest::newRow("folder dialog, index 0")
        << "dialog" << QStringLiteral("D:\\S\\") << 0 << header + "D:\\S\\\r\n[language]\r\n0\r\n";
    QTest::newRow("folder dialog, index 3")
        << "dialog" << QStringLiteral("D:\\S") << 3 << header + "D:\\S\r\n[language]\r\n3\r\n";
}

void TestConfFile::writers_leave_exact_bytes()
{
    QFETCH(QString, writer);
    QFETCH(QString, folder);
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);

    QTemporaryDir program;
    const QString path = program.filePath(QStringLiteral("conf"));
    // A longer file before: nothing of it may remain.
    write_bytes(path, many_lines(40, crlf({"[game_folder]", "C:\\Old", "[language]", " 9 "})));
    ConfFile conf(program.path(), QString());
    // The writer column selects the method. create takes no index, so its rows use -1, which is
    // also what reading back finds; any name other than create or language goes to
    // write_game_folder.
    Outcome written = writer == QLatin1String("create")     ? conf.create(folder)
                      : writer == QLatin1String("language") ? conf.write_language(folder, index)
                                                            : conf.write_game_folder(folder, index);
    QVERIFY2(written.ok(), qPrintable(describe(written.error())));
    // The whole file is compared, so any leftover part of the longer 40-line file would fail here.
    QCOMPARE(read_bytes(path), bytes);

    // Reading back what each writer left gives the row's folder and index again.
    const Result<QStringList> lines = conf.read();
    QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
    QCOMPARE(read_game_folder(lines.value(), QStringLiteral("C:\\Before")), folder);
    QCOMPARE(read_language_index(lines.value()).value_or(-1), index);
}

// A folder the code page cannot hold is kept all the same: conf is then written in UTF-8 after a
// byte order mark, and read back as such.
void TestConfFile::writer_keeps_a_folder_the_code_page_cannot_hold()
{
    QTemporaryDir program;
    const QString path = program.filePath(QStringLiteral("conf"));
    ConfFile conf(program.path(), QString());
    const QString folder = QString::fromUtf8("C:\\Игры\\Серолесье");
    for (Outcome written :
         {conf.write_language(folder, 2), conf.write_game_folder(folder, 2), conf.create(folder)}) {
        QVERIFY2(written.ok(), qPrintable(describe(written.error())));
        const QByteArray bytes = read_bytes(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF{general options}\r\n[game_folder]\r\n" +
                                 folder.toUtf8() + "\r\n"));
        const Result<QStringList> lines = conf.read();
        QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
        QCOMPARE(read_game_folder(lines.value(), QString()), folder);
    }
    QVERIFY(!read_language_index(conf.read().value())); // create() writes no index
    QVERIFY(conf.write_language(folder, 2).ok());
    QCOMPARE(read_language_index(conf.read().value()), 2);
    // A folder the code page holds is written in it, as always.
    QVERIFY(conf.write_language(QStringLiteral("C:\\Spiele\\M\u00fcll"), 1).ok());
    // Once the folder fits the code page, the byte order mark is gone and the file has the plain
    // header form.
    QCOMPARE(read_bytes(path), header + "C:\\Spiele\\M\xfcll\r\n[language]\r\n 1 \r\n");
}

void TestConfFile::line_limit_data()
{
    QTest::addColumn<int>("line_count");
    QTest::addColumn<bool>("accepted");

    // 32767 lines are still read. One more makes read fail with a message that names the file and
    // the limit.
    QTest::newRow("32767 lines") << 32767 << true;
    QTest::newRow("32768 lines") << 32768 << false;
}

void TestConfFile::line_limit()
{
    QFETCH(int, line_count);
    QFETCH(bool, accepted);

    QTemporaryDir program;
    const QString path = program.filePath(QStringLiteral("conf"));
    write_bytes(path,
                many_lines(line_count, crlf({"[game_folder]", "C:\\G", "[language]", " 5 "})));
    const ConfFile conf(program.path(), QString());
    const Result<QStringList> lines = conf.read();
    QCOMPARE(lines.ok(), accepted);
    if (accepted) {
        QCOMPARE(read_game_folder(lines.value(), QString()), QStringLiteral("C:\\G"));
        QCOMPARE(read_language_index(lines.value()), 5);
    } else {
        QVERIFY2(describe(lines.error()).contains(native(path)),
                 qPrintable(describe(lines.error())));
        QVERIFY2(describe(lines.error()).contains(QLatin1String("32767")),
                 qPrintable(describe(lines.error())));
    }
}

void TestConfFile::folder_is_writable_is_tried_data()
{
    QTest::addColumn<QString>("relative"); // below a fresh temporary folder
    QTest::addColumn<bool>("writable");

    // Only an existing folder counts as writable; a missing path, a regular file and a path
    // through a file all give false.
    QTest::newRow("the folder itself") << QString() << true;
    QTest::newRow("a missing folder") << QStringLiteral("missing") << false;
    QTest::newRow("a regular file") << QStringLiteral("file") << false;
    QTest::newRow("a path through a regular file") << QStringLiteral("file/sub") << false;
}

void TestConfFile::folder_is_writable_is_tried()
{
    QFETCH(QString, relative);
    QFETCH(bool, writable);

    QTemporaryDir dir;
    // This file serves the rows that name it, and it is the only entry expected afterwards.
    write_bytes(dir.filePath(QStringLiteral("file")), "x");
    const QString folder = relative.isEmpty() ? dir.path() : dir.filePath(relative);
    QCOMPARE(folder_is_writable(folder), writable);
    // Trying leaves nothing behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("file")});
}

void TestConfFile::writable_program_folder_holds_conf()
{
    // QSKIP ends the test as skipped where the child cannot run as nobody, since every check below
    // depends on its rights.
    if (!child_runs_as_nobody())
        QSKIP("this test cannot run as an unprivileged user here");
    SharedTree tree;
    tree.make(true, true);
    // A user conf of an earlier run does not take the place of the program folder's.
    write_bytes(tree.user() + QStringLiteral("/conf"),
                header + "C:\\User\r\n[language]\r\n 1 \r\n");
    // The user folder is opened only after the file is written in it. Even though nobody could
    // write there, the program folder's conf must still be the one used.
    open_to_others(tree.user(), true);

    ChildResult write = run_as_nobody({tree.program(), tree.user(), QStringLiteral("write"),
                                       QStringLiteral("C:\\G"), QStringLiteral("2")});
    QVERIFY(write.ran);
    // An empty error value means the child's write succeeded.
    QCOMPARE(write.value(QStringLiteral("error")), QString());
    QCOMPARE(read_bytes(tree.program() + QStringLiteral("/conf")),
             header + "C:\\G\r\n[language]\r\n 2 \r\n");
    // The user conf is left untouched by a write that went to the program folder.
    QCOMPARE(read_bytes(tree.user() + QStringLiteral("/conf")),
             header + "C:\\User\r\n[language]\r\n 1 \r\n");

    ChildResult read = run_as_nobody({tree.program(), tree.user(), QStringLiteral("read")});
    QVERIFY(read.ran);
    QCOMPARE(read.value(QStringLiteral("folder")), QStringLiteral("C:\\G"));
    QCOMPARE(read.value(QStringLiteral("index")), QStringLiteral("2"));

    ChildResult probe =
        run_as_nobody({tree.program(), tree.user(), QStringLiteral("writable"), tree.program()});
    QCOMPARE(probe.value(QStringLiteral("writable")), QStringLiteral("1"));
}

void TestConfFile::unwritable_program_folder_moves_conf_to_the_user()
{
    if (!child_runs_as_nobody())
        QSKIP("this test cannot run as an unprivileged user here");
    SharedTree tree;
    // The program folder is closed to others, so its conf can be read as nobody but not replaced.
    tree.make(false, true);
    const QByteArray program_conf = header + "C:\\Installed\r\n[language]\r\n 1 \r\n";
    write_bytes(tree.program() + QStringLiteral("/conf"), program_conf);

    ChildResult probe =
        run_as_nobody({tree.program(), tree.user(), QStringLiteral("writable"), tree.program()});
    QVERIFY(probe.ran);
    // The probe confirms, as nobody, that the program folder takes no new file.
    QCOMPARE(probe.value(QStringLiteral("writable")), QStringLiteral("0"));

    // The program folder's conf is the starting point while the user has none.
    ChildResult first = run_as_nobody({tree.program(), tree.user(), QStringLiteral("read")});
    QVERIFY(first.ran);
    QCOMPARE(first.value(QStringLiteral("exists")), QStringLiteral("1"));
    QCOMPARE(first.value(QStringLiteral("folder")), QStringLiteral("C:\\Installed"));
    QCOMPARE(first.value(QStringLiteral("index")), QStringLiteral("1"));

    // The first write creates the user's folder and conf; the program's stays as it was.
    ChildResult write = run_as_nobody({tree.program(), tree.user(), QStringLiteral("write"),
                                       QStringLiteral("C:\\Installed"), QStringLiteral("3")});
    QCOMPARE(write.value(QStringLiteral("error")), QString());
    // Both sides go through absoluteFilePath, so different spellings of the same path still
    // compare equal.
    QCOMPARE(QFileInfo(write.value(QStringLiteral("written"))).absoluteFilePath(),
             QFileInfo(tree.user() + QStringLiteral("/conf")).absoluteFilePath());
    QCOMPARE(read_bytes(tree.user() + QStringLiteral("/conf")),
             header + "C:\\Installed\r\n[language]\r\n 3 \r\n");
    // The write went elsewhere, so the installed conf keeps its exact bytes.
    QCOMPARE(read_bytes(tree.program() + QStringLiteral("/conf")), program_conf);

    ChildResult second = run_as_nobody({tree.program(), tree.user(), QStringLiteral("read")});
    QCOMPARE(second.value(QStringLiteral("index")), QStringLiteral("3"));
}

void TestConfFile::locked_conf_in_a_writable_program_folder_moves_to_the_user()
{
    if (!child_runs_as_nobody())
        QSKIP("this test cannot run as an unprivileged user here");
    SharedTree tree;
    tree.make(true, true);
    // Set up by an administrator: the folder is open, the file in it is not.
    const QByteArray program_conf = header + "C:\\Installed\r\n[language]\r\n 1 \r\n";
    // Only the folder is opened to others here, so as nobody this conf can be read but not
    // rewritten, and the write must go to the user's folder.
    write_bytes(tree.program() + QStringLiteral("/conf"), program_conf);

    ChildResult first = run_as_nobody({tree.program(), tree.user(), QStringLiteral("read")});
    QVERIFY(first.ran);
    QCOMPARE(first.value(QStringLiteral("folder")), QStringLiteral("C:\\Installed"));

    ChildResult write = run_as_nobody({tree.program(), tree.user(), QStringLiteral("write"),
                                       QStringLiteral("C:\\Installed"), QStringLiteral("2")});
    QCOMPARE(write.value(QStringLiteral("error")), QString());
    QCOMPARE(read_bytes(tree.user() + QStringLiteral("/conf")),
             header + "C:\\Installed\r\n[language]\r\n 2 \r\n");
    QCOMPARE(read_bytes(tree.program() + QStringLiteral("/conf")), program_conf);

    ChildResult second = run_as_nobody({tree.program(), tree.user(), QStringLiteral("read")});
    QCOMPARE(second.value(QStringLiteral("index")), QStringLiteral("2"));
}

void TestConfFile::user_conf_wins_over_program_conf()
{
    if (!child_runs_as_nobody())
        QSKIP("this test cannot run as an unprivileged user here");
    SharedTree tree;
    tree.make(false, true);
    // This program conf has no language marker, so an index of 1 can only come from the user conf.
    write_bytes(tree.program() + QStringLiteral("/conf"), header + "C:\\Installed\r\n");
    write_bytes(tree.user() + QStringLiteral("/conf"), header + "C:\\Mine\r\n[language]\r\n1\r\n");
    // The user folder is opened after the write, matching a folder the user owns and can write.
    open_to_others(tree.user(), true);

    ChildResult read = run_as_nobody({tree.program(), tree.user(), QStringLiteral("read")});
    QVERIFY(read.ran);
    QCOMPARE(read.value(QStringLiteral("folder")), QStringLiteral("C:\\Mine"));
    QCOMPARE(read.value(QStringLiteral("index")), QStringLiteral("1"));

    // Without any conf anywhere, the one to create is the user's.
    SharedTree empty;
    empty.make(false, true);
    ChildResult none = run_as_nobody({empty.program(), empty.user(), QStringLiteral("read")});
    QCOMPARE(none.value(QStringLiteral("exists")), QStringLiteral("0"));
    QCOMPARE(none.value(QStringLiteral("folder")), QString());
    // The path reported for a missing conf is the user's, because nobody cannot write to this
    // program folder.
    QCOMPARE(QFileInfo(none.value(QStringLiteral("path"))).absoluteFilePath(),
             QFileInfo(empty.user() + QStringLiteral("/conf")).absoluteFilePath());
}

void TestConfFile::folder_named_conf_sends_conf_to_the_user()
{
    QTemporaryDir program;
    QTemporaryDir user_parent;
    // This check needs no child: a folder named conf keeps conf out of the program folder for the
    // test's own user too.
    QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("conf"))));
    const QString user = user_parent.filePath(QStringLiteral("Ferrowin"));
    ConfFile conf(program.path(), user);
    // exists is false while the only entry named conf is a folder.
    QVERIFY(!conf.exists());
    Outcome created = conf.create(QStringLiteral("C:\\G"));
    QVERIFY2(created.ok(), qPrintable(describe(created.error())));
    QCOMPARE(read_bytes(user + QStringLiteral("/conf")), header + "C:\\G\r\n[language]\r\n");
    QVERIFY(conf.exists());
    const Result<QStringList> lines = conf.read();
    QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
    QCOMPARE(read_game_folder(lines.value(), QString()), QStringLiteral("C:\\G"));
}

void TestConfFile::nowhere_writable_is_told_once()
{
    if (!child_runs_as_nobody())
        QSKIP("this test cannot run as an unprivileged user here");
    SharedTree tree;
    // Neither folder is open for writing to others, so nobody has no place to put conf.
    tree.make(false, false);

    ChildResult write = run_as_nobody({tree.program(), tree.user(), QStringLiteral("write"),
                                       QStringLiteral("C:\\G"), QStringLiteral("0")});
    QVERIFY(write.ran);
    const QString error = write.value(QStringLiteral("error"));
    // The error must name both places that were tried.
    QVERIFY2(error.contains(tree.program()) && error.contains(tree.user()), qPrintable(error));
    QVERIFY(!QFileInfo::exists(tree.program() + QStringLiteral("/conf")));

    // The editor goes on with its settings in memory and says so once, not at every write.
    ChildResult start = run_as_nobody({tree.program(), tree.user(), QStringLiteral("start")});
    QVERIFY(start.ran);
    const QStringList messages = start.values.values(QStringLiteral("message"));
    // Start-up and the language step make two attempts, yet exactly one message must be shown.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(tree.program()), qPrintable(messages.first()));
}

void TestConfFile::conf_that_is_no_file_is_never_waited_for_data()
{
    QTest::addColumn<bool>("in_program_folder");
    QTest::newRow("named pipe in the program folder") << true;
    QTest::newRow("named pipe in the user's folder") << false;
}

// A named pipe would make reading wait until some other program writes into it.
void TestConfFile::conf_that_is_no_file_is_never_waited_for()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes in folders are those of POSIX systems");
#else
    QFETCH(bool, in_program_folder);
    QTemporaryDir program;
    QTemporaryDir user_parent;
    const QString user = user_parent.filePath(QStringLiteral("Ferrowin"));
    QVERIFY(QDir().mkpath(user));
    const QString pipe = in_program_folder ? program.filePath(QStringLiteral("conf"))
                                           : user + QStringLiteral("/conf");
    // mkfifo makes the named pipe with read and write for the owner and read for others, and the
    // test stops if it fails.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
    // A program folder that cannot take conf sends the settings to the user's folder.
    ConfFile conf(in_program_folder ? program.path() : program.filePath(QStringLiteral("gone")),
                  user);
    // The read must return rather than block on the pipe.
    const Result<QStringList> lines = conf.read();
    if (in_program_folder) {
        // Not the program's conf at all: the settings live in the user's folder.
        QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
        // A pipe in the program folder counts as no conf at all, so reading succeeds with no
        // lines.
        QVERIFY(lines->isEmpty());
        QVERIFY(conf.create(QStringLiteral("C:\\G")).ok());
        // create then writes to the user's conf, not to the pipe.
        QCOMPARE(conf.write_path(), user + QStringLiteral("/conf"));
    } else {
        // A pipe in the user's folder is an error, and the message must name the pipe and call it
        // a named pipe.
        QVERIFY(!lines.ok());
        QVERIFY2(describe(lines.error()).contains(pipe) &&
                     describe(lines.error()).contains(QStringLiteral("named pipe")),
                 qPrintable(describe(lines.error())));
    }
#endif
}

void TestConfFile::recent_folders_keep_any_name_data()
{
    QTest::addColumn<QString>("name"); // of a game folder
    QTest::newRow("a line break") << "/games/my\ngame";
    QTest::newRow("CR LF") << "/games/my\r\ngame";
    QTest::newRow("a CR at its end") << "/games/game\r";
    QTest::newRow("a backslash and a percent sign") << "C:\\Games\\%41%";
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("/games/Spiel \xC3\xA4 \xD0\x96");
}

// The recent folders come back as written whatever their names hold, and a list that an earlier
// version wrote (a folder a line) is still read.
void TestConfFile::recent_folders_keep_any_name()
{
    QFETCH(QString, name);
    QTemporaryDir config;
    RecentFolders written(config.path());
    QVERIFY(written.add("/games/first"));
    // The name added later comes first in folders().
    QVERIFY(written.add(name));
    RecentFolders read(config.path());
    // A separate RecentFolders on the same folder must find the names exactly as written.
    read.read();
    QCOMPARE(read.folders(), (QStringList{name, "/games/first"}));

    // Plain lines ended by CR LF or LF are read as one folder each, and they replace the list that
    // read held before.
    write_bytes(read.path(), "/games/one\r\n/games/two\n");
    read.read();
    QCOMPARE(read.folders(), (QStringList{"/games/one", "/games/two"}));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // When --as-child is the first argument, this run performs one child step: everything after
    // the executable and the flag goes to run_as_child, and the test runner never starts.
    if (argc > 1 && std::strcmp(argv[1], "--as-child") == 0)
        return run_as_child(app.arguments().mid(2));
    TestConfFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_conf_file.moc"
