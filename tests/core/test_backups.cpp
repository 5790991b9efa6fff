// Backups: what a Save keeps of the game files before it replaces them, how many are kept, a
// restore from one, the first backup standing in for missing default copies, and conf keeping a
// game folder of any name. Game files and backups are compared byte for byte as they are on disk.

#include "editor_setup.h"
#include "store/backups.h"
#include "store/save_notes.h"
#include "support/failing_file.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <time.h>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The string is split after the escape because a hex escape takes every hex digit that follows, so
// "\xFCber" would read the "b" and "e" as part of the escape. The line's aligned columns and
// trailing comment must match a line of actor_lines() exactly, since replaced() fails the test
// otherwise.
const QByteArray carry_line = "max_item_mass       = 55           ; Tragegrenze, dar\xFC"
                              "ber wird es anstrengend";
// Like each line below, this must match one line of the made-up files exactly, blanks included, or
// replaced() fails the test.
const QByteArray novice_burn_line = "burn_immunity          = 0.4";
const QByteArray master_fire_wound_line = "fire_wound_immunity         =   0.6";
const QByteArray walk_cost_line = "overweight_walk_k   = 5";
const QByteArray jump_speed_line = "jump_speed          = 7.5          ; metres per second upwards";
const QByteArray comment_line = ";  Keep the columns aligned when you touch a line.";
// Unlike the lines above, this one is in system.ltx, so it goes with system_with(), not
// actor_with().
const QByteArray max_weight_line = "max_weight          = 55";

// Put before a file's bytes to check that backups keep it, and before conf to mark a folder name
// written as UTF-8.
const QByteArray byte_order_mark = "\xEF\xBB\xBF";

// The made-up files with some lines replaced (a line replaced by nothing is removed).
QByteArray actor_with(const QList<std::pair<QByteArray, QByteArray>>& changes)
{
    // Each change works on the lines left by the one before it, so two changes in one call cannot
    // name the same line: the second would not find it.
    QList<QByteArray> lines = actor_lines();
    // An empty `with` becomes an empty list, which replaced() turns into no line at all, so the
    // line is removed rather than left blank.
    for (const auto& [line, with] : changes)
        lines = replaced(lines, line, with.isEmpty() ? QList<QByteArray>{} : QList{with});
    // Joined with the default ends, CR LF and a final end, which is also how the tests build the
    // unchanged files, so only the named lines differ.
    return join_lines(lines);
}

QByteArray system_with(const QByteArray& line, const QByteArray& with)
{
    // Always puts exactly one line in the old line's place, so this helper, unlike actor_with(),
    // has no way to remove a line.
    return join_lines(replaced(system_lines(), line, {with}));
}

// When a backup was made, from its folder's name, which is in UTC.
QDateTime made_at(const QString& backup)
{
    // The optional leading digits are the number that newer backup names start with, the capture
    // is the time stamp, and the optional tail is the "-2", "-3" of a taken name. Example:
    // "000002-2026-01-01T00-00-00-000Z-2" captures "2026-01-01T00-00-00-000". Static, so the
    // pattern is compiled once.
    static const QRegularExpression name(QStringLiteral(
        "^(?:\\d{6,}-)?(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d-\\d{3})Z(-\\d+)?$"));
    const QRegularExpressionMatch match = name.match(QFileInfo(backup).fileName());
    // A name that does not match gives an invalid QDateTime, which the callers' isValid() checks
    // catch.
    if (!match.hasMatch())
        return {};
    // fromString reads the text as local time, which initTestCase() sets 5:45 ahead of UTC.
    const QDateTime read =
        QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH-mm-ss-zzz"));
    // Rebuilt from the date and the time as UTC, so "…T12-00-00-000" means 12:00 UTC and not the
    // local 12:00, which is 06:15 UTC.
    return QDateTime(read.date(), read.time(), Qt::UTC);
}

// The files in a backup besides the two game files.
QStringList other_files(const QString& backup)
{
    // Hidden and System are included so that nothing in the backup escapes the count; folders are
    // not listed.
    QStringList names = QDir(backup).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("actor.ltx"));
    names.removeAll(QStringLiteral("system.ltx"));
    return names;
}

// A message says why a backup could not be written when it gives a reason, not only what failed.
bool gives_a_reason(const QString& message)
{
    // Phrases in English and in German for a file in the way, a refused right, a read-only place
    // or a full disk, matched without regard to case, since the tests may see either language.
    static const QRegularExpression reason(
        QStringLiteral("not a directory|no folder|not a folder|is a file|in the way|file exists|"
                       "permission denied|read-only|no space|im Weg|keine "
                       "Berechtigung|schreibgeschützt|kein Ordner|"
                       "voll"),
        QRegularExpression::CaseInsensitiveOption);
    // A match anywhere in the message is enough; the message may also name the path and the failed
    // step.
    return reason.match(message).hasMatch();
}

// What the backups were whenever a file below the game folder was about to be replaced: the
// bytes of both files in every backup on disk at that moment.
struct CommitWatch {
    // Compared against the path of each opened file to pick out the game files from other writes,
    // such as conf.
    QString game_folder;
    QString user_data;
    // One entry per commit below the game folder; in each, one pair of actor.ltx and system.ltx
    // bytes per backup on disk, in the order backup_folders() gives.
    QList<QList<std::pair<QByteArray, QByteArray>>> backups_at_commit;
};

// The program's own file replacement, looking at the backups before each game file's commit.
class WatchingFile : public ForwardingFile {
public:
    // The watch is shared: the replacement factory makes a new WatchingFile for each file, and all
    // of them append to the one list the test reads afterwards.
    explicit WatchingFile(std::shared_ptr<CommitWatch> watch)
        : watch_(std::move(watch))
    {
    }
    Outcome open(const QString& path) override
    {
        // Kept for commit(), which needs to know which file it is about to replace.
        path_ = path;
        return file_->open(path);
    }
    Outcome commit() override
    {
        // The path arrives in native form, so the folder is converted the same way; the trailing
        // separator keeps a sibling folder whose name merely starts with the game folder's name
        // from matching.
        if (path_.startsWith(native(watch_->game_folder + "/"))) {
            QList<std::pair<QByteArray, QByteArray>> backups;
            // The disk is read before the forwarded commit below, so the snapshot shows exactly
            // what existed just before this file was replaced.
            for (const QString& backup : backup_folders(watch_->user_data))
                backups.append(
                    {read_bytes(backup + "/actor.ltx"), read_bytes(backup + "/system.ltx")});
            watch_->backups_at_commit.append(backups);
        }
        // The commit goes through whatever the watch saw, so the watched Save behaves as an
        // unwatched one would.
        return file_->commit();
    }

private:
    std::shared_ptr<CommitWatch> watch_;
    QString path_;
};

// A second editor on the setup's program folder, as the program is after a restart.
struct Restarted {
    // Declared before the editor, so it is built first and destroyed last, since the editor is
    // built on it.
    FakeWindow window;
    Editor editor;

    // Same program and user data folders as the setup, so conf, locks and backups written before
    // the restart are what this editor finds. The factory lets a test watch or fail each file
    // replacement.
    explicit Restarted(const EditorSetup& s, ReplacementFactory factory = make_save_file)
        : editor({s.program.path(), s.program.path() + "/user-config", s.user_data()}, window,
                 std::move(factory))
    {
        // Started at once, so a Restarted behaves as a freshly launched program that has already
        // read conf and loaded the game files.
        editor.start_up();
    }
    // The window's text is set first and the editor told after, in the order that
    // EditorSetup::type() uses for a user typing.
    void type(const QString& name, const QString& text)
    {
        window.set_field(name, text);
        editor.field_edited(field_named(name), text);
    }
};

// conf as the editor writes it after a language was applied (" 0 ") or a folder was chosen ("0").
QByteArray conf_bytes(const QByteArray& folder, const QByteArray& language, bool utf8)
{
    // Example: conf_bytes("/t/Game", " 0 ", false) gives "{general
    // options}\r\n[game_folder]\r\n/t/Game\r\n[language]\r\n 0 \r\n". With `utf8` the byte order
    // mark goes first, which marks the folder's bytes as UTF-8 rather than the code page.
    return (utf8 ? byte_order_mark : QByteArray()) + "{general options}\r\n[game_folder]\r\n" +
           folder + "\r\n[language]\r\n" + language + "\r\n";
}

// A clock the test sets, for the backups' store.
struct FakeClock {
    // The same moment as `start` in the data rows of the clock test, so their offsets count from
    // it.
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
};

Clock clock_of(const std::shared_ptr<FakeClock>& clock)
{
    // Captures the shared clock, not its time, so each call returns whatever the test last set in
    // `now`.
    return [clock] {
        return clock->now;
    };
}

std::vector<std::pair<GameFile, QByteArray>> backup_files(const QByteArray& actor)
{
    // Only actor.ltx varies; system.ltx is always the same bytes, so a backup can be told apart by
    // its actor.ltx alone.
    return {{GameFile::actor, actor}, {GameFile::system, "system"}};
}

// The actor.ltx bytes of each listed backup, in the order list() gives: newest first, with the
// first backup at the end, as the expected lists in the tests show.
QByteArrayList actors_listed(const Backups& backups, const QString& game_folder)
{
    QByteArrayList actors;
    for (const Backup& backup : backups.list(game_folder))
        actors << read_bytes(Backups::file_path(backup, GameFile::actor));
    return actors;
}

} // namespace

