// The main window as a keyboard user and a user of a small or scaled screen meet it: access keys,
// shortcuts, the Tab order, the marks on changed values and their count, and a window that fits
// its screen. Every control is found by its name.

#include "support/test_files.h"
#include "ui/message_seam.h"
#include "ui/values_file_dialog.h"
#include "ui_program.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

constexpr int german = 0;
constexpr int english = 1;

using Program = UiProgram;

QStringList field_names(const QString& array, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QStringLiteral("%1_%2").arg(array).arg(i);
    return names;
}

// The fields of the first page as the Tab key visits them: down each column, left to right.
QStringList immunity_tab_order()
{
    QStringList names;
    for (const char* array : {"novice", "zoziruv", "veteran", "master"})
        names << field_names(QLatin1String(array), 0, 8);
    return names;
}

// The second page, frame by frame in reading order: carry limits (left) and damage rates (right),
// speeds (left) and stamina costs (right), then the regeneration modifiers below them.
QStringList character_tab_order()
{
    return field_names("textbox", 36, 37) + field_names("textbox", 48, 49) +
           field_names("textbox", 38, 44) + field_names("textbox", 50, 56) +
           field_names("textbox", 45, 47);
}

// The objectName of the widget that has the focus after each of `count` presses of `key`.
QStringList focus_walk(Qt::Key key, int count)
{
    QStringList visited;
    for (int i = 0; i < count; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, key);
        focus = QApplication::focusWidget();
        visited << (focus ? focus->objectName() : QString());
    }
    return visited;
}

// Whether the field shows its text whole: with the cursor at the end, the text has not been
// scrolled, so the end lies as far right of the start as the text is wide.
bool shows_whole(QLineEdit* field)
{
    field->setCursorPosition(0);
    field->grab(); // painting places the text
    const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->end(false);
    field->grab();
    const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->setCursorPosition(0);
    return end - start >= field->fontMetrics().horizontalAdvance(field->text()) - 1;
}

// The background a field is drawn on, against the window's own.
QColor background(const QLineEdit* field)
{
    return field->palette().color(QPalette::Base);
}

QColor window_background(const QLineEdit* field)
{
    return field->window()->palette().color(QPalette::Base);
}

// Bold on a tinted background: the highlight's (blue in the platform's theme), or red for a
// changed value that is no number.
bool marked_as_changed(const QLineEdit* field)
{
    return field->property("changed").toBool() && field->font().bold() &&
           background(field) != window_background(field) && field->styleSheet().isEmpty();
}

bool tinted_red(const QLineEdit* field)
{
    const QColor colour = background(field);
    return colour.red() > colour.green() && colour.red() > colour.blue();
}

bool unmarked(const QLineEdit* field)
{
    return !field->property("changed").toBool() && !field->property("invalid").toBool() &&
           !field->property("unusual").toBool() && !field->property("disagreeing").toBool() &&
           !field->font().bold() && background(field) == window_background(field) &&
           field->styleSheet().isEmpty();
}

// A field as drawn: the pixels of its outermost ring but for the rounded corners, where the style
// draws the frame and the focus frame, and those of a strip inside at its left, away from the
// centred text.
struct FieldLook {
    QList<QRgb> frame;
    QList<QRgb> inside;
};

FieldLook look_of(QLineEdit* field)
{
    const QImage image = field->grab().toImage();
    const int ratio = static_cast<int>(image.devicePixelRatio());
    const int corner = 4 * ratio;
    const int width = image.width();
    const int height = image.height();
    FieldLook look;
    for (int x = corner; x < width - corner; ++x)
        look.frame << image.pixel(x, 0) << image.pixel(x, height - 1);
    for (int y = corner; y < height - corner; ++y)
        look.frame << image.pixel(0, y) << image.pixel(width - 1, y);
    for (int x = 6 * ratio; x < 10 * ratio; ++x)
        look.inside << image.pixel(x, height / 2);
    return look;
}

// Where each value field and its label stand in the window.
QList<QRect> field_places(const Program& p)
{
    QList<QRect> places;
    for (FieldId field : all_fields) {
        for (QWidget* widget : {static_cast<QWidget*>(p.field(field_object_name(field))),
                                static_cast<QWidget*>(p.control<QLabel>(label_object_name(field)))})
            places << QRect(widget->mapTo(p.window.get(), QPoint(0, 0)), widget->size());
    }
    return places;
}

// The access keys of the visible entries of a menu (or the menu bar), in their order.
QStringList access_keys(const QList<QAction*>& actions)
{
    QStringList keys;
    for (const QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        keys << QKeySequence::mnemonic(action->text()).toString();
    }
    return keys;
}

