// The game folder dialog as a user meets it, in a made-up home folder: hidden folders, the path
// box, type-to-find, the installations found in made-up Steam libraries, and the message for a
// folder without the game.

#include "core/editor.h"
#include "support/fake_window.h"
#include "support/test_files.h"
#include "ui/game_path_dialog.h"
#include "ui/message_seam.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The editor's window without its widgets, but with a stand-in for the main window and the
// real folder dialog. A message is a real message box that belongs to the main window while that
// is shown, as the program's do; it is closed at once, and the window system hands the focus
// back to the window it belongs to.
class DialogHost : public FakeWindow {
public:
    QWidget main;
    std::unique_ptr<Editor> editor;
    GamePathDialog* dialog = nullptr;

    explicit DialogHost(const QString& program_folder)
    {
        main.setObjectName(QStringLiteral("main"));
        main.resize(300, 200);
        editor =
            std::make_unique<Editor>(EditorFolders{program_folder, program_folder + "/user-config",
                                                   program_folder + "/user-data"},
                                     *this);
        dialog = new GamePathDialog(*editor, &main);
    }

    void show_message(const QString& text, MessageIcon icon) override
    {
        FakeWindow::show_message(text, icon);
        QMessageBox box(QMessageBox::Critical, program_title, text, QMessageBox::Ok,
                        main_visible ? &main : static_cast<QWidget*>(dialog));
        QTimer::singleShot(0, &box, [&box] {
            box.accept();
            box.parentWidget()->window()->activateWindow();
        });
        box.exec();
    }
    void set_main_visible(bool visible) override
    {
        FakeWindow::set_main_visible(visible);
        main.setVisible(visible);
    }
    void show_game_folder_dialog() override
    {
        FakeWindow::show_game_folder_dialog();
        dialog->open_modeless();
    }
    void close_game_folder_dialog() override
    {
        FakeWindow::close_game_folder_dialog();
        dialog->hide();
    }

    template <typename T> T* control(const char* name) const
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("the dialog has no control named %s", name);
        return found;
    }
    QTreeWidget* tree() const { return control<QTreeWidget>("Dir1"); }
    QListWidget* found() const { return control<QListWidget>("found_installations"); }
    QLineEdit* path() const { return control<QLineEdit>("path"); }
    QPushButton* select() const { return control<QPushButton>("command1"); }

    // The tree's item of a folder, by its path; null when it is not in the tree.
    QTreeWidgetItem* item_of(const QString& folder) const
    {
        const QString wanted = QDir::cleanPath(folder);
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == wanted)
                return *it;
        }
        return nullptr;
    }
    QStringList found_texts() const
    {
        QStringList texts;
        for (int i = 0; i < found()->count(); ++i)
            texts << found()->item(i)->text();
        return texts;
    }
};

// A home folder of its own for each test: the dialog opens on it and looks for Steam below it.
// (Windows takes the home folder from the user's profile, whatever HOME says.)
struct Home;
const Home* current_home = nullptr;

struct Home {
    QTemporaryDir dir;
    QByteArray saved = qgetenv("HOME");
    Home()
    {
        qputenv("HOME", QFile::encodeName(dir.path()));
        current_home = this;
    }
    ~Home()
    {
        qputenv("HOME", saved);
        current_home = nullptr;
    }
    QString path() const { return dir.path(); }
    QString steam() const { return dir.path() + "/.local/share/Steam"; }
};

// A double-click as the user makes it: the first click, then the second one.
void double_click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item); // the list around it may be long (the profile folders on Windows)
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

