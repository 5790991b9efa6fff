// The traps that would put wrong values into the game files or lose what was typed, met as a user
// meets them, by keys and clicks: the first key typed into a field, the view the user chose,
// values outside their usual range, and the carry limit the two files disagree on.

#include "platform/program_texts.h"
#include "support/test_files.h"
#include "ui/field_names.h"
#include "ui/message_seam.h"
#include "ui/values_file_dialog.h"
#include "ui_program.h"
#include "values/display_modes.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The language UiProgram is started in; the German row of the first test passes 0 instead.
constexpr int english = 1;

// The key of an access key ("&Percent": P), as it is pressed in an open menu.
Qt::Key access_key(const QString& text)
{
    // QKeySequence::mnemonic gives Alt plus the letter; only the key is kept, because inside an
    // open menu the access key is pressed without Alt.
    return QKeySequence::mnemonic(text)[0].key();
}

// Alt and the access key of a menu bar entry or a tab, pressed where the focus is.
void press_access_key(const QString& text)
{
    // The whole Alt+letter sequence goes to the focused widget, as a user's keystroke would, so
    // the menu bar or the tab widget must pick it up from there.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::mnemonic(text));
}

// Options, Display, and one of its entries, by their access keys.
void choose_view_by_keys(const UiProgram& p, const QString& entry)
{
    // Each step waits with QTRY until the expected popup is the active one, since a menu opens
    // only once its events are processed; pressing into a menu that is not yet open would be lost.
    press_access_key(p.control<QMenu>("options")->title());
    QTRY_COMPARE(QApplication::activePopupWidget(), p.control<QMenu>("options"));
    QTest::keyClick(p.control<QMenu>("options"), access_key(p.control<QMenu>("showas")->title()));
    QTRY_COMPARE(QApplication::activePopupWidget(), p.control<QMenu>("showas"));
    QTest::keyClick(p.control<QMenu>("showas"), access_key(p.control<QAction>(entry)->text()));
    // No popup left means the entry was triggered and both menus closed.
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// The field as the program's messages name it: "Novice – Fire", "Sprint speed".
QString field_name(const UiProgram& p, FieldId field)
{
    // The label's trailing colon is dropped, so a label "Sprint speed:" becomes "Sprint speed".
    QString label = p.control<QLabel>(label_object_name(field))->text().trimmed();
    if (label.endsWith(':'))
        label.chop(1);
    // Immunity fields repeat per difficulty, so their name gets the difficulty's caption in front,
    // joined by an en dash: "Novice – Fire".
    return field.is_immunity()
               ? QLatin1String(field.difficulty_entry().caption) + QString::fromUtf8(" – ") + label
               : label;
}

// Maps an object name such as "novice_0" back to its FieldId; an unknown name stops the run with
// qFatal, so a mistyped data row fails loudly instead of testing some other field.
FieldId field_of(const QString& name)
{
    for (FieldId field : all_fields) {
        if (field_object_name(field) == name)
            return field;
    }
    qFatal("no field is named %s", qPrintable(name));
}

// The value of the field's line in actor.ltx (the first line of its key in its section).
QString value_in(const QByteArray& actor, FieldId field)
{
    // For an immunity the search starts at its difficulty's section header, so the first match is
    // that difficulty's line and not an earlier section's line with the same key; other fields
    // search from the start.
    const qsizetype section =
        field.is_immunity() ? actor.indexOf(field.difficulty_entry().header) : 0;
    const QRegularExpression line(
        QStringLiteral("\\r\\n\\s*%1\\s*=\\s*([^\\s;]*)").arg(field_key(field)));
    return line.match(QString::fromLatin1(actor), section).captured(1);
}

QColor tint_of(const QLineEdit* field)
{
    // The Base colour is the field's background, which is what the marks tint.
    return field->palette().color(QPalette::Base);
}

} // namespace

// Each test starts its own UiProgram on a fresh copy of the game files and drives it only through
// keys, clicks and menu actions, then checks the fields, the messages and the bytes written.
class TestWindowTraps : public QObject {
    Q_OBJECT

private slots:
    // Messages are recorded from the first test on, so each test can check what the user would
    // have been told.
    void initTestCase() { MessageSeam::start_recording(); }
    // Whatever a test left unread is taken after it, so it cannot count as a message in the next
    // row.
    void cleanup() { MessageSeam::take_recorded(); }

