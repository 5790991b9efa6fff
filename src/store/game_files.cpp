#include "store/game_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace ferrowin {

namespace {

QString default_copy_name(const QString& file_name)
{
    return file_name + QStringLiteral(".default");
}

Result<LoadedFile> read_lines(const QString& path)
{
    Result<QByteArray> bytes = read_whole_file(path);
    if (!bytes)
        return Failure{bytes.error()};
    Result<LineArray> lines = LineArray::from_bytes(std::move(bytes).value(), path);
    if (!lines)
        return Failure{lines.error()};
    return LoadedFile{std::move(lines).value(), {}};
}

QString missing_copy_message(const QString& target, const QString& source)
{
    return QStringLiteral("\"%1\" is missing, and so is its default copy \"%2\"; nothing was "
                          "restored.")
        .arg(target, source);
}

} // namespace

QString game_file_path(const QString& game_folder, const QString& subfolder, const QString& file_name)
{
    return native_path(game_folder + subfolder + file_name);
}

// ---- GameLines ----

LineArray* GameLines::array(QAnyStringView selector)
{
    if (selector == QLatin1String(actor_file.selector))
        return &actor_;
    if (selector == QLatin1String(system_file.selector))
        return &system_;
    if (selector == QLatin1String(fsgame_file.selector))
        return &fsgame_;
    return nullptr;
}

const LineArray* GameLines::array(QAnyStringView selector) const
{
    return const_cast<GameLines*>(this)->array(selector);
}

LineArray* GameLines::array_for_file(QAnyStringView file_name)
{
    for (const GameFileKind& kind : game_file_kinds) {
        if (file_name == QLatin1String(kind.file_name))
            return array(QLatin1String(kind.selector));
    }
    return nullptr;
}

bool GameLines::is_loaded(QAnyStringView selector) const
{
    if (selector == QLatin1String(actor_file.selector))
        return actor_loaded_;
    if (selector == QLatin1String(system_file.selector))
        return system_loaded_;
    if (selector == QLatin1String(fsgame_file.selector))
        return fsgame_loaded_;
    return false;
}

void GameLines::set(QAnyStringView selector, LineArray lines)
{
    LineArray* target = array(selector);
    if (!target)
        return;
    *target = std::move(lines);
    if (selector == QLatin1String(actor_file.selector))
        actor_loaded_ = true;
    else if (selector == QLatin1String(system_file.selector))
        system_loaded_ = true;
    else
        fsgame_loaded_ = true;
}

// ---- GameFileStore ----

GameFileStore::GameFileStore(QStringList default_folders)
    : default_folders_(std::move(default_folders))
{
}

QString GameFileStore::default_copy_path(const QString& file_name) const
{
    for (const QString& folder : default_folders_) {
        const QString path = native_path(folder + default_copy_name(file_name));
        if (QFileInfo(path).isFile())
            return path;
    }
    return default_folders_.isEmpty() ? default_copy_name(file_name)
                                      : native_path(default_folders_.first() + default_copy_name(file_name));
}

Result<LoadedFile> GameFileStore::load_game_file(const QString& game_folder, const QString& file_name,
                                                 const QString& subfolder,
                                                 const StatusTexts& texts) const
{
    QStringList shown;
    QString path = game_file_path(game_folder, subfolder, file_name);
    if (!path_exists(path)) {
        Result<QString> restored = restore_game_file(game_folder, file_name, subfolder, texts);
        if (!restored)
            return Failure{restored.error()};
        shown << restored.value();
        path = game_file_path(game_folder, subfolder, file_name);
    }
    Result<LoadedFile> loaded = read_lines(path);
    if (!loaded) {
        if (!shown.isEmpty())
            return Failure{loaded.error() + QStringLiteral(" (It had just been restored from its default copy.)")};
        return loaded;
    }
    shown << path + QLatin1Char(' ') + texts.loaded;
    loaded->status_texts = shown;
    return loaded;
}

Outcome GameFileStore::check_game_file(const QString& game_folder, const QString& file_name,
                                       const QString& subfolder) const
{
    const QString target = game_file_path(game_folder, subfolder, file_name);
    if (path_exists(target))
        return {};
    const QString source = default_copy_path(file_name);
    if (!QFileInfo(source).isFile())
        return Failure{missing_copy_message(target, source)};
    return {};
}

Result<QString> GameFileStore::restore_game_file(const QString& game_folder, const QString& file_name,
                                                 const QString& subfolder,
                                                 const StatusTexts& texts) const
{
    const QString source = default_copy_path(file_name);
    const QString target = game_file_path(game_folder, subfolder, file_name);
    if (!QFileInfo(source).isFile())
        return Failure{missing_copy_message(target, source)};
    // Read the copy first: a default copy that cannot be read must not leave folders behind.
    Result<QByteArray> bytes = read_whole_file(source);
    if (!bytes)
        return Failure{QStringLiteral("\"%1\" is missing and cannot be restored: %2")
                           .arg(target, bytes.error())};

    for (const char* sub : game_subfolders) {
        const QString folder = native_path(game_folder + QLatin1String(sub));
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkdir(folder)) {
            // Without the trailing separator: "gamedata/" names nothing when "gamedata" is a file.
            const QString plain = QDir::cleanPath(folder);
            const QString parent = QFileInfo(plain).absolutePath();
            const QString reason = !QFileInfo(parent).isDir()
                                       ? QStringLiteral("\"%1\" does not exist or is no folder").arg(parent)
                                   : path_exists(plain) ? QStringLiteral("a file of that name is in the way")
                                                        : QStringLiteral("permission denied or the disk is read-only");
            return Failure{QStringLiteral("\"%1\" is missing and cannot be restored: the folder "
                                          "\"%2\" cannot be created (%3).")
                               .arg(target, folder, reason)};
        }
    }
    const QString written = game_file_path(game_folder, subfolder, file_name);
    Outcome copied = write_file_atomically(written, bytes.value());
    if (!copied)
        return Failure{QStringLiteral("\"%1\" is missing and cannot be restored from \"%2\": %3")
                           .arg(written, source, copied.error())};
    return written + texts.created;
}

