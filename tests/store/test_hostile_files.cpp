// Files that are not what they claim to be, owners and permissions kept across a Save, the
// system's own reasons for failures, and the clean-up after a Save that was killed halfway.

#include "platform/file_io.h"
#include "store/backups.h"
#include "store/game_files.h"
#include "support/failing_file.h"
#include "support/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace ferrowin;
using ferrowin::test::facts;

namespace {

const QString actor_relative = "/gamedata/config/creatures/actor.ltx";
const QString system_relative = "/gamedata/config/system.ltx";
const QByteArray actor_bytes = "[actor]\nmax_item_mass = 50 ; kg\n";
const QByteArray system_bytes = "[inventory]\r\nmax_weight = 60\r\n";

// Owners, groups and permission bits are those of POSIX systems; the tests that need them skip
// elsewhere.
#ifdef Q_OS_UNIX
struct Ids {
    uid_t uid = 0;
    gid_t gid = 0;
};

Ids nobody()
{
    const passwd* user = getpwnam("nobody");
    const group* grp = getgrnam("nogroup");
    return {user ? user->pw_uid : 65534, grp ? grp->gr_gid : 65534};
}

struct stat stat_of(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

void set_owner(const QString& path, Ids owner, mode_t mode)
{
    QVERIFY(::chown(QFile::encodeName(path).constData(), owner.uid, owner.gid) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

bool is_root()
{
    return ::geteuid() == 0;
}
#endif

struct Game {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + "/game"; }
    QString actor() const { return folder() + actor_relative; }
    QString system() const { return folder() + system_relative; }
    void write() const
    {
        test::write_bytes(actor(), actor_bytes);
        test::write_bytes(system(), system_bytes);
    }
    std::vector<FileToSave> new_files(const QByteArray& actor_new,
                                      const QByteArray& system_new) const
    {
        return {{GameFile::actor, actor_new, actor_bytes},
                {GameFile::system, system_new, system_bytes}};
    }
};

QStringList run_store(const QStringList& args, bool as_nobody)
{
    QProcess process;
    if (as_nobody)
        process.start("setpriv", QStringList{"--reuid", "nobody", "--regid", "nogroup",
                                             "--clear-groups", QStringLiteral(STORE_AS_USER)} +
                                     args);
    else
        process.start(QStringLiteral(STORE_AS_USER), args);
    if (!process.waitForFinished(60000))
        return {"<did not finish>"};
    // Printed lines end in CR LF on Windows.
    return QString::fromUtf8(process.readAllStandardOutput())
        .remove('\r')
        .split('\n', Qt::SkipEmptyParts);
}

QString described(const Result<SavedFiles, WriteFailure>& saved)
{
    return saved ? QString()
                 : saved.error().failure.path + ": " + describe_reason(saved.error().failure);
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void refuses_what_is_no_regular_file_data();
    void refuses_what_is_no_regular_file();
    void refuses_one_file_under_two_names_data();
    void refuses_one_file_under_two_names();
    void refuses_a_game_file_in_utf16_data();
    void refuses_a_game_file_in_utf16();
    void keeps_owner_group_and_mode();
    void a_file_put_back_keeps_its_owner_and_mode();
    void says_when_the_owner_cannot_be_kept();
    void names_the_system_reason();
    void a_restore_that_cannot_make_a_folder_names_the_reason_and_leaves_none();
    void cleans_up_exactly_what_an_interrupted_save_left();
    void a_folder_of_any_name_is_noted_and_backed_up_data();
    void a_folder_of_any_name_is_noted_and_backed_up();
    void a_save_names_its_temporary_files_before_writing_them();
    void a_restore_that_fails_leaves_no_folder_it_made();
};

void TestHostileFiles::refuses_what_is_no_regular_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("reason");

    QTest::newRow("named pipe") << "fifo" << game_file_limit << "named pipe";
    QTest::newRow("link to /dev/zero") << "zero" << game_file_limit << "device";
    QTest::newRow("folder") << "folder" << game_file_limit << "folder";
    QTest::newRow("game file over 64 MiB") << "large" << game_file_limit << "64.0 MiB";
    QTest::newRow("settings file over 1 MiB") << "large" << settings_file_limit << "1.0 MiB";
    QTest::newRow("dangling link") << "dangling" << game_file_limit << "no such file or folder";
}

void TestHostileFiles::refuses_what_is_no_regular_file()
{
    QFETCH(QString, kind);
    QFETCH(qint64, limit);
    QFETCH(QString, reason);
#ifndef Q_OS_UNIX
    // QFile::link makes a Windows shortcut, which is an ordinary file.
    if (kind == "fifo" || kind == "zero" || kind == "dangling")
        QSKIP("named pipes, devices and symbolic links in folders are those of POSIX systems");
#endif
    QTemporaryDir dir;
    const QString path = test::native(dir.path() + "/actor.ltx");
    if (kind == "fifo") {
#ifdef Q_OS_UNIX
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
#endif
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(limit + 1)); // sparse: costs no disk
    } else {
        QVERIFY(QFile::link(dir.path() + "/gone", path));
    }

    QElapsedTimer timer;
    timer.start();
    const Result<QByteArray> read = read_whole_file(path, limit);
    QVERIFY(!read);
    QVERIFY2(describe(read.error()).contains(path), qPrintable(describe(read.error())));
    QVERIFY2(describe(read.error()).contains(reason), qPrintable(describe(read.error())));
    // The same refusal reaches the lines of a settings file.
    const Result<QStringList> lines = read_text_lines(path, limit);
    QVERIFY(!lines);
    QCOMPARE(describe(lines.error()), describe(read.error()));
}

void TestHostileFiles::refuses_one_file_under_two_names_data()
{
    QTest::addColumn<bool>("hard");
    QTest::newRow("system.ltx is a link to actor.ltx") << false;
    QTest::newRow("system.ltx is a second name of actor.ltx") << true;
}

void TestHostileFiles::refuses_one_file_under_two_names()
{
    QFETCH(bool, hard);
    Game game;
    game.write();
    const GameFileStore store({});
    QVERIFY(store.check_separate_files(game.folder()));
    QVERIFY(QFile::remove(game.system()));
#ifdef Q_OS_WIN
    // QFile::link makes a shortcut on Windows, which is a file of its own.
    const QString actor = test::native(game.actor());
    const QString system = test::native(game.system());
    const auto wide = [](const QString& path) {
        return reinterpret_cast<const wchar_t*>(path.utf16());
    };
    if (hard)
        QVERIFY(::CreateHardLinkW(wide(system), wide(actor), nullptr));
    else if (!::CreateSymbolicLinkW(wide(system), wide(actor),
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
             test::read_bytes(game.system()) != actor_bytes) // Wine says yes and makes none
        QSKIP("symbolic links cannot be made here");
#else
    if (hard)
        QVERIFY(::link(QFile::encodeName(game.actor()).constData(),
                       QFile::encodeName(game.system()).constData()) == 0);
    else
        QVERIFY(QFile::link(game.actor(), game.system()));
#endif
    const Outcome separate = store.check_separate_files(game.folder());
    QVERIFY(!separate);
    QVERIFY2(describe(separate.error()).contains(test::native(game.system())),
             qPrintable(describe(separate.error())));
    QVERIFY2(describe(separate.error()).contains("same file"),
             qPrintable(describe(separate.error())));
}

void TestHostileFiles::refuses_a_game_file_in_utf16_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = QStringLiteral("[actor_immunities_gd_novice]\r\nburn_immunity = 0.4\r\n");
    QByteArray little("\xFF\xFE");
    QByteArray big("\xFE\xFF");
    for (const QChar c : text) {
        little += char(c.unicode() & 0xFF);
        little += char(c.unicode() >> 8);
        big += char(c.unicode() >> 8);
        big += char(c.unicode() & 0xFF);
    }
    QTest::newRow("little-endian") << little;
    QTest::newRow("big-endian") << big;
}

void TestHostileFiles::refuses_a_game_file_in_utf16()
{
    QFETCH(QByteArray, bytes);

    Game game;
    game.write();
    test::write_bytes(game.actor(), bytes);
    const GameFileStore store({});
    const Result<LineArray> read = store.read_game_file(game.folder(), GameFile::actor);
    QVERIFY(!read);
    const QString message = describe(read.error());
    QVERIFY2(message.contains("UTF-16") && message.contains(test::native(game.actor())),
             qPrintable(message));
}

void TestHostileFiles::keeps_owner_group_and_mode()
{
#ifndef Q_OS_UNIX
    QSKIP("owners, groups and permission bits are those of POSIX systems");
#else
    if (!is_root())
        QSKIP("only root can give files to another user");
    Game game;
    game.write();
    const Ids other = nobody();
    set_owner(game.actor(), other, 02640); // setgid, owner may write, group may read
    set_owner(game.system(), other, 0444); // read-only for everyone
    const GameFileStore store({});
    const Result<SavedFiles, WriteFailure> report = store.save_game_files(
        game.folder(), game.new_files(actor_bytes + "; a\n", system_bytes + "; b\r\n"));
    QVERIFY2(report.ok(), qPrintable(described(report)));
    QVERIFY(report->owner_not_kept.isEmpty());
    QCOMPARE(test::read_bytes(game.actor()), actor_bytes + "; a\n");
    for (const auto& [path, mode] :
         {std::pair{game.actor(), 02640}, std::pair{game.system(), 0444}}) {
        const struct stat info = stat_of(path);
        QCOMPARE(info.st_uid, other.uid);
        QCOMPARE(info.st_gid, other.gid);
        QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
    }
#endif
}

void TestHostileFiles::a_file_put_back_keeps_its_owner_and_mode()
{
    // actor.ltx is replaced, system.ltx cannot be, and actor.ltx is put back: the file put back is
    // a third file, which must still have the first one's owner, group and mode.
#ifndef Q_OS_UNIX
    QSKIP("owners, groups and permission bits are those of POSIX systems");
#else
    Game game;
    game.write();
    const Ids owner = is_root() ? nobody() : Ids{::geteuid(), ::getegid()};
    set_owner(game.actor(), owner, 0604);
    const GameFileStore store({}, {},
                              test::failing_files(std::make_shared<test::FailurePlan>(
                                  test::FailurePlan().fail_commit(2))));

    const Result<SavedFiles, WriteFailure> report = store.save_game_files(
        game.folder(), game.new_files(actor_bytes + "; a\n", system_bytes + "; b\r\n"));
    QVERIFY(!report);
    QCOMPARE(report.error().put_back, QStringList{game.actor()});
    QCOMPARE(test::read_bytes(game.actor()), actor_bytes);
    const struct stat info = stat_of(game.actor());
    QCOMPARE(info.st_uid, owner.uid);
    QCOMPARE(info.st_gid, owner.gid);
    QCOMPARE(static_cast<int>(info.st_mode & 07777), 0604);
#endif
}

void TestHostileFiles::says_when_the_owner_cannot_be_kept()
{
#ifndef Q_OS_UNIX
    QSKIP("owners, groups and permission bits are those of POSIX systems");
#else
    if (!is_root() || !test::can_drop_privileges())
        QSKIP("needs root to set up and an unprivileged user to save");
    // The game folders are nobody's, but actor.ltx belongs to root and may be written by anyone:
    // nobody may replace it, and the new file can only be nobody's.
    Game game;
    game.write();
    test::write_bytes(game.dir.path() + "/actor.new", actor_bytes + "; a\n");
    test::write_bytes(game.dir.path() + "/system.new", system_bytes);
    set_owner(game.dir.path(), {}, 0755);
    for (const QString& folder :
         {game.folder(), game.folder() + "/gamedata", game.folder() + "/gamedata/config",
          game.folder() + "/gamedata/config/creatures"})
        set_owner(folder, nobody(), 0755);
    set_owner(game.actor(), {}, 0666);
    set_owner(game.system(), nobody(), 0644);

    const QStringList out = run_store(
        {"save", game.folder(), game.dir.path() + "/actor.new", game.dir.path() + "/system.new"},
        true);
    QCOMPARE(out.value(0), QString("ok"));
    QCOMPARE(facts(out, "saved"), (QStringList{game.actor(), game.system()}));
    QCOMPARE(facts(out, "owner not kept"), QStringList{game.actor()});
    QCOMPARE(test::read_bytes(game.actor()), actor_bytes + "; a\n");
    QCOMPARE(stat_of(game.actor()).st_uid, nobody().uid);
    QCOMPARE(static_cast<int>(stat_of(game.actor()).st_mode & 07777), 0666);
#endif
}

void TestHostileFiles::names_the_system_reason()
{
    QTemporaryDir dir;
#ifdef Q_OS_WIN
    // Windows takes paths far longer than Linux does; a name with a character it refuses fails
    // instead, with the system's own words for it.
    const QString refused = test::native(dir.path() + "/actor<1>.ltx");
    QString reason = qt_error_string(ERROR_INVALID_NAME).trimmed();
    while (reason.endsWith('.'))
        reason.chop(1);
#else
    // A path longer than the system takes.
    QString deep = dir.path();
    while (deep.size() < 4000)
        deep += "/" + QString(200, 'd');
    QVERIFY(QDir().mkpath(deep));
    const QString refused = deep + "/" + QString(150, 'f') + ".ltx";
    const QString reason = "File name too long";
#endif
    const Result<QByteArray> read = read_whole_file(refused, game_file_limit);
    QVERIFY(!read);
    QVERIFY2(describe(read.error()).contains(reason), qPrintable(describe(read.error())));
    const Outcome written = write_file_atomically(refused, "x");
    QVERIFY(!written);
    QVERIFY2(describe(written.error()).contains(reason), qPrintable(describe(written.error())));
    QVERIFY2(!describe(written.error()).contains("Unknown error", Qt::CaseInsensitive),
             qPrintable(describe(written.error())));

    // A disk with a few kilobytes left.
#ifndef Q_OS_UNIX
    QSKIP("needs a small tmpfs to fill, which only Linux can mount here");
#else
    if (!is_root())
        QSKIP("mounting a small disk needs root");
    const QString mount = dir.path() + "/small";
    QDir().mkpath(mount);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mount}) != 0)
        QSKIP("a tmpfs cannot be mounted here");
    test::write_bytes(mount + "/filler", QByteArray(52 * 1024, 'x'));
    test::write_bytes(mount + "/actor.ltx", actor_bytes);
    const Outcome full = write_file_atomically(mount + "/actor.ltx", QByteArray(32 * 1024, 'y'));
    QProcess::execute("umount", {mount});
    QVERIFY(!full);
    QVERIFY2(describe(full.error()).contains("the disk is full"),
             qPrintable(describe(full.error())));