QByteArray library_list(const QStringList& libraries)
{
    QByteArray text = "\"libraryfolders\"\n{\n";
    for (qsizetype i = 0; i < libraries.size(); ++i)
        text += "\t\"" + QByteArray::number(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" +
                libraries[i].toUtf8() + "\"\n\t}\n";
    return text + "}\n";
}

// A Steam installation in `home` whose list names two libraries: its own, which holds the game
// (spelled BIN\xr_3da.EXE, as a copy from Windows may spell it) and another game, and `second`,
// which holds games but not this one. Returns the game's folder.
QString make_steam(const Home& home, const QString& second)
{
    write_bytes(home.steam() + "/steamapps/libraryfolders.vdf",
                library_list({home.steam(), second}));
    const QString game = home.steam() + "/steamapps/common/Ashen Field";
    copy_demo_game(game);
    QDir(game).rename("bin", "BIN");
    QFile::rename(game + "/BIN/XR_3DA.exe", game + "/BIN/xr_3da.EXE");
    write_bytes(home.steam() + "/steamapps/common/Puzzle Box 2/bin/puzzle2.exe", "MZ");
    write_bytes(second + "/steamapps/common/Other Shooter/shooter.exe", "MZ");
    QDir().mkpath(second + "/steamapps/common/Grey Dawn/bin");
    return game;
}

// The editor on a program folder, started: at the first start (no conf) the dialog is open in
// start-up mode; with `game_folder` it is started on that folder and the main window is shown.
std::unique_ptr<DialogHost> started(const QTemporaryDir& program, const QString& game_folder = {},
                                    bool languages = true)
{
    if (languages)
        copy_languages(program.path());
    copy_default_files(program.path());
    if (!game_folder.isEmpty())
        write_bytes(program.path() + "/conf",
                    crlf({"{general options}", "[game_folder]",
                          game_folder.toLocal8Bit().constData(), "[language]", "1"}));
    auto host = std::make_unique<DialogHost>(program.path());
    host->editor->start_up();
#ifdef Q_OS_WIN
    // Where the dialog opened on the profile folder, it is sent to the made-up home folder.
    if (current_home && host->dialog->isVisible() && game_folder.isEmpty())
        host->dialog->open_folder(current_home->path());
#endif
    if (!game_folder.isEmpty())
        host->main.show();
    return host;
}

} // namespace

class TestGamePathDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MessageSeam::start_recording(); }
    void cleanup() { MessageSeam::take_recorded(); }

    void first_start_opens_on_home_with_hidden_folders();
    void opens_on_the_game_folder_or_what_is_left_of_it();
    void path_box_opens_a_typed_path_data();
    void path_box_opens_a_typed_path();
    void path_box_refuses_what_is_no_folder_data();
    void path_box_refuses_what_is_no_folder();
    void path_box_completes_hidden_folder_names();
    void select_opens_a_pasted_path_first();
    void type_to_find_and_items_stay_where_they_are();
    void opening_a_folder_again_lists_it_afresh();
    void found_installations_from_two_steam_libraries();
    void unusable_library_list_leaves_the_list_empty_data();
    void unusable_library_list_leaves_the_list_empty();
    void wrong_folder_is_named_and_the_dialog_keeps_the_focus_data();
    void wrong_folder_is_named_and_the_dialog_keeps_the_focus();
};

void TestGamePathDialog::first_start_opens_on_home_with_hidden_folders()
{
#ifdef Q_OS_WIN
    QSKIP("a home folder of Linux: dot folders, Steam below it");
#endif
    Home home;
    QVERIFY(QDir().mkpath(home.path() + "/.steam/root"));
    QVERIFY(QDir().mkpath(home.path() + "/Games"));
    QTemporaryDir program;
    const auto host = started(program);

    QVERIFY(host->dialog->isVisible());
    QCOMPARE(host->dialog->current_folder(), native(home.path()));
    QCOMPARE(host->path()->text(), native(home.path()));
    QVERIFY(host->control<QLabel>("hint")->text().contains(QLatin1String("bin\\XR_3DA.exe")));
    // The opened folder is unfolded: its subfolders, hidden ones first as their names sort.
    QTreeWidgetItem* opened = host->item_of(home.path());
    QVERIFY(opened && opened->isExpanded());
    QCOMPARE(host->tree()->currentItem(), opened);
    QCOMPARE(opened->childCount(), 2);
    QCOMPARE(opened->child(0)->text(0), QStringLiteral(".steam"));
    QCOMPARE(opened->child(1)->text(0), QStringLiteral("Games"));
    // No blanks before a name: depth shows in the tree.
    for (QTreeWidgetItem* item = opened; item; item = item->parent())
        QVERIFY2(!item->text(0).startsWith(' '), qPrintable(item->text(0)));

    // A hidden folder opens like any other.
    QTreeWidgetItem* hidden = opened->child(0);
    double_click(host->tree(), hidden);
    QCOMPARE(host->dialog->current_folder(), native(home.path() + "/.steam"));
    QCOMPARE(hidden->child(0)->text(0), QStringLiteral("root"));
}

