#include "store/game_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ferrowin;

namespace {

const StatusTexts texts{"Created: ", "Loaded: ", "Saved: ", "Default: "};

const QByteArray actor_on_disk("[actor]\r\n"
                               "; \xc8\xec\xec\xf3\xed\xe8\xf2\xe5\xf2\r\n"
                               "max_item_mass = 50 ; kg\r\n"
                               "[actor_immunities_gd_novice]\r\n"
                               "burn_immunity = 0.5\r\n");
const QByteArray system_on_disk("[inventory]\r\n"
                                "max_weight = 60\r\n");
const QByteArray actor_default("[actor]\r\n"
                               "max_item_mass = 40\r\n");
const QByteArray system_default("[inventory]\r\n"
                                "max_weight = 55\r\n");
const QByteArrayList actor_lines{"[actor]", "; \xc8\xec\xec\xf3\xed\xe8\xf2\xe5\xf2",
                                 "max_item_mass = 50 ; kg", "[actor_immunities_gd_novice]",
                                 "burn_immunity = 0.5"};
const QByteArray bom("\xEF\xBB\xBF");

const QString actor_relative = "/gamedata/config/creatures/actor.ltx";
const QString system_relative = "/gamedata/config/system.ltx";

// Everything below a folder: each path with its bytes, or "<folder>" for a folder.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        entries.insert(path.mid(folder.size()),
                       info.isDir() ? QByteArray("<folder>") : test::read_bytes(path));
    }
    return entries;
}

QByteArrayList all_lines(const LineArray& lines)
{
    QByteArrayList list;
    for (int i = 0; i < lines.count(); ++i)
        list << lines.line(i).toByteArray();
    return list;
}

QByteArrayList lines_of(const QByteArray& bytes)
{
    Result<LineArray> lines = LineArray::from_bytes(bytes, QStringLiteral("expected"));
    return lines ? all_lines(lines.value()) : QByteArrayList{"<refused>"};
}

// A program folder with its default copies and a game folder, both in one temporary folder.
struct Folders {
    QTemporaryDir dir;
    QString program() const { return dir.path() + "/program"; }
    QString user() const { return dir.path() + "/user"; }
    QString game() const { return dir.path() + "/game"; }
    QStringList default_folders() const
    {
        return {program() + "\\default_files\\", user() + "/default_files/"};
    }

    void write_defaults() const
    {
        test::write_bytes(program() + "/default_files/actor.ltx.default", actor_default);
        test::write_bytes(program() + "/default_files/system.ltx.default", system_default);
    }
    void write_game() const
    {
        test::write_bytes(game() + actor_relative, actor_on_disk);
        test::write_bytes(game() + system_relative, system_on_disk);
    }
};

GameFileKind kind_named(const QString& file_name)
{
    return file_name == QLatin1String(actor_file.file_name) ? actor_file : system_file;
}

Result<LoadedFile> load(const GameFileStore& store, const QString& game, const QString& file_name)
{
    return store.load_game_file(game, file_name, QLatin1String(kind_named(file_name).subfolder),
                                texts);
}

LineArray read(const QString& path)
{
    Result<LineArray> lines = LineArray::from_bytes(test::read_bytes(path), path);
    if (!lines)
        qFatal("%s", qPrintable(lines.error()));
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
    return {{QLatin1String(actor_file.file_name), QLatin1String(actor_file.subfolder), actor,
             actor_before},
            {QLatin1String(system_file.file_name), QLatin1String(system_file.subfolder), system,
             system_before}};
}

// ---- running the store as an unprivileged user ----

struct Ids {
    uid_t uid = 0;
    gid_t gid = 0;
};

Ids nobody()
{
    const passwd* user = getpwnam("nobody");
    const group* grp = getgrnam("nogroup");
    return {user ? user->pw_uid : 0, grp ? grp->gr_gid : 0};
}

void give(const QString& path, bool to_nobody, mode_t mode)
{
    const Ids owner = to_nobody ? nobody() : Ids{};
    QVERIFY2(::chown(QFile::encodeName(path).constData(), owner.uid, owner.gid) == 0,
             qPrintable(path));
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), mode) == 0, qPrintable(path));
}

// The whole tree below `folder` given to nobody, folders 0755 and files 0644.
void give_tree(const QString& folder)
{
    give(folder, true, 0755);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        give(path, true, QFileInfo(path).isDir() ? 0755 : 0644);
    }
}