#endif
}

// A game file restored from its default copy into a folder whose subfolders are missing, on a
// disk that has room for one more folder only: the message gives the system's reason, and the
// folder that could be made is taken away again.
void TestHostileFiles::a_restore_that_cannot_make_a_folder_names_the_reason_and_leaves_none()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a small tmpfs, which only Linux can mount here");
#else
    if (!is_root())
        QSKIP("mounting a small disk needs root");
    QTemporaryDir dir;
    test::write_bytes(dir.path() + "/defaults/system.ltx.default", system_bytes);
    const QString mount = dir.path() + "/small";
    QDir().mkpath(mount);
    // Three files or folders in all: the mount's own folder, the game folder and one more.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "nr_inodes=3", "tmpfs", mount}) != 0)
        QSKIP("a tmpfs cannot be mounted here");
    const QString game = mount + "/game";
    const bool made_game = QDir().mkdir(game);
    const GameFileStore store({dir.path() + "/defaults/"});
    const Result<LoadedFile> loaded = store.load_game_file(game, GameFile::system);
    const bool left_gamedata = QFileInfo::exists(game + "/gamedata");
    QProcess::execute("umount", {mount});
    QVERIFY(made_game);
    QVERIFY(!loaded);
    QVERIFY2(describe(loaded.error()).contains(game + "/gamedata/config/"),
             qPrintable(describe(loaded.error())));
    QVERIFY2(describe(loaded.error()).contains("the disk is full"),
             qPrintable(describe(loaded.error())));
    QVERIFY(!left_gamedata);
