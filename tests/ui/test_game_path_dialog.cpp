// The game folder dialog as a user meets it, in a made-up home folder: hidden folders, the tree
// and the path box showing one folder, type-to-find, the keyboard, the installations found in
// made-up Steam libraries, the message for a folder without the game, and the first start's
// language.

#include "core/editor.h"
#include "core/start_up.h"
#include "platform/steam_libraries.h"
#include "support/fake_window.h"
#include "support/test_files.h"
#include "ui/game_path_dialog.h"
#include "ui/message_seam.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QTreeView>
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
    void retranslate() override
    {
        FakeWindow::retranslate();
        dialog->retranslate();
    }

    template <typename T> T* control(const char* name) const
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("the dialog has no control named %s", name);
        return found;
    }
    QTreeView* tree() const { return control<QTreeView>("Dir1"); }
    QFileSystemModel* model() const { return qobject_cast<QFileSystemModel*>(tree()->model()); }
    QListWidget* found() const { return control<QListWidget>("found_installations"); }
    QLineEdit* path() const { return control<QLineEdit>("path"); }
    QPushButton* select() const { return control<QPushButton>("command1"); }

    // The tree's row of a folder, by its path.
    QModelIndex index_of(const QString& folder) const
    {
        return model()->index(QDir::cleanPath(folder));
    }
    // The subfolders the tree lists below a folder, in its order; read in the background, so a
    // test waits for them with QTRY_COMPARE.
    QStringList listed(const QString& folder) const
    {
        const QModelIndex parent = index_of(folder);
        QStringList names;
        for (int row = 0; row < model()->rowCount(parent); ++row)
            names << model()->index(row, 0, parent).data().toString();
        return names;
    }
    // The folder the tree's highlight is on, as the dialog shows paths.
    QString highlighted() const { return native(model()->filePath(tree()->currentIndex())); }
    QStringList found_texts() const
    {
        QStringList texts;
        for (int i = 0; i < found()->count(); ++i)
            texts << found()->item(i)->text();
        return texts;
    }
    // The dialog shows one folder: the tree's highlight, the path box and current_folder().
    bool shows(const QString& folder) const
    {
        return dialog->current_folder() == native(folder) && path()->text() == native(folder) &&
               highlighted() == native(folder) &&
               tree()->selectionModel()->isSelected(tree()->currentIndex());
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

// A click on a folder's row, as the user makes it.
void click(QTreeView* tree, const QModelIndex& index)
{
    tree->scrollTo(index); // the list around it may be long (the profile folders on Windows)
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// A double-click: the first click, then the second one.
void double_click(QTreeView* tree, const QModelIndex& index)
{
    click(tree, index);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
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
// start-up mode, in the language `ui_languages` ask for (German for the tests' own system); with
// `game_folder` it is started on that folder and the main window is shown.
std::unique_ptr<DialogHost> started(const QTemporaryDir& program, const QString& game_folder = {},
                                    bool languages = true, const QStringList& ui_languages = {})
{
    if (languages)
        copy_languages(program.path());
    copy_default_files(program.path());
    if (!game_folder.isEmpty())
        write_bytes(program.path() + "/conf",
                    crlf({"{general options}", "[game_folder]",
                          game_folder.toLocal8Bit().constData(), "[language]", "1"}));
    auto host = std::make_unique<DialogHost>(program.path());
    host->editor->set_ui_languages(ui_languages.isEmpty() ? test_ui_languages() : ui_languages);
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
    void the_highlight_is_the_folder_select_takes();
    void type_to_find_and_rows_stay_where_they_are();
    void the_tree_follows_the_disk();
    void keys_go_in_the_order_on_screen();
    void the_focused_item_is_in_view_and_marked();
    void found_installations_from_two_steam_libraries_data();
    void found_installations_from_two_steam_libraries();
    void unusable_library_list_leaves_the_list_empty_data();
    void unusable_library_list_leaves_the_list_empty();
    void wrong_folder_is_named_and_the_dialog_keeps_the_focus_data();
    void wrong_folder_is_named_and_the_dialog_keeps_the_focus();
    void first_start_speaks_the_system_language_data();
    void first_start_speaks_the_system_language();
    void typing_goes_into_the_path_box_data();
    void typing_goes_into_the_path_box();
    void a_long_installation_path_loses_only_inside_folder_names();
    void a_message_breaks_paths_only_after_a_separator();
    void a_start_names_a_folder_that_lost_the_game();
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
    QVERIFY(host->shows(home.path()));
    // The executable as this system writes paths.
    QVERIFY2(host->control<QLabel>("hint")->text().contains(shown_game_executable()),
             qPrintable(host->control<QLabel>("hint")->text()));
    QCOMPARE(shown_game_executable(), QDir::toNativeSeparators("bin/XR_3DA.exe"));
    // The shown folder is unfolded: its subfolders, hidden ones first as their names sort.
    QVERIFY(host->tree()->isExpanded(host->index_of(home.path())));
    QTRY_COMPARE(host->listed(home.path()), (QStringList{".steam", "Games"}));
    // No blanks before a name: depth shows in the tree.
    for (QModelIndex index = host->index_of(home.path()); index.isValid(); index = index.parent())
        QVERIFY2(!index.data().toString().startsWith(' '), qPrintable(index.data().toString()));

    // A hidden folder is taken and unfolded like any other.
    const QModelIndex hidden = host->index_of(home.path() + "/.steam");
    double_click(host->tree(), hidden);
    QVERIFY(host->shows(home.path() + "/.steam"));
    QVERIFY(host->tree()->isExpanded(hidden));
    QTRY_COMPARE(host->listed(home.path() + "/.steam"), QStringList{"root"});
}

void TestGamePathDialog::opens_on_the_game_folder_or_what_is_left_of_it()
{
#ifdef Q_OS_WIN
    QSKIP("the file system model's folders and messages under Wine differ; checked on Linux");
#endif
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    QTemporaryDir program;
    const auto host = started(program, native(game));
    QVERIFY(!host->dialog->isVisible());

    host->editor->choose_game_folder();
    QVERIFY(host->dialog->isVisible());
    QVERIFY(host->shows(game));
    QVERIFY(host->tree()->isExpanded(host->index_of(game)));
    QTRY_VERIFY(host->listed(game).contains("bin"));

    // Gone since: the dialog opens on the nearest folder above it that is still there.
    host->close_game_folder_dialog();
    QVERIFY(QDir(game).removeRecursively());
    host->editor->choose_game_folder();
    QVERIFY(host->shows(games.path()));
    QTRY_COMPARE(host->listed(games.path()), QStringList{});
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
    QTest::newRow("relative to the shown folder") << "../.local" << false << "~/.local";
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

    // Opened in the tree, unfolded; Enter in the box does not press Select.
    QCOMPARE(MessageSeam::take_recorded().size(), 0);
    QCOMPARE(host->messages, QStringList{});
    QVERIFY(host->shows(opened));
    QVERIFY(host->tree()->isExpanded(host->index_of(opened)));
    QVERIFY(host->dialog->isVisible());
    QVERIFY(host->editor->game_folder().isEmpty());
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
#ifdef Q_OS_WIN
    QSKIP("the file system model's folders and messages under Wine differ; checked on Linux");
#endif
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
    QCOMPARE(host->highlighted(), native(home.path()));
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
    QCOMPARE(host->highlighted(), native(home.path()));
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

void TestGamePathDialog::the_highlight_is_the_folder_select_takes()
{
    Home home;
    copy_demo_game(home.path() + "/Greywood");
    QVERIFY(QDir().mkpath(home.path() + "/Alder"));
    QTemporaryDir program;
    const auto host = started(program);
    QTRY_COMPARE(host->listed(home.path()), (QStringList{"Alder", "Greywood"}));
    QTreeView* tree = host->tree();

    // A click puts the folder into the path box.
    click(tree, host->index_of(home.path() + "/Alder"));
    QVERIFY(host->shows(home.path() + "/Alder"));
    // So does an arrow key.
    QTest::keyClick(tree, Qt::Key_Down);
    QVERIFY(host->shows(home.path() + "/Greywood"));
    QTest::keyClick(tree, Qt::Key_Up);
    QVERIFY(host->shows(home.path() + "/Alder"));
    QTest::keyClick(tree, Qt::Key_Up);
    QVERIFY(host->shows(home.path()));

    // Select is the default button: Enter in the tree presses it, and it takes the folder shown.
    QVERIFY(host->select()->isDefault());
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    QVERIFY(host->shows(home.path() + "/Greywood"));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(host->messages, QStringList{});
    QVERIFY(!host->dialog->isVisible());
    QCOMPARE(host->editor->game_folder(), native(home.path() + "/Greywood"));
}

void TestGamePathDialog::type_to_find_and_rows_stay_where_they_are()
{
    Home home;
    for (const char* folder : {"alpha", "beta/one", "beta/two", "gamma", "garden"})
        QVERIFY(QDir().mkpath(home.path() + '/' + folder));
    QTemporaryDir program;
    const auto host = started(program);
    QTreeView* tree = host->tree();
    QTRY_COMPARE(host->listed(home.path()), (QStringList{"alpha", "beta", "gamma", "garden"}));

    // Type-to-find moves the highlight, and with it the folder shown.
    tree->setFocus();
    QTest::keyClicks(tree, "gar");
    QVERIFY(host->shows(home.path() + "/garden"));

    // A double-click unfolds a folder where it is: it and everything above it stay in place.
    const QModelIndex beta = host->index_of(home.path() + "/beta");
    const QModelIndex alpha = host->index_of(home.path() + "/alpha");
    const QRect beta_rect = tree->visualRect(beta);
    const QRect alpha_rect = tree->visualRect(alpha);
    const int scrolled = tree->verticalScrollBar()->value();
    double_click(tree, beta);
    QVERIFY(host->shows(home.path() + "/beta"));
    QVERIFY(tree->isExpanded(beta));
    QTRY_COMPARE(host->listed(home.path() + "/beta"), (QStringList{"one", "two"}));
    // A scroll bar may come with the unfolded rows and narrow them; the view does not scroll, and
    // the rows keep their places to each other. (Other programs' folders in the temporary
    // folder, listed above them, may come and go meanwhile and move both alike.)
    QCOMPARE(tree->verticalScrollBar()->value(), scrolled);
    QCOMPARE(tree->visualRect(beta).left(), beta_rect.left());
    QCOMPARE(tree->visualRect(beta).top() - tree->visualRect(alpha).top(),
             beta_rect.top() - alpha_rect.top());
    QCOMPARE(tree->indexBelow(beta).data().toString(), QStringLiteral("one"));
    QVERIFY(host->dialog->isVisible());
}

void TestGamePathDialog::the_tree_follows_the_disk()
{
#ifdef Q_OS_WIN
    QSKIP("the file system model's folders and messages under Wine differ; checked on Linux");
#endif
    Home home;
    for (const char* folder : {"alpha", "beta/one", "gamma"})
        QVERIFY(QDir().mkpath(home.path() + '/' + folder));
    QTemporaryDir program;
    const auto host = started(program);
    QTRY_COMPARE(host->listed(home.path()), (QStringList{"alpha", "beta", "gamma"}));
    const QPersistentModelIndex alpha = host->index_of(home.path() + "/alpha");
    QVERIFY(host->dialog->open_folder(home.path() + "/beta"));

    // The shown folder goes away and others come: the tree shows that.
    QVERIFY(QDir(home.path() + "/beta").removeRecursively());
    for (const char* folder : {"aardvark", "delta"})
        QVERIFY(QDir().mkpath(home.path() + '/' + folder));
    QVERIFY(host->dialog->open_folder(home.path()));
    QTRY_COMPARE(host->listed(home.path()), (QStringList{"aardvark", "alpha", "delta", "gamma"}));
    // Folders still there keep their rows.
    QVERIFY(alpha.isValid());
    QCOMPARE(alpha.data().toString(), QStringLiteral("alpha"));
    QVERIFY(host->shows(home.path()));
}

void TestGamePathDialog::keys_go_in_the_order_on_screen()
{
#ifdef Q_OS_WIN
    QSKIP("a home folder of Linux: dot folders, Steam below it");
#endif
    Home home;
    QTemporaryDir second;
    make_steam(home, second.path());
    QTemporaryDir program;
    const auto host = started(program);
    QVERIFY(QTest::qWaitForWindowActive(host->dialog));
    QCOMPARE(QApplication::focusWidget(), host->path());
    const QString shown = host->dialog->current_folder();

    // From the found installations round to them again: each control below or beside the one
    // before.
    host->found()->setFocus();
    QStringList order{QApplication::focusWidget()->objectName()};
    QPoint last = host->found()->mapTo(host->dialog, QPoint(0, 0));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        order << now->objectName();
        const QPoint at = now->mapTo(host->dialog, QPoint(0, 0));
        if (i < 5)
            QVERIFY2(at.y() > last.y() || (at.y() == last.y() && at.x() > last.x()),
                     qPrintable(order.join(',')));
        last = at;
    }
    QCOMPARE(order, (QStringList{"found_installations", "path", "Drive1", "Dir1", "command1",
                                 "Command2", "found_installations"}));
    // Tabbing through chooses nothing.
    QCOMPARE(host->dialog->current_folder(), shown);
    QCOMPARE(host->path()->text(), shown);
}

void TestGamePathDialog::the_focused_item_is_in_view_and_marked()
{
#ifdef Q_OS_WIN
    QSKIP("a home folder of Linux: dot folders, Steam below it");
#endif
    Home home;
    QTemporaryDir second;
    make_steam(home, second.path());
    copy_demo_game(second.path() + "/steamapps/common/Ashen Field");
    for (int i = 0; i < 40; ++i)
        QVERIFY(
            QDir().mkpath(home.path() + QStringLiteral("/folder %1").arg(i, 2, 10, QChar('0'))));
    QTemporaryDir program;
    const auto host = started(program);
    QVERIFY(QTest::qWaitForWindowActive(host->dialog));

    // Tabbed into, the found list shows where its focus is before anything is chosen: a frame
    // in the highlight's colour around the current entry.
    QListWidget* found = host->found();
    QCOMPARE(found->count(), 2);
    QVERIFY(found->selectedItems().isEmpty());
    found->setFocus(Qt::TabFocusReason);
    QVERIFY(found->currentItem());
    const QRect entry = found->visualItemRect(found->currentItem());
    QVERIFY(entry.top() >= 0 && entry.bottom() < found->viewport()->height());
    const QImage shown = found->viewport()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QColor frame = shown.pixelColor(QPoint(entry.left() + 1, entry.center().y()) * ratio);
    QCOMPARE(frame, found->palette().color(QPalette::Active, QPalette::Highlight));
    QVERIFY(host->shows(home.path()));

    // The tree scrolled away from its highlight brings it back into view when it gets the focus.
    QTreeView* tree = host->tree();
    QTRY_COMPARE(host->listed(home.path()).size(), 41); // and .local
    tree->scrollToBottom();
    QVERIFY(!tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
    tree->setFocus(Qt::TabFocusReason);
    QVERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
    QVERIFY(host->shows(home.path()));
}

void TestGamePathDialog::found_installations_from_two_steam_libraries_data()
{
    QTest::addColumn<bool>("two");
    QTest::newRow("one installation") << false;
    QTest::newRow("two installations") << true;
}

void TestGamePathDialog::found_installations_from_two_steam_libraries()
{
#ifdef Q_OS_WIN
    QSKIP("a home folder of Linux: dot folders, Steam below it");
#endif
    QFETCH(bool, two);
    Home home;
    QTemporaryDir second;
    const QString game = make_steam(home, second.path());
    const QString other = second.path() + "/steamapps/common/Ashen Field";
    if (two)
        copy_demo_game(other);
    QTemporaryDir program;
    const auto host = started(program);

    // Only the folders with the game's executable, each once, from either library.
    const QStringList installations =
        two ? QStringList{native(game), native(other)} : QStringList{native(game)};
    QCOMPARE(host->found_texts(), installations);
    QVERIFY(host->found()->isVisible());
    QCOMPARE(host->control<QLabel>("found_caption")->buddy(), host->found());
    QCOMPARE(host->control<QLabel>("found_caption")->text(),
             text_of("[set_game_path_window_found]"));
    QListWidget* found = host->found();
    if (two) {
        // The user chooses among them.
        QVERIFY(host->shows(home.path()));
        QVERIFY(found->selectedItems().isEmpty());
    } else {
        // The one there is is shown at the first start, ready for Select.
        QVERIFY(host->shows(game));
        QCOMPARE(found->selectedItems(), QList<QListWidgetItem*>{found->item(0)});
        QVERIFY(host->tree()->isExpanded(host->index_of(game)));
        // In view once the folders around it are read, however many /tmp holds.
        QTRY_VERIFY(host->tree()->visualRect(host->index_of(game)).top() >= 0 &&
                    host->tree()->visualRect(host->index_of(game)).bottom() <
                        host->tree()->viewport()->height());
    }

    // Another folder shown: no entry is chosen; one click on an entry shows it.
    QVERIFY(host->dialog->open_folder(home.steam()));
    QVERIFY(found->selectedItems().isEmpty());
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                      found->visualItemRect(found->item(0)).center());
    QVERIFY(host->shows(game));
    QCOMPARE(found->selectedItems(), QList<QListWidgetItem*>{found->item(0)});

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
    // One line says so where the list would be.
    QVERIFY(!host->found()->isVisible());
    auto* caption = host->control<QLabel>("found_caption");
    QCOMPARE(caption->text(), text_of("[set_game_path_window_none_found]"));
    QVERIFY(!caption->text().contains('\n'));
    QVERIFY(caption->height() < 2 * caption->fontMetrics().lineSpacing());
    QCOMPARE(host->messages, QStringList{});
    QCOMPARE(MessageSeam::take_recorded().size(), 0);
    QVERIFY(host->shows(home.path()));
    // The game can still be reached through the tree or the path box.
    QVERIFY(host->dialog->open_folder(game));
}

void TestGamePathDialog::wrong_folder_is_named_and_the_dialog_keeps_the_focus_data()
{
    QTest::addColumn<bool>("change_mode");
    QTest::addColumn<bool>("languages");
    QTest::addColumn<QString>("chosen"); // below the folder that holds the game folder
    QTest::addColumn<bool>("inside");    // inside the game folder
    QTest::newRow("first start, no language files, gamedata")
        << false << false << "Greywood/gamedata" << true;
    QTest::newRow("first start, a language, bin") << false << true << "Greywood/bin" << true;
    QTest::newRow("first start, a language, beside the game") << false << true << "Other" << false;
    QTest::newRow("change, a language, deep inside")
        << true << true << "Greywood/gamedata/config" << true;
    QTest::newRow("change, no language files, beside the game")
        << true << false << "Other" << false;
}

void TestGamePathDialog::wrong_folder_is_named_and_the_dialog_keeps_the_focus()
{
    QFETCH(bool, change_mode);
    QFETCH(bool, languages);
    QFETCH(QString, chosen);
    QFETCH(bool, inside);
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    QVERIFY(QDir().mkpath(games.path() + "/Other"));
    const QString wrong = games.path() + '/' + chosen;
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
    // The reason once, with the folder looked in; inside a game folder, which one, as a
    // question whose first button takes it.
    QString named_game;
    const QString told = folder_refusal(FolderCheck::no_executable, native(wrong), &named_game);
    QCOMPARE(named_game, inside ? native(game) : QString());
    QCOMPARE(inside ? host->questions : host->messages, QStringList{told});
    QCOMPARE(inside ? host->messages : host->questions, QStringList{});
    QCOMPARE(told.count(shown_game_executable()), 1);
    QVERIFY2(told.contains('"' + native(wrong) + '"'), qPrintable(told));
    QCOMPARE(told.contains('"' + native(game) + '"'), inside);
    // The language's texts, or the built-in ones.
    const QString lead = languages ? text_of("[set_game_path_window_missing_executable]")
                                   : built_in_text_of("[set_game_path_window_missing_executable]");
    QVERIFY2(told.startsWith(lead.left(lead.indexOf("%1"))), qPrintable(told));
#ifndef Q_OS_WIN
    QVERIFY2(!told.contains('\\'), qPrintable(told));
#endif

    // The user goes on choosing in the dialog.
    QVERIFY(host->dialog->isVisible());
    QCOMPARE(host->main.isVisible(), change_mode);
    QTRY_COMPARE(QApplication::activeWindow(), host->dialog);
    QCOMPARE(QApplication::focusWidget(), host->select());
    QCOMPARE(host->editor->game_folder(), change_mode ? native(game) : QString());
    if (!inside)
        return;
    // The question's button takes the game folder it names.
    host->answers << true;
    QTest::mouseClick(host->select(), Qt::LeftButton);
    QVERIFY(!host->dialog->isVisible());
    QVERIFY(host->main_visible);
    QCOMPARE(host->editor->game_folder(), native(game));
    QCOMPARE(host->editor->fields().loaded() != nullptr, true);
}

void TestGamePathDialog::first_start_speaks_the_system_language_data()
{
    QTest::addColumn<QStringList>("ui_languages");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QByteArray>("recorded");
    QTest::newRow("English system")
        << QStringList{"en-US", "en"} << QString::fromUtf8("Choose game folder…") << "&Select"
        << QByteArray("1");
    QTest::newRow("a system without a language file: English")
        << QStringList{"fr-FR", "fr"} << QString::fromUtf8("Choose game folder…") << "&Select"
        << QByteArray("1");
    QTest::newRow("German system")
        << QStringList{"de-DE", "de"} << QString::fromUtf8("Spielordner wählen…")
        << QString::fromUtf8("Aus&wählen") << QByteArray("0");
}

void TestGamePathDialog::first_start_speaks_the_system_language()
{
    QFETCH(QStringList, ui_languages);
    QFETCH(QString, caption);
    QFETCH(QString, select);
    QFETCH(QByteArray, recorded);
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    QTemporaryDir program;
    const auto host = started(program, {}, true, ui_languages);

    QVERIFY(host->dialog->isVisible());
    QCOMPARE(host->dialog->windowTitle(), caption);
    QCOMPARE(host->select()->text(), select);
    // The folder chosen, conf records the language with it, as after a choice in the menu.
    QVERIFY(host->dialog->open_folder(game));
    QTest::mouseClick(host->select(), Qt::LeftButton);
    QCOMPARE(host->messages, QStringList{});
    QCOMPARE(read_bytes(program.path() + "/conf"),
             crlf({"{general options}", "[game_folder]", native(game).toLocal8Bit().constData(),
                   "[language]", recorded.constData()}));
}

void TestGamePathDialog::typing_goes_into_the_path_box_data()
{
    QTest::addColumn<bool>("change_mode");
    QTest::newRow("first start") << false;
    QTest::newRow("from the Options menu") << true;
}

// Keyboard only: the dialog opens with the focus in the path box, so that a typed path (blanks
// and all) lands there; Enter opens it, and Enter again takes it.
void TestGamePathDialog::typing_goes_into_the_path_box()
{
    QFETCH(bool, change_mode);
    Home home;
    QTemporaryDir games;
    const QString before = games.path() + "/Greywood";
    const QString game = games.path() + "/Grey wood 2";
    copy_demo_game(before);
    copy_demo_game(game);
    QTemporaryDir program;
    const auto host = started(program, change_mode ? native(before) : QString());
    if (change_mode) {
        QVERIFY(QTest::qWaitForWindowActive(&host->main));
        host->editor->choose_game_folder();
    }
    QTRY_COMPARE(QApplication::activeWindow(), host->dialog);
    QCOMPARE(QApplication::focusWidget(), host->path());

    QTest::keyClicks(QApplication::focusWidget(), native(game));
    QCOMPARE(host->path()->text(), native(game));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Opened, not taken yet.
    QVERIFY(host->dialog->isVisible());
    QVERIFY(host->shows(game));
    QCOMPARE(host->editor->game_folder(), change_mode ? native(before) : QString());
    QCOMPARE(QApplication::focusWidget(), host->path());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!host->dialog->isVisible());
    QCOMPARE(host->editor->game_folder(), native(game));
    QCOMPARE(host->messages, QStringList{});
}

// A found installation's path is shown whole where the list has room, else with its longest
// folder names cut in their middle: every separator stays, and the tooltip shows it whole.
void TestGamePathDialog::a_long_installation_path_loses_only_inside_folder_names()
{
#ifdef Q_OS_WIN
    QSKIP("Windows finds Steam through the registry, not below HOME");
#endif
    Home home;
    const QString long_library = home.path() + "/" + QString(70, 'L') + "/Games on the second " +
                                 QString(60, 'd') + "isk/Steam Library";
    write_bytes(home.steam() + "/steamapps/libraryfolders.vdf",
                library_list({home.steam(), long_library}));
    const QString near_game = home.steam() + "/steamapps/common/Ashen Field";
    const QString far_game = long_library + "/steamapps/common/Ashen Field Deluxe Edition";
    copy_demo_game(near_game);
    copy_demo_game(far_game);
    QTemporaryDir program;
    const auto host = started(program);
    QVERIFY(QTest::qWaitForWindowExposed(host->dialog));
    QCOMPARE(host->found()->count(), 2);
    const int room = host->found()->viewport()->width();
    int cut = 0;
    for (int i = 0; i < host->found()->count(); ++i) {
        const QListWidgetItem* item = host->found()->item(i);
        const QString path = native(i == 0 ? near_game : far_game);
        QCOMPARE(item->toolTip(), path);
        QVERIFY2(host->found()->fontMetrics().horizontalAdvance(item->text()) < room,
                 qPrintable(item->text()));
        if (item->text() == path)
            continue;
        ++cut;
        // Folder by folder: the same names, but for the middle of some.
        const QStringList shown = item->text().split(QDir::separator());
        const QStringList whole = path.split(QDir::separator());
        QCOMPARE(shown.size(), whole.size());
        for (qsizetype n = 0; n < whole.size(); ++n) {
            if (shown[n] == whole[n])
                continue;
            const QStringList ends = shown[n].split(QChar(0x2026));
            QCOMPARE(ends.size(), 2);
            QVERIFY2(whole[n].startsWith(ends[0]) && whole[n].endsWith(ends[1]) &&
                         !ends[0].isEmpty() && !ends[1].isEmpty(),
                     qPrintable(shown[n]));
        }
        QCOMPARE(shown.last(), whole.last()); // the game's own folder name stays
    }
    QCOMPARE(host->found()->item(0)->text(), native(near_game));
    QCOMPARE(cut, 1); // the long one, wider than the screen
}

// A message box breaks a long path only right after a separator, never at a blank or a hyphen in
// a folder's name.
void TestGamePathDialog::a_message_breaks_paths_only_after_a_separator()
{
    const QString path = QDir::toNativeSeparators(
        "/home/mira/Games on the big disk/Grey-wood Collector's Edition/gamedata/config");
    const QString text = QStringLiteral("\"%1\" does not hold it. Please choose it.").arg(path);
    const QString shown = paths_broken_at_separators(text);
    // The text as the user reads it, and every place a line may break in it.
    QString visible = shown;
    visible.remove(QChar(0x2060)).remove(QChar(0x200B));
    QCOMPARE(visible, text);
    const qsizetype start = shown.indexOf('"') + 1;
    const qsizetype end = shown.indexOf('"', start);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    int inside = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at <= start || at >= end)
            continue;
        ++inside;
        qsizetype before = at - 1;
        while (shown[before] == QChar(0x200B))
            --before;
        QVERIFY2(shown[before] == QDir::separator(), qPrintable(shown.left(at)));
    }
    QCOMPARE(inside, path.count(QDir::separator()));
    // The box shows it so.
    MessageSeam::stop_recording();
    QString lines_seen;
    QTimer::singleShot(0, [&lines_seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        QVERIFY(label);
        lines_seen = label->text();
        box->accept();
    });
    MessageSeam::show(nullptr, text, MessageIcon::critical);
    MessageSeam::start_recording();
    QCOMPARE(lines_seen, shown);
}

// A start whose game folder has lost the game's executable says so, in conf's language, before
// the dialog opens; Cancel there says that the program cannot go on without a game folder.
void TestGamePathDialog::a_start_names_a_folder_that_lost_the_game()
{
    Home home;
    QTemporaryDir games;
    const QString game = games.path() + "/Greywood";
    copy_demo_game(game);
    QVERIFY(QFile::remove(game + "/bin/XR_3DA.exe"));
    QTemporaryDir program;
    const auto host = started(program, native(game)); // conf names English
    QCOMPARE(
        host->messages,
        QStringList{
            with_shown_executable(text_of("[msg_game_folder_lost_executable]")).arg(native(game))});
    QCOMPARE(text_of("[menu_file]"), QStringLiteral("&File")); // English, before the message
    QVERIFY(host->dialog->isVisible());
    QVERIFY(!host->main_visible);
    host->messages.clear();
    QTest::mouseClick(host->control<QPushButton>("Command2"), Qt::LeftButton);
    QCOMPARE(host->messages, QStringList{text_of("[msg_no_game_folder_ends]")});
    QVERIFY(host->ended);
}

QTEST_MAIN(TestGamePathDialog)
#include "test_game_path_dialog.moc"
