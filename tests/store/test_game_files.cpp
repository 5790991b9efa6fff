/*
 * Tests the game-file store: where each game file lies below a game folder, loading it (with a
 * missing one restored from a default copy or a fallback folder), reading it again before a Save
 * without restoring, loading default copies, and saving several files together with a report of
 * what each holds after a failure. Each test lays out a program, user and game folder inside one
 * temporary folder with Folders, snapshots everything below it, runs one GameFileStore call, and
 * compares the result and the new snapshot. Injected failures come from a FailurePlan shared with
 * the file factory handed to the store, counted in the order files are opened and committed. The
 * POSIX-only tests run the store_as_user helper as the user nobody and read its "label: value"
 * facts.
 */
#include "platform/program_texts.h"
#include "store/game_files.h"
#include "support/failing_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace ferrowin;
using ferrowin::test::facts;
#ifdef Q_OS_UNIX
using ferrowin::test::give;
using ferrowin::test::give_tree;
#endif

// QFETCH and QTest::addColumn need these types known to QMetaType, so GameFile and FailurePlan can
// be columns of the data tables below.
Q_DECLARE_METATYPE(ferrowin::GameFile)
Q_DECLARE_METATYPE(ferrowin::test::FailurePlan)

namespace {

// CR LF throughout, with a comment line of high bytes, a value followed by a trailing comment, and
// a second section, so a load or a Save that changes any byte shows up in a byte-for-byte compare.
const QByteArray actor_on_disk("[actor]\r\n"
                               "; \xc8\xec\xec\xf3\xed\xe8\xf2\xe5\xf2\r\n"
                               "max_item_mass = 50 ; kg\r\n"
                               "[actor_immunities_gd_novice]\r\n"
                               "burn_immunity = 0.5\r\n");
const QByteArray system_on_disk("[inventory]\r\n"
                                "max_weight = 60\r\n");
// The default copies hold other values than the files on disk (40 against 50, 55 against 60), so a
// test can tell from the bytes which source a load used.
const QByteArray actor_default("[actor]\r\n"
                               "max_item_mass = 40\r\n");
// Only write_defaults and a few tests write this copy; tests that leave it out check that the
// store then refuses or reports.
const QByteArray system_default("[inventory]\r\n"
                                "max_weight = 55\r\n");
// The lines of actor_on_disk with their CR LF endings taken off; the trailing "; kg" comment stays
// in the line text, so reading keeps comments as they are.
const QByteArrayList actor_lines{"[actor]", "; \xc8\xec\xec\xf3\xed\xe8\xf2\xe5\xf2",
                                 "max_item_mass = 50 ; kg", "[actor_immunities_gd_novice]",
                                 "burn_immunity = 0.5"};
// The UTF-8 byte order mark; the rows that use it expect it in bytes() but not in the text of the
// first line.
const QByteArray bom("\xEF\xBB\xBF");
// What a Save that fails writes.
const QByteArray actor_saved("[actor]\r\n"
                             "max_item_mass = 45\r\n");
// Its second line is longer than system_on_disk's, and its size sets the "all but the last byte"
// failure row.
const QByteArray system_saved("[inventory]\r\n"
                              "max_weight = 65 ; a longer line\r\n");

// Below the game folder, with a leading slash so it can be appended straight to a folder path;
// names_the_game_files_as_documented upper-cases it to spell the folders in another case.
const QString actor_relative = "/gamedata/config/creatures/actor.ltx";
const QString system_relative = "/gamedata/config/system.ltx";

// The two ways the store reads a game file: loading it, which restores a missing one from its
// default copy and says where the file is, and reading it again right before a Save, which never
// restores. A file that is there they read alike.
enum class Reading { load, read_again };

// Everything below a folder: each path with its bytes, or "<folder>" for a folder.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are the paths with the folder cut off by mid, so each starts with "/"; QMap keeps them
    // sorted, so two snapshots compare equal only when the same entries hold the same bytes.
    QMap<QString, QByteArray> entries;
    // Hidden and System entries are included so a temporary file left beside a game file still
    // shows up in a compare.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A folder is stored as the marker "<folder>" rather than bytes, so a file turned into a
        // folder, or the other way round, changes the snapshot.
        entries.insert(path.mid(folder.size()),
                       info.isDir() ? QByteArray("<folder>") : test::read_bytes(path));
    }
    return entries;
}

QByteArrayList all_lines(const LineArray& lines)
{
    // Copies the text of each of the count() lines into a plain list that QCOMPARE can print when
    // lines differ.
    QByteArrayList list;
    for (int i = 0; i < lines.count(); ++i)
        list << lines.line(i).toByteArray();
    return list;
}

QByteArrayList lines_of(const QByteArray& bytes)
{
    // Parses expected bytes with the same LineArray the store uses, so an expectation is split
    // into lines the same way; "<refused>" stands for bytes the parser rejects and never equals
    // real lines.
    Result<LineArray> lines = LineArray::from_bytes(bytes, QStringLiteral("expected"));
    return lines ? all_lines(lines.value()) : QByteArrayList{"<refused>"};
}

// Each path with `prefix` before it, as the store names it: in the system's own form.
QStringList below(const QString& prefix, const QStringList& paths)
{
    // Each path is joined to the prefix before test::native turns it into the system's form,
    // matching how the store reports the paths it wrote or left alone.
    QStringList full;
    for (const QString& path : paths)
        full << test::native(prefix + path);
    return full;
}

// A program folder with its default copies and a game folder, both in one temporary folder.
struct Folders {
    // Every folder below lives inside this one QTemporaryDir, which removes them all when the
    // Folders goes away; game() is not created until a test writes into it.
    QTemporaryDir dir;
    QString program() const { return dir.path() + "/program"; }
    QString user() const { return dir.path() + "/user"; }
    QString game() const { return dir.path() + "/game"; }
    QStringList default_folders() const
    {
        // The program folder is spelled with backslashes and a trailing backslash and the user
        // folder with slashes, so the store must accept both; the program folder comes first, and
        // restores_from_the_second_default_folder checks that its copy wins when both hold one.
        return {program() + "\\default_files\\", user() + "/default_files/"};
    }

    void write_defaults() const
    {
        // Default copies are named after the game file with ".default" added and go into the
        // program folder only.
        test::write_bytes(program() + "/default_files/actor.ltx.default", actor_default);
        test::write_bytes(program() + "/default_files/system.ltx.default", system_default);
    }
    void write_game() const
    {
        // test::write_bytes is relied on to make the missing folders, as no test makes gamedata
        // before calling this.
        test::write_bytes(game() + actor_relative, actor_on_disk);
        test::write_bytes(game() + system_relative, system_on_disk);
    }
};

LineArray read(const QString& path)
{
    // The file's own path is passed to from_bytes and reaches the error text that qFatal prints.
    Result<LineArray> lines = LineArray::from_bytes(test::read_bytes(path), path);
    // qFatal stops the whole run: these are files the test wrote itself, so a refusal means the
    // set-up is broken rather than the store.
    if (!lines)
        qFatal("%s", qPrintable(describe(lines.error())));
    // Moving the value out of the Result avoids copying the LineArray.
    return std::move(lines).value();
}

// The bytes of a file with the text of line `index` replaced; its line end stays.
QByteArray with_line(const LineArray& lines, int index, const QByteArray& text)
{
    return apply_edits(lines.bytes(), {{lines.line_offset(index), lines.line(index).size(), text}});
}

// A Save of both files: the new bytes of each, and what was read from each before.
std::vector<FileToSave> both(const QByteArray& actor, const QByteArray& system,
                             const QByteArray& actor_before, const QByteArray& system_before)
{
    // Each FileToSave is the file, its new bytes and the bytes read before the Save; actor comes
    // before system, the order that the failure plans count opens and commits in.
    return {{GameFile::actor, actor, actor_before}, {GameFile::system, system, system_before}};
}