#endif
}

void TestHostileFiles::cleans_up_exactly_what_an_interrupted_save_left()
{
    Game game;
    game.write();
    const QString notes = game.dir.path() + "/data";
    const QString creatures = QFileInfo(game.actor()).absolutePath();
    // The user's own files that look alike, made before the interrupted Save. A note is dated two
    // seconds early (file systems stamp files coarsely), so they must be older than that.
    test::write_bytes(creatures + "/actor.ltx.backup", "mine");
    test::write_bytes(creatures + "/actor.ltx.old123", "older");
    QTest::qWait(2500);

    const QStringList out = run_store({"interrupted-save", notes, game.folder()}, false);
    QCOMPARE(out.value(0), QString("interrupted"));
    const QString leftover = out.value(1);
    QVERIFY2(QFileInfo(leftover).isFile(), qPrintable(leftover));
    QCOMPARE(QFileInfo(leftover).absolutePath(), creatures);
    QCOMPARE(test::read_bytes(game.actor()), actor_bytes); // the interrupted Save changed nothing
    // After the crash the user keeps a copy of their own, named like a temporary file.
    test::write_bytes(creatures + "/actor.ltx.mycopy", "after the crash");

    const GameFileStore store({}, notes);
    QCOMPARE(store.clean_up_interrupted_save(game.folder()), QStringList{test::native(leftover)});
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(test::read_bytes(creatures + "/actor.ltx.backup"), QByteArray("mine"));
    QVERIFY(QFileInfo::exists(creatures + "/actor.ltx.old123"));
    QCOMPARE(test::read_bytes(creatures + "/actor.ltx.mycopy"), QByteArray("after the crash"));
    QVERIFY(QDir(notes + "/unfinished-saves").isEmpty());
    QVERIFY(QFile::remove(creatures + "/actor.ltx.mycopy"));

    // A note of an earlier version names no files: it cannot tell the Save's files from the
    // user's, and removes none. That version kept it under the folder's spelling, in lines.
    const QStringList again = run_store({"interrupted-save", notes, game.folder()}, false);
    QCOMPARE(again.value(0), QString("interrupted"));
    const QStringList note_files = QDir(notes + "/unfinished-saves").entryList(QDir::Files);
    QCOMPARE(note_files.size(), 1);
    const QString note = notes + "/unfinished-saves/" + note_files[0];
    QVERIFY2(
        test::read_bytes(note).contains('\0' + QDir::cleanPath(again.value(1)).toUtf8() + '\0'),
        test::read_bytes(note).constData());
    QVERIFY(QFile::remove(note));
    const QString earlier_key = QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(game.folder()).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
    test::write_bytes(notes + "/unfinished-saves/" + earlier_key + ".txt",
                      game.folder().toUtf8() + "\n2026-12-13T09:41:07.512Z\n");
    bool nameless = false;
    QVERIFY(store.clean_up_interrupted_save(game.folder(), &nameless).isEmpty());
    QVERIFY(nameless);
    QVERIFY(QFileInfo::exists(again.value(1)));
    QCOMPARE(test::read_bytes(creatures + "/actor.ltx.backup"), QByteArray("mine"));
    QVERIFY(QDir(notes + "/unfinished-saves").isEmpty());
    QVERIFY(QFile::remove(again.value(1)));
    // A Save that ends, done or not, takes its note with it: after it there is nothing to clean up.
    const Result<SavedFiles, WriteFailure> saved =
        store.save_game_files(game.folder(), game.new_files(actor_bytes + "; a\n", system_bytes));
    QVERIFY2(saved.ok(), qPrintable(described(saved)));
    QVERIFY(store.clean_up_interrupted_save(game.folder()).isEmpty());
    QVERIFY(QDir(notes + "/unfinished-saves").isEmpty());
    game.write(); // the files as the next Save reads them
    const GameFileStore failing({}, notes,
                                test::failing_files(std::make_shared<test::FailurePlan>(
                                    test::FailurePlan().fail_commit(2))));
    const Result<SavedFiles, WriteFailure> not_saved = failing.save_game_files(
        game.folder(), game.new_files(actor_bytes, system_bytes + "; b\r\n"));
    QVERIFY(!not_saved);
    QCOMPARE(not_saved.error().put_back, QStringList{test::native(game.actor())});
    QVERIFY(failing.clean_up_interrupted_save(game.folder()).isEmpty());
    QVERIFY(QDir(notes + "/unfinished-saves").isEmpty());
}

