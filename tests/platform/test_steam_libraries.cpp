// Finding the game in the user's Steam libraries: Steam's list of libraries read from text that
// may be old, new, damaged or no list at all, and the installations below a made-up home folder.

#include "platform/paths.h"
#include "platform/steam_libraries.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// A library file in the newer layout, one block per library.
QByteArray new_vdf(const QStringList& libraries)
{
    QByteArray text = "\"libraryfolders\"\n{\n";
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        text += "\t\"" + QByteArray::number(i) + "\"\n\t{\n";
        text += "\t\t\"path\"\t\t\"" + libraries[i].toUtf8() + "\"\n";
        text += "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4517\"\n";
        text += "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"524688\"\n\t\t}\n\t}\n";
    }
    return text + "}\n";
}

void make_game(const QString& folder, const QString& executable = "bin/XR_3DA.exe")
{
    write_bytes(folder + '/' + executable, "MZ");
}

} // namespace

class TestSteamLibraries : public QObject {
    Q_OBJECT

private slots:
    void reads_library_paths_data();
    void reads_library_paths();
    void survives_braces_nested_without_end();
    void reads_at_most_a_thousand_libraries();

    void finds_installations_in_two_libraries();
    void finds_steam_where_linux_keeps_it_data();
    void finds_steam_where_linux_keeps_it();
    void a_library_list_that_cannot_be_used_finds_nothing_data();
    void a_library_list_that_cannot_be_used_finds_nothing();
    void library_paths_are_taken_as_written_data();
    void library_paths_are_taken_as_written();

private:
    // A folder of 20,000 entries, made once: the libraries of a list may lie below such a folder
    // (a network share, a download folder).
    QTemporaryDir crowded_;
    bool crowded_made_ = false;
};

void TestSteamLibraries::reads_library_paths_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("newer layout") << new_vdf({"/home/u/.local/share/Steam", "/mnt/games/Steam"})
                                  << QStringList{"/home/u/.local/share/Steam", "/mnt/games/Steam"};
    QTest::newRow("older layout: numbered values, other keys left alone")
        << QByteArray("\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
                      "\t\"ContentStatsID\"\t\t\"-123\"\n\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n"
                      "\t\"2\"\t\t\"/media/u/disk/Steam\"\n}\n")
        << QStringList{"/mnt/games/SteamLibrary", "/media/u/disk/Steam"};
    QTest::newRow("escaped backslashes and quotes")
        << QByteArray(R"("libraryfolders" { "0" { "path" "C:\\Program Files (x86)\\Steam" } )"
                      R"("1" { "path" "D:\\My \"Games\"" } })")
        << QStringList{"C:\\Program Files (x86)\\Steam", "D:\\My \"Games\""};
    QTest::newRow("single backslashes stay")
        << QByteArray(R"("libraryfolders" { "1" "E:\Games\Steam" })")
        << QStringList{"E:\\Games\\Steam"};
    QTest::newRow("comments, conditions, bare words, CR LF, keys in any case")
        << QByteArray("// written by hand\r\nLibraryFolders\r\n{\r\n\t\"0\" // main\r\n\t{\r\n"
                      "\t\tPATH /srv/steam [$LINUX]\r\n\t}\r\n}\r\n")
        << QStringList{"/srv/steam"};
    QTest::newRow("a path outside a library block")
        << QByteArray("\"libraryfolders\" { \"0\" { \"apps\" { \"path\" \"/not/this\" } "
                      "\"path\" \"/this\" } \"path\" \"/nor/this\" }")
        << QStringList{"/this"};
    QTest::newRow("an empty path") << new_vdf({"", "/lib"}) << QStringList{"/lib"};
    QTest::newRow("another file of Steam")
        << QByteArray("\"InstallConfigStore\" { \"Software\" { \"Valve\" { \"Steam\" { "
                      "\"BaseInstallFolder_1\" \"/mnt/x\" \"path\" \"/mnt/y\" } } } }")
        << QStringList{};
    QTest::newRow("stray closing braces before the block")
        << QByteArray("} } \"libraryfolders\" { \"1\" \"/lib\" }") << QStringList{"/lib"};
    QTest::newRow("broken off inside the second library")
        << new_vdf({"/first", "/second"})
               .left(new_vdf({"/first", "/second"}).indexOf("/second") + 3)
        << QStringList{"/first"};
    QTest::newRow("a string that never ends")
        << QByteArray("\"libraryfolders\" { \"1\" \"/lib\" \"2\" \"/unfinished")
        << QStringList{"/lib"};
    QTest::newRow("UTF-8 path") << new_vdf({QString::fromUtf8("/home/jürgen/Spiele")})
                                << QStringList{QString::fromUtf8("/home/jürgen/Spiele")};
    static const char garbage[] = "\x00\x01\xff{\"}\x7f\xfe\"{{";
    QTest::newRow("binary garbage") << QByteArray(garbage, sizeof garbage - 1) << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestSteamLibraries::reads_library_paths()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, paths);
    QCOMPARE(library_paths_in_vdf(text), paths);
}