// The files, or the reasons, of failures.
QStringList paths_of(const std::vector<Failure>& failures)
{
    QStringList paths;
    // Kept in the order of failures, so it lines up with reasons_of for the same list.
    for (const Failure& failure : failures)
        paths << failure.path;
    return paths;
}
QStringList reasons_of(const std::vector<Failure>& failures)
{
    QStringList reasons;
    for (const Failure& failure : failures)
        reasons << describe_reason(failure);
    return reasons;
}

// The message of a Save that was not done, for a failed check.
QString described(const Result<SavedFiles, WriteFailure>& saved)
{
    // Used only as the message of QVERIFY2, so a failed check prints either the saved paths or
    // every part of the WriteFailure.
    if (saved)
        return "saved: " + saved->paths.join(", ");
    const WriteFailure& failure = saved.error();
    // Lays out every field of a WriteFailure, including left_new with its reasons, so a failed
    // check on a Save shows the whole report.
    return QStringLiteral("failed: %1 (%2); unchanged: %3; put back: %4; left new: %5 (%6)")
        .arg(failure.failure.path, describe_reason(failure.failure), failure.unchanged.join(", "),
             failure.put_back.join(", "), paths_of(failure.left_new).join(", "),
             reasons_of(failure.left_new).join(", "));
}

// ---- running the store as an unprivileged user ----

// Owners, permission bits, other users to run as and small disks to fill are those of POSIX
// systems; the tests that need them skip elsewhere.
#ifdef Q_OS_UNIX
// What store_as_user printed, one line each: "ok" or "failed", then "label: value" facts.
QStringList run_as_nobody(const QStringList& args)
{
    // STORE_AS_USER gives the path of the helper program; its output is split into lines that
    // test::facts picks apart by label.
    return test::run_program_as_nobody(QStringLiteral(STORE_AS_USER), args);
}

// A tmpfs of a few pages mounted for one test and taken away again after it.
struct SmallDisk {
    // The folder the tmpfs is mounted on; mkpath in the constructor makes it first, since mount
    // needs an existing folder.
    QString mount_point;
    // False when mount refused, for example without the rights to mount; the test then skips and
    // the destructor leaves the folder alone.
    bool mounted = false;

    explicit SmallDisk(const QString& at)
        : mount_point(at)
    {
        QDir().mkpath(at);
        // size=64k makes a disk that the 512 KiB file of a_full_disk_changes_neither_file cannot
        // fit on; QProcess::execute returns the program's exit code, and 0 means the mount worked.
        mounted = QProcess::execute("mount",
                                    {"-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", at}) == 0;
    }
    ~SmallDisk()
    {
        // Unmounting before the QTemporaryDir is removed lets the folder below it be deleted.
        if (mounted)
            QProcess::execute("umount", {mount_point});
    }
};
#endif

} // namespace

// Declared after the enum is complete so that Reading can be a data column as well.
Q_DECLARE_METATYPE(Reading)

class TestGameFiles : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data fills the table of the slot with the same name without it; Qt Test
    // runs that slot once per row.
    void names_the_game_files_as_documented_data();
    void names_the_game_files_as_documented();

    void reads_a_file_as_it_is_on_disk_data();
    void reads_a_file_as_it_is_on_disk();
    void restores_a_missing_file_data();
    void restores_a_missing_file();
    void restores_from_the_second_default_folder();
    void restores_from_the_fallback_folder_only_without_a_default_copy();
    void a_failed_restore_leaves_the_game_folder_alone_data();
    void a_failed_restore_leaves_the_game_folder_alone();
    void a_restore_that_cannot_be_written_leaves_no_file_data();
    void a_restore_that_cannot_be_written_leaves_no_file();
    void checks_a_game_file_without_restoring_it_data();
    void checks_a_game_file_without_restoring_it();
    void a_file_that_cannot_be_read_is_named_data();
    void a_file_that_cannot_be_read_is_named();

    void reading_a_game_file_never_restores_it_data();
    void reading_a_game_file_never_restores_it();

    void loads_the_default_copies_only_data();
    void loads_the_default_copies_only();
    void a_missing_default_copy_is_named();

    void saves_the_files_given_and_names_them();
    void saving_right_after_loading_gives_the_file_back_data();
    void saving_right_after_loading_gives_the_file_back();
    void saves_into_folders_spelled_in_another_case();
    void a_failed_save_changes_neither_file_data();
    void a_failed_save_changes_neither_file();
    void a_save_that_fails_says_what_each_file_holds_data();
    void a_save_that_fails_says_what_each_file_holds();
    void a_full_disk_changes_neither_file();
    void a_folder_or_file_the_user_cannot_write_changes_neither_file_data();
    void a_folder_or_file_the_user_cannot_write_changes_neither_file();
    void a_second_file_that_cannot_be_replaced_puts_the_first_back();
    void a_restore_into_a_folder_the_user_cannot_write_is_reported();
    void a_game_file_the_user_cannot_read_is_reported();
};

// ---- the game files ----

void TestGameFiles::names_the_game_files_as_documented_data()
{
    QTest::addColumn<GameFile>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selector");
    // An empty path marks a file the commands never write, which the test checks against
    // edited_files and the file's subfolder.
    QTest::addColumn<QString>("on_disk"); // below the game folder; empty: no command writes it

    QTest::newRow("actor") << GameFile::actor << "actor.ltx"
                           << "actor_file_array" << actor_relative;
    QTest::newRow("system") << GameFile::system << "system.ltx"
                            << "system_file_array" << system_relative;
    // fsgame has a name and a selector but no path below the game folder, so the test returns
    // before looking for it on disk.
    QTest::newRow("fsgame") << GameFile::fsgame << "fsgame.ltx"
                            << "fsgame_file_array" << QString();
}

void TestGameFiles::names_the_game_files_as_documented()
{
    QFETCH(GameFile, file);
    QFETCH(QString, name);
    QFETCH(QString, selector);
    QFETCH(QString, on_disk);

    QCOMPARE(file_name(file), name);
    QCOMPARE(QString(info(file).selector), selector);
    // Membership in edited_files must match having a path on disk: actor and system are edited,
    // fsgame is not.
    const bool edited =
        std::find(edited_files.begin(), edited_files.end(), file) != edited_files.end();
    QCOMPARE(edited, !on_disk.isEmpty());
    // A file has a subfolder exactly when it has a path on disk, so an empty subfolder and an
    // empty on_disk go together.
    QCOMPARE(QString(info(file).subfolder).isEmpty(), on_disk.isEmpty());
    if (on_disk.isEmpty())
        return;
    // The path as the game's tools write it, with backslashes, becomes the system's path; on a
    // disk that has the folders in another case, the path of what is there.
    Folders place;
    // The game folder does not exist yet here, so the store gives the documented spelling of the
    // path.
    QCOMPARE(game_file_path(place.game(), file), test::native(place.game() + on_disk));
    // Upper-cases the whole relative path, folders and file alike, for example
    // "/GAMEDATA/CONFIG/SYSTEM.LTX", then writes a file there.
    const QString in_capitals = place.game() + on_disk.toUpper();
    test::write_bytes(in_capitals, "x");
    // Once a file in capitals exists, the store returns that spelling, so each part of the path is
    // matched against what is on disk regardless of case.
    QCOMPARE(game_file_path(place.game(), file), test::native(in_capitals));
}

// ---- loading, restoring and reading again ----