// QtTest runs each slot below as a test, and a slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestBackups : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the time zone it sets holds for the whole class.
    void initTestCase();

    void a_save_backs_up_both_files_as_they_were_data();
    void a_save_backs_up_both_files_as_they_were();
    void the_backup_is_complete_before_a_game_file_is_replaced();
    void a_game_folder_s_backups_are_found_by_its_real_path();
    void twenty_two_saves_keep_the_first_and_the_last_twenty();
    void a_save_that_changes_no_byte_makes_no_backup_data();
    void a_save_that_changes_no_byte_makes_no_backup();
    void a_backup_that_cannot_be_written_stops_the_save_data();
    void a_backup_that_cannot_be_written_stops_the_save();
    void a_backup_refused_to_an_unprivileged_user_stops_the_save();
    void a_failed_save_keeps_its_backup_only_where_a_file_was_replaced_data();
    void a_failed_save_keeps_its_backup_only_where_a_file_was_replaced();

    void the_last_backup_made_is_the_newest_whatever_the_clock_data();
    void the_last_backup_made_is_the_newest_whatever_the_clock();
    void pruning_removes_only_backups_and_links_as_links();
    void backups_of_earlier_versions_are_listed_before_the_numbered();
    void a_moved_game_folder_s_backups_are_found_by_its_name();
    void a_moved_game_folder_s_backups_are_offered_for_a_restore();

    void the_list_counts_the_values_that_differ_data();
    void the_list_counts_the_values_that_differ();
    void a_restore_recreates_a_missing_game_file_data();
    void a_restore_recreates_a_missing_game_file();
    void a_restore_never_writes_over_what_is_no_regular_file_data();
    void a_restore_never_writes_over_what_is_no_regular_file();
    void a_restore_to_the_files_as_they_are_writes_nothing();
    void a_restore_clears_what_a_killed_save_left();
    void a_restore_brings_back_files_that_no_longer_load();
    void a_backup_without_one_file_restores_the_other();
    void a_backup_that_lost_both_files_is_refused();
    void a_restore_is_all_or_nothing();
    void a_damaged_backup_is_marked_and_refused_data();
    void a_damaged_backup_is_marked_and_refused();
    void a_backup_lacking_values_is_restored_only_when_asked_data();
    void a_backup_lacking_values_is_restored_only_when_asked();
    void a_restore_keeps_owner_and_mode();

    void the_first_backup_stands_in_for_missing_default_copies_data();
    void the_first_backup_stands_in_for_missing_default_copies();
    void the_first_backup_serves_only_its_own_game_folder();

    void a_game_folder_is_remembered_across_a_restart_data();
    void a_game_folder_is_remembered_across_a_restart();
    void conf_goes_back_to_the_code_page_when_the_folder_fits();
    void a_refused_conf_is_never_written_data();
    void a_refused_conf_is_never_written();
    void a_conf_naming_no_game_folder_opens_the_folder_dialog_data();
    void a_conf_naming_no_game_folder_opens_the_folder_dialog();
    void a_conf_of_an_earlier_version_is_read_as_before_data();
    void a_conf_of_an_earlier_version_is_read_as_before();
};

void TestBackups::initTestCase()
{
    // Local time 5:45 ahead of UTC, so that a backup named by local time shows.
    qputenv("TZ", "XYZ-05:45");
    // The C library reads TZ only when tzset() runs, so without this the change would not reach
    // QDateTime's local time. In the POSIX form "XYZ-05:45", the minus sign means east of UTC.
    tzset();
    // 5 * 3600 + 45 * 60 is 20700 seconds; if the offset did not take, a backup named by local
    // time would look the same as one named in UTC.
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 5 * 3600 + 45 * 60);
}

// ---- the backup before a Save ----

void TestBackups::a_save_backs_up_both_files_as_they_were_data()
{
    QTest::addColumn<QByteArray>("actor");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("writes_system");

    // Both files in the tests' usual form: CR LF ends and a final end.
    const QByteArray actor = join_lines(actor_lines());
    const QByteArray system = join_lines(system_lines());
    // The immunity field lives in actor.ltx only, so system.ltx must stay as it was while its
    // backup still holds it.
    QTest::newRow("an immunity: actor.ltx only") << actor << system << "novice_0"
                                                 << "0.3" << false;
    // The carry limit sits in both files (max_item_mass in actor.ltx, max_weight in system.ltx),
    // so this Save writes both.
    QTest::newRow("the carry limit: both files") << actor << system << "textbox_36"
                                                 << "80" << true;
    // Odd bytes a backup must keep exactly: the mark before the first line, CR LF, LF and CR in
    // turn, and no end after the last line.
    QTest::newRow("byte order mark, mixed ends, no final end")
        << byte_order_mark + join_lines(actor_lines(), LineEnds::mixed, false)
        << join_lines(system_lines(), LineEnds::cr, false) << "master_8"
        << "0.5" << false;
}

void TestBackups::a_save_backs_up_both_files_as_they_were()
{
    QFETCH(QByteArray, actor);
    QFETCH(QByteArray, system);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, writes_system);

    EditorSetup s(actor, system);
    s.start();
    // The made-up files must load without a message, or the later checks would test a failed load.
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // Loading alone makes no backup.
    QVERIFY(s.backups().isEmpty());
    // Taken in UTC just before and after the Save, so the backup's time must fall between them; a
    // name made from local time would be 5:45 off and fall outside.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    s.type(field, typed);
    s.editor->save();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // Every row changes a value in actor.ltx.
    QVERIFY(s.actor() != actor);
    // system.ltx changes only in the carry limit row.
    QCOMPARE(s.system() != system, writes_system);

    // One folder for the game folder, its name readable with a short hash after it ...
    const QStringList games = backup_game_folders(s.user_data());
    // All the backups of one game folder go into one folder.
    QCOMPARE(games.size(), 1);
    const QString game_name = QFileInfo(games[0]).fileName();
    // The game folder's name, a dash, and six to sixteen lowercase hex digits.
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(QDir(s.game.path()).dirName()) +
                                "-[0-9a-f]{6,16}$")
                 .match(game_name)
                 .hasMatch(),
             qPrintable(game_name));
    // ... and in it one backup, named by the time of the Save in UTC, to the millisecond.
    const QStringList backups = backups_in(games[0]);
    QCOMPARE(backups.size(), 1);
    // The trailing Z marks the time in the name as UTC.
    QVERIFY2(QFileInfo(backups[0]).fileName().endsWith('Z'), qPrintable(backups[0]));
    // made_at() returns an invalid time for a name it cannot read, and the isValid() check below
    // then fails the test.
    const QDateTime made = made_at(backups[0]);
    QVERIFY2(made.isValid() && made >= before && made <= after,
             qPrintable(QStringLiteral("%1 is not between %2 and %3")
                            .arg(backups[0], before.toString(Qt::ISODateWithMs),
                                 after.toString(Qt::ISODateWithMs))));

    // Both files as they were, also the one this Save did not write, and a note of whose they are.
    QCOMPARE(read_bytes(backups[0] + "/actor.ltx"), actor);
    QCOMPARE(read_bytes(backups[0] + "/system.ltx"), system);
    // Exactly one file besides the two game files: the note of the game folder the backup belongs
    // to.
    const QStringList notes = other_files(backups[0]);
    QCOMPARE(notes.size(), 1);
    // The note holds the game folder's path in UTF-8.
    QVERIFY2(read_bytes(backups[0] + "/" + notes[0]).contains(s.game.path().toUtf8()),
             qPrintable(notes[0]));
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(games[0]).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(backups[0]).fileName()});
}

// Checks the order of steps: every game file commit must already see the complete backup on disk.
void TestBackups::the_backup_is_complete_before_a_game_file_is_replaced()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    // The watch starts with no commits recorded.
    auto watch = std::make_shared<CommitWatch>(CommitWatch{s.game.path(), s.user_data(), {}});
    // Each file replacement the restarted editor makes is a WatchingFile sharing this watch.
    Restarted editor(s, [watch] { return std::make_unique<WatchingFile>(watch); });
    // Read after the restart, which does not write the game files, so these are still the bytes
    // before any Save.
    const QByteArray actor = s.actor();
    const QByteArray system = s.system();

    // A Save of both files: the backup of both is there before the first is replaced.
    editor.type("textbox_36", "80");
    editor.editor.save();
    QVERIFY2(editor.window.messages.isEmpty(), qPrintable(editor.window.messages.join('\n')));
    // Exactly two: conf commits fall outside the game folder and are not recorded.
    QCOMPARE(watch->backups_at_commit.size(), 2);
    // At both commits, including the first, exactly one backup exists and it already holds both
    // files as they were.
    for (const auto& backups : watch->backups_at_commit) {
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups[0].first, actor);
        QCOMPARE(backups[0].second, system);
    }

    // A restore: so is the backup of the files it replaces.
    const QByteArray saved_actor = s.actor();
    const QByteArray saved_system = s.system();
    // Cleared, so only the restore's commits are counted below.
    watch->backups_at_commit.clear();
    // Fills the window's list of backups; the next call restores the entry at that index, here the
    // only backup there is.
    editor.editor.restore_backup();
    editor.editor.restore_chosen_backup(0);
    QVERIFY2(editor.window.messages.isEmpty(), qPrintable(editor.window.messages.join('\n')));
    QCOMPARE(s.actor(), actor);
    // The restore replaces both files, so two commits are recorded.
    QCOMPARE(watch->backups_at_commit.size(), 2);
    // The restore's own backup comes second in the order backup_folders() gives and already holds
    // both saved files when either file is replaced.
    for (const auto& backups : watch->backups_at_commit) {
        QCOMPARE(backups.size(), 2);
        QCOMPARE(backups[1].first, saved_actor);
        QCOMPARE(backups[1].second, saved_system);
    }
}