QStringList run_as_nobody(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("setpriv"),
                  QStringList{"--reuid", "nobody", "--regid", "nogroup", "--clear-groups",
                              QStringLiteral(STORE_AS_USER)} +
                      args);
    if (!process.waitForFinished(60000))
        return {"<did not finish>"};
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitCode() != 0)
        return {"<exit " + QString::number(process.exitCode()) + ">", out,
                QString::fromUtf8(process.readAllStandardError())};
    return out.split('\n', Qt::SkipEmptyParts);
}

// A tmpfs of a few pages mounted for one test and taken away again after it.
struct SmallDisk {
    QString mount_point;
    bool mounted = false;

    explicit SmallDisk(const QString& at)
        : mount_point(at)
    {
        QDir().mkpath(at);
        mounted = QProcess::execute("mount",
                                    {"-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", at}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute("umount", {mount_point});
    }
};

} // namespace

class TestGameFiles : public QObject {
    Q_OBJECT

private slots:
    void arrays_are_named_exactly_data();
    void arrays_are_named_exactly();

    void loads_a_file_as_it_is_on_disk_data();
    void loads_a_file_as_it_is_on_disk();
    void restores_a_missing_file_data();
    void restores_a_missing_file();
    void restores_from_the_second_default_folder();
    void a_failed_restore_leaves_the_game_folder_alone_data();
    void a_failed_restore_leaves_the_game_folder_alone();
    void a_file_that_cannot_be_read_is_named_data();
    void a_file_that_cannot_be_read_is_named();

    void reads_a_game_file_as_it_is_now_data();
    void reads_a_game_file_as_it_is_now();
    void reading_a_game_file_never_restores_it_data();
    void reading_a_game_file_never_restores_it();

    void loads_the_default_copies_only_data();
    void loads_the_default_copies_only();
    void a_missing_default_copy_is_named();

    void saves_both_files_and_names_the_actor_file();
    void saving_right_after_loading_gives_the_file_back_data();
    void saving_right_after_loading_gives_the_file_back();
    void saves_into_folders_spelled_in_another_case();
    void a_failed_save_changes_neither_file_data();
    void a_failed_save_changes_neither_file();
    void a_full_disk_changes_neither_file();
    void a_folder_or_file_the_user_cannot_write_changes_neither_file_data();
    void a_folder_or_file_the_user_cannot_write_changes_neither_file();
    void a_second_file_that_cannot_be_replaced_puts_the_first_back();
    void a_restore_into_a_folder_the_user_cannot_write_is_reported();
    void a_game_file_the_user_cannot_read_is_reported();
};

// ---- the line arrays ----

void TestGameFiles::arrays_are_named_exactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selects"); // the selector of the array it names; empty: none

    for (const GameFileKind& kind : game_file_kinds) {
        QTest::addRow("selector %s", kind.selector) << kind.selector << kind.selector;
        QTest::addRow("file %s", kind.file_name) << kind.file_name << kind.selector;
    }
    QTest::newRow("selector in capitals") << "Actor_file_array" << QString();
    QTest::newRow("file in capitals") << "System.ltx" << QString();
    QTest::newRow("trailing blank") << "actor_file_array " << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestGameFiles::arrays_are_named_exactly()
{
    QFETCH(QString, name);
    QFETCH(QString, selects);

    GameLines lines;
    const bool is_file_name = name.endsWith(".ltx");
    LineArray* by_name = is_file_name ? lines.array_for_file(name) : lines.array(name);
    QCOMPARE(by_name, selects.isEmpty() ? nullptr : lines.array(selects));
    if (is_file_name)
        return;

    // Filling an array marks that one alone as read.
    lines.set(name, LineArray::from_bytes("one line\r\n", "test").value());
    for (const GameFileKind& kind : game_file_kinds) {
        const bool named = selects == QLatin1String(kind.selector);
        QCOMPARE(lines.is_loaded(kind.selector), named);
        QCOMPARE(lines.array(kind.selector)->count(), named ? 1 : 0);
    }
}

// ---- loading and restoring ----

