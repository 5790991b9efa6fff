#include "store/game_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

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

GameFileStore::GameFileStore(QStringList default_folders, QString note_folder,
                             ReplacementFactory replacement_factory)
    : default_folders_(std::move(default_folders))
    , notes_(std::move(note_folder))
    , replacement_factory_(std::move(replacement_factory))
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

Outcome GameFileStore::check_separate_files(const QString& game_folder) const
{
    const QString actor = game_file_path(game_folder, QLatin1String(actor_file.subfolder),
                                         QLatin1String(actor_file.file_name));
    const QString system = game_file_path(game_folder, QLatin1String(system_file.subfolder),
                                          QLatin1String(system_file.file_name));
    if (same_file(actor, system))
        return Failure{QStringLiteral("\"%1\" and \"%2\" are the same file (one is a link to the "
                                      "other); the editor needs them as two files.")
                           .arg(actor, system)};
    return {};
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

    QStringList paths;
    for (const FileToSave& file : files)
        paths << game_file_path(game_folder, file.subfolder, file.file_name);
    report.leftovers_removed = notes_.clean_up(game_folder, paths);

    StagedWrite write(replacement_factory_);
    notes_.start(game_folder);
    // However the Save ends from here on, it has ended: nothing of it is left to clean up.
    struct Finish {
        const SaveNotes& notes;
        const QString& folder;
        ~Finish() { notes.finish(folder); }
    } finish{notes_, game_folder};
    for (const FileToSave& file : files) {
        const QString path = game_file_path(game_folder, file.subfolder, file.file_name);
        if (QFileInfo(path).isDir())
            return nothing_saved(QStringLiteral("\"%1\" is a folder.").arg(path));
        if (!path_exists(path))
            return nothing_saved(QStringLiteral("\"%1\" no longer exists, and a Save does not "
                                                "create game files.")
                                     .arg(path));
        Outcome staged = write.stage(path, file.bytes, file.previous);
        if (!staged)
            return nothing_saved(QStringLiteral("cannot write \"%1\": %2.").arg(path, staged.error()));
    }

    const CommitReport committed = write.commit();
    if (!committed.ok) {
        const QString reason =
            QStringLiteral("cannot write \"%1\": %2.").arg(committed.failed_path, committed.reason);
        if (committed.put_back.isEmpty() && committed.not_put_back.isEmpty())
            return nothing_saved(reason);
        if (committed.not_put_back.isEmpty()) {
            QStringList put_back;
            for (const QString& path : committed.put_back)
                put_back << QFileInfo(path).fileName();
            report.message = QStringLiteral("Nothing was saved: %1 %2 was put back as it was, so %3")
                                 .arg(reason, put_back.join(QStringLiteral(" and ")), unchanged);
            return report;
        }
        QStringList new_ones;
        for (qsizetype i = 0; i < committed.not_put_back.size(); ++i)
            new_ones << QStringLiteral("%1 holds the new values and could not be put back (%2)")
                            .arg(committed.not_put_back[i], committed.put_back_reasons.value(i));
        report.message = QStringLiteral("Only part of the save was done: %1. %2 NOT saved (%3) and "
                                        "still holds the old values.%4")
                             .arg(new_ones.join(QStringLiteral("; ")), committed.failed_path, reason,
                                  committed.put_back.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" %1 was put back as it was.")
                                            .arg(committed.put_back.join(QStringLiteral(", "))));
        return report;
    }
    report.ok = true;
    report.owner_not_kept = write.owner_not_kept();
    report.status_text = native_path(game_folder + QLatin1String(actor_file.subfolder) +
                                     QLatin1String(actor_file.file_name)) +
                         QLatin1Char(' ') + texts.saved;
    return report;
}

} // namespace ferrowin