namespace {

// The program's own file replacement, which reads the Save's note when the first bytes go into
// its temporary file.
struct NoteSeen {
    QString notes_folder;
    QStringList temporaries; // as the files gave them
    QStringList notes;       // the note as it stood then
};

class NoteReadingFile : public test::ForwardingFile {
public:
    explicit NoteReadingFile(std::shared_ptr<NoteSeen> seen)
        : seen_(std::move(seen))
    {
    }
    Outcome write(QByteArrayView bytes) override
    {
        seen_->temporaries << file_->temporary_path();
        const QDir folder(seen_->notes_folder + "/unfinished-saves");
        const QStringList notes = folder.entryList(QDir::Files);
        seen_->notes << (notes.size() == 1
                             ? QString::fromUtf8(test::read_bytes(folder.filePath(notes[0])))
                             : QString());
        return file_->write(bytes);
    }

private:
    std::shared_ptr<NoteSeen> seen_;
};

} // namespace

// Where the system makes named temporary files (Windows, network shares, FAT), each one is in the
// Save's note before a byte is written to it, so that a Save killed from then on leaves nothing
// the next one does not find. Where it makes unnamed ones there is nothing to name.
void TestHostileFiles::a_save_names_its_temporary_files_before_writing_them()
{
    Game game;
    game.write();
    auto seen = std::make_shared<NoteSeen>();
    seen->notes_folder = game.dir.path() + "/data";
    const GameFileStore store({}, seen->notes_folder,
                              [seen] { return std::make_unique<NoteReadingFile>(seen); });
    const Result<SavedFiles, WriteFailure> saved = store.save_game_files(
        game.folder(), game.new_files(actor_bytes + "; a\n", system_bytes + "; b\r\n"));
    QVERIFY2(saved.ok(), qPrintable(described(saved)));
    QCOMPARE(seen->temporaries.size(), 2);
    const QStringList game_files{game.actor(), game.system()};
    for (qsizetype i = 0; i < 2; ++i) {
        const QString& temporary = seen->temporaries[i];
        QVERIFY2(seen->notes[i].startsWith("Ferrowin note 2\n"), qPrintable(seen->notes[i]));
#ifdef Q_OS_WIN
        QVERIFY2(!temporary.isEmpty(), "Windows has no unnamed temporary files");
#endif
        if (temporary.isEmpty())
            continue;
        const QFileInfo file(game_files[i]);
        QCOMPARE(QFileInfo(temporary).absolutePath(), file.absolutePath());
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(file.fileName()) +
                                    "\\.ferrowin-[A-Za-z0-9]{6}$")
                     .match(QFileInfo(temporary).fileName())
                     .hasMatch(),
                 qPrintable(temporary));
        QVERIFY2(seen->notes[i].contains(QDir::cleanPath(temporary)), qPrintable(seen->notes[i]));
        QVERIFY(!QFileInfo::exists(temporary)); // renamed over the game file
    }
    QVERIFY(QDir(seen->notes_folder + "/unfinished-saves").isEmpty());
}