void TestGameFiles::reads_a_file_as_it_is_on_disk_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<GameFile>("file");
    // The spelling actually written, which can differ in case from the documented one;
    // loaded->path must give this spelling back.
    QTest::addColumn<QString>("on_disk"); // below the game folder
    QTest::addColumn<QByteArray>("bytes");
    // The expected text of each line, without its ending.
    QTest::addColumn<QByteArrayList>("lines");

    // The expected lines of system_on_disk and of any file holding the same two lines, whatever
    // its line endings.
    const QByteArrayList inventory{"[inventory]", "max_weight = 60"};
    // Lines of the short actor files in the CR and byte order mark rows; they differ from
    // actor_lines, which belong to actor_on_disk.
    const QByteArrayList carry{"[actor]", "max_item_mass = 50"};
    const struct {
        const char* name;
        GameFile file;
        QString on_disk;
        QByteArray bytes;
        QByteArrayList lines;
    } files[] = {
        {"actor, CR LF", GameFile::actor, actor_relative, actor_on_disk, actor_lines},
        {"system, CR LF", GameFile::system, system_relative, system_on_disk, inventory},
        {"empty actor file is no missing file", GameFile::actor, actor_relative, {}, {}},
        {"empty system file", GameFile::system, system_relative, {}, {}},
        {"folders and file in another case", GameFile::actor,
         "/GameData/Config/Creatures/Actor.LTX", actor_on_disk, actor_lines},
        {"a folder in capitals, the others and the file in another case", GameFile::actor,
         "/GAMEDATA/config/Creatures/Actor.ltx", actor_on_disk, actor_lines},
        {"LF", GameFile::system, system_relative, "[inventory]\nmax_weight = 60\n", inventory},
        {"CR", GameFile::actor, actor_relative, "[actor]\rmax_item_mass = 50\r", carry},
        {"CR, no final ending", GameFile::system, system_relative, "[inventory]\rmax_weight = 60",
         inventory},
        {"byte order mark, mixed endings", GameFile::actor, actor_relative,
         bom + "[actor]\nmax_item_mass = 50\r\n\r", carry + QByteArrayList{""}},
        {"byte order mark, no final ending", GameFile::system, system_relative,
         bom + "[inventory]\r\nmax_weight = 60", inventory},
    };
    const struct {
        const char* name;
        Reading reading;
    } readings[] = {{"load", Reading::load}, {"read again", Reading::read_again}};
    for (const auto& reading : readings) {
        for (const auto& f : files) {
            QTest::addRow("%s: %s", reading.name, f.name)
                << reading.reading << f.file << f.on_disk << f.bytes << f.lines;
        }
    }
}

void TestGameFiles::reads_a_file_as_it_is_on_disk()
{
    QFETCH(Reading, reading);
    QFETCH(GameFile, file);
    QFETCH(QString, on_disk);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);

    Folders place;
    // Default copies are there so that a wrong restore would be possible; the empty restored_from
    // and the unchanged snapshot then show that none happened.
    place.write_defaults();
    test::write_bytes(place.game() + on_disk, bytes);
    // Taken after the set-up, so the final compare proves that reading neither wrote, created nor
    // removed anything.
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    LineArray read_lines;
    if (reading == Reading::load) {
        const Result<LoadedFile> loaded = store.load_game_file(place.game(), file);
        QVERIFY2(loaded.ok(), qPrintable(describe(loaded.error())));
        // The path comes back in the spelling found on disk and in the system's form.
        QCOMPARE(loaded->path, test::native(place.game() + on_disk));
        QVERIFY(loaded->restored_from.isEmpty());
        read_lines = loaded->lines;
    } else {
        const Result<LineArray> again = store.read_game_file(place.game(), file);
        QVERIFY2(again.ok(), qPrintable(describe(again.error())));
        read_lines = again.value();
    }
    QCOMPARE(all_lines(read_lines), lines);
    // The LineArray keeps the exact bytes, BOM and endings included, so a later Save can be
    // checked against what was read.
    QCOMPARE(read_lines.bytes(), bytes);
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::restores_a_missing_file_data()
{
    QTest::addColumn<GameFile>("file");
    QTest::addColumn<QStringList>("existing"); // folders below the game folder before the load
    QTest::addColumn<QString>("restored");     // the restored file below the game folder
    QTest::addColumn<QStringList>("folders");  // every folder below the game folder afterwards

    // Sorted like the QDirIterator list after found.sort(), so a missing or extra folder shows up
    // in the compare.
    const QStringList all{"/gamedata", "/gamedata/config", "/gamedata/config/creatures"};
    QTest::newRow("system, no gamedata at all")
        << GameFile::system << QStringList{} << system_relative << all;
    QTest::newRow("actor, no gamedata at all")
        << GameFile::actor << QStringList{} << actor_relative << all;
    QTest::newRow("actor, only gamedata")
        << GameFile::actor << QStringList{"/gamedata"} << actor_relative << all;
    QTest::newRow("system, config but no creatures")
        << GameFile::system << QStringList{"/gamedata/config"} << system_relative << all;
    QTest::newRow("actor, all folders there")
        << GameFile::actor << QStringList{"/gamedata/config/creatures"} << actor_relative << all;
    // An existing "/GameData" is reused rather than a second "/gamedata" made beside it; the
    // folders made below it get the documented spelling.
    QTest::newRow("gamedata spelled in another case")
        << GameFile::actor << QStringList{"/GameData"} << "/GameData/config/creatures/actor.ltx"
        << QStringList{"/GameData", "/GameData/config", "/GameData/config/creatures"};
}