// A row for each shipped language, by its number in the Language menu.
void each_language()
{
    QTest::addColumn<int>("language");
    QTest::newRow("German") << german;
    QTest::newRow("English") << english;
}

// The keys that Alt presses in the main window: its menus' and its tabs'.
QStringList window_access_keys(const Program& p)
{
    QStringList keys = access_keys(p.window->menuBar()->actions());
    const auto* tabs = p.control<QTabWidget>("SSTab1");
    for (int i = 0; i < tabs->count(); ++i)
        keys << QKeySequence::mnemonic(tabs->tabText(i)).toString();
    return keys;
}

} // namespace

class TestWindowKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MessageSeam::start_recording(); }
    void cleanup() { MessageSeam::take_recorded(); }

    void every_menu_entry_and_tab_has_its_own_access_key_data();
    void every_menu_entry_and_tab_has_its_own_access_key();
    void access_keys_reach_their_commands_data();
    void access_keys_reach_their_commands();
    void shortcuts_save_and_load();
    void only_ctrl_q_closes_and_asks_first();
    void the_save_question_defaults_to_save();
    void question_buttons_get_access_keys_data();
    void question_buttons_get_access_keys();
    void tab_order_follows_the_pages_data();
    void tab_order_follows_the_pages();
    void changed_fields_are_marked_and_counted_data();
    void changed_fields_are_marked_and_counted();
    void frames_name_the_view();
    void a_changed_field_looks_changed_and_a_focused_one_focused();
    void fields_show_12_characters_whole_data();
    void fields_show_12_characters_whole();
    void a_restored_game_file_is_reported();
    void window_fits_the_screen_data();
    void window_fits_the_screen();
    void an_unused_access_key_types_nothing_data();
    void an_unused_access_key_types_nothing();
    void a_refused_save_goes_to_the_first_field_that_stops_it();
};

void TestWindowKeyboard::every_menu_entry_and_tab_has_its_own_access_key_data()
{
    each_language();
}

void TestWindowKeyboard::every_menu_entry_and_tab_has_its_own_access_key()
{
    QFETCH(int, language);
    Program p(language);
    p.start();
    // The menu bar's keys and the tabs' keys are all pressed with Alt in the same window.
    const QStringList window_keys = window_access_keys(p);
    QCOMPARE(window_keys.size(), 5);
    QVERIFY2(!window_keys.contains(QString()), qPrintable(window_keys.join(',')));
    QCOMPARE(QSet<QString>(window_keys.begin(), window_keys.end()).size(), window_keys.size());

    for (const char* name : {"file_data", "options", "language_cap", "showas"}) {
        const QStringList keys = access_keys(p.control<QMenu>(name)->actions());
        QVERIFY2(!keys.isEmpty(), name);
        QVERIFY2(!keys.contains(QString()),
                 qPrintable(name + QStringLiteral(": ") + keys.join(',')));
        QVERIFY2(QSet<QString>(keys.begin(), keys.end()).size() == keys.size(),
                 qPrintable(name + QStringLiteral(": ") + keys.join(',')));
    }

    // The folder dialog's buttons and labelled boxes are pressed with Alt in that dialog.
    p.trigger("set_gamepath");
    QWidget* dialog = p.window->game_path_dialog();
    QVERIFY(dialog && dialog->isVisible());
    QStringList dialog_keys;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        dialog_keys << QKeySequence::mnemonic(button->text()).toString();
        QVERIFY2(!dialog_keys.last().isEmpty(), qPrintable(button->text()));
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() && !QKeySequence::mnemonic(label->text()).isEmpty())
            dialog_keys << QKeySequence::mnemonic(label->text()).toString();
    }
    QVERIFY2(QSet<QString>(dialog_keys.begin(), dialog_keys.end()).size() == dialog_keys.size(),
             qPrintable(dialog_keys.join(',')));
    dialog->close();

    // Every label names its field for focus and screen readers, without an access key: the
    // immunity labels repeat in four frames.
    for (FieldId field : all_fields) {
        auto* label = p.control<QLabel>(label_object_name(field));
        QCOMPARE(label->buddy(), p.field(field_object_name(field)));
        QVERIFY2(QKeySequence::mnemonic(label->text()).isEmpty(), qPrintable(label->text()));
    }
}

void TestWindowKeyboard::access_keys_reach_their_commands_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("keys"); // the menu, its entry; the options menu, display, percent
    QTest::addColumn<QString>("tab");  // the second tab's key
    QTest::newRow("German") << german << "DS OAP"
                            << "B";
    QTest::newRow("English") << english << "FS ODP"
                             << "M";
}