void TestGameFiles::loads_a_file_as_it_is_on_disk_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("on_disk"); // below the game folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("actor") << "actor.ltx" << actor_relative << actor_on_disk << actor_lines;
    QTest::newRow("system") << "system.ltx" << system_relative << system_on_disk
                            << QByteArrayList{"[inventory]", "max_weight = 60"};
    QTest::newRow("empty actor file is no missing file")
        << "actor.ltx" << actor_relative << QByteArray() << QByteArrayList{};
    QTest::newRow("folders and file in another case")
        << "actor.ltx"
        << "/GameData/Config/Creatures/Actor.LTX" << actor_on_disk << actor_lines;
    QTest::newRow("LF") << "system.ltx" << system_relative
                        << QByteArray("[inventory]\nmax_weight = 60\n")
                        << QByteArrayList{"[inventory]", "max_weight = 60"};
    QTest::newRow("CR, no final ending")
        << "system.ltx" << system_relative << QByteArray("[inventory]\rmax_weight = 60")
        << QByteArrayList{"[inventory]", "max_weight = 60"};
    QTest::newRow("byte order mark, mixed endings")
        << "actor.ltx" << actor_relative << bom + "[actor]\nmax_item_mass = 50\r\n\r"
        << QByteArrayList{"[actor]", "max_item_mass = 50", ""};
}

void TestGameFiles::loads_a_file_as_it_is_on_disk()
{
    QFETCH(QString, file_name);
    QFETCH(QString, on_disk);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);

    Folders folders;
    folders.write_defaults();
    test::write_bytes(folders.game() + on_disk, bytes);
    const auto before = snapshot(folders.dir.path());

    const GameFileStore store(folders.default_folders());
    const Result<LoadedFile> loaded = load(store, folders.game(), file_name);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(all_lines(loaded->lines), lines);
    QCOMPARE(loaded->lines.bytes(), bytes);
    QCOMPARE(loaded->status_texts, QStringList{folders.game() + on_disk + " Loaded: "});
    QCOMPARE(snapshot(folders.dir.path()), before);
}

void TestGameFiles::restores_a_missing_file_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QStringList>("existing"); // folders below the game folder before the load
    QTest::addColumn<QString>("restored");     // the restored file below the game folder
    QTest::addColumn<QStringList>("folders");  // every folder below the game folder afterwards

    const QStringList all{"/gamedata", "/gamedata/config", "/gamedata/config/creatures"};
    QTest::newRow("system, no gamedata at all")
        << "system.ltx" << QStringList{} << system_relative << all;
    QTest::newRow("actor, no gamedata at all")
        << "actor.ltx" << QStringList{} << actor_relative << all;
    QTest::newRow("actor, only gamedata")
        << "actor.ltx" << QStringList{"/gamedata"} << actor_relative << all;
    QTest::newRow("system, config but no creatures")
        << "system.ltx" << QStringList{"/gamedata/config"} << system_relative << all;
    QTest::newRow("actor, all folders there")
        << "actor.ltx" << QStringList{"/gamedata/config/creatures"} << actor_relative << all;
    QTest::newRow("gamedata spelled in another case")
        << "actor.ltx" << QStringList{"/GameData"} << "/GameData/config/creatures/actor.ltx"
        << QStringList{"/GameData", "/GameData/config", "/GameData/config/creatures"};
}