void TestGameFiles::restores_a_missing_file()
{
    QFETCH(GameFile, file);
    QFETCH(QStringList, existing);
    QFETCH(QString, restored);
    QFETCH(QStringList, folders);

    Folders place;
    place.write_defaults();
    // The game folder always exists; only the folders of the row exist below it.
    QVERIFY(QDir().mkpath(place.game()));
    for (const QString& folder : existing)
        QVERIFY(QDir().mkpath(place.game() + folder));
    // Only actor and system rows are listed, and any other file is treated like system here.
    const QByteArray default_bytes = file == GameFile::actor ? actor_default : system_default;

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = store.load_game_file(place.game(), file);
    QVERIFY2(loaded.ok(), qPrintable(describe(loaded.error())));

    const QString path = place.game() + restored;
    // The restored file holds the default copy's bytes exactly, and the loaded lines and bytes
    // come from those same bytes.
    QCOMPARE(test::read_bytes(path), default_bytes);
    QCOMPARE(all_lines(loaded->lines), lines_of(default_bytes));
    QCOMPARE(loaded->lines.bytes(), default_bytes);
    QCOMPARE(loaded->path, test::native(path));
    // Only the program folder holds copies here, so that is where the restore must say it came
    // from.
    QCOMPARE(loaded->restored_from,
             test::native(place.program() + "/default_files/" + file_name(file) + ".default"));

    QStringList found;
    // Only folders are listed, and the order of QDirIterator is not fixed, hence the sort before
    // comparing.
    QDirIterator it(place.game(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(place.game().size());
    found.sort();
    QCOMPARE(found, folders);
    // The default copy is still there and the same afterwards, so restoring copies it rather than
    // moving it.
    QCOMPARE(test::read_bytes(place.program() + "/default_files/" + file_name(file) + ".default"),
             default_bytes);
}

void TestGameFiles::restores_from_the_second_default_folder()
{
    Folders place;
    QVERIFY(QDir().mkpath(place.game()));
    // The actor copy exists only in the user folder, the second default folder, so the store must
    // look there after the program folder.
    test::write_bytes(place.user() + "/default_files/actor.ltx.default",
                      "from the user folder\r\n");
    test::write_bytes(place.user() + "/default_files/system.ltx.default", "user system\r\n");
    // The system copy is in both folders with different bytes, so the result shows which folder
    // was asked first.
    test::write_bytes(place.program() + "/default_files/system.ltx.default", "program system\r\n");
    const GameFileStore store(place.default_folders());

    const Result<LoadedFile> actor = store.load_game_file(place.game(), GameFile::actor);
    QVERIFY2(actor.ok(), qPrintable(describe(actor.error())));
    QCOMPARE(test::read_bytes(place.game() + actor_relative),
             QByteArray("from the user folder\r\n"));
    QCOMPARE(actor->restored_from, test::native(place.user() + "/default_files/actor.ltx.default"));

    // Where both folders hold a copy, the program folder's copy is used.
    const Result<LoadedFile> system = store.load_game_file(place.game(), GameFile::system);
    QVERIFY2(system.ok(), qPrintable(describe(system.error())));
    QCOMPARE(test::read_bytes(place.game() + system_relative), QByteArray("program system\r\n"));
    QCOMPARE(system->restored_from,
             test::native(place.program() + "/default_files/system.ltx.default"));
}

void TestGameFiles::restores_from_the_fallback_folder_only_without_a_default_copy()
{
    // The fallback folder (the game folder's first backup) holds the files under their own names.
    Folders place;
    QVERIFY(QDir().mkpath(place.game()));
    // The fallback folder is passed as the third argument of load_game_file; its files carry the
    // game files' own names, without ".default".
    const QString backup = place.dir.path() + "/backups/first";
    test::write_bytes(backup + "/actor.ltx", "from the backup\r\n");
    test::write_bytes(backup + "/system.ltx", "system from the backup\r\n");
    // A default copy exists for system but not for actor, so actor comes from the fallback and
    // system does not.
    test::write_bytes(place.program() + "/default_files/system.ltx.default", "program system\r\n");
    const GameFileStore store(place.default_folders());

    const Result<LoadedFile> actor = store.load_game_file(place.game(), GameFile::actor, backup);
    QVERIFY2(actor.ok(), qPrintable(describe(actor.error())));
    QCOMPARE(test::read_bytes(place.game() + actor_relative), QByteArray("from the backup\r\n"));
    // Named for the user like any other file.
    QCOMPARE(actor->restored_from, test::native(backup + "/actor.ltx"));

    // A default copy comes first.
    const Result<LoadedFile> system = store.load_game_file(place.game(), GameFile::system, backup);
    QVERIFY2(system.ok(), qPrintable(describe(system.error())));
    QCOMPARE(test::read_bytes(place.game() + system_relative), QByteArray("program system\r\n"));
    QCOMPARE(system->restored_from,
             test::native(place.program() + "/default_files/system.ltx.default"));
}

void TestGameFiles::a_failed_restore_leaves_the_game_folder_alone_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<GameFile>("file");
    // A folder is named with a trailing slash; each name must appear in double quotes, in the
    // system's form.
    QTest::addColumn<QStringList>("named"); // below the temporary folder; the message names them
                                            // in quotes
    QTest::addColumn<QString>("reason");

    // An empty reason is contained in every message, so these rows check only the named paths.
    QTest::newRow("no default copy")
        << "no default copy" << GameFile::actor
        << QStringList{"/game" + actor_relative, "/program/default_files/actor.ltx.default"}
        << QString();
    QTest::newRow("default copy is a folder")
        << "default copy is a folder" << GameFile::system
        << QStringList{"/game" + system_relative, "/program/default_files/system.ltx.default"}
        << QString();
    // The missing game folder, the gamedata folder that could not be made and the file itself are
    // all named, and the message says the folder does not exist.
    QTest::newRow("game folder does not exist")
        << "game folder does not exist" << GameFile::system
        << QStringList{"/game/missing" + system_relative, "/game/missing/gamedata/",
                       "/game/missing"}
        << "does not exist";
    // A file where a folder of the path should be stops the restore before it makes anything, and
    // the message says it is in the way.
    QTest::newRow("a file named gamedata") << "a file named gamedata" << GameFile::actor
                                           << QStringList{"/game/gamedata/"} << "in the way";
    QTest::newRow("a file named config") << "a file named config" << GameFile::system
                                         << QStringList{"/game/gamedata/config/"} << "in the way";
}

void TestGameFiles::a_failed_restore_leaves_the_game_folder_alone()
{
    QFETCH(QString, case_name);
    QFETCH(GameFile, file);
    QFETCH(QStringList, named);
    QFETCH(QString, reason);

    Folders place;
    QVERIFY(QDir().mkpath(place.game()));
    QString game = place.game();
    // Only the system copy is written, so the actor row finds no default copy at all.
    if (case_name == "no default copy") {
        test::write_bytes(place.program() + "/default_files/system.ltx.default", system_default);
    } else if (case_name == "default copy is a folder") {
        // A folder at the default copy's path cannot be copied, so no restore takes place.
        QVERIFY(QDir().mkpath(place.program() + "/default_files/system.ltx.default"));
    } else {
        place.write_defaults();
        // The other rows have valid default copies, so they fail only because of the game folder.
        if (case_name == "game folder does not exist")
            game += "/missing";
        else if (case_name == "a file named gamedata")
            test::write_bytes(place.game() + "/gamedata", "not a folder");
        else
            test::write_bytes(place.game() + "/gamedata/config", "not a folder");
    }
    // Taken after the set-up so the final compare shows that a failed restore makes no folder and
    // leaves no partial file.
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = store.load_game_file(game, file);
    QVERIFY(!loaded);
    for (const QString& path : named)
        QVERIFY2(
            describe(loaded.error()).contains('"' + test::native(place.dir.path() + path) + '"'),
            qPrintable(describe(loaded.error())));
    QVERIFY2(describe(loaded.error()).contains(reason), qPrintable(describe(loaded.error())));
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_restore_that_cannot_be_written_leaves_no_file_data()
{
    QTest::addColumn<GameFile>("file");
    QTest::addColumn<test::FailurePlan>("plan");
    QTest::addColumn<QString>("reason");

    // The first number counts files opened through the factory, the second is how many bytes reach
    // it before the write fails with the given error; a restore opens only one file.
    QTest::newRow("disk full at once")
        << GameFile::actor << test::FailurePlan().fail_write(1, 0) << "No space left on device";
    QTest::newRow("disk full halfway")
        << GameFile::system << test::FailurePlan().fail_write(1, 12) << "No space left on device";
    // Here the copy is written whole but fails to be renamed over the target, with this error
    // text.
    QTest::newRow("cannot be renamed into place")
        << GameFile::actor << test::FailurePlan().fail_commit(1, "Read-only file system")
        << "Read-only file system";
}

void TestGameFiles::a_restore_that_cannot_be_written_leaves_no_file()
{
    QFETCH(GameFile, file);
    QFETCH(test::FailurePlan, plan);
    QFETCH(QString, reason);

    Folders place;
    place.write_defaults();
    QVERIFY(QDir().mkpath(place.game()));
    // Only the program folder is snapshotted, because a failed restore may leave folders in the
    // game folder; the compare shows the default copy is untouched.
    const auto defaults = snapshot(place.program());
    // The store's file factory and the test share one plan through this pointer.
    const auto shared_plan = std::make_shared<test::FailurePlan>(plan);

    // The third argument puts the failing factory in place of real file writes; the second is left
    // at its default.
    const GameFileStore store(place.default_folders(), {}, test::failing_files(shared_plan));
    const Result<LoadedFile> loaded = store.load_game_file(place.game(), file);
    QVERIFY(!loaded);
    const QString target =
        place.game() + (file == GameFile::actor ? actor_relative : system_relative);
    // The error names the target, not the temporary file the copy was being written to.
    QVERIFY2(describe(loaded.error()).contains("\"" + test::native(target) + "\""),
             qPrintable(describe(loaded.error())));
    QVERIFY2(describe(loaded.error()).contains(reason), qPrintable(describe(loaded.error())));
    // Neither a part of the copy nor a temporary file is left, and the default copy is as it was.
    QDirIterator it(place.game(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    QCOMPARE(snapshot(place.program()), defaults);
}

void TestGameFiles::checks_a_game_file_without_restoring_it_data()
{
    QTest::addColumn<GameFile>("file");
    QTest::addColumn<bool>("on_disk");
    // Whether the file's default copy exists in the program folder.
    QTest::addColumn<bool>("default_copy");

    QTest::newRow("actor.ltx there") << GameFile::actor << true << false;
    QTest::newRow("system.ltx missing, its default copy there")
        << GameFile::system << false << true;
    // Only this row has neither source, so only here must the check fail.
    QTest::newRow("actor.ltx missing, and so is its default copy")
        << GameFile::actor << false << false;
}

void TestGameFiles::checks_a_game_file_without_restoring_it()
{
    QFETCH(GameFile, file);
    QFETCH(bool, on_disk);
    QFETCH(bool, default_copy);

    Folders place;
    QVERIFY(QDir().mkpath(place.game()));
    const QString path =
        place.game() + (file == GameFile::actor ? actor_relative : system_relative);
    const QString copy = place.program() + "/default_files/" + file_name(file) + ".default";
    if (on_disk)
        test::write_bytes(path, "on disk\r\n");
    if (default_copy)
        test::write_bytes(copy, "default\r\n");
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    // check_game_file succeeds when the file or its default copy exists and touches nothing either
    // way.
    const Outcome checked = store.check_game_file(place.game(), file);
    QCOMPARE(checked.ok(), on_disk || default_copy);
    if (!checked) {
        // A failed check names both the missing file and the default copy it looked for.
        QVERIFY2(describe(checked.error()).contains("\"" + test::native(path) + "\""),
                 qPrintable(describe(checked.error())));
        QVERIFY2(describe(checked.error()).contains("\"" + test::native(copy) + "\""),
                 qPrintable(describe(checked.error())));
    }
    QCOMPARE(snapshot(place.dir.path()), before); // nothing restored, no folder made
}

void TestGameFiles::a_file_that_cannot_be_read_is_named_data()
{
    QTest::addColumn<QString>("case_name");

    QTest::newRow("game file is a folder") << "game file is a folder";
    // 32768 lines is one more than the 32767 the reader accepts; one row uses CR and one LF so
    // both endings count toward the limit.
    QTest::newRow("more than 32767 lines") << "more than 32767 lines";
    QTest::newRow("more than 32767 LF lines") << "more than 32767 LF lines";
}

void TestGameFiles::a_file_that_cannot_be_read_is_named()
{
    QFETCH(QString, case_name);

    Folders place;
    place.write_defaults();
    const QString path = place.game() + actor_relative;
    // A folder at the file's path is there but cannot be read; a load must fail rather than treat
    // it as missing and restore over it.
    if (case_name == "game file is a folder")
        QVERIFY(QDir().mkpath(path));
    else if (case_name == "more than 32767 lines")
        test::write_bytes(path, QByteArray(32768, '\r'));
    else
        test::write_bytes(path, QByteArray(32768, '\n'));
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = store.load_game_file(place.game(), GameFile::actor);
    QVERIFY(!loaded);
    QVERIFY2(describe(loaded.error()).contains("\"" + test::native(path) + "\""),
             qPrintable(describe(loaded.error())));
    // The defaults are present, so the unchanged snapshot shows that a file that could not be read
    // is not replaced by its default copy.
    QCOMPARE(snapshot(place.dir.path()), before); // nothing restored over it
}

// ---- reading again before a Save, which never restores ----

void TestGameFiles::reading_a_game_file_never_restores_it_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<GameFile>("file");
    // Every row expects this path in the error, including the missing gamedata folder, where the
    // file's own path is named.
    QTest::addColumn<QString>("named"); // below the game folder

    QTest::newRow("actor.ltx missing") << "actor.ltx missing" << GameFile::actor << actor_relative;
    QTest::newRow("system.ltx missing")
        << "system.ltx missing" << GameFile::system << system_relative;
    QTest::newRow("no gamedata folder")
        << "no gamedata folder" << GameFile::system << system_relative;
    QTest::newRow("game file is a folder")
        << "game file is a folder" << GameFile::actor << actor_relative;
    QTest::newRow("more than 32767 LF lines")
        << "more than 32767 LF lines" << GameFile::system << system_relative;
}

void TestGameFiles::reading_a_game_file_never_restores_it()
{
    QFETCH(QString, case_name);
    QFETCH(GameFile, file);
    QFETCH(QString, named);

    Folders place;
    place.write_defaults();
    // Both game files and both default copies exist before each row removes or breaks one thing,
    // so a restore would be possible in every case.
    place.write_game();
    const QString path = place.game() + named;
    // Matches both "actor.ltx missing" and "system.ltx missing".
    if (case_name.endsWith("missing")) {
        QVERIFY(QFile::remove(path));
    } else if (case_name == "no gamedata folder") {
        QVERIFY(QDir(place.game() + "/gamedata").removeRecursively());
    } else if (case_name == "game file is a folder") {
        QVERIFY(QFile::remove(path));
        // The file is removed before mkpath puts a folder in its place.
        QVERIFY(QDir().mkpath(path));
    } else {
        // The remaining row: 32768 LF bytes, one line past the limit.
        test::write_bytes(path, QByteArray(32768, '\n'));
    }
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LineArray> read = store.read_game_file(place.game(), file);
    QVERIFY(!read);
    QVERIFY2(describe(read.error()).contains("\"" + test::native(path) + "\""),
             qPrintable(describe(read.error())));
    // Default copies are present, so the unchanged snapshot shows that reading again never
    // restores, even when a load would.
    QCOMPARE(snapshot(place.dir.path()), before); // nothing restored, no folder created
}

// ---- default copies ----

void TestGameFiles::loads_the_default_copies_only_data()
{
    QTest::addColumn<GameFile>("file");

    QTest::newRow("actor") << GameFile::actor;
    QTest::newRow("system") << GameFile::system;
}

void TestGameFiles::loads_the_default_copies_only()
{
    QFETCH(GameFile, file);

    Folders place;
    // The game files are written too so the unchanged snapshot shows a default load reads from the
    // default copy only and touches no game file.
    place.write_defaults();
    place.write_game();
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    // load_default_file takes no game folder and looks only in the default folders.
    const Result<LoadedFile> loaded = store.load_default_file(file);
    QVERIFY2(loaded.ok(), qPrintable(describe(loaded.error())));
    QCOMPARE(all_lines(loaded->lines),
             lines_of(file == GameFile::actor ? actor_default : system_default));
    // path names the default copy itself, and restored_from stays empty since nothing was copied
    // anywhere.
    QCOMPARE(loaded->path,
             test::native(place.program() + "/default_files/" + file_name(file) + ".default"));
    QVERIFY(loaded->restored_from.isEmpty());
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_missing_default_copy_is_named()
{
    Folders place;
    place.write_game();
    // The actor copy is in neither default folder, while the system copy is only in the user
    // folder.
    test::write_bytes(place.user() + "/default_files/system.ltx.default", system_default);
    const auto before = snapshot(place.dir.path());
    const GameFileStore store(place.default_folders());

    const Result<LoadedFile> actor = store.load_default_file(GameFile::actor);
    QVERIFY(!actor);
    // With no copy anywhere, the message names the copy's path in the first default folder, the
    // program folder.
    QVERIFY2(describe(actor.error())
                 .contains("\"" +
                           test::native(place.program() + "/default_files/actor.ltx.default") +
                           "\""),
             qPrintable(describe(actor.error())));

    // A copy that only the second folder holds is found there.
    const Result<LoadedFile> system = store.load_default_file(GameFile::system);
    QVERIFY2(system.ok(), qPrintable(describe(system.error())));
    QCOMPARE(all_lines(system->lines), lines_of(system_default));
    QCOMPARE(system->path, test::native(place.user() + "/default_files/system.ltx.default"));
    QCOMPARE(snapshot(place.dir.path()), before);
}

// ---- saving ----

void TestGameFiles::saves_the_files_given_and_names_them()
{
    Folders place;
    place.write_game();
    const GameFileStore store(place.default_folders());
    const LineArray actor = read(place.game() + actor_relative);
    const LineArray system = read(place.game() + system_relative);
    // Kept because it becomes the bytes "before" of the second Save, since after the first Save
    // the file on disk holds exactly these.
    const QByteArray system_new = with_line(system, 1, "max_weight = 65");

    const Result<SavedFiles, WriteFailure> both_saved =
        store.save_game_files(place.game(), both(with_line(actor, 2, "max_item_mass = 45"),
                                                 system_new, actor.bytes(), system.bytes()));
    QVERIFY2(both_saved.ok(), qPrintable(described(both_saved)));
    QCOMPARE(both_saved->paths, below(place.game(), {actor_relative, system_relative}));
    // Nothing in this run changes the owner, so owner_not_kept stays empty.
    QVERIFY(both_saved->owner_not_kept.isEmpty());
    // Only the edited line differs from what was on disk: the high-byte comment, the other lines
    // and every CR LF stay byte for byte.
    QByteArray actor_now = actor_on_disk;
    actor_now.replace("max_item_mass = 50 ; kg", "max_item_mass = 45");
    QCOMPARE(test::read_bytes(place.game() + actor_relative), actor_now);
    QCOMPARE(test::read_bytes(place.game() + system_relative),
             QByteArray("[inventory]\r\nmax_weight = 65\r\n"));

    // A Save of one file writes that one alone.
    const Result<SavedFiles, WriteFailure> system_saved = store.save_game_files(
        place.game(), {{GameFile::system, with_line(system, 1, "max_weight = 70"), system_new}});
    QVERIFY2(system_saved.ok(), qPrintable(described(system_saved)));
    QCOMPARE(system_saved->paths, below(place.game(), {system_relative}));
    QCOMPARE(test::read_bytes(place.game() + system_relative),
             QByteArray("[inventory]\r\nmax_weight = 70\r\n"));
    QCOMPARE(test::read_bytes(place.game() + actor_relative), actor_now);

    // Hidden entries are listed too, so a temporary or backup file left beside system.ltx would
    // show up.
    const QStringList left = QDir(place.game() + "/gamedata/config")
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, (QStringList{"creatures", "system.ltx"}));
}

void TestGameFiles::saving_right_after_loading_gives_the_file_back_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("crlf throughout, high bytes") << actor_on_disk << actor_on_disk;
    // The length is given because a char* would end the QByteArray at the first NUL; all 8 bytes
    // must come back unchanged.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n\0\r\n", 8)
                               << QByteArray("a\0b\r\n\0\r\n", 8);
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("no final line end") << QByteArray("[a]\r\nb = 1") << QByteArray("[a]\r\nb = 1");
    QTest::newRow("LF") << QByteArray("[a]\nb = 1\n") << QByteArray("[a]\nb = 1\n");
    // Each row saves exactly the bytes the load gave, so the file must come back byte for byte,
    // whatever its endings, NUL bytes or BOM.
    QTest::newRow("CR") << QByteArray("[a]\rb = 1\r") << QByteArray("[a]\rb = 1\r");
    QTest::newRow("lone LF and lone CR") << QByteArray("a\nb\rc\r\n") << QByteArray("a\nb\rc\r\n");
    QTest::newRow("byte order mark") << bom + "[a]\nb = 1" << bom + "[a]\nb = 1";
}

void TestGameFiles::saving_right_after_loading_gives_the_file_back()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);

    Folders place;
    test::write_bytes(place.game() + actor_relative, file);
    test::write_bytes(place.game() + system_relative, system_on_disk);
    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> actor = store.load_game_file(place.game(), GameFile::actor);
    const Result<LoadedFile> system = store.load_game_file(place.game(), GameFile::system);
    // Both loads must succeed, since the Save uses the bytes they read as both its new and its old
    // bytes.
    QVERIFY(actor && system);

    const Result<SavedFiles, WriteFailure> report =
        store.save_game_files(place.game(), both(actor->lines.bytes(), system->lines.bytes(),
                                                 actor->lines.bytes(), system->lines.bytes()));
    QVERIFY2(report.ok(), qPrintable(described(report)));
    QCOMPARE(test::read_bytes(place.game() + actor_relative), saved);
    QCOMPARE(test::read_bytes(place.game() + system_relative), system_on_disk);
}