void TestWindowKeyboard::access_keys_reach_their_commands()
{
    QFETCH(int, language);
    QFETCH(QString, keys);
    QFETCH(QString, tab);
    Program p(language);
    p.start();
    const auto key = [](QChar letter) {
        return static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - 'A'));
    };
    auto* sprint = p.field("textbox_38");
    type_over(sprint, "3");

    // Alt and the menu's key open it; the entry's key saves.
    QTest::keyClick(sprint, key(keys[0]), Qt::AltModifier);
    auto* file = p.control<QMenu>("file_data");
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    QTest::keyClick(file, key(keys[1]));
    QTRY_VERIFY(!file->isVisible());
    QVERIFY(read_bytes(p.actor_path()).contains("\r\nsprint_koef         = 3 "));
    QVERIFY(unmarked(sprint));

    // Options, Display, Percent.
    QTest::keyClick(QApplication::focusWidget(), key(keys[3]), Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), p.control<QMenu>("options"));
    QTest::keyClick(p.control<QMenu>("options"), key(keys[4]));
    QTRY_COMPARE(QApplication::activePopupWidget(), p.control<QMenu>("showas"));
    QTest::keyClick(p.control<QMenu>("showas"), key(keys[5]));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(p.control<QAction>("show_as_percent")->isChecked());
    QCOMPARE(p.field("novice_0")->text(), QStringLiteral("60"));

    // The second tab's key shows it.
    auto* tabs = p.control<QTabWidget>("SSTab1");
    QTest::keyClick(QApplication::focusWidget(), key(tab[0]), Qt::AltModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
}

void TestWindowKeyboard::shortcuts_save_and_load()
{
    Program p;
    p.start();
    auto* walk = p.field("textbox_37");
    QCOMPARE(walk->text(), QStringLiteral("60"));

    type_over(walk, "65");
    QTest::keyClick(walk, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(read_bytes(p.actor_path()).contains("\r\nmax_walk_weight     = 65 "));
    QCOMPARE(p.window->status_text(), QStringLiteral("1 Wert in actor.ltx gespeichert."));

    // F5 and Ctrl+R load again once the edit may be discarded: what another program wrote
    // shows, the edit is gone.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* value;
    } loads[] = {{Qt::Key_F5, Qt::NoModifier, "70"}, {Qt::Key_R, Qt::ControlModifier, "75"}};
    for (const auto& load : loads) {
        QByteArray actor = read_bytes(p.actor_path());
        actor.replace(QByteArray("max_walk_weight     = ") + walk->text().toLatin1(),
                      QByteArray("max_walk_weight     = ") + load.value);
        write_bytes(p.actor_path(), actor);
        type_over(p.field("textbox_38"), "3");
        MessageSeam::answer_next(true);
        QTest::keyClick(p.field("textbox_38"), load.key, load.modifiers);
        const auto told = MessageSeam::take_recorded();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].buttons,
                 (QStringList{QString::fromUtf8("&Änderungen verwerfen"), "&Abbrechen"}));
        QCOMPARE(walk->text(), QLatin1String(load.value));
        QCOMPARE(p.field("textbox_38")->text(), QStringLiteral("2.6"));
        QCOMPARE(p.window->status_text(), QStringLiteral("actor.ltx und system.ltx aus %1 geladen.")
                                              .arg(QDir::toNativeSeparators(p.game.path())));
    }
    QVERIFY(MessageSeam::take_recorded().isEmpty());
}

void TestWindowKeyboard::only_ctrl_q_closes_and_asks_first()
{
    Program p;
    p.start();
    const QByteArray actor = read_bytes(p.actor_path());
    QCOMPARE(p.control<QAction>("end")->shortcuts(),
             QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)});
    type_over(p.field("novice_0"), "0.3");
    const QList<QKeySequence> others = {QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W),
                                        QKeySequence(Qt::CTRL | Qt::Key_F4)};
    for (QAction* action : p.window->findChildren<QAction*>()) {
        for (const QKeySequence& shortcut : action->shortcuts())
            QVERIFY2(!others.contains(shortcut), qPrintable(shortcut.toString()));
    }
    for (const QKeySequence& keys : others) {
        if (!keys.isEmpty())
            QTest::keySequence(QApplication::focusWidget(), keys);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    // Ctrl+Q asks as the close box does; Cancel keeps the window and the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].text,
             QString::fromUtf8("1 geänderter Wert von \"%1\" ist nicht gespeichert.\n\nVor dem "
                               "Beenden speichern?")
                 .arg(p.game.path()));
    QCOMPARE(told[0].buttons,
             (QStringList{"&Speichern", QString::fromUtf8("&Änderungen verwerfen"), "&Abbrechen"}));
    QVERIFY(!p.ended);
    QVERIFY(p.window->isVisible());
    QCOMPARE(p.field("novice_0")->text(), QStringLiteral("0.3"));

    MessageSeam::answer_next(SaveAnswer::discard);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(MessageSeam::take_recorded().size(), 1);
    QVERIFY(p.ended);
    QCOMPARE(read_bytes(p.actor_path()), actor);
}

