// Saves as Windows users meet them: a game file that a virus scanner, the search indexer or a cloud
// sync holds for a moment (waited for) or longer (nothing changes, and the message says why), a
// file with the read-only attribute, a folder that refuses new files, and what Windows keeps on a
// file (its attributes, creation time and access rules) through a Save and a restore. A game folder
// deeper than 260 characters loads, saves, backs up and restores on every system.

#include "editor_setup.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <aclapi.h>
#include <sddl.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The made-up file with the carry limit (55 in both files) written as `value`.
QByteArray with_carry_limit(QList<QByteArray> lines, const QByteArray& key, const QByteArray& value)
{
    for (QByteArray& line : lines) {
        if (line.startsWith(key))
            line.replace("= 55", "= " + value);
    }
    return join_lines(lines);
}

QByteArray actor_with_carry_limit(const QByteArray& value)
{
    return with_carry_limit(actor_lines(), "max_item_mass ", value);
}

QByteArray system_with_carry_limit(const QByteArray& value)
{
    return with_carry_limit(system_lines(), "max_weight ", value);
}

// The temporary files of Saves left anywhere below `folder`.
QStringList temporary_files(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {"*.ferrowin-*"}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A Save of the carry limit, written to both files, on the made-up game files.
struct CarryLimitSave {
    EditorSetup s{join_lines(actor_lines()), join_lines(system_lines())};
    QByteArray actor_before;
    QByteArray system_before;

    CarryLimitSave()
    {
        s.start();
        actor_before = s.actor();
        system_before = s.system();
        s.type("textbox_36", "80");
    }

    // After the Save: both files hold the new value; or where it did not go through, its one
    // message says that another program holds the file `held` (either, where empty), and both
    // files are as they were. No temporary file is left either way.
    void verify(bool saved, const QString& held = {}) const
    {
        if (saved) {
            QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
            QCOMPARE(s.actor(), actor_with_carry_limit("80"));
            QCOMPARE(s.system(), system_with_carry_limit("80"));
            QCOMPARE(s.editor->changed_count(), 0);
        } else {
            QCOMPARE(s.window.messages.size(), 1);
            const QString message = s.window.messages[0];
            QVERIFY2(held.isEmpty() || message.contains(native(held)), qPrintable(message));
            QVERIFY2(message.contains(text_of("[reason_held_by_other_program]")),
                     qPrintable(message));
            // Nothing is missing: Load has nothing to restore.
            QVERIFY2(!message.contains(text_of("[msg_save_does_not_recreate]")),
                     qPrintable(message));
            QCOMPARE(s.actor(), actor_before);
            QCOMPARE(s.system(), system_before);
            QCOMPARE(s.editor->changed_count(), 1);
        }
        QCOMPARE(temporary_files(s.game.path()), QStringList());
    }
};

#ifdef Q_OS_WIN

// A second program (hold_file.exe, beside the test) that holds a file open as a scanner would.
struct Holder {
    QProcess process;

    // Returns once it has the file open.
    bool hold(const QString& path, const QString& share, int milliseconds)
    {
        process.start(QCoreApplication::applicationDirPath() + "/hold_file.exe",
                      {native(path), share, QString::number(milliseconds)});
        if (!process.waitForStarted(30000))
            return false;
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return false;
        }
        return process.readLine().trimmed() == "holding";
    }
    // Ends it, if it still holds the file.
    void release()
    {
        process.kill();
        process.waitForFinished(30000);
    }
    ~Holder() { release(); }
};

// The program's Windows calls that other programs' handles refuse, each failed as a test says.
struct HeldCalls {
    // The `call` for a file below a folder named `where` ("gamedata") fails with `error` the first
    // `times` times it is made (every time: -1).
    HeldCall call = HeldCall::replace;
    QString where;
    DWORD error = 0;
    int times = 0;
    QList<std::pair<HeldCall, QString>> made; // every attempt of every call, in order
    int refused = 0;

    HeldCalls()
    {
        previous_ = set_held_call_seam([this](HeldCall kind, const QString& path) -> unsigned long {
            made.append({kind, path});
            if (kind != call || error == 0 || times == 0 || !below(path, where))
                return 0;
            if (times > 0)
                --times;
            ++refused;
            return error;
        });
    }
    ~HeldCalls() { set_held_call_seam(previous_); }
    // The attempts of calls of the kind for files below a folder named `folder`.
    qsizetype attempts(HeldCall kind, const QString& folder) const
    {
        return std::count_if(made.begin(), made.end(), [&](const auto& attempt) {
            return attempt.first == kind && below(attempt.second, folder);
        });
    }

