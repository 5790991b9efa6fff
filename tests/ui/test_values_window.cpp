// The window's ways of moving values: File > Export values and File > Import values through their
// file dialogs, and the restore dialog's "Take values only".

#include "platform/program_texts.h"
#include "support/export_targets.h"
#include "ui/message_seam.h"
#include "ui/ui_program.h"
#include "ui/values_file_dialog.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

using namespace ferrowin;
using namespace ferrowin::test;

// Each slot builds its own UiProgram and drives it through menu actions, keys or clicks.
// MessageSeam records every message box the program shows, so a test can count and compare them.
// ValuesFileDialog::answer_next sets the path the next file dialog returns, until a test calls
// stop_answering.
class TestValuesWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void file_menu_entries_have_access_keys_in_both_languages();
    void export_and_import_through_the_menu();
    void take_values_only_from_the_restore_dialog();
    void export_writes_only_where_it_may_data();
    void export_writes_only_where_it_may();
    void the_file_dialog_leaves_the_question_to_the_editor();
    void file_dialog_speaks_the_chosen_language_data();
    void file_dialog_speaks_the_chosen_language();

private:
    // initTestCase sets this folder as HOME for the whole run.
    // file_dialog_speaks_the_chosen_language requires the documents folder to lie inside it, then
    // creates or deletes that folder for each row.
    QTemporaryDir home_; // the user's home folder while the file dialog is shown
};

namespace {

// File > Export values as the user opens it: Alt and the menu's key, then the entry's key.
void export_by_keys(const UiProgram& p)
{
    auto* file = p.control<QMenu>("file_data");
    // The keys go to the focused widget, as a real key press would. Before anything has focus, the
    // window takes them.
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : p.window.get(), QKeySequence::mnemonic(file->title()));
    // QTRY_COMPARE retries until File is the active popup, since only then does the entry's key
    // reach the menu.
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    // mnemonic turns "&Export values…" into Alt+E, and key() keeps only E, which is pressed inside
    // the open menu without Alt.
    QTest::keyClick(file,
                    QKeySequence::mnemonic(p.control<QAction>("export_values")->text())[0].key());
}

// This returns five folders for make_export_target: the game's, the program's, two paths below the
// program's, and `elsewhere`. `elsewhere` is removed when the caller's QTemporaryDir goes out of
// scope, so the caller keeps it alive for the test.
ExportPlaces places_of(const UiProgram& p, const QTemporaryDir& elsewhere)
{
    return {p.game.path(), p.folder.path(), p.folder.path() + "/user-data",
            p.folder.path() + "/user-config", elsewhere.path()};
}

} // namespace

void TestValuesWindow::initTestCase()
{
    // Recording starts once for the run, so each test drains what was shown with take_recorded
    // before it checks its own boxes.
    MessageSeam::start_recording();
    // The user's folders are this test's own.
    qputenv("HOME", QFile::encodeName(home_.path()));
    // On Unix, QStandardPaths takes the config location from this variable, so it follows the
    // temporary home as well.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + "/.config"));
}

void TestValuesWindow::file_menu_entries_have_access_keys_in_both_languages()
{
    UiProgram p;
    p.start();
    const QList<QAction*> file_menu = p.control<QMenu>("file_data")->actions();
    // Restore backup anchors the order: Export and Import must follow it directly.
    const qsizetype restore = file_menu.indexOf(p.control<QAction>("restore_backup"));
    QCOMPARE(file_menu.indexOf(p.control<QAction>("export_values")), restore + 1);
    QCOMPARE(file_menu.indexOf(p.control<QAction>("import_values")), restore + 2);
    // For each language, the loop checks the export caption, then checks that every File entry has
    // an access key and that no two entries share one.
    for (const char* language : {"language_0", "language_1"}) {
        p.trigger(qPrintable(language));
        // Dropping '&' compares the words alone, whichever letter the translation marks.
        QCOMPARE(p.control<QAction>("export_values")->text().remove('&'),
                 QString::fromUtf8(language == QByteArray("language_0") ? "Werte exportieren…"
                                                                        : "Export values…"));
        QList<QKeySequence> keys;
        for (QAction* action : file_menu) {
            // Separators have no text and so no access key.
            if (action->isSeparator())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(action->text()));
            keys << key;
        }
    }
}