    void the_first_key_replaces_the_value_data();
    void the_first_key_replaces_the_value();
    void the_chosen_view_stays_data();
    void the_chosen_view_stays();
    void unusual_values_are_asked_about_data();
    void unusual_values_are_asked_about();
    void a_loaded_unusual_value_is_marked_not_asked_about();
    void each_mark_looks_its_own();
    void the_carry_limit_the_files_disagree_on_data();
    void the_carry_limit_the_files_disagree_on();
};

void TestWindowTraps::the_first_key_replaces_the_value_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("how");
    // The field that must hold the focus before typing.
    QTest::addColumn<QString>("focused"); // the field the keys go into
    QTest::addColumn<QString>("typed");
    // The field's text after typing; it equals the typed text only when the first key replaced the
    // whole value.
    QTest::addColumn<QString>("shown");

    // "start" does nothing: the first field already has the focus with its value selected.
    QTest::newRow("at the start") << english << "start"
                                  << "novice_0"
                                  << "9"
                                  << "9";
    QTest::newRow("Tab") << english << "tab"
                         << "novice_1"
                         << "9"
                         << "9";
    // Tab forward and then back must select the value again, not leave the cursor where Tab put
    // it.
    QTest::newRow("Shift+Tab") << english << "backtab"
                               << "novice_0"
                               << "9"
                               << "9";
    QTest::newRow("the second tab by its access key") << english << "second tab"
                                                      << "textbox_36"
                                                      << "80"
                                                      << "80";
    // The German tab text has its own access key; press_access_key reads it from the tab, so the
    // same row works in both languages.
    QTest::newRow("the second tab by its access key, German") << 0 << "second tab"
                                                              << "textbox_36"
                                                              << "80"
                                                              << "80";
    // A key is typed on the second tab before leaving, so the return to the first tab follows an
    // edit.
    QTest::newRow("back to the first tab by its access key") << english << "first tab again"
                                                             << "novice_0"
                                                             << "9"
                                                             << "9";
    QTest::newRow("the second tab by a click") << english << "tab click"
                                               << "textbox_36"
                                               << "80"
                                               << "80";
    QTest::newRow("the percent view by the menu's keys") << english << "percent"
                                                         << "novice_0"
                                                         << "9"
                                                         << "9";
    // A click places the cursor: here after the value.
    QTest::newRow("a click") << english << "click"
                             << "novice_0"
                             << "9"
                             << "0.49";
}

void TestWindowTraps::the_first_key_replaces_the_value()
{
    QFETCH(int, language);
    QFETCH(QString, how);
    QFETCH(QString, focused);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    UiProgram p(language);
    p.start();
    // SSTab1 holds the immunities on tab 0 and the other fields, such as textbox_36, on tab 1.
    auto* tabs = p.control<QTabWidget>("SSTab1");
    if (how == "tab") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (how == "backtab") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    } else if (how == "second tab" || how == "first tab again") {
        press_access_key(tabs->tabText(1));
        QCOMPARE(tabs->currentIndex(), 1);
        if (how == "first tab again") {
            QTest::keyClicks(QApplication::focusWidget(), "1");
            press_access_key(tabs->tabText(0));
            QCOMPARE(tabs->currentIndex(), 0);
        }
    } else if (how == "tab click") {
        // A click on the middle of the second tab's rectangle in the tab bar, as a user would
        // click it.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
    } else if (how == "percent") {
        choose_view_by_keys(p, show_as_percent);
        QVERIFY(p.control<QAction>(show_as_percent)->isChecked());
    } else if (how == "click") {
        auto* field = p.field(focused);
        // Four pixels from the right edge at half height, so the click lands after the text and
        // places the cursor there instead of selecting.
        QTest::mouseClick(field, Qt::LeftButton, {},
                          QPoint(field->width() - 4, field->height() / 2));
    }
    // The focus is checked first, so a wrong shown value cannot come from the keys going into
    // another field.
    QCOMPARE(QApplication::focusWidget(), p.field(focused));
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(p.text(focused), shown);
    // None of these ways may raise a message.
    QVERIFY(MessageSeam::take_recorded().isEmpty());
}