void TestGamePathDialog::opens_on_the_game_folder_or_what_is_left_of_it()
{
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    QTemporaryDir program;
    const auto host = started(program, native(game));
    QVERIFY(!host->dialog->isVisible());

    host->editor->choose_game_folder();
    QVERIFY(host->dialog->isVisible());
    QCOMPARE(host->dialog->current_folder(), native(game));
    QTreeWidgetItem* opened = host->item_of(game);
    QVERIFY(opened);
    QCOMPARE(host->tree()->currentItem(), opened);
    QVERIFY(opened->font(0).bold());
    QVERIFY(host->item_of(game + "/bin"));

    // Gone since: the dialog opens on the nearest folder above it that is still there.
    host->close_game_folder_dialog();
    QVERIFY(QDir(game).removeRecursively());
    host->editor->choose_game_folder();
    QCOMPARE(host->dialog->current_folder(), native(games.path()));
    QVERIFY(!host->item_of(game));
}

void TestGamePathDialog::path_box_opens_a_typed_path_data()
{
    // "~" stands for the made-up home folder, whose path the user would type or paste.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("as_address"); // pasted from a file manager: file:///...
    QTest::addColumn<QString>("opened");
    const QString game = QStringLiteral("~/.local/share/Steam/steamapps/common/Song of Greywood");
    QTest::newRow("absolute") << "~/.local/share/Steam" << false << "~/.local/share/Steam";
    QTest::newRow("blanks and a trailing separator")
        << "  ~/.local/share/  " << false << "~/.local/share";
    QTest::newRow("quoted, with a blank in a name") << '"' + game + '"' << false << game;
    QTest::newRow("a file manager's address") << game << true << game;
    QTest::newRow("relative to the opened folder") << "../.local" << false << "~/.local";
#ifndef Q_OS_WIN
    QTest::newRow("the root") << "/" << false << "/";
    QTest::newRow("names in another case")
        << "~/.LOCAL/Share/steam" << false << "~/.local/share/Steam";
#endif
}

void TestGamePathDialog::path_box_opens_a_typed_path()
{
    QFETCH(QString, typed);
    QFETCH(bool, as_address);
    QFETCH(QString, opened);
    Home home;
    QVERIFY(QDir().mkpath(home.steam() + "/steamapps/common/Song of Greywood"));
    QVERIFY(QDir().mkpath(home.path() + "/Documents"));
    QTemporaryDir program;
    const auto host = started(program);
    QVERIFY(host->dialog->open_folder(home.path() + "/Documents"));

    typed.replace(QLatin1String("~"), home.path());
    if (as_address)
        typed = QUrl::fromLocalFile(typed).toString(QUrl::FullyEncoded);
    opened.replace(QLatin1String("~"), home.path());
    QLineEdit* box = host->path();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(MessageSeam::take_recorded().size(), 0);
    QCOMPARE(host->dialog->current_folder(), native(opened));
    QCOMPARE(box->text(), native(opened));
    QTreeWidgetItem* item = host->item_of(opened);
    QVERIFY(item);
    QCOMPARE(host->tree()->currentItem(), item);
    QVERIFY(host->dialog->isVisible());
}