void TestValuesWindow::export_and_import_through_the_menu()
{
    UiProgram p;
    p.start();
    // This copy shows at the end that neither export nor import touched actor.ltx.
    const QByteArray actor = read_bytes(p.actor_path());
    const QString path = p.folder.path() + "/mine.ltx";
    // 3.25 differs from the loaded 2.6, so the exported file can only hold it if the typed value
    // was written.
    type_over(p.field("textbox_38"), "3.25");
    ValuesFileDialog::answer_next(path);
    p.trigger("export_values");
    // The suggestion is the game folder's last part plus "-values.ltx": a game folder /x/game
    // gives "game-values.ltx".
    QCOMPARE(ValuesFileDialog::take_suggested(), QDir(p.game.path()).dirName() + "-values.ltx");
    QVERIFY(read_bytes(path).contains("\r\nsprint_koef = 3.25\r\n"));

    MessageSeam::answer_next(true); // Load asks before the typed value goes: Discard
    p.trigger("load");
    // The Discard question is drained so that the later isEmpty check sees only what the imports
    // show.
    MessageSeam::take_recorded();
    QCOMPARE(p.text("textbox_38"), QStringLiteral("2.6"));
    ValuesFileDialog::answer_next(QString()); // cancelled
    p.trigger("import_values");
    // A cancelled import leaves the loaded 2.6.
    QCOMPARE(p.text("textbox_38"), QStringLiteral("2.6"));
    ValuesFileDialog::answer_next(path);
    p.trigger("import_values");
    QCOMPARE(p.text("textbox_38"), QStringLiteral("3.25"));
    // Imported values count as edits and are marked changed; nothing is saved, as the last
    // comparison confirms.
    QVERIFY(p.field("textbox_38")->property("changed").toBool());
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QCOMPARE(read_bytes(p.actor_path()), actor);
}

void TestValuesWindow::take_values_only_from_the_restore_dialog()
{
    UiProgram p;
    p.start();
    type_over(p.field("novice_0"), "0.15");
    p.trigger("save"); // the backup holds the files as shipped
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    // This is actor.ltx as Save left it, holding 0.15.
    const QByteArray saved = read_bytes(p.actor_path());

    p.trigger("restore_backup");
    auto* dialog = p.control<QDialog>("restore_backup_dialog");
    QVERIFY(dialog->isVisible());
    QList<QKeySequence> keys;
    // The three buttons must each have an access key, and all three keys must differ.
    for (const char* button : {"restore", "take_values", "cancel"}) {
        const QKeySequence key =
            QKeySequence::mnemonic(p.control<QPushButton>(QLatin1String(button))->text());
        QVERIFY2(!key.isEmpty() && !keys.contains(key), button);
        keys << key;
    }
    // No language was chosen, and the German caption is expected.
    QCOMPARE(p.control<QPushButton>("take_values")->text().remove('&'),
             QString::fromUtf8("Nur Werte übernehmen"));
    QTest::mouseClick(p.control<QPushButton>("take_values"), Qt::LeftButton);
    // The dialog is deleted later. Flushing deferred deletes lets find return null once the dialog
    // has closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p.find<QDialog>("restore_backup_dialog"));
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    // 0.4 comes from the backup, replacing the 0.15 that was saved, so the field differs from the
    // file and is marked changed.
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.4"));
    QVERIFY(p.field("novice_0")->property("changed").toBool());
    // "Take values only" changes the fields but not the file on disk.
    QCOMPARE(read_bytes(p.actor_path()), saved);
}

void TestValuesWindow::export_writes_only_where_it_may_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("replace"); // the answer to the question before a file is replaced
    // Each row names a kind of target for make_export_target. The bool is used only when the
    // target is not refused.
    QTest::newRow("the game file") << "the game file" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to a game file") << "a link to a game file" << true;
    QTest::newRow("a named pipe") << "a named pipe" << true;
#endif
    QTest::newRow("a file that is there, replaced") << "a file that is there" << true;
    // The same kind of target appears twice, once answered Replace and once Keep.
    QTest::newRow("a file that is there, kept") << "a file that is there" << false;
}

