// The windows as a user meets them: the controls by their names, the menus, the game folder
// dialog and the about box, driven through the real widgets.

#include "support/test_files.h"
#include "ui/game_path_dialog.h"
#include "ui/main_window.h"
#include "ui/message_seam.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

struct Program {
    QTemporaryDir folder;
    QTemporaryDir game;
    std::unique_ptr<MainWindow> window;
    bool ended = false;

    explicit Program(bool with_conf = true)
    {
        copy_languages(folder.path());
        copy_default_files(folder.path());
        copy_demo_game(game.path());
        if (with_conf)
            write_bytes(folder.path() + "/conf", crlf({"{general options}", "[game_folder]",
                                                       game.path().toLocal8Bit().constData(),
                                                       "[language]", "0"}));
        window = std::make_unique<MainWindow>(
            EditorFolders{folder.path(), folder.path() + "/user-config", folder.path() + "/user-data"});
        window->end_hook = [this] { ended = true; };
    }
    template <typename T> T* find(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found && window->game_path_dialog())
            found = window->game_path_dialog()->findChild<T*>(name);
        return found;
    }
    QString field(const QString& name) const { return find<QLineEdit>(name)->text(); }
    void trigger(const char* action) const { find<QAction>(QLatin1String(action))->trigger(); }
};

// Nothing is cut off: on both pages every label gets the room its text needs.
void verify_labels_fit(const Program& p)
{
    auto* tabs = p.find<QTabWidget>("SSTab1");
    for (int page = 0; page < 2; ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QLabel* label : tabs->widget(page)->findChildren<QLabel*>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    tabs->setCurrentIndex(0);
}

QStringList text_lines(const QString& path)
{
    return QString::fromLatin1(read_bytes(path)).split("\r\n");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MessageSeam::start_recording(); }
    void cleanup() { MessageSeam::take_recorded(); }

    void every_control_has_its_name();
    void default_texts_data();
    void default_texts();
    void start_shows_the_demo_values_in_german();
    void display_menu_keeps_one_check_mark();
    void language_menu_switches_and_records_the_choice();
    void closing_with_edits_ends_without_saving();
    void save_from_the_menu_writes_the_files();
    void file_menu_in_percent_mode();
    void about_box_shows_the_version();
    void first_start_through_the_folder_dialog();
};

void TestMainWindow::every_control_has_its_name()
{
    Program p;
    for (const char* array : {"novice", "zoziruv", "veteran", "master"}) {
        for (int i = 0; i <= 8; ++i)
            QVERIFY2(p.find<QLineEdit>(QStringLiteral("%1_%2").arg(array).arg(i)), array);
        QVERIFY(!p.find<QLineEdit>(QStringLiteral("%1_9").arg(array)));
    }
    QVERIFY(!p.find<QLineEdit>("textbox_35"));
    for (int i = 36; i <= 56; ++i) {
        auto* field = p.find<QLineEdit>(QStringLiteral("textbox_%1").arg(i));
        QVERIFY(field);
        QCOMPARE(field->toolTip(), (i >= 45 && i <= 47) ? QStringLiteral("a negative value") : QString());
    }
    for (int i = 0; i <= 56; ++i)
        QVERIFY(p.find<QLabel>(QStringLiteral("Label1_%1").arg(i)));
    for (const char* frame : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5", "Frame8", "Frame9",
                              "Frame10", "Frame11", "Frame13", "Frame14"})
        QVERIFY2(p.find<QGroupBox>(frame), frame);
    for (const char* box : {"Text1", "Text3", "Text27"})
        QVERIFY(p.find<QPlainTextEdit>(box)->isReadOnly());
    for (const char* menu : {"file_data", "options", "language_cap", "showas"})
        QVERIFY2(p.find<QMenu>(menu), menu);
    for (const char* action : {"load", "save", "load_default_values", "cap1", "end", "set_gamepath",
                               "show_as_percent", "show_as_multiplicator", "about", "language_0"})
        QVERIFY2(p.find<QAction>(action), action);
    QVERIFY(p.find<QAction>("cap1")->isSeparator());
    QVERIFY(p.find<QTabWidget>("SSTab1"));
    QVERIFY(p.find<QStatusBar>("StatusBar"));
    QVERIFY(!p.find<QAction>("show_as_percent")->isChecked());
    QVERIFY(!p.find<QAction>("show_as_multiplicator")->isChecked());
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Ferrowin v.2.1.0 by Halbrook"));
    QVERIFY(p.find<QPlainTextEdit>("Text27")->toPlainText().startsWith("This Area is still under construction."));
}