void TestGameFiles::restores_a_missing_file()
{
    QFETCH(QString, file_name);
    QFETCH(QStringList, existing);
    QFETCH(QString, restored);
    QFETCH(QStringList, folders);

    Folders place;
    place.write_defaults();
    QVERIFY(QDir().mkpath(place.game()));
    for (const QString& folder : existing)
        QVERIFY(QDir().mkpath(place.game() + folder));
    const QByteArray default_bytes = file_name == "actor.ltx" ? actor_default : system_default;

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = load(store, place.game(), file_name);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));

    const QString path = place.game() + restored;
    QCOMPARE(test::read_bytes(path), default_bytes);
    QCOMPARE(all_lines(loaded->lines), lines_of(default_bytes));
    QCOMPARE(loaded->lines.bytes(), default_bytes);
    // The created text follows the file name directly; the loaded text replaces it.
    QCOMPARE(loaded->status_texts, (QStringList{path + "Created: ", path + " Loaded: "}));

    QStringList found;
    QDirIterator it(place.game(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(place.game().size());
    found.sort();
    QCOMPARE(found, folders);
    QCOMPARE(test::read_bytes(place.program() + "/default_files/" + file_name + ".default"),
             default_bytes);
}

void TestGameFiles::restores_from_the_second_default_folder()
{
    Folders place;
    QVERIFY(QDir().mkpath(place.game()));
    test::write_bytes(place.user() + "/default_files/actor.ltx.default",
                      "from the user folder\r\n");
    test::write_bytes(place.user() + "/default_files/system.ltx.default", "user system\r\n");
    test::write_bytes(place.program() + "/default_files/system.ltx.default", "program system\r\n");
    const GameFileStore store(place.default_folders());

    const Result<LoadedFile> actor = load(store, place.game(), "actor.ltx");
    QVERIFY2(actor.ok(), qPrintable(actor.error()));
    QCOMPARE(test::read_bytes(place.game() + actor_relative),
             QByteArray("from the user folder\r\n"));

    // Where both folders hold a copy, the program folder's copy is used.
    const Result<LoadedFile> system = load(store, place.game(), "system.ltx");
    QVERIFY2(system.ok(), qPrintable(system.error()));
    QCOMPARE(test::read_bytes(place.game() + system_relative), QByteArray("program system\r\n"));
}

void TestGameFiles::a_failed_restore_leaves_the_game_folder_alone_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QStringList>("named"); // below the temporary folder; the message names them
    QTest::addColumn<QString>("reason");

    QTest::newRow("no default copy")
        << "no default copy"
        << "actor.ltx"
        << QStringList{"/game" + actor_relative, "/program/default_files/actor.ltx.default"}
        << QString();
    QTest::newRow("default copy is a folder")
        << "default copy is a folder"
        << "system.ltx"
        << QStringList{"/game" + system_relative, "/program/default_files/system.ltx.default"}
        << QString();
    QTest::newRow("game folder does not exist")
        << "game folder does not exist"
        << "system.ltx" << QStringList{"/game/missing" + system_relative, "/game/missing/gamedata/"}
        << "does not exist";
    QTest::newRow("a file named gamedata")
        << "a file named gamedata"
        << "actor.ltx" << QStringList{"/game/gamedata/"} << "in the way";
    QTest::newRow("a file named config")
        << "a file named config"
        << "system.ltx" << QStringList{"/game/gamedata/config/"} << "in the way";
}

void TestGameFiles::a_failed_restore_leaves_the_game_folder_alone()
{
    QFETCH(QString, case_name);
    QFETCH(QString, file_name);
    QFETCH(QStringList, named);
    QFETCH(QString, reason);

    Folders place;
    QVERIFY(QDir().mkpath(place.game()));
    QString game = place.game();
    if (case_name == "no default copy") {
        test::write_bytes(place.program() + "/default_files/system.ltx.default", system_default);
    } else if (case_name == "default copy is a folder") {
        QVERIFY(QDir().mkpath(place.program() + "/default_files/system.ltx.default"));
    } else {
        place.write_defaults();
        if (case_name == "game folder does not exist")
            game += "/missing";
        else if (case_name == "a file named gamedata")
            test::write_bytes(place.game() + "/gamedata", "not a folder");
        else
            test::write_bytes(place.game() + "/gamedata/config", "not a folder");
    }
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = load(store, game, file_name);
    QVERIFY(!loaded);
    for (const QString& path : named)
        QVERIFY2(loaded.error().contains(place.dir.path() + path), qPrintable(loaded.error()));
    QVERIFY2(loaded.error().contains(reason), qPrintable(loaded.error()));
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_file_that_cannot_be_read_is_named_data()
{
    QTest::addColumn<QString>("case_name");

    QTest::newRow("game file is a folder") << "game file is a folder";
    QTest::newRow("more than 32767 lines") << "more than 32767 lines";
    QTest::newRow("more than 32767 LF lines") << "more than 32767 LF lines";
}

void TestGameFiles::a_file_that_cannot_be_read_is_named()
{
    QFETCH(QString, case_name);

    Folders place;
    place.write_defaults();
    const QString path = place.game() + actor_relative;
    if (case_name == "game file is a folder")
        QVERIFY(QDir().mkpath(path));
    else if (case_name == "more than 32767 lines")
        test::write_bytes(path, QByteArray(32768, '\r'));
    else
        test::write_bytes(path, QByteArray(32768, '\n'));
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = load(store, place.game(), "actor.ltx");
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().contains("\"" + path + "\""), qPrintable(loaded.error()));
    QCOMPARE(snapshot(place.dir.path()), before); // nothing restored over it
}