void TestValuesWindow::export_writes_only_where_it_may()
{
    QFETCH(QString, kind);
    QFETCH(bool, replace);
    UiProgram p;
    p.start();
    QTemporaryDir elsewhere;
    const ExportTarget target = make_export_target(kind, places_of(p, elsewhere));
    const QByteArray actor = read_bytes(p.actor_path());
    const QString before = disk_state(target.path);
    MessageSeam::take_recorded();
    // A question is expected only when the target has no refusal reason, so only then is an answer
    // queued.
    if (target.reason.isEmpty())
        MessageSeam::answer_next(replace);
    ValuesFileDialog::answer_next(target.path);
    export_by_keys(p);

    const QList<MessageSeam::Shown> shown = MessageSeam::take_recorded();
    // Exactly one box is expected either way: the refusal or the replace question.
    QCOMPARE(shown.size(), 1);
    if (!target.reason.isEmpty()) {
        QCOMPARE(shown[0].text, export_refused_message(target.path, target.reason));
        QVERIFY(shown[0].buttons.size() <= 1); // told, not asked
    } else {
        // The program's own question, in its own words and buttons.
        QCOMPARE(shown[0].text, text_of("[question_replace_file]").arg(target.path));
        QCOMPARE(shown[0].buttons.size(), 2);
        QCOMPARE(QString(shown[0].buttons[0]).remove(QLatin1Char('&')),
                 text_of("[button_replace]"));
    }
    // disk_state before and after must differ exactly when the target was allowed and the user
    // chose Replace.
    const bool written = target.reason.isEmpty() && replace;
    QCOMPARE(disk_state(target.path) != before, written);
    if (written)
        QVERIFY(read_bytes(target.path).contains("\r\n[actor]\r\n"));
    QCOMPARE(read_bytes(p.actor_path()), actor);
}

void TestValuesWindow::the_file_dialog_leaves_the_question_to_the_editor()
{
#ifdef Q_OS_WIN
    QSKIP("the documents folder where the dialog opens is the profile's, not one of the test's");
#endif
    UiProgram p;
    p.start();
    // The user's documents folder, where the dialog opens, holds a file of the name typed.
    QTemporaryDir home;
    const QByteArray home_before = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The scope guard restores HOME even when a failed check returns from the test early.
    const auto home_again = qScopeGuard([&] { qputenv("HOME", home_before); });
    // The documents location is read after the swap, so it lies under the new home.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = native(documents + "/old.ltx");
    write_bytes(path, "; an older values file\r\n");
    // From here on, Qt's real file dialog is shown, so any overwrite question of its own could
    // come up.
    ValuesFileDialog::stop_answering();
    MessageSeam::take_recorded();
    MessageSeam::answer_next(false); // the editor's question: Cancel

    // The dialog as the user meets it: the file's name typed over the suggested one, and Enter. A
    // question of the dialog's own would come up within that Enter: it is noted, and answered No.
    QStringList dialog_questions;
    bool typed = false;
    bool over = false;
    // act runs from timers. It waits for the file dialog, types the name once, then keeps watching
    // for any message box. It stops once `over` is set after export_by_keys returns.
    std::function<void()> act = [&] {
        if (over)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            dialog_questions << box->text();
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Until the file dialog is modal, or once the name has been typed, act looks again 10 ms
        // later.
        if (!dialog || typed) {
            QTimer::singleShot(10, p.window.get(), act);
            return;
        }
        typed = true;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QFileInfo(path).fileName());
        // An open completer popup is closed first, so that Enter reaches the dialog's name field.
        if (QWidget* popup = name->completer() ? name->completer()->popup() : nullptr;
            popup && popup->isVisible())
            QTest::keyClick(popup, Qt::Key_Escape);
        // The timer is queued before Enter, so that a box opened within the Enter's own event loop
        // is still caught.
        QTimer::singleShot(0, p.window.get(), act);
        // The dialog may be deleted during Enter, and the QPointer then reads null.
        const QPointer<QFileDialog> still(dialog);
        QTest::keyClick(name, Qt::Key_Return);
        // If Enter left the dialog open, rejecting it lets export_by_keys return.
        if (still && still->isVisible())
            still->reject();
    };
    QTimer::singleShot(0, p.window.get(), act);
    export_by_keys(p);
    over = true;

    QVERIFY2(typed, "no file dialog was shown");
    QCOMPARE(dialog_questions, QStringList{});
    const QList<MessageSeam::Shown> shown = MessageSeam::take_recorded();
    // The one box is the editor's replace question. It was answered Cancel, so the older file
    // keeps its bytes.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, text_of("[question_replace_file]").arg(path));
    QCOMPARE(read_bytes(path), QByteArray("; an older values file\r\n"));
}