void TestGamePathDialog::path_box_refuses_what_is_no_folder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << "~/Steam Library"
                             << "existiert nicht";
    QTest::newRow("a file") << "~/notes.txt"
                            << "ist eine Datei, kein Ordner";
}

void TestGamePathDialog::path_box_refuses_what_is_no_folder()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    Home home;
    write_bytes(home.path() + "/notes.txt", "x");
    typed.replace(QLatin1String("~"), home.path());
    QTemporaryDir program;
    const auto host = started(program);

    QLineEdit* box = host->path();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    const auto shown = MessageSeam::take_recorded();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(native(typed)) && shown[0].text.contains(told),
             qPrintable(shown[0].text));
    // Nothing changed; what was typed stays for the user to correct.
    QCOMPARE(host->dialog->current_folder(), native(home.path()));
    QCOMPARE(box->text(), typed);
    QCOMPARE(host->dialog->focusWidget(), box);
}

void TestGamePathDialog::path_box_completes_hidden_folder_names()
{
    Home home;
    QVERIFY(QDir().mkpath(home.path() + "/.local/share"));
    QVERIFY(QDir().mkpath(home.path() + "/Local Games"));
    QTemporaryDir program;
    const auto host = started(program);
    QLineEdit* box = host->path();
    box->setFocus();
    box->selectAll();
    // All keys at once, as fast as a paste: the folder typed in is read in the background,
    // and its hidden subfolders are offered too (without regard to case, "Local Games" is no
    // completion of ".lo").
    QTest::keyClicks(box, native(home.path() + "/.lo"));
    QCompleter* completer = box->completer();
    QVERIFY(completer);
    QTRY_COMPARE(completer->completionCount(), 1);
    QCOMPARE(completer->currentCompletion(), native(home.path() + "/.local"));
    QTRY_VERIFY(completer->popup()->isVisible());
    // Only offered: nothing is opened before Enter.
    QCOMPARE(MessageSeam::take_recorded().size(), 0);
    QCOMPARE(host->dialog->current_folder(), native(home.path()));
}

void TestGamePathDialog::select_opens_a_pasted_path_first()
{
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    QTemporaryDir program;
    const auto host = started(program);

    // Pasted, and Select pressed straight away: the path in the box is the one taken.
    host->path()->setText(native(game));
    QTest::mouseClick(host->select(), Qt::LeftButton);
    QCOMPARE(host->messages, QStringList{});
    QVERIFY(!host->dialog->isVisible());
    QCOMPARE(host->editor->game_folder(), native(game));
}

void TestGamePathDialog::type_to_find_and_items_stay_where_they_are()
{
    Home home;
    for (const char* folder : {"alpha", "beta/one", "beta/two", "gamma", "garden"})
        QVERIFY(QDir().mkpath(home.path() + '/' + folder));
    QTemporaryDir program;
    const auto host = started(program);
    QTreeWidget* tree = host->tree();

    tree->setFocus();
    QTest::keyClicks(tree, "gar");
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("garden"));
    // Type-to-find only highlights.
    QCOMPARE(host->dialog->current_folder(), native(home.path()));

    // Opening a folder unfolds it where it is: it and everything above it stay in place.
    QTreeWidgetItem* beta = host->item_of(home.path() + "/beta");
    QTreeWidgetItem* alpha = host->item_of(home.path() + "/alpha");
    const QRect beta_rect = tree->visualItemRect(beta);
    const QRect alpha_rect = tree->visualItemRect(alpha);
    double_click(tree, beta);
    QCOMPARE(host->dialog->current_folder(), native(home.path() + "/beta"));
    QCOMPARE(host->item_of(home.path() + "/beta"), beta);
    // A scroll bar may come with the unfolded rows and narrow them; their places stay.
    QCOMPARE(tree->visualItemRect(beta).topLeft(), beta_rect.topLeft());
    QCOMPARE(tree->visualItemRect(alpha).topLeft(), alpha_rect.topLeft());
    QCOMPARE(tree->itemAt(beta_rect.topLeft() + QPoint(4, 4)), beta);
    QVERIFY(beta->isExpanded() && beta->font(0).bold());
    QCOMPARE(tree->itemBelow(beta)->text(0), QStringLiteral("one"));
    QVERIFY(!host->item_of(home.path())->font(0).bold());

    // A single click only highlights; Enter opens the highlighted folder.
    QTreeWidgetItem* gamma = host->item_of(home.path() + "/gamma");
    tree->scrollToItem(gamma); // beta's rows may have pushed it out of view
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(gamma).center());
    QCOMPARE(host->dialog->current_folder(), native(home.path() + "/beta"));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(host->dialog->current_folder(), native(home.path() + "/gamma"));
    QVERIFY(host->dialog->isVisible());
}