void TestBackups::a_game_folder_s_backups_are_found_by_its_real_path()
{
#ifdef Q_OS_WIN
    // A shortcut file is not a folder link, so the real-path case cannot be set up there.
    QSKIP("QFile::link makes a shortcut on Windows, no link to a folder");
#endif
    EditorSetup s;
    QTemporaryDir links;
    const QString link = links.path() + "/Spiel";
    // The link points to the real game folder, so both paths lead to the same files.
    QVERIFY(QFile::link(s.game.path(), link));
    // conf names the link, so the first editor uses the game folder by that path.
    s.write_conf(link);
    s.start();
    // The editor keeps the path as conf names it and does not resolve the link.
    QCOMPARE(s.editor->game_folder(), link);
    s.type("novice_0", "0.3");
    s.editor->save();

    // The same folder by its real path: the same backups.
    s.write_conf(s.game.path());
    Restarted again(s);
    QCOMPARE(again.editor.game_folder(), s.game.path());
    again.type("novice_0", "0.2");
    again.editor.save();
    QVERIFY2(again.window.messages.isEmpty(), qPrintable(again.window.messages.join('\n')));
    // Still one folder of backups: the link and the real path lead to the same backups.
    QCOMPARE(backup_game_folders(s.user_data()).size(), 1);
    // One backup from the Save through the link, one from the Save through the real path.
    QCOMPARE(s.backups().size(), 2);
    again.editor.restore_backup();
    // The restore list offers both, whichever path each was made through.
    QCOMPARE(again.window.backups.size(), size_t(2));

    // Another folder of the same name elsewhere has backups of its own.
    QTemporaryDir elsewhere;
    // The same folder name in another parent, so only the full path tells the two folders apart.
    const QString other = elsewhere.path() + "/" + QDir(s.game.path()).dirName();
    copy_demo_game(other);
    QCOMPARE(again.editor.select_game_folder(other), Editor::FolderChoice::accepted);
    again.type("novice_0", "0.1");
    again.editor.save();
    QVERIFY2(again.window.messages.isEmpty(), qPrintable(again.window.messages.join('\n')));
    const QStringList games = backup_game_folders(s.user_data());
    // The second folder gets a backups folder of its own although its name is the same.
    QCOMPARE(games.size(), 2);
    // Two backups of the first folder plus one of the second: 2 + 1 = 3.
    QCOMPARE(backups_in(games[0]).size() + backups_in(games[1]).size(), 3);
    // Its own first; the others' after them, each naming the folder it was made of.
    again.editor.restore_backup();
    // Its own backup first, then the two of the other folder with the same name.
    QCOMPARE(again.window.backups.size(), size_t(3));
    // An empty `elsewhere` marks a backup of the chosen folder itself.
    QCOMPARE(again.window.backups[0].elsewhere, QString());
    QCOMPARE(again.window.backups[1].elsewhere, s.game.path());
    // The oldest backup names the link, the path in use when it was made.
    QCOMPARE(again.window.backups[2].elsewhere, link);
}

void TestBackups::twenty_two_saves_keep_the_first_and_the_last_twenty()
{
    EditorSetup s;
    // Without default copies the first backup is what Load default values brings back.
    QVERIFY(QDir(s.program.path() + "/default_files").removeRecursively());
    s.start();
    // The fields as shipped, which Load default values must bring back at the end.
    const QStringList shipped = s.fields();
    // actors[n] is actor.ltx after Save n, and actors[0] is actor.ltx before any Save; systems
    // follows the same pattern.
    QList<QByteArray> actors{s.actor()};
    QList<QByteArray> systems{s.system()};
    for (int save = 1; save <= 22; ++save) {
        // Values 101 to 122, a new one each time, so every Save changes a byte and makes a backup.
        s.type("textbox_37", QString::number(100 + save));
        s.editor->save();
        QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
        actors << s.actor();
        systems << s.system();
        // After Save 21 there are 21 backups; Save 22 makes a 22nd and pruning removes one,
        // keeping the first and the last twenty.
        QCOMPARE(s.backups().size(), qMin(save, 21));
    }
    QCOMPARE(actors.size(), 23);
    // The last Save changed the file too.
    QVERIFY(actors[22] != actors[21]);

    // The first backup, and those made before the last twenty Saves (the files after Saves 2..21).
    const QStringList kept = s.backups();
    QCOMPARE(kept.size(), 21);
    for (int k = 0; k < kept.size(); ++k) {
        // Example: k = 0 gives state 0, the files before the first Save; k = 5 gives state 6.
        const int state = k == 0 ? 0 : k + 1;
        QCOMPARE(read_bytes(kept[k] + "/actor.ltx"), actors[state]);
        QCOMPARE(read_bytes(kept[k] + "/system.ltx"), systems[state]);
    }

    // Listed newest first; only the oldest is the game as it was before the first Save.
    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(21));
    for (size_t k = 0; k < s.window.backups.size(); ++k) {
        // Newest first, so only the last entry, index 20, is the first backup.
        QCOMPARE(s.window.backups[k].first, k == 20);
        // Every backup differs from the files now in textbox_37 alone, the only field the Saves
        // changed.
        QCOMPARE(s.window.backups[k].differing, 1);
    }
    // The list runs newest first.
    QVERIFY(s.window.backups[0].made > s.window.backups[1].made);
    // The list shows local time.
    QCOMPARE(s.window.backups[20].made.timeSpec(), Qt::LocalTime);
    QCOMPARE(s.window.backups[20].made, made_at(kept[0]));
    QCOMPARE(s.window.backups[0].made, made_at(kept[20]));

    s.editor->load_default_values();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.fields(), shipped);
    // The status names the first backup as the source of the default values.
    QVERIFY2(s.window.status().contains("ersten Sicherung"), qPrintable(s.window.status()));
}

// Each way a Save can end with no byte of either game file changed; the test needs no backup in
// any of them.
enum class NoByte {
    nothing_typed,
    typed_back,
    percent_round_trip,
    already_on_disk,
    not_a_number,
    conflict_cancelled,
    file_vanished
};
// Lets QtTest columns hold the enum.
Q_DECLARE_METATYPE(NoByte)

void TestBackups::a_save_that_changes_no_byte_makes_no_backup_data()
{
    QTest::addColumn<NoByte>("how");
    QTest::newRow("nothing typed") << NoByte::nothing_typed;
    QTest::newRow("typed, then typed back") << NoByte::typed_back;
    QTest::newRow("to percent and back") << NoByte::percent_round_trip;
    QTest::newRow("another program wrote the same value") << NoByte::already_on_disk;
    QTest::newRow("refused: no number") << NoByte::not_a_number;
    QTest::newRow("refused: the conflict cancelled") << NoByte::conflict_cancelled;
    QTest::newRow("refused: system.ltx vanished") << NoByte::file_vanished;
}

void TestBackups::a_save_that_changes_no_byte_makes_no_backup()
{
    QFETCH(NoByte, how);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    switch (how) {
    case NoByte::nothing_typed:
        break;
    case NoByte::typed_back:
        // 0.4 is the value the file already holds, so the edit is undone before the Save.
        s.type("novice_0", "0.3");
        s.type("novice_0", "0.4");
        break;
    case NoByte::percent_round_trip:
        // Showing values as percent and back must give the same text, so nothing counts as
        // changed.
        s.editor->show_as_percent();
        s.editor->show_as_multiplicator();
        break;
    case NoByte::already_on_disk:
        s.type("novice_0", "0.3");
        // Another program writes the value just typed, so the Save finds the disk already as
        // wanted.
        write_bytes(s.actor_path(),
                    actor_with({{novice_burn_line, "burn_immunity          = 0.3"}}));
        break;
    case NoByte::not_a_number:
        // Not a number, so the Save is refused before anything is written.
        s.type("novice_0", "abc");
        break;
    case NoByte::conflict_cancelled:
        s.type("novice_0", "0.3");
        // The disk now holds 0.2 while the user typed 0.3, a conflict; this row expects the Save
        // to end without writing.
        write_bytes(s.actor_path(),
                    actor_with({{novice_burn_line, "burn_immunity          = 0.2"}}));
        break;
    case NoByte::file_vanished:
        // The carry limit needs both files, and system.ltx is gone, so the Save is refused.
        s.type("textbox_36", "80");
        QVERIFY(QFile::remove(s.system_path()));
        break;
    }
    // Taken after each case's own changes to disk, so only the Save's effects count.
    const Files before = files_of(s);
    s.editor->save();
    // Bytes and inodes alike, so a file rewritten with the same bytes would fail too.
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(s.backups(), QStringList());
    // Not even the game folder's backups folder is made.
    QCOMPARE(backup_game_folders(s.user_data()), QStringList());
}

void TestBackups::a_backup_that_cannot_be_written_stops_the_save_data()
{
    // Where a regular file stands in the way of the backup's folder (one in the way of the user
    // data folder stops the Save at its lock, before the backup).
    QTest::addColumn<QString>("blocked");
    // A file named backups in the user data folder, where the folder of all backups must be.
    QTest::newRow("backups/") << "backups";
    // A file where this game folder's own backups folder must be.
    QTest::newRow("the game folder's backups") << "game";
}

void TestBackups::a_backup_that_cannot_be_written_stops_the_save()
{
    QFETCH(QString, blocked);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // folder_of() names the folder the store uses for this game folder's backups.
    const QString path = blocked == "game" ? Backups(s.user_data()).folder_of(s.game.path())
                                           : s.user_data() + "/" + blocked;
    // A regular file, so the backup's folder cannot be made there.
    write_bytes(path, "in the way");
    const Files before = files_of(s);
    const QString status_before = s.window.status();

    // Both files, so the backup would have to hold both before either is replaced.
    s.type("textbox_36", "80"); // both files
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    // The message opens with the words saying nothing was saved, names the backup, and gives the
    // blocking path in native form.
    QVERIFY2(message.startsWith("Nichts wurde gespeichert"), qPrintable(message));
    QVERIFY2(message.contains("Sicherung"), qPrintable(message));
    QVERIFY2(message.contains(native(path)), qPrintable(message));
    VERIFY_UNTOUCHED(s, before);
    // No temporary file is left beside system.ltx.
    QCOMPARE(QDir(s.game.path() + "/gamedata/config").entryList(QDir::Files | QDir::Hidden),
             QStringList{"system.ltx"});
    // The status, the typed text and the count of changes stay, so the user can try again.
    QCOMPARE(s.window.status(), status_before);
    QCOMPARE(s.field("textbox_36"), QStringLiteral("80"));
    QCOMPARE(s.editor->changed_count(), 1);
    // The blocking file is left as it was.
    QCOMPARE(read_bytes(path), QByteArray("in the way"));

    // Out of the way, the same Save goes through with its backup.
    QVERIFY(QFile::remove(path));
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QCOMPARE(s.editor->changed_count(), 0);
    QVERIFY(s.actor() != before.actor);
    QCOMPARE(s.backups().size(), 1);
    // The backup holds the files as they were before this Save, not as the failed Save would have
    // written them.
    QCOMPARE(read_bytes(s.backups()[0] + "/actor.ltx"), before.actor);
    QCOMPARE(read_bytes(s.backups()[0] + "/system.ltx"), before.system);

    // Says why, not only that it failed: a file stands where a folder must be.
    QVERIFY2(gives_a_reason(message), qPrintable(message));
}