Result<LoadedFile> GameFileStore::load_default_file(const QString& file_name, const QString& subfolder,
                                                    const StatusTexts& texts) const
{
    Q_UNUSED(subfolder);
    const QString source = default_copy_path(file_name);
    if (!QFileInfo(source).isFile())
        return Failure{QStringLiteral("The default copy \"%1\" is missing.").arg(source)};
    Result<LoadedFile> loaded = read_lines(source);
    if (!loaded)
        return loaded;
    loaded->status_texts = QStringList{texts.default_values};
    return loaded;
}

Result<LineArray> GameFileStore::read_game_file(const QString& game_folder, const QString& file_name,
                                               const QString& subfolder) const
{
    const QString path = game_file_path(game_folder, subfolder, file_name);
    if (!path_exists(path))
        return Failure{QStringLiteral("\"%1\" no longer exists.").arg(path)};
    Result<LoadedFile> loaded = read_lines(path);
    if (!loaded)
        return Failure{loaded.error()};
    return std::move(loaded->lines);
}

SaveReport GameFileStore::save_game_files(const QString& game_folder, const std::vector<FileToSave>& files,
                                          const StatusTexts& texts) const
{
    SaveReport report;
    struct Pending {
        const FileToSave* source;
        QString path;
        std::unique_ptr<QSaveFile> file;
    };
    std::vector<Pending> pending;
    QStringList names;
    for (const FileToSave& file : files)
        names << file.file_name;
    const QString unchanged = names.join(QStringLiteral(" and ")) +
                              (names.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                              QStringLiteral(" unchanged on disk.");
    auto nothing_saved = [&](const QString& reason) {
        report.message = QStringLiteral("Nothing was saved: %1 %2").arg(reason, unchanged);
        return report;
    };
    auto cannot_write = [](const QString& path, const QFileDevice& file) {
        return QStringLiteral("cannot write \"%1\": %2.").arg(path, describe_error(file.errorString()));
    };

    for (const FileToSave& file : files) {
        Pending item{&file, game_file_path(game_folder, file.subfolder, file.file_name),
                     std::make_unique<QSaveFile>()};
        item.file->setFileName(item.path);
        const QFileInfo info(item.path);
        if (info.isDir())
            return nothing_saved(QStringLiteral("\"%1\" is a folder.").arg(item.path));
        if (!path_exists(item.path))
            return nothing_saved(QStringLiteral("\"%1\" no longer exists, and a Save does not "
                                                "create game files.")
                                     .arg(item.path));
        if (!item.file->open(QIODevice::WriteOnly) || !write_all(*item.file, file.bytes))
            return nothing_saved(cannot_write(item.path, *item.file));
        pending.push_back(std::move(item));
    }

    std::vector<const Pending*> replaced;
    for (Pending& item : pending) {
        if (item.file->commit()) {
            replaced.push_back(&item);
            continue;
        }
        const QString reason = cannot_write(item.path, *item.file);
        if (replaced.empty())
            return nothing_saved(reason);
        // The files replaced so far get back the bytes this Save read from them, so that the
        // game never runs with one file new and the other old.
        QStringList put_back;
        QStringList not_put_back;
        for (const Pending* done : replaced) {
            Outcome restored = write_file_atomically(done->path, done->source->previous);
            if (restored)
                put_back << done->source->file_name;
            else
                not_put_back << QStringLiteral("%1 holds the new values and could not be put back "
                                               "(%2)")
                                    .arg(done->path, restored.error());
        }
        if (not_put_back.isEmpty()) {
            report.message = QStringLiteral("Nothing was saved: %1 %2 was put back as it was, so %3")
                                 .arg(reason, put_back.join(QStringLiteral(" and ")), unchanged);
            return report;
        }
        QStringList old_ones;
        for (const Pending& rest : pending) {
            if (std::find(replaced.begin(), replaced.end(), &rest) == replaced.end())
                old_ones << rest.path;
        }
        report.message = QStringLiteral("Only part of the save was done: %1. %2 NOT saved (%3) "
                                        "and still holds the old values.%4")
                             .arg(not_put_back.join(QStringLiteral("; ")),
                                  old_ones.join(QStringLiteral(", ")), reason,
                                  put_back.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" %1 was put back as it was.")
                                            .arg(put_back.join(QStringLiteral(", "))));
        return report;
    }
    report.ok = true;
    report.status_text = native_path(game_folder + QLatin1String(actor_file.subfolder) +
                                     QLatin1String(actor_file.file_name)) +
                         QLatin1Char(' ') + texts.saved;
    return report;
}

} // namespace ferrowin