// ---- reading again before a Save ----

void TestGameFiles::reads_a_game_file_as_it_is_now_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("on_disk"); // below the game folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("actor, CR LF") << "actor.ltx" << actor_relative << actor_on_disk << actor_lines;
    QTest::newRow("system, LF") << "system.ltx" << system_relative
                                << QByteArray("[inventory]\nmax_weight = 60\n")
                                << QByteArrayList{"[inventory]", "max_weight = 60"};
    QTest::newRow("actor, CR") << "actor.ltx" << actor_relative
                               << QByteArray("[actor]\rmax_item_mass = 50\r")
                               << QByteArrayList{"[actor]", "max_item_mass = 50"};
    QTest::newRow("byte order mark, no final ending")
        << "system.ltx" << system_relative << bom + "[inventory]\r\nmax_weight = 60"
        << QByteArrayList{"[inventory]", "max_weight = 60"};
    QTest::newRow("empty file") << "system.ltx" << system_relative << QByteArray()
                                << QByteArrayList{};
    QTest::newRow("folders and file in another case")
        << "actor.ltx"
        << "/GAMEDATA/config/Creatures/Actor.ltx" << actor_on_disk << actor_lines;
}

void TestGameFiles::reads_a_game_file_as_it_is_now()
{
    QFETCH(QString, file_name);
    QFETCH(QString, on_disk);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);

    Folders place;
    place.write_defaults();
    test::write_bytes(place.game() + on_disk, bytes);
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LineArray> read = store.read_game_file(
        place.game(), file_name, QLatin1String(kind_named(file_name).subfolder));
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->bytes(), bytes);
    QCOMPARE(all_lines(read.value()), lines);
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::reading_a_game_file_never_restores_it_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("named"); // below the game folder

    QTest::newRow("actor.ltx missing") << "actor.ltx missing"
                                       << "actor.ltx" << actor_relative;
    QTest::newRow("system.ltx missing") << "system.ltx missing"
                                        << "system.ltx" << system_relative;
    QTest::newRow("no gamedata folder") << "no gamedata folder"
                                        << "system.ltx" << system_relative;
    QTest::newRow("game file is a folder") << "game file is a folder"
                                           << "actor.ltx" << actor_relative;
    QTest::newRow("more than 32767 LF lines") << "more than 32767 LF lines"
                                              << "system.ltx" << system_relative;
}

void TestGameFiles::reading_a_game_file_never_restores_it()
{
    QFETCH(QString, case_name);
    QFETCH(QString, file_name);
    QFETCH(QString, named);

    Folders place;
    place.write_defaults();
    place.write_game();
    const QString path = place.game() + named;
    if (case_name.endsWith("missing")) {
        QVERIFY(QFile::remove(path));
    } else if (case_name == "no gamedata folder") {
        QVERIFY(QDir(place.game() + "/gamedata").removeRecursively());
    } else if (case_name == "game file is a folder") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    } else {
        test::write_bytes(path, QByteArray(32768, '\n'));
    }
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LineArray> read = store.read_game_file(
        place.game(), file_name, QLatin1String(kind_named(file_name).subfolder));
    QVERIFY(!read);
    QVERIFY2(read.error().contains("\"" + path + "\""), qPrintable(read.error()));
    QCOMPARE(snapshot(place.dir.path()), before); // nothing restored, no folder created
}

// ---- default copies ----

void TestGameFiles::loads_the_default_copies_only_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("subfolder");

    QTest::newRow("actor") << "actor.ltx" << QString(actor_file.subfolder);
    QTest::newRow("system") << "system.ltx" << QString(system_file.subfolder);
    QTest::newRow("subfolder is not used") << "system.ltx"
                                           << "\\no\\such\\folder\\";
}