void TestBackups::a_backup_refused_to_an_unprivileged_user_stops_the_save()
{
    // The helper cannot run as another user here.
    if (!can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    // The administrator saved once; the backups folder is theirs. Then the user runs the editor,
    // with the program and game folders their own.
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    QCOMPARE(s.backups().size(), 1);
    // The program and game folders go to the unprivileged user, while the user data folder does
    // not, as the comment above describes.
    give_tree(s.program.path(), true);
    give_tree(s.game.path(), true);
    give_tree(s.user_data(), false);
    // Their locks folder is the user's: without a lock nothing is saved at all.
    give(s.user_data() + "/locks", true, 0755);
    const Files before = files_of(s);

    // The helper's arguments: the program folder and a field with the value to type before the
    // Save.
    const QStringList out = run_editor_as_nobody({s.program.path(), "novice_1=0.35"});
    const QString all = out.join('\n');
    // The helper prints each message on a line of its own starting with "message: ".
    const QStringList messages = out.filter(QRegularExpression("^message: "));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("Nichts wurde gespeichert"), qPrintable(all));
    QVERIFY2(messages[0].contains("Sicherung"), qPrintable(all));
    // The helper's output shows the change still counted and the typed value still in the field.
    QVERIFY2(out.contains("changed: 1"), qPrintable(all));
    QVERIFY2(out.contains("field novice_1=0.35"), qPrintable(all));
    QCOMPARE(s.actor(), before.actor);
    QCOMPARE(s.system(), before.system);
    // No temporary file was left beside either game file.
    QCOMPARE(QDir(s.game.path() + "/gamedata/config").entryList(QDir::Files | QDir::Hidden),
             QStringList{"system.ltx"});
    QCOMPARE(
        QDir(s.game.path() + "/gamedata/config/creatures").entryList(QDir::Files | QDir::Hidden),
        QStringList{"actor.ltx"});
    // The refused run adds no backup.
    QCOMPARE(s.backups().size(), 1);
    QVERIFY2(gives_a_reason(messages[0]), qPrintable(all));
#endif
}

// A Save that fails before it replaced either file leaves no backup behind; one that replaced a
// file keeps the backup it made, since that may be the only copy of what was there.
void TestBackups::a_failed_save_keeps_its_backup_only_where_a_file_was_replaced_data()
{
    // Commits are counted from the first one this Save makes: actor.ltx first, then system.ltx, as
    // the row names say.
    QTest::addColumn<int>("failed_commit"); // counted from the Save's first
    QTest::addColumn<int>("backups_added");

    // Nothing was replaced, so the backup of this Save is removed again.
    QTest::newRow("actor.ltx not replaced") << 1 << 0;
    // actor.ltx was replaced and then put back, so the backup this Save made is kept.
    QTest::newRow("system.ltx not replaced, actor.ltx put back") << 2 << 1;
}

void TestBackups::a_failed_save_keeps_its_backup_only_where_a_file_was_replaced()
{
    QFETCH(int, failed_commit);
    QFETCH(int, backups_added);

    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("textbox_36", "80");
    // The first Save leaves one backup to count from.
    s.editor->save();
    QCOMPARE(s.backups().size(), 1);

    auto plan = std::make_shared<FailurePlan>();
    // The restarted editor has already written conf through the plan, so its commits are counted
    // before the Save.
    Restarted editor(s, failing_files(plan));
    // With n commits made at start, row 1 fails commit n + 1, the Save's actor.ltx, and row 2
    // fails commit n + 2, its system.ltx.
    plan->fail_commit(static_cast<int>(plan->commits.size()) + failed_commit);
    // 90 differs from the 80 on disk, so both files need writing.
    editor.type("textbox_36", "90");
    editor.editor.save();
    // The failure is reported once.
    QCOMPARE(editor.window.messages.size(), 1);
    QCOMPARE(s.backups().size(), 1 + backups_added);
}

// ---- backups by number ----

