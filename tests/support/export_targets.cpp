/*
 * Builds on the disk each kind of export destination the tests try, and describes what lies at a
 * path so that a test can show a refused export left it alone. export_target_kinds names the
 * kinds, with the Unix-only ones added inside the #ifdef blocks, and add_export_target_rows turns
 * those names into QTest rows. For one row, make_export_target makes the file, link, folder, pipe,
 * socket or device and returns its path, the refusal text the program is expected to give, whether
 * a regular file is there, and the paths to watch. A test takes disk_states of the watched paths
 * before the export and compares them after it.
 */
#include "support/export_targets.h"

#include "platform/failure.h"
#include "platform/program_texts.h"
#include "support/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace ferrowin::test {

namespace {

// A place the program guards, as its messages name it.
QString shown(const QString& path)
{
    // cleanPath removes ".." steps and doubled separators before the path goes to native, so the
    // expected message names the file itself: ".../config/creatures/../system.ltx" becomes
    // ".../config/system.ltx".
    return native(QDir::cleanPath(path));
}

QString game_file(const ExportPlaces& places, const char* file)
{
    // Only the exact name "actor.ltx" gives the creatures path; any other name gives system.ltx.
    // The QByteArray wrapper makes the comparison by content rather than by pointer.
    return places.game + (QByteArray(file) == "actor.ltx" ? "/gamedata/config/creatures/actor.ltx"
                                                          : "/gamedata/config/system.ltx");
}

void make_link(const QString& target, const QString& link)
{
    // The link's parent folder is made first, so a link can be placed in a folder that does not
    // exist yet. When QFile::link fails, QVERIFY2 records the failure with the link's path and
    // returns from this helper only.
    QDir().mkpath(QFileInfo(link).absolutePath());
    QVERIFY2(QFile::link(target, link), qPrintable(link));
}

void make_hard_link(const QString& target, const QString& link)
{
#ifdef Q_OS_WIN
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of the
    // Unix link() call below. Either way both names then lead to one file, so a write through the
    // second name changes the game file.
    QVERIFY2(::CreateHardLinkW(reinterpret_cast<const wchar_t*>(native(link).utf16()),
                               reinterpret_cast<const wchar_t*>(native(target).utf16()), nullptr),
             qPrintable(link));
#else
    // link() returns 0 on success; any other result fails the test and returns from this helper.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
#endif
}

#ifdef Q_OS_UNIX
void make_fifo(const QString& path)
{
    // Mode 0600 lets only the test's own user open the pipe; a successful mkfifo returns 0.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// A socket file, as a program that listens on one leaves it.
void make_socket(const QString& path)
{
    // A Unix stream socket is enough: binding it to a path is what leaves the socket file on the
    // disk.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path has a fixed size, and the name must leave at least one byte free; the
    // zero-initialised address then supplies the terminating zero after the copied bytes.
    QVERIFY(name.size() < qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // The result of bind is kept so that the descriptor is closed whether or not the bind worked;
    // closing it leaves the socket file in place, and only then is the result checked.
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    QCOMPARE(bound, 0);
}

// A device for a test to aim at: a node of the null device of its own in `folder` where the test
// may make one (root may), so that a program that wrongly replaced it would replace only that
// node, never the system's /dev/null; the system's one otherwise, which a user who may not make
// nodes cannot replace either.
QString null_device(const QString& folder)
{
    const QString node = folder + "/null-device";
    // 0666 lets every user read and write the node. mknod returns 0 only when the node was made;
    // any failure, for instance for lack of privilege, selects the system's device below.
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return node;
    return QStringLiteral("/dev/null");
}
#endif

} // namespace

// The order is the order of the test rows: kinds the export must refuse come first, then the kinds
// it may write. That gives 26 kinds on Unix and 16 elsewhere.
QStringList export_target_kinds()
{
    QStringList kinds{"the game file",
                      "a hard link to a game file",
                      "a game file spelt with ..",
                      "a game file in another case",
                      "a default copy",
                      "a new file among the default copies",
                      "a default copy in the user's data folder",
                      "conf",
                      "conf in another case",
                      "a language file",
                      "a file deep in the user's data folder",
                      "a new file in the user's configuration folder",
                      "a folder"};
#ifdef Q_OS_UNIX
    kinds << "a link to a game file"
          << "the game folder through a link"
          << "the user's data folder through a link"
          << "a named pipe"
          << "the null device"
          << "a socket"
          << "a link to a named pipe"
          << "a link to the null device"
          << "a link that leads nowhere";
#endif
    kinds << "a new file"
          << "a file that is there"
          << "a new file beside the game's folders";
#ifdef Q_OS_UNIX
    kinds << "a link to a file";
#endif
    return kinds;
}

void add_export_target_rows()
{
    // The column must exist before the first row is added; each row carries only its kind, which
    // also names the row.
    QTest::addColumn<QString>("kind");
    for (const QString& kind : export_target_kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

ExportTarget make_export_target(const QString& kind, const ExportPlaces& places)
{
    // Only these three folders are made here; the game and program folders are not, so kinds that
    // report a game or language file as there rely on the test having put it in place.
    for (const QString& folder : {places.elsewhere, places.user_data, places.user_config})
        QDir().mkpath(folder);
    const QString actor = game_file(places, "actor.ltx");
    const QString system = game_file(places, "system.ltx");
    // Every spelling of a game file is refused with one message that names the file itself, so a
    // hard link named second-name.ltx gives the message for actor.ltx.
    const auto game_reason = [](const QString& file) {
        return text_of("[reason_export_game_file]").arg(shown(file));
    };
    const auto own_folder = [](const QString& folder) {
        return text_of("[reason_export_own_folder]").arg(shown(folder));
    };
    const QString defaults = places.program + "/default_files";
    const QString user_defaults = places.user_data + "/default_files";
    ExportTarget target;
    const QString& e = places.elsewhere;

    if (kind == "the game file") {
        // The fields are, in order: the path given to the export, the expected refusal, whether a
        // regular file is there, and the paths to watch.
        target = {actor, game_reason(actor), true, {actor}};
    } else if (kind == "a hard link to a game file") {
        make_hard_link(actor, e + "/second-name.ltx");
        target = {e + "/second-name.ltx", game_reason(actor), true, {actor}};
    } else if (kind == "a game file spelt with ..") {
        // The refusal names system.ltx because shown() collapses the ".." step before naming the
        // path.
        target = {places.game + "/gamedata/config/creatures/../system.ltx",
                  game_reason(system),
                  true,
                  {system}};
    } else if (kind == "a game file in another case") {
        // The program finds its files whatever their case: a file of this name would be taken for
        // actor.ltx (it is actor.ltx on a file system that ignores case).
        const QString other_case = places.game + "/gamedata/config/creatures/ACTOR.LTX";
        // Whether ACTOR.LTX is there depends on the file system: where case is ignored it is
        // actor.ltx itself; elsewhere it is absent. Both paths are watched, so nothing may appear
        // under either name.
        target = {
            other_case, game_reason(actor), QFileInfo::exists(other_case), {other_case, actor}};
    } else if (kind == "a default copy") {
        // The default copy is written only when the test has not already provided one, so an
        // existing copy keeps its bytes and is watched unchanged.
        if (!QFileInfo::exists(defaults + "/actor.ltx.default"))
            write_bytes(defaults + "/actor.ltx.default", "[actor]\r\n");
        target = {defaults + "/actor.ltx.default",
                  text_of("[reason_export_default_files]").arg(shown(defaults)),
                  true,
                  {defaults + "/actor.ltx.default"}};
    } else if (kind == "a new file among the default copies") {
        // Only the folder is made: a values.ltx must not appear among the default copies.
        QDir().mkpath(defaults);
        target = {defaults + "/values.ltx",
                  text_of("[reason_export_default_files]").arg(shown(defaults)),
                  false,
                  {defaults + "/values.ltx"}};
    } else if (kind == "a default copy in the user's data folder") {
        write_bytes(user_defaults + "/system.ltx.default", "[actor]\r\n");
        target = {user_defaults + "/system.ltx.default",
                  text_of("[reason_export_default_files]").arg(shown(user_defaults)),
                  true,
                  {user_defaults + "/system.ltx.default"}};
    } else if (kind == "conf" || kind == "conf in another case") {
        // Both spellings expect the message for the lower-case conf. exists checks the spelling
        // actually given, so "Conf" counts as there only where case is ignored.
        const QString conf = places.program + "/conf";
        const QString path = kind == "conf" ? conf : places.program + "/Conf";
        target = {path,
                  text_of("[reason_export_own_file]").arg(shown(conf)),
                  QFileInfo::exists(path),
                  {path, conf}};
    } else if (kind == "a language file") {
        // The language file is refused as part of the program's languages folder, and the message
        // names that folder, not the file.
        const QString language = places.program + "/languages/English.lng";
        target = {language, own_folder(places.program + "/languages"), true, {language}};
    } else if (kind == "a file deep in the user's data folder") {
        // A file at any depth under the user's data folder is refused, and the message names the
        // data folder rather than the file.
        const QString kept = places.user_data + "/backups/game-0123456789/000001/actor.ltx";
        write_bytes(kept, "[actor]\r\n");
        target = {kept, own_folder(places.user_data), true, {kept}};
    } else if (kind == "a new file in the user's configuration folder") {
        target = {places.user_config + "/values.ltx",
                  own_folder(places.user_config),
                  false,
                  {places.user_config + "/values.ltx"}};
    } else if (kind == "a folder") {
        // A folder given a file's name, so that only its kind, and not its name, can cause the
        // refusal.
        QDir().mkpath(e + "/folder.ltx");
        target = {e + "/folder.ltx", text_of("[reason_is_folder]"), false, {e + "/folder.ltx"}};
#ifdef Q_OS_UNIX
    } else if (kind == "a link to a game file") {
        // Both the link and the file it leads to are watched, so neither may be replaced nor
        // written through.
        make_link(system, e + "/linked.ltx");
        target = {e + "/linked.ltx", game_reason(system), true, {e + "/linked.ltx", system}};
    } else if (kind == "the game folder through a link") {
        make_link(places.game, e + "/game-link");
        // The path runs through the linked game folder, yet the refusal names the real system.ltx,
        // which is the only path watched.
        target = {e + "/game-link/gamedata/config/system.ltx", game_reason(system), true, {system}};
    } else if (kind == "the user's data folder through a link") {
        make_link(places.user_data, e + "/data-link");
        // values.ltx is not there. The watched path is the real place inside the data folder where
        // it would appear if the export wrote through the link.
        target = {e + "/data-link/values.ltx",
                  own_folder(places.user_data),
                  false,
                  {places.user_data + "/values.ltx"}};
    } else if (kind == "a named pipe") {
        make_fifo(e + "/pipe.ltx");
        // Pipes, devices and sockets count as not existing, since only a regular file is reported
        // as there.
        target = {e + "/pipe.ltx", text_of("[reason_is_pipe]"), false, {e + "/pipe.ltx"}};
    } else if (kind == "the null device") {
        const QString device = null_device(e);
        // The node is either the test's own device node or the system's /dev/null, depending on
        // what null_device could make.
        target = {device, text_of("[reason_is_device]"), false, {device}};
    } else if (kind == "a socket") {
        make_socket(e + "/socket.ltx");
        target = {e + "/socket.ltx", text_of("[reason_is_socket]"), false, {e + "/socket.ltx"}};
    } else if (kind == "a link to a named pipe") {
        make_fifo(e + "/pipe");
        make_link(e + "/pipe", e + "/to-pipe.ltx");
        target = {e + "/to-pipe.ltx", text_of("[reason_is_pipe]"), false, {e + "/to-pipe.ltx"}};
    } else if (kind == "a link to the null device") {
        make_link(null_device(e), e + "/to-null.ltx");
        target = {e + "/to-null.ltx", text_of("[reason_is_device]"), false, {e + "/to-null.ltx"}};
    } else if (kind == "a link that leads nowhere") {
        // Writing through it would make a file wherever it points.
        QDir().mkpath(e + "/nowhere");
        // The link points into an empty folder. The refusal names the target through native rather
        // than shown, and both the link and its target are watched, so that no file may appear at
        // either.
        make_link(e + "/nowhere/values.ltx", e + "/dangling.ltx");
        target = {e + "/dangling.ltx",
                  text_of("[reason_dangling_link]").arg(native(e + "/nowhere/values.ltx")),
                  false,
                  {e + "/dangling.ltx", e + "/nowhere/values.ltx"}};
    } else if (kind == "a link to a file") {
        write_bytes(e + "/real.ltx", "; an older values file\r\n");
        make_link(e + "/real.ltx", e + "/link.ltx");
        // A link to a regular file may be written through, so it has no refusal and no watched
        // paths, and it counts as there because it leads to a regular file.
        target = {e + "/link.ltx", {}, true, {}};
#endif
    } else if (kind == "a new file") {
        target = {e + "/values.ltx", {}, false, {}};
    } else if (kind == "a file that is there") {
        write_bytes(e + "/old.ltx", "; an older values file\r\n");
        target = {e + "/old.ltx", {}, true, {}};
    } else if (kind == "a new file beside the game's folders") {
        // A new file directly in the game folder is allowed: only the game's files and the
        // program's own folders are guarded, not every path under the game folder.
        target = {places.game + "/values.ltx", {}, false, {}};
    } else {
        // A kind not listed in export_target_kinds ends the whole test program rather than a
        // single row.
        qFatal("no export target of the kind %s", qPrintable(kind));
    }
    // Only the path is made native, at the end; the expected texts above were built from the paths
    // as written.
    target.path = native(target.path);
    return target;
}

QString disk_state(const QString& path)
{
    // The bytes stand as a SHA-1 hex digest, so states stay short while any change to the contents
    // still changes the text; a file that cannot be opened reads "unreadable".
    const auto bytes_of = [](const QString& file) {
        QFile opened(file);
        if (!opened.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        return QString::fromLatin1(
            QCryptographicHash::hash(opened.readAll(), QCryptographicHash::Sha1).toHex());
    };
#ifdef Q_OS_UNIX
    struct stat info {};
    // lstat does not follow a last link. Any failure, not only a missing path, reports "nothing".
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    // The file number is in every Unix state, so a file replaced by a new one with the same bytes
    // still compares different.
    const QString number = QString::number(info.st_ino);
    if (S_ISLNK(info.st_mode)) {
        const QString target = QFileInfo(path).symLinkTarget();
        // The state of a link includes the state of its target, found by calling this function
        // again; a link leading nowhere ends with "nothing".
        return QStringLiteral("link to %1: %2").arg(target, disk_state(target));
    }
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file %1 of %2").arg(number, bytes_of(path));
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("named pipe ") + number;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("device %1 %2").arg(number).arg(info.st_rdev);
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket ") + number;
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder ") + number;
    return QStringLiteral("other ") + number;
#else
    // Outside Unix, QFileInfo follows links and no file number is shown, so the state only tells
    // absence, a folder, or a file's bytes.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("nothing");
    if (info.isDir())
        return QStringLiteral("folder");
    return QStringLiteral("file of ") + bytes_of(path);
#endif
}

QStringList disk_states(const QStringList& paths)
{
    QStringList states;
    // One state per path, in the given order, so that two lists taken before and after compare
    // item by item.
    for (const QString& path : paths)
        states << disk_state(path);
    return states;
}

QString export_refused_message(const QString& path, const QString& reason)
{
    // The refusal is built as a write_refused Failure and passed through describe, so the expected
    // text has the same wording and layout the program's own message gets.
    return text_of("[msg_values_not_exported]")
        .arg(describe(Failure{.code = FailureCode::write_refused, .path = path, .reason = reason}));
}

} // namespace ferrowin::test