void TestGameFiles::saves_into_folders_spelled_in_another_case()
{
    Folders place;
    // Every part of the paths is spelled in capitals or mixed case, and the files are written
    // under those spellings only.
    test::write_bytes(place.game() + "/GAMEDATA/Config/Creatures/ACTOR.LTX", actor_on_disk);
    test::write_bytes(place.game() + "/GAMEDATA/Config/System.ltx", system_on_disk);
    const GameFileStore store(place.default_folders());
    const LineArray actor = read(place.game() + "/GAMEDATA/Config/Creatures/ACTOR.LTX");
    const LineArray system = read(place.game() + "/GAMEDATA/Config/System.ltx");

    const Result<SavedFiles, WriteFailure> report = store.save_game_files(
        place.game(), both(with_line(actor, 0, "[changed]"), with_line(system, 0, "[changed]"),
                           actor.bytes(), system.bytes()));
    QVERIFY2(report.ok(), qPrintable(described(report)));
    // The saved paths are the spellings found on disk, not the documented ones.
    QCOMPARE(report->paths, below(place.game(), {"/GAMEDATA/Config/Creatures/ACTOR.LTX",
                                                 "/GAMEDATA/Config/System.ltx"}));
    const auto after = snapshot(place.game());
    // The keys show that no documented-case folder or file was made beside the existing ones, and
    // that no temporary file was left.
    QCOMPARE(after.keys(),
             (QStringList{"/GAMEDATA", "/GAMEDATA/Config", "/GAMEDATA/Config/Creatures",
                          "/GAMEDATA/Config/Creatures/ACTOR.LTX", "/GAMEDATA/Config/System.ltx"}));
    QVERIFY(after.value("/GAMEDATA/Config/Creatures/ACTOR.LTX").startsWith("[changed]\r\n"));
    QVERIFY(after.value("/GAMEDATA/Config/System.ltx").startsWith("[changed]\r\n"));
}