void TestBackups::the_last_backup_made_is_the_newest_whatever_the_clock_data()
{
    QTest::addColumn<QDateTime>("later"); // the clock at the last backup

    // The same moment as FakeClock's default time, so the rows count from the first backup.
    const QDateTime start(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    // 20 - 60 = -40 seconds: a minute before the 21st backup, made at start + 20 s.
    QTest::newRow("stepped back a minute") << start.addSecs(20 - 60);
    QTest::newRow("stepped back a year") << start.addYears(-1);
    // The exact time of the 21st backup, so the time alone cannot order the two.
    QTest::newRow("the same millisecond") << start.addSecs(20);
    // A year past four digits.
    QTest::newRow("in the year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
}

void TestBackups::the_last_backup_made_is_the_newest_whatever_the_clock()
{
    QFETCH(QDateTime, later);

    QTemporaryDir data;
    auto clock = std::make_shared<FakeClock>();
    const Backups backups(data.path(), make_save_file, clock_of(clock));
    const QString game = data.path() + "/game";
    const QDateTime start = clock->now;
    // Backups 0 to 20, one second apart, pruned after each as the editor does.
    for (int i = 0; i <= 20; ++i) {
        clock->now = start.addSecs(i);
        QVERIFY(backups.make(game, backup_files("actor " + QByteArray::number(i))));
        backups.prune(game, kept_backup_count);
    }
    clock->now = later;
    // Made at the row's time, which may lie before the earlier backups or far after them.
    const Result<Backup> last = backups.make(game, backup_files("last"));
    QVERIFY(last);
    // This prune also passes the new backup's path.
    backups.prune(game, kept_backup_count, {last->path});

    // The first, the last one made, and the 19 before it.
    QByteArrayList expected{"last"};
    for (int i = 20; i >= 2; --i)
        expected << "actor " + QByteArray::number(i);
    expected << "actor 0";
    QCOMPARE(actors_listed(backups, game), expected);
    // Listed first though its time may be the earliest: order comes from the number, and made is
    // still the clock's time.
    QCOMPARE(backups.list(game).front().made, later);

    // Twenty more, and it is pruned like any other.
    clock->now = start.addSecs(100);
    for (int i = 0; i < 20; ++i) {
        QVERIFY(backups.make(game, backup_files("more")));
        backups.prune(game, kept_backup_count);
    }
    // "last" is gone: twenty new backups plus the first.
    expected = QByteArrayList(20, "more") << "actor 0";
    QCOMPARE(actors_listed(backups, game), expected);
}

void TestBackups::pruning_removes_only_backups_and_links_as_links()
{
    QTemporaryDir data;
    const Backups backups(data.path());
    const QString game = data.path() + "/game";
    // The first backup, which pruning always keeps.
    QVERIFY(backups.make(game, backup_files("first")));
    const QDir folder(backups.folder_of(game));

    // Somewhere else, reached by a link that is named as a backup is.
    write_bytes(data.path() + "/elsewhere/keep.txt", "the user's");
    QVERIFY(QFile::link(data.path() + "/elsewhere",
                        folder.filePath("000002-2026-01-01T00-00-00-000Z")));
    // A second link of the same kind that points at nothing.
    QVERIFY(
        QFile::link(data.path() + "/nowhere", folder.filePath("000003-2026-01-01T00-00-00-000Z")));
    // What the user put there.
    write_bytes(folder.filePath("000004-2026-01-01T00-00-00-000Z/actor.ltx"), "old");
    write_bytes(folder.filePath("000004-2026-01-01T00-00-00-000Z/mine.txt"), "the user's");
    // A folder whose name is not a backup's.
    write_bytes(folder.filePath("my notes/notes.txt"), "the user's");
    // A regular file named like a backup.
    write_bytes(folder.filePath("000005-2026-01-01T00-00-00-000Z"), "a file");

    // Twenty-one more Saves' backups, enough to prune past everything planted above.
    for (int i = 0; i < 21; ++i) {
        QVERIFY(backups.make(game, backup_files("more")));
        backups.prune(game, kept_backup_count);
    }
    // None of the planted entries is listed as a backup.
    QCOMPARE(actors_listed(backups, game), QByteArrayList(20, "more") << "first");
    // What the link led to is untouched: the link was not followed.
    QCOMPARE(read_bytes(data.path() + "/elsewhere/keep.txt"), QByteArray("the user's"));
    for (const char* link : {"000002-2026-01-01T00-00-00-000Z", "000003-2026-01-01T00-00-00-000Z"})
        QVERIFY2(!QFileInfo(folder.filePath(link)).isSymLink(), link);
    // The folder with a foreign file is not removed, nor is anything in it.
    QCOMPARE(read_bytes(folder.filePath("000004-2026-01-01T00-00-00-000Z/actor.ltx")),
             QByteArray("old"));
    QCOMPARE(read_bytes(folder.filePath("000004-2026-01-01T00-00-00-000Z/mine.txt")),
             QByteArray("the user's"));
    QCOMPARE(read_bytes(folder.filePath("my notes/notes.txt")), QByteArray("the user's"));
    QCOMPARE(read_bytes(folder.filePath("000005-2026-01-01T00-00-00-000Z")), QByteArray("a file"));
}

void TestBackups::backups_of_earlier_versions_are_listed_before_the_numbered()
{
    QTemporaryDir data;
    auto clock = std::make_shared<FakeClock>();
    const Backups backups(data.path(), make_save_file, clock_of(clock));
    const QString game = data.path() + "/game";
    const QDir folder(backups.folder_of(game));
    // Named by their time alone, later than the clock says now.
    for (const char* name :
         {"2030-01-01T00-00-00-000Z", "2030-01-01T00-00-00-000Z-2", "2029-01-01T00-00-00-000Z"})
        write_bytes(folder.filePath(QString(name) + "/actor.ltx"), name);
    // Names the 2029 backup, which the list below marks as the first.
    write_bytes(folder.filePath("first-backup.txt"), "2029-01-01T00-00-00-000Z");

    QVERIFY(backups.make(game, backup_files("new")));
    // The numbered backup comes first, though its time is earlier; the unnumbered follow, newest
    // time first and "-2" before the plain name.
    QCOMPARE(actors_listed(backups, game),
             (QByteArrayList{"new", "2030-01-01T00-00-00-000Z-2", "2030-01-01T00-00-00-000Z",
                             "2029-01-01T00-00-00-000Z"}));
    QVERIFY(backups.list(game).back().first);
    // The time comes from the folder's name, read as UTC.
    QCOMPARE(backups.list(game)[1].made, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
}

void TestBackups::a_moved_game_folder_s_backups_are_found_by_its_name()
{
    QTemporaryDir data;
    const Backups backups(data.path());
    // Two game folders: "Game" and one of another name.
    const QString before = data.path() + "/before/Game";
    QVERIFY(backups.make(before, backup_files("before")));
    QVERIFY(backups.make(data.path() + "/Other", backup_files("other")));

    const QString after = data.path() + "/after/Game";
    // The moved folder has no backups of its own: they are found by full path.
    QVERIFY(backups.list(after).empty());
    // Other folders of the same name: only "Game" matches, not "Other".
    const std::vector<Backup> found = backups.list_elsewhere(after);
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(read_bytes(Backups::file_path(found[0], GameFile::actor)), QByteArray("before"));
    // Each found backup names the folder it was made of.
    QCOMPARE(found[0].game_folder, before);
    // A folder's own backups are not counted as found elsewhere.
    QVERIFY(backups.list_elsewhere(before).empty());
}

void TestBackups::a_moved_game_folder_s_backups_are_offered_for_a_restore()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    // actor.ltx as it was before the Save, which the backup holds.
    const QByteArray before_save = join_lines(actor_lines());

    // The game folder as it is after a move: the same name, another place.
    QTemporaryDir parent;
    const QString moved = parent.path() + "/" + QDir(s.game.path()).dirName();
    // An empty file standing for the game's executable, with both game files as the Save left
    // them.
    write_bytes(moved + "/bin/XR_3DA.exe", {});
    write_bytes(moved + "/gamedata/config/creatures/actor.ltx", s.actor());
    write_bytes(moved + "/gamedata/config/system.ltx", s.system());
    // The moved copy becomes the editor's game folder.
    QCOMPARE(s.editor->select_game_folder(moved), Editor::FolderChoice::accepted);

    s.editor->restore_backup();
    // The only backup is the original folder's, offered for the moved copy.
    QCOMPARE(s.window.backups.size(), size_t(1));
    QCOMPARE(s.window.backups[0].elsewhere, native(s.game.path()));
    // It differs in the one immunity the Save changed.
    QCOMPARE(s.window.backups[0].differing, 1);
    s.editor->restore_chosen_backup(0);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // The restore writes into the chosen folder, not into the one the backup was made of.
    QCOMPARE(read_bytes(moved + "/gamedata/config/creatures/actor.ltx"), before_save);
}

// ---- the list of backups and a restore ----

void TestBackups::the_list_counts_the_values_that_differ_data()
{
    // A backup holding these files, with the game files as they are now the made-up ones.
    QTest::addColumn<QByteArray>("actor");
    // The backup then holds actor.ltx alone.
    QTest::addColumn<QByteArray>("system"); // "<none>": the backup has no system.ltx
    QTest::addColumn<int>("differing");

    const QByteArray actor = join_lines(actor_lines());
    const QByteArray system = join_lines(system_lines());
    // Comments and line ends do not count: values are compared, not bytes.
    QTest::newRow("the same files") << actor << system << 0;
    QTest::newRow("another comment") << actor_with({{comment_line, "; aligned"}}) << system << 0;
    QTest::newRow("other line ends")
        << join_lines(actor_lines(), LineEnds::lf) << join_lines(system_lines(), LineEnds::cr) << 0;
    // Blanks around "=" differ too, but only the value 0.3 against 0.4 counts.
    QTest::newRow("one immunity") << actor_with({{novice_burn_line, "burn_immunity = 0.3"}})
                                  << system << 1;
    QTest::newRow("three values in three sections")
        << actor_with({{novice_burn_line, "burn_immunity = 0.3"},
                       {master_fire_wound_line, "fire_wound_immunity = 0.5"},
                       {walk_cost_line, "overweight_walk_k   = 6"}})
        << system << 3;
    // The carry limit is one field, counted once however many files hold it.
    QTest::newRow("the carry limit in system.ltx only")
        << actor << system_with(max_weight_line, "max_weight          = 70") << 1;
    QTest::newRow("the carry limit in both files counts once")
        << actor_with({{carry_line, "max_item_mass       = 70"}})
        << system_with(max_weight_line, "max_weight          = 70") << 1;
    // A value line missing from the backup counts as one that differs.
    QTest::newRow("a value line missing") << actor_with({{jump_speed_line, {}}}) << system << 1;
    // A restore into a folder that lacked system.ltx keeps only actor.ltx; restoring it leaves
    // system.ltx as it is.
    QTest::newRow("a backup without system.ltx") << actor << QByteArray("<none>") << 0;
    QTest::newRow("a backup without system.ltx, one immunity")
        << actor_with({{novice_burn_line, "burn_immunity = 0.3"}}) << QByteArray("<none>") << 1;
}

void TestBackups::the_list_counts_the_values_that_differ()
{
    QFETCH(QByteArray, actor);
    QFETCH(QByteArray, system);
    QFETCH(int, differing);

    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    std::vector<std::pair<GameFile, QByteArray>> files{{GameFile::actor, actor}};
    if (system != "<none>")
        files.emplace_back(GameFile::system, system);
    // Made straight through the store before start, so the editor lists a backup it did not make.
    QVERIFY(Backups(s.user_data()).make(s.game.path(), files));
    s.start();
    s.editor->restore_backup();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.window.backups.size(), size_t(1));
    QCOMPARE(s.window.backups[0].differing, differing);
    // The only backup is the first.
    QVERIFY(s.window.backups[0].first);
}

void TestBackups::a_restore_recreates_a_missing_game_file_data()
{
    // Each row removes more of the tree: one file, the folder of actor.ltx, or gamedata and both
    // files with it.
    QTest::addColumn<QString>("removed"); // below the game folder
    QTest::newRow("actor.ltx") << "gamedata/config/creatures/actor.ltx";
    QTest::newRow("system.ltx") << "gamedata/config/system.ltx";
    QTest::newRow("the folder of actor.ltx") << "gamedata/config/creatures";
    QTest::newRow("gamedata") << "gamedata";
}

void TestBackups::a_restore_recreates_a_missing_game_file()
{
    QFETCH(QString, removed);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    // Without default copies a Load cannot be what brings the file back.
    QVERIFY(QDir(s.program.path() + "/default_files").removeRecursively());
    s.start();
    const QByteArray actor = s.actor();
    const QByteArray system = s.system();
    s.type("textbox_36", "80");
    s.editor->save();
    // The files as the Save wrote them; the restore's own backup must hold these.
    const QByteArray saved_actor = s.actor();
    const QByteArray saved_system = s.system();

    const QString path = s.game.path() + "/" + removed;
    if (QFileInfo(path).isDir())
        QVERIFY(QDir(path).removeRecursively());
    else
        QVERIFY(QFile::remove(path));
    // Which files are gone depends on the row: gamedata takes both, the others one.
    const bool actor_gone = !QFileInfo::exists(s.actor_path());
    const bool system_gone = !QFileInfo::exists(s.system_path());

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(1));
    // A missing game file leaves nothing to compare the backup with.
    QCOMPARE(s.window.backups[0].differing, BackupEntry::not_compared);
    s.editor->restore_chosen_backup(0);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), actor);
    QCOMPARE(s.system(), system);
    QVERIFY2(s.window.status().contains("wiederhergestellt"), qPrintable(s.window.status()));
    // 55 is the carry limit in the made-up files, read back from the restored files.
    QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
    QCOMPARE(s.editor->changed_count(), 0);

    // What was still there is kept in a backup of its own; when nothing was left, there is
    // nothing to keep.
    const QStringList backups = s.backups();
    // Only the gamedata row leaves neither file, so the restore has nothing to back up.
    const int expected = actor_gone && system_gone ? 1 : 2;
    QCOMPARE(backups.size(), expected);
    if (expected == 2) {
        // A file that was gone reads as the text "<missing>" in the restore's backup.
        QCOMPARE(read_bytes(backups[1] + "/actor.ltx"),
                 actor_gone ? QByteArray("<missing>") : saved_actor);
        QCOMPARE(read_bytes(backups[1] + "/system.ltx"),
                 system_gone ? QByteArray("<missing>") : saved_system);
    }

    // The restored files are the loaded state: a Save right after writes nothing.
    const Files restored = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, restored);
    QCOMPARE(s.backups().size(), expected);
}

void TestBackups::a_restore_never_writes_over_what_is_no_regular_file_data()
{
    QTest::addColumn<bool>("actor");   // which game file is replaced: actor.ltx or system.ltx
    QTest::addColumn<QString>("kind"); // by what
    QTest::newRow("actor.ltx a named pipe") << true << "pipe";
    QTest::newRow("actor.ltx a folder") << true << "folder";
    QTest::newRow("system.ltx a named pipe") << false << "pipe";
    QTest::newRow("system.ltx a folder") << false << "folder";
    QTest::newRow("actor.ltx missing, its folder a file") << true << "file for its folder";
}