// The question box itself: Enter takes Save, its default; Escape takes Cancel.
void TestWindowKeyboard::the_save_question_defaults_to_save()
{
    Program p;
    p.start();
    type_over(p.field("novice_0"), "0.3");
    const QByteArray actor = read_bytes(p.actor_path());
    MessageSeam::stop_recording();
    const auto record_again = qScopeGuard([] { MessageSeam::start_recording(); });
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QString shown;
        QTimer::singleShot(0, p.window.get(), [&shown, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->defaultButton()->text() + '|' + box->escapeButton()->text();
            QTest::keyClick(box, key);
        });
        p.trigger("end");
        QCOMPARE(shown, QStringLiteral("&Speichern|&Abbrechen"));
        if (key == Qt::Key_Escape) {
            QVERIFY(!p.ended);
            QCOMPARE(read_bytes(p.actor_path()), actor);
        }
    }
    QVERIFY(p.ended);
    QVERIFY(read_bytes(p.actor_path()).contains("\r\nburn_immunity          = 0.3\r\n"));
}

void TestWindowKeyboard::question_buttons_get_access_keys_data()
{
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("reject");
    QTest::addColumn<QString>("accept_caption");
    QTest::addColumn<QString>("reject_caption");
    QTest::newRow("different first letters") << "Overwrite"
                                             << "Cancel"
                                             << "&Overwrite"
                                             << "&Cancel";
    QTest::newRow("same first letter") << "Save"
                                       << "Skip"
                                       << "&Save"
                                       << "S&kip";
    QTest::newRow("key given, the other avoids it") << "&Keep"
                                                    << "Kill"
                                                    << "&Keep"
                                                    << "K&ill";
    QTest::newRow("a plain ampersand") << "A && B"
                                       << "Abort"
                                       << "&A && B"
                                       << "A&bort";
}

void TestWindowKeyboard::question_buttons_get_access_keys()
{
    QFETCH(QString, accept);
    QFETCH(QString, reject);
    QFETCH(QString, accept_caption);
    QFETCH(QString, reject_caption);
    MessageSeam::answer_next(false);
    QVERIFY(!MessageSeam::ask(nullptr, QStringLiteral("Go on?"), accept, reject));
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].buttons, (QStringList{accept_caption, reject_caption}));
}

void TestWindowKeyboard::tab_order_follows_the_pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("immunities") << 0 << immunity_tab_order();
    QTest::newRow("character") << 1 << character_tab_order();
}

void TestWindowKeyboard::tab_order_follows_the_pages()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    Program p;
    p.start();
    // The first immunity field has the focus from the start.
    QCOMPARE(QApplication::focusWidget(), p.field("novice_0"));
    if (page == 1) {
        p.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
        p.field(order.first())->setFocus(Qt::TabFocusReason);
    }

    // Once round: the fields in order, then at most the tab bar, and back to the first field.
    QStringList forward = focus_walk(Qt::Key_Tab, 60);
    const qsizetype round = forward.indexOf(order.first());
    QVERIFY2(round > 0, qPrintable(forward.join(' ')));
    const QStringList stops = forward.mid(0, round);
    QCOMPARE(stops.mid(0, order.size() - 1), order.mid(1));
    for (const QString& other : stops.mid(order.size() - 1))
        QVERIFY2(qobject_cast<QTabBar*>(p.window->findChild<QWidget*>(other)) || other.isEmpty(),
                 qPrintable(stops.join(' ')));
    // The read-only help and note boxes are no Tab stops.
    for (const char* box : {"Text1", "Text3", "Text27"})
        QVERIFY2(!forward.contains(QLatin1String(box)), box);

    // Shift+Tab goes the same way back.
    p.field(order.last())->setFocus(Qt::TabFocusReason);
    QStringList back = focus_walk(Qt::Key_Backtab, order.size() - 1);
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, order.mid(0, order.size() - 1));
}

void TestWindowKeyboard::changed_fields_are_marked_and_counted_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("three");
    QTest::addColumn<QString>("saved");
    QTest::newRow("German") << german << QString::fromUtf8("1 Wert geändert")
                            << QString::fromUtf8("3 Werte geändert")
                            << "2 Werte in actor.ltx gespeichert.";
    QTest::newRow("English") << english << "1 value changed"
                             << "3 values changed"
                             << "2 values saved to actor.ltx.";
}