void TestWindowTraps::the_chosen_view_stays_data()
{
    QTest::addColumn<QString>("action");
    // The multiplier the multiplier view shows for novice_0 at the end.
    QTest::addColumn<QString>("novice_0");  // its multiplier afterwards
    QTest::addColumn<QByteArray>("strike"); // master's strike_immunity in actor.ltx afterwards

    // 50 % typed into master's strike immunity is 0.5 once saved.
    QTest::newRow("Save") << "Save"
                          << "0.4" << QByteArray("0.5");
    // Rows that never save keep the file's 0.85 for master's strike immunity; Load shows the
    // file's 0.4 for novice_0 again.
    QTest::newRow("Load") << "Load"
                          << "0.4" << QByteArray("0.85");
    // The default values put 0.5 into novice_0.
    QTest::newRow("Load default values") << "Load default values"
                                         << "0.5" << QByteArray("0.85");
    // 0.901 comes from the values file written in the test, which sets only novice's
    // burn_immunity.
    QTest::newRow("Import values") << "Import values"
                                   << "0.901" << QByteArray("0.85");
    // Both backup rows save first, so 50 % is written as 0.5 before the backup dialog opens; only
    // Take values only keeps that 0.5 in actor.ltx.
    QTest::newRow("Take values only") << "Take values only"
                                      << "0.4" << QByteArray("0.5");
    QTest::newRow("Restore backup") << "Restore backup"
                                    << "0.4" << QByteArray("0.85");
    QTest::newRow("a recent game folder") << "a recent game folder"
                                          << "0.4" << QByteArray("0.85");
    QTest::newRow("a new start") << "a new start"
                                 << "0.4" << QByteArray("0.85");
}

// The percent view stays the user's choice, whatever comes into the fields, and it is kept for
// the next start; the game files hold multipliers all the same.
void TestWindowTraps::the_chosen_view_stays()
{
    QFETCH(QString, action);
    QFETCH(QString, novice_0);
    QFETCH(QByteArray, strike);
    UiProgram p(english);
    // A second game folder, listed second in recent_folders, so recent_folder_1 opens it.
    QTemporaryDir other;
    copy_demo_game(other.path());
    write_bytes(p.user_config() + "/recent_folders",
                (p.game.path() + "\n" + other.path() + "\n").toUtf8());
    p.start();
    choose_view_by_keys(p, show_as_percent);
    // 50 typed into master's strike immunity while the percent view is on.
    type_over(p.field("master_1"), "50");
    const QString values = p.folder.path() + "/mine.ltx";
    // Lines are CRLF like the game files, and the file holds one value, so the import changes
    // novice_0 alone.
    write_bytes(values, crlf({"[actor_immunities_gd_novice]", "burn_immunity = 0.901"}));

    if (action == "Save") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    } else if (action == "Load") {
        // The question about the unsaved edit is answered with Discard before F5 asks it.
        MessageSeam::answer_next(true); // Discard
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    } else if (action == "Load default values") {
        MessageSeam::answer_next(true);
        p.trigger("load_default_values");
    } else if (action == "Import values") {
        MessageSeam::answer_next(true);
        ValuesFileDialog::answer_next(values);
        p.trigger("import_values");
    } else if (action == "Take values only" || action == "Restore backup") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        p.trigger("restore_backup");
        QTest::mouseClick(
            p.control<QPushButton>(action == "Restore backup" ? "restore" : "take_values"),
            Qt::LeftButton);
        // A dialog scheduled for deletion is deleted only when deferred deletes run; they are
        // flushed here so find sees it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.find<QDialog>("restore_backup_dialog"));
    } else if (action == "a recent game folder") {
        // The unsaved 50 % is discarded, so the other folder opens without saving.
        MessageSeam::answer_next(SaveAnswer::discard);
        p.trigger("recent_folder_1");
        QCOMPARE(p.window->editor().game_folder(), other.path());
    } else if (action == "a new start") {
        p.restart();
    }
    // Messages raised by the action itself are dropped; the checks below are about the view and
    // the files.
    MessageSeam::take_recorded();

    QVERIFY(p.control<QAction>(show_as_percent)->isChecked());
    QVERIFY(!p.control<QAction>(show_as_multiplicator)->isChecked());
    // The difficulty frame's title shows the unit of the chosen view.
    QCOMPARE(p.control<QGroupBox>(difficulty_frame_name(0))->title(), QStringLiteral("Novice (%)"));
    // What came in shows as percent, without noise.
    const QString percent = *percent_text(novice_0);
    QCOMPARE(p.text("novice_0"), percent);
    QVERIFY(!percent.contains("000") && !percent.contains("999"));
    // The files hold multipliers, and the multiplier view shows them exactly.
    choose_view_by_keys(p, show_as_multiplicator);
    // Switching back must show exactly the multiplier that came in, not one rounded through
    // percent.
    QCOMPARE(p.text("novice_0"), novice_0);
    // After switching back the settings file holds the multiplier view, so the choice is written
    // and not only kept in the window.
    QVERIFY(read_bytes(p.user_config() + "/settings").contains("view=multiplier\n"));
    // The line is matched with its original spacing, so a save must keep the file's alignment.
    QVERIFY(read_bytes(p.actor_path())
                .contains("\r\nstrike_immunity             =   " + strike + "\r\n"));
}

