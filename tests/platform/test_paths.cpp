#include "platform/paths.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

using namespace ferrowin;

// Game folders copied from Windows keep the spelling of whoever made them, while the program
// builds its paths in its own spelling and with backslashes.
class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resolves_against_the_disk_data();
    void resolves_against_the_disk();
    void the_folders_above_take_their_spelling_too();
    void a_segment_spelled_exactly_wins_over_a_case_variant();
    void a_folder_that_appears_later_is_found();
    void below_a_folder_as_written_data();
    void below_a_folder_as_written();

private:
    QTemporaryDir root_;
};

void TestPaths::initTestCase()
{
    QVERIFY(root_.isValid());
    test::write_bytes(root_.path() + "/GameData/Config/creatures/actor.ltx", "a\r\n");
    test::write_bytes(root_.path() + "/GameData/Config/System.LTX", "s\r\n");
    test::write_bytes(root_.path() + "/bin/XR_3DA.exe", "");
}

void TestPaths::resolves_against_the_disk_data()
{
    QTest::addColumn<QString>("written");  // below the temporary folder, as the program builds it
    QTest::addColumn<QString>("expected"); // in "/" form; the system's separators on Windows

    QTest::newRow("exact spelling, backslashes") << "\\GameData\\Config\\"
                                                 << "/GameData/Config/";
    QTest::newRow("folders in another case") << "\\gamedata\\config\\"
                                             << "/GameData/Config/";
    QTest::newRow("file in another case") << "\\gamedata\\config\\system.ltx"
                                          << "/GameData/Config/System.LTX";
    QTest::newRow("every segment in another case") << "\\GAMEDATA\\CONFIG\\CREATURES\\ACTOR.LTX"
                                                   << "/GameData/Config/creatures/actor.ltx";
    QTest::newRow("executable") << "\\bin\\xr_3da.exe"
                                << "/bin/XR_3DA.exe";
    QTest::newRow("no trailing separator") << "\\gamedata"
                                           << "/GameData";
    QTest::newRow("mixed separators") << "/gamedata\\config/system.ltx"
                                      << "/GameData/Config/System.LTX";
    QTest::newRow("missing file keeps its spelling") << "\\gamedata\\config\\Fsgame.LTX"
                                                     << "/GameData/Config/Fsgame.LTX";
    QTest::newRow("missing folder, later segments as written")
        << "\\gamedata\\Missing\\CREATURES\\Actor.ltx"
        << "/GameData/Missing/CREATURES/Actor.ltx";
    QTest::newRow("missing folder keeps trailing separator") << "\\gamedata\\config\\NoSuch\\"
                                                             << "/GameData/Config/NoSuch/";
    QTest::newRow("missing first segment") << "\\GameDatax\\config\\"
                                           << "/GameDatax/config/";
    QTest::newRow("prefix of an entry is no match") << "\\gamedat\\"
                                                    << "/gamedat/";
}

void TestPaths::resolves_against_the_disk()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(native_path(root_.path() + written), test::native(root_.path() + expected));
}

void TestPaths::the_folders_above_take_their_spelling_too()
{
    // The game folder itself may be written otherwise than on disk (typed, or from an older
    // conf); the path names it as it is, a drive letter included.
    for (const QString& changed : {root_.path().toUpper(), root_.path().toLower()}) {
        if (changed == root_.path())
            continue;
        QCOMPARE(native_path(changed + "\\GAMEDATA\\config\\system.ltx"),
                 test::native(root_.path() + "/GameData/Config/System.LTX"));
        // Below a missing segment everything stays as written.
        QCOMPARE(native_path(changed + "\\nothing\\GAMEDATA"),
                 test::native(root_.path() + "/nothing/GAMEDATA"));
    }
}

void TestPaths::a_segment_spelled_exactly_wins_over_a_case_variant()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("Dup/one"));
    QVERIFY(QDir(dir.path()).mkpath("dup/two"));
    if (QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() < 2)
        QSKIP("this file system does not tell names apart by case");
    QCOMPARE(native_path(dir.path() + "\\dup\\two"), dir.path() + "/dup/two");
    QCOMPARE(native_path(dir.path() + "\\Dup\\one"), dir.path() + "/Dup/one");
    // A variant in a third spelling takes one of the two, never a mix of both.
    const QString either = native_path(dir.path() + "\\DUP\\");
    QVERIFY2(either == dir.path() + "/Dup/" || either == dir.path() + "/dup/", qPrintable(either));
}

void TestPaths::a_folder_that_appears_later_is_found()
{
    // The restore creates folders one after another and asks for the path each time: nothing
    // may be remembered from the time the folder was missing.
    QTemporaryDir dir;
    QCOMPARE(native_path(dir.path() + "\\gamedata\\config\\"),
             test::native(dir.path() + "/gamedata/config/"));
    QVERIFY(QDir(dir.path()).mkpath("GAMEDATA/Config"));
    QCOMPARE(native_path(dir.path() + "\\gamedata\\config\\"),
             test::native(dir.path() + "/GAMEDATA/Config/"));
}

void TestPaths::below_a_folder_as_written_data()
{
    QTest::addColumn<QString>("folder"); // below the temporary folder, as another program wrote it
    QTest::addColumn<QString>("below");  // the program's own segments
    QTest::addColumn<QString>("expected"); // in "/" form; empty: nothing
    QTest::newRow("the folder as on disk, the own segments in another case")
        << "/GameData"
        << "config\\system.ltx"
        << "/GameData/Config/System.LTX";
    QTest::newRow("no own segments") << "/GameData" << QString() << "/GameData";
    QTest::newRow("an own segment missing, the rest as written") << "/GameData"
                                                                 << "config\\NoSuch\\x.ltx"
                                                                 << "/GameData/Config/NoSuch/x.ltx";
    QTest::newRow("a folder that does not exist") << "/nothing"
                                                  << "config" << QString();
#ifdef Q_OS_WIN
    // Windows finds the folder whatever its case, in one look-up.
    QTest::newRow("the folder in another case") << "/gamedata"
                                                << "config"
                                                << "/GameData/Config";
#else
    QTest::newRow("the folder in another case") << "/gamedata"
                                                << "config" << QString();
#endif
}

void TestPaths::below_a_folder_as_written()
{
    QFETCH(QString, folder);
    QFETCH(QString, below);
    QFETCH(QString, expected);
    QStringList listed;
    QStringList looked_up;
    const DiskLookupObserver before =
        observe_disk_lookups([&](DiskLookup kind, const QString& path) {
            (kind == DiskLookup::listing ? listed : looked_up) << QDir::cleanPath(path);
        });
    const QString found = native_path_below(root_.path() + folder, below);
    observe_disk_lookups(before);
    QCOMPARE(found, expected.isEmpty() ? QString() : test::native(root_.path() + expected));
    // Only folders below the one given are listed; one that does not exist is looked up once.
    for (const QString& path : listed)
        QVERIFY2(path.startsWith(root_.path() + "/GameData"), qPrintable(path));
    if (expected.isEmpty())
        QCOMPARE(looked_up, QStringList{QDir::cleanPath(root_.path() + folder)});
}

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
