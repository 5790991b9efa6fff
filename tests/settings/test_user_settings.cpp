// The user's settings file beside the recent folders: what its reader takes out of any content,
// the exact bytes a write leaves, and a file that cannot be written.

#include "settings/recent_folders.h"
#include "settings/user_settings.h"
#include "support/test_files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

class TestUserSettings : public QObject {
    Q_OBJECT

private slots:
    void reads_and_writes_data();
    void reads_and_writes();
    void nothing_is_kept_without_a_folder_data();
    void nothing_is_kept_without_a_folder();
    void a_write_killed_halfway_is_found();
};

// Each row gives a file's bytes, the view read from them, and the whole file after view is set to
// percent. Writing is expected to keep unknown keys in their order, to replace a key in its own
// line, to append a new key at the end, and to write LF endings without blanks.
void TestUserSettings::reads_and_writes_data()
{
    QTest::addColumn<QByteArray>("file");    // null: none
    QTest::addColumn<QString>("view");       // what the file says of the key "view"
    QTest::addColumn<QByteArray>("written"); // after the view is set to "percent"

    QTest::newRow("no file") << QByteArray() << "" << QByteArray("view=percent\n");
    QTest::newRow("empty") << QByteArray("") << "" << QByteArray("view=percent\n");
    QTest::newRow("the view") << QByteArray("view=multiplier\n") << "multiplier"
                              << QByteArray("view=percent\n");
    QTest::newRow("CR LF and blanks")
        << QByteArray(" view = multiplier \r\n") << "multiplier" << QByteArray("view=percent\n");
    QTest::newRow("keys of a later version stay, in their order")
        << QByteArray("geometry=10,20,800,600\nview=multiplier\nzoom=1.5\n") << "multiplier"
        << QByteArray("geometry=10,20,800,600\nview=percent\nzoom=1.5\n");
    QTest::newRow("a value with an equals sign")
        << QByteArray("note=a=b\n") << "" << QByteArray("note=a=b\nview=percent\n");
    QTest::newRow("the first of a key twice") << QByteArray("view=percent\nview=multiplier\n")
                                              << "percent" << QByteArray("view=percent\n");
    // A line without an equals sign, one with an empty key and a blank line are dropped, while the
    // last line is read even though it has no newline.
    QTest::newRow("lines that are no setting are dropped")
        << QByteArray("just words\n=no key\n\nview=multiplier") << "multiplier"
        << QByteArray("view=percent\n");
    QTest::newRow("UTF-8") << QByteArray("folder=C:\\Spiele\\\xc3\x9f\n") << ""
                           << QByteArray("folder=C:\\Spiele\\\xc3\x9f\nview=percent\n");
    // 64 KiB of padding after a valid line makes the file read as holding nothing, and the write
    // then replaces all of it.
    QTest::newRow("too large to be the program's")
        << QByteArray("view=multiplier\n") + QByteArray(64 * 1024, '#') << ""
        << QByteArray("view=percent\n");
}

void TestUserSettings::reads_and_writes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, view);
    QFETCH(QByteArray, written);

    QTemporaryDir home;
    const QString folder = home.path() + "/config/Ferrowin";
    // The folder below home does not exist yet, and set is expected to create it, because the file
    // is read back afterwards.
    UserSettings settings(folder);
    QCOMPARE(settings.path(), folder + "/settings");
    // A null array means that no file is written, while the empty row's non-null empty array still
    // writes a file of zero bytes.
    if (!file.isNull())
        write_bytes(settings.path(), file);
    settings.read();
    QCOMPARE(settings.value("view"), view);
    QVERIFY(settings.value("missing").isEmpty());

    QVERIFY(settings.set("view", "percent"));
    QCOMPARE(settings.value("view"), QStringLiteral("percent"));
    QCOMPARE(read_bytes(settings.path()), written);
    // Read again by another window, the same.
    UserSettings again(folder);
    again.read();
    QCOMPARE(again.value("view"), QStringLiteral("percent"));
    // Beside the recent folders.
    QCOMPARE(QFileInfo(RecentFolders(folder).path()).dir(), QFileInfo(settings.path()).dir());
}

void TestUserSettings::nothing_is_kept_without_a_folder_data()
{
    QTest::addColumn<QString>("folder"); // below a temporary folder; empty: no folder at all
    QTest::newRow("no configuration folder") << QString();
    QTest::newRow("a path through a regular file") << "a-file/Ferrowin";
}

void TestUserSettings::nothing_is_kept_without_a_folder()
{
    QFETCH(QString, folder);
    QTemporaryDir home;
    write_bytes(home.path() + "/a-file", "not a folder");
    // An empty row passes a null QString, and the other row's path runs through a-file, a regular
    // file where no folder can be made. set returns false in both rows, but the value is kept in
    // memory and a-file is left untouched.
    UserSettings settings(folder.isEmpty() ? QString() : home.path() + "/" + folder);
    settings.read();
    QVERIFY(!settings.set("view", "percent"));
    // The value holds for this run all the same.
    QCOMPARE(settings.value("view"), QStringLiteral("percent"));
    QCOMPARE(read_bytes(home.path() + "/a-file"), QByteArray("not a folder"));
}

void TestUserSettings::a_write_killed_halfway_is_found()
{
    QTemporaryDir home;
    UserSettings settings(home.path());
    // A successful set leaves no leftover behind.
    QVERIFY(settings.leftover_files().isEmpty());
    QVERIFY(settings.set("view", "percent"));
    QVERIFY(settings.leftover_files().isEmpty());
    const QString leftover = home.path() + "/settings.ferrowin-a1B2c3";
    write_bytes(leftover, "view=mul");
    write_bytes(home.path() + "/recent_folders.ferrowin-a1B2c3", "/ga");
    write_bytes(home.path() + "/settings.backup", "mine");
    // Only the settings file's "settings.ferrowin-" temporary counts; the recent folders'
    // temporary and settings.backup are not reported.
    QCOMPARE(settings.leftover_files(), QStringList{leftover});
}

QTEST_GUILESS_MAIN(TestUserSettings)
#include "test_user_settings.moc"