void TestWindowTraps::unusual_values_are_asked_about_data()
{
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The text after the field's name in the question, or empty when no question is expected.
    QTest::addColumn<QString>("named"); // after the field's name in the question; empty: none
    QTest::addColumn<bool>("save_anyway");
    QTest::addColumn<QString>("written"); // the field's value in actor.ltx after Save anyway

    QTest::newRow("an immunity above 2, saved anyway") << false << "novice_0"
                                                       << "40"
                                                       << ": 40 (usual: 0 to 2)" << true << "40";
    QTest::newRow("an immunity below 0, cancelled")
        << false << "master_8"
        << "-0.5"
        << ": -0.5 (usual: 0 to 2)" << false << QString();
    QTest::newRow("percent below -100 %, saved anyway")
        << true << "novice_0"
        << "-300"
        << ": -300 % (usual: -100 % to 100 %)" << true << "4";
    QTest::newRow("percent above 100 %, cancelled")
        << true << "zoziruv_4"
        << "120"
        << ": 120 % (usual: -100 % to 100 %)" << false << QString();
    QTest::newRow("a negative speed") << false << "textbox_38"
                                      << "-1"
                                      << ": -1 (usual: 0 or more)" << true << "-1";
    QTest::newRow("a negative carry limit") << false << "textbox_36"
                                            << "-5"
                                            << ": -5 (usual: 0 or more)" << false << QString();
    // 2 is the upper end of the usual range and is not asked about.
    QTest::newRow("the highest usual immunity") << false << "novice_0"
                                                << "2"
                                                << "" << true << "2";
    // A regeneration's usual range allows negatives, so -1 is saved without a question.
    QTest::newRow("a negative regeneration is usual") << false << "textbox_45"
                                                      << "-1"
                                                      << "" << true << "-1";
}