void TestGamePathDialog::opening_a_folder_again_lists_it_afresh()
{
    Home home;
    for (const char* folder : {"alpha", "beta/one", "gamma"})
        QVERIFY(QDir().mkpath(home.path() + '/' + folder));
    QTemporaryDir program;
    const auto host = started(program);
    QTreeWidgetItem* alpha = host->item_of(home.path() + "/alpha");
    QTreeWidgetItem* gamma = host->item_of(home.path() + "/gamma");
    double_click(host->tree(), host->item_of(home.path() + "/beta"));
    QCOMPARE(host->dialog->current_folder(), native(home.path() + "/beta"));

    // The opened folder goes away and others come; the home folder opened again shows that.
    QVERIFY(QDir(home.path() + "/beta").removeRecursively());
    for (const char* folder : {"aardvark", "delta"})
        QVERIFY(QDir().mkpath(home.path() + '/' + folder));
    QVERIFY(host->dialog->open_folder(home.path()));
    QTreeWidgetItem* opened = host->item_of(home.path());
    QStringList names;
    for (int i = 0; i < opened->childCount(); ++i)
        names << opened->child(i)->text(0);
    QCOMPARE(names, (QStringList{"aardvark", "alpha", "delta", "gamma"}));
    // Folders still there keep their items.
    QCOMPARE(host->item_of(home.path() + "/alpha"), alpha);
    QCOMPARE(host->item_of(home.path() + "/gamma"), gamma);
    QVERIFY(opened->font(0).bold());
    QCOMPARE(host->tree()->currentItem(), opened);
}

void TestGamePathDialog::found_installations_from_two_steam_libraries()
{
#ifdef Q_OS_WIN
    QSKIP("a home folder of Linux: dot folders, Steam below it");
#endif
    Home home;
    QTemporaryDir second;
    const QString game = make_steam(home, second.path());
    QTemporaryDir program;
    const auto host = started(program);

    // Only the folder with the game's executable, once, from either library.
    QCOMPARE(host->found_texts(), QStringList{native(game)});
    QCOMPARE(host->control<QLabel>("found_caption")->buddy(), host->found());
    QCOMPARE(host->dialog->current_folder(), native(home.path()));
    QVERIFY(host->found()->selectedItems().isEmpty());

    // One click opens it.
    QListWidget* found = host->found();
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                      found->visualItemRect(found->item(0)).center());
    QCOMPARE(host->dialog->current_folder(), native(game));
    QCOMPARE(host->path()->text(), native(game));
    QTreeWidgetItem* item = host->item_of(game);
    QVERIFY(item && item->font(0).bold());
    QCOMPARE(host->tree()->currentItem(), item);

    // Another folder opened in the tree: the entry is no longer the chosen one.
    QVERIFY(host->dialog->open_folder(home.steam()));
    QVERIFY(found->selectedItems().isEmpty());
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                      found->visualItemRect(found->item(0)).center());
    QCOMPARE(host->dialog->current_folder(), native(game));

    // Select takes it as it takes any folder.
    QTest::mouseClick(host->select(), Qt::LeftButton);
    QCOMPARE(host->messages, QStringList{});
    QVERIFY(!host->dialog->isVisible());
    QCOMPARE(host->editor->game_folder(), native(game));
    QVERIFY(host->main.isVisible());
}