void TestSteamLibraries::survives_braces_nested_without_end()
{
    // A file of a megabyte of opening braces must neither crash the reader nor find anything.
    QByteArray text = "\"libraryfolders\" ";
    text += QByteArray(1024 * 1024 - text.size(), '{');
    QCOMPARE(library_paths_in_vdf(text), QStringList{});
}

void TestSteamLibraries::reads_at_most_a_thousand_libraries()
{
#ifdef Q_OS_WIN
    QSKIP("Steam's folders below the home folder are those of Linux");
#endif
    // A list of 1,500 libraries under the size limit: the Steam folder and the first 999 it lists
    // are looked into, the rest not.
    QTemporaryDir home;
    const QString steam = home.path() + "/.local/share/Steam";
    QStringList listed;
    for (int i = 0; i < 1500; ++i) {
        listed << home.path() + "/library" + QString::number(i);
        QVERIFY(QDir().mkpath(listed.last()));
    }
    write_bytes(steam + "/steamapps/libraryfolders.vdf", new_vdf(listed));
    QCOMPARE(library_paths_in_vdf(new_vdf(listed)), listed.first(1000));
    const QStringList libraries = steam_libraries({steam});
    QCOMPARE(libraries.size(), 1000);
    QCOMPARE(libraries.first(), steam);
    QCOMPARE(libraries.last(), listed[998]);
}

void TestSteamLibraries::finds_installations_in_two_libraries()
{
#ifdef Q_OS_WIN
    QSKIP("Steam's folders below the home folder are those of Linux");
#endif
    QTemporaryDir home;
    QTemporaryDir second;
    const QString steam = home.path() + "/.local/share/Steam";
    // ~/.steam/steam is a link to the same installation: its games are found once.
    QVERIFY(QDir().mkpath(home.path() + "/.steam"));
    QVERIFY(QFile::link(steam, home.path() + "/.steam/steam"));
    write_bytes(steam + "/steamapps/libraryfolders.vdf", new_vdf({steam, second.path()}));
    // The main library: the game with names spelled as a copy from Windows may spell them, one
    // folder without the game, and one whose "executable" is a folder.
    make_game(steam + "/steamapps/common/Ashen Field", "BIN/xr_3da.EXE");
    QVERIFY(QDir().mkpath(steam + "/steamapps/common/Other Shooter/bin"));
    QVERIFY(QDir().mkpath(steam + "/steamapps/common/Hollow/bin/XR_3DA.exe"));
    // The second library, its folders spelled as on Windows, holds games, none of them this one.
    write_bytes(second.path() + "/SteamApps/common/Puzzle Box/bin/puzzle.exe", "MZ");

    const QStringList found = find_game_installations(home.path());
    QCOMPARE(found, QStringList{QDir::toNativeSeparators(steam + "/steamapps/common/Ashen Field")});

    // Once the game is there too, both are found, in the order of the libraries.
    make_game(second.path() + "/SteamApps/common/Grey Dawn");
    QCOMPARE(find_game_installations(home.path()),
             (QStringList{steam + "/steamapps/common/Ashen Field",
                          second.path() + "/SteamApps/common/Grey Dawn"}));
}

void TestSteamLibraries::finds_steam_where_linux_keeps_it_data()
{
    QTest::addColumn<QString>("steam");
    QTest::addColumn<QString>("vdf");
    QTest::newRow("native") << ".local/share/Steam"
                            << "steamapps/libraryfolders.vdf";
    QTest::newRow("older native") << ".steam/steam"
                                  << "steamapps/libraryfolders.vdf";
    QTest::newRow("list in config") << ".local/share/Steam"
                                    << "config/libraryfolders.vdf";
    QTest::newRow("Flatpak") << ".var/app/com.valvesoftware.Steam/.local/share/Steam"
                             << "steamapps/libraryfolders.vdf";
    QTest::newRow("older Flatpak") << ".var/app/com.valvesoftware.Steam/data/Steam"
                                   << "steamapps/libraryfolders.vdf";
    QTest::newRow("Snap") << "snap/steam/common/.local/share/Steam"
                          << "steamapps/libraryfolders.vdf";
}

void TestSteamLibraries::finds_steam_where_linux_keeps_it()
{
#ifdef Q_OS_WIN
    QSKIP("Steam's folders below the home folder are those of Linux");
#endif
    QFETCH(QString, steam);
    QFETCH(QString, vdf);
    QTemporaryDir home;
    const QString folder = home.path() + '/' + steam;
    // An older list that leaves out the Steam folder itself, which is a library all the same.
    write_bytes(folder + '/' + vdf, "\"LibraryFolders\"\n{\n}\n");
    make_game(folder + "/steamapps/common/Song of Greywood");
    QCOMPARE(find_game_installations(home.path()),
             QStringList{folder + "/steamapps/common/Song of Greywood"});
}

void TestSteamLibraries::a_library_list_that_cannot_be_used_finds_nothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("larger than a megabyte") << "large";
    QTest::newRow("a link to nothing") << "dangling";