void TestGameFiles::a_failed_save_changes_neither_file_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("named"); // below the game folder
    QTest::addColumn<QString>("reason");

    // The reason is checked as a piece of the reason text, so rows only say which wording they
    // expect in it.
    QTest::newRow("actor folder replaced by a file")
        << "actor folder replaced by a file" << actor_relative << "no longer exists";
    QTest::newRow("system.ltx is a folder")
        << "system.ltx is a folder" << system_relative << "is a folder";
    // The expected path includes "/missing", since the Save runs on that game folder.
    QTest::newRow("game folder does not exist")
        << "game folder does not exist"
        << "/missing" + actor_relative << "no longer exists";
    // A Save never creates a game file, not even from its default copy.
    QTest::newRow("actor.ltx no longer exists")
        << "actor.ltx no longer exists" << actor_relative << "no longer exists";
    QTest::newRow("system.ltx no longer exists")
        << "system.ltx no longer exists" << system_relative << "no longer exists";
}

void TestGameFiles::a_failed_save_changes_neither_file()
{
    QFETCH(QString, case_name);
    QFETCH(QString, named);
    QFETCH(QString, reason);

    Folders place;
    // Default copies exist, yet the rows where a file no longer exists must still fail.
    place.write_defaults();
    place.write_game();
    const LineArray actor = read(place.game() + actor_relative);
    const LineArray system = read(place.game() + system_relative);
    // Only the row whose game folder does not exist changes this; the other rows break something
    // inside the real game folder.
    QString game = place.game();
    if (case_name == "actor folder replaced by a file") {
        // Removing the creatures folder and writing a file of the same name breaks the path to
        // actor.ltx.
        QVERIFY(QDir(place.game() + "/gamedata/config/creatures").removeRecursively());
        test::write_bytes(place.game() + "/gamedata/config/creatures", "a file");
    } else if (case_name == "system.ltx is a folder") {
        QVERIFY(QFile::remove(place.game() + system_relative));
        // A folder holding an entry stands where system.ltx was.
        QVERIFY(QDir().mkpath(place.game() + system_relative + "/inside"));
    } else if (case_name == "game folder does not exist") {
        game += "/missing";
    } else {
        // The two "no longer exists" rows remove the named file and keep the other.
        QVERIFY(QFile::remove(place.game() + named));
    }
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    // Both files get edited bytes so that a Save that went ahead would change both; what was read
    // before is passed as their old bytes.
    const Result<SavedFiles, WriteFailure> report = store.save_game_files(
        game, both(with_line(actor, 2, "max_item_mass = 45"),
                   with_line(system, 1, "max_weight = 65"), actor.bytes(), system.bytes()));
    QVERIFY(!report);
    const WriteFailure& failure = report.error();
    // The failure names the path below the game folder the Save was given, which for the
    // "/missing" row is the missing folder's path.
    QCOMPARE(failure.failure.path, test::native(place.game() + named));
    QVERIFY2(describe_reason(failure.failure).contains(reason),
             qPrintable(describe_reason(failure.failure)));
    // Both files are listed as unchanged, because the Save stops before replacing either.
    QCOMPARE(failure.unchanged, below(game, {actor_relative, system_relative}));
    QVERIFY(failure.put_back.isEmpty());
    QVERIFY(failure.left_new.empty());
    // The unchanged snapshot also shows no temporary file was left behind.
    QCOMPARE(snapshot(place.dir.path()), before); // no temporary file left behind either
}

