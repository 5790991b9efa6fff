#include "store/save_notes.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/staged_write.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace ferrowin {

namespace {

// File systems stamp new files with a coarse clock that may lag the time read here by a few
// milliseconds; the note is dated a little earlier so that the Save's own temporary files are
// never older than it.
constexpr qint64 clock_margin_ms = 2000;

const QByteArray note_header = QByteArrayLiteral("Ferrowin note 2\n");
const QString export_prefix = QStringLiteral("export-");
const QString note_suffix = QStringLiteral(".txt");

// The earlier form: the game folder, the time, the backup ("backup: <path>"), each file replaced
// ("file: <old hash or -> <new hash> <path>"), and after a line of its own the temporary files,
// one per line.
const QByteArray temporaries_header = QByteArrayLiteral("temporary files:");
const QByteArray backup_prefix = QByteArrayLiteral("backup: ");
const QByteArray file_prefix = QByteArrayLiteral("file: ");

using Fields = std::vector<std::pair<QByteArray, QString>>;

QByteArray field(const QByteArray& name, const QString& value)
{
    return name + '\0' + value.toUtf8() + '\0' + '\n';
}

// The fields of a note of the current form; nothing for any other file.
std::optional<Fields> fields_of(const QByteArray& text)
{
    if (!text.startsWith(note_header))
        return std::nullopt;
    const QList<QByteArray> parts = text.mid(note_header.size()).split('\0');
    Fields fields;
    // Name and value in turn; what follows the last value's NUL is its line break.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QByteArray name = parts[i];
        if (name.startsWith('\n'))
            name.remove(0, 1);
        fields.emplace_back(name, QString::fromUtf8(parts[i + 1]));
    }
    return fields;
}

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

// Removes `temporary` where it is a file (never a link or a folder) named as a temporary file of
// one of `files`, beside it; gives whether it did.
bool remove_temporary_of(const QStringList& files, const QString& temporary)
{
    const QFileInfo entry(temporary);
    const bool beside = std::any_of(files.begin(), files.end(), [&](const QString& file) {
        const QFileInfo info(file);
        return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(entry.absolutePath()) &&
               named_as_temporary_of(info.fileName(), entry.fileName());
    });
    return beside && !entry.isSymLink() && entry.isFile() &&
           QFile::remove(entry.absoluteFilePath());
}

// Removes the temporary files that a run killed while writing the note `note` left; adds them to
// `removed`.
void remove_note_temporaries(const QString& note, QStringList& removed)
{
    const QFileInfo info(note);
    for (const QFileInfo& entry : info.absoluteDir().entryInfoList(
             {info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (named_as_temporary_of(info.fileName(), entry.fileName()) &&
            QFile::remove(entry.absoluteFilePath()))
            removed << QDir::toNativeSeparators(entry.absoluteFilePath());
    }
}

QString random_name()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < 12; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return name;
}

// A Save's note, read: the game folder it names, as written, and what it says.
struct ReadNote {
    QString folder;
    SaveNotes::Unfinished said;
    bool current_form = false;
};

std::optional<ReadNote> read_earlier_note(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    ReadNote note;
    note.folder = QString::fromUtf8(lines[0]);
    note.said.started = QDateTime::fromString(QString::fromLatin1(lines[1]), Qt::ISODateWithMs);
    if (note.folder.isEmpty() || !note.said.started.isValid())
        return std::nullopt;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line == temporaries_header) {
            note.said.temporaries.emplace();
            for (qsizetype name = i + 1; name < lines.size(); ++name) {
                if (!lines[name].isEmpty())
                    note.said.temporaries->append(QString::fromUtf8(lines[name]));
            }
            break;
        }
        if (line.startsWith(backup_prefix)) {
            note.said.backup = QString::fromUtf8(line.mid(backup_prefix.size()));
        } else if (line.startsWith(file_prefix)) {
            const QList<QByteArray> parts = line.mid(file_prefix.size()).split(' ');
            if (parts.size() < 3)
                continue;
            SaveNotes::NotedFile file;
            if (parts[0] != "-")
                file.old_hash = parts[0];
            file.new_hash = parts[1];
            file.path = QString::fromUtf8(
                line.mid(file_prefix.size() + parts[0].size() + parts[1].size() + 2));
            file.at = file.path;
            note.said.files.push_back(file);
        }
    }
    return note;
}