void TestValuesWindow::file_dialog_speaks_the_chosen_language_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("documents"); // the user has a documents folder
    for (const char* command : {"export_values", "import_values"}) {
        for (const char* language : {"language_0", "language_1"}) {
            QTest::addRow("%s, %s", command, language) << command << language << true;
        }
        // The row without a documents folder runs only in language_1, once per command.
        QTest::addRow("%s without a documents folder", command) << command << "language_1" << false;
    }
}

// Qt's own file dialog, as it is shown on Linux: its words are the language's, and it opens in the
// user's documents folder whatever the working folder is.
void TestValuesWindow::file_dialog_speaks_the_chosen_language()
{
#ifdef Q_OS_WIN
    QSKIP("Windows takes the user's folders from the profile, whatever HOME says");
#endif
    QFETCH(QString, command);
    QFETCH(QString, language);
    QFETCH(bool, documents);
    const QString documents_folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // On Unix, QStandardPaths derives the documents folder from the HOME that initTestCase set.
    QVERIFY(documents_folder.startsWith(home_.path()));
    // A row either creates the folder or removes it with its contents, so the rows do not depend
    // on their order.
    if (documents)
        QVERIFY(QDir().mkpath(documents_folder));
    else
        QVERIFY(QDir(documents_folder).removeRecursively());
    UiProgram p;
    p.start();
    p.trigger(qPrintable(language));
    // The working folder is the program's, so opening in the documents folder shows that the
    // dialog ignores it.
    QVERIFY(QDir::setCurrent(p.folder.path())); // started in the program's folder

    struct Seen {
        QString title;
        QString folder;
        QStringList texts;
    } seen;
    // The dialog is modal, so trigger returns only after it closes. The timer reads the dialog
    // from within that wait every 20 ms, then rejects it and stops itself.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            seen.title = dialog->windowTitle();
            seen.folder = dialog->directory().absolutePath();
            // These object names are those of the widgets inside Qt's own file dialog.
            for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                seen.texts << dialog->findChild<QLabel*>(label)->text();
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    seen.texts << button->text();
            }
            seen.texts << buttons->button(QDialogButtonBox::Cancel)->text();
            seen.texts << dialog->findChild<QTreeView*>("treeView")
                              ->model()
                              ->headerData(0, Qt::Horizontal)
                              .toString();
            dialog->reject();
            poll.stop();
        }
    });
    poll.start(20);
    ValuesFileDialog::stop_answering();
    p.trigger(qPrintable(command));
    // A timer still running means no visible file dialog was ever found.
    QVERIFY(!poll.isActive());
    const bool exporting = command == "export_values";
    QCOMPARE(seen.title,
             exporting ? text_of("[export_values_caption]") : text_of("[import_values_caption]"));
    // Without a documents folder, the dialog is expected to open in the home folder instead.
    QCOMPARE(seen.folder, documents ? documents_folder : home_.path());
    QCOMPARE(seen.texts,
             (QStringList{text_of("[file_dialog_look_in]"), text_of("[file_dialog_file_name]"),
                          text_of("[file_dialog_file_type]"),
                          exporting ? text_of("[file_dialog_save]") : text_of("[file_dialog_open]"),
                          text_of("[button_cancel]"), text_of("[file_dialog_column_name]")}));
    // The language's texts, not Qt's English ones.
    QCOMPARE(text_of("[file_dialog_look_in]") == QLatin1String("Look in:"),
             language == "language_1");
}

// QTEST_MAIN creates the QApplication that the widgets and dialogs in these tests need.
QTEST_MAIN(TestValuesWindow)
#include "test_values_window.moc"