namespace {

// A named temporary file that refuses to be opened for `refused`.
class RefusingNamedFile : public test::NamedTemporaryFile {
public:
    explicit RefusingNamedFile(QString refused)
        : refused_(std::move(refused))
    {
    }
    Outcome open(const QString& path) override
    {
        if (QFileInfo(path).fileName() != refused_)
            return NamedTemporaryFile::open(path);
        path_ = path;
        return failed(QStringLiteral("refused"));
    }

private:
    QString refused_;
};

} // namespace

// A restore that recreates a missing actor.ltx and its folder, and then cannot write system.ltx,
// saves nothing: the folder it made goes too, with the temporary file staged in it.
void TestHostileFiles::a_restore_that_fails_leaves_no_folder_it_made()
{
    Game game;
    game.write();
    const QString creatures = QFileInfo(game.actor()).absolutePath();
    QVERIFY(QDir(creatures).removeRecursively());
    const GameFileStore store({}, {},
                              [] { return std::make_unique<RefusingNamedFile>("system.ltx"); });
    const Result<SavedFiles, WriteFailure> saved = store.save_game_files(
        game.folder(), {{GameFile::actor, actor_bytes, std::nullopt, true},
                        {GameFile::system, system_bytes + "; b\r\n", system_bytes, true}});
    QVERIFY(!saved);
    QCOMPARE(saved.error().failure.path, test::native(game.system()));
    QVERIFY2(!QFileInfo::exists(creatures), qPrintable(QDir(creatures).entryList().join(',')));
    QCOMPARE(test::read_bytes(game.system()), system_bytes);
}