void TestMainWindow::default_texts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("immunity row") << "Label1_8" << "Schusswunden";
    QTest::newRow("immunity row, last column") << "Label1_27" << "Feuer";
    QTest::newRow("carry limit") << "Label1_36" << "Max. Tragegewicht (in kg)";
    QTest::newRow("radiation damage") << "Label1_48" << "Schaden durch Strahlung";
    QTest::newRow("stamina") << "Label1_51" << QString::fromUtf8("Sprung - (außerhalb des max. Tragegewichts)");
    QTest::newRow("frame") << "Frame10" << "Modifikatoren der Regeneration";
    QTest::newRow("frame without caption") << "Frame9" << "";
    QTest::newRow("difficulty frame") << "Frame2" << "Zoziruv";
    QTest::newRow("menu") << "options" << "Optionen";
    QTest::newRow("menu entry") << "load_default_values" << "Standardwerte laden";
    QTest::newRow("menu entry with umlaut") << "set_gamepath" << QString::fromUtf8("Wähle Gamepfad");
    QTest::newRow("language item") << "language_0" << "";
    QTest::newRow("tab 1") << "SSTab1_1" << "Charakter -Bewegungen";
}

void TestMainWindow::default_texts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    Program p;
    QObject* object = p.window->findChild<QObject*>(control);
    QVERIFY(object);
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(object))
        shown = label->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(object))
        shown = frame->title();
    else if (auto* menu = qobject_cast<QMenu*>(object))
        shown = menu->title();
    else if (auto* action = qobject_cast<QAction*>(object))
        shown = action->text();
    else if (auto* page = qobject_cast<QWidget*>(object)) {
        auto* tabs = p.find<QTabWidget>("SSTab1");
        shown = tabs->tabText(tabs->indexOf(page));
    }
    QCOMPARE(shown, text);
}

void TestMainWindow::start_shows_the_demo_values_in_german()
{
    Program p;
    p.window->start();
    QVERIFY(p.window->isVisible());
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QCOMPARE(p.field("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(p.field("textbox_56"), QStringLiteral("5"));
    QCOMPARE(p.find<QLabel>("Label1_0")->text(), QStringLiteral("Feuer: "));
    QCOMPARE(p.find<QMenu>("file_data")->title(), QStringLiteral("Datei"));
    QCOMPARE(p.find<QGroupBox>("Frame1")->title(), QStringLiteral("Novice"));
    QCOMPARE(p.find<QGroupBox>("Frame14")->title(), QStringLiteral("Ausdauer (Kosten)"));
    QCOMPARE(p.find<QAction>("about")->text(), QStringLiteral("About"));
    QVERIFY(p.find<QAction>("show_as_multiplicator")->isChecked());
    QVERIFY(p.find<QAction>("language_0")->isChecked());
    QVERIFY(!p.find<QAction>("language_1")->isChecked());
    QVERIFY(p.window->status_text().endsWith("system.ltx geladen: "));
    verify_labels_fit(p);
}

void TestMainWindow::display_menu_keeps_one_check_mark()
{
    Program p;
    p.window->start();
    auto* percent = p.find<QAction>("show_as_percent");
    auto* multiplier = p.find<QAction>("show_as_multiplicator");
    p.trigger("show_as_percent");
    QVERIFY(percent->isChecked());
    QVERIFY(!multiplier->isChecked());
    QCOMPARE(p.field("novice_0"), QStringLiteral("60"));
    p.trigger("show_as_percent"); // already shown: nothing changes
    QVERIFY(percent->isChecked());
    QCOMPARE(p.field("novice_0"), QStringLiteral("60"));
    p.trigger("show_as_multiplicator");
    QVERIFY(!percent->isChecked());
    QVERIFY(multiplier->isChecked());
    QCOMPARE(p.field("novice_0"), QStringLiteral("0.4"));
    p.trigger("show_as_multiplicator");
    QVERIFY(multiplier->isChecked());

    // A field that is no number stops the switch and says where.
    p.find<QLineEdit>("master_4")->setText("viel");
    p.trigger("show_as_percent");
    QVERIFY(multiplier->isChecked());
    QVERIFY(!percent->isChecked());
    QCOMPARE(p.field("novice_0"), QStringLiteral("0.4"));
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].text.contains("Master"));
}