void TestGameFiles::a_save_that_fails_says_what_each_file_holds_data()
{
    // The files of a Save fail where the plan says: files are opened (staged) in the order actor,
    // system, and a file put back is opened and committed after them.
    QTest::addColumn<test::FailurePlan>("plan");
    // The path of the file the failure names.
    QTest::addColumn<QString>("failed"); // below the game folder
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("unchanged");
    QTest::addColumn<QStringList>("put_back");
    QTest::addColumn<QStringList>("left_new"); // holds the new bytes; every other file the old
    QTest::addColumn<QString>("left_new_reason");

    // The error text the plans give when no other is given to fail_write.
    const QString full = "No space left on device";
    // Both files, actor first, as unchanged lists them when nothing was replaced.
    const QStringList both_files{actor_relative, system_relative};

    // Staging fails: nothing has been replaced yet, and the temporary files go.
    QTest::newRow("actor.ltx: the disk is full at once")
        << test::FailurePlan().fail_write(1, 0) << actor_relative << full << both_files
        << QStringList() << QStringList() << QString();
    QTest::newRow("actor.ltx: the disk is full after 10 bytes")
        << test::FailurePlan().fail_write(1, 10) << actor_relative << full << both_files
        << QStringList() << QStringList() << QString();
    // Actor was staged in full but is only a temporary file then, so it too stays unchanged when
    // system's staging fails.
    QTest::newRow("system.ltx: the disk is full after 10 bytes, actor.ltx staged whole")
        << test::FailurePlan().fail_write(2, 10, "Input/output error") << system_relative
        << "Input/output error" << both_files << QStringList() << QStringList() << QString();
    // One byte short of the whole file still fails the Save rather than committing a short file.
    QTest::newRow("system.ltx: all but the last byte written")
        << test::FailurePlan().fail_write(2, system_saved.size() - 1) << system_relative << full
        << both_files << QStringList() << QStringList() << QString();

    // Replacing fails.
    QTest::newRow("the first commit fails")
        << test::FailurePlan().fail_commit(1) << actor_relative << "Permission denied" << both_files
        << QStringList() << QStringList() << QString();
    // Actor was already replaced when system's commit fails, so it is written again from the bytes
    // the Save read, the third open and third commit, and reported as put back.
    QTest::newRow("the second commit fails: actor.ltx is put back")
        << test::FailurePlan().fail_commit(2) << system_relative << "Permission denied"
        << QStringList{system_relative} << QStringList{actor_relative} << QStringList()
        << QString();
    // When putting actor back fails too, actor keeps the new bytes and is reported in left_new
    // with its own reason, apart from the failed file's reason.
    QTest::newRow("the second commit fails, and so does putting actor.ltx back")
        << test::FailurePlan().fail_commit(2).fail_commit(3, "Read-only file system")
        << system_relative << "Permission denied" << QStringList{system_relative} << QStringList()
        << QStringList{actor_relative} << "Read-only file system";
    // The put-back file is the third one opened, so fail_write(3, 5) fails it after 5 bytes.
    QTest::newRow("the second commit fails, and the disk is full when actor.ltx is put back")
        << test::FailurePlan().fail_commit(2).fail_write(3, 5) << system_relative
        << "Permission denied" << QStringList{system_relative} << QStringList()
        << QStringList{actor_relative} << full;
}

void TestGameFiles::a_save_that_fails_says_what_each_file_holds()
{
    QFETCH(test::FailurePlan, plan);
    QFETCH(QString, failed);
    QFETCH(QString, reason);
    QFETCH(QStringList, unchanged);
    QFETCH(QStringList, put_back);
    QFETCH(QStringList, left_new);
    QFETCH(QString, left_new_reason);

    Folders place;
    place.write_game();
    // The expected state is the disk as written, except that a file left new must hold the new
    // bytes of this Save.
    auto expected = snapshot(place.dir.path());
    for (const QString& path : left_new)
        expected["/game" + path] = path == actor_relative ? actor_saved : system_saved;
    const auto shared_plan = std::make_shared<test::FailurePlan>(plan);

    // The plan is shared with the store's factory, as in the restore test.
    const GameFileStore store(place.default_folders(), {}, test::failing_files(shared_plan));
    const Result<SavedFiles, WriteFailure> report = store.save_game_files(
        place.game(), both(actor_saved, system_saved, actor_on_disk, system_on_disk));
    QVERIFY(!report);
    const WriteFailure& failure = report.error();
    QCOMPARE(failure.failure.path, test::native(place.game() + failed));
    // The reason is compared in full, so it must be the plan's error text as given.
    QCOMPARE(describe_reason(failure.failure), reason);
    QCOMPARE(failure.unchanged, below(place.game(), unchanged));
    QCOMPARE(failure.put_back, below(place.game(), put_back));
    QCOMPARE(paths_of(failure.left_new), below(place.game(), left_new));
    // Every file holds what the facts say, byte for byte, and no temporary file is left.
    QCOMPARE(snapshot(place.dir.path()), expected);
    // Why a file could not be put back is a reason like the failed file's, for the editor to word
    // beside that file's name.
    QCOMPARE(reasons_of(failure.left_new),
             left_new.isEmpty() ? QStringList() : QStringList{left_new_reason});
}

void TestGameFiles::a_full_disk_changes_neither_file()
{
#ifndef Q_OS_UNIX
    // Only POSIX systems build the part after #else; elsewhere the test always skips.
    QSKIP("needs a small tmpfs to fill, which only Linux can mount here");
#else
    Folders place;
    // The folder is made first because the tmpfs is mounted on gamedata/config, so system.ltx and
    // the creatures folder end up on the small disk.
    QVERIFY(QDir().mkpath(place.game() + "/gamedata"));
    SmallDisk disk(place.game() + "/gamedata/config");
    if (!disk.mounted)
        QSKIP("a tmpfs cannot be mounted here");
    // Written after the mount, so the game files lie on the tmpfs and fit in its 64k.
    place.write_game();
    const LineArray actor = read(place.game() + actor_relative);
    QByteArray big = system_on_disk;
    // Grows until at least 512 KiB, eight times the tmpfs's 64k, so staging system.ltx must run
    // out of space.
    while (big.size() < 512 * 1024)
        big += "; a long comment that fills the disk\r\n";
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<SavedFiles, WriteFailure> report = store.save_game_files(
        place.game(), both(actor.bytes(), big, actor.bytes(), system_on_disk));
    QVERIFY(!report);
    const WriteFailure& failure = report.error();
    QCOMPARE(failure.failure.path, place.game() + system_relative);
    // The failure is reported in the store's own wording for a full disk.
    QVERIFY2(describe_reason(failure.failure).contains("the disk is full"),
             qPrintable(describe_reason(failure.failure)));
    QCOMPARE(failure.unchanged, below(place.game(), {actor_relative, system_relative}));
    // Staging failed before any file was replaced, so nothing was put back or left new.
    QVERIFY(failure.put_back.isEmpty() && failure.left_new.empty());
    QCOMPARE(snapshot(place.dir.path()), before);
#endif
}