std::optional<ReadNote> read_note(const QString& path)
{
    const Result<QByteArray> text = read_whole_file(path, settings_file_limit);
    if (!text)
        return std::nullopt;
    const std::optional<Fields> fields = fields_of(text.value());
    if (!fields)
        return read_earlier_note(text.value());
    ReadNote note;
    note.current_form = true;
    note.said.temporaries.emplace();
    bool save = false;
    for (const auto& [name, value] : *fields) {
        if (name == "kind")
            save = value == QLatin1String("save");
        else if (name == "folder")
            note.folder = value;
        else if (name == "started")
            note.said.started = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (name == "digest")
            note.said.digest = value;
        else if (name == "backup")
            note.said.backup = value;
        else if (name == "file")
            note.said.files.push_back({value, {}, {}, value});
        else if (name == "temporary")
            note.said.temporaries->append(value);
        else if (note.said.files.empty())
            continue;
        else if (name == "at")
            note.said.files.back().at = value;
        else if (name == "held" && !value.isEmpty())
            note.said.files.back().old_hash = value.toLatin1();
        else if (name == "holds")
            note.said.files.back().new_hash = value.toLatin1();
    }
    if (!save || note.folder.isEmpty() || !note.said.started.isValid())
        return std::nullopt;
    return note;
}

QByteArray note_text(const QString& canonical_folder, const SaveNotes::Unfinished& said)
{
    QByteArray text =
        note_header + field("kind", QStringLiteral("save")) + field("folder", canonical_folder) +
        field("started", said.started.toString(Qt::ISODateWithMs)) + field("digest", said.digest);
    if (!said.backup.isEmpty())
        text += field("backup", QDir::cleanPath(said.backup));
    for (const SaveNotes::NotedFile& file : said.files) {
        text += field("file", QDir::cleanPath(file.path)) +
                field("at", QDir::cleanPath(file.at.isEmpty() ? file.path : file.at)) +
                field("held", QString::fromLatin1(file.old_hash.value_or(QByteArray()))) +
                field("holds", QString::fromLatin1(file.new_hash));
    }
    for (const QString& temporary : said.temporaries.value_or(QStringList()))
        text += field("temporary", QDir::cleanPath(temporary));
    return text;
}

} // namespace

QString folder_key(const QString& game_folder)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical_path(game_folder).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

const QString SaveNotes::digest_kind = QStringLiteral("sha1");

SaveNotes::SaveNotes(QString folder)
    : folder_(std::move(folder))
{
}

QString SaveNotes::note_path(const QString& game_folder) const
{
    return QDir(notes_folder()).filePath(folder_key(game_folder) + note_suffix);
}

QString SaveNotes::notes_folder() const
{
    return QDir(folder_).filePath(QStringLiteral("unfinished-saves"));
}

QString SaveNotes::locks_folder() const
{
    return QDir(folder_).filePath(QStringLiteral("locks"));
}

QByteArray SaveNotes::hash_of(QByteArrayView bytes)
{
    return *digest_of(digest_kind, bytes);
}

std::optional<QByteArray> SaveNotes::digest_of(const QString& kind, QByteArrayView bytes)
{
    if (kind == QLatin1String("sha1"))
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    return std::nullopt;
}