void TestMainWindow::language_menu_switches_and_records_the_choice()
{
    Program p;
    p.window->start();
    p.trigger("language_1");
    QVERIFY(p.find<QAction>("language_1")->isChecked());
    QVERIFY(!p.find<QAction>("language_0")->isChecked());
    QCOMPARE(p.find<QLabel>("Label1_9")->text(), QStringLiteral("Fire: "));
    QCOMPARE(p.find<QMenu>("file_data")->title(), QStringLiteral("File"));
    QCOMPARE(p.find<QGroupBox>("Frame1")->title(), QStringLiteral("Novice"));
    QCOMPARE(text_lines(p.folder.path() + "/conf").value(4), QStringLiteral(" 1 "));
    verify_labels_fit(p);
    // The folder dialog, made only now, carries the language's texts.
    p.trigger("set_gamepath");
    QCOMPARE(p.window->game_path_dialog()->windowTitle(), QStringLiteral("Set Game Folder"));
    QCOMPARE(p.find<QPushButton>("Command2")->text(), QStringLiteral("Cancel"));
    p.trigger("language_0");
    QCOMPARE(p.window->game_path_dialog()->windowTitle(), QStringLiteral("Set Gamedata Path"));
    QCOMPARE(p.find<QLabel>("Label1_9")->text(), QStringLiteral("Feuer: "));
    QCOMPARE(text_lines(p.folder.path() + "/conf").value(4), QStringLiteral(" 0 "));
}

void TestMainWindow::closing_with_edits_ends_without_saving()
{
    Program p;
    p.window->start();
    const QByteArray actor = read_bytes(p.game.path() + "/gamedata/config/creatures/actor.ltx");
    p.find<QLineEdit>("novice_0")->setText("0.01");
    p.window->close();
    QVERIFY(p.ended);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QCOMPARE(read_bytes(p.game.path() + "/gamedata/config/creatures/actor.ltx"), actor);

    Program q;
    q.window->start();
    q.trigger("end");
    QVERIFY(q.ended);
}

void TestMainWindow::save_from_the_menu_writes_the_files()
{
    Program p;
    p.window->start();
    QTest::keyClicks(p.find<QLineEdit>("textbox_37"), "5");
    QCOMPARE(p.field("textbox_37"), QStringLiteral("605"));
    p.trigger("save");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(read_bytes(p.game.path() + "/gamedata/config/creatures/actor.ltx").contains("max_walk_weight = 605\r\n"));
    QVERIFY(p.window->status_text().endsWith("actor.ltx gespeichert: "));
}