void TestGameFiles::loads_the_default_copies_only()
{
    QFETCH(QString, file_name);
    QFETCH(QString, subfolder);

    Folders place;
    place.write_defaults();
    place.write_game();
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const Result<LoadedFile> loaded = store.load_default_file(file_name, subfolder, texts);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(all_lines(loaded->lines),
             lines_of(file_name == "actor.ltx" ? actor_default : system_default));
    QCOMPARE(loaded->status_texts, QStringList{"Default: "});
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_missing_default_copy_is_named()
{
    Folders place;
    place.write_game();
    test::write_bytes(place.user() + "/default_files/system.ltx.default", system_default);
    const auto before = snapshot(place.dir.path());
    const GameFileStore store(place.default_folders());

    const Result<LoadedFile> actor =
        store.load_default_file("actor.ltx", actor_file.subfolder, texts);
    QVERIFY(!actor);
    QVERIFY2(actor.error().contains("\"" + place.program() + "/default_files/actor.ltx.default\""),
             qPrintable(actor.error()));

    // A copy that only the second folder holds is found there.
    const Result<LoadedFile> system =
        store.load_default_file("system.ltx", system_file.subfolder, texts);
    QVERIFY2(system.ok(), qPrintable(system.error()));
    QCOMPARE(all_lines(system->lines), lines_of(system_default));
    QCOMPARE(snapshot(place.dir.path()), before);
}

// ---- saving ----

void TestGameFiles::saves_both_files_and_names_the_actor_file()
{
    Folders place;
    place.write_game();
    const GameFileStore store(place.default_folders());
    const LineArray actor = read(place.game() + actor_relative);
    const LineArray system = read(place.game() + system_relative);
    const QByteArray system_new = with_line(system, 1, "max_weight = 65");

    const SaveReport both_saved = store.save_game_files(
        place.game(),
        both(with_line(actor, 2, "max_item_mass = 45"), system_new, actor.bytes(), system.bytes()),
        texts);
    QVERIFY2(both_saved.ok, qPrintable(both_saved.message));
    QCOMPARE(both_saved.status_text, place.game() + actor_relative + " Saved: ");
    QByteArray actor_now = actor_on_disk;
    actor_now.replace("max_item_mass = 50 ; kg", "max_item_mass = 45");
    QCOMPARE(test::read_bytes(place.game() + actor_relative), actor_now);
    QCOMPARE(test::read_bytes(place.game() + system_relative),
             QByteArray("[inventory]\r\nmax_weight = 65\r\n"));

    // Whichever file was written, the status names the actor file.
    const SaveReport system_saved =
        store.save_game_files(place.game(),
                              {{"system.ltx", system_file.subfolder,
                                with_line(system, 1, "max_weight = 70"), system_new}},
                              texts);
    QVERIFY2(system_saved.ok, qPrintable(system_saved.message));
    QCOMPARE(system_saved.status_text, place.game() + actor_relative + " Saved: ");
    QCOMPARE(test::read_bytes(place.game() + system_relative),
             QByteArray("[inventory]\r\nmax_weight = 70\r\n"));
    QCOMPARE(test::read_bytes(place.game() + actor_relative), actor_now);

    const QStringList left = QDir(place.game() + "/gamedata/config")
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, (QStringList{"creatures", "system.ltx"}));
}

void TestGameFiles::saving_right_after_loading_gives_the_file_back_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("crlf throughout, high bytes") << actor_on_disk << actor_on_disk;
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n\0\r\n", 8)
                               << QByteArray("a\0b\r\n\0\r\n", 8);
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("no final line end") << QByteArray("[a]\r\nb = 1") << QByteArray("[a]\r\nb = 1");
    QTest::newRow("LF") << QByteArray("[a]\nb = 1\n") << QByteArray("[a]\nb = 1\n");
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
    const Result<LoadedFile> actor = load(store, place.game(), "actor.ltx");
    const Result<LoadedFile> system = load(store, place.game(), "system.ltx");
    QVERIFY(actor && system);

    const SaveReport report =
        store.save_game_files(place.game(),
                              both(actor->lines.bytes(), system->lines.bytes(),
                                   actor->lines.bytes(), system->lines.bytes()),
                              texts);
    QVERIFY2(report.ok, qPrintable(report.message));
    QCOMPARE(test::read_bytes(place.game() + actor_relative), saved);
    QCOMPARE(test::read_bytes(place.game() + system_relative), system_on_disk);
}