void TestHostileFiles::a_folder_of_any_name_is_noted_and_backed_up_data()
{
    QTest::addColumn<QString>("name"); // of the game folder
    QTest::newRow("a percent sign") << "game %41%";
#ifndef Q_OS_WIN
    // Characters that Windows allows in no file name.
    QTest::newRow("a line break") << "my\ngame";
    QTest::newRow("CR LF") << "my\r\ngame";
    QTest::newRow("a line break at its end") << "game\n";
    QTest::newRow("a tab") << "game\t2";
    QTest::newRow("quotes and brackets") << "game \"1\" [old]";
#endif
    QTest::newRow("letters outside ASCII")
        << QString::fromUtf8("Spiel \xC3\xA4\xE2\x80\x93 \xD0\x96");
}

// A game folder may be named with any character but NUL and the separators: a Save into it that was
// killed is found by its note and its temporary file removed, and its backups name it whole.
void TestHostileFiles::a_folder_of_any_name_is_noted_and_backed_up()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/" + name;
    const QString actor = folder + actor_relative;
    test::write_bytes(actor, actor_bytes);
    test::write_bytes(folder + system_relative, system_bytes);
    const QString data = dir.path() + "/data";

    const QStringList out = run_store({"interrupted-save", data, folder}, false);
    QCOMPARE(out.value(0), QString("interrupted"));
    const GameFileStore store({}, data);
    const std::optional<SaveNotes::Unfinished> note = store.unfinished_save(folder);
    QVERIFY(note && note->temporaries);
    QCOMPARE(note->temporaries->size(), 1);
    const QString leftover = note->temporaries->first();
    QCOMPARE(QFileInfo(leftover).absolutePath(), QFileInfo(actor).absolutePath());
    QVERIFY(QFileInfo(leftover).isFile());
    QCOMPARE(note->files.size(), size_t(1));
    QCOMPARE(note->files[0].path, actor);
    QCOMPARE(store.clean_up_interrupted_save(folder), QStringList{test::native(leftover)});
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(QDir(data + "/unfinished-saves").isEmpty());
    QCOMPARE(test::read_bytes(actor), actor_bytes);

    const Backups backups(data);
    QVERIFY(backups.make(folder, {{GameFile::actor, actor_bytes}}));
    const std::vector<Backup> listed = backups.list(folder);
    QCOMPARE(listed.size(), size_t(1));
    QCOMPARE(listed[0].game_folder, folder);
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
