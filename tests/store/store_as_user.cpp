// Runs one operation of the game file store in a process of its own, so that a test can run it
// as an unprivileged user: root may write where the user may not. Prints "ok" or "failed" on the
// first line and the status texts or the message on the lines after it.
//
//   store_as_user save <game folder> <new actor file> <new system file>
//   store_as_user load <default folder> <game folder> <file name> <subfolder>
//   store_as_user interrupted-save <note folder> <game folder>
//
// An interrupted save is what a Save killed halfway leaves on a file system without unnamed
// temporary files: its note, and a named temporary file beside actor.ltx ("actor.ltx.a1B2c3"). The
// process ends as if killed right after the temporary files were written.
//
// A save puts the bytes of the two new files in place of the game files. As the editor does, it
// reads the game files first, so that a file replaced before a later one fails is put back.

#include "store/game_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace ferrowin;

namespace {

const StatusTexts texts{"Created: ", "Loaded: ", "Saved: ", "Default: "};

void print(bool ok, const QStringList& lines)
{
    std::printf("%s\n", ok ? "ok" : "failed");
    for (const QString& line : lines)
        std::printf("%s\n", line.toUtf8().constData());
}

Result<QByteArray> bytes_from(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read %1").arg(path)};
    return file.readAll();
}

// A temporary file with a name, as QSaveFile makes one where the file system has no unnamed
// ones; the process ends when it would be renamed.
class NamedTemporaryFile : public ReplacementFile {
public:
    bool open(const QString& path) override
    {
        file_.setFileTemplate(path + QStringLiteral(".XXXXXX"));
        file_.setAutoRemove(false);
        return file_.open();
    }
    bool write(QByteArrayView bytes) override
    {
        return file_.write(bytes.data(), bytes.size()) == bytes.size() && file_.flush();
    }
    bool commit() override
    {
        std::printf("interrupted\n%s\n", qPrintable(file_.fileName()));
        std::fflush(stdout);
        ::_exit(0);
    }
    void cancel() override {}
    QString error() const override { return file_.errorString(); }
    int handle() const override { return file_.handle(); }

private:
    QTemporaryFile file_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("save")) {
        const Result<QByteArray> actor = bytes_from(args[2]);
        const Result<QByteArray> system = bytes_from(args[3]);
        if (!actor || !system) {
            print(false, {actor ? QString() : actor.error(), system ? QString() : system.error()});
            return 2;
        }
        const GameFileStore store({});
        const QString actor_name = QLatin1String(actor_file.file_name);
        const QString actor_subfolder = QLatin1String(actor_file.subfolder);
        const QString system_name = QLatin1String(system_file.file_name);
        const QString system_subfolder = QLatin1String(system_file.subfolder);
        const Result<LineArray> actor_before =
            store.read_game_file(args[1], actor_name, actor_subfolder);
        const Result<LineArray> system_before =
            store.read_game_file(args[1], system_name, system_subfolder);
        if (!actor_before || !system_before) {
            print(false, {actor_before ? QString() : actor_before.error(),
                          system_before ? QString() : system_before.error()});
            return 0;
        }
        const SaveReport report = store.save_game_files(
            args[1],
            {{actor_name, actor_subfolder, actor.value(), actor_before->bytes()},
             {system_name, system_subfolder, system.value(), system_before->bytes()}},
            texts);
        QStringList out{report.ok ? report.status_text : report.message};
        if (!report.owner_not_kept.isEmpty())
            out << QStringLiteral("owner not kept: ") + report.owner_not_kept.join(QLatin1Char(' '));
        print(report.ok, out);
        return 0;
    }
    if (args.size() == 5 && args[0] == QLatin1String("load")) {
        const GameFileStore store({args[1]});
        const Result<LoadedFile> loaded = store.load_game_file(args[2], args[3], args[4], texts);
        print(loaded.ok(), loaded ? loaded->status_texts : QStringList{loaded.error()});
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("interrupted-save")) {
        const GameFileStore store({}, args[1], [] { return std::make_unique<NamedTemporaryFile>(); });
        const Result<LineArray> actor = store.read_game_file(args[2], QLatin1String(actor_file.file_name),
                                                             QLatin1String(actor_file.subfolder));
        if (!actor) {
            print(false, {actor.error()});
            return 0;
        }
        const SaveReport report = store.save_game_files(
            args[2],
            {{QLatin1String(actor_file.file_name), QLatin1String(actor_file.subfolder),
              actor->bytes() + "; changed\r\n", actor->bytes()}},
            texts);
        print(report.ok, {report.message}); // only when the save did not get as far as renaming
        return 0;
    }
    std::fprintf(stderr, "usage: store_as_user save|load|interrupted-save ...\n");
    return 2;
}