void TestWindowKeyboard::changed_fields_are_marked_and_counted()
{
    QFETCH(int, language);
    QFETCH(QString, one);
    QFETCH(QString, three);
    QFETCH(QString, saved);
    Program p(language);
    p.start();
    for (FieldId field : all_fields)
        QVERIFY(unmarked(p.field(field_object_name(field))));
    QCOMPARE(p.changed_count(), QString());

    auto* burn = p.field("novice_0");
    auto* sprint = p.field("textbox_38");
    auto* shock = p.field("zoziruv_2");
    type_over(burn, "0.3");
    QVERIFY(marked_as_changed(burn));
    QVERIFY(!tinted_red(burn));
    QVERIFY(!burn->property("invalid").toBool());
    QCOMPARE(p.changed_count(), one);

    // A changed value that is no number keeps its bold text, and the red tint takes the place
    // of the changed one.
    type_over(sprint, "3");
    type_over(shock, "viel");
    QVERIFY(marked_as_changed(shock));
    QVERIFY(shock->property("invalid").toBool());
    QVERIFY(tinted_red(shock));
    QCOMPARE(p.changed_count(), three);
    type_over(shock, "0.5");
    QVERIFY(!shock->property("invalid").toBool());
    QCOMPARE(background(shock), background(burn));

    // Typed back to what the file holds, a field is no longer changed.
    type_over(sprint, "2.6");
    QVERIFY(unmarked(sprint));
    QCOMPARE(p.changed_count(), QStringLiteral("2") + three.mid(1));

    // A Save makes the saved values the loaded ones; the status text says what was saved.
    p.control<QAction>("save")->trigger();
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(unmarked(burn) && unmarked(shock));
    QCOMPARE(p.changed_count(), QString());
    QCOMPARE(p.window->status_text(), saved);

    // Load drops every edit and every mark.
    type_over(sprint, "3");
    QCOMPARE(p.changed_count(), one);
    MessageSeam::answer_next(true);
    p.control<QAction>("load")->trigger();
    QCOMPARE(MessageSeam::take_recorded().size(), 1);
    QVERIFY(unmarked(sprint));
    QCOMPARE(p.changed_count(), QString());

    // Percent and back: the switch itself changes nothing; an edit in percent stays marked.
    p.control<QAction>("show_as_percent")->trigger();
    for (FieldId field : all_fields)
        QVERIFY(unmarked(p.field(field_object_name(field))));
    QCOMPARE(p.changed_count(), QString());
    auto* strike = p.field("master_1");
    type_over(strike, "50");
    QVERIFY(marked_as_changed(strike));
    QCOMPARE(p.changed_count(), one);
    p.control<QAction>("show_as_multiplicator")->trigger();
    QCOMPARE(strike->text(), QStringLiteral("0.5"));
    QVERIFY(marked_as_changed(strike));
    QCOMPARE(p.changed_count(), one);
    for (FieldId field : all_fields) {
        if (field != FieldId::immunity(3, 1)) // master_1
            QVERIFY(unmarked(p.field(field_object_name(field))));
    }
}

void TestWindowKeyboard::frames_name_the_view()
{
    Program p;
    // Before anything is loaded there is no view to name.
    QCOMPARE(p.control<QGroupBox>("Frame1")->title(), QStringLiteral("Novice"));
    p.start();
    const QStringList captions{"Novice", "Zoziruv", "Veteran", "Master"};
    for (const auto& [item, mark] :
         {std::pair{"show_as_percent", "(%)"}, std::pair{"show_as_multiplicator", "(×)"}}) {
        p.control<QAction>(item)->trigger();
        for (int d = 0; d < 4; ++d)
            QCOMPARE(p.control<QGroupBox>(QStringLiteral("Frame%1").arg(d + 1))->title(),
                     captions[d] + ' ' + QString::fromUtf8(mark));
    }
    // Load keeps the view, and so does the name.
    p.control<QAction>("show_as_percent")->trigger();
    p.control<QAction>("load")->trigger();
    QCOMPARE(p.control<QGroupBox>("Frame4")->title(), QString::fromUtf8("Master (%)"));
}