void TestBackups::a_restore_never_writes_over_what_is_no_regular_file()
{
    QFETCH(bool, actor);
    QFETCH(QString, kind);
#ifndef Q_OS_UNIX
    // The pipe rows need a POSIX system; the others run everywhere.
    if (kind == "pipe")
        QSKIP("named pipes in folders are those of POSIX systems");
#endif
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // Both files now differ from the backup, so a restore would write both.
    s.type("textbox_36", "80"); // the backup and the files now differ in both files
    s.editor->save();
    QCOMPARE(s.backups().size(), 1);

    const QString path = actor ? s.actor_path() : s.system_path();
    const QString other = actor ? s.system_path() : s.actor_path();
    // Bytes and inode of the file not blocked, to show it was neither written nor replaced.
    const QByteArray other_bytes = read_bytes(other);
    const quint64 other_inode = inode_of(other);
    QVERIFY(QFile::remove(path));
    QString blocker = path;
    if (kind == "pipe") {
#ifdef Q_OS_UNIX
        // A named pipe where the game file was.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
#endif
    } else if (kind == "folder") {
        // A folder holding one file, in the game file's place.
        write_bytes(path + "/kept", "kept");
    } else {
        // The parent folder, creatures for actor.ltx, becomes a regular file.
        blocker = QFileInfo(path).absolutePath();
        QVERIFY(QDir(blocker).removeRecursively());
        write_bytes(blocker, "in the way");
    }
    const QStringList fields = s.fields();

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(1));
    s.editor->restore_chosen_backup(0);
    QCOMPARE(s.window.messages.size(), 1);
    // The message names what is in the way: the file standing for the folder, or the game file's
    // path itself.
    QVERIFY2(s.window.messages[0].contains(native(kind == "file for its folder" ? blocker : path)),
             qPrintable(s.window.messages[0]));
    // The status does not report a restore.
    QVERIFY2(!s.window.status().contains("wiederhergestellt"), qPrintable(s.window.status()));

    const QFileInfo left(blocker);
    if (kind == "pipe") {
#ifdef Q_OS_UNIX
        struct stat info {};
        // lstat(), so the check does not follow the path to anything else.
        QCOMPARE(::lstat(QFile::encodeName(blocker).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
#endif
    } else if (kind == "folder") {
        QVERIFY(left.isDir() && !left.isSymLink());
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"kept"});
        QCOMPARE(read_bytes(path + "/kept"), QByteArray("kept"));
    } else {
        QVERIFY(left.isFile() && !left.isSymLink());
        QCOMPARE(read_bytes(blocker), QByteArray("in the way"));
    }
    // All or nothing: the other file was not rewritten or replaced although nothing blocked it.
    QCOMPARE(read_bytes(other), other_bytes);
    QCOMPARE(inode_of(other), other_inode);
    // The fields and the count of changes are as before the restore.
    QCOMPARE(s.fields(), fields);
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestBackups::a_restore_to_the_files_as_they_are_writes_nothing()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    const QByteArray actor = s.actor();
    s.type("novice_0", "0.3");
    s.editor->save();
    // The first restore puts back the original actor.ltx and makes a backup of the saved one, so
    // two backups exist.
    s.editor->restore_backup();
    s.editor->restore_chosen_backup(0);
    QCOMPARE(s.actor(), actor);
    QCOMPARE(s.backups().size(), 2);

    // The first backup holds the files as they are now: nothing to write, nothing to keep.
    const Files now = files_of(s);
    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(2));
    // Newest first: the restore's backup, holding 0.3, differs in one value; the Save's backup
    // holds the files as they are now.
    QCOMPARE(s.window.backups[0].differing, 1);
    QCOMPARE(s.window.backups[1].differing, 0);
    // Nothing to write, so no backup is made either.
    s.editor->restore_chosen_backup(1);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    VERIFY_UNTOUCHED(s, now);
    QCOMPARE(s.backups().size(), 2);
}

// A Save killed halfway on a file system without unnamed temporary files leaves one beside the
// game file, named in its note. A restore clears it first, as a Save does, and says so; a file of
// the user's that only looks like one stays.
void TestBackups::a_restore_clears_what_a_killed_save_left()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    // A leftover temporary named like the game file with a suffix after a dot.
    const QString leftover = s.actor_path() + ".a1B2c3";
    // A file of the user's with a name of the same form, which must stay.
    const QString users_copy = s.actor_path() + ".mycopy";
    const SaveNotes notes(s.user_data());
    // start() opens the note of an unfinished Save for the game folder, and add_temporary()
    // records the leftover in it, as a killed Save would leave them.
    QVERIFY(notes.start(s.game.path()));
    write_bytes(leftover, "half a file");
    QVERIFY(notes.add_temporary(s.game.path(), leftover));
    write_bytes(users_copy, "mine");

    s.editor->restore_backup();
    s.editor->restore_chosen_backup(0);
    // Only the file the note names is removed.
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(read_bytes(users_copy), QByteArray("mine"));
    // One message, naming the removed leftover.
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains(native(leftover)), qPrintable(s.window.messages[0]));
    QVERIFY2(s.window.status().contains("wiederhergestellt"), qPrintable(s.window.status()));
    // The restore closes the note.
    QVERIFY(!notes.unfinished(s.game.path()));
}

// A game file that went bad so that nothing loads: the backups of the chosen game folder are
// still listed and restored, and the bad file is itself kept in a backup.
void TestBackups::a_restore_brings_back_files_that_no_longer_load()
{
    const QByteArray actor = join_lines(actor_lines());
    EditorSetup s(actor, join_lines(system_lines()));
    // Made straight through the store, since the editor cannot make one while the files do not
    // load.
    QVERIFY(Backups(s.user_data())
                .make(s.game.path(),
                      {{GameFile::actor, actor}, {GameFile::system, join_lines(system_lines())}}));
    const QByteArray broken = actor + QByteArray(40000, '\n'); // more lines than a game file has
    write_bytes(s.actor_path(), broken);
    s.start();
    // The failed load is reported; the messages are cleared for the checks below.
    QVERIFY(!s.window.messages.isEmpty()); // it did not load
    s.window.messages.clear();

    s.editor->restore_backup();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.window.backups.size(), size_t(1));
    // A file that does not load leaves nothing to compare the backup with.
    QCOMPARE(s.window.backups[0].differing, BackupEntry::not_compared);
    s.editor->restore_chosen_backup(0);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), actor);
    QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
    const QStringList backups = s.backups();
    // The broken file is kept in the restore's own backup.
    QCOMPARE(backups.size(), 2);
    QCOMPARE(read_bytes(backups[1] + "/actor.ltx"), broken);
}

// A backup that a restore made while system.ltx was missing holds actor.ltx alone; restoring it
// brings actor.ltx back and leaves system.ltx as it is.
void TestBackups::a_backup_without_one_file_restores_the_other()
{
    const QByteArray actor = join_lines(actor_lines());
    const QByteArray system = join_lines(system_lines());
    EditorSetup s(actor, system);
    // A backup holding actor.ltx alone, as a restore made while system.ltx was missing would
    // leave.
    QVERIFY(Backups(s.user_data()).make(s.game.path(), {{GameFile::actor, actor}}));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    const QByteArray saved_system = s.system();

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(2));
    // The older entry, holding actor.ltx alone, differs in the immunity the Save changed.
    QCOMPARE(s.window.backups[1].differing, 1);
    s.editor->restore_chosen_backup(1);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), actor);
    QCOMPARE(s.system(), saved_system);
    // 0.4 is the value in the made-up actor.ltx.
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
}

// A backup folder whose files were deleted by hand holds nothing to restore: it is listed as
// unreadable and its restore is refused with a reason, the game files left as they are.
void TestBackups::a_backup_that_lost_both_files_is_refused()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    s.type("novice_0", "0.2");
    s.editor->save();
    // backups() runs oldest first, so index 1 is the second Save's backup, the newest.
    const QString newest = s.backups().value(1);
    QVERIFY(QFile::remove(newest + "/actor.ltx"));
    QVERIFY(QFile::remove(newest + "/system.ltx"));
    const Files before = files_of(s);

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(2));
    // Newest first in the list, so entry 0 is the emptied backup.
    QCOMPARE(s.window.backups[0].differing, BackupEntry::unreadable);
    s.editor->restore_chosen_backup(0);
    QCOMPARE(s.window.messages.size(), 1);
    // The refusal names the backup's folder.
    QVERIFY2(s.window.messages[0].contains(native(newest)), qPrintable(s.window.messages[0]));
    VERIFY_UNTOUCHED(s, before);
}

void TestBackups::a_restore_is_all_or_nothing()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("textbox_36", "80");
    s.editor->save();
    const QByteArray saved_actor = s.actor();
    const QByteArray saved_system = s.system();

    // system.ltx cannot be replaced after actor.ltx was: actor.ltx is put back.
    auto plan = std::make_shared<FailurePlan>();
    // The restarted editor has already committed conf through the failing plan.
    Restarted editor(s, failing_files(plan)); // its start has written conf through the plan
    // The restore's second commit, system.ltx, after actor.ltx was replaced.
    plan->fail_commit(static_cast<int>(plan->commits.size()) + 2);
    editor.editor.restore_backup();
    editor.editor.restore_chosen_backup(0);
    QCOMPARE(editor.window.messages.size(), 1);
    const QString message = editor.window.messages[0];
    // The message names system.ltx and states that actor.ltx was put back as it was.
    QVERIFY2(message.contains(native(s.system_path())) &&
                 message.contains("wiederhergestellt, wie es war"),
             qPrintable(message));
    // Both files hold the bytes of the Save, the failed restore undone.
    QCOMPARE(s.actor(), saved_actor);
    QCOMPARE(s.system(), saved_system);
    // The field still shows the saved value, not the backup's.
    QCOMPARE(editor.window.field("textbox_36"), QStringLiteral("80"));
    QVERIFY2(!editor.window.status().contains("wiederhergestellt"),
             qPrintable(editor.window.status()));
    // No temporary file is left beside system.ltx.
    QCOMPARE(QDir(s.game.path() + "/gamedata/config").entryList(QDir::Files | QDir::Hidden),
             QStringList{"system.ltx"});
}