void TestWindowTraps::unusual_values_are_asked_about()
{
    QFETCH(bool, percent);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(bool, save_anyway);
    QFETCH(QString, written);
    UiProgram p(english);
    p.start();
    if (percent)
        choose_view_by_keys(p, show_as_percent);
    auto* edit = p.field(field);
    // Immunity fields sit on tab 0, the textbox fields on tab 1; the field's tab is shown before
    // typing, as a user would see it.
    if (!field.startsWith("textbox"))
        p.control<QTabWidget>("SSTab1")->setCurrentIndex(0);
    else
        p.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    type_over(edit, typed);
    // The expectation follows the data row: a question is expected only when named is not empty.
    const bool unusual = !named.isEmpty();
    // Marked as changed and, apart from that, as unusual, with the usual range in the tooltip.
    QVERIFY(edit->property("changed").toBool());
    QVERIFY(edit->font().bold());
    QCOMPARE(edit->property("unusual").toBool(), unusual);
    QVERIFY(!edit->property("invalid").toBool());
    if (unusual) {
        // The range sits between "(usual: " (8 characters) and the closing parenthesis: ": 40
        // (usual: 0 to 2)" gives "0 to 2".
        const QString range = named.mid(named.indexOf("(usual: ") + 8).chopped(1);
        QVERIFY2(p.window->field_tooltip(field_of(field)).contains(range),
                 qPrintable(p.window->field_tooltip(field_of(field))));
    }
    const QByteArray actor = read_bytes(p.actor_path());

    // The answer is queued only when a question is expected; true answers Save anyway.
    if (unusual)
        MessageSeam::answer_next(save_anyway);
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), unusual ? 1 : 0);
    if (unusual) {
        // Once, naming the value with its range: Save anyway or Cancel, Cancel the default.
        QVERIFY2(told[0].text.contains("\n" + field_name(p, field_of(field)) + named + "\n"),
                 qPrintable(told[0].text));
        QCOMPARE(told[0].buttons.size(), 2);
        // The access-key marks are removed before the button texts are compared.
        QCOMPARE(QString(told[0].buttons[0]).remove('&'), QStringLiteral("Save anyway"));
        QCOMPARE(QString(told[0].buttons[1]).remove('&'), QStringLiteral("Cancel"));
    }
    if (!unusual || save_anyway) {
        QCOMPARE(value_in(read_bytes(p.actor_path()), field_of(field)), written);
        QVERIFY(!edit->property("changed").toBool());
        // Saved, it is still unusual: marked, and asked about no more.
        QCOMPARE(edit->property("unusual").toBool(), unusual);
    } else {
        // Cancelled, actor.ltx is byte for byte as before, and the typed value and its changed
        // mark stay.
        QCOMPARE(read_bytes(p.actor_path()), actor);
        QCOMPARE(p.text(field), typed);
        QVERIFY(edit->property("changed").toBool());
        QCOMPARE(p.window->status_text(), text_of("[status_save_cancelled]"));
    }
    QVERIFY(MessageSeam::take_recorded().isEmpty());
}