// The mark and the focus frame are drawn apart: the mark tints the inside and leaves the theme's
// frame alone, the focus changes the frame and not the inside; and marking moves nothing.
void TestWindowKeyboard::a_changed_field_looks_changed_and_a_focused_one_focused()
{
    Program p;
    p.start();
    auto* field = p.field("zoziruv_3");
    auto* other = p.field("veteran_5");
    auto* tabs = p.control<QTabWidget>("SSTab1");
    tabs->setCurrentIndex(1); // the second page is laid out once shown
    QCoreApplication::processEvents();
    const QList<QRect> places = field_places(p);
    tabs->setCurrentIndex(0);

    other->setFocus();
    const FieldLook plain = look_of(field);
    field->setFocus();
    QVERIFY(field->hasFocus());
    const FieldLook focused = look_of(field);
    type_over(field, "0.3");
    QVERIFY(marked_as_changed(field));
    const FieldLook changed_focused = look_of(field);
    other->setFocus();
    const FieldLook changed = look_of(field);

    QVERIFY(focused.frame != plain.frame);
    QCOMPARE(focused.inside, plain.inside);
    QCOMPARE(changed.frame, plain.frame);
    QVERIFY(changed.inside != plain.inside);
    QCOMPARE(changed_focused.frame, focused.frame);
    QCOMPARE(changed_focused.inside, changed.inside);

    // A value that is no number, a changed one in another column and one on the second page: no
    // field or label has moved, and each row still stands level across the four columns.
    type_over(p.field("master_3"), "viel");
    type_over(p.field("novice_8"), "0.25");
    tabs->setCurrentIndex(1);
    type_over(p.field("textbox_36"), "70");
    QCoreApplication::processEvents();
    QVERIFY(tinted_red(p.field("master_3")));
    QVERIFY(marked_as_changed(p.field("textbox_36")));
    QCOMPARE(field_places(p), places);
    for (int row = 0; row < 9; ++row) {
        const int top =
            p.field(QStringLiteral("novice_%1").arg(row))->mapTo(p.window.get(), QPoint(0, 0)).y();
        for (const char* column : {"zoziruv", "veteran", "master"}) {
            auto* level = p.field(QStringLiteral("%1_%2").arg(QLatin1String(column)).arg(row));
            QCOMPARE(level->mapTo(p.window.get(), QPoint(0, 0)).y(), top);
        }
    }
}

void TestWindowKeyboard::fields_show_12_characters_whole_data()
{
    QTest::addColumn<int>("points");       // 0: the platform's font
    QTest::addColumn<bool>("while_shown"); // the font changes after the window is shown
    QTest::newRow("platform font") << 0 << false;
    QTest::newRow("14 pt") << 14 << false;
    QTest::newRow("20 pt") << 20 << false;
    QTest::newRow("14 pt, set while shown") << 14 << true;
    QTest::newRow("6 pt, set while shown") << 6 << true;
}

void TestWindowKeyboard::fields_show_12_characters_whole()
{
    QFETCH(int, points);
    QFETCH(bool, while_shown);
    struct FontKept {
        QFont font = QApplication::font();
        ~FontKept() { QApplication::setFont(font); }
    } kept;
    QFont font = kept.font;
    if (points > 0)
        font.setPointSize(points);
    if (!while_shown)
        QApplication::setFont(font);
    Program p;
    p.start();
    type_over(p.field("master_8"), "0.1"); // a changed field's font follows as well
    if (while_shown) {
        QApplication::setFont(font);
        QCoreApplication::processEvents();
    }
    QCOMPARE(p.field("master_8")->font().pointSize(), font.pointSize());
    QCOMPARE(p.field("novice_0")->font().pointSize(), font.pointSize());
    for (const char* name : {"novice_0", "master_8", "textbox_36", "textbox_49", "textbox_56"}) {
        auto* field = p.field(name);
        // A drain must not look like a gain: the sign stays in view.
        type_over(field, "-0.0025");
        QVERIFY2(shows_whole(field), name);
        const QString longest = QStringLiteral("-0.") + QString(7, '0') + QStringLiteral("25");
        QCOMPARE(longest.size(), MainWindow::shown_characters);
        type_over(field, longest);
        QVERIFY(field->font().bold());
        QVERIFY2(shows_whole(field), name);
        QVERIFY2(!field->toolTip().contains(longest), qPrintable(field->toolTip()));
        // A longer text scrolls, and the tooltip shows it whole.
        const QString longer = QStringLiteral("-0.0000000000000000000000000025");
        type_over(field, longer);
        QVERIFY2(!shows_whole(field), name);
        QVERIFY2(field->toolTip().contains(longer), qPrintable(field->toolTip()));
    }
}

void TestWindowKeyboard::a_restored_game_file_is_reported()
{
    Program p;
    QFile::remove(p.actor_path());
    p.start();
    const QString copy = p.folder.path() + "/default_files/actor.ltx.default";
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].icon, MessageIcon::information);
    for (const QString& part : {p.actor_path(), copy})
        QVERIFY2(told[0].text.contains(QDir::toNativeSeparators(part)), qPrintable(told[0].text));
    QVERIFY2(p.window->status_text().contains(QDir::toNativeSeparators(copy)),
             qPrintable(p.window->status_text()));
    QVERIFY2(p.window->status_text().contains("wiederhergestellt"),
             qPrintable(p.window->status_text()));
    QCOMPARE(p.field("novice_0")->text(), QStringLiteral("0.5")); // the default copy's value

    // The same on Load, for a file that went missing meanwhile.
    QFile::remove(p.system_path());
    p.control<QAction>("load")->trigger();
    const auto again = MessageSeam::take_recorded();
    QCOMPARE(again.size(), 1);
    QVERIFY2(again[0].text.contains("system.ltx.default"), qPrintable(again[0].text));
    QVERIFY2(!again[0].text.contains("actor.ltx"), qPrintable(again[0].text));
    QVERIFY2(p.window->status_text().contains("system.ltx.default"),
             qPrintable(p.window->status_text()));
}