void TestBackups::a_damaged_backup_is_marked_and_refused_data()
{
    QTest::addColumn<QByteArray>("actor"); // the backup's actor.ltx
    QTest::addColumn<bool>("as_folder");
    QTest::addColumn<QString>("reason");

    const QByteArray whole = join_lines(actor_lines());
    // The reason the editor gives for a file without any of the four sections.
    const QString no_section = "keinen der vier Abschnitte";
    // An empty file and a cut one both lack every section.
    QTest::newRow("empty") << QByteArray() << false << no_section;
    QTest::newRow("cut short") << whole.left(20) << false << no_section;
    // Bytes that are no text of the game files; the empty reason only asks that the path be named.
    QTest::newRow("random bytes") << QByteArray("\x93\x1f\xe2\x07\x88~\x01pq\xfe\xc3", 11) << false
                                  << QString();
    // A folder named actor.ltx where the backup's file must be.
    QTest::newRow("a folder") << QByteArray() << true << QString();
}

void TestBackups::a_damaged_backup_is_marked_and_refused()
{
    QFETCH(QByteArray, actor);
    QFETCH(bool, as_folder);
    QFETCH(QString, reason);

    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    s.type("novice_0", "0.2");
    s.editor->save();
    // The newest backup, whose actor.ltx is then damaged.
    const QString newest = s.backups().value(1);
    QVERIFY(QFile::remove(newest + "/actor.ltx"));
    if (as_folder)
        QVERIFY(QDir(newest).mkdir("actor.ltx"));
    else
        write_bytes(newest + "/actor.ltx", actor);
    const Files before = files_of(s);

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(2));
    QCOMPARE(s.window.backups[0].differing, BackupEntry::unreadable);
    // The reason is known when the list is built, before any restore is asked for.
    QVERIFY(!s.window.backups[0].refused.isEmpty());
    // The intact backup has no reason to refuse.
    QVERIFY(s.window.backups[1].refused.isEmpty());
    s.editor->restore_chosen_backup(0);
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    // The message names the backup, and, where the row gives one, the reason.
    QVERIFY2(message.contains(native(newest)) && message.contains(reason), qPrintable(message));
    VERIFY_UNTOUCHED(s, before);
}

void TestBackups::a_backup_lacking_values_is_restored_only_when_asked_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancelled") << false;
    QTest::newRow("restored") << true;
}

void TestBackups::a_backup_lacking_values_is_restored_only_when_asked()
{
    QFETCH(bool, answer);

    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save();
    // The only backup there is.
    const QString backup = s.backups().value(0);
    // Two value lines removed, the novice burn immunity and the jump speed.
    const QByteArray lacking = actor_with({{novice_burn_line, {}}, {jump_speed_line, {}}});
    write_bytes(backup + "/actor.ltx", lacking);
    const Files before = files_of(s);

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(1));
    // Missing values do not refuse a restore: the user is asked instead.
    QVERIFY(s.window.backups[0].refused.isEmpty());
    // The window answers the next question with this value.
    s.window.answers = {answer};
    s.editor->restore_chosen_backup(0);
    QCOMPARE(s.window.questions.size(), 1);
    const QString question = s.window.questions[0];
    // The question names a missing field by its label.
    QVERIFY2(question.contains("Novice – Feuer"), qPrintable(question));
    if (answer) {
        QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
        // Restored byte for byte, missing lines and all.
        QCOMPARE(s.actor(), lacking);
    } else {
        VERIFY_UNTOUCHED(s, before);
    }
}

void TestBackups::a_restore_keeps_owner_and_mode()
{
#ifndef Q_OS_UNIX
    QSKIP("owners and permission bits are those of POSIX systems");
#else
    const passwd* nobody = getpwnam("nobody");
    // Only root can hand a file to another user.
    if (!nobody || ::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("textbox_36", "80");
    s.editor->save();
    // actor.ltx goes to "nobody", with mode 0640.
    QCOMPARE(::chown(QFile::encodeName(s.actor_path()).constData(), nobody->pw_uid, nobody->pw_gid),
             0);
    QCOMPARE(::chmod(QFile::encodeName(s.actor_path()).constData(), 0640), 0);

    s.editor->restore_backup();
    s.editor->restore_chosen_backup(0);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), join_lines(actor_lines()));
    // The restore replaced the file and carried over its owner and permission bits.
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(s.actor_path()).constData(), &info), 0);
    QCOMPARE(info.st_uid, nobody->pw_uid);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
#endif
}

// ---- the first backup as the default values ----

void TestBackups::the_first_backup_stands_in_for_missing_default_copies_data()
{
    QTest::addColumn<QString>("copies"); // where the default copies are
    QTest::newRow("beside the program") << "program";
    QTest::newRow("in the user data folder") << "user data";
    QTest::newRow("nowhere") << "";
}

void TestBackups::the_first_backup_stands_in_for_missing_default_copies()
{
    QFETCH(QString, copies);
    EditorSetup s;
    const QString program_copies = s.program.path() + "/default_files";
    const QString user_copies = s.user_data() + "/default_files";
    // Program copies removed unless that row keeps them; for the user data row they are copied
    // there instead.
    if (copies != "program")
        QVERIFY(QDir(program_copies).removeRecursively());
    if (copies == "user data")
        copy_default_files(s.user_data());
    // For the "nowhere" row this names a folder that does not exist, so the list and bytes read
    // from it are empty.
    const QString copy_folder = copies == "program" ? program_copies : user_copies;
    const QStringList copy_files = QDir(copy_folder).entryList(QDir::Files | QDir::Hidden);
    const QByteArray actor_copy = read_bytes(copy_folder + "/actor.ltx.default");
    s.start();
    const QStringList shipped = s.fields();
    const QByteArray shipped_actor = s.actor();
    s.type("textbox_36", "70");
    // Existing comment aside: the carry limit is 70 after this Save and 80 after the next.
    s.editor->save(); // the first backup: the files as shipped
    s.type("textbox_36", "80");
    s.editor->save(); // the second: 70
    QCOMPARE(s.backups().size(), 2);

    s.editor->load_default_values();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // The status text and each field's tooltip say where the default values came from.
    const QString help = s.editor->field_help(carry_limit_field);
    if (copies.isEmpty()) {
        QCOMPARE(s.fields(), shipped);
        QVERIFY2(s.window.status().contains("ersten Sicherung"), qPrintable(s.window.status()));
        // Without copies the help shows the first backup's value, 55, and no default copy.
        QVERIFY2(help.contains(QStringLiteral("Erste Sicherung: 55")) &&
                     !help.contains("Standardkopie"),
                 qPrintable(help));
    } else {
        // The copies hold 50, unlike the 55 in the game files, so the source shows in the field.
        QCOMPARE(s.field("textbox_36"), QStringLiteral("50"));
        QVERIFY2(s.window.status().contains(native(copy_folder + "/actor.ltx.default")),
                 qPrintable(s.window.status()));
        QVERIFY2(help.contains(QStringLiteral("Standardkopie: 50")) && !help.contains("Sicherung"),
                 qPrintable(help));
    }

    // A missing game file comes back from a default copy, else from the first backup.
    const QString first_backup = s.backups().value(0);
    QVERIFY(QFile::remove(s.actor_path()));
    // Answers the question about discarding the loaded default values.
    s.window.answers = {true}; // Discard the default values
    s.editor->load();
    // The copy's bytes when there are copies, else the first backup's, which is actor.ltx as
    // shipped.
    QCOMPARE(s.actor(), copies.isEmpty() ? shipped_actor : actor_copy);
    QCOMPARE(s.window.messages.size(), 1); // the user is told where it came from
    const QString source =
        copies.isEmpty() ? first_backup + "/actor.ltx" : copy_folder + "/actor.ltx.default";
    QVERIFY2(s.window.messages[0].contains(native(source)), qPrintable(s.window.messages[0]));

    // The program never writes the default copies.
    if (copies.isEmpty()) {
        QVERIFY(!QFileInfo::exists(program_copies));
        QVERIFY(!QFileInfo::exists(user_copies));
    } else {
        // The copy folder holds the same files with the same bytes.
        QCOMPARE(QDir(copy_folder).entryList(QDir::Files | QDir::Hidden), copy_files);
        QCOMPARE(read_bytes(copy_folder + "/actor.ltx.default"), actor_copy);
    }
}

void TestBackups::the_first_backup_serves_only_its_own_game_folder()
{
    EditorSetup s;
    QVERIFY(QDir(s.program.path() + "/default_files").removeRecursively());
    // A second game folder of the same name, whose files differ from the first one's.
    QTemporaryDir elsewhere;
    // A second folder of the same name in another parent.
    const QString second = elsewhere.path() + "/" + QDir(s.game.path()).dirName();
    copy_demo_game(second);
    const QString second_actor = second + "/gamedata/config/creatures/actor.ltx";
    QByteArray theirs = read_bytes(second_actor);
    QVERIFY(theirs.contains("\r\nmax_walk_weight"));
    // A line commented out, so the second folder's fields differ from the first's.
    write_bytes(second_actor, theirs.replace("\r\nmax_walk_weight", "\r\n;max_walk_weight"));
    s.start();
    const QStringList shipped = s.fields();
    s.type("textbox_36", "80");
    // The first backup belongs to the first folder only.
    s.editor->save(); // the first game folder has its first backup

    QCOMPARE(s.editor->select_game_folder(second), Editor::FolderChoice::accepted);
    const QStringList second_fields = s.fields();
    // The folders must differ for the check below to mean anything.
    QVERIFY(second_fields != shipped);
    s.editor->load_default_values();
    QCOMPARE(s.window.messages.size(), 1);
    // No default values for the second folder: its fields stay as loaded.
    QVERIFY2(s.window.messages[0].contains("nicht geladen"), qPrintable(s.window.messages[0]));
    QCOMPARE(s.fields(), second_fields);

    // Nor is its missing actor.ltx made from the first folder's backup, on Load or when chosen.
    QVERIFY(QFile::remove(second_actor));
    // The Load reports the missing file and does not make it from the first folder's backup.
    s.editor->load();
    QCOMPARE(s.window.messages.size(), 2);
    QVERIFY(!QFileInfo::exists(second_actor));
    QCOMPARE(s.editor->select_game_folder(s.game.path()), Editor::FolderChoice::accepted);
    // Choosing the second folder again is refused while its actor.ltx is missing.
    QCOMPARE(s.editor->select_game_folder(second), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages.size(), 3);
    QVERIFY(!QFileInfo::exists(second_actor));
    // The first folder stays chosen after the refusal.
    QCOMPARE(s.editor->game_folder(), s.game.path());

    // Its own folder still has it.
    s.editor->load_default_values();
    // No new message: its own first backup still serves it.
    QCOMPARE(s.window.messages.size(), 3);
    QCOMPARE(s.fields(), shipped);
}

