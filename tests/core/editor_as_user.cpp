// Runs the editor in a process of its own, so that a test can run a Save as an unprivileged user:
// root may replace files that the user may not. Starts the editor on the program folder (whose
// conf names the game folder), types the given texts into their fields, saves, and prints one
// line per message ("message: ..."), the last status text ("status: ..."), the number of changed
// fields ("changed: N") and the texts of the typed fields ("field name=text").
//
//   editor_as_user <program folder> name=text...
//
// Or, as another Ferrowin window saving into a game folder: takes the folder's lock, prints
// "locked", and when a line comes in ends as if killed, without releasing it.
//
//   editor_as_user --hold-lock <user data folder> <game folder>
//
// Or a Save killed right before its `n`-th file replacement (its backup's files and the game files
// counted together, from 1): the process ends there with exit code 3, as if killed.
//
//   editor_as_user --killed-at <n> <program folder> name=text...
//
// Or, instead of a Save, a restore of the newest backup, reported as a Save is:
//
//   editor_as_user --restore <program folder>

#include "editor_setup.h"
#include "support/failing_file.h"

#include <QCoreApplication>

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

void print(const QString& line)
{
    QString flat = line;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\n", flat.toUtf8().constData());
}

int replacements = 0;
bool saving = false; // replacements are counted from the Save on

class KilledAt : public ForwardingFile {
public:
    explicit KilledAt(int at)
        : at_(at)
    {
    }
    Outcome commit() override
    {
        if (saving && ++replacements == at_)
            ::_exit(3);
        return file_->commit();
    }

private:
    int at_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: editor_as_user <program folder> name=text...\n");
        return 2;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--hold-lock")) {
        const GameFileStore store({}, args[1]);
        Result<GameFileStore::FolderLock> lock = store.lock_folder(args[2], 0);
        print(lock && lock.value() ? QStringLiteral("locked") : QStringLiteral("not locked"));
        std::fflush(stdout);
        QTextStream(stdin).readLine();
        ::_exit(0);
    }
    int killed_at = 0;
    QStringList rest = args;
    if (args.size() > 2 && args[0] == QLatin1String("--killed-at")) {
        killed_at = args[1].toInt();
        rest = args.mid(2);
    }
    const bool restore = rest.size() > 1 && rest[0] == QLatin1String("--restore");
    if (restore)
        rest = rest.mid(1);
    const QString program = rest[0];
    FakeWindow window;
    Editor editor({program, program + "/user-config", program + "/user-data"}, window,
                  killed_at > 0 ? ReplacementFactory(
                                      [killed_at] { return std::make_unique<KilledAt>(killed_at); })
                                : ReplacementFactory(make_save_file));
    editor.start_up();
    QStringList names;
    for (const QString& arg : rest.mid(1)) {
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        const QString text = arg.section(QLatin1Char('='), 1);
        window.set_field(name, text);
        editor.field_edited(field_named(name), text);
        names << name;
    }
    saving = true;
    if (restore) {
        editor.restore_backup();
        editor.restore_chosen_backup(0);
    } else {
        editor.save();
    }
    for (const QString& message : window.messages)
        print("message: " + message);
    print("status: " + window.status());
    print(QStringLiteral("changed: %1").arg(editor.changed_count()));
    for (const QString& name : names)
        print("field " + name + "=" + window.field(name));
    return 0;
}