void TestWindowKeyboard::window_fits_the_screen_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("switched_to"); // -1: no switch
    QTest::newRow("German") << german << -1;
    QTest::newRow("English") << english << -1;
    QTest::newRow("English, then German") << english << german;
    QTest::newRow("German, then English") << german << english;
}

// Run on the offscreen platform's own screen, and by further CTest entries on screens of
// 1024 x 768, of 1280 x 800 at 125 % and 150 % and of 1920 x 1080 at 100 % and 200 %, which
// FERROWIN_TEST_SCREEN names as the size in logical pixels that the test must find, so that a
// screen setting that did not take is seen.
void TestWindowKeyboard::window_fits_the_screen()
{
    QFETCH(int, language);
    QFETCH(int, switched_to);
    Program p(language);
    p.start();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    if (switched_to >= 0) {
        p.trigger(qPrintable(QStringLiteral("language_%1").arg(switched_to)));
        QVERIFY(p.control<QAction>(QStringLiteral("language_%1").arg(switched_to))->isChecked());
        QCoreApplication::processEvents();
    }
    const QScreen* screen = p.window->screen();
    QVERIFY(screen);
    const QByteArray expected = qgetenv("FERROWIN_TEST_SCREEN");
    if (!expected.isEmpty()) {
        const QSize size = screen->geometry().size();
        QCOMPARE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                 QString::fromLatin1(expected));
    }
    // At a scale such as 125 % a logical pixel is 1.25 device pixels, and a frame that fills the
    // screen exactly may be rounded up by one.
    const QRect available = screen->availableGeometry().adjusted(-1, -1, 1, 1);
    QVERIFY2(available.contains(p.window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(p.window->frameGeometry().x())
                            .arg(p.window->frameGeometry().y())
                            .arg(p.window->frameGeometry().width())
                            .arg(p.window->frameGeometry().height())));
    // Resizable and maximisable.
    QCOMPARE(p.window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(p.window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // The menu bar and the status bar are wholly on screen.
    for (QWidget* bar : {static_cast<QWidget*>(p.window->menuBar()),
                         static_cast<QWidget*>(p.window->statusBar())}) {
        QVERIFY(bar->isVisible());
        const QRect global(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        QVERIFY2(available.contains(global), bar->metaObject()->className());
    }
    QVERIFY(p.control<QLabel>("changed_count")->isVisible());

    // A long status text beside the count of changed values: shown whole where there is room,
    // else cut with "…", never by the count; its tooltip holds it whole.
    type_over(p.field("textbox_38"), "3.5");
    const QString exported = p.folder.path() + '/' + QString(120, 'v') + "/values.ltx";
    QVERIFY(QDir().mkpath(QFileInfo(exported).path()));
    ValuesFileDialog::answer_next(exported);
    p.trigger("export_values");
    QCoreApplication::processEvents();
    auto* status = p.control<QLabel>("status_text");
    auto* count = p.control<QLabel>("changed_count");
    const QString whole = p.window->status_text();
    QVERIFY2(whole.contains(QDir::toNativeSeparators(exported)), qPrintable(whole));
    QCOMPARE(status->toolTip(), whole);
    const bool fits =
        status->fontMetrics().horizontalAdvance(whole) <= status->contentsRect().width();
    QVERIFY2(fits ? status->text() == whole
                  : status->text().contains(QChar(0x2026)) && status->text().size() < whole.size(),
             qPrintable(status->text()));
    QVERIFY2(status->fontMetrics().horizontalAdvance(status->text()) <=
                 status->contentsRect().width(),
             qPrintable(status->text()));
    QVERIFY(!count->text().isEmpty());
    QVERIFY(count->fontMetrics().horizontalAdvance(count->text()) <= count->width());
    QVERIFY(status->geometry().right() < count->geometry().left());

    // The tabs stay in view as well. Each page shows its columns side by side, never scrolling
    // sideways: every field and the help box stand whole within the page's width. Every field
    // can be reached, as the Tab key scrolls the one it reaches into view on its page.
    auto* tabs = p.control<QTabWidget>("SSTab1");
    const QRect tab_bar(tabs->tabBar()->mapToGlobal(QPoint(0, 0)), tabs->tabBar()->size());
    QVERIFY(available.contains(tab_bar));
    for (int page = 0; page < 2; ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents(); // the page is laid out, as before any key press
        auto* area = qobject_cast<QScrollArea*>(tabs->widget(page));
        QVERIFY(area);
        const QStringList order = page == 0 ? immunity_tab_order() : character_tab_order();
        // The offscreen platform's own screen, 800 pixels wide, is narrower than any of those.
        // Under Wine the offscreen platform sets the same fonts about 3 % wider than on Linux, so
        // that 1280x800 at 150 % misses by a few pixels there; the widths are checked on Linux.
#ifdef Q_OS_WIN
        const bool widths_checked = false;
#else
        const bool widths_checked = !expected.isEmpty();
#endif
        const QStringList boxes =
            widths_checked ? order + QStringList{page == 0 ? "Text1" : "Text3"} : QStringList();
        if (!boxes.isEmpty())
            QVERIFY2(!area->horizontalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("page %1: %2 wide, the page needs %3")
                                    .arg(page)
                                    .arg(area->viewport()->width())
                                    .arg(area->widget()->minimumSizeHint().width())));
        for (const QString& name : boxes) {
            auto* box = p.control<QWidget>(name);
            const int left = box->mapTo(area->viewport(), QPoint(0, 0)).x();
            QVERIFY2(left >= 0 && left + box->width() <= area->viewport()->width(),
                     qPrintable(QStringLiteral("%1 from %2 to %3 in %4")
                                    .arg(name)
                                    .arg(left)
                                    .arg(left + box->width())
                                    .arg(area->viewport()->width())));
        }
        p.field(order.first())->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QLineEdit* field = p.field(order[i]);
            QCOMPARE(QApplication::focusWidget(), field);
            const QRect shown(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
            QVERIFY2(area->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                    .arg(order[i])
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(area->viewport()->width())
                                    .arg(area->viewport()->height())));
        }
    }

    // The folder dialog fits as well, its buttons included.
    p.control<QAction>("set_gamepath")->trigger();
    GamePathDialog* dialog = p.window->game_path_dialog();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    QVERIFY2(available.contains(dialog->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(dialog->frameGeometry().x())
                            .arg(dialog->frameGeometry().y())
                            .arg(dialog->frameGeometry().width())
                            .arg(dialog->frameGeometry().height())));
    for (const char* button : {"command1", "Command2"}) {
        auto* shown = dialog->findChild<QWidget*>(QLatin1String(button));
        QVERIFY(shown && shown->isVisible());
        QVERIFY(available.contains(QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size())));
    }
}