void TestGameFiles::a_folder_or_file_the_user_cannot_write_changes_neither_file_data()
{
    QTest::addColumn<QString>("locked"); // below the game folder, given to root
    // The mode given to the locked path: 0755 or 0644 owned by root lets nobody read but not
    // write.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("named");  // below the game folder
    QTest::addColumn<QString>("reason"); // read-only: the folder of the file named, or the file

    // Said as such, with what to do, in the built-in texts the program run has.
    QTest::newRow("system folder read-only")
        << "/gamedata/config" << 0755 << system_relative << "folder";
    QTest::newRow("actor folder read-only")
        << "/gamedata/config/creatures" << 0755 << actor_relative << "folder";
    QTest::newRow("system file read-only") << system_relative << 0644 << system_relative << "file";
}

void TestGameFiles::a_folder_or_file_the_user_cannot_write_changes_neither_file()
{
    // Runs before QFETCH, so a test that cannot drop privileges skips on any system.
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    QFETCH(QString, locked);
    QFETCH(int, mode);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    Folders place;
    place.write_game();
    QByteArray actor_new = actor_on_disk;
    actor_new.replace("= 50", "= 45");
    // The new bytes go into files beside the game folder, because the helper takes them as file
    // arguments.
    test::write_bytes(place.dir.path() + "/actor.new", actor_new);
    test::write_bytes(place.dir.path() + "/system.new", "[inventory]\r\nmax_weight = 65\r\n");
    // The temporary folder gets mode 0755, so the helper running as nobody can reach and read it.
    give(place.dir.path(), false, 0755);
    give_tree(place.game());
    // The locked folder or file then gets the row's mode, so nobody may no longer write there.
    give(place.game() + locked, false, static_cast<mode_t>(mode));
    const auto before = snapshot(place.dir.path());

    // The helper saves both files from the given new-byte files into the game folder and prints
    // "failed" or "ok", then its facts.
    const QStringList out = run_as_nobody(
        {"save", place.game(), place.dir.path() + "/actor.new", place.dir.path() + "/system.new"});
    const QString all = out.join('\n');
    // The first line is "ok" or "failed"; the facts follow it as "label: value" lines.
    QCOMPARE(out.value(0), QString("failed"));
    QCOMPARE(facts(out, "path"), QStringList{place.game() + named});
    const QString user = QStringLiteral("nobody");
    // A locked folder's reason names the folder of the failed file and the user; a locked file's
    // names only the user; both must be the built-in text exactly.
    QCOMPARE(facts(out, "reason").value(0),
             reason == "folder" ? built_in_text_of("[reason_folder_read_only]")
                                      .arg(QFileInfo(place.game() + named).absolutePath(), user)
                                : built_in_text_of("[reason_file_read_only]").arg(user));
    QCOMPARE(facts(out, "unchanged"), below(place.game(), {actor_relative, system_relative}));
    // Nothing was replaced, so nothing was put back and nothing left new.
    QVERIFY2(facts(out, "put back").isEmpty() && facts(out, "left new").isEmpty(), qPrintable(all));
    QCOMPARE(snapshot(place.dir.path()), before);
#endif
}

void TestGameFiles::a_second_file_that_cannot_be_replaced_puts_the_first_back()
{
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    // In a sticky folder the user may create the temporary file and may write to system.ltx,
    // but may not rename over a file that root owns: the system file is the one that fails,
    // after actor.ltx has been replaced. actor.ltx then gets back the bytes the Save read.
    Folders place;
    place.write_game();
    QByteArray actor_new = actor_on_disk;
    actor_new.replace("= 50", "= 45");
    test::write_bytes(place.dir.path() + "/actor.new", actor_new);
    test::write_bytes(place.dir.path() + "/system.new", "[inventory]\r\nmax_weight = 65\r\n");
    give(place.dir.path(), false, 0755);
    give_tree(place.game());
    // 01777 is world-writable with the sticky bit: nobody can create the temporary file but cannot
    // rename over system.ltx, which is not its own.
    give(place.game() + "/gamedata/config", false, 01777);
    // The file itself is writable by anyone, so a check on writing the file alone would not stop
    // the Save.
    give(place.game() + system_relative, false, 0666);

    const QStringList out = run_as_nobody(
        {"save", place.game(), place.dir.path() + "/actor.new", place.dir.path() + "/system.new"});
    const QString all = out.join('\n');
    QCOMPARE(out.value(0), QString("failed"));
    QCOMPARE(facts(out, "path"), QStringList{place.game() + system_relative});
    QVERIFY2(!facts(out, "reason").value(0).isEmpty(), qPrintable(all));
    // The reason must be a real cause, not a generic unknown error.
    QVERIFY2(!all.contains("unknown error", Qt::CaseInsensitive), qPrintable(all));
    QCOMPARE(facts(out, "put back"), QStringList{place.game() + actor_relative});
    QCOMPARE(facts(out, "unchanged"), QStringList{place.game() + system_relative});
    QCOMPARE(facts(out, "left new"), QStringList());
    // After actor was put back, both files hold exactly their old bytes.
    QCOMPARE(test::read_bytes(place.game() + actor_relative), actor_on_disk);
    QCOMPARE(test::read_bytes(place.game() + system_relative), system_on_disk);
    // No temporary file is left beside either file.
    QCOMPARE(QDir(place.game() + "/gamedata/config").entryList(QDir::Files | QDir::Hidden),
             QStringList{"system.ltx"});
    QCOMPARE(
        QDir(place.game() + "/gamedata/config/creatures").entryList(QDir::Files | QDir::Hidden),
        QStringList{"actor.ltx"});
#endif
}

void TestGameFiles::a_restore_into_a_folder_the_user_cannot_write_is_reported()
{
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    Folders place;
    place.write_defaults();
    QVERIFY(QDir().mkpath(place.game()));
    give(place.dir.path(), false, 0755);
    // nobody cannot make gamedata inside a folder of root's with mode 0755, so restoring
    // system.ltx must fail.
    give(place.game(), false, 0755); // root's, and nobody may not write it
    const auto before = snapshot(place.dir.path());

    const QStringList out =
        run_as_nobody({"load", place.program() + "\\default_files\\", place.game(), "system.ltx"});
    const QString message = facts(out, "message").join('\n');
    QCOMPARE(out.value(0), QString("failed"));
    // The message names the gamedata folder that could not be made and contains the German wording
    // for a missing permission that the check expects.
    QVERIFY2(message.contains(place.game() + "/gamedata/"), qPrintable(out.join('\n')));
    QVERIFY2(message.contains("keine Berechtigung"), qPrintable(out.join('\n')));
    QCOMPARE(snapshot(place.dir.path()), before);
#endif
}

void TestGameFiles::a_game_file_the_user_cannot_read_is_reported()
{
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    Folders place;
    place.write_defaults();
    place.write_game();
    give(place.dir.path(), false, 0755);
    // Mode 0600 on a file of root's keeps nobody from reading actor.ltx although it exists.
    give(place.game() + actor_relative, false, 0600);
    const auto before = snapshot(place.dir.path());

    const QStringList out =
        run_as_nobody({"load", place.program() + "\\default_files\\", place.game(), "actor.ltx"});
    QCOMPARE(out.value(0), QString("failed"));
    // The message names the unreadable file in quotes, and the unchanged snapshot shows no default
    // copy was put over it.
    QVERIFY2(facts(out, "message").value(0).contains("\"" + place.game() + actor_relative + "\""),
             qPrintable(out.join('\n')));
    QCOMPARE(snapshot(place.dir.path()), before); // not restored over it
#endif
}

// QTEST_GUILESS_MAIN provides main with a QCoreApplication; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestGameFiles)
#include "test_game_files.moc"
