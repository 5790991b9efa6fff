#include "store/save_notes.h"

#include "platform/file_io.h"
#include "platform/staged_write.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ferrowin {

namespace {

// File systems stamp new files with a coarse clock that may lag the time read here by a few
// milliseconds; the note is dated a little earlier so that the Save's own temporary files are
// never older than it.
constexpr qint64 clock_margin_ms = 2000;

// The note: the game folder, the time, and after a line of its own the temporary files, one per
// line.
const QByteArray temporaries_header = QByteArrayLiteral("temporary files:");

QDateTime made_at(const QFileInfo& file)
{
    const QDateTime birth = file.birthTime();
    return birth.isValid() ? birth : file.lastModified();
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
    return QDir(folder_).filePath(
        QStringLiteral("unfinished-saves/%1.txt").arg(QString::fromLatin1(key.left(16))));
}

bool SaveNotes::start(const QString& game_folder) const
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
    const QByteArray text = game_folder.toUtf8() + '\n' +
                            started.toString(Qt::ISODateWithMs).toLatin1() + '\n' +
                            temporaries_header + '\n';
    return write_file_atomically(path, text).ok();
}

bool SaveNotes::add_temporary(const QString& game_folder, const QString& path) const
{
    if (folder_.isEmpty())
        return false;
    const QString note = note_path(game_folder);
    Result<QByteArray> text = read_whole_file(note, settings_file_limit);
    // An older note without names already stands for every file that looks like this one.
    if (!text || !text->contains('\n' + temporaries_header + '\n'))
        return false;
    return write_file_atomically(note, text.value() + QDir::cleanPath(path).toUtf8() + '\n').ok();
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
    if (lines.size() > 2 && lines[2] == temporaries_header) {
        found.temporaries.emplace();
        for (qsizetype i = 3; i < lines.size(); ++i) {
            if (!lines[i].isEmpty())
                found.temporaries->append(QString::fromUtf8(lines[i]));
        }
    }
    return found;
}

QStringList SaveNotes::clean_up(const QString& game_folder, const QStringList& game_files) const
{
    const std::optional<Unfinished> unfinished_save = unfinished(game_folder);
    if (!unfinished_save)
        return {};
    QStringList removed;
    for (const QString& game_file : game_files) {
        const QFileInfo info(game_file);
        const QRegularExpression leftover(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                              .arg(QRegularExpression::escape(info.fileName())));
        const QDir folder = info.absoluteDir();
        for (const QFileInfo& entry :
             folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            // Only what looks like a temporary file of that Save, and (where the note names them)
            // is one.
            if (!leftover.match(entry.fileName()).hasMatch() ||
                made_at(entry) < unfinished_save->started)
                continue;
            if (unfinished_save->temporaries &&
                !unfinished_save->temporaries->contains(QDir::cleanPath(entry.absoluteFilePath())))
                continue;
            // Named for the user, so in the system's own form.
            if (QFile::remove(entry.absoluteFilePath()))
                removed << QDir::toNativeSeparators(entry.absoluteFilePath());
        }
    }
    finish(game_folder);
    return removed;
}

} // namespace ferrowin