// ---- conf keeps any game folder ----

void TestBackups::a_game_folder_is_remembered_across_a_restart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("in_conf"); // the name's bytes in conf
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << "Game" << QByteArray("Game") << false;
    // The name's bytes in the code page; the literal is split so the hex escape does not take the
    // "b" and "e" that follow.
    QTest::newRow("Windows-1252") << QString::fromUtf8("Spiele – Über")
                                  << QByteArray("Spiele \x96 \xDC"
                                                "ber")
                                  << false;
    const QString cyrillic = QString::fromUtf8("G.R.E.Y.W.O.O.D. – Песнь Серолесья");
    // Not in the code page, so conf holds UTF-8 behind the byte order mark.
    QTest::newRow("Cyrillic") << cyrillic << cyrillic.toUtf8() << true;
    const QString beyond = QString::fromUtf8("Über ゲーム 🎮");
    // Characters outside the basic plane, four bytes each in UTF-8.
    QTest::newRow("beyond the basic plane") << beyond << beyond.toUtf8() << true;
}

void TestBackups::a_game_folder_is_remembered_across_a_restart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, in_conf);
    QFETCH(bool, utf8);

    EditorSetup s;
    // conf names a folder that does not exist, so start opens the folder dialog.
    s.write_conf(s.program.path() + "/nowhere");
    QTemporaryDir parent;
    const QString folder = parent.path() + "/" + name;
    // conf holds the parent path as UTF-8 bytes followed by the name's bytes as the row gives
    // them.
    const QByteArray folder_in_conf = parent.path().toUtf8() + "/" + in_conf;
    copy_demo_game(folder);
    s.start();
    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    s.window.messages.clear();
    QCOMPARE(s.editor->select_game_folder(folder), Editor::FolderChoice::accepted);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // Choosing a folder writes the language as "0".
    QCOMPARE(read_bytes(s.conf_path()), conf_bytes(folder_in_conf, "0", utf8));

    Restarted again(s);
    QVERIFY2(again.window.messages.isEmpty(), qPrintable(again.window.messages.join('\n')));
    QCOMPARE(again.editor.game_folder(), folder);
    QVERIFY(!again.window.dialog_open);
    QVERIFY(again.window.main_visible);
    QCOMPARE(again.window.field("novice_0"), QStringLiteral("0.4"));
    // The restarted editor writes conf back with the language as " 0 ".
    QCOMPARE(read_bytes(s.conf_path()), conf_bytes(folder_in_conf, " 0 ", utf8));

    // A Save there is backed up, the note naming the folder.
    const QByteArray actor = read_bytes(folder + "/gamedata/config/creatures/actor.ltx");
    again.type("novice_0", "0.3");
    again.editor.save();
    QVERIFY2(again.window.messages.isEmpty(), qPrintable(again.window.messages.join('\n')));
    const QStringList backups = s.backups();
    QCOMPARE(backups.size(), 1);
    QCOMPARE(read_bytes(backups[0] + "/actor.ltx"), actor);
    const QStringList notes = other_files(backups[0]);
    QCOMPARE(notes.size(), 1);
    // The note holds the folder's path in UTF-8.
    QVERIFY2(read_bytes(backups[0] + "/" + notes[0]).contains(folder.toUtf8()),
             read_bytes(backups[0] + "/" + notes[0]).constData());
}

void TestBackups::conf_goes_back_to_the_code_page_when_the_folder_fits()
{
    EditorSetup s;
    s.start();
    QTemporaryDir parent;
    const QString cyrillic = parent.path() + QString::fromUtf8("/Зона");
    copy_demo_game(cyrillic);
    QCOMPARE(s.editor->select_game_folder(cyrillic), Editor::FolderChoice::accepted);
    // A Cyrillic name does not fit the code page, so conf is written as UTF-8 with the mark.
    QVERIFY(read_bytes(s.conf_path()).startsWith(byte_order_mark));

    QCOMPARE(s.editor->select_game_folder(s.game.path()), Editor::FolderChoice::accepted);
    // A folder that fits the code page brings conf back to it, without the mark.
    QCOMPARE(read_bytes(s.conf_path()), conf_bytes(s.game.path().toUtf8(), "0", false));
    Restarted again(s);
    QCOMPARE(again.editor.game_folder(), s.game.path());
    QCOMPARE(read_bytes(s.conf_path()), conf_bytes(s.game.path().toUtf8(), " 0 ", false));
}

void TestBackups::a_refused_conf_is_never_written_data()
{
    QTest::addColumn<QByteArray>("tail"); // after the five lines naming the game folder

    // 1024 * 1024 = 1048576 bytes appended after the five lines.
    QTest::newRow("over 1 MiB") << QByteArray(1024 * 1024, ';');
    // 32768 * 2 = 65536 line ends appended.
    QTest::newRow("too many lines") << QByteArray(32'768 * 2, '\n');
}

void TestBackups::a_refused_conf_is_never_written()
{
    QFETCH(QByteArray, tail);

    EditorSetup s;
    // Language 1 is written with the folder.
    s.write_conf(s.game.path(), "1");
    const QByteArray conf = read_bytes(s.conf_path()) + tail;
    write_bytes(s.conf_path(), conf);
    s.start();
    QCOMPARE(s.window.messages.size(), 1);
    // In the language the test before left applied.
    QVERIFY2(s.window.messages[0].contains("eingebauten Einstellungen") ||
                 s.window.messages[0].contains("built-in settings"),
             qPrintable(s.window.messages[0]));
    // A refused conf leaves the editor on built-in settings, asking for a game folder.
    QVERIFY(s.window.dialog_open);
    // Choosing a folder and applying a language would each write conf; the file stays byte for
    // byte.
    QCOMPARE(s.editor->select_game_folder(s.game.path()), Editor::FolderChoice::accepted);
    s.editor->apply_language(1);
    QCOMPARE(read_bytes(s.conf_path()), conf);
}

void TestBackups::a_conf_naming_no_game_folder_opens_the_folder_dialog_data()
{
    QTest::addColumn<QString>("below"); // the folder conf names, below an empty folder

    // Rows name the empty folder, the same folder through "..", and its gamedata.
    QTest::newRow("the empty folder") << QString();
    QTest::newRow("through \"..\"") << "/bin/..";
    QTest::newRow("its gamedata") << "/gamedata";
}

void TestBackups::a_conf_naming_no_game_folder_opens_the_folder_dialog()
{
    QFETCH(QString, below);

    QTemporaryDir empty;
    // A folder with bin and gamedata but without the game's executable or files.
    QVERIFY(QDir(empty.path()).mkpath("bin") && QDir(empty.path()).mkpath("gamedata"));
    EditorSetup s;
    s.write_conf(empty.path() + below);
    s.start();
    QVERIFY(s.window.dialog_open);
    // The editor made nothing in the folder or below it.
    QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"bin", "gamedata"}));
    QVERIFY(QDir(empty.path() + "/bin")
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(QDir(empty.path() + "/gamedata")
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestBackups::a_conf_of_an_earlier_version_is_read_as_before_data()
{
    QTest::addColumn<QByteArray>("in_conf"); // the folder's name as conf has it
    QTest::addColumn<QString>("name");       // as it is read
    QTest::addColumn<bool>("utf8");

    // The split keeps the hex escape from taking the "b" and "e" that follow.
    QTest::newRow("Windows-1252") << QByteArray("Spiele \x96 \xDC"
                                                "ber")
                                  << QString::fromUtf8("Spiele – Über") << false;
    // Without a byte order mark the code page it is, even where the bytes would be UTF-8 too.
    QTest::newRow("Windows-1252 that reads as UTF-8 too")
        << QByteArray("\xC3\xBC") << QString::fromUtf8("Ã¼") << false;
    QTest::newRow("UTF-8 after a byte order mark")
        << QString::fromUtf8("Зона").toUtf8() << QString::fromUtf8("Зона") << true;
}

void TestBackups::a_conf_of_an_earlier_version_is_read_as_before()
{
    QFETCH(QByteArray, in_conf);
    QFETCH(QString, name);
    QFETCH(bool, utf8);

    EditorSetup s;
    QTemporaryDir parent;
    // The game folder made under the name as it is read.
    copy_demo_game(parent.path() + "/" + name);
    const QByteArray folder = parent.path().toUtf8() + "/" + in_conf;
    // As an earlier version wrote it: CR LF, the language index without blanks.
    write_bytes(s.conf_path(), conf_bytes(folder, "1", utf8));
    s.start();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.editor->game_folder(), parent.path() + "/" + name);
    // The language index conf names.
    QCOMPARE(s.editor->language_index(), 1);
    QVERIFY(s.window.main_visible);
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    // Written back in the same form.
    QCOMPARE(read_bytes(s.conf_path()), conf_bytes(folder, " 1 ", utf8));
}

// QtTest's main without a GUI application, as the window has no widgets.
QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"