void TestWindowKeyboard::an_unused_access_key_types_nothing_data()
{
    each_language();
}

// Alt with a letter that no menu and no tab of the language uses (Alt+W in English, whose tabs
// have R and M) types nothing into the field, as it does nothing else.
void TestWindowKeyboard::an_unused_access_key_types_nothing()
{
    QFETCH(int, language);
    Program p(language);
    p.start();
    const QStringList used = window_access_keys(p);
    QLineEdit* field = p.field("novice_0");
    const QString before = field->text();
    int tried = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (used.contains(QStringLiteral("Alt+%1").arg(QLatin1Char(letter))))
            continue;
        ++tried;
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClick(field, static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        QVERIFY2(
            field->text() == before,
            qPrintable(
                QStringLiteral("Alt+%1 typed: %2").arg(QLatin1Char(letter)).arg(field->text())));
    }
    QVERIFY(tried > 0);
    QCOMPARE(p.changed_count(), QString());
    QCOMPARE(p.control<QTabWidget>("SSTab1")->currentIndex(), 0);
}

// A Save refused for a field that is no number puts the focus on the first such field in the Tab
// order, on its tab, with its text selected, for the user to type over.
void TestWindowKeyboard::a_refused_save_goes_to_the_first_field_that_stops_it()
{
    Program p;
    p.start();
    const QStringList refused{"textbox_40", "textbox_49"}; // in the order of their numbers
    for (const QString& name : refused)
        type_over(p.field(name), "x");
    p.field("novice_3")->setFocus();
    QTest::keyClick(p.field("novice_3"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(MessageSeam::take_recorded().size(), 1);
    QString first;
    for (const QString& name : immunity_tab_order() + character_tab_order()) {
        if (refused.contains(name)) {
            first = name;
            break;
        }
    }
    auto* tabs = p.control<QTabWidget>("SSTab1");
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), p.field(first));
    QCOMPARE(p.field(first)->selectedText(), QStringLiteral("x"));
    // Typing mends it.
    QTest::keyClicks(p.field(first), "2");
    QCOMPARE(p.field(first)->text(), QStringLiteral("2"));
}

QTEST_MAIN(TestWindowKeyboard)
#include "test_window_keyboard.moc"