void TestMainWindow::file_menu_in_percent_mode()
{
    Program p;
    p.window->start();
    const QString actor_path = p.game.path() + "/gamedata/config/creatures/actor.ltx";
    const QString system_path = p.game.path() + "/gamedata/config/system.ltx";
    p.trigger("show_as_percent");
    auto* burn = p.find<QLineEdit>("novice_0");
    QCOMPARE(burn->text(), QStringLiteral("60"));

    // Load while percent is shown: the mark goes back, the edits are gone.
    burn->setText("10");
    p.find<QLineEdit>("textbox_36")->setText("1");
    p.trigger("load");
    QVERIFY(p.find<QAction>("show_as_multiplicator")->isChecked());
    QCOMPARE(burn->text(), QStringLiteral("0.4"));
    QCOMPARE(p.field("textbox_36"), QStringLiteral("55"));

    // Save while percent is shown writes the multiplier and leaves the window in multiplier mode.
    p.trigger("show_as_percent");
    burn->clear();
    QTest::keyClicks(burn, "25");
    p.trigger("save");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(p.find<QAction>("show_as_multiplicator")->isChecked());
    QVERIFY(!p.find<QAction>("show_as_percent")->isChecked());
    QCOMPARE(burn->text(), QStringLiteral("0.75"));
    QVERIFY(read_bytes(actor_path).contains("\r\nburn_immunity = 0.75\r\n"));

    // The default values reach the files through Save only.
    const QByteArray saved_system = read_bytes(system_path);
    p.trigger("load_default_values");
    QCOMPARE(p.field("textbox_36"), QStringLiteral("50"));
    QCOMPARE(read_bytes(system_path), saved_system);
    p.trigger("save");
    QVERIFY(read_bytes(system_path).contains("\r\nmax_weight = 50\r\n"));
    QVERIFY(read_bytes(actor_path).contains("\r\nmax_item_mass = 50\r\n"));
}

void TestMainWindow::about_box_shows_the_version()
{
    Program p;
    p.window->start();
    for (int round = 0; round < 2; ++round) {
        p.trigger("about");
        auto* box = p.window->findChild<QDialog*>("frmAbout");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->windowTitle(), QStringLiteral("About Ferrowin"));
        QCOMPARE(box->findChild<QLabel*>("lblVersion")->text(), QStringLiteral("Version 2.1.5"));
        auto* ok = box->findChild<QPushButton*>("cmdOK");
        QVERIFY(ok->isDefault());
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!box->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.window->findChild<QDialog*>("frmAbout"));
    }
}

void TestMainWindow::first_start_through_the_folder_dialog()
{
    Program p(false);
    const QString old_cwd = QDir::currentPath();
    QDir::setCurrent(QFileInfo(p.game.path()).absolutePath());
    p.window->start();
    QDir::setCurrent(old_cwd);

    QVERIFY(!p.window->isVisible());
    GamePathDialog* dialog = p.window->game_path_dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Set Gamedata Path"));
    QVERIFY(!dialog->isModal());
    auto* select = p.find<QPushButton>("command1");
    QVERIFY(!select->isDefault() && !p.find<QPushButton>("Command2")->isDefault());
    QCOMPARE(dialog->current_folder(), QDir::toNativeSeparators(QFileInfo(p.game.path()).absolutePath()));
    QVERIFY(p.find<QComboBox>("Drive1")->count() > 0);

    // A single click only highlights the game folder; Select takes the opened folder.
    auto* folders = p.find<QListWidget>("Dir1");
    const QString game_name = QDir(p.game.path()).dirName();
    QList<QListWidgetItem*> items = folders->findItems(game_name, Qt::MatchEndsWith);
    QCOMPARE(items.size(), 1);
    const QRect rect = folders->visualItemRect(items[0]);
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseClick(select, Qt::LeftButton);
    auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].text, QStringLiteral("Wrong Path selected"));
    QCOMPARE(told[0].title, QStringLiteral("Ferrowin"));
    QCOMPARE(told[0].icon, MessageIcon::critical);
    QVERIFY(dialog->isVisible());

    // A double-click opens it; now Select takes it.
    items = folders->findItems(game_name, Qt::MatchEndsWith);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(items[0]).center());
    QCOMPARE(dialog->current_folder(), QDir::toNativeSeparators(p.game.path()));
    QTest::mouseClick(select, Qt::LeftButton);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(!dialog->isVisible());
    QVERIFY(p.window->isVisible());
    QCOMPARE(p.field("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(text_lines(p.folder.path() + "/conf").value(2), QDir::toNativeSeparators(p.game.path()));

    // Opened again from the menu, it is in change mode: Cancel only closes it.
    p.trigger("set_gamepath");
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!p.ended);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