void TestGameFiles::saves_into_folders_spelled_in_another_case()
{
    Folders place;
    test::write_bytes(place.game() + "/GAMEDATA/Config/Creatures/ACTOR.LTX", actor_on_disk);
    test::write_bytes(place.game() + "/GAMEDATA/Config/System.ltx", system_on_disk);
    const GameFileStore store(place.default_folders());
    const LineArray actor = read(place.game() + "/GAMEDATA/Config/Creatures/ACTOR.LTX");
    const LineArray system = read(place.game() + "/GAMEDATA/Config/System.ltx");

    const SaveReport report = store.save_game_files(place.game(),
                                                    both(with_line(actor, 0, "[changed]"),
                                                         with_line(system, 0, "[changed]"),
                                                         actor.bytes(), system.bytes()),
                                                    texts);
    QVERIFY2(report.ok, qPrintable(report.message));
    QCOMPARE(report.status_text, place.game() + "/GAMEDATA/Config/Creatures/ACTOR.LTX Saved: ");
    const auto after = snapshot(place.game());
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

    QTest::newRow("actor folder replaced by a file")
        << "actor folder replaced by a file" << actor_relative << "no longer exists";
    QTest::newRow("system.ltx is a folder")
        << "system.ltx is a folder" << system_relative << "is a folder";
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
    place.write_defaults();
    place.write_game();
    const LineArray actor = read(place.game() + actor_relative);
    const LineArray system = read(place.game() + system_relative);
    QString game = place.game();
    if (case_name == "actor folder replaced by a file") {
        QVERIFY(QDir(place.game() + "/gamedata/config/creatures").removeRecursively());
        test::write_bytes(place.game() + "/gamedata/config/creatures", "a file");
    } else if (case_name == "system.ltx is a folder") {
        QVERIFY(QFile::remove(place.game() + system_relative));
        QVERIFY(QDir().mkpath(place.game() + system_relative + "/inside"));
    } else if (case_name == "game folder does not exist") {
        game += "/missing";
    } else {
        QVERIFY(QFile::remove(place.game() + named));
    }
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const SaveReport report = store.save_game_files(game,
                                                    both(with_line(actor, 2, "max_item_mass = 45"),
                                                         with_line(system, 1, "max_weight = 65"),
                                                         actor.bytes(), system.bytes()),
                                                    texts);
    QVERIFY(!report.ok);
    QVERIFY(report.status_text.isEmpty());
    QVERIFY2(report.message.contains("Nothing was saved"), qPrintable(report.message));
    QVERIFY2(report.message.contains(place.game() + named), qPrintable(report.message));
    QVERIFY2(report.message.contains(reason), qPrintable(report.message));
    QVERIFY2(!report.message.contains("unknown error", Qt::CaseInsensitive),
             qPrintable(report.message));
    QCOMPARE(snapshot(place.dir.path()), before); // no temporary file left behind either
}