void TestGamePathDialog::unusable_library_list_leaves_the_list_empty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("a folder") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("a named pipe") << "pipe";
#endif
}

void TestGamePathDialog::unusable_library_list_leaves_the_list_empty()
{
#ifdef Q_OS_WIN
    QSKIP("a home folder of Linux: dot folders, Steam below it");
#endif
    QFETCH(QString, kind);
    Home home;
    QTemporaryDir second;
    const QString game = make_steam(home, second.path());
    const QString list = home.steam() + "/steamapps/libraryfolders.vdf";
    QVERIFY(QFile::remove(list));
    if (kind == "garbage") {
        write_bytes(list, QByteArray("\xff\xfe") + '\0' + "{{\"libraryfold");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(list));
#ifdef Q_OS_UNIX
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0644), 0);
#endif
    }
    QTemporaryDir program;
    const auto host = started(program);
    QVERIFY(host->dialog->isVisible());
    QCOMPARE(host->found()->count(), 0);
    QCOMPARE(host->messages, QStringList{});
    QCOMPARE(MessageSeam::take_recorded().size(), 0);
    QCOMPARE(host->dialog->current_folder(), native(home.path()));
    // The game can still be reached through the tree or the path box.
    QVERIFY(host->dialog->open_folder(game));
}

void TestGamePathDialog::wrong_folder_is_named_and_the_dialog_keeps_the_focus_data()
{
    QTest::addColumn<bool>("change_mode");
    QTest::addColumn<bool>("languages");
    QTest::newRow("first start, no language files") << false << false;
    QTest::newRow("first start, a language") << false << true;
    QTest::newRow("change, a language") << true << true;
    QTest::newRow("change, no language files") << true << false;
}

void TestGamePathDialog::wrong_folder_is_named_and_the_dialog_keeps_the_focus()
{
    QFETCH(bool, change_mode);
    QFETCH(bool, languages);
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    const QString wrong = games.path() + "/Greywood/gamedata";
    QTemporaryDir program;
    // Without language files nothing is applied: the texts stay as they are, the built-in ones in
    // a program just started.
    if (!languages)
        reset_program_texts();
    const auto host = started(program, change_mode ? native(game) : QString(), languages);
    if (change_mode) {
        QVERIFY(QTest::qWaitForWindowActive(&host->main));
        host->editor->choose_game_folder();
    }
    QVERIFY(QTest::qWaitForWindowActive(host->dialog));
    QVERIFY(host->dialog->open_folder(wrong));
    host->messages.clear();

    QTest::mouseClick(host->select(), Qt::LeftButton);
    QCOMPARE(host->messages.size(), 1);
    const QStringList lines = host->messages[0].split('\n');
    QCOMPARE(lines.size(), 2);
    // The language's text, or the built-in one.
    QCOMPARE(lines[0], languages ? text_of("[set_game_path_window_message]")
                                 : built_in_text_of("[set_game_path_window_message]"));
    QVERIFY2(lines[1].contains('"' + native(wrong) + '"') &&
                 lines[1].contains(QLatin1String("bin\\XR_3DA.exe")),
             qPrintable(lines[1]));

    // The user goes on choosing in the dialog.
    QVERIFY(host->dialog->isVisible());
    QCOMPARE(host->main.isVisible(), change_mode);
    QTRY_COMPARE(QApplication::activeWindow(), host->dialog);
    QCOMPARE(QApplication::focusWidget(), host->select());
    QCOMPARE(host->editor->game_folder(), change_mode ? native(game) : QString());
}

QTEST_MAIN(TestGamePathDialog)
#include "test_game_path_dialog.moc"