    static bool below(const QString& path, const QString& folder)
    {
        return QDir::fromNativeSeparators(path).contains("/" + folder + "/");
    }

private:
    HeldCallSeam previous_;
};

DWORD attributes_of(const QString& path)
{
    return ::GetFileAttributesW(long_path(path).c_str());
}

bool set_attributes(const QString& path, DWORD attributes)
{
    return ::SetFileAttributesW(long_path(path).c_str(), attributes);
}

// The file's access rules (its DACL) in the system's text form; empty when they cannot be read.
QString access_rules_of(const QString& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(long_path(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    wchar_t* text = nullptr;
    QString rules;
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        rules = QString::fromWCharArray(text);
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return rules;
}

// Gives the file the access rules of `rules` (the system's text form), protected from its
// folder's.
bool set_access_rules(const QString& path, const wchar_t* rules)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules, SDDL_REVISION_1, &descriptor,
                                                                nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring name = long_path(path);
    const bool set =
        ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    ::LocalFree(descriptor);
    return set;
}

// The file's creation time, in 100 ns steps since 1601; 0 when it cannot be read.
quint64 creation_time_of(const QString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(long_path(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (quint64(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime;
}

bool set_creation_time(const QString& path, quint64 time)
{
    const HANDLE file = ::CreateFileW(long_path(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME created{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    const bool set = ::SetFileTime(file, &created, nullptr, nullptr);
    ::CloseHandle(file);
    return set;
}

#endif

} // namespace

class TestWindowsSaves : public QObject {
    Q_OBJECT

private slots:
    void a_file_held_by_another_program_data();
    void a_file_held_by_another_program();
    void refused_calls_are_waited_for_data();
    void refused_calls_are_waited_for();
    void a_read_only_attribute_is_said_and_never_waited_for_data();
    void a_read_only_attribute_is_said_and_never_waited_for();
    void a_protected_folder_is_explained();
    void what_windows_keeps_on_a_file_survives_a_save_and_a_restore();
    void a_game_folder_deeper_than_260_characters();
};

// ---- another program holding a game file ----

void TestWindowsSaves::a_file_held_by_another_program_data()
{
    QTest::addColumn<bool>("actor");    // which file the other program holds: actor.ltx or
                                        // system.ltx
    QTest::addColumn<QString>("share"); // what it lets others do with it meanwhile
    QTest::addColumn<int>("held_ms");
    QTest::addColumn<bool>("saved");
    // Under Wine a file that is open refuses to be replaced whatever its sharing, with "access
    // denied", as Windows does for a scanner that does not let others delete it.
    QTest::newRow("actor.ltx, read by a scanner for a moment") << true << "all" << 500 << true;
    QTest::newRow("system.ltx, read by a scanner for a moment") << false << "all" << 500 << true;
    QTest::newRow("actor.ltx, locked for a moment") << true << "none" << 500 << true;
    QTest::newRow("actor.ltx, read by a scanner for long") << true << "all" << 5000 << false;
    // actor.ltx was replaced and is put back.
    QTest::newRow("system.ltx, read by a scanner for long") << false << "all" << 5000 << false;
    // The Save's own read of it is refused.
    QTest::newRow("system.ltx, locked for long") << false << "none" << 5000 << false;
}

// The Save waits up to two seconds for a file another program holds: held for a moment, it goes
// through; held longer, it fails saying that the file is in use by another program, and both
// files are as they were, without a temporary file beside them.
void TestWindowsSaves::a_file_held_by_another_program()
{
#ifndef Q_OS_WIN
    QSKIP("another program's handle keeps a file from being replaced on Windows only");
#else
    QFETCH(bool, actor);
    QFETCH(QString, share);
    QFETCH(int, held_ms);
    QFETCH(bool, saved);
    CarryLimitSave save;
    const QString held = actor ? save.s.actor_path() : save.s.system_path();
    Holder holder;
    QVERIFY(holder.hold(held, share, held_ms));
    save.s.editor->save();
    // A file it holds without sharing cannot be read here either.
    holder.release();
    save.verify(saved, held);
#endif
}

void TestWindowsSaves::refused_calls_are_waited_for_data()
{
    QTest::addColumn<int>("call");      // HeldCall
    QTest::addColumn<QString>("where"); // what the paths of the calls refused hold
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("times"); // how often the call is refused; -1: every time
    QTest::addColumn<bool>("saved");
#ifdef Q_OS_WIN
    const auto row = [](const char* name, HeldCall call, DWORD error, int times) {
        // The game files' calls, not those of the program's own notes and settings; the
        // backup's below the user's data folder.
        const QString where = call == HeldCall::backup ? "backups" : "gamedata";
        QTest::newRow(name) << static_cast<int>(call) << where << static_cast<int>(error) << times
                            << (times >= 0);
    };
    row("the replacement, access denied for a moment", HeldCall::replace, ERROR_ACCESS_DENIED, 3);
    row("the replacement, a sharing violation for a moment", HeldCall::replace,
        ERROR_SHARING_VIOLATION, 3);
    row("the replacement, access denied for long", HeldCall::replace, ERROR_ACCESS_DENIED, -1);
    row("the temporary file, a sharing violation for a moment", HeldCall::create_temporary,
        ERROR_SHARING_VIOLATION, 3);
    row("the temporary file, a sharing violation for long", HeldCall::create_temporary,
        ERROR_SHARING_VIOLATION, -1);
    row("a game file's read, a sharing violation for a moment", HeldCall::read,
        ERROR_SHARING_VIOLATION, 3);
    row("a game file's read, a sharing violation for long", HeldCall::read, ERROR_SHARING_VIOLATION,
        -1);
    row("the backup, access denied for a moment", HeldCall::backup, ERROR_ACCESS_DENIED, 3);
    row("the backup, a sharing violation for long", HeldCall::backup, ERROR_SHARING_VIOLATION, -1);
#else
    QTest::newRow("Windows only") << 0 << QString() << 0 << 0 << true;
#endif
}

// Each call that another program's handle refuses for a moment is made again: refused a few
// times, the Save goes through; refused for longer than the program waits, it fails with the
// reason that another program holds the file, and nothing changed.
void TestWindowsSaves::refused_calls_are_waited_for()
{
#ifndef Q_OS_WIN
    QSKIP("the calls are Windows'");
#else
    QFETCH(int, call);
    QFETCH(QString, where);
    QFETCH(int, error);
    QFETCH(int, times);
    QFETCH(bool, saved);
    CarryLimitSave save;
    HeldCalls calls;
    calls.call = static_cast<HeldCall>(call);
    calls.where = where;
    calls.error = static_cast<DWORD>(error);
    calls.times = times;
    save.s.editor->save();
    QVERIFY(calls.refused > 1);
    save.verify(saved);
    if (saved)
        QCOMPARE(save.s.backups().size(), 1);
#endif
}

void TestWindowsSaves::a_read_only_attribute_is_said_and_never_waited_for_data()
{
    QTest::addColumn<bool>("actor"); // the file with the attribute: actor.ltx or system.ltx
    QTest::newRow("actor.ltx") << true;
    QTest::newRow("system.ltx") << false;
}

// A game file with the read-only attribute is refused at once, as read-only, with what to do:
// Windows refuses to replace it with the same "access denied" as a file held for a moment, but
// for good.
void TestWindowsSaves::a_read_only_attribute_is_said_and_never_waited_for()
{
#ifndef Q_OS_WIN
    QSKIP("the read-only attribute is Windows'");
#else
    QFETCH(bool, actor);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    const Files before = files_of(s);
    const QString read_only = actor ? s.actor_path() : s.system_path();
    const DWORD attributes = attributes_of(read_only);
    QVERIFY(set_attributes(read_only, attributes | FILE_ATTRIBUTE_READONLY));
    s.type("textbox_36", "80");

    HeldCalls calls;
    s.editor->save();
    QVERIFY(set_attributes(read_only, attributes));
    QCOMPARE(calls.attempts(HeldCall::replace, "gamedata"), 0);
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    QVERIFY2(message.contains(native(read_only)), qPrintable(message));
    QVERIFY2(message.contains(text_of("[reason_read_only_attribute]")), qPrintable(message));
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(temporary_files(s.game.path()), QStringList());
#endif
}

// Where Windows refuses a new file in the game folder (a game under Program Files, a folder the
// ransomware protection guards), the Save says so and what to do, at once, and changes nothing.
// Wine, run as root, keeps no one from any folder: the refusal comes from the test.
void TestWindowsSaves::a_protected_folder_is_explained()
{
#ifndef Q_OS_WIN
    QSKIP("protected folders are Windows'");
#else
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    const Files before = files_of(s);
    s.type("textbox_36", "80");

    HeldCalls calls;
    calls.call = HeldCall::create_temporary;
    calls.where = "gamedata";
    calls.error = ERROR_ACCESS_DENIED;
    calls.times = -1;
    s.editor->save();
    QCOMPARE(calls.attempts(HeldCall::create_temporary, "gamedata"), 1);
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    const QString folder = QDir::toNativeSeparators(QFileInfo(native_path(s.actor_path())).path());
    QVERIFY2(message.contains(native(s.actor_path())), qPrintable(message));
    QVERIFY2(message.contains(text_of("[reason_folder_protected]").arg(folder)),
             qPrintable(message));
    VERIFY_UNTOUCHED(s, before);
#endif
}

// ---- what Windows keeps on a file ----

// A replaced file keeps its attributes (hidden, archive or not), its creation time and its access
// rules, through a Save and through a restore of the backup made before it.
void TestWindowsSaves::what_windows_keeps_on_a_file_survives_a_save_and_a_restore()
{
#ifndef Q_OS_WIN
    QSKIP("attributes, creation times and access rules are Windows'");
#else
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // actor.ltx hidden and to be archived, system.ltx not to be indexed and not to be archived.
    QVERIFY(set_attributes(s.actor_path(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    QVERIFY(set_attributes(s.system_path(), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    const DWORD actor_attributes = attributes_of(s.actor_path());
    const DWORD system_attributes = attributes_of(s.system_path());
    QCOMPARE(actor_attributes, DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // Rules of its own, not its folder's: anyone may do anything with it. (Wine keeps rules as the
    // file's permission bits, and shows them as rules again: these come back as everyone's right
    // to change the file.)
    QVERIFY(set_access_rules(s.actor_path(), L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FA;;;WD)"));
    const QString actor_rules = access_rules_of(s.actor_path());
    const QString system_rules = access_rules_of(s.system_path());
    QVERIFY(!actor_rules.isEmpty());
    QVERIFY(actor_rules != system_rules);
    // Wine keeps no creation time of its own (it shows the time of the last change): that part is
    // checked only where the system keeps the one it is given.
    const quint64 created = 126'000'000'000'000'000ull; // in 2000
    QVERIFY(set_creation_time(s.actor_path(), created));
    const bool keeps_creation_time = creation_time_of(s.actor_path()) == created;
    if (!keeps_creation_time)
        qInfo("This system keeps no creation time that a program gives: not compared.");

    const auto verify_kept = [&] {
        QCOMPARE(attributes_of(s.actor_path()), actor_attributes);
        QCOMPARE(attributes_of(s.system_path()), system_attributes);
        QCOMPARE(access_rules_of(s.actor_path()), actor_rules);
        QCOMPARE(access_rules_of(s.system_path()), system_rules);
        if (keeps_creation_time)
            QCOMPARE(creation_time_of(s.actor_path()), created);
    };
    s.type("textbox_36", "80");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), actor_with_carry_limit("80"));
    verify_kept();
    if (QTest::currentTestFailed())
        return;

    s.editor->restore_backup();
    s.editor->restore_chosen_backup(0);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), join_lines(actor_lines()));
    QCOMPARE(s.system(), join_lines(system_lines()));
    verify_kept();
    set_attributes(s.actor_path(), FILE_ATTRIBUTE_NORMAL);
#endif
}

// ---- long paths ----

// A game folder deeper than 260 characters (a library deep in a user's folder) loads, saves with
// its backup, and restores, as any other.
void TestWindowsSaves::a_game_folder_deeper_than_260_characters()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    QString deep = s.game.path();
    while (deep.size() < 300)
        deep +=
            QStringLiteral("/Spielebibliothek mit einem recht langen Namen %1").arg(deep.size());
    write_bytes(deep + "/bin/XR_3DA.exe", {});
    write_bytes(deep + "/gamedata/config/creatures/actor.ltx", join_lines(actor_lines()));
    write_bytes(deep + "/gamedata/config/system.ltx", join_lines(system_lines()));
    const QString actor = deep + "/gamedata/config/creatures/actor.ltx";
    const QString system = deep + "/gamedata/config/system.ltx";
    QVERIFY(native(actor).size() > 300);
    s.write_conf(native(deep));
    s.start();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.editor->game_folder(), native(deep));
    QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));

    s.type("textbox_36", "80");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(read_bytes(actor), actor_with_carry_limit("80"));
    QCOMPARE(read_bytes(system), system_with_carry_limit("80"));
    QCOMPARE(s.backups().size(), 1);
    QCOMPARE(read_bytes(s.backups()[0] + "/actor.ltx"), join_lines(actor_lines()));

    s.editor->restore_backup();
    s.editor->restore_chosen_backup(0);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(read_bytes(actor), join_lines(actor_lines()));
    QCOMPARE(read_bytes(system), join_lines(system_lines()));
    QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
    QCOMPARE(temporary_files(s.game.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestWindowsSaves)
#include "test_windows_saves.moc"