bool SaveNotes::start(const QString& game_folder, const QString& backup,
                      const std::vector<NotedFile>& files) const
{
    if (folder_.isEmpty())
        return false;
    const QString path = note_path(game_folder);
    // A note of an earlier Save that never ended stays: what that one left is older than this.
    // One of the earlier form, or under an earlier name, is written anew in this form under the
    // folder's one name, so that this Save's temporary files are added to it.
    if (std::optional<Unfinished> earlier = unfinished(game_folder)) {
        if (earlier->note == path && read_note(path)->current_form)
            return true;
        earlier->temporaries = earlier->temporaries.value_or(QStringList());
        if (!write_file_atomically(path, note_text(canonical_path(game_folder), *earlier)))
            return false;
        if (earlier->note != path)
            QFile::remove(earlier->note);
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const Unfinished said{QDateTime::currentDateTimeUtc().addMSecs(-clock_margin_ms), QStringList(),
                          backup, files};
    return write_file_atomically(path, note_text(canonical_path(game_folder), said)).ok();
}

bool SaveNotes::add_temporary(const QString& game_folder, const QString& path) const
{
    if (folder_.isEmpty())
        return false;
    const QString note = note_path(game_folder);
    Result<QByteArray> text = read_whole_file(note, settings_file_limit);
    if (!text || !text->startsWith(note_header))
        return false;
    return write_file_atomically(note, text.value() + field("temporary", QDir::cleanPath(path)))
        .ok();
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
    const QString canonical = canonical_path(game_folder);
    // The note under the folder's one name; else one of an earlier version, kept under the
    // folder's spelling then, which may be any.
    QStringList candidates{note_path(game_folder)};
    for (const QFileInfo& entry : QDir(notes_folder())
                                      .entryInfoList({QStringLiteral("*") + note_suffix},
                                                     QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!entry.fileName().startsWith(export_prefix) &&
            entry.absoluteFilePath() != candidates.first())
            candidates << entry.absoluteFilePath();
    }
    for (const QString& path : candidates) {
        std::optional<ReadNote> note = read_note(path);
        if (!note || (note->folder != canonical && canonical_path(note->folder) != canonical))
            continue;
        note->said.note = path;
        return std::move(note->said);
    }
    return std::nullopt;
}

QStringList SaveNotes::clean_up(const QString& game_folder, const QStringList& game_files,
                                bool* nameless) const
{
    if (folder_.isEmpty())
        return {};
    QStringList removed;
    // The note's own temporary files, of a run killed while writing it.
    remove_note_temporaries(note_path(game_folder), removed);
    const std::optional<Unfinished> unfinished_save = unfinished(game_folder);
    if (!unfinished_save) {
        finish(game_folder);
        return removed;
    }
    if (unfinished_save->note != note_path(game_folder))
        remove_note_temporaries(unfinished_save->note, removed);
    if (!unfinished_save->temporaries) {
        // Without names it cannot tell its files from the user's: it removes none.
        if (nameless)
            *nameless = true;
    } else {
        // Only a temporary file beside a game file or the file it replaced, named as the Save
        // names them.
        QStringList replaced = game_files;
        for (const NotedFile& file : unfinished_save->files)
            replaced << file.path << file.at;
        for (const QString& temporary : *unfinished_save->temporaries) {
            // Named for the user, so in the system's own form.
            if (remove_temporary_of(replaced, temporary))
                removed << QDir::toNativeSeparators(QFileInfo(temporary).absoluteFilePath());
        }
    }
    QFile::remove(unfinished_save->note);
    finish(game_folder);
    return removed;
}

SaveNotes::Export::Export(const SaveNotes& notes, const QString& target)
    : target_(QDir::cleanPath(target))
{
    const Result<QString> at = replaced_path(target);
    at_ = QDir::cleanPath(at ? at.value() : target);
    if (notes.folder_.isEmpty() || !QDir().mkpath(notes.notes_folder()))
        return;
    const QString name = export_prefix + random_name();
    lock_ = take_lock(QDir(notes.locks_folder()).filePath(name + QStringLiteral(".lock")), 0);
    // Without its lock a note could not be told from a killed export's: none is written.
    if (lock_.lock)
        note_ = QDir(notes.notes_folder()).filePath(name + note_suffix);
}

SaveNotes::Export::~Export()
{
    if (!note_.isEmpty())
        QFile::remove(note_);
}

void SaveNotes::Export::add_temporary(const QString& path)
{
    if (note_.isEmpty())
        return;
    temporaries_ << QDir::cleanPath(path);
    QByteArray text = note_header + field("kind", QStringLiteral("export")) +
                      field("target", target_) + field("at", at_);
    for (const QString& temporary : temporaries_)
        text += field("temporary", temporary);
    Outcome written = write_file_atomically(note_, text);
    Q_UNUSED(written); // an export whose note cannot be written goes on, as a Save does
}

QStringList SaveNotes::clean_up_exports() const
{
    QStringList removed;
    if (folder_.isEmpty())
        return removed;
    // Every export that left a note, a note's temporary file or a lock.
    QStringList names;
    for (const QString& folder : {notes_folder(), locks_folder()}) {
        for (const QString& entry : QDir(folder).entryList({export_prefix + QStringLiteral("*")},
                                                           QDir::Files | QDir::Hidden)) {
            const QString name = entry.section(QLatin1Char('.'), 0, 0);
            if (!names.contains(name))
                names << name;
        }
    }
    for (const QString& name : names) {
        // An export that runs now holds its lock: its files are its own.
        const TakenLock lock =
            take_lock(QDir(locks_folder()).filePath(name + QStringLiteral(".lock")), 0);
        if (!lock.lock)
            continue;
        const QString note = QDir(notes_folder()).filePath(name + note_suffix);
        remove_note_temporaries(note, removed);
        const Result<QByteArray> text = read_whole_file(note, settings_file_limit);
        const std::optional<Fields> fields = text ? fields_of(text.value()) : std::nullopt;
        QStringList written;
        for (const auto& [field_name, value] : fields.value_or(Fields())) {
            if (field_name == "target" || field_name == "at")
                written << value;
            else if (field_name == "temporary" && remove_temporary_of(written, value))
                removed << QDir::toNativeSeparators(QFileInfo(value).absoluteFilePath());
        }
        QFile::remove(note);
    }
    return removed;
}

} // namespace ferrowin