void TestGameFiles::a_full_disk_changes_neither_file()
{
    Folders place;
    QVERIFY(QDir().mkpath(place.game() + "/gamedata"));
    SmallDisk disk(place.game() + "/gamedata/config");
    if (!disk.mounted)
        QSKIP("a tmpfs cannot be mounted here");
    place.write_game();
    const LineArray actor = read(place.game() + actor_relative);
    QByteArray big = system_on_disk;
    while (big.size() < 512 * 1024)
        big += "; a long comment that fills the disk\r\n";
    const auto before = snapshot(place.dir.path());

    const GameFileStore store(place.default_folders());
    const SaveReport report = store.save_game_files(
        place.game(), both(actor.bytes(), big, actor.bytes(), system_on_disk), texts);
    QVERIFY(!report.ok);
    QVERIFY2(report.message.contains("Nothing was saved"), qPrintable(report.message));
    QVERIFY2(report.message.contains(place.game() + system_relative), qPrintable(report.message));
    QVERIFY2(!report.message.contains("unknown error", Qt::CaseInsensitive),
             qPrintable(report.message));
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_folder_or_file_the_user_cannot_write_changes_neither_file_data()
{
    QTest::addColumn<QString>("locked"); // below the game folder, given to root
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("named"); // below the game folder

    QTest::newRow("system folder read-only") << "/gamedata/config" << 0755 << system_relative;
    QTest::newRow("actor folder read-only")
        << "/gamedata/config/creatures" << 0755 << actor_relative;
    QTest::newRow("system file read-only") << system_relative << 0644 << system_relative;
}

void TestGameFiles::a_folder_or_file_the_user_cannot_write_changes_neither_file()
{
    QFETCH(QString, locked);
    QFETCH(int, mode);
    QFETCH(QString, named);
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");

    Folders place;
    place.write_game();
    QByteArray actor_new = actor_on_disk;
    actor_new.replace("= 50", "= 45");
    test::write_bytes(place.dir.path() + "/actor.new", actor_new);
    test::write_bytes(place.dir.path() + "/system.new", "[inventory]\r\nmax_weight = 65\r\n");
    give(place.dir.path(), false, 0755);
    give_tree(place.game());
    give(place.game() + locked, false, static_cast<mode_t>(mode));
    const auto before = snapshot(place.dir.path());

    const QStringList out = run_as_nobody(
        {"save", place.game(), place.dir.path() + "/actor.new", place.dir.path() + "/system.new"});
    QCOMPARE(out.value(0), QString("failed"));
    QVERIFY2(out.value(1).contains("Nothing was saved"), qPrintable(out.join('\n')));
    QVERIFY2(out.value(1).contains(place.game() + named), qPrintable(out.join('\n')));
    QVERIFY2(!out.value(1).contains("unknown error", Qt::CaseInsensitive),
             qPrintable(out.join('\n')));
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_second_file_that_cannot_be_replaced_puts_the_first_back()
{
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");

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
    give(place.game() + "/gamedata/config", false, 01777);
    give(place.game() + system_relative, false, 0666);

    const QStringList out = run_as_nobody(
        {"save", place.game(), place.dir.path() + "/actor.new", place.dir.path() + "/system.new"});
    QCOMPARE(out.value(0), QString("failed"));
    const QString message = out.value(1);
    QVERIFY2(message.contains("Nothing was saved"), qPrintable(out.join('\n')));
    QVERIFY2(message.contains(place.game() + system_relative), qPrintable(message));
    QVERIFY2(message.contains("actor.ltx was put back"), qPrintable(message));
    QVERIFY2(!message.contains("NOT saved"), qPrintable(message));
    QVERIFY2(!message.contains("unknown error", Qt::CaseInsensitive), qPrintable(message));
    QCOMPARE(test::read_bytes(place.game() + actor_relative), actor_on_disk);
    QCOMPARE(test::read_bytes(place.game() + system_relative), system_on_disk);
    // No temporary file is left beside either file.
    QCOMPARE(QDir(place.game() + "/gamedata/config").entryList(QDir::Files | QDir::Hidden),
             QStringList{"system.ltx"});
    QCOMPARE(
        QDir(place.game() + "/gamedata/config/creatures").entryList(QDir::Files | QDir::Hidden),
        QStringList{"actor.ltx"});
}

void TestGameFiles::a_restore_into_a_folder_the_user_cannot_write_is_reported()
{
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");

    Folders place;
    place.write_defaults();
    QVERIFY(QDir().mkpath(place.game()));
    give(place.dir.path(), false, 0755);
    give(place.game(), false, 0755); // root's, and nobody may not write it
    const auto before = snapshot(place.dir.path());

    const QStringList out = run_as_nobody({"load", place.program() + "\\default_files\\",
                                           place.game(), "system.ltx", system_file.subfolder});
    QCOMPARE(out.value(0), QString("failed"));
    QVERIFY2(out.value(1).contains(place.game() + "/gamedata/"), qPrintable(out.join('\n')));
    QVERIFY2(out.value(1).contains("permission", Qt::CaseInsensitive), qPrintable(out.join('\n')));
    QCOMPARE(snapshot(place.dir.path()), before);
}

void TestGameFiles::a_game_file_the_user_cannot_read_is_reported()
{
    if (!test::can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");

    Folders place;
    place.write_defaults();
    place.write_game();
    give(place.dir.path(), false, 0755);
    give(place.game() + actor_relative, false, 0600);
    const auto before = snapshot(place.dir.path());

    const QStringList out = run_as_nobody({"load", place.program() + "\\default_files\\",
                                           place.game(), "actor.ltx", actor_file.subfolder});
    QCOMPARE(out.value(0), QString("failed"));
    QVERIFY2(out.value(1).contains("\"" + place.game() + actor_relative + "\""),
             qPrintable(out.join('\n')));
    QCOMPARE(snapshot(place.dir.path()), before); // not restored over it
}

QTEST_GUILESS_MAIN(TestGameFiles)
#include "test_game_files.moc"
