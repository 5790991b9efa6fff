// Runs one operation of the game file store in a process of its own, so that a test can run it
// as an unprivileged user: root may write where the user may not. Prints "ok" or "failed" on the
// first line and what the store reported after it, one fact per line ("label: value"; a label
// that holds several paths comes once per path):
//
//   save, done:          saved, owner not kept
//   save, not done:      path, reason, unchanged, put back, left new and left new reason (in pairs)
//   load, done:          path, restored from (when the file was restored)
//   anything else:       message
//
//   store_as_user save <game folder> <new actor file> <new system file>
//   store_as_user load <default folder> <game folder> <file name>
//   store_as_user interrupted-save <note folder> <game folder>
//
// An interrupted save is what a Save killed halfway leaves on a file system without unnamed
// temporary files: its note, and a named temporary file beside actor.ltx ("actor.ltx.a1B2c3"). The
// process ends as if killed right after the temporary files were written.
//
// A save puts the bytes of the two new files in place of the game files. As the editor does, it
// reads the game files first, so that a file replaced before a later one fails is put back.

#include "store/game_files.h"
#include "support/failing_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace ferrowin;

namespace {

void print_line(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

void print_fact(const char* label, const QString& value)
{
    print_line(QLatin1String(label) + QStringLiteral(": ") + value);
}

void print_facts(const char* label, const QStringList& values)
{
    for (const QString& value : values)
        print_fact(label, value);
}

void print_failure(const QStringList& messages)
{
    print_line(QStringLiteral("failed"));
    for (const QString& message : messages) {
        if (!message.isEmpty())
            print_fact("message", message);
    }
}

Result<QByteArray> bytes_from(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{
            .code = FailureCode::cannot_read, .path = path, .reason = file.errorString()};
    return file.readAll();
}

std::optional<GameFile> game_file_named(const QString& name)
{
    for (GameFile file : edited_files) {
        if (file_name(file) == name)
            return file;
    }
    return std::nullopt;
}

// A named temporary file, as QSaveFile makes one where the file system has no unnamed ones; the
// process ends when it would be renamed.
class KilledAtCommit : public test::NamedTemporaryFile {
public:
    Outcome commit() override
    {
        print_line(QStringLiteral("interrupted"));
        print_line(file_.fileName());
        std::fflush(stdout);
        ::_exit(0);
    }
};

int save(const QString& game_folder, const QString& actor_path, const QString& system_path)
{
    const Result<QByteArray> actor = bytes_from(actor_path);
    const Result<QByteArray> system = bytes_from(system_path);
    if (!actor || !system) {
        print_failure({actor ? QString() : describe(actor.error()),
                       system ? QString() : describe(system.error())});
        return 2;
    }
    const GameFileStore store({});
    const Result<LineArray> actor_before = store.read_game_file(game_folder, GameFile::actor);
    const Result<LineArray> system_before = store.read_game_file(game_folder, GameFile::system);
    if (!actor_before || !system_before) {
        print_failure({actor_before ? QString() : describe(actor_before.error()),
                       system_before ? QString() : describe(system_before.error())});
        return 0;
    }
    const Result<SavedFiles, WriteFailure> saved = store.save_game_files(
        game_folder, {{GameFile::actor, actor.value(), actor_before->bytes()},
                      {GameFile::system, system.value(), system_before->bytes()}});
    if (saved) {
        print_line(QStringLiteral("ok"));
        print_facts("saved", saved->paths);
        print_facts("owner not kept", saved->owner_not_kept);
        return 0;
    }
    const WriteFailure& failure = saved.error();
    print_line(QStringLiteral("failed"));
    print_fact("path", failure.failure.path);
    print_fact("reason", describe_reason(failure.failure));
    print_facts("unchanged", failure.unchanged);
    print_facts("put back", failure.put_back);
    for (const Failure& left : failure.left_new) {
        print_fact("left new", left.path);
        print_fact("left new reason", describe_reason(left));
    }
    return 0;
}

int load(const QString& default_folder, const QString& game_folder, const QString& name)
{
    const std::optional<GameFile> file = game_file_named(name);
    if (!file) {
        print_failure({QStringLiteral("No game file is named %1.").arg(name)});
        return 2;
    }
    const GameFileStore store({default_folder});
    const Result<LoadedFile> loaded = store.load_game_file(game_folder, *file);
    if (!loaded) {
        print_failure({describe(loaded.error())});
        return 0;
    }
    print_line(QStringLiteral("ok"));
    print_fact("path", loaded->path);
    if (!loaded->restored_from.isEmpty())
        print_fact("restored from", loaded->restored_from);
    return 0;
}

int interrupted_save(const QString& note_folder, const QString& game_folder)
{
    const GameFileStore store({}, note_folder, [] { return std::make_unique<KilledAtCommit>(); });
    const Result<LineArray> actor = store.read_game_file(game_folder, GameFile::actor);
    if (!actor) {
        print_failure({describe(actor.error())});
        return 0;
    }
    // Only reached when the save did not get as far as renaming.
    const Result<SavedFiles, WriteFailure> saved = store.save_game_files(
        game_folder, {{GameFile::actor, actor->bytes() + "; changed\r\n", actor->bytes()}});
    if (saved) {
        print_line(QStringLiteral("ok"));
    } else {
        print_line(QStringLiteral("failed"));
        print_fact("path", saved.error().failure.path);
        print_fact("reason", describe_reason(saved.error().failure));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("save"))
        return save(args[1], args[2], args[3]);
    if (args.size() == 4 && args[0] == QLatin1String("load"))
        return load(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("interrupted-save"))
        return interrupted_save(args[1], args[2]);
    std::fprintf(stderr, "usage: store_as_user save|load|interrupted-save ...\n");
    return 2;
}
