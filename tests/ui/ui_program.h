#pragma once

#include "support/test_files.h"
#include "ui/field_names.h"
#include "ui/game_path_dialog.h"
#include "ui/main_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace ferrowin::test {

// The program as a user starts it: its own folder with the shipped language files and the demo
// default copies, the demo game in a folder of its own, and a conf naming that game and the
// language by its number in the Language menu (no conf at all: the first start). Ending the
// program is recorded instead of quitting the test.
struct UiProgram {
    QTemporaryDir folder;
    QTemporaryDir game;
    std::unique_ptr<MainWindow> window;
    bool ended = false;

    explicit UiProgram(std::optional<int> language = 0)
    {
        copy_languages(folder.path());
        copy_default_files(folder.path());
        copy_demo_game(game.path());
        if (language) {
            const QByteArray number = QByteArray::number(*language);
            write_bytes(folder.path() + "/conf", crlf({"{general options}", "[game_folder]",
                                                       game.path().toLocal8Bit().constData(),
                                                       "[language]", number.constData()}));
        }
        make_window();
    }
    // The program ended and started again by the same user: a new window on the same folders.
    void restart()
    {
        window.reset();
        make_window();
        start();
    }
    // Starts the program and makes its window the active one, as the user's click would, so that
    // key presses reach its shortcuts.
    void start()
    {
        window->start();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // A control of the window or of its folder dialog, or null.
    template <typename T> T* find(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found && window->game_path_dialog())
            found = window->game_path_dialog()->findChild<T*>(name);
        return found;
    }
    // A control the test goes on to use: a missing one stops the test with its name, rather
    // than with a crash somewhere inside.
    template <typename T> T* control(const QString& name) const
    {
        T* found = find<T>(name);
        if (!found)
            qFatal("the window has no control named %s", qPrintable(name));
        return found;
    }
    QLineEdit* field(const QString& name) const { return control<QLineEdit>(name); }
    QString text(const QString& name) const { return field(name)->text(); }
    void trigger(const char* action) const { control<QAction>(QLatin1String(action))->trigger(); }
    QString actor_path() const { return game.path() + "/gamedata/config/creatures/actor.ltx"; }
    QString system_path() const { return game.path() + "/gamedata/config/system.ltx"; }
    QString changed_count() const { return control<QLabel>("changed_count")->text(); }
    QString user_config() const { return folder.path() + "/user-config"; }

private:
    void make_window()
    {
        window = std::make_unique<MainWindow>(
            EditorFolders{folder.path(), user_config(), folder.path() + "/user-data"});
        window->editor().set_ui_languages(test_ui_languages());
        window->end_hook = [this] {
            ended = true;
        };
    }
};

// Types `text` over the whole of a field's text, as a user does after selecting it.
inline void type_over(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

} // namespace ferrowin::test