void TestWindowTraps::a_loaded_unusual_value_is_marked_not_asked_about()
{
    UiProgram p(english);
    QByteArray actor = read_bytes(p.actor_path());
    // 3 is above the usual 0 to 2, put into the file before start so it comes in as loaded and not
    // as typed.
    actor.replace("\r\nburn_immunity          = 0.4\r\n", "\r\nburn_immunity          = 3\r\n");
    write_bytes(p.actor_path(), actor);
    p.start();
    auto* burn = p.field("novice_0");
    QVERIFY(burn->property("unusual").toBool());
    QVERIFY(!burn->property("changed").toBool());
    QVERIFY(!burn->font().bold());
    QVERIFY(p.window->field_tooltip(field_of("novice_0")).contains("usual: 0 to 2"));
    // A loaded value counts as no change, so the changed counter is empty.
    QCOMPARE(p.changed_count(), QString());
    // Another field is edited and saved: the loaded 3 raises no question and is written back
    // unchanged.
    type_over(p.field("novice_1"), "0.3");
    QTest::keyClick(p.field("novice_1"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(read_bytes(p.actor_path()).contains("\r\nstrike_immunity        = 0.3\r\n"));
    QVERIFY(read_bytes(p.actor_path()).contains("\r\nburn_immunity          = 3\r\n"));
    QVERIFY(burn->property("unusual").toBool());
}

// Changed, not a number, unusual and the carry limit the files disagree on: each looks its own,
// and none looks like a field as loaded.
void TestWindowTraps::each_mark_looks_its_own()
{
    UiProgram p(english);
    QByteArray system = read_bytes(p.system_path());
    // system.ltx's max_weight becomes 70 while actor.ltx's max_item_mass stays 55, so the carry
    // limit comes up as disagreeing.
    system.replace("max_weight          = 55", "max_weight          = 70");
    write_bytes(p.system_path(), system);
    p.start();
    type_over(p.field("novice_0"), "0.3");
    type_over(p.field("novice_1"), "many");
    type_over(p.field("novice_2"), "3");
    // In order: a field as loaded, changed (0.3), not a number ("many"), unusual (3 is above 2),
    // and the carry limit the files disagree on.
    const QList<QColor> tints{tint_of(p.field("novice_3")), tint_of(p.field("novice_0")),
                              tint_of(p.field("novice_1")), tint_of(p.field("novice_2")),
                              tint_of(p.field("textbox_36"))};
    // Every pair is compared, so no two marks may share a background; a failure names the two
    // indexes.
    for (qsizetype i = 0; i < tints.size(); ++i) {
        for (qsizetype j = i + 1; j < tints.size(); ++j)
            QVERIFY2(tints[i] != tints[j], qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }
    QVERIFY(p.field("textbox_36")->property("disagreeing").toBool());
    // Bold marks changes only; the disagreeing carry limit is not one.
    QVERIFY(!p.field("textbox_36")->font().bold());
}

void TestWindowTraps::the_carry_limit_the_files_disagree_on_data()
{
    QTest::addColumn<QString>("action");
    // 55 is actor.ltx's value as loaded, and with it what the field shows.
    QTest::addColumn<QByteArray>("actor_after"); // max_item_mass; system.ltx's max_weight: 70
    QTest::addColumn<QByteArray>("system_after");

    // Another field is saved: the carry limit is not written, so both files keep their values.
    QTest::newRow("another value saved") << "another value" << QByteArray("55") << QByteArray("70");
    // Typing the shown 55 counts as an edit and writes it to both files, which then agree.
    QTest::newRow("the value shown typed again") << "55" << QByteArray("55") << QByteArray("55");
    QTest::newRow("another carry limit typed") << "60" << QByteArray("60") << QByteArray("60");
    // The default values take the carry limit in too and write 50 to both files.
    QTest::newRow("the default values") << "defaults" << QByteArray("50") << QByteArray("50");
}

// The carry limit the two files disagree on is marked and explained, but nobody's edit: nothing
// counts it, closing asks nothing, and a Save writes it only once it was typed or taken in.
void TestWindowTraps::the_carry_limit_the_files_disagree_on()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, actor_after);
    QFETCH(QByteArray, system_after);
    UiProgram p(english);
    QByteArray system = read_bytes(p.system_path());
    system.replace("max_weight          = 55", "max_weight          = 70");
    write_bytes(p.system_path(), system);
    p.start();
    auto* carry = p.field("textbox_36");
    QVERIFY(carry->property("disagreeing").toBool());
    QVERIFY(!carry->property("changed").toBool());
    // The disagreeing mark must differ from the plain background of the window.
    QVERIFY(tint_of(carry) != carry->window()->palette().color(QPalette::Base));
    const QString tooltip = p.window->field_tooltip(field_of("textbox_36"));
    QVERIFY2(tooltip.contains("max_item_mass = 55") && tooltip.contains("max_weight = 70"),
             qPrintable(tooltip));
    QCOMPARE(p.changed_count(), QString());

    // The second tab holds the carry limit and the speed field.
    p.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    if (action == "another value")
        type_over(p.field("textbox_38"), "3");
    else if (action == "defaults")
        p.trigger("load_default_values");
    else
        type_over(carry, action);
    // The defaults row is not counted here, since the default values may change more than one
    // field.
    if (action != "defaults")
        QCOMPARE(p.changed_count(), QStringLiteral("1 value changed"));
    // The carry limit is marked changed only when it was typed or taken in with the defaults.
    QCOMPARE(carry->property("changed").toBool(), action != "another value");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    // max_item_mass is matched up to the space after its value.
    QVERIFY(read_bytes(p.actor_path()).contains("\r\nmax_item_mass       = " + actor_after + " "));
    QVERIFY(
        read_bytes(p.system_path()).contains("\r\nmax_weight          = " + system_after + "\r\n"));
    QCOMPARE(p.changed_count(), QString());
    // Only the row that leaves both files apart keeps the mark.
    QCOMPARE(carry->property("disagreeing").toBool(), actor_after != system_after);
    // Nothing of the user's is left to lose.
    p.window->close();
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(p.ended);
}

QTEST_MAIN(TestWindowTraps)
#include "test_window_traps.moc"
