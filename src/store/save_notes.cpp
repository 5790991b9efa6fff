#include "store/save_notes.h"

#include "platform/file_io.h"
#include "platform/staged_write.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace ferrowin {

namespace {

// File systems stamp new files with a coarse clock that may lag the time read here by a few
// milliseconds; the note is dated a little earlier so that the Save's own temporary files are
// never older than it.
constexpr qint64 clock_margin_ms = 2000;

// The note: the game folder, the time, the backup ("backup: <path>"), each file replaced
// ("file: <old hash or -> <new hash> <path>"), and after a line of its own the temporary files,
// one per line.
const QByteArray temporaries_header = QByteArrayLiteral("temporary files:");
const QByteArray backup_prefix = QByteArrayLiteral("backup: ");
const QByteArray file_prefix = QByteArrayLiteral("file: ");

// A temporary file of the file `name`, named as the program names them, or as an earlier version
// did ("<name>.a1B2c3").
bool named_as_temporary_of(const QString& name, const QString& candidate)
{
    return is_temporary_file_of(name, candidate) ||
           QRegularExpression(
               QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(name)))
               .match(candidate)
               .hasMatch();
}

} // namespace

SaveNotes::SaveNotes(QString folder)
    : folder_(std::move(folder))
{
}

QString SaveNotes::note_path(const QString& game_folder) const
{
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(game_folder).toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    return QDir(notes_folder())
        .filePath(QString::fromLatin1(key.left(16)) + QStringLiteral(".txt"));
}

QString SaveNotes::notes_folder() const
{
    return QDir(folder_).filePath(QStringLiteral("unfinished-saves"));
}

QByteArray SaveNotes::hash_of(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

bool SaveNotes::start(const QString& game_folder, const QString& backup,
                      const std::vector<NotedFile>& files) const
{
    if (folder_.isEmpty())
        return false;
    // A note of an earlier Save that never ended stays: what that one left is older than this.
    if (unfinished(game_folder))
        return true;
    const QString path = note_path(game_folder);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QDateTime started = QDateTime::currentDateTimeUtc().addMSecs(-clock_margin_ms);
    QByteArray text =
        game_folder.toUtf8() + '\n' + started.toString(Qt::ISODateWithMs).toLatin1() + '\n';
    if (!backup.isEmpty())
        text += backup_prefix + QDir::cleanPath(backup).toUtf8() + '\n';
    for (const NotedFile& file : files)
        text += file_prefix + file.old_hash.value_or(QByteArrayLiteral("-")) + ' ' + file.new_hash +
                ' ' + QDir::cleanPath(file.path).toUtf8() + '\n';
    return write_file_atomically(path, text + temporaries_header + '\n').ok();
}

bool SaveNotes::add_temporary(const QString& game_folder, const QString& path) const
{
    if (folder_.isEmpty())
        return false;
    const QString note = note_path(game_folder);
    Result<QByteArray> text = read_whole_file(note, settings_file_limit);
    // An older note without names names nothing more either.
    if (!text || !text->contains('\n' + temporaries_header + '\n'))
        return false;
    return write_file_atomically(note, text.value() + QDir::cleanPath(path).toUtf8() + '\n').ok();
}

bool SaveNotes::any_left() const
{
    return !folder_.isEmpty() &&
           !QDir(notes_folder()).entryList(QDir::Files | QDir::Hidden).isEmpty();
}

void SaveNotes::finish(const QString& game_folder) const
{
    if (!folder_.isEmpty())
        QFile::remove(note_path(game_folder));
}

std::optional<SaveNotes::Unfinished> SaveNotes::unfinished(const QString& game_folder) const
{
    if (folder_.isEmpty())
        return std::nullopt;
    Result<QByteArray> bytes = read_whole_file(note_path(game_folder), settings_file_limit);
    if (!bytes)
        return std::nullopt;
    const QList<QByteArray> lines = bytes->split('\n');
    if (lines.size() < 2 || QString::fromUtf8(lines[0]) != game_folder)
        return std::nullopt;
    Unfinished found;
    found.started = QDateTime::fromString(QString::fromLatin1(lines[1]), Qt::ISODateWithMs);
    if (!found.started.isValid())
        return std::nullopt;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line == temporaries_header) {
            found.temporaries.emplace();
            for (qsizetype name = i + 1; name < lines.size(); ++name) {
                if (!lines[name].isEmpty())
                    found.temporaries->append(QString::fromUtf8(lines[name]));
            }
            break;
        }
        if (line.startsWith(backup_prefix)) {
            found.backup = QString::fromUtf8(line.mid(backup_prefix.size()));
        } else if (line.startsWith(file_prefix)) {
            const QList<QByteArray> parts = line.mid(file_prefix.size()).split(' ');
            if (parts.size() < 3)
                continue;
            NotedFile file;
            if (parts[0] != "-")
                file.old_hash = parts[0];
            file.new_hash = parts[1];
            file.path = QString::fromUtf8(
                line.mid(file_prefix.size() + parts[0].size() + parts[1].size() + 2));
            found.files.push_back(file);
        }
    }
    return found;
}

QStringList SaveNotes::clean_up(const QString& game_folder, const QStringList& game_files,
                                bool* nameless) const
{
    if (folder_.isEmpty())
        return {};
    QStringList removed;
    // The note's own temporary files, of a run killed while writing it.
    const QFileInfo note(note_path(game_folder));
    for (const QFileInfo& entry : note.absoluteDir().entryInfoList(
             {note.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (!named_as_temporary_of(note.fileName(), entry.fileName()))
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            removed << QDir::toNativeSeparators(entry.absoluteFilePath());
    }
    const std::optional<Unfinished> unfinished_save = unfinished(game_folder);
    if (!unfinished_save) {
        finish(game_folder);
        return removed;
    }
    if (!unfinished_save->temporaries) {
        // Without names it cannot tell its files from the user's: it removes none.
        if (nameless)
            *nameless = true;
        finish(game_folder);
        return removed;
    }
    for (const QString& temporary : *unfinished_save->temporaries) {
        const QFileInfo entry(temporary);
        // Only a temporary file beside a game file, named as the Save names them.
        const bool beside_game_file =
            std::any_of(game_files.begin(), game_files.end(), [&](const QString& game_file) {
                const QFileInfo info(game_file);
                return QDir::cleanPath(info.absolutePath()) ==
                           QDir::cleanPath(entry.absolutePath()) &&
                       named_as_temporary_of(info.fileName(), entry.fileName());
            });
        if (!beside_game_file || entry.isSymLink() || !entry.isFile())
            continue;
        // Named for the user, so in the system's own form.
        if (QFile::remove(entry.absoluteFilePath()))
            removed << QDir::toNativeSeparators(entry.absoluteFilePath());
    }
    finish(game_folder);
    return removed;
}

} // namespace ferrowin