#ifdef Q_OS_UNIX
    QTest::newRow("a named pipe") << "pipe";
#endif
}

void TestSteamLibraries::a_library_list_that_cannot_be_used_finds_nothing()
{
#ifdef Q_OS_WIN
    QSKIP("Steam's folders below the home folder are those of Linux");
#endif
    QFETCH(QString, kind);
    QTemporaryDir home;
    QTemporaryDir other;
    const QString steam = home.path() + "/.local/share/Steam";
    const QString vdf = steam + "/steamapps/libraryfolders.vdf";
    // The game is there, but nothing says that this is a Steam library.
    make_game(steam + "/steamapps/common/Ashen Field");
    make_game(other.path() + "/steamapps/common/Grey Dawn");
    if (kind == "garbage") {
        write_bytes(vdf, QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(3, '\0') +
                             "\rIHDR{\"path\" \"" + other.path().toUtf8() + "\"}");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(vdf));
    } else if (kind == "large") {
        // A valid list made too large by a comment: not read at all.
        write_bytes(vdf,
                    new_vdf({steam, other.path()}) + "//" + QByteArray(1024 * 1024, 'x') + '\n');
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(home.path() + "/nowhere.vdf", vdf));
#ifdef Q_OS_UNIX
    } else if (kind == "pipe") {
        // Reading a pipe that nobody writes into would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(vdf).constData(), 0644), 0);
#endif
    }
    QCOMPARE(find_game_installations(home.path()), QStringList{});
}

void TestSteamLibraries::library_paths_are_taken_as_written_data()
{
    QTest::addColumn<QString>("listed");  // the library as the list writes it, below the crowded
                                          // folder; %1 numbers the libraries
    QTest::addColumn<int>("count");       // how many the list names
    QTest::addColumn<QString>("on_disk"); // the library's folder there; empty: none
    QTest::addColumn<QString>("game");    // the game's executable, below the library
    QTest::addColumn<bool>("found");

    const QString game = "steamapps/common/Ashen Field/bin/XR_3DA.exe";
    QTest::newRow("1,000 libraries that do not exist")
        << "gone-%1" << 1000 << QString() << QString() << false;
    QTest::newRow("a library in another case than on disk")
        << "Library-%1" << 1 << "library-0" << game << false;
    QTest::newRow("the program's own segments in another case")
        << "library-%1" << 1 << "library-0"
        << "SteamApps/Common/Ashen Field/BIN/xr_3da.EXE" << true;
    QTest::newRow("a library as written") << "library-%1" << 1 << "library-0" << game << true;
}

void TestSteamLibraries::library_paths_are_taken_as_written()
{
#ifdef Q_OS_WIN
    QSKIP("Steam's folders below the home folder are those of Linux");
#endif
    QFETCH(QString, listed);
    QFETCH(int, count);
    QFETCH(QString, on_disk);
    QFETCH(QString, game);
    QFETCH(bool, found);
    const QString crowded = QDir::cleanPath(crowded_.path());
    if (!crowded_made_) {
        for (int i = 0; i < 20000; ++i) {
            QFile entry(crowded + QStringLiteral("/entry-%1").arg(i));
            QVERIFY(entry.open(QIODevice::WriteOnly));
        }
        crowded_made_ = true;
    }
    // Each row's libraries in a folder of their own below the crowded one, made anew.
    QTemporaryDir rows(crowded + "/row-XXXXXX");
    const QString below = QDir::cleanPath(rows.path());
    QTemporaryDir home;
    const QString steam = home.path() + "/.local/share/Steam";
    QStringList libraries;
    for (int i = 0; i < count; ++i)
        libraries << below + '/' + listed.arg(i);
    write_bytes(steam + "/steamapps/libraryfolders.vdf", new_vdf(libraries));
    if (!on_disk.isEmpty())
        make_game(below + '/' + on_disk, game);

    QList<QPair<DiskLookup, QString>> seen;
    const DiskLookupObserver before =
        observe_disk_lookups([&seen](DiskLookup kind, const QString& path) {
            seen.append({kind, path});
        });
    const QStringList installations = find_game_installations(home.path());
    observe_disk_lookups(before);

    QCOMPARE(installations.size(), found ? 1 : 0);
    // The crowded folder and the row's folder are never listed to match a library's case; a
    // library that does not exist as written is looked up once, and nothing below it.
    QMap<QString, int> looked_up;
    for (const auto& [kind, path] : seen) {
        QVERIFY2(kind != DiskLookup::listing || (path != crowded && path != below),
                 qPrintable(path));
        if (path.startsWith(below + '/'))
            ++looked_up[path];
    }
    for (const QString& library : libraries) {
        if (QFileInfo::exists(library))
            continue;
        QCOMPARE(looked_up.value(library), 1);
        for (auto it = looked_up.cbegin(); it != looked_up.cend(); ++it)
            QVERIFY2(!it.key().startsWith(library + '/'), qPrintable(it.key()));
    }
}

QTEST_GUILESS_MAIN(TestSteamLibraries)
#include "test_steam_libraries.moc"
